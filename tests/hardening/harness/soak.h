// The soak: seeded runs of random but plausible keys (commands, menu
// letters, numbers, element symbols, file names, Enter, Esc, space, cursor
// and function keys) played into the whole program on the in-memory screen,
// in a scratch folder holding a few molecule files. Each run starts the
// program on a monitor chosen by its seed and starts it again, on a random
// monitor, whenever it ends before the run's keys are played. Nothing is
// guarded: the player never clears the molecule on its own. The store's
// invariants and the number of groups (grown only by the group command,
// one at a time) are checked after every command, the backup file after
// every W and every molecule file of the folder after every files menu.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orbiteka::hardening {

struct SoakRun {
  std::size_t keys = 0;         // keys played
  std::size_t commands = 0;     // commands the loop ran
  std::size_t saves = 0;        // backup files checked after W
  std::size_t starts = 0;       // times the program was started
  std::size_t most_groups = 0;  // the most groups the molecule held at once
  std::string fault;            // empty when every check held
  std::string recent_keys;      // the last keys of the last start, as a key script
};

// Plays `keys` keys from the seed. The same seed plays the same keys.
SoakRun soak_run(std::uint32_t seed, std::size_t keys);

// Plays the keys of a key script (orbiteka-script notation) into one
// program started in the scratch folder with its example molecules, under
// the checks a soak run makes: to look again at the keys a run reported.
SoakRun soak_keys(const std::string& key_script);

// The watchdog: arms a timer for each key; when one key takes more than a
// second of processor time the process writes which seed and key it was on
// and exits with status 3. A minute on the clock does the same, for a key
// that hangs without working (the clock alone would fail a run on a busy
// machine).
void start_watchdog();

}  // namespace orbiteka::hardening

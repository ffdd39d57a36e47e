// Runs key inputs on the whole program without starting it anew for each:
// the fuzzing tools play hundreds of inputs a second, and the start (the
// monitor menu and the work screen, every window saving what it covers) is
// the same for every input. The program is started once per monitor; each
// input runs the real command loop on a copy of that started program, with
// its own services, files and keyboard, so nothing one input did reaches the
// next.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/screen/backend.h"
#include "platform/screen/pc_screen.h"
#include "shell/commands/commands.h"
#include "store/molecule_store.h"

namespace orbiteka::hardening {

class StartedPrograms {
 public:
  // The one set of started programs of this process.
  static StartedPrograms& shared();

  // Plays the keys into the program started on the monitor choice ('1' to
  // '4'), in the current folder, until the program ends or the keys run
  // out. The program's files are confined to that folder and below it:
  // a name that leads out of it names nothing (the help files can be
  // read). The watcher sees the store after every command; when
  // last_screen is given it receives the screen as it was when the program
  // ended or the keys ran out. Returns the exit status.
  int run(std::uint8_t monitor, const std::vector<KeyEvent>& keys,
          CommandWatcher* watcher = nullptr, PcScreen* last_screen = nullptr);

 private:
  // The program right after its start: the screen it built and its store.
  // `ended` holds the exit status when the start itself ended it. `spare`
  // is a second copy of the screen, which an input runs on and which is set
  // back to `screen` after it: a fresh copy of a graphics screen per input
  // would take its pixels in fresh memory each time, which costs more than
  // many short inputs, while setting the spare back reuses the memory it
  // already has, the pixels its windows saved in included.
  struct Started {
    PcScreen screen;
    PcScreen spare;
    MoleculeStore store;
    std::uint64_t saved_fingerprint = 0;
    std::optional<int> ended;
  };
  Started& started(std::uint8_t monitor);
  std::map<std::uint8_t, Started> m_started;
};

}  // namespace orbiteka::hardening

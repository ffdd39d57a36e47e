// The one program context: the molecule store (all state that lives from one
// command to the next) and the machine services. It is made once by the
// program's entry and passed down to every command.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "geometry/drawing.h"
#include "platform/services.h"
#include "store/molecule_store.h"

namespace orbiteka {

struct Program;

// One command of the command loop: its key (a lower-case letter), its name
// on the command bar (empty for keys that have no place there), and what it
// does. The command table is the program's; the shell draws the bar and
// steps the active command from it.
struct Command {
  char key;
  std::string_view bar_name;
  bool (*run)(Program&);
};

struct Program {
  explicit Program(Services& services) : io(services) {}
  MoleculeStore store;
  Services& io;
  // A status-line message that must stay up until the user presses the next
  // key (a failed save): the command loop shows it instead of its prompt,
  // once.
  std::string held_status;
  // The command table, given by the program's entry.
  std::span<const Command> commands;
  // When set, every draw list the refresh and the grid marks paint in the
  // work window is appended here as well: the view as data, for pictures
  // drawn outside the screen (vector graphics). The program leaves it unset.
  DrawList* drawing_record = nullptr;
};

}  // namespace orbiteka

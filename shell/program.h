// The one program context: the molecule store (all state that lives from one
// command to the next) and the machine services. It is made once by the
// program's entry and passed down to every command.
#pragma once

#include <string>

#include "platform/services.h"
#include "store/molecule_store.h"

namespace orbiteka {

struct Program {
  explicit Program(Services& services) : io(services) {}
  MoleculeStore store;
  Services& io;
  // A status-line message that must stay up until the user presses the next
  // key (a failed save): the command loop shows it instead of its prompt,
  // once.
  std::string held_status;
};

}  // namespace orbiteka

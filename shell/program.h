// The one program context: the molecule store (all state that lives from one
// command to the next) and the machine services. It is made once by the
// program's entry and passed down to every command.
#pragma once

#include "platform/services.h"
#include "store/molecule_store.h"

namespace orbiteka {

struct Program {
  explicit Program(Services& services) : io(services) {}
  MoleculeStore store;
  Services& io;
};

}  // namespace orbiteka

// Moving atoms and groups in the model space. Every changed record is taken
// out and put back at the front of its list, so one pass over atoms 1..n
// leaves the list in the order n, ..., 1.
#pragma once

#include "store/molecule_store.h"

namespace orbiteka {

// Adds the offset to the positions of atoms first, first + 1, ... up to the
// first missing atom number. Coordinates wrap as the program's 16-bit
// integers do.
void shift_atoms(MoleculeStore& store, int dx, int dy, int dz, Int16 first);

}  // namespace orbiteka

// Emptying the molecule: the reset used by the Clear command and before a
// molecule file is read.
#pragma once

#include "store/molecule_store.h"

namespace orbiteka {

// Sets the molecule name to "  " (two blanks) and removes every chemical,
// atomlocation, valencelist and number record. atom_count, bondlist, addfile
// and the other settings stay.
void clear_molecule(MoleculeStore& store);
// Removes every addfile record.
void clear_groups(MoleculeStore& store);

}  // namespace orbiteka

// Reading a molecule file into the store, all or nothing.
#pragma once

#include <string>

#include "platform/files.h"
#include "store/molecule_store.h"

namespace orbiteka {

// Replaces the molecule and the settings by the content of the file. The
// whole file is parsed first; when it cannot be opened or a line is bad the
// store is left exactly as it was and false is returned. On success the
// molecule is cleared, each settings record (chemical_name, commandactive,
// viewshown, grid, atom_count) that the file supplies replaces the current
// one, and every record of the file is appended to its list in file order.
// bondlist and addfile records already in the store stay.
bool read_molecule_records(MoleculeStore& store, Files& files, const std::string& file_name);

// Puts every group collected by a refresh (state 1) back to state 0, each
// re-inserted at the front of the addfile list.
void reset_group_states(MoleculeStore& store);

}  // namespace orbiteka

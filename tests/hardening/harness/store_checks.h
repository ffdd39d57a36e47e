// Checks the fuzzing and soak tools make on the program while it runs: the
// store's own invariants after every command, and the backup file after
// every W. Each check returns an empty text when all is well, otherwise what
// is wrong.
#pragma once

#include <string>

#include "platform/base/files.h"
#include "store/molecule_store.h"

namespace orbiteka::hardening {

// The invariants every command leaves: exactly one record of each settings
// kind (chemical_name, commandactive, viewshown, grid, atom_count); every
// orbital's partner (when it has one) and every valence record names an atom
// that has orbital records; every placed atom lies within -32767..32767 on
// each axis.
std::string store_fault(const MoleculeStore& store);

// The file was written from the store and must read back into an equal
// store: every line a record, as many records of each kind in the same
// order, and the same text when written again (reals are saved with 11
// significant digits, so the text is the measure of equality).
std::string saved_file_fault(Files& files, const std::string& file_name,
                             const MoleculeStore& store);

}  // namespace orbiteka::hardening

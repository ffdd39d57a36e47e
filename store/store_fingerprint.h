// A molecule's content as one number: what the store holds, leaving aside
// the record order, the active command, the shown view and the collection
// states a refresh gives atoms and groups. Two stores with the same
// fingerprint hold the same molecule as far as a user can tell, so the
// command loop tells from it whether a command changed the molecule (an undo
// step) and whether the molecule differs from the last one saved.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/molecule_store.h"

namespace orbiteka {

// The same for stores whose records are equal as multisets, kind by kind,
// apart from commandactive, viewshown and the atoms' and groups' collection
// states; any other difference changes it (but for a 64-bit collision).
std::uint64_t content_fingerprint(const MoleculeStore& store);

// A count of the bytes the store holds: its records, their index entries
// and every text they hold, for keeping a history of stores within a
// memory budget.
std::size_t approximate_bytes(const MoleculeStore& store);

}  // namespace orbiteka

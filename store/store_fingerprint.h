// A molecule's content as one number: what the store holds, leaving aside
// the record order, the active command, the shown view and the collection
// states a refresh gives atoms and groups. Two stores with the same
// fingerprint hold the same molecule as far as a user can tell, so the
// command loop tells from it whether a command changed the molecule (an undo
// step) and whether the molecule differs from the last one saved.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "store/molecule_store.h"

namespace orbiteka {

// The same for stores whose records are equal as multisets, kind by kind,
// apart from commandactive, viewshown and the atoms' and groups' collection
// states; any other difference changes it (but for a 64-bit collision).
std::uint64_t content_fingerprint(const MoleculeStore& store);

// The same fingerprint kept as its part from each record kind, so that it can
// be brought up to date from a store it was taken of without hashing every
// record again.
struct StoreFingerprint {
  std::array<std::uint64_t, std::tuple_size_v<decltype(kRecordKinds)>> parts{};
  // The fingerprint: the sum of the parts, as content_fingerprint gives it.
  std::uint64_t value() const;
};
StoreFingerprint fingerprint_parts(const MoleculeStore& store);
// The parts of `now`, given those of `before`: a pass that compares the two
// stores' lists record by record and hashes only where they differ, which
// after one command is a few records.
StoreFingerprint fingerprint_parts_since(const MoleculeStore& before,
                                         const StoreFingerprint& of_before,
                                         const MoleculeStore& now);
// Makes `copy` hold the records of `store`, in the same order, as
// bring_up_to_date(copy, store) does, and `of_copy` (the fingerprint of the
// copy as it was) the fingerprint of the copy as it is then, each list
// compared once. Returns whether every list was already the same.
bool bring_up_to_date(MoleculeStore& copy, StoreFingerprint& of_copy, const MoleculeStore& store);

// The change counts (RecordList::changes) of a store's lists when a copy of
// it was last made the same as it: a list whose count is still that is
// known to be the same without a look at its records.
struct ListChanges {
  std::array<std::uint64_t, std::tuple_size_v<decltype(kRecordKinds)>> counts{};
};
ListChanges changes_of(const MoleculeStore& store);
// As above, for a copy last made the same as this very store object when
// its counts were `seen`: only the lists changed since are compared, and
// `seen` becomes the store's counts.
bool bring_up_to_date(MoleculeStore& copy, StoreFingerprint& of_copy, const MoleculeStore& store,
                      ListChanges& seen);
// The fingerprint of `now`, given that of `before` and the counts `now` had
// when `before` was last made the same as it: only the lists changed since
// are compared.
StoreFingerprint fingerprint_parts_since(const MoleculeStore& before,
                                         const StoreFingerprint& of_before,
                                         const MoleculeStore& now, const ListChanges& seen);

// A count of the bytes the store holds: its records, their index entries
// and every text they hold, for keeping a history of stores within a
// memory budget.
std::size_t approximate_bytes(const MoleculeStore& store);

}  // namespace orbiteka

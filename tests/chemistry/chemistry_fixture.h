// Small helpers for the chemistry tests: a store with freshly entered atoms,
// the orbitals of one atom in list order as compact (name, electrons) pairs,
// and a way to mark an orbital as bonded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chemistry/orbitals.h"
#include "geometry/atom_entry.h"
#include "store/molecule_store.h"

namespace orbiteka::testing {

using Orbitals = std::vector<std::pair<std::string, int>>;

// A store with the start-up settings and one atom per symbol, numbered 1, 2, ...
inline MoleculeStore store_with_atoms(std::initializer_list<std::string_view> symbols) {
  MoleculeStore store;
  insert_startup_records(store);
  Int16 atom = 1;
  for (std::string_view symbol : symbols) {
    EXPECT_TRUE(append_atom_orbitals(store, atom, symbol)) << symbol;
    ++atom;
  }
  store.atom_count.replace({atom});
  return store;
}

// The atom's orbitals in list order as (name, electrons).
inline Orbitals orbitals_of(const MoleculeStore& store, Int16 atom) {
  Orbitals out;
  for (const Chemical& record : records_of_atom(store, atom))
    out.emplace_back(record.orbital.name, record.orbital.electrons);
  return out;
}

// Marks the atom's orbital as sigma-bonded to the partner, in place of the
// free record (the bonded record goes to the front).
inline void bond_orbital(MoleculeStore& store, Int16 atom, std::string_view name, Int16 partner) {
  const auto ref = store.chemical.find_first_of_atom(
      atom, [&](const Chemical& record) { return record.orbital.name == name; });
  ASSERT_TRUE(ref.has_value()) << name;
  Chemical bonded = store.chemical.at(*ref);
  store.chemical.remove_record(*ref);
  bonded.orbital.mark = kSigmaMark;
  bonded.orbital.partner = partner;
  store.chemical.insert_front(bonded);
}

// Every orbital (the ion record aside) holds 0, 1 or 2 electrons.
inline void expect_electrons_in_range(const MoleculeStore& store) {
  for (const Chemical& record : store.chemical) {
    if (record.orbital.name == kIonRecordName) continue;
    EXPECT_GE(record.orbital.electrons, 0) << record.element << " " << record.orbital.name;
    EXPECT_LE(record.orbital.electrons, 2) << record.element << " " << record.orbital.name;
  }
}

}  // namespace orbiteka::testing

// What a check compares of a molecule: each atom's element, charge, hybrid,
// free electron pairs and place, and each bonded pair's sigma and pi counts
// and whether it is ionic. Read from a const store; atom numbers are kept
// only to name atoms, never to match them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "store/molecule_store.h"

namespace orbiteka {

struct AtomFacts {
  Int16 number = 0;
  std::string element;  // as the tables write it: "H", "CL"
  int charge = 0;
  // The hybrids of the atom's lobes without their marks, in name order and
  // joined by "+" ("sp3", "sp2+sp3"); empty for an atom without lobes.
  std::string hybrid;
  int lone_pairs = 0;  // free orbitals and lobes holding two electrons
  bool placed = false;
  double x_angstrom = 0, y_angstrom = 0, z_angstrom = 0;
  bool operator==(const AtomFacts&) const = default;
};

struct BondFacts {
  std::size_t first = 0, second = 0;  // indices into the atoms, first < second
  int sigma = 0;                      // bonds of each kind between the two
  int pi = 0;
  bool ionic = false;
  bool operator==(const BondFacts&) const = default;
};

struct MoleculeFacts {
  std::vector<AtomFacts> atoms;  // in atom-number order
  std::vector<BondFacts> bonds;  // in the order of their atoms
  bool operator==(const MoleculeFacts&) const = default;
};

// The facts of the molecule in the store. A bond counts as many sigma (pi)
// bonds as the side of the two atoms that records more of them; a pair is
// ionic when either side records an ionic bond to the other. A partner
// with no orbital records is no bond. Changes nothing.
MoleculeFacts facts_of(const MoleculeStore& store);

}  // namespace orbiteka

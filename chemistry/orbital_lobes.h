// The orbitals an atom shows around it: every orbital or lobe that takes
// part in no bond and holds electrons, and every empty hybrid lobe, each
// with the direction a sigma bond through it would leave the atom, which is
// where the Bond command would place the partner.
#pragma once

#include <string_view>
#include <vector>

#include "geometry/coordinates.h"
#include "store/molecule_store.h"

namespace orbiteka {

// How a free orbital is shown: one lobe along its direction, or (an
// atomic p orbital) two halves along its axis, the direction and its
// opposite.
enum class LobeShape { single, two_halves };

struct FreeLobe {
  Symbol name;
  Int16 electrons = 0;
  Vector3 direction;  // unit, in the common (model) frame
  LobeShape shape = LobeShape::single;
};

// The free orbitals of the atom placed at `at`, in the order of its records.
// The ion record and empty orbitals that are no hybrid lobe (an empty d or
// p orbital) are left out.
std::vector<FreeLobe> free_lobes(const MoleculeStore& store, Int16 atom_no, const Location& at);

// The charge of an ion: the valence of the atom's first valence record of
// order 0 when the atom has an ion record; 0 otherwise.
int ion_charge(const MoleculeStore& store, Int16 atom_no);

}  // namespace orbiteka

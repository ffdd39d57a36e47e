// Ionization of one atom: electrons taken from or added to the atom's free
// orbitals one at a time, a valence record for each, and an ion record that
// holds the charge. A request is tried out on a copy of the atom's records
// first, so one that cannot complete changes nothing.
#pragma once

#include "store/molecule_store.h"

namespace orbiteka {

// Moves |charge| electrons, one per step: for a negative charge into the
// first free record with fewer than 2 electrons, for a positive one out of
// the first free record with more than 0; the changed record goes to the
// front, so the next step looks at it first, and each step inserts the
// valence record (atom, 0, charge) at the front. Then inserts the ion
// record (atom, element, "ion", charge, "no", 0) at the front. False when a
// step finds no record, in which case the steps before it stay done and no
// ion record is made: callers that must not leave half an ionization ask
// can_ionize first. The atom must have orbital records.
bool run_ionization(MoleculeStore& store, Int16 atom_no, Int16 charge);
// Whether run_ionization would complete on the atom as it is now. Changes
// nothing.
bool can_ionize(const MoleculeStore& store, Int16 atom_no, Int16 charge);
// Ionizes the atom when the whole ionization can complete; otherwise
// returns false and changes nothing.
bool ionize(MoleculeStore& store, Int16 atom_no, Int16 charge);

}  // namespace orbiteka

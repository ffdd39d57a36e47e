// Editing a molecule after it was built: deleting one atom (the higher atoms
// move down one number, and every record that names them follows), recolouring
// an element, and dropping the orbitals that take part in no bond.
#pragma once

#include "store/molecule_store.h"

namespace orbiteka {

// Deletes atom n: all its position, orbital and valence records go, every
// orbital of another atom bonded to it becomes free (mark "no", partner 0,
// re-inserted at the front of the orbital list), the atoms above it move
// down one number (their position and orbital records re-inserted at the
// front under the new number), partner numbers and valence records of the
// moved atoms follow them in place (they keep their places in their lists),
// and atom_count goes down by one. Bond candidates (which the Bond command
// clears, but a read file may bring) are kept consistent the same way: those
// that name atom n go, the others' atom numbers follow the moved atoms in
// place. False, with nothing changed, when atom n
// has neither position nor orbital records.
bool delete_atom(MoleculeStore& store, Int16 n);

// Gives every atom of the element the colour, walking atoms 1, 2, ... up to
// the first number without orbital records (or an atom of the element
// without a position record). Each recoloured position record is re-inserted
// at the front.
void recolour_element(MoleculeStore& store, const Symbol& element, Int16 colour);

// Removes every orbital record that takes part in no bond (mark "no" and
// partner 0), and every one that names as its partner an atom left without
// orbitals (a bond only one side records, as a damaged file may hold, or a
// partner that is no atom), then the valence records of the atoms left
// without orbitals; bonded orbitals and all other records stay in their
// order.
void drop_unbonded_orbitals(MoleculeStore& store);

}  // namespace orbiteka

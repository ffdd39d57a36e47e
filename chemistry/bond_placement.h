// The placement that follows a bond, as the Bond command runs it, and the
// atoms it would put on top of others: before a candidate is chosen, each
// candidate's bond is made and placed on a copy of the store, so the user
// can be told which ones would lay an atom over another, and after a bond
// the atom it laid closest to another is named.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "chemistry/bonding.h"
#include "chemistry/placement.h"
#include "store/molecule_store.h"

namespace orbiteka {

// Two atoms closer than this (0.7 angstrom, in model units) lie on top of
// each other: no bond of the model is that short.
inline constexpr double kCollisionUnits = 0.7 * kUnitsPerAngstrom;

// What placing a bond's atoms did.
struct BondPlacement {
  // How many atoms were placed next to a partner (the Bond command writes a
  // line end for each).
  int placed = 0;
  // A placement failed; the ones after it were not tried.
  bool failed = false;
};

// Places the atoms of a bond just made: the first call starts an empty
// drawing at the first atom, the second places the second atom from the
// first, the third the first from the second when only the second had a
// place. Stops at the first failure.
BondPlacement place_bond(MoleculeStore& store, const BondCandidate& bond);

// An atom that lies within kCollisionUnits of another.
struct Collision {
  Int16 atom = 0;
  Int16 other = 0;
  double distance_units = 0;
  bool operator==(const Collision&) const = default;
};

// The placed atom nearest to `atom` when it is closer than kCollisionUnits;
// nullopt when `atom` has no place or no atom is that close. Of atoms at the
// same distance, the first in the location list is named.
std::optional<Collision> collision_of(const MoleculeStore& store, Int16 atom);

// Which of a bond's two atoms had a place before its placement.
struct PlacesBefore {
  bool atom1 = false, atom2 = false;
};
PlacesBefore places_before(const MoleculeStore& store, const BondCandidate& bond);

// Of the bond's atoms that had no place before its placement, the one laid
// closest to another atom, when it lies within kCollisionUnits of it.
std::optional<Collision> bond_collision(const MoleculeStore& store, const BondCandidate& bond,
                                        PlacesBefore before);

// What choosing the candidate numbered `number` would lay on top of another
// atom: the bond is made and its atoms placed on a copy of the store, and of
// the atoms that had no place before, the closest pair is returned. A
// candidate between two atoms that both have places moves nothing and
// collides with nothing.
std::optional<Collision> candidate_collision(const MoleculeStore& store, Int16 number);

// The numbers of the listed candidates that would put an atom on top of
// another, in list order.
std::vector<Int16> colliding_candidates(const MoleculeStore& store,
                                        std::span<const ListedCandidate> candidates);

}  // namespace orbiteka

#include "chemistry/bond_placement.h"

#include <cmath>
#include <utility>

namespace orbiteka {

BondPlacement place_bond(MoleculeStore& store, const BondCandidate& bond) {
  BondPlacement result;
  const auto place = [&](Int16 a, const Symbol& o, Int16 b, const Symbol& p) {
    const PlaceOutcome outcome = place_bonded_atom(store, a, o, b, p, bond.mark);
    if (outcome == PlaceOutcome::placed) ++result.placed;
    result.failed = outcome == PlaceOutcome::failed;
    return !result.failed;
  };
  if (place(bond.atom1, bond.orbital1, bond.atom2, bond.orbital2) &&
      place(bond.atom1, bond.orbital1, bond.atom2, bond.orbital2))
    place(bond.atom2, bond.orbital2, bond.atom1, bond.orbital1);
  return result;
}

std::optional<Collision> collision_of(const MoleculeStore& store, Int16 atom) {
  const AtomLocation* at = store.atomlocation.first_of_atom(atom);
  if (!at) return std::nullopt;
  std::optional<Collision> nearest;
  for (const AtomLocation& record : store.atomlocation) {
    if (record.atom_no == atom) continue;
    // An atom's place is its first location record; later ones are stale.
    if (store.atomlocation.first_of_atom(record.atom_no) != &record) continue;
    const double dx = double(record.location.x) - at->location.x;
    const double dy = double(record.location.y) - at->location.y;
    const double dz = double(record.location.z) - at->location.z;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (d < kCollisionUnits && (!nearest || d < nearest->distance_units))
      nearest = Collision{atom, record.atom_no, d};
  }
  return nearest;
}

PlacesBefore places_before(const MoleculeStore& store, const BondCandidate& bond) {
  return {store.atomlocation.first_of_atom(bond.atom1) != nullptr,
          store.atomlocation.first_of_atom(bond.atom2) != nullptr};
}

std::optional<Collision> bond_collision(const MoleculeStore& store, const BondCandidate& bond,
                                        PlacesBefore before) {
  std::optional<Collision> closest;
  for (const auto& [atom, had] :
       {std::pair{bond.atom1, before.atom1}, std::pair{bond.atom2, before.atom2}}) {
    if (had) continue;
    const auto c = collision_of(store, atom);
    if (c && (!closest || c->distance_units < closest->distance_units)) closest = c;
  }
  return closest;
}

std::optional<Collision> candidate_collision(const MoleculeStore& store, Int16 number) {
  const BondCandidate* listed = nullptr;
  for (const BondCandidate& c : store.bondlist)
    if (c.number == number) {
      listed = &c;
      break;
    }
  if (!listed) return std::nullopt;
  const PlacesBefore before = places_before(store, *listed);
  // Nothing moves when both atoms have places already.
  if (before.atom1 && before.atom2) return std::nullopt;

  MoleculeStore copy = store;
  const auto bond = make_chosen_bond(copy, number);
  if (!bond) return std::nullopt;
  if (place_bond(copy, *bond).failed) return std::nullopt;
  return bond_collision(copy, *bond, before);
}

std::vector<Int16> colliding_candidates(const MoleculeStore& store,
                                        std::span<const ListedCandidate> candidates) {
  std::vector<Int16> out;
  for (const ListedCandidate& c : candidates)
    if (candidate_collision(store, c.number)) out.push_back(c.number);
  return out;
}

}  // namespace orbiteka

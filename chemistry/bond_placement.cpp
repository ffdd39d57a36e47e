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

namespace {

// The store a candidate's bond is tried out on: every list but the orbitals
// whole, and of the orbitals those of the bond's two atoms alone, each
// atom's in its order (every lookup of an orbital is by its atom). Making the bond reads and changes only those two atoms' orbitals;
// placing it reads them, the locations (of the two atoms and of the first
// one's partners), the valence records and the switches; the collision test
// reads the locations. So the trial gives what it would on a whole copy,
// without copying the orbitals of every other atom for every candidate.
MoleculeStore trial_store(const MoleculeStore& store, Int16 atom1, Int16 atom2) {
  MoleculeStore trial;
  trial.chemical_name = store.chemical_name;
  // A test that never holds visits every record of the atom in list order.
  for (const Int16 atom : {atom1, atom2}) {
    if (atom == atom2 && atom2 == atom1) break;
    store.chemical.first_of_atom(atom, [&](const Chemical& record) {
      trial.chemical.append_back(record);
      return false;
    });
  }
  trial.atomlocation = store.atomlocation;
  trial.commandactive = store.commandactive;
  trial.viewshown = store.viewshown;
  trial.grid = store.grid;
  trial.number = store.number;
  trial.atom_count = store.atom_count;
  trial.bondlist = store.bondlist;
  trial.valencelist = store.valencelist;
  trial.addfile = store.addfile;
  return trial;
}

}  // namespace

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

  MoleculeStore copy = trial_store(store, listed->atom1, listed->atom2);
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

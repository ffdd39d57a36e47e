#include "chemistry/bond_placement.h"

#include <algorithm>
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

// Appends every record of the atom, in list order (a test that never holds
// visits them all).
template <class Record>
void append_records_of(RecordList<Record>& to, const RecordList<Record>& from, Int16 atom) {
  from.first_of_atom(atom, [&](const Record& record) {
    to.append_back(record);
    return false;
  });
}

// The store a candidate's bond between a placed atom and one without a
// place is tried out on: what making and placing it reads, and no more.
// Making the bond reads and changes the two atoms' orbitals; placing the
// new atom reads their orbitals and valence records, the placed atom's
// location and those of its partners (which way its frame points), and the
// switches. Every lookup is by atom, so each atom's records keep their
// order and the trial gives what it would on a whole copy, without copying
// every atom's records for every candidate.
MoleculeStore trial_store(const MoleculeStore& store, Int16 atom1, Int16 atom2) {
  MoleculeStore trial;
  std::vector<Int16> located{atom1, atom2};
  const std::vector<Int16> bonded =
      atom1 == atom2 ? std::vector<Int16>{atom1} : std::vector<Int16>{atom1, atom2};
  for (const Int16 atom : bonded) {
    append_records_of(trial.chemical, store.chemical, atom);
    append_records_of(trial.valencelist, store.valencelist, atom);
    store.chemical.first_of_atom(atom, [&](const Chemical& record) {
      if (record.orbital.partner != 0) located.push_back(record.orbital.partner);
      return false;
    });
  }
  std::sort(located.begin(), located.end());
  located.erase(std::unique(located.begin(), located.end()), located.end());
  for (const Int16 atom : located) append_records_of(trial.atomlocation, store.atomlocation, atom);
  trial.chemical_name = store.chemical_name;
  trial.commandactive = store.commandactive;
  trial.viewshown = store.viewshown;
  trial.grid = store.grid;
  trial.number = store.number;
  trial.atom_count = store.atom_count;
  trial.bondlist = store.bondlist;
  return trial;
}

// The atom of the store nearest to `atom` placed at `at`, as collision_of
// finds it once that place is the atom's.
std::optional<Collision> nearest_to(const MoleculeStore& store, Int16 atom, const Location& at) {
  std::optional<Collision> nearest;
  for (const AtomLocation& record : store.atomlocation) {
    if (record.atom_no == atom) continue;
    // An atom's place is its first location record; later ones are stale.
    if (store.atomlocation.first_of_atom(record.atom_no) != &record) continue;
    const double dx = double(record.location.x) - at.x;
    const double dy = double(record.location.y) - at.y;
    const double dz = double(record.location.z) - at.z;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (d < kCollisionUnits && (!nearest || d < nearest->distance_units))
      nearest = Collision{atom, record.atom_no, d};
  }
  return nearest;
}

}  // namespace

std::optional<Collision> collision_of(const MoleculeStore& store, Int16 atom) {
  const AtomLocation* at = store.atomlocation.first_of_atom(atom);
  if (!at) return std::nullopt;
  return nearest_to(store, atom, at->location);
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
  if (store.atomlocation.empty()) {
    // The first bond of a drawing places both atoms: tried on a whole copy
    // (which holds no locations to copy).
    MoleculeStore copy = store;
    const auto bond = make_chosen_bond(copy, number);
    if (!bond) return std::nullopt;
    if (place_bond(copy, *bond).failed) return std::nullopt;
    return bond_collision(copy, *bond, before);
  }
  // Neither atom placed while others are: the placement fails.
  if (!before.atom1 && !before.atom2) return std::nullopt;

  MoleculeStore trial = trial_store(store, listed->atom1, listed->atom2);
  const auto bond = make_chosen_bond(trial, number);
  if (!bond) return std::nullopt;
  if (place_bond(trial, *bond).failed) return std::nullopt;
  // The atom just placed, where the trial put it, among the store's atoms.
  const Int16 placed = before.atom1 ? bond->atom2 : bond->atom1;
  const AtomLocation* at = trial.atomlocation.first_of_atom(placed);
  if (!at) return std::nullopt;
  return nearest_to(store, placed, at->location);
}

std::vector<Int16> colliding_candidates(const MoleculeStore& store,
                                        std::span<const ListedCandidate> candidates) {
  std::vector<Int16> out;
  for (const ListedCandidate& c : candidates)
    if (candidate_collision(store, c.number)) out.push_back(c.number);
  return out;
}

}  // namespace orbiteka

// The atoms a bond would lay on top of others: the nearest atom within
// 0.7 angstrom of a placed one, and, for each listed candidate, what its
// bond and placement would do, tried on a copy of the store.
#include "chemistry/bond_placement.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "chemistry/hybridization.h"
#include "store/molecule_file.h"
#include "store/tables.h"
#include "tests/chemistry/chemistry_fixture.h"

namespace orbiteka::testing {
namespace {

void put_at(MoleculeStore& store, Int16 atom, int x, int y, int z) {
  Location l;
  l.x = static_cast<Int16>(x), l.y = static_cast<Int16>(y), l.z = static_cast<Int16>(z);
  store.atomlocation.insert_front({atom, l, 1});
}

TEST(Collisions, TheNearestAtomCloserThanSevenTenthsOfAnAngstrom) {
  struct Case {
    const char* name;
    std::vector<std::array<int, 4>> places;  // atom, x, y, z; later ones go in front
    Int16 atom;
    std::optional<Int16> other;
  };
  const Case cases[] = {
      {"alone", {{1, 100, 100, 100}}, 1, std::nullopt},
      {"no place", {{1, 100, 100, 100}}, 2, std::nullopt},
      {"909 units", {{1, 0, 0, 0}, {2, 909, 0, 0}}, 2, 1},
      {"910 units is a bond", {{1, 0, 0, 0}, {2, 910, 0, 0}}, 2, std::nullopt},
      {"in three dimensions", {{1, 0, 0, 0}, {2, 500, 500, 500}}, 1, 2},
      {"the nearer of two", {{1, 0, 0, 0}, {3, 0, 800, 0}, {2, 0, 0, 300}}, 1, 2},
      // Atom 2 was moved away: its first record is where it is.
      {"an old place", {{2, 100, 0, 0}, {1, 0, 0, 0}, {2, 5000, 0, 0}}, 1, std::nullopt},
      {"coordinates of opposite sign", {{1, -32000, 0, 0}, {2, 32000, 0, 0}}, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoleculeStore store = store_with_atoms({"H", "H", "H"});
    for (const auto& [atom, x, y, z] : c.places) put_at(store, static_cast<Int16>(atom), x, y, z);
    const std::optional<Collision> found = collision_of(store, c.atom);
    ASSERT_EQ(found.has_value(), c.other.has_value());
    if (!found) continue;
    EXPECT_EQ(found->atom, c.atom);
    EXPECT_EQ(found->other, *c.other);
    EXPECT_LT(found->distance_units, kCollisionUnits);
  }
}

// Three sp2 carbons with the bond 1-2 made through a lobe of each: atom 2
// lies 1.29 angstrom along atom 1's +X. Of the candidates between atoms 1
// and 3 only the pi bond leaves atom 1 along +X again (the pi direction is
// the frame's first axis), 1.4 angstrom out: 0.11 angstrom beyond atom 2.
MoleculeStore two_carbons_and_a_third() {
  MoleculeStore store = store_with_atoms({"C", "C", "C"});
  const HybridRow sp2 = hybrids_of("C")[6];
  for (Int16 atom : {1, 2, 3}) EXPECT_EQ(hybridize(store, atom, sp2), HybridOutcome::built);
  const auto first = make_candidates(store, 1, 2, "");
  EXPECT_TRUE(first.has_value());
  const auto bond = make_chosen_bond(store, 11);  // 1(sp2') and 2(sp2')
  EXPECT_TRUE(bond.has_value());
  if (bond) {
    EXPECT_FALSE(place_bond(store, *bond).failed);
  }
  return store;
}

TEST(Collisions, OnlyTheCandidateThatLeadsOntoAnAtomIsNamed) {
  MoleculeStore store = two_carbons_and_a_third();
  const auto lines = make_candidates(store, 1, 3, "");
  ASSERT_TRUE(lines.has_value());
  ASSERT_EQ(lines->size(), 13u);
  ASSERT_EQ(lines->back().bond.mark, kPiMark);
  const std::string before = format_store(store);

  EXPECT_EQ(colliding_candidates(store, *lines), std::vector<Int16>{13});
  const auto pi = candidate_collision(store, 13);
  ASSERT_TRUE(pi.has_value());
  EXPECT_EQ(pi->atom, 3);
  EXPECT_EQ(pi->other, 2);
  EXPECT_NEAR(pi->distance_units / kUnitsPerAngstrom, 0.11, 0.01);
  EXPECT_FALSE(candidate_collision(store, 99).has_value());
  // The copies were tried on: the store still holds every candidate and
  // no bond of them.
  EXPECT_EQ(format_store(store), before);

  // Made for real, the bond lays atom 3 where the copy did.
  const auto bond = make_chosen_bond(store, 13);
  ASSERT_TRUE(bond.has_value());
  const PlacesBefore placed = places_before(store, *bond);
  EXPECT_TRUE(placed.atom1);
  EXPECT_FALSE(placed.atom2);
  const BondPlacement placement = place_bond(store, *bond);
  EXPECT_EQ(placement.placed, 1);
  EXPECT_FALSE(placement.failed);
  EXPECT_EQ(bond_collision(store, *bond, placed), pi);
}

TEST(Collisions, BondsThatMoveNothingCollideWithNothing) {
  MoleculeStore store = two_carbons_and_a_third();
  // Atom 3 put on top of atom 2 by hand: a bond between two placed atoms
  // places neither, so none of its candidates is named.
  put_at(store, 3, 14272, 12600, 12601);
  const auto closing = make_candidates(store, 1, 3, "");
  ASSERT_TRUE(closing.has_value());
  EXPECT_TRUE(colliding_candidates(store, *closing).empty());

  // The first bond of an empty drawing starts it: nothing to collide with.
  MoleculeStore fresh = store_with_atoms({"H", "H"});
  const auto pair = make_candidates(fresh, 1, 2, "");
  ASSERT_TRUE(pair.has_value());
  EXPECT_TRUE(colliding_candidates(fresh, *pair).empty());
}

}  // namespace
}  // namespace orbiteka::testing

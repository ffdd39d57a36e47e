// The atoms a bond would lay on top of others: the nearest atom within
// 0.7 angstrom of a placed one, and, for each listed candidate, what its
// bond and placement would do, tried on a copy of the store.
#include "chemistry/bond_placement.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chemistry/hybridization.h"
#include "geometry/coordinates.h"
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

// What a candidate's trial gives when it is made on a whole copy of the
// store, as the Bond command would make it.
std::optional<Collision> collision_on_a_whole_copy(const MoleculeStore& store, Int16 number) {
  MoleculeStore copy = store;
  const BondCandidate* listed = nullptr;
  for (const BondCandidate& c : copy.bondlist)
    if (c.number == number) listed = &c;
  if (!listed) return std::nullopt;
  const PlacesBefore before = places_before(copy, *listed);
  if (before.atom1 && before.atom2) return std::nullopt;
  const auto bond = make_chosen_bond(copy, number);
  if (!bond) return std::nullopt;
  if (place_bond(copy, *bond).failed) return std::nullopt;
  return bond_collision(copy, *bond, before);
}

// The trial takes only what making and placing the bond reads: for every
// candidate between the example molecules' atoms and a new atom (either way
// round, hybrids, ions and pi bonds among them), and between two new atoms,
// it names what the whole copy names.
TEST(Collisions, TheTrialNamesWhatAWholeCopyNames) {
  Files files;
  int colliding = 0, tried = 0;
  for (const char* name : {"WATER.DAT", "AMMONIA.DAT", "METHANE.DAT", "ETHYLENE.DAT", "NACL.DAT"}) {
    // Moved off the start position, an atom's frame is told by where its
    // partners lie.
    for (const auto& [element, shift] :
         {std::pair{"H", 0}, std::pair{"C", 0}, std::pair{"O", 0}, std::pair{"CL", 0},
          std::pair{"H", 300}, std::pair{"C", -500}}) {
      SCOPED_TRACE(std::string(name) + " and " + element + ", moved " + std::to_string(shift));
      MoleculeStore store;
      ASSERT_TRUE(
          load_store(files, std::string(ORBITEKA_SOURCE_DIR) + "/molecules/" + name, store));
      if (shift != 0) {
        ASSERT_TRUE(shift_atoms(store, shift, shift / 2, 0, 1));
      }
      const Int16 added = next_atom_number(store);
      ASSERT_TRUE(append_atom_orbitals(store, added, element));
      ASSERT_TRUE(append_atom_orbitals(store, static_cast<Int16>(added + 1), element));
      store.atom_count.replace({static_cast<Int16>(added + 2)});
      for (Int16 atom = 1; atom < added + 1; ++atom) {
        const Int16 partner = atom == added ? static_cast<Int16>(added + 1) : added;
        for (const auto& [a1, a2] : {std::pair{atom, partner}, std::pair{partner, atom}}) {
          for (const char* key : {"", "d", "a"}) {
            MoleculeStore listed = store;
            const auto lines = make_candidates(listed, a1, a2, key);
            if (!lines) continue;
            for (const ListedCandidate& line : *lines) {
              SCOPED_TRACE("atoms " + std::to_string(a1) + " and " + std::to_string(a2) +
                           ", candidate " + std::to_string(line.number));
              const auto want = collision_on_a_whole_copy(listed, line.number);
              EXPECT_EQ(candidate_collision(listed, line.number), want);
              ++tried;
              colliding += want.has_value();
            }
          }
        }
      }
    }
  }
  // And the candidates that lead onto an atom.
  const MoleculeStore three = two_carbons_and_a_third();
  for (const auto& [a1, a2] : {std::pair{Int16(1), Int16(3)}, std::pair{Int16(3), Int16(1)}}) {
    MoleculeStore listed = three;
    const auto lines = make_candidates(listed, a1, a2, "");
    ASSERT_TRUE(lines.has_value());
    for (const ListedCandidate& line : *lines) {
      const auto want = collision_on_a_whole_copy(listed, line.number);
      EXPECT_EQ(candidate_collision(listed, line.number), want) << line.number;
      ++tried;
      colliding += want.has_value();
    }
  }
  // The table holds candidates that collide and many that do not.
  EXPECT_GT(colliding, 0);
  EXPECT_GT(tried, 100);
}

}  // namespace
}  // namespace orbiteka::testing

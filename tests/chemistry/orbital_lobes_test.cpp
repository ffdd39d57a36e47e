// The free orbitals an atom shows: which records count, and that each lobe
// points where a bond through it places the partner.
#include "chemistry/orbital_lobes.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <tuple>

#include "chemistry/hybridization.h"
#include "chemistry/ionization.h"
#include "chemistry/placement.h"
#include "store/tables.h"
#include "tests/chemistry/chemistry_fixture.h"

namespace orbiteka::testing {
namespace {

Location at_start() {
  Location l;
  l.x = l.y = l.z = kModelCentre;
  l.radius = 0.7;
  return l;
}

TEST(OrbitalLobes, AmmoniaShowsItsLonePairAndNoEmptyDOrbital) {
  MoleculeStore store = store_with_atoms({"N", "H", "H", "H"});
  ASSERT_EQ(hybridize(store, 1, hybrids_of("N").at(5)), HybridOutcome::built);
  bond_orbital(store, 1, "sp3'", 2);
  bond_orbital(store, 1, "sp3`", 3);
  bond_orbital(store, 1, "sp3^", 4);
  const std::vector<FreeLobe> lobes = free_lobes(store, 1, at_start());
  ASSERT_EQ(lobes.size(), 1u);
  EXPECT_EQ(lobes[0].name, "sp3~");
  EXPECT_EQ(lobes[0].electrons, 2);
  EXPECT_EQ(lobes[0].shape, LobeShape::single);
}

TEST(OrbitalLobes, POrbitalsWithElectronsShowTwoHalvesAndEmptyLobesStay) {
  struct Case {
    const char* element;
    int hybrid_row;  // -1: none
    std::vector<std::pair<std::string, LobeShape>> want;
  };
  const Case cases[] = {
      // Water's oxygen unhybridized: the 2s ring, and the three p orbitals
      // with electrons.
      {"O",
       -1,
       {{"2s", LobeShape::ring},
        {"2p(x)", LobeShape::two_halves},
        {"2p(y)", LobeShape::two_halves},
        {"2p(z)", LobeShape::two_halves}}},
      // Boron sp2: three lobes, one of them empty, all shown.
      {"B", 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    MoleculeStore store = store_with_atoms({c.element});
    if (c.hybrid_row >= 0) {
      const auto rows = hybrids_of(c.element);
      ASSERT_LT(static_cast<std::size_t>(c.hybrid_row), rows.size());
      hybridize(store, 1, rows[static_cast<std::size_t>(c.hybrid_row)]);
    }
    const std::vector<FreeLobe> lobes = free_lobes(store, 1, at_start());
    if (c.want.empty()) {
      // Every lobe of a hybrid is shown, empty or not; no empty atomic orbital is.
      for (const Chemical& r : store.chemical) {
        const bool lobe = is_lobe_name(r.orbital.name) && !is_ion_record(r.orbital.name);
        const bool shown = std::any_of(lobes.begin(), lobes.end(),
                                       [&](const FreeLobe& f) { return f.name == r.orbital.name; });
        EXPECT_EQ(shown, lobe || r.orbital.electrons > 0) << r.orbital.name;
      }
      continue;
    }
    ASSERT_EQ(lobes.size(), c.want.size());
    for (std::size_t i = 0; i < lobes.size(); ++i) {
      EXPECT_EQ(lobes[i].name, c.want[i].first);
      EXPECT_EQ(lobes[i].shape, c.want[i].second);
    }
  }
}

TEST(OrbitalLobes, IonChargeComesWithTheIonRecord) {
  MoleculeStore store = store_with_atoms({"NA", "CL", "O"});
  ASSERT_TRUE(ionize(store, 1, 1));
  ASSERT_TRUE(ionize(store, 2, -1));
  EXPECT_EQ(ion_charge(store, 1), 1);
  EXPECT_EQ(ion_charge(store, 2), -1);
  EXPECT_EQ(ion_charge(store, 3), 0);
}

// For random atoms, hybrids, places and turns: a hydrogen bonded through
// each free lobe lies along the lobe's direction from the atom.
TEST(OrbitalLobes, EachLobePointsWhereABondThroughItPlacesThePartner) {
  std::mt19937 random(2026);
  const char* elements[] = {"C", "N", "O", "B", "BE", "S", "P", "F", "SI", "CL"};
  int checked = 0;
  for (int round = 0; round < 300; ++round) {
    const char* element = elements[random() % std::size(elements)];
    SCOPED_TRACE(std::string(element) + " round " + std::to_string(round));
    MoleculeStore store = store_with_atoms({element});
    const auto rows = hybrids_of(element);
    if (!rows.empty() && random() % 4 != 0) hybridize(store, 1, rows[random() % rows.size()]);
    // The start position, or somewhere else with turn angles as placement
    // makes them (ry may carry one or two raises of 31.41592654).
    Location at = at_start();
    if (random() % 3 != 0) {
      std::uniform_real_distribution<double> angle(-3.1, 3.1);
      at.x = static_cast<Int16>(9000 + random() % 7000);
      at.y = static_cast<Int16>(9000 + random() % 7000);
      at.z = static_cast<Int16>(9000 + random() % 7000);
      at.turn_x = angle(random);
      at.turn_y = angle(random) + 31.41592654 * static_cast<double>(random() % 3);
      at.turn_z = angle(random);
    }
    store.atomlocation.insert_front({1, at, 1});
    Int16 next = 2;
    for (const FreeLobe& lobe : free_lobes(store, 1, at)) {
      ASSERT_TRUE(append_atom_orbitals(store, next, "H"));
      ASSERT_EQ(place_bonded_atom(store, 1, lobe.name, next, "1s", kSigmaMark),
                PlaceOutcome::placed)
          << lobe.name;
      const Location h = store.atomlocation.first_of_atom(next)->location;
      const Vector3 d{double(h.x - at.x), double(h.y - at.y), double(h.z - at.z)};
      const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      ASSERT_GT(length, 100);
      // Coordinates are whole units: the hydrogen is within a unit of the axis.
      const double along =
          (d.x * lobe.direction.x + d.y * lobe.direction.y + d.z * lobe.direction.z);
      EXPECT_GT(along, 0) << lobe.name;
      const double off = std::sqrt(std::max(0.0, length * length - along * along));
      EXPECT_LT(off, 1.5) << lobe.name;
      ++next;
      ++checked;
    }
  }
  EXPECT_GT(checked, 500);
}

// One finder over many atoms keeps an orientation while the atoms share
// their angles, but decides each atom's reversal afresh: three oxygens with
// the same angles, one at the start, one placed from a hydrogen behind its
// 2p(y) and one with a hydrogen ahead of it, show the lobes free_lobes shows
// each of them alone.
TEST(OrbitalLobes, AFinderDecidesEachAtomsReversalAfresh) {
  MoleculeStore store = store_with_atoms({"O", "O", "O", "H", "H"});
  const int xs[] = {kModelCentre, 9000, 16000};
  std::vector<Location> places;
  for (int i = 0; i < 3; ++i) {
    Location l = at_start();
    l.x = static_cast<Int16>(xs[i]);
    l.turn_x = 0.3, l.turn_y = 1.1, l.turn_z = -0.7;
    store.atomlocation.insert_front({static_cast<Int16>(i + 1), l, 1});
    places.push_back(l);
  }
  // The hydrogens on the line of 2p(y) of oxygens 2 and 3: behind and ahead.
  const Vector3 y = Orientation(places[0]).turn({0, 1, 0});
  for (const auto& [oxygen, hydrogen, side] : {std::tuple{2, 4, -1.0}, std::tuple{3, 5, 1.0}}) {
    bond_orbital(store, static_cast<Int16>(oxygen), "2p(y)", static_cast<Int16>(hydrogen));
    Location h = at_start();
    const Location& o = places[static_cast<std::size_t>(oxygen - 1)];
    h.x = static_cast<Int16>(std::lround(o.x + side * 1000 * y.x));
    h.y = static_cast<Int16>(std::lround(o.y + side * 1000 * y.y));
    h.z = static_cast<Int16>(std::lround(o.z + side * 1000 * y.z));
    store.atomlocation.insert_front({static_cast<Int16>(hydrogen), h, 1});
  }
  const Directions want[] = {Directions::as_listed, Directions::reversed, Directions::as_listed};
  FreeLobeFinder finder(store);
  std::vector<FreeLobe> lobes;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE("oxygen " + std::to_string(i + 1) + " round " + std::to_string(round));
      const Int16 n = static_cast<Int16>(i + 1);
      EXPECT_EQ(AtomFrame(store, n, places[static_cast<std::size_t>(i)]).directions(), want[i]);
      finder.find(n, places[static_cast<std::size_t>(i)], lobes);
      const std::vector<FreeLobe> alone = free_lobes(store, n, places[static_cast<std::size_t>(i)]);
      ASSERT_EQ(lobes.size(), alone.size());
      ASSERT_FALSE(lobes.empty());
      for (std::size_t k = 0; k < lobes.size(); ++k) {
        EXPECT_EQ(lobes[k].name, alone[k].name);
        EXPECT_EQ(lobes[k].direction.x, alone[k].direction.x);
        EXPECT_EQ(lobes[k].direction.y, alone[k].direction.y);
        EXPECT_EQ(lobes[k].direction.z, alone[k].direction.z);
      }
      // The free 2p(z) lies along the frame's +Z, or against it reversed.
      const auto z = std::find_if(lobes.begin(), lobes.end(),
                                  [](const FreeLobe& l) { return l.name == "2p(z)"; });
      ASSERT_NE(z, lobes.end());
      const Vector3 plus_z = Orientation(places[0]).turn({0, 0, 1});
      const double along =
          z->direction.x * plus_z.x + z->direction.y * plus_z.y + z->direction.z * plus_z.z;
      EXPECT_NEAR(along, want[i] == Directions::reversed ? -1 : 1, 1e-4);
    }
  }
}

}  // namespace
}  // namespace orbiteka::testing

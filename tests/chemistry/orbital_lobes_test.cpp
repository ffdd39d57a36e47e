// The free orbitals an atom shows: which records count, and that each lobe
// points where a bond through it places the partner.
#include "chemistry/orbital_lobes.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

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

}  // namespace
}  // namespace orbiteka::testing

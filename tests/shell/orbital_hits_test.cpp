// What lies under a point of the orbital view: the atom discs first, then
// the front lobe; and the view records every free orbital it draws, of the
// atoms without a place too, so that they can be pointed at.
#include "scene/orbital_hits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/files.h"
#include "scene/scene.h"
#include "tests/chemistry/chemistry_fixture.h"

namespace orbiteka::testing {
namespace {

TEST(OrbitalHits, DiscsFirstThenTheFrontLobe) {
  // Atom 1 at (1300, 1000), its 2p(y) lobe straight up from the rim; atom
  // 2's 1s lobe crossing that lobe in front of it (later in the list).
  const std::vector<AtomSpot> atoms = {{1, {1300, 1000}, 130, 100}, {2, {1300, 2000}, 130, 100}};
  const std::vector<LobeSpot> lobes = {{1, "2p(y)", {1170, 1000}, {650, 1000}, 40},
                                       {2, "1s", {900, 1700}, {900, 900}, 30}};
  struct Case {
    const char* name;
    VirtualPoint point;
    std::optional<OrbitalHit> want;
  };
  const Case cases[] = {
      {"on atom 1's disc", {1300, 1000}, OrbitalHit{1, ""}},
      {"on the disc's edge", {1300, 1099}, OrbitalHit{1, ""}},
      {"on the lobe's axis", {800, 1000}, OrbitalHit{1, "2p(y)"}},
      {"beside the lobe within its width", {800, 1035}, OrbitalHit{1, "2p(y)"}},
      {"within the slack", {800, 1045}, OrbitalHit{1, "2p(y)"}},
      {"beyond the slack", {800, 1060}, std::nullopt},
      {"past the tip", {500, 1000}, std::nullopt},
      {"where the front lobe crosses", {900, 1000}, OrbitalHit{2, "1s"}},
      {"far from everything", {3000, 3000}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(orbital_at(atoms, lobes, c.point, 10), c.want);
  }
  EXPECT_EQ(drawn_orbitals_of(lobes, 1), std::vector<Symbol>{"2p(y)"});
  EXPECT_TRUE(drawn_orbitals_of(lobes, 3).empty());
}

// Water's atoms before any bond: the orbital view draws all three (none
// has a place) with their free orbitals, an atomic p orbital as two
// halves; the store keeps no place for them.
TEST(OrbitalHits, TheViewShowsAtomsWithoutAPlace) {
  MoleculeStore store = store_with_atoms({"O", "H", "H"});
  SceneFrame frame;
  frame.width_px = 584;
  frame.height_px = 266;
  frame.rows_per_pixel = 92;
  frame.style = ViewStyle::orbital;
  const MoleculeStore before = store;
  Files files;
  const Scene scene = describe_scene(store, FolderGroupFiles(files, ""), frame);
  EXPECT_EQ(store, before);
  std::vector<Int16> atoms;
  for (const AtomSpot& spot : scene.atoms) atoms.push_back(spot.atom_no);
  std::sort(atoms.begin(), atoms.end());
  EXPECT_EQ(atoms, (std::vector<Int16>{1, 2, 3}));
  const auto halves = [&](Int16 atom, const char* orbital) {
    return std::count_if(scene.lobes.begin(), scene.lobes.end(), [&](const LobeSpot& lobe) {
      return lobe.atom_no == atom && lobe.orbital == orbital;
    });
  };
  EXPECT_EQ(halves(1, "2p(y)"), 2);
  EXPECT_EQ(halves(1, "2p(z)"), 2);
  EXPECT_EQ(halves(2, "1s"), 1);
  EXPECT_EQ(halves(3, "1s"), 1);
  // Every spot lies in the work window.
  for (const AtomSpot& spot : scene.atoms) {
    EXPECT_GT(spot.centre.col, 0);
    EXPECT_LT(spot.centre.col, 584.0 * 50);
    EXPECT_GT(spot.centre.row, 0);
    EXPECT_LT(spot.centre.row, 266.0 * 92);
  }
}

// Many atoms without a place stand closer, each at a place of its own
// inside the window: none is piled on another at the model's edge.
TEST(OrbitalHits, ManyAtomsWithoutAPlaceEachHaveTheirOwnSpot) {
  MoleculeStore store = store_with_atoms({"C"});
  for (Int16 atom = 2; atom <= 600; ++atom) ASSERT_TRUE(append_atom_orbitals(store, atom, "H"));
  store.atom_count.replace({601});
  SceneFrame frame;
  frame.width_px = 584;
  frame.height_px = 266;
  frame.rows_per_pixel = 92;
  frame.style = ViewStyle::orbital;
  Files files;
  const Scene scene = describe_scene(store, FolderGroupFiles(files, ""), frame);
  ASSERT_EQ(scene.atoms.size(), 600u);
  std::vector<std::pair<double, double>> centres;
  for (const AtomSpot& spot : scene.atoms) {
    EXPECT_GT(spot.centre.col, 0);
    EXPECT_LT(spot.centre.col, 584.0 * 50);
    EXPECT_GT(spot.centre.row, 0);
    EXPECT_LT(spot.centre.row, 266.0 * 92);
    centres.emplace_back(spot.centre.row, spot.centre.col);
  }
  std::sort(centres.begin(), centres.end());
  EXPECT_EQ(std::adjacent_find(centres.begin(), centres.end()), centres.end());
}

}  // namespace
}  // namespace orbiteka::testing

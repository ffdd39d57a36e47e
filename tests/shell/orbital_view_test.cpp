// The orbital view and the zoom: what the view shows, that its keys never
// change the store, and that a drawn lobe points at the atom a bond through
// it places.
#include "scene/orbital_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "chemistry/hybridization.h"
#include "chemistry/orbital_lobes.h"
#include "chemistry/placement.h"
#include "geometry/views.h"
#include "store/tables.h"
#include "tests/chemistry/chemistry_fixture.h"
#include "tests/shell/script_run.h"

namespace orbiteka::testing {
namespace {

const std::filesystem::path kExamples = std::filesystem::path(ORBITEKA_SOURCE_DIR) / "molecules";

class OrbitalKeys : public ScriptRun {};

// Each view key, and the orbital view's own refresh, leaves the saved file
// byte for byte as it was, on every monitor and with groups too.
TEST_F(OrbitalKeys, ViewKeysLeaveTheSavedFileAlone) {
  const char* sequences[] = {"<f5>",    "+",        "-",        "0",        "<f5>++",
                             "<f5>--0", "<f5><f5>", "+<f5>-",   "<f5>4488", "<f5>6262620",
                             "4<f5>6",  "<f5>l",    "l<f5>8"};
  for (const char* molecule : {"AMMONIA", "NACL", "ETHYLENE"}) {
    for (const char monitor : {'3', '1', '4'}) {
      // The file W writes after the keys, from the example read with R.
      const auto saved_after = [&](const std::string& keys) {
        std::filesystem::copy_file(kExamples / (std::string(molecule) + ".DAT"), m_dir / "TEMP.DAT",
                                   std::filesystem::copy_options::overwrite_existing);
        run(std::string(1, monitor) + "r" + keys + "w");
        return file_text("TEMP.DAT");
      };
      const std::string before = saved_after("");
      for (const char* keys : sequences) {
        SCOPED_TRACE(std::string(molecule) + " monitor " + monitor + " keys " + keys);
        EXPECT_EQ(saved_after(keys), before);
      }
      // A refresh in the orbital view does to the store what it does in the
      // specified picture.
      EXPECT_EQ(saved_after("<f5>v"), saved_after("v")) << molecule << " monitor " << monitor;
    }
  }
}

TEST_F(OrbitalKeys, GroupsStayAsTheyWere) {
  for (const char* name : {"METHANE.DAT", "WATER.DAT"})
    std::filesystem::copy_file(kExamples / name, m_dir / name);
  // The file W writes after the keys; the file picker lists the folder, so
  // the previous run's TEMP.DAT goes first.
  const auto saved_after = [&](const std::string& keys) {
    std::filesystem::remove(m_dir / "TEMP.DAT");
    run("3g<cr>g<down><cr>0<cr>0<cr>0<cr><cr><cr><sp><sp><sp><sp><cr>t" + keys + "w");
    return file_text("TEMP.DAT");
  };
  EXPECT_EQ(saved_after("<f5>+-0<f5>"), saved_after(""));
  // A refresh draws the groups in the orbital view and leaves them as a
  // refresh of the specified picture does.
  EXPECT_EQ(saved_after("<f5>v"), saved_after("v"));
}

// Back in the specified picture, and back at its scale, the screen is the
// one the refresh V would draw instead.
TEST_F(OrbitalKeys, SwitchingBackGivesTheSpecifiedPictureAgain) {
  for (const char monitor : {'3', '1'}) {
    SCOPED_TRACE(monitor);
    std::filesystem::copy_file(kExamples / "METHANE.DAT", m_dir / "TEMP.DAT",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string start = std::string(1, monitor) + "rv";
    const PcScreen plain = run(start + "v");
    const PcScreen orbital = run(start + "<f5>");
    const PcScreen back = run(start + "<f5><f5>");
    const PcScreen unzoomed = run(start + "++-0");
    int differ = 0, same_back = 0, same_zoom = 0;
    for (int y = 0; y < plain.height_px(); ++y)
      for (int x = 0; x < plain.width_px(); ++x) {
        differ += plain.pixel(x, y) != orbital.pixel(x, y);
        same_back += plain.pixel(x, y) == back.pixel(x, y);
        same_zoom += plain.pixel(x, y) == unzoomed.pixel(x, y);
      }
    EXPECT_GT(differ, 1000);
    EXPECT_EQ(same_back, plain.width_px() * plain.height_px());
    EXPECT_EQ(same_zoom, plain.width_px() * plain.height_px());
    EXPECT_EQ(plain.screen_text(), back.screen_text());
  }
}

// Zooming the specified picture keeps the molecule where it was and fills
// every disc solid: the centre of the lit pixels stays put, and each of the
// carbon's rows from its top to its bottom holds its red, without the gaps
// between chords spread apart.
TEST_F(OrbitalKeys, ZoomedSpecifiedPictureStaysInPlaceWithSolidDiscs) {
  constexpr int kCarbon = 4;
  // The centre of the box round the work window's lit pixels (below the
  // name's row), and whether the carbon's rows are whole.
  struct Seen {
    double x = 0, y = 0;
    bool solid = true;
    int rows = 0;
  };
  const auto seen = [](const PcScreen& screen) {
    Seen out;
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1, first = -1, last = -1;
    std::vector<bool> red_rows(static_cast<std::size_t>(screen.height_px()));
    for (int y = 6 * screen.cell_height_px(); y < 23 * screen.cell_height_px(); ++y)
      for (int x = 8; x < 73 * 8; ++x) {
        const int colour = screen.pixel(x, y);
        if (colour == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        if (colour == kCarbon) {
          red_rows[static_cast<std::size_t>(y)] = true;
          if (first < 0) first = y;
          last = y;
        }
      }
    out.x = (left + right) / 2.0;
    out.y = (top + bottom) / 2.0;
    for (int y = first; first >= 0 && y <= last; ++y) {
      out.solid = out.solid && red_rows[static_cast<std::size_t>(y)];
      ++out.rows;
    }
    return out;
  };
  std::filesystem::copy_file(kExamples / "METHANE.DAT", m_dir / "TEMP.DAT",
                             std::filesystem::copy_options::overwrite_existing);
  const Seen plain = seen(run("3r"));
  // Zoomed far in, the molecule runs out of the window: only its discs
  // are looked at.
  for (const auto& [keys, in_window] : {std::pair<const char*, bool>{"+", true},
                                        {"+++", true},
                                        {"++++++", false},
                                        {"-", true},
                                        {"--", true},
                                        {"++-", true}}) {
    SCOPED_TRACE(keys);
    const Seen zoomed = seen(run(std::string("3r") + keys));
    if (in_window) {
      EXPECT_NEAR(zoomed.x, plain.x, 4);
      EXPECT_NEAR(zoomed.y, plain.y, 4);
    }
    EXPECT_TRUE(zoomed.solid) << zoomed.rows << " rows";
    EXPECT_GT(zoomed.rows, 0);
  }
}

// The centre of the pixels of `colour` that `after` has and `before` had
// not, in pixels; the count too.
struct Spot {
  double x = 0, y = 0;
  int count = 0;
};
Spot new_pixels(const PcScreen& before, const PcScreen& after, int colour) {
  Spot spot;
  for (int y = 0; y < after.height_px(); ++y)
    for (int x = 0; x < after.width_px(); ++x)
      if (after.pixel(x, y) == colour && before.pixel(x, y) != colour) {
        spot.x += x;
        spot.y += y;
        ++spot.count;
      }
  if (spot.count > 0) spot.x /= spot.count, spot.y /= spot.count;
  return spot;
}

// The Move command's cross and the space bar's mark go where the picture
// has the atom, fitted and zoomed: the cross of a step right and back left
// lands on the mark of the atom it moves.
TEST_F(OrbitalKeys, MoveCrossFollowsTheFittedAndZoomedPicture) {
  constexpr int kMarkColour = 7, kCrossColour = 3;
  for (const char* view : {"", "<f5>", "<f5>++", "+"}) {
    SCOPED_TRACE(view);
    std::filesystem::copy_file(kExamples / "METHANE.DAT", m_dir / "TEMP.DAT",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string start = std::string("3r") + view + "mm";
    const PcScreen shown = run(start.substr(0, start.size() - 2));
    const PcScreen marked = run(start);
    const PcScreen stepped = run(start + "<cr>");
    const PcScreen back = run(start + "<cr><left>");
    const Spot mark = new_pixels(shown, marked, kMarkColour);
    const Spot cross = new_pixels(stepped, back, kCrossColour);
    ASSERT_GT(mark.count, 4);
    ASSERT_GT(cross.count, 4);
    EXPECT_NEAR(cross.x, mark.x, 3);
    EXPECT_NEAR(cross.y, mark.y, 3);
  }
}

// Where the drawing places a hydrogen bonded through an atom's free lobe:
// on the drawn lobe's axis, beyond its base. Random hybrids and views.
TEST(OrbitalViewScene, HydrogenBondedThroughALobeLiesOnItsDrawnAxis) {
  std::mt19937 random(21);
  const char* views[] = {"Fnt", "Top", "Rht", "Lft", "Bot", "Bak"};
  const char* elements[] = {"C", "N", "O", "B", "S", "P"};
  int checked = 0;
  for (int round = 0; round < 120; ++round) {
    const char* element = elements[random() % std::size(elements)];
    SCOPED_TRACE(std::string(element) + " round " + std::to_string(round));
    MoleculeStore store = store_with_atoms({element, "H", "H"});
    const auto rows = hybrids_of(element);
    if (!rows.empty()) hybridize(store, 1, rows[random() % rows.size()]);
    store.viewshown.replace({views[random() % std::size(views)]});
    // The atom at the start, or placed from a first hydrogen through one of
    // its lobes (so away from the start, turned).
    Location at;
    at.x = at.y = at.z = kModelCentre;
    at.radius = 0.7;
    store.atomlocation.insert_front({2, at, 1});
    const std::vector<FreeLobe> first = free_lobes(store, 1, at);
    if (first.empty()) continue;
    const FreeLobe& via = first[random() % first.size()];
    bond_orbital(store, 1, std::string(via.name), 2);
    if (place_bonded_atom(store, 2, "1s", 1, via.name, kSigmaMark) != PlaceOutcome::placed)
      continue;
    const Location one = store.atomlocation.first_of_atom(1)->location;
    const std::vector<FreeLobe> lobes = free_lobes(store, 1, one);
    // A single lobe (not a p orbital's halves), one that does not point
    // straight at the viewer, whose axis is then too short to tell.
    const auto lobe = std::find_if(lobes.begin(), lobes.end(),
                                   [](const FreeLobe& l) { return l.shape == LobeShape::single; });
    if (lobe == lobes.end()) continue;

    OrbitalFrame frame;
    frame.width_px = 584;
    frame.height_px = 266;
    frame.rows_per_pixel = 92;
    frame.fit = false;
    frame.zoom_steps = -2;
    // The drawn lobe: find the shape whose axis runs along the lobe.
    const OrbitalScene before = describe_orbital_view(store, frame);
    ASSERT_TRUE(append_atom_orbitals(store, 3, "H"));
    ASSERT_EQ(place_bonded_atom(store, 1, lobe->name, 3, "1s", kSigmaMark), PlaceOutcome::placed);
    const OrbitalScene after = describe_orbital_view(store, frame);
    const auto spot = std::find_if(after.atoms.begin(), after.atoms.end(),
                                   [](const AtomSpot& s) { return s.atom_no == 3; });
    ASSERT_NE(spot, after.atoms.end());
    const auto centre = std::find_if(before.atoms.begin(), before.atoms.end(),
                                     [](const AtomSpot& s) { return s.atom_no == 1; });
    ASSERT_NE(centre, before.atoms.end());
    // In the plane where a column and 1.3 rows are the same length.
    const double hx = spot->centre.col - centre->centre.col;
    const double hy = (spot->centre.row - centre->centre.row) / 1.3;
    if (std::hypot(hx, hy) < 200) continue;  // seen end on
    bool on_axis = false;
    for (const DrawItem& item : before.items) {
      const auto* shape = std::get_if<DrawLobe>(&item);
      if (!shape) continue;
      // The drawn outline's corners on the axis: the first at the far end,
      // the middle one by the atom.
      const std::vector<VirtualPoint> corners = lobe_corners(*shape);
      const VirtualPoint tip = corners.front();
      const VirtualPoint base = corners[corners.size() / 2];
      const double ax = tip.col - base.col, ay = (tip.row - base.row) / 1.3;
      const double bx = spot->centre.col - base.col, by = (spot->centre.row - base.row) / 1.3;
      const double length = std::hypot(ax, ay);
      if (length < 1) continue;
      const double off = std::abs(ax * by - ay * bx) / length;
      if (off < 5 && ax * bx + ay * by > 0) on_axis = true;
    }
    EXPECT_TRUE(on_axis) << lobe->name;
    ++checked;
  }
  EXPECT_GT(checked, 30);
}

// The view's own turn is a turn of the molecule about its centre: the front
// view turned a quarter across is the left view, turned a quarter up the
// bottom view, atom for atom; a full turn is no turn.
TEST(OrbitalViewScene, AQuarterTurnIsTheNeighbouringView) {
  MoleculeStore store = store_with_atoms({"C", "H", "H", "O"});
  const Int16 xs[] = {0, 1300, -400, 300}, ys[] = {0, 200, 900, -800}, zs[] = {0, -500, 300, 700};
  for (Int16 atom = 1; atom <= 4; ++atom) {
    Location at;
    at.x = static_cast<Int16>(kModelCentre + xs[atom - 1]);
    at.y = static_cast<Int16>(kModelCentre + ys[atom - 1]);
    at.z = static_cast<Int16>(kModelCentre + zs[atom - 1]);
    at.radius = 0.7;
    store.atomlocation.append_back({atom, at, 1});
  }
  OrbitalFrame frame;
  frame.width_px = 584;
  frame.height_px = 266;
  frame.rows_per_pixel = 92;
  const auto centres = [&](const char* view, double across, double up) {
    store.viewshown.replace({view});
    OrbitalFrame turned = frame;
    turned.turn_across = across;
    turned.turn_up = up;
    std::vector<std::pair<Int16, VirtualPoint>> out;
    for (const AtomSpot& spot : describe_orbital_view(store, turned).atoms)
      out.push_back({spot.atom_no, spot.centre});
    std::sort(out.begin(), out.end(),
              [](const auto& l, const auto& r) { return l.first < r.first; });
    return out;
  };
  constexpr double kQuarter = 1.5707963267948966;
  const struct {
    const char* turned_from;
    double across, up;
    const char* view;
  } cases[] = {
      {"Fnt", kQuarter, 0, "Lft"},     {"Fnt", 0, kQuarter, "Bot"},
      {"Fnt", 4 * kQuarter, 0, "Fnt"}, {"Fnt", 2 * kQuarter, 0, "Bak"},
      {"Lft", -kQuarter, 0, "Fnt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.turned_from) + " turned to " + c.view);
    const auto got = centres(c.turned_from, c.across, c.up);
    const auto want = centres(c.view, 0, 0);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, want[i].first);
      EXPECT_NEAR(got[i].second.row, want[i].second.row, 1);
      EXPECT_NEAR(got[i].second.col, want[i].second.col, 1);
    }
  }
}

// A turned view's cue of depth: the nearer an atom, the larger its disc,
// and the atoms of the farthest third of the depths faded towards the
// ground (in both styles); the unturned view draws every atom alike. Five
// carbons one behind the other, evenly apart in depth: the two farthest
// fade.
TEST(OrbitalViewScene, ATurnedViewShowsDepthBySizeAndFading) {
  MoleculeStore store = store_with_atoms({"C", "C", "C", "C", "C"});
  for (Int16 atom = 1; atom <= 5; ++atom) {
    Location at;
    at.x = kModelCentre;
    at.y = static_cast<Int16>(kModelCentre + 600 * atom);
    at.z = static_cast<Int16>(kModelCentre + 900 * (atom - 3));
    at.radius = 0.7;
    at.colour = 4;
    store.atomlocation.append_back({atom, at, 1});
  }
  store.viewshown.replace({"Fnt"});
  // Each atom's disc (the round drawn at its spot), nearest last.
  const auto discs = [&](const OrbitalFrame& frame) {
    const OrbitalScene scene = describe_orbital_view(store, frame);
    std::vector<DrawRound> out;
    for (const AtomSpot& spot : scene.atoms) {
      for (const DrawItem& item : scene.items) {
        const auto* round = std::get_if<DrawRound>(&item);
        if (round && round->fill >= 0 && round->row == static_cast<float>(spot.centre.row) &&
            round->col == static_cast<float>(spot.centre.col))
          out.push_back(*round);
      }
    }
    std::sort(out.begin(), out.end(),
              [](const DrawRound& l, const DrawRound& r) { return l.half_cols < r.half_cols; });
    return out;
  };
  for (const bool light : {false, true}) {
    SCOPED_TRACE(light ? "light" : "dark");
    OrbitalFrame frame;
    frame.width_px = 584;
    frame.height_px = 266;
    frame.rows_per_pixel = 92;
    frame.light = light;
    const AtomColours near_atom = orbital_atom_colours(4, Monitor::sixteen_colour, light);
    const AtomColours far_atom = orbital_atom_colours(4, Monitor::sixteen_colour, light, true);
    ASSERT_NE(near_atom.fill, far_atom.fill);
    const std::vector<DrawRound> plain = discs(frame);
    ASSERT_EQ(plain.size(), 5u);
    for (const DrawRound& disc : plain) {
      EXPECT_EQ(disc.fill, near_atom.fill);
      EXPECT_EQ(disc.half_cols, plain.front().half_cols);
    }
    for (const double across : {0.1, -0.1, 3.0}) {
      SCOPED_TRACE("turned " + std::to_string(across));
      frame.turn_across = across;
      const std::vector<DrawRound> turned = discs(frame);
      ASSERT_EQ(turned.size(), 5u);
      for (std::size_t i = 0; i < turned.size(); ++i) {
        if (i > 0) {
          EXPECT_LT(turned[i - 1].half_cols, turned[i].half_cols);
        }
        const AtomColours& want = i < 2 ? far_atom : near_atom;
        EXPECT_EQ(turned[i].fill, want.fill) << "atom " << i << " from the back";
        EXPECT_EQ(turned[i].rim, want.rim) << "atom " << i << " from the back";
      }
    }
  }
}

// 0 turns the view back with the fit: the picture is the unturned one.
TEST_F(OrbitalKeys, ZeroTurnsTheViewBack) {
  std::filesystem::copy_file(kExamples / "AMMONIA.DAT", m_dir / "TEMP.DAT",
                             std::filesystem::copy_options::overwrite_existing);
  const PcScreen plain = run("3r<f5>");
  const PcScreen turned = run("3r<f5>4488+");
  const PcScreen back = run("3r<f5>4488+0");
  int differ = 0, same = 0;
  for (int y = 0; y < plain.height_px(); ++y)
    for (int x = 0; x < plain.width_px(); ++x) {
      differ += plain.pixel(x, y) != turned.pixel(x, y);
      same += plain.pixel(x, y) == back.pixel(x, y);
    }
  EXPECT_GT(differ, 500);
  EXPECT_EQ(same, plain.width_px() * plain.height_px());
}

// The program describes every orbital view in the one room it keeps, whose
// table finds the atoms by number. Atoms numbered anywhere in the 16-bit
// range (0, negative, both ends) are each shown once, at their first place
// record; and a room that described other molecules before, with more,
// fewer or other numbers, describes each as a fresh description does.
TEST(OrbitalViewScene, AKeptRoomFindsAtomsOfAnyNumberAsAFreshOneDoes) {
  const std::vector<std::vector<Int16>> molecules = {
      {1, 2, 3}, {-32768, 32767, 0, -1, 1}, {5, 5, 2}, {1}, {300, -300, 300, 7}, {32767, -32768}};
  OrbitalFrame frame;
  frame.width_px = 584;
  frame.height_px = 266;
  frame.rows_per_pixel = 92;
  OrbitalRoom room;
  for (int round = 0; round < 2; ++round) {
    for (const std::vector<Int16>& numbers : molecules) {
      SCOPED_TRACE(::testing::PrintToString(numbers));
      MoleculeStore store = store_with_atoms({"C"});
      store.viewshown.replace({"Fnt"});
      store.atomlocation.clear();
      std::vector<Int16> shown;
      for (std::size_t i = 0; i < numbers.size(); ++i) {
        Location at;
        at.x = kModelCentre + 40.0 * static_cast<double>(i);
        at.y = kModelCentre + 25.0 * static_cast<double>(i % 2);
        at.z = kModelCentre;
        at.radius = 0.7;
        store.atomlocation.append_back({numbers[i], at, 1});
        if (std::find(shown.begin(), shown.end(), numbers[i]) == shown.end())
          shown.push_back(numbers[i]);
      }
      std::vector<const AtomLocation*> places;
      for (const AtomLocation& record : store.atomlocation) places.push_back(&record);
      const OrbitalScene fresh = describe_orbital_view(store, frame);
      const OrbitalScene kept = describe_orbital_view(store, frame, places, &room);
      EXPECT_EQ(kept.atoms, fresh.atoms);
      EXPECT_TRUE(kept.items == fresh.items);
      std::vector<Int16> drawn;
      for (const AtomSpot& spot : kept.atoms) drawn.push_back(spot.atom_no);
      std::sort(drawn.begin(), drawn.end());
      std::sort(shown.begin(), shown.end());
      EXPECT_EQ(drawn, shown);
    }
  }
}

// Atoms go from back to front by depth, and those at one depth in the order
// of their place records: depths negative, zero and positive, few atoms to a
// depth and many, so that the ordering meets ties and shared digits of
// every kind; in a kept room and a fresh one alike.
TEST(OrbitalViewScene, AtomsGoBackToFrontInTheirOrderAtOneDepth) {
  OrbitalFrame frame;
  frame.width_px = 584;
  frame.height_px = 266;
  frame.rows_per_pixel = 92;
  OrbitalRoom room;
  std::mt19937 random(11);
  for (const int depths : {1, 2, 3, 40, 700}) {
    for (const char* view : {"Fnt", "Lft", "Top"}) {
      SCOPED_TRACE(std::to_string(depths) + " depths, view " + view);
      MoleculeStore store = store_with_atoms({"C"});
      store.viewshown.replace({view});
      store.atomlocation.clear();
      const ShownView shown(store);
      std::uniform_int_distribution<int> level(0, depths - 1), spread(-30000, 30000);
      std::vector<std::pair<int, Int16>> expected;  // depth, atom
      for (int i = 0; i < 500; ++i) {
        // Each coordinate that may be the depth takes one of `depths`
        // values across the whole range; the others spread anywhere.
        const int deep = depths == 1 ? 0 : -30000 + level(random) * (60000 / (depths - 1));
        Location at;
        at.x = static_cast<Int16>(view[0] == 'L' ? deep : spread(random));
        at.y = static_cast<Int16>(view[0] == 'T' ? deep : spread(random));
        at.z = static_cast<Int16>(view[0] == 'F' ? deep : spread(random));
        at.radius = 0.7;
        const Int16 atom_no = static_cast<Int16>(i + 1);
        store.atomlocation.append_back({atom_no, at, 1});
        const auto p = shown.project(at.x, at.y, at.z);
        ASSERT_TRUE(p.has_value());
        expected.push_back({p->d, atom_no});
      }
      std::stable_sort(expected.begin(), expected.end(),
                       [](const auto& l, const auto& r) { return l.first < r.first; });
      std::vector<const AtomLocation*> places;
      for (const AtomLocation& record : store.atomlocation) places.push_back(&record);
      for (const bool kept : {false, true}) {
        const OrbitalScene scene =
            describe_orbital_view(store, frame, places, kept ? &room : nullptr);
        ASSERT_EQ(scene.atoms.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
          ASSERT_EQ(scene.atoms[i].atom_no, expected[i].second)
              << "place " << i << " kept " << kept;
      }
    }
  }
}

}  // namespace
}  // namespace orbiteka::testing

// Tests of the drawing of atoms, bonds and cross markers: their draw lists
// painted on a headless screen with the work window of the program, checked
// pixel by pixel; the draw lists as data; and the depth sort.
#include "geometry/drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "geometry/views.h"
#include "platform/screen/key_script.h"
#include "scene/screen/painter.h"
#include "tests/shell/same_screens.h"

namespace orbiteka {
namespace {

// Each piece described for the screen's monitor, then painted.
void draw_atom(Services& io, const MoleculeStore& store, int number, int x, int y, int z, int s,
               int colour) {
  DrawList list;
  describe_atom(list, store, monitor_of(io), number, {x, y, z}, s, colour);
  paint(io, list);
}
void draw_bond(Services& io, const MoleculeStore& store, int x1, int y1, int z1, int x2, int y2,
               int z2) {
  DrawList list;
  describe_bond(list, store, monitor_of(io), {x1, y1, z1}, {x2, y2, z2});
  paint(io, list);
}
void draw_atom_marker(Services& io, const MoleculeStore& store, int x, int y, int z, double factor,
                      int colour) {
  DrawList list;
  describe_atom_marker(list, store, {x, y, z}, factor, colour);
  paint(io, list);
}
void draw_view_cross(Services& io, int h, int v, int half_size, int colour) {
  DrawList list;
  describe_view_cross(list, h, v, half_size, colour);
  paint(io, list);
}

// The work window: 19 rows of 73 columns inside a frame, from screen cell
// (4, 1).
constexpr int kInnerRow = 4;
constexpr int kInnerCol = 1;

// A model point drawn at view point H 12600, V 10000: draw_line row 13880.
constexpr int kX = 12600;
constexpr int kY = 10000;

class DrawingFixture : public ::testing::Test {
 protected:
  DrawingFixture() : io(backend, files) { insert_startup_records(store); }

  // mode 2: CGA 640x200, 4: EGA 640x200, 5: EGA 640x350; 0 stays in text.
  void open_screen(int mode) {
    if (mode != 0) {
      ASSERT_TRUE(io.enter_graphics(mode, 3, 0));
    }
    io.make_window(3, 15, 2, "", 3, 0, 21, 75);
  }
  void set_flags(int flags) { store.grid.replace(DisplaySwitches{static_cast<Int16>(flags)}); }

  // Pixel of the virtual point (row, column) in mode 5 (92 rows and 50
  // columns per pixel, 14-pixel cells).
  static int y5(int row) { return kInnerRow * 14 + row / 92; }
  static int x5(int col) { return kInnerCol * 8 + col / 50; }

  struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    int count = 0;
    bool operator==(const Box&) const = default;
  };
  // The bounding box of the drawing: the pixels that are not 0, outside the
  // cells that hold text (the frame, numbers), whose glyphs are pixels too.
  Box lit_box() const {
    Box b;
    const PcScreen& s = io.screen();
    const int cell_height = s.cell_height_px();
    for (int y = 0; y < s.height_px(); ++y)
      for (int x = 0; x < s.width_px(); ++x)
        if (s.pixel(x, y) != 0 && s.cell(y / cell_height, x / 8).ch == ' ') {
          b.left = std::min(b.left, x), b.right = std::max(b.right, x);
          b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
          ++b.count;
        }
    return b;
  }
  std::vector<std::uint8_t> pixels() const {
    std::vector<std::uint8_t> out;
    const PcScreen& s = io.screen();
    for (int y = 0; y < s.height_px(); ++y)
      for (int x = 0; x < s.width_px(); ++x) out.push_back(s.pixel(x, y));
    return out;
  }

  ScriptBackend backend{{}};
  Files files;
  Services io;
  MoleculeStore store;
};

TEST_F(DrawingFixture, EgaDiscIsSolidAndHasTheLargeProfilesExtent) {
  open_screen(5);
  draw_atom(io, store, 1, kX, kY, 0, 10, 4);
  // Size 10: 1800 virtual rows up and down from row 13880, chords 90 rows
  // apart from the edges in; half-widths 250 at the top and bottom chords,
  // 1300 in the middle.
  const Box box = lit_box();
  EXPECT_EQ(box.top, y5(12170));
  EXPECT_EQ(box.bottom, y5(15590));
  EXPECT_EQ(box.left, x5(11300));
  EXPECT_EQ(box.right, x5(13900));
  // The top chord alone on its pixel row.
  for (int x = box.left; x <= box.right; ++x)
    EXPECT_EQ(io.screen().pixel(x, box.top), (x >= x5(12350) && x <= x5(12850)) ? 4 : 0) << x;
  // Every row holds one run of colour 4 through the centre column, no wider
  // in the outer rows than further in, and nearly centred.
  const int centre_x = x5(12600);
  const int middle_y = y5(13880);
  int previous_width = 0;
  for (int y = box.top; y <= box.bottom; ++y) {
    SCOPED_TRACE(y);
    int left = -1, right = -1;
    for (int x = box.left; x <= box.right; ++x) {
      const int p = io.screen().pixel(x, y);
      if (p == 0) continue;
      EXPECT_EQ(p, 4);
      if (left < 0) left = x;
      EXPECT_TRUE(right < 0 || right == x - 1) << "gap before " << x;
      right = x;
    }
    ASSERT_GE(left, 0);
    EXPECT_LE(left, centre_x);
    EXPECT_GE(right, centre_x);
    EXPECT_LE(std::abs(left + right - 2 * centre_x), 1);
    const int width = right - left;
    if (y <= middle_y) {
      EXPECT_GE(width, previous_width);
    } else {
      EXPECT_LE(width, previous_width);
    }
    previous_width = width;
  }
}

TEST_F(DrawingFixture, ProfileChangesAtSizeSevenAfterTheExpandHalving) {
  struct Case {
    const char* name;
    int flags, x, y, size;
    int half_width, half_height;  // virtual units
  };
  const Case cases[] = {
      // Small profile: widest chord 60 * 2s.
      {"size 6 small", 0, kX, kY, 6, 720, 1080 - 108},
      // Large profile: widest chord 130 * s.
      {"size 7 large", 0, kX, kY, 7, 910, 1260 - 63},
      // Size 13 halves to 6; the model point (0, -5200) shows at (12600, 10000).
      {"size 13 expanded", kExpandView, 0, -5200, 13, 720, 1080 - 108},
      {"size 14 expanded", kExpandView, 0, -5200, 14, 910, 1260 - 63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_screen(5);
    set_flags(c.flags);
    draw_atom(io, store, 1, c.x, c.y, 0, c.size, 14);
    const Box box = lit_box();
    EXPECT_EQ(box.left, x5(12600 - c.half_width));
    EXPECT_EQ(box.right, x5(12600 + c.half_width));
    EXPECT_EQ(box.top, y5(13880 - c.half_height));
    EXPECT_EQ(box.bottom, y5(13880 + c.half_height));
  }
}

TEST_F(DrawingFixture, CgaAtomIsAWhiteRingWhateverTheColour) {
  open_screen(2);
  draw_atom(io, store, 1, kX, kY, 0, 10, 4);
  // Mode 2: 160 virtual rows and 50 columns per pixel, 8-pixel cells.
  const auto y2 = [](int row) { return kInnerRow * 8 + row / 160; };
  const int centre_x = x5(12600);
  const Box box = lit_box();
  EXPECT_EQ(box.top, y2(12170));
  EXPECT_EQ(box.bottom, y2(15590));
  EXPECT_EQ(box.left, x5(11300));
  EXPECT_EQ(box.right, x5(13900));
  for (int y = box.top; y <= box.bottom; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(io.screen().pixel(centre_x, y), 0);
  }
  // The middle row: 120 units stay white at the right end, 200 at the left.
  const int y = y2(13880);
  for (int x = box.left - 1; x <= box.right + 1; ++x) {
    const bool white = (x >= x5(11300) && x < x5(11500)) || (x > x5(13780) && x <= x5(13900));
    EXPECT_EQ(io.screen().pixel(x, y), white ? 1 : 0) << x;
  }
}

TEST_F(DrawingFixture, TextMonitorWritesTheNumberInTheWindowsAttribute) {
  open_screen(0);
  io.set_attribute(2);
  set_flags(kNumberAtoms);  // the text rule comes first
  draw_atom(io, store, 12, kX, kY, 0, 10, 4);
  // Text row round(13880 / 1280) = 11, column round(12600 / 400) = 32.
  EXPECT_EQ(io.screen().cell(kInnerRow + 11, kInnerCol + 32), (Cell{'1', 2}));
  EXPECT_EQ(io.screen().cell(kInnerRow + 11, kInnerCol + 33), (Cell{'2', 2}));
  EXPECT_EQ(io.screen().attribute(), 2);
}

TEST_F(DrawingFixture, TextRowBelowTheWindowIsLeftToTheCursor) {
  open_screen(0);
  // V = 0 gives text row 21, beyond the window's 19 rows; the cursor
  // service keeps it on the last row.
  draw_atom(io, store, 5, kX, 0, 0, 10, 4);
  EXPECT_EQ(io.screen().cell(kInnerRow + 18, kInnerCol + 32).ch, '5');
}

TEST_F(DrawingFixture, NumberingSwitchWritesNumbersInTheElementColour) {
  open_screen(4);
  set_flags(kNumberAtoms | kGridMarks);
  io.set_attribute(2);
  draw_atom(io, store, 7, kX, kY, 0, 10, 4);
  EXPECT_EQ(io.screen().cell(kInnerRow + 11, kInnerCol + 32), (Cell{'7', 4}));
  EXPECT_EQ(io.screen().attribute(), 15);
  EXPECT_EQ(lit_box().count, 0);
}

TEST_F(DrawingFixture, AtomsFollowTheShownView) {
  open_screen(5);
  draw_atom(io, store, 1, kX, kY, 0, 8, 9);
  const auto front = pixels();
  io.clear_window();
  store.viewshown.replace(ViewShown{"Bak"});
  draw_atom(io, store, 1, 26400 - kX, kY, 500, 8, 9);
  EXPECT_EQ(pixels(), front);
  io.clear_window();
  store.viewshown.replace(ViewShown{"Nowhere"});
  draw_atom(io, store, 1, kX, kY, 0, 8, 9);
  EXPECT_EQ(lit_box().count, 0);
}

TEST_F(DrawingFixture, BondIsOneWhiteLineBetweenTheCentres) {
  open_screen(5);
  draw_bond(io, store, kX, kY, 0, 22600, kY, 9999);
  const int y = y5(13880);
  for (int x = x5(12600) - 1; x <= x5(22600) + 1; ++x)
    EXPECT_EQ(io.screen().pixel(x, y), (x >= x5(12600) && x <= x5(22600)) ? 15 : 0) << x;
  EXPECT_EQ(lit_box().count, x5(22600) - x5(12600) + 1);

  // A slanted bond in the left view: H is the model Z; its ends are the
  // pixels of the two centres.
  io.clear_window();
  store.viewshown.replace(ViewShown{"Lft"});
  draw_bond(io, store, 0, 20000, 1000, 5000, 2000, 25000);
  const int top = y5(880);       // 26880 - 1.3 * 20000
  const int bottom = y5(24280);  // 26880 - 1.3 * 2000
  EXPECT_EQ(io.screen().pixel(x5(1000), top), 15);
  EXPECT_EQ(io.screen().pixel(x5(25000), bottom), 15);
  EXPECT_EQ(lit_box(), (Box{x5(1000), top, x5(25000), bottom, lit_box().count}));
}

TEST_F(DrawingFixture, BondOnTheTextMonitorDrawsNothing) {
  open_screen(0);
  const std::string before = io.screen().screen_text();
  draw_bond(io, store, kX, kY, 0, 22600, kY, 0);
  EXPECT_EQ(io.screen().screen_text(), before);
}

TEST_F(DrawingFixture, MarkerCrossCornersAndHalfSize) {
  struct Case {
    const char* name;
    int flags, x, y;
    double factor;
    int a, b;         // 20676 - V + half, 20676 - V - half
    int left, right;  // H - half, H + half
  };
  const Case cases[] = {
      {"factor 1.25", 0, kX, kY, 1.25, 12676, 8676, 10600, 14600},
      {"factor 1.25 expanded", kExpandView, 0, -5200, 1.25, 11676, 9676, 11600, 13600},
      {"factor 0.3", 0, kX, kY, 0.3, 11156, 10196, 12120, 13080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_screen(5);
    set_flags(c.flags);
    draw_atom_marker(io, store, c.x, c.y, 0, c.factor, 7);
    const int lower = y5(round_half_up(1.3 * c.a));
    const int upper = y5(round_half_up(1.3 * c.b));
    for (const int x : {x5(c.left), x5(c.right)})
      for (const int y : {lower, upper}) EXPECT_EQ(io.screen().pixel(x, y), 7) << x << "," << y;
    const Box box = lit_box();
    EXPECT_EQ(box, (Box{x5(c.left), upper, x5(c.right), lower, box.count}));
    // Colour 0 erases it.
    draw_atom_marker(io, store, c.x, c.y, 0, c.factor, 0);
    EXPECT_EQ(lit_box().count, 0);
  }
}

TEST_F(DrawingFixture, ViewCrossIsTheMarkerAtViewCoordinates) {
  open_screen(4);
  store.viewshown.replace(ViewShown{"Top"});
  draw_atom_marker(io, store, 3000, 0, 21692 - 9000, 1.25, 3);
  const auto marker = pixels();
  io.clear_window();
  draw_view_cross(io, 3000, 9000, 2000, 3);
  EXPECT_EQ(pixels(), marker);
  EXPECT_GT(lit_box().count, 0);
}

// The depth sort as the program states it: first pair as pivot, keys up to
// the pivot's before it, in their order, the rest after it.
std::vector<int> reference_sort(const std::vector<int>& pairs) {
  if (pairs.size() < 2) return {};
  std::vector<int> low, high;
  for (std::size_t i = 2; i + 1 < pairs.size(); i += 2) {
    auto& part = pairs[i + 1] <= pairs[1] ? low : high;
    part.push_back(pairs[i]);
    part.push_back(pairs[i + 1]);
  }
  std::vector<int> out = reference_sort(low);
  out.push_back(pairs[0]);
  out.push_back(pairs[1]);
  for (int v : reference_sort(high)) out.push_back(v);
  return out;
}

// The draw list alone, without a screen: what each monitor gets for an atom
// and a bond.
TEST(DrawList, AtomAndBondForEachMonitor) {
  MoleculeStore store;
  insert_startup_records(store);
  struct Case {
    Monitor monitor;
    int flags;
    DrawList want;
  };
  const Case cases[] = {
      {Monitor::sixteen_colour, 0, {DrawDisc{13880, 12600, 10, 4, false}}},
      {Monitor::two_colour, 0, {DrawDisc{13880, 12600, 10, 4, true}}},
      {Monitor::text, 0, {DrawLabel{11, 32, 7, false, 0}}},
      {Monitor::sixteen_colour, kNumberAtoms, {DrawLabel{11, 32, 7, true, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.monitor) * 10 + c.flags);
    store.grid.replace({static_cast<Int16>(c.flags)});
    DrawList list;
    describe_atom(list, store, c.monitor, 7, {kX, kY, 0}, 10, 4);
    EXPECT_EQ(list, c.want);
  }
  store.grid.replace({0});
  DrawList bonds;
  describe_bond(bonds, store, Monitor::text, {kX, kY, 0}, {22600, kY, 0});
  EXPECT_TRUE(bonds.empty());
  describe_bond(bonds, store, Monitor::two_colour, {kX, kY, 0}, {22600, kY, 0});
  EXPECT_EQ(bonds, (DrawList{DrawLine{13880, 12600, 13880, 22600, 15}}));
  // An unknown view has nothing to show.
  store.viewshown.replace({"Xyz"});
  describe_atom(bonds, store, Monitor::sixteen_colour, 7, {kX, kY, 0}, 10, 4);
  EXPECT_EQ(bonds.size(), 1u);
}

TEST(SortByDepth, Examples) {
  struct Case {
    std::vector<int> in, want;
  };
  const Case cases[] = {
      {{7, 300, 8, 100, 9, 300}, {8, 100, 9, 300, 7, 300}},
      {{5}, {}},
      {{}, {}},
      {{1, -5}, {1, -5}},
      {{1, 4, 2, 4, 3, 4}, {3, 4, 2, 4, 1, 4}},
      {{1, 32767, 2, -32768, 3, 0}, {2, -32768, 3, 0, 1, 32767}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.in));
    EXPECT_EQ(sort_by_depth(c.in), c.want);
  }
}

TEST(SortByDepth, AgreesWithThePivotSortOnListsWithManyTies) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<int> pairs;
    const int n = static_cast<int>(random() % 30);
    for (int i = 0; i < n; ++i) {
      pairs.push_back(i + 1);
      pairs.push_back(static_cast<int>(random() % 6) * 1000 - 2000);
    }
    SCOPED_TRACE(testing::PrintToString(pairs));
    EXPECT_EQ(sort_by_depth(pairs), reference_sort(pairs));
  }
}

// Long lists take the counting sort for 16-bit depths; a depth outside that
// range sends the list back to the comparison sort. Both must give the
// pivot sort's order, ties and the extremes of the range included.
TEST(SortByDepth, LongListsAgreeWithThePivotSort) {
  std::mt19937 random(11);
  for (int round = 0; round < 40; ++round) {
    std::vector<int> pairs;
    const int n = 60 + static_cast<int>(random() % 400);
    for (int i = 0; i < n; ++i) {
      pairs.push_back(i + 1);
      const int pick = static_cast<int>(random() % 8);
      int key = static_cast<int>(random() % 65536) - 32768;  // anywhere in 16 bits
      if (pick == 0) key = -32768;
      if (pick == 1) key = 32767;
      if (pick == 2) key = static_cast<int>(random() % 4) * 256 - 300;  // ties across bytes
      if (pick == 3 && round % 4 == 0) key = 40000;                     // not 16-bit
      pairs.push_back(key);
    }
    SCOPED_TRACE(round);
    EXPECT_EQ(sort_by_depth(pairs), reference_sort(pairs));
  }
}

}  // namespace
}  // namespace orbiteka

namespace orbiteka {
namespace {

// paint() fills a disc as whole pixel rows; drawing the same list line by
// line (every disc chord a draw_line, in order) must give the same pixels
// and the same drawn colours of the cells. Seeded random lists of discs of
// every size, colour and profile, rings and bond lines among them, with
// centres inside, at and beyond the edges of the window, on each graphics
// mode and in a framed work window as well as a window filling the screen.
TEST(DiscRows, PaintTheSamePixelsAsTheChordsLineByLine) {
  struct Layout {
    int row, col, height, width;
    std::uint8_t frame;
  };
  const Layout layouts[] = {{3, 0, 21, 75, 2}, {0, 0, 25, 80, 0}, {10, 30, 6, 12, 2}};
  std::mt19937 random(20261214);
  const auto uniform = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (const int mode : {2, 4, 5}) {
    for (const Layout& layout : layouts) {
      for (int round = 0; round < 20; ++round) {
        DrawList list;
        const int count = uniform(1, 30);
        for (int i = 0; i < count; ++i) {
          if (uniform(0, 9) == 0) {
            list.push_back(DrawLine{uniform(-2000, 34000), uniform(-2000, 34000),
                                    uniform(-2000, 34000), uniform(-2000, 34000), uniform(0, 15)});
            continue;
          }
          DrawDisc disc;
          // Centres out to a whole large disc beyond each edge; rows with a
          // fraction, as the view gives them.
          disc.centre_row = uniform(-8000, 40000) + uniform(0, 3) * 0.25;
          disc.h = uniform(-8000, 40000);
          disc.size = uniform(1, 45);
          disc.colour = uniform(0, 15);
          disc.ring = mode == 2 && uniform(0, 1) == 0;
          list.push_back(disc);
        }
        ScriptBackend backend_rows{{}}, backend_lines{{}};
        Files files;
        Services rows(backend_rows, files), lines(backend_lines, files);
        for (Services* io : {&rows, &lines}) {
          ASSERT_TRUE(io->enter_graphics(mode, 3, 0));
          io->make_window(3, 15, layout.frame, "", layout.row, layout.col, layout.height,
                          layout.width);
          // Something under the drawing, for the discs to paint over.
          io->draw_line(0, 0, 31999, 31999, 9);
        }
        paint(rows, list);
        for (const DrawItem& item : list) {
          if (const auto* line = std::get_if<DrawLine>(&item)) {
            lines.draw_line(line->row1, line->col1, line->row2, line->col2, line->colour);
          } else {
            for (const DrawLine& l : disc_lines(std::get<DrawDisc>(item)))
              lines.draw_line(l.row1, l.col1, l.row2, l.col2, l.colour);
          }
        }
        const PcScreen& a = rows.screen();
        const PcScreen& b = lines.screen();
        SCOPED_TRACE(testing::Message() << "mode " << mode << ", window at " << layout.row << ","
                                        << layout.col << ", round " << round);
        expect_same_screens(a, b);
      }
    }
  }
}

}  // namespace
}  // namespace orbiteka

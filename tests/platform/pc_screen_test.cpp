#include "platform/screen/pc_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/render.h"

namespace orbiteka {
namespace {

// The raw bytes of n cells from (row, col) on.
std::string cells_text(const PcScreen& s, int row, int col, int n) {
  std::string out;
  for (int c = col; c < col + n; ++c) out.push_back(static_cast<char>(s.cell(row, c).ch));
  return out;
}

// Non-zero pixels in [x0, x1) x [y0, y1).
int lit_pixels_in(const PcScreen& s, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) n += s.pixel(x, y) != 0;
  }
  return n;
}

// Pixels of one colour in [x0, x1) x [y0, y1).
int pixels_of_colour_in(const PcScreen& s, std::uint8_t colour, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) n += s.pixel(x, y) == colour;
  }
  return n;
}

int lit_pixels(const PcScreen& s) {
  return lit_pixels_in(s, 0, 0, s.width_px(), s.height_px());
}

// The work window of the program: 21 rows of 75 at row 3, framed, so its
// inside is 19 rows of 73 columns from screen cell (4, 1).
void make_work_window(PcScreen& s) {
  s.make_window(3, 15, 2, "WORK", 3, 0, 21, 75);
}

// --- Frames and titles ------------------------------------------------------

TEST(PcScreenWindow, FrameAndCentredTitle) {
  struct Case {
    const char* name;
    std::string title;
    int width;
    std::string want_top;  // the top line in UTF-8
  };
  const Case cases[] = {
      {"even split", "ab", 8, "┌──ab──┐"},
      {"odd rest rounds down", "abc", 8, "┌─abc──┐"},
      {"empty title", "", 5, "┌───┐"},
      {"title cut to inner width", "abcdefgh", 6, "┌abcd┐"},
      {"title exactly inner width", "abcd", 6, "┌abcd┐"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PcScreen s;
    s.make_window(1, 15, 2, c.title, 2, 10, 4, c.width);
    EXPECT_EQ(s.row_text(2), std::string(10, ' ') + c.want_top);
    const int right = 10 + c.width - 1;
    for (int r = 2; r <= 5; ++r) {
      for (int col = 10; col <= right; ++col) {
        const bool edge = r == 2 || r == 5 || col == 10 || col == right;
        EXPECT_EQ(s.cell(r, col).attr, edge ? 2 : 15) << r << "," << col;
      }
    }
    EXPECT_EQ(s.cell(3, 10).ch, 0xB3);
    EXPECT_EQ(s.cell(4, right).ch, 0xB3);
    EXPECT_EQ(s.cell(5, 10).ch, 0xC0);
    EXPECT_EQ(s.cell(5, right).ch, 0xD9);
    EXPECT_EQ(cells_text(s, 5, 11, c.width - 2), std::string(c.width - 2, '\xC4'));
  }
}

TEST(PcScreenWindow, TheProgramsCommandBarTitle) {
  PcScreen s;
  s.make_window(1, 2, 2, "Command Menu", 0, 0, 3, 75);
  // inner width 73, title 12: (73 - 12) / 2 = 30 lines before the title
  std::string want = "┌";
  for (int i = 0; i < 30; ++i) want += "─";
  want += "Command Menu";
  for (int i = 0; i < 31; ++i) want += "─";
  want += "┐";
  EXPECT_EQ(s.row_text(0), want);
}

TEST(PcScreenWindow, NewWindowIsClearedAndCurrent) {
  PcScreen s;
  s.write("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
  s.set_attribute(0x4F);
  s.make_window(4, 2, 0, "", 0, 5, 4, 20);
  EXPECT_EQ(s.current_window_number(), 4);
  EXPECT_EQ(s.attribute(), 2);
  EXPECT_EQ(s.inner_height(), 4);
  EXPECT_EQ(s.inner_width(), 20);
  EXPECT_EQ(s.cursor_row(), 0);
  EXPECT_EQ(s.cursor_col(), 0);
  EXPECT_EQ(s.cursor_screen_row(), 0);
  EXPECT_EQ(s.cursor_screen_col(), 5);
  EXPECT_EQ(s.cell(0, 5), (Cell{' ', 2}));
  EXPECT_EQ(s.cell(0, 24), (Cell{' ', 2}));
  EXPECT_EQ(s.cell(0, 4).ch, 'x');  // outside the window
  EXPECT_EQ(s.cell(0, 25).ch, 'x');
}

TEST(PcScreenWindow, WholeScreenBeforeAnyWindow) {
  PcScreen s;
  EXPECT_EQ(s.current_window_number(), 0);
  EXPECT_EQ(s.inner_height(), 25);
  EXPECT_EQ(s.inner_width(), 80);
  EXPECT_EQ(s.attribute(), 7);
  EXPECT_EQ(s.cell(24, 79), (Cell{' ', 7}));
  EXPECT_FALSE(s.remove_window());
  EXPECT_EQ(s.screen_text(), std::string(25, '\n'));
}

// --- Removing and shifting ----------------------------------------------------

TEST(PcScreenWindow, RemoveRestoresCoveredCellsAndPreviousWindow) {
  PcScreen s;
  s.make_window(8, 15, 2, "BACK", 0, 0, 24, 80);
  s.write("under");
  const std::string before = s.screen_text();
  s.make_window(7, 15, 2, "Menu", 1, 0, 5, 20);
  s.write("over");
  EXPECT_NE(s.screen_text(), before);
  EXPECT_TRUE(s.remove_window());
  EXPECT_EQ(s.screen_text(), before);
  EXPECT_EQ(s.cell(1, 1), (Cell{'u', 15}));
  EXPECT_EQ(s.current_window_number(), 8);
  s.write("!");  // window 8 carries on at its own cursor
  EXPECT_EQ(s.row_text(1), "│under!" + std::string(72, ' ') + "│");
}

TEST(PcScreenWindow, RemovedPreviousFallsBackAlongTheChain) {
  PcScreen s;
  s.make_window(8, 15, 2, "", 0, 0, 24, 80);
  s.make_window(1, 2, 2, "", 0, 0, 3, 75);
  s.make_window(2, 2, 2, "", 3, 75, 21, 5);
  ASSERT_TRUE(s.shift_window(1));
  ASSERT_TRUE(s.remove_window());
  EXPECT_EQ(s.current_window_number(), 8);
  ASSERT_TRUE(s.shift_window(2));
  ASSERT_TRUE(s.remove_window());  // its previous window (1) is gone
  EXPECT_EQ(s.current_window_number(), 8);
  ASSERT_TRUE(s.remove_window());
  EXPECT_EQ(s.current_window_number(), 0);
  EXPECT_EQ(s.screen_text(), std::string(25, '\n'));
}

TEST(PcScreenWindow, ShiftFindsMostRecentLiveWindowWithTheNumber) {
  PcScreen s;
  s.make_window(5, 2, 0, "", 0, 0, 1, 10);
  s.make_window(6, 2, 0, "", 1, 0, 1, 10);
  s.make_window(5, 2, 0, "", 2, 0, 1, 10);
  EXPECT_FALSE(s.shift_window(9));
  EXPECT_EQ(s.current_window_number(), 5);  // unchanged by a failed shift
  ASSERT_TRUE(s.shift_window(5));
  s.write("new");
  EXPECT_EQ(s.row_text(2), "new");
  ASSERT_TRUE(s.remove_window());
  ASSERT_TRUE(s.shift_window(5));
  s.write("old");
  EXPECT_EQ(s.row_text(0), "old");
  ASSERT_TRUE(s.shift_window(6));
  EXPECT_EQ(s.cursor_screen_row(), 1);
}

TEST(PcScreenWindow, RemovedWindowsDoNotCountTowardsTheLimit) {
  PcScreen s;
  for (int i = 1; i < PcScreen::kMaxWindows; ++i) s.make_window(i, 7, 0, "", 0, 0, 1, 1);
  ASSERT_TRUE(s.remove_window());
  s.make_window(99, 7, 0, "", 0, 0, 1, 1);
  EXPECT_EQ(s.current_window_number(), 99);
}

// Everything a screen shows and where it writes next: cells, drawn colours,
// pixels, the current window and its cursor.
std::string screen_state(const PcScreen& s) {
  std::string out = s.screen_text();
  for (int r = 0; r < PcScreen::kRows; ++r)
    for (int c = 0; c < PcScreen::kCols; ++c) {
      out += static_cast<char>(s.cell(r, c).attr);
      out += static_cast<char>(s.drawn_colour(r, c));
    }
  out += std::to_string(s.current_window_number()) + " " + std::to_string(s.cursor_screen_row()) +
         " " + std::to_string(s.cursor_screen_col()) + "\n";
  for (int y = 0; y < s.height_px(); ++y)
    for (int x = 0; x < s.width_px(); ++x) out += static_cast<char>(s.pixel(x, y));
  return out;
}

// Windows save what they cover in buffers that removed windows gave back,
// and a screen set to another (set_to) keeps the buffers it has: however
// windows of every size (up to the whole 640x350 screen) are made and
// removed, on a screen or on one set to it with a history of its own, each
// removal gives back exactly what its window covered.
TEST(PcScreenWindow, ReusedSaveBuffersGiveBackWhatEachWindowCovered) {
  std::mt19937 rng(4242);
  const auto pick = [&rng](int low, int high) {
    return low + static_cast<int>(rng() % static_cast<unsigned>(high - low + 1));
  };
  PcScreen s, other;
  ASSERT_TRUE(s.enter_graphics(5, 0, 0));
  ASSERT_TRUE(other.enter_graphics(5, 0, 0));
  const auto scribble = [&](PcScreen& on) {
    on.draw_line(pick(0, 31999), pick(0, 31999), pick(0, 31999), pick(0, 31999), pick(1, 15));
    on.set_attribute(static_cast<std::uint8_t>(pick(1, 15)));
    on.write(std::string(static_cast<std::size_t>(pick(0, 30)), static_cast<char>(pick(33, 126))));
  };
  std::vector<std::string> covered;  // the screen before each live window was made
  for (int step = 0; step < 120; ++step) {
    SCOPED_TRACE(step);
    if (covered.size() < 6 && (covered.empty() || rng() % 2 == 0)) {
      scribble(s);
      covered.push_back(screen_state(s));
      const int row = pick(0, PcScreen::kRows - 3), col = pick(0, PcScreen::kCols - 3);
      s.make_window(static_cast<int>(covered.size()), static_cast<std::uint8_t>(pick(1, 15)),
                    static_cast<std::uint8_t>(pick(1, 15)), "W", row, col,
                    pick(3, PcScreen::kRows - row), pick(3, PcScreen::kCols - col));
      scribble(s);
    } else {
      ASSERT_TRUE(s.remove_window());
      ASSERT_EQ(screen_state(s), covered.back());
      covered.pop_back();
    }
    if (step % 17 == 16) {
      // `other` holds windows and buffers from its own history.
      other.set_to(s);
      ASSERT_EQ(screen_state(other), screen_state(s));
      std::swap(s, other);
    }
  }
}

// --- Writing text -------------------------------------------------------------

TEST(PcScreenText, LongTextWrapsAtTheInnerWidth) {
  PcScreen s;
  make_work_window(s);
  std::string text;
  for (int i = 0; i < 100; ++i) text.push_back(static_cast<char>('A' + i % 26));
  s.write(text);
  EXPECT_EQ(cells_text(s, 4, 1, 73), text.substr(0, 73));
  EXPECT_EQ(cells_text(s, 5, 1, 27), text.substr(73));
  EXPECT_EQ(s.cell(4, 74).ch, 0xB3);  // the frame is untouched
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 27);
}

TEST(PcScreenText, FullLineOnLastRowScrollsAway) {
  // A one-row window: a text that fills it wraps, and the wrap scrolls it out.
  PcScreen s;
  s.make_window(5, 10, 0, "", 24, 0, 1, 80);
  s.write(std::string(79, 'm'));
  EXPECT_EQ(s.row_text(24), std::string(79, 'm'));
  s.write("m");
  EXPECT_EQ(s.row_text(24), "");
  EXPECT_EQ(s.cursor_col(), 0);
}

TEST(PcScreenText, ControlCharacters) {
  struct Case {
    const char* name;
    std::string text;
    std::string want_row0;
    std::string want_row1;
    int want_row, want_col;
  };
  const Case cases[] = {
      {"tab to the next stop", "ab\tc", "ab      c", "", 0, 9},
      {"tab at column 0 moves a full stop", "\tx", "        x", "", 0, 9},
      {"tab at a stop moves to the next", "abcdefgh\tx", "abcdefgh        x", "", 0, 17},
      {"carriage return is dropped", "ab\rc", "abc", "", 0, 3},
      {"line feed starts the next line", "ab\r\ncd", "ab", "cd", 1, 2},
      {"tab across the right edge wraps", "abcdefghijklmnopq\tz", "abcdefghijklmnopq   ", "z", 1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PcScreen s;
    s.make_window(1, 7, 0, "", 0, 0, 3, 20);
    s.write(c.text);
    EXPECT_EQ(cells_text(s, 0, 0, static_cast<int>(c.want_row0.size())), c.want_row0);
    EXPECT_EQ(s.row_text(1), c.want_row1);
    EXPECT_EQ(s.cursor_row(), c.want_row);
    EXPECT_EQ(s.cursor_col(), c.want_col);
  }
}

TEST(PcScreenText, NewLineBlanksTheRestOfTheLineInTheCurrentAttribute) {
  PcScreen s;
  s.make_window(1, 7, 0, "", 0, 0, 3, 20);
  s.write("0123456789");
  s.set_cursor(0, 4);
  s.set_attribute(0x1E);
  s.new_line();
  EXPECT_EQ(s.row_text(0), "0123");
  EXPECT_EQ(s.cell(0, 3), (Cell{'3', 7}));
  EXPECT_EQ(s.cell(0, 4), (Cell{' ', 0x1E}));
  EXPECT_EQ(s.cell(0, 19), (Cell{' ', 0x1E}));
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 0);
}

TEST(PcScreenText, NewLineOnLastLineScrollsOnlyThatWindow) {
  PcScreen s;
  s.write("outside above");
  s.make_window(2, 2, 2, "V", 3, 10, 5, 7);  // inner 3 x 5 at (4, 11)
  s.write("11111222223333");
  ASSERT_EQ(s.cursor_row(), 2);
  ASSERT_EQ(s.cursor_col(), 4);
  ASSERT_TRUE(s.shift_window(2));
  s.new_line();
  EXPECT_EQ(s.cursor_row(), 2);
  EXPECT_EQ(s.cursor_col(), 0);
  EXPECT_EQ(cells_text(s, 4, 11, 5), "22222");
  EXPECT_EQ(cells_text(s, 5, 11, 5), "3333 ");
  EXPECT_EQ(cells_text(s, 6, 11, 5), "     ");
  EXPECT_EQ(s.row_text(3), std::string(10, ' ') + "┌──V──┐");
  EXPECT_EQ(s.row_text(7), std::string(10, ' ') + "└─────┘");
  EXPECT_EQ(s.row_text(0), "outside above");
  EXPECT_EQ(s.cell(5, 10).ch, 0xB3);
  EXPECT_EQ(s.cell(5, 16).ch, 0xB3);
}

TEST(PcScreenText, ViewBarPattern) {
  // The program's view bar: three-character pieces in a three-column window
  // fill one row each; the last new line scrolls the window by one row.
  PcScreen s;
  s.make_window(2, 2, 2, "", 3, 75, 21, 5);
  s.new_line();
  s.write(" * Fnt * ");
  for (const char* name : {"Top", "Rht", "Lft", "Bot", "Bak"}) {
    s.new_line();
    s.write(name);
    s.new_line();
  }
  const char* want[19] = {" * ", "Fnt", " * ", "",    "Top", "", "",    "Rht", "", "",
                          "Lft", "",    "",    "Bot", "",    "", "Bak", "",    ""};
  for (int r = 0; r < 19; ++r) {
    SCOPED_TRACE(r);
    std::string got = cells_text(s, 4 + r, 76, 3);
    while (!got.empty() && got.back() == ' ') got.pop_back();
    std::string w = want[r];
    while (!w.empty() && w.back() == ' ') w.pop_back();
    EXPECT_EQ(got, w);
  }
}

TEST(PcScreenText, ClearWindowUsesCurrentAttributeAndHomesCursor) {
  PcScreen s;
  make_work_window(s);
  s.write("text");
  s.set_attribute(10);
  s.clear_window();
  EXPECT_EQ(s.cell(4, 1), (Cell{' ', 10}));
  EXPECT_EQ(s.cell(22, 73), (Cell{' ', 10}));
  EXPECT_EQ(s.cell(4, 0), (Cell{0xB3, 2}));
  EXPECT_EQ(s.cursor_row(), 0);
  EXPECT_EQ(s.cursor_col(), 0);
}

TEST(PcScreenText, SetCursorMovesWithinTheWindow) {
  PcScreen s;
  make_work_window(s);
  s.set_cursor(1, 50);
  s.write("NAME");
  EXPECT_EQ(cells_text(s, 5, 51, 4), "NAME");
  EXPECT_EQ(s.cursor_screen_row(), 5);
  EXPECT_EQ(s.cursor_screen_col(), 55);
}

TEST(PcScreenText, RowTextIsUtf8) {
  PcScreen s;
  s.write("\xE5-bond \xE3");
  EXPECT_EQ(s.row_text(0), "σ-bond π");
}

// --- Graphics ---------------------------------------------------------------

TEST(PcScreenGraphics, ModeNumbersAndSizes) {
  struct Case {
    int mode;
    int video_mode;
    int height_px;
    int cell_height_px;
  };
  const Case cases[] = {{2, 6, 200, 8}, {4, 14, 200, 8}, {5, 16, 350, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    PcScreen s;
    ASSERT_TRUE(s.enter_graphics(c.mode, 3, 7));
    EXPECT_TRUE(s.in_graphics());
    EXPECT_EQ(s.graphics_mode(), c.mode);
    EXPECT_EQ(s.video_mode(), c.video_mode);
    EXPECT_EQ(s.width_px(), 640);
    EXPECT_EQ(s.height_px(), c.height_px);
    EXPECT_EQ(s.cell_height_px(), c.cell_height_px);
    EXPECT_EQ(s.columns(), 80);
    EXPECT_EQ(s.palette(), 3);
    EXPECT_EQ(s.background(), 7);
  }
  PcScreen text;
  EXPECT_EQ(text.video_mode(), 3);
  EXPECT_EQ(text.graphics_mode(), 0);
  EXPECT_EQ(text.height_px(), 350);
  EXPECT_EQ(text.cell_height_px(), 14);
}

TEST(PcScreenGraphics, NarrowModesAreRefused) {
  for (int mode : {1, 3}) {
    SCOPED_TRACE(mode);
    PcScreen s;
    s.write("kept");
    EXPECT_FALSE(s.enter_graphics(mode, 0, 0));
    EXPECT_FALSE(s.in_graphics());
    EXPECT_EQ(s.video_mode(), 3);
    EXPECT_EQ(s.row_text(0), "kept");
  }
}

TEST(PcScreenGraphics, TextScreenIsKeptAcrossGraphicsAndRestored) {
  PcScreen s;
  s.make_window(8, 15, 2, "ORBITEKA", 0, 0, 24, 80);
  s.write("menu");
  const std::string text = s.screen_text();
  ASSERT_TRUE(s.enter_graphics(5, 3, 0));
  EXPECT_EQ(s.screen_text(), std::string(25, '\n'));  // the switch clears the screen
  s.make_window(1, 2, 2, "G", 0, 0, 3, 10);
  s.draw_line(0, 0, 0, 31999, 4);
  ASSERT_TRUE(s.enter_graphics(2, 0, 7));  // a second switch does not keep the graphics screen
  EXPECT_EQ(s.screen_text(), std::string(25, '\n'));
  EXPECT_EQ(lit_pixels(s), 0);
  s.leave_graphics();
  EXPECT_FALSE(s.in_graphics());
  EXPECT_EQ(s.video_mode(), 3);
  EXPECT_EQ(s.screen_text(), text);
  s.leave_graphics();  // nothing happens in text mode
  EXPECT_EQ(s.screen_text(), text);
}

TEST(PcScreenGraphics, WholeScreenDiagonalInMode5) {
  PcScreen s;
  ASSERT_TRUE(s.enter_graphics(5, 3, 0));
  s.draw_line(0, 0, 31999, 31999, 12);
  EXPECT_EQ(s.pixel(0, 0), 12);
  EXPECT_EQ(s.pixel(639, 347), 12);
  EXPECT_EQ(s.pixel(639, 348), 0);
  EXPECT_EQ(lit_pixels(s), 640);  // one pixel per step along the longer axis
  for (int x = 0; x < 640; ++x) {
    int in_column = 0;
    for (int y = 0; y < 350; ++y) in_column += s.pixel(x, y) != 0;
    ASSERT_EQ(in_column, 1) << x;
  }
}

TEST(PcScreenGraphics, LineEndpointsFollowTheVirtualMapping) {
  struct Case {
    const char* name;
    int mode;
    int r1, c1, r2, c2;
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {"mode 4 vertical", 4, 0, 100, 31999, 100, 2, 0, 2, 199},
      {"mode 2 horizontal", 2, 16000, 0, 16000, 31999, 0, 100, 639, 100},
      {"mode 5 steep", 5, 920, 5000, 9200, 5500, 100, 10, 110, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PcScreen s;
    ASSERT_TRUE(s.enter_graphics(c.mode, 3, 0));
    s.draw_line(c.r1, c.c1, c.r2, c.c2, 1);
    EXPECT_EQ(s.pixel(c.x1, c.y1), 1);
    EXPECT_EQ(s.pixel(c.x2, c.y2), 1);
    EXPECT_EQ(lit_pixels(s), std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1);
  }
}

TEST(PcScreenGraphics, TwoColourModeKeepsOnlyBitZero) {
  PcScreen s;
  ASSERT_TRUE(s.enter_graphics(2, 0, 7));
  s.draw_line(0, 0, 0, 31999, 15);
  EXPECT_EQ(s.pixel(10, 0), 1);
  s.draw_line(0, 0, 0, 31999, 14);  // an even colour is pixel value 0
  EXPECT_EQ(s.pixel(10, 0), 0);
}

TEST(PcScreenGraphics, LineIsClippedToTheCurrentWindow) {
  // The same line in the work window is the whole-screen line moved to the
  // window's inner corner, cut to its inner area; outside it the screen
  // keeps what the window alone painted (its frame).
  PcScreen whole;
  ASSERT_TRUE(whole.enter_graphics(5, 3, 0));
  whole.draw_line(0, 0, 31999, 31999, 9);

  PcScreen framed;
  ASSERT_TRUE(framed.enter_graphics(5, 3, 0));
  make_work_window(framed);

  PcScreen s = framed;
  s.draw_line(0, 0, 31999, 31999, 9);
  const int left = 8, top = 4 * 14, right = 74 * 8, bottom = 23 * 14;
  int drawn = 0;
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inside = x >= left && x < right && y >= top && y < bottom;
      const std::uint8_t want = inside ? whole.pixel(x - left, y - top) : framed.pixel(x, y);
      ASSERT_EQ(s.pixel(x, y), want) << x << "," << y;
      drawn += want != 0;
    }
  }
  EXPECT_GT(drawn, 200);
  EXPECT_EQ(s.pixel(left, top), 9);
}

TEST(PcScreenGraphics, ClearScrollAndRemoveCarryThePixels) {
  PcScreen s;
  ASSERT_TRUE(s.enter_graphics(4, 3, 0));
  s.draw_line(0, 0, 31999, 31999, 5);  // the whole-screen diagonal
  const int before = lit_pixels(s);
  // A window over the diagonal: pixels 264..359 x 80..119, its inside 3 x 10
  // cells from cell (11, 34), pixels 272..351 x 88..111.
  s.make_window(3, 15, 2, "", 10, 33, 5, 12);
  // A new window covers what was there: its frame in the frame colour, its
  // inside blank.
  EXPECT_EQ(pixels_of_colour_in(s, 5, 264, 80, 360, 120), 0);
  EXPECT_GT(pixels_of_colour_in(s, 2, 264, 80, 360, 120), 0);
  EXPECT_EQ(lit_pixels_in(s, 272, 88, 352, 112), 0);

  // A mark in the inner middle row scrolls up one cell with the text when
  // a new line on the last row scrolls the window.
  s.draw_line(1 * 8 * 160, 0, 1 * 8 * 160, 0, 6);
  EXPECT_EQ(s.pixel(272, 96), 6);
  s.set_cursor(2, 0);
  s.new_line();
  EXPECT_EQ(s.pixel(272, 96), 0);
  EXPECT_EQ(s.pixel(272, 88), 6);
  EXPECT_EQ(lit_pixels_in(s, 272, 88, 352, 112), 1);
  s.clear_window();
  EXPECT_EQ(lit_pixels_in(s, 272, 88, 352, 112), 0);

  s.draw_line(0, 0, 0, 31999, 6);
  EXPECT_EQ(lit_pixels_in(s, 264, 80, 360, 120) - pixels_of_colour_in(s, 2, 264, 80, 360, 120),
            80);  // clipped to the inner width
  ASSERT_TRUE(s.remove_window());
  EXPECT_EQ(lit_pixels(s), before);  // the diagonal is back, the window's line gone
}

// --- Text in the graphics modes: painted into the pixels as it is written --

// Whether the pixels of the cell at (row, col) are exactly its character as
// the adapter writes it: glyph pixels in fg, all others 0.
::testing::AssertionResult cell_is_its_glyph(const PcScreen& s, int row, int col, std::uint8_t fg) {
  const int height = s.cell_height_px();
  const std::uint8_t ch = s.cell(row, col).ch;
  for (int gy = 0; gy < height; ++gy) {
    const std::uint8_t bits = glyph_row(ch, gy, height);
    for (int gx = 0; gx < 8; ++gx) {
      const std::uint8_t want = (bits & (0x80 >> gx)) != 0 ? fg : 0;
      const std::uint8_t got = s.pixel(col * 8 + gx, row * height + gy);
      if (got != want) {
        return ::testing::AssertionFailure()
               << "cell (" << row << ", " << col << ") holding " << int{ch} << ": pixel (" << gx
               << ", " << gy << ") is " << int{got} << ", not " << int{want};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Whether every pixel of the cell at (row, col) has the colour.
bool cell_all(const PcScreen& s, int row, int col, std::uint8_t colour) {
  const int height = s.cell_height_px();
  return pixels_of_colour_in(s, colour, col * 8, row * height, col * 8 + 8, (row + 1) * height) ==
         8 * height;
}

// Lights the top 24 rows of cells all over in one colour (mode 5 cannot
// reach the last pixel rows through the virtual coordinates).
void cover_with_drawing(PcScreen& s, int colour) {
  for (int x = 0; x < s.width_px(); ++x) s.draw_line(0, x * 50, 31999, x * 50, colour);
}

TEST(PcScreenOpaqueText, WrittenCellsCoverTheDrawingUnwrittenOnesShowIt) {
  struct Case {
    int mode;
    std::uint8_t drawn;     // pixel value of the drawing
    std::uint8_t text_fg;   // pixel value of glyphs written in attribute 0x1E
    std::uint8_t frame_fg;  // ... in attribute 2
  };
  // The two-colour mode lights every glyph in its one colour, even for an
  // attribute whose colour number is even.
  const Case cases[] = {{2, 1, 1, 1}, {4, 13, 14, 2}, {5, 13, 14, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    PcScreen s;
    ASSERT_TRUE(s.enter_graphics(c.mode, 3, 7));
    cover_with_drawing(s, 13);
    ASSERT_TRUE(cell_all(s, 1, 2, c.drawn));

    // The background of the attribute (blue) is ignored: the rest of a
    // written cell is colour 0, and a written blank clears its cell.
    s.set_cursor(1, 2);
    s.set_attribute(0x1E);
    s.write("A b");
    for (int col = 2; col <= 4; ++col) EXPECT_TRUE(cell_is_its_glyph(s, 1, col, c.text_fg));
    EXPECT_TRUE(cell_all(s, 1, 3, 0));
    for (const auto& [row, col] : {std::pair{1, 5}, std::pair{0, 2}, std::pair{2, 2}}) {
      EXPECT_TRUE(cell_all(s, row, col, c.drawn)) << "unwritten cell " << row << ", " << col;
    }

    // The blanks of a new line reach the end of the line, not beyond.
    s.new_line();
    for (int col = 5; col < 80; ++col) ASSERT_TRUE(cell_all(s, 1, col, 0)) << col;
    EXPECT_TRUE(cell_is_its_glyph(s, 1, 2, c.text_fg));
    EXPECT_TRUE(cell_all(s, 2, 0, c.drawn));

    // A line drawn after the text lies over it: here across the top pixel
    // row of the written cells.
    const int y = s.cell_height_px();
    const int virtual_row = y * (c.mode == 5 ? 92 : 160);
    s.draw_line(virtual_row, 0, virtual_row, 31999, 13);
    for (int x = 2 * 8; x < 6 * 8; ++x) EXPECT_EQ(s.pixel(x, y), c.drawn) << x;

    // A framed window paints its frame and title and clears its inside;
    // clearing it again in another attribute leaves it so.
    s.make_window(6, 0x4F, 2, "Hi", 14, 10, 4, 12);
    s.set_attribute(0x71);
    s.clear_window();
    for (int row = 14; row < 18; ++row) {
      for (int col = 10; col < 22; ++col) {
        const bool frame = row == 14 || row == 17 || col == 10 || col == 21;
        ASSERT_TRUE(cell_is_its_glyph(s, row, col, frame ? c.frame_fg : 0));
      }
    }
    EXPECT_EQ(s.row_text(14), std::string(10, ' ') + "┌────Hi────┐");
    EXPECT_TRUE(cell_all(s, 14, 9, c.drawn));
    EXPECT_TRUE(cell_all(s, 18, 10, c.drawn));
  }
}

TEST(PcScreenOpaqueText, ScrollingMovesTheTextsPixels) {
  PcScreen s;
  ASSERT_TRUE(s.enter_graphics(5, 3, 0));
  cover_with_drawing(s, 9);
  s.make_window(3, 15, 2, "", 10, 33, 5, 12);  // inside: 3 rows of 10 from cell (11, 34)
  s.write("ab\ncd\nef\n");                     // the last new line scrolls the window
  EXPECT_EQ(cells_text(s, 11, 34, 3), "cd ");
  EXPECT_EQ(cells_text(s, 12, 34, 3), "ef ");
  EXPECT_EQ(cells_text(s, 13, 34, 3), "   ");
  for (int row = 10; row < 15; ++row) {
    for (int col = 33; col < 45; ++col) {
      const bool frame = row == 10 || row == 14 || col == 33 || col == 44;
      ASSERT_TRUE(cell_is_its_glyph(s, row, col, frame ? 2 : 15));
    }
  }
  EXPECT_TRUE(cell_all(s, 10, 32, 9));
  EXPECT_TRUE(cell_all(s, 15, 33, 9));
}

// Glyphs are painted when the pixels are next looked at. A screen looked at
// after every step (so each glyph is painted at once) and one looked at only
// at the end must hold the same pixels: text under and over drawings, a
// window scrolled many times with drawn and undrawn rows, a window made and
// removed over fresh text.
TEST(PcScreenOpaqueText, PaintingLateGivesThePixelsOfPaintingAtOnce) {
  for (const int mode : {2, 4, 5}) {
    SCOPED_TRACE(mode);
    PcScreen late, early;
    for (PcScreen* s : {&late, &early}) {
      const auto look = [&] {
        if (s == &early) (void)s->pixel(0, 0);
      };
      ASSERT_TRUE(s->enter_graphics(mode, 3, 0));
      make_work_window(*s);
      for (int i = 0; i < 12; ++i) {
        s->write("line " + std::to_string(i) + " of text\n");
        look();
      }
      s->draw_line(0, 0, 31999, 31999, 12);
      s->draw_line(5000, 1000, 5000, 30000, 9);
      look();
      s->write("over the drawing");
      look();
      for (int i = 0; i < 40; ++i) {
        s->set_attribute(static_cast<std::uint8_t>(1 + i % 15));
        s->write("scrolled " + std::to_string(i) + "\n");
        look();
        if (i == 20) s->draw_line(100, 100, 20000, 9000, 14);
      }
      s->make_window(4, 2, 0, "", 5, 15, 4, 20);
      s->write("entry");
      look();
      s->remove_window();
      look();
    }
    for (int y = 0; y < late.height_px(); ++y)
      for (int x = 0; x < late.width_px(); ++x)
        ASSERT_EQ(late.pixel(x, y), early.pixel(x, y)) << x << "," << y;
    for (int row = 0; row < PcScreen::kRows; ++row)
      for (int col = 0; col < PcScreen::kCols; ++col)
        ASSERT_EQ(late.drawn_colour(row, col), early.drawn_colour(row, col)) << row << "," << col;
  }
}

// A window made in text mode and removed in a graphics mode gives its cells
// back as written text: their pixels are painted anew.
TEST(PcScreenOpaqueText, CellsGivenBackAfterAModeSwitchArePainted) {
  PcScreen s;
  s.set_attribute(12);
  s.write("kept");
  s.make_window(1, 15, 2, "", 0, 0, 3, 10);
  ASSERT_TRUE(s.enter_graphics(4, 3, 0));
  cover_with_drawing(s, 9);  // the window's inside: row 1, columns 1..8
  ASSERT_TRUE(cell_all(s, 1, 4, 9));
  ASSERT_TRUE(s.remove_window());
  EXPECT_EQ(s.row_text(0), "kept");
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 10; ++col) {
      EXPECT_TRUE(cell_is_its_glyph(s, row, col, row == 0 && col < 4 ? 12 : 0));
    }
  }
}

// The colour drawn last into a cell, which the terminal shows on top: kept
// until the cell is written, moved by scrolling, given back with the pixels
// when a window goes.
TEST(PcScreenGraphics, DrawnColourIsTheLastLitSinceTheCellWasWritten) {
  PcScreen s;
  ASSERT_TRUE(s.enter_graphics(4, 3, 0));
  s.make_window(3, 15, 0, "", 10, 30, 3, 10);  // no frame: cell (10, 30) is its first
  const int row0 = 0, row1 = 8 * 160;          // the top pixel rows of its lines 0 and 1
  s.draw_line(row1, 0, row1, 600, 4);          // pixels 0..12: cells 30 and 31
  s.draw_line(row1, 0, row1, 100, 15);
  EXPECT_EQ(s.drawn_colour(11, 30), 15);
  EXPECT_EQ(s.drawn_colour(11, 31), 4);
  s.draw_line(row1, 0, row1, 100, 0);  // erasing lights nothing
  EXPECT_EQ(s.drawn_colour(11, 30), 15);
  EXPECT_EQ(s.drawn_colour(10, 30), 0);

  s.make_window(4, 15, 0, "", 11, 30, 1, 1);  // covers cell (11, 30)
  EXPECT_EQ(s.drawn_colour(11, 30), 0);
  ASSERT_TRUE(s.remove_window());
  EXPECT_EQ(s.drawn_colour(11, 30), 15);

  s.set_cursor(2, 0);
  s.new_line();  // line 1 scrolls up to line 0
  EXPECT_EQ(s.drawn_colour(10, 30), 15);
  EXPECT_EQ(s.drawn_colour(11, 30), 0);
  s.set_cursor(0, 0);
  s.write("A");
  EXPECT_EQ(s.drawn_colour(10, 30), 0);
  EXPECT_EQ(s.drawn_colour(10, 31), 4);
  s.draw_line(row0, 0, row0, 0, 2);
  EXPECT_EQ(s.drawn_colour(10, 30), 2);
  s.clear_window();
  EXPECT_EQ(s.drawn_colour(10, 30), 0);
  EXPECT_EQ(s.drawn_colour(-1, 0), 0);
}

// A batch of lines paints exactly what the same lines drawn one by one do:
// runs of one colour on one pixel row (nested, overlapping, touching, apart)
// are gathered, and a colour change or a slanted line between them keeps
// the order. Checked on random batches in the 200- and 350-row modes.
TEST(PcScreenGraphics, BatchOfLinesPaintsAsLineByLine) {
  std::mt19937 random(3);
  const auto pick = [&](int low, int high) {
    return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
  };
  for (const int mode : {2, 5}) {
    for (int round = 0; round < 30; ++round) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", round " << round);
      std::vector<ScreenLine> lines;
      const int count = pick(1, 300);
      for (int i = 0; i < count; ++i) {
        const int kind = pick(0, 9);
        const int colour = pick(0, 3) == 0 ? pick(0, 15) : 4;
        const int row = pick(-2000, 34000);
        const int h = pick(-2000, 34000);
        const int half = pick(0, 3000);
        if (kind < 7)
          lines.push_back({row, h + half, row, h - half, colour});  // a chord
        else
          lines.push_back({row, h, pick(-2000, 34000), pick(-2000, 34000), colour});
      }
      PcScreen batch, single;
      for (PcScreen* s : {&batch, &single}) {
        ASSERT_TRUE(s->enter_graphics(mode, 3, 0));
        make_work_window(*s);
        s->write("some text under the lines");
      }
      batch.draw_lines(lines);
      for (const ScreenLine& l : lines) single.draw_line(l.row1, l.col1, l.row2, l.col2, l.colour);
      for (int y = 0; y < batch.height_px(); ++y)
        for (int x = 0; x < batch.width_px(); ++x)
          ASSERT_EQ(batch.pixel(x, y), single.pixel(x, y)) << x << "," << y;
      for (int row = 0; row < PcScreen::kRows; ++row)
        for (int col = 0; col < PcScreen::kCols; ++col)
          ASSERT_EQ(batch.drawn_colour(row, col), single.drawn_colour(row, col));
    }
  }
}

// The chords a disc stands for, in the order ScreenDisc states them.
std::vector<ScreenChord> chords_of(const ScreenDisc& disc) {
  std::vector<ScreenChord> chords;
  for (std::size_t k = 1; k <= disc.profile.size(); ++k) {
    const int half = disc.profile[k - 1] * disc.width_step;
    const int along = static_cast<int>(k) * disc.step;
    chords.push_back({disc.bottom - along, disc.centre + half, disc.centre - half});
    chords.push_back({disc.top + along, disc.centre + half, disc.centre - half});
  }
  return chords;
}

// draw_discs paints what draw_line paints for every chord of every disc, in
// order. One screen takes batch after batch, across mode switches, so that
// the rows and columns it keeps from earlier discs are put to the test:
// discs of one shape at many positions between pixel edges, and discs of
// every kind mixed in the same batch (rising, falling and uneven profiles,
// negative steps and widths, more pairs than it keeps places for, rows and
// columns below 0 and beyond 31999, centres near the area's edges).
TEST(PcScreenGraphics, DiscsPaintAsTheirChordsLineByLine) {
  const std::vector<int> rising = {25,  40,  57,  69,  78,  86,  92,  99,  104, 109,
                                   113, 116, 119, 121, 124, 126, 127, 128, 129, 130};
  const std::vector<int> small = {12, 28, 37, 44, 50, 53, 55, 57, 58, 59, 60};
  const std::vector<int> uneven = {60, 12, 58, 28, 0, 44};
  const std::vector<int> falling = {130, 100, 70, 40, 10};
  const std::vector<int> one = {5};
  const std::vector<int> none;
  std::vector<int> many(40);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<int>(3 * i + 1);
  const std::vector<const std::vector<int>*> profiles = {&rising, &small, &uneven, &falling,
                                                         &one,    &none,  &many};
  std::mt19937 random(20261215);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  PcScreen discs, lines;
  for (int round = 0; round < 24; ++round) {
    const int mode = round % 3 == 0 ? 4 : 5;
    if (round % 4 == 0) {
      for (PcScreen* s : {&discs, &lines}) {
        ASSERT_TRUE(s->enter_graphics(mode, 3, 0));
        make_work_window(*s);
        s->write("text under the discs");
        s->draw_line(0, 0, 31999, 31999, 9);
      }
    }
    SCOPED_TRACE(testing::Message() << "round " << round << ", mode " << mode);
    std::vector<ScreenDisc> batch;
    const bool one_shape = round % 2 == 0;
    const int count = pick(1, 400);
    for (int i = 0; i < count; ++i) {
      ScreenDisc d;
      const int size = one_shape ? 7 : pick(-3, 60);
      d.profile = one_shape ? std::span<const int>(rising)
                            : std::span<const int>(*profiles[pick(0, profiles.size() - 1)]);
      d.width_step = one_shape ? size : pick(0, 9) == 0 ? -size : size;
      d.step = 9 * d.width_step;
      const int centre_row = one_shape ? pick(0, 32000) : pick(-9000, 41000);
      d.bottom = centre_row + 180 * size + pick(0, 1);
      d.top = centre_row - 180 * size - pick(0, 1);
      d.centre = one_shape ? pick(0, 32000) : pick(-9000, 41000);
      d.colour = pick(0, 3) == 0 ? pick(0, 15) : 4;
      batch.push_back(d);
    }
    discs.draw_discs(batch);
    for (const ScreenDisc& d : batch)
      for (const ScreenChord& c : chords_of(d))
        lines.draw_line(c.row, c.col1, c.row, c.col2, d.colour);
    for (int y = 0; y < discs.height_px(); ++y)
      for (int x = 0; x < discs.width_px(); ++x)
        ASSERT_EQ(discs.pixel(x, y), lines.pixel(x, y)) << x << "," << y;
    for (int row = 0; row < PcScreen::kRows; ++row)
      for (int col = 0; col < PcScreen::kCols; ++col)
        ASSERT_EQ(discs.drawn_colour(row, col), lines.drawn_colour(row, col)) << row << "," << col;
  }
}

TEST(PcScreenGraphics, PixelOutsideTheScreenIsZero) {
  PcScreen s;
  EXPECT_EQ(s.pixel(0, 0), 0);  // text mode has no pixels
  ASSERT_TRUE(s.enter_graphics(4, 3, 0));
  EXPECT_EQ(s.pixel(-1, 0), 0);
  EXPECT_EQ(s.pixel(640, 0), 0);
  EXPECT_EQ(s.pixel(0, 200), 0);
}

// --- Programming errors -------------------------------------------------------

TEST(PcScreenDeathTest, ProgrammingErrorsStopTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        PcScreen s;
        s.draw_line(0, 0, 100, 100, 1);
      },
      "draw_line");
  EXPECT_DEATH(
      {
        PcScreen s;
        s.make_window(1, 7, 2, "", 20, 0, 6, 10);
      },
      "does not fit");
  EXPECT_DEATH(
      {
        PcScreen s;
        s.make_window(1, 7, 2, "", 0, 0, 2, 10);  // a frame needs three rows
      },
      "does not fit");
  EXPECT_DEATH(
      {
        PcScreen s;
        s.shift_window(128);
      },
      "outside 1..127");
  EXPECT_DEATH(
      {
        PcScreen s;
        s.enter_graphics(6, 0, 0);
      },
      "mode 6");
  EXPECT_DEATH(
      {
        PcScreen s;
        for (int i = 1; i <= PcScreen::kMaxWindows; ++i) s.make_window(i, 7, 0, "", 0, 0, 1, 1);
      },
      "at most 30 windows");
}

}  // namespace
}  // namespace orbiteka

// The part of the terminal screen that does not need a terminal: what it
// shows in each cell. (The window's picture is render.h's fit_four_by_three,
// tested with the platform.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/term/term_picture.h"
#include "platform/screen/pc_screen.h"

namespace orbiteka {
namespace {

// --- Terminal: one character and two colours per cell.

const TermCell& at(const TermPicture& picture, int row, int col) {
  return picture[static_cast<std::size_t>(row) * PcScreen::kCols + col];
}

TEST(TermPicture, TextModeShowsCharactersInTheirColours) {
  PcScreen screen;
  screen.set_attribute(0x1E);  // yellow on blue, as a window might use
  screen.write("A");
  screen.set_attribute(0x8A);  // blinking bright green: blink is not shown
  screen.put_char(0xC4);
  screen.put_char(0xE5);
  const TermPicture picture = term_picture(screen);
  EXPECT_EQ(at(picture, 0, 0), (TermCell{U'A', 14, 1}));
  EXPECT_EQ(at(picture, 0, 1), (TermCell{U'\u2500', 10, 0}));
  EXPECT_EQ(at(picture, 0, 2), (TermCell{U'\u03C3', 10, 0}));
  EXPECT_EQ(at(picture, 5, 5), (TermCell{U' ', 7, 0}));
}

TEST(TermPicture, GraphicsCellsShowTheirPixelsAsBraille) {
  struct Case {
    const char* name;
    int mode, palette, background;
    int row1, col1, row2, col2, colour;  // a line in virtual coordinates
    int cell_row, cell_col;
    TermCell want;
  };
  // Mode 4: 160 virtual rows and 50 columns per pixel, 8-pixel cells.
  // Mode 5: 92 virtual rows per pixel, 14-pixel cells cut 3/4/3/4 for the dots.
  const Case cases[] = {
      {"top pixel row lights both upper dots",
       4,
       3,
       0,
       0,
       0,
       0,
       31999,
       12,
       0,
       10,
       {U'\u2809', 12, 0}},
      {"a cell below the line stays empty", 4, 3, 0, 0, 0, 0, 31999, 12, 1, 10, {U' ', 0, 0}},
      {"left half of the last pixel row of a 14-pixel cell",
       5,
       3,
       0,
       13 * 92,
       0,
       13 * 92,
       199,
       9,
       0,
       0,
       {U'\u2840', 9, 0}},
      {"right half of pixel row 3 of a 14-pixel cell is dot row 1",
       5,
       3,
       0,
       3 * 92,
       200,
       3 * 92,
       399,
       9,
       0,
       0,
       {U'\u2810', 9, 0}},
      {"vertical line through a whole cell",
       4,
       3,
       0,
       0,
       0,
       7 * 160,
       0,
       14,
       0,
       0,
       {U'\u2847', 14, 0}},
      {"two-colour mode: lit pixels in the set-up colour",
       2,
       0,
       7,
       0,
       0,
       0,
       31999,
       1,
       0,
       3,
       {U'\u2809', 7, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PcScreen screen;
    ASSERT_TRUE(screen.enter_graphics(c.mode, c.palette, c.background));
    screen.draw_line(c.row1, c.col1, c.row2, c.col2, c.colour);
    EXPECT_EQ(at(term_picture(screen), c.cell_row, c.cell_col), c.want);
  }
}

// Lines drawn in cell (0, 0) in mode 4 (8 x 8 pixels; pixel row y is
// virtual row 160 y, pixel column x virtual column 50 x).
struct Stroke {
  int y, x1, x2, colour;
};

TEST(TermPicture, LinesStayVisibleOverFills) {
  struct Case {
    const char* name;
    int mode;
    std::vector<Stroke> strokes;  // in drawing order
    TermCell want;
  };
  std::vector<Stroke> red_cell;
  for (int y = 0; y < 8; ++y) red_cell.push_back({y, 0, 7, 4});
  std::vector<Stroke> red_then_white = red_cell;
  red_then_white.push_back({3, 0, 7, 15});
  std::vector<Stroke> white_then_red;
  for (int y = 0; y < 8; ++y) white_then_red.push_back({y, 0, 0, 15});
  for (int y = 2; y < 8; ++y) white_then_red.push_back({y, 0, 7, 4});
  std::vector<Stroke> lit_cell;
  for (int y = 0; y < 8; ++y) lit_cell.push_back({y, 0, 7, 1});
  const Case cases[] = {
      // Pixel row 3 is dot row 1, both columns.
      {"a line drawn over a fill shows on it", 4, red_then_white, {U'\u2812', 15, 4}},
      // The fill drawn last covers all but the top two pixels of the line.
      {"what a fill leaves of a line shows on it", 4, white_then_red, {U'\u2801', 15, 4}},
      {"a fill alone is the background", 4, red_cell, {U' ', 0, 4}},
      // Eight red pixels, then four green ones: the green line drawn last
      // shows, though red lights more.
      {"without a fill the line drawn last shows alone",
       4,
       {{0, 0, 7, 4}, {1, 0, 3, 2}},
       {U'\u2801', 2, 0}},
      {"the two-colour mode shows every lit pixel as a dot", 2, lit_cell, {U'\u28FF', 7, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PcScreen screen;
    ASSERT_TRUE(screen.enter_graphics(c.mode, 3, 7));
    for (const Stroke& s : c.strokes)
      screen.draw_line(s.y * 160, s.x1 * 50, s.y * 160, s.x2 * 50, s.colour);
    EXPECT_EQ(at(term_picture(screen), 0, 0), c.want);
  }
}

TEST(TermPicture, TextCoversThePixelsInGraphicsModes) {
  PcScreen screen;
  ASSERT_TRUE(screen.enter_graphics(5, 3, 0));
  screen.draw_line(0, 0, 0, 31999, 12);
  screen.set_attribute(10);
  screen.write("X");
  screen.set_cursor(0, 4);
  screen.set_attribute(0x1E);  // graphics-mode text has no background colour
  screen.write("Y Z");
  TermPicture picture = term_picture(screen);
  EXPECT_EQ(at(picture, 0, 0), (TermCell{U'X', 10, 0}));
  EXPECT_EQ(at(picture, 0, 1).ch, U'\u2809');  // nothing written: the line shows
  EXPECT_EQ(at(picture, 0, 4), (TermCell{U'Y', 14, 0}));
  EXPECT_EQ(at(picture, 0, 5), (TermCell{U' ', 0, 0}));  // a written blank hides the line
  EXPECT_EQ(at(picture, 0, 6), (TermCell{U'Z', 14, 0}));
  EXPECT_EQ(at(picture, 0, 7).ch, U'\u2809');

  // In the two-colour mode text is lit in the one colour, whatever its attribute.
  PcScreen cga;
  ASSERT_TRUE(cga.enter_graphics(2, 0, 7));
  cga.set_attribute(15);
  cga.write("Y");
  picture = term_picture(cga);
  EXPECT_EQ(at(picture, 0, 0), (TermCell{U'Y', 7, 0}));
}

TEST(TermPicture, AsciiFormsForTerminalsWithoutUnicode) {
  struct Case {
    char32_t ch;
    AsciiForm want;
  };
  const Case cases[] = {
      {U'A', {'A', 0}},
      {U'\u2500', {'-', kArmLeft | kArmRight}},
      {U'\u2554', {'+', kArmDown | kArmRight}},          // double top-left corner
      {U'\u2562', {'+', kArmUp | kArmDown | kArmLeft}},  // mixed right tee
      {U'\u2569', {'+', kArmLeft | kArmRight | kArmUp}},
      {U'\u256C', {'+', kArmUp | kArmDown | kArmLeft | kArmRight}},
      {U'\u03C3', {'s', 0}},
      {U'\u03C0', {'p', 0}},
      {U'\u2809', {'\'', 0}},
      {U'\u2840', {'.', 0}},
      {U'\u2847', {':', 0}},
      {U'\u263A', {'?', 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.ch));
    EXPECT_EQ(ascii_form(c.ch), c.want);
  }
}

}  // namespace
}  // namespace orbiteka

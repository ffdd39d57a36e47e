// The part of the terminal screen that does not need a terminal: what it
// shows in each cell. (The window's picture is render.h's fit_to_aspect,
// tested with the platform.)
#include <gtest/gtest.h>

#include <string>

#include "platform/pc_screen.h"
#include "platform/term/term_picture.h"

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

TEST(TermPicture, BrailleTakesTheColourOfMostLitPixels) {
  PcScreen screen;
  ASSERT_TRUE(screen.enter_graphics(4, 3, 0));
  screen.draw_line(0, 0, 0, 7 * 50, 4);            // 8 red pixels in pixel row 0
  screen.draw_line(160, 0, 160, 3 * 50, 2);        // 4 green pixels in row 1
  screen.draw_line(0, 8 * 50, 0, 11 * 50, 2);      // next cell: 4 green ...
  screen.draw_line(160, 8 * 50, 160, 11 * 50, 1);  // ... and 4 blue: the lower number wins
  const TermPicture picture = term_picture(screen);
  EXPECT_EQ(at(picture, 0, 0).fg, 4);
  EXPECT_EQ(at(picture, 0, 1).fg, 1);
}

TEST(TermPicture, TextCoversThePixelsInGraphicsModes) {
  PcScreen screen;
  ASSERT_TRUE(screen.enter_graphics(5, 3, 0));
  screen.draw_line(0, 0, 0, 31999, 12);
  screen.set_attribute(10);
  screen.write("X");
  TermPicture picture = term_picture(screen);
  EXPECT_EQ(at(picture, 0, 0), (TermCell{U'X', 10, 0}));
  EXPECT_EQ(at(picture, 0, 1).ch, U'\u2809');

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

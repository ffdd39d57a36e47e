// A view of the molecule as vector graphics: the draw list the refresh
// paints (discs, rings, bond lines, grid marks, atom numbers) and the texts
// of the work window, written as an SVG document at the monitor's true 4:3
// shape. Pure text making: the caller says how the work window lies on the
// screen and which colour each drawing colour shows as.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "geometry/drawing.h"

namespace orbiteka {

// The work window's inner area on the screen, and its true shape.
struct SvgArea {
  int width_px = 0, height_px = 0;  // the area in screen pixels
  // Virtual units (the draw list's 0..31999) per screen pixel.
  int columns_per_pixel = 50, rows_per_pixel = 160;
  int cell_width_px = 8, cell_height_px = 8;  // a text cell, as the screen has it
  // A pixel row's height in picture units at the monitor's 4:3 shape, where
  // a pixel column is one unit wide: 2.4 at 200 lines, 480 / 350 at 350.
  double pixel_height = 1;
  // Picture units to the document's width and height.
  double scale = 1;
};

// A run of text in the work window: its first cell (row and column inside
// the window), its bytes in the PC character set, and its colour.
struct SvgText {
  int row = 0, col = 0;
  std::string text;
  std::string colour;  // "#rrggbb"
};

// How each of the sixteen drawing colours shows: on lines and discs, and
// on text (the two differ on the two-colour monitor, which lights every
// glyph in its one colour).
struct SvgPalette {
  std::array<std::string, 16> lines;
  std::array<std::string, 16> text;
  std::string background = "#000000";
};

// Lines of text under the picture, each `line_height` picture units high
// and as wide as the PC's fixed font writes it (8 units a character), on a
// band of their own ground.
struct SvgCaption {
  std::vector<std::string> lines;  // ASCII
  std::string colour = "#ffffff";
  std::string background = "#000000";
  double line_height = 16;
};

// The SVG document of the texts (each on its black cells, drawn first, as
// the program writes the name before the atoms) and then the draw list in
// its order. A label's number is in its colour when it has one, else in
// text colour 15, the work window's. Everything outside the area is cut
// off. `title` becomes the document's title. A caption with lines makes the
// document taller by its band, under the area.
std::string svg_picture(const DrawList& list, const std::vector<SvgText>& texts,
                        const SvgArea& area, const SvgPalette& palette, const std::string& title,
                        const SvgCaption& caption = {});

// The text made safe for XML character data and attribute values.
std::string xml_escaped(const std::string& utf8);

}  // namespace orbiteka

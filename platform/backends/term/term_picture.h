// What the terminal shows for the PC screen, cell by cell, worked out apart
// from curses so it can be checked on its own: each of the 25 x 80 cells
// becomes one Unicode character with a PC foreground and background colour.
// Text cells show their character; in a graphics mode a blank cell shows its
// block of pixels as a braille character of 2 x 4 dots.
#pragma once

#include <array>
#include <cstdint>

#include "platform/base/cp437.h"
#include "platform/render/render.h"
#include "platform/screen/pc_screen.h"

namespace orbiteka {

struct TermCell {
  char32_t ch = U' ';
  int fg = 7;  // PC colour 0..15
  int bg = 0;  // PC colour 0..15
  bool operator==(const TermCell&) const = default;
};

using TermPicture = std::array<TermCell, PcScreen::kRows * PcScreen::kCols>;

// The PC palette colour nearest to a colour (by squared distance; the lower
// number wins a tie).
inline int nearest_pc_colour(Rgb colour) {
  int best = 0;
  long best_distance = -1;
  for (int i = 0; i < 16; ++i) {
    const Rgb p = pc_colour(i);
    const long dr = p.r - colour.r;
    const long dg = p.g - colour.g;
    const long db = p.b - colour.b;
    const long distance = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

// A blank cell shows its pixels in a graphics mode: nothing when a blank was
// written there (writing clears the cell's pixels), the drawing when
// nothing was written since it was drawn.
inline bool is_blank_cell(const Cell& cell) {
  return cell.ch == ' ' || cell.ch == 0;
}

// What a cell that nothing has written shows of the drawing under it: a
// braille character of 2 x 4 dots (U+2800..), each dot standing for a part
// of the cell's pixel block (8 pixels wide, one cell high) and raised when
// any pixel of that part is lit (not 0).
struct BrailleCell {
  char32_t ch = U' ';
  std::uint8_t dots = 0;        // pixel value the dots are shown in
  std::uint8_t background = 0;  // pixel value of the rest of the cell
  bool operator==(const BrailleCell&) const = default;
};

// The braille form of the cell at (row, col). A line must not drown in the
// fill it crosses (a white bond over a coloured atom), so in the sixteen-
// colour modes a colour lighting at least half the cell is a fill, shown as
// the cell's background (the most lit colour when two do), and the dots
// show the pixels of one other colour, the line: the one drawn last in the
// cell, as it lies on top; when that is the fill, the one with the fewest
// lit pixels (the higher value on a tie). Without a fill the dots show the
// line's pixels alone, so a line crossing the edge of a fill stays thin.
inline BrailleCell braille_cell(const PcScreen& screen, int row, int col) {
  // Dot bits of U+2800.. by (dot row, dot column).
  static constexpr std::uint8_t kDotBit[4][2] = {
      {0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
  const int cell_height = screen.cell_height_px();
  const int top = row * cell_height;
  const int left = col * 8;
  std::array<int, 256> count{};
  std::array<std::uint8_t, 256> dots{};  // the dots each pixel value lights
  for (int dot_row = 0; dot_row < 4; ++dot_row) {
    const int y0 = top + dot_row * cell_height / 4;
    const int y1 = top + (dot_row + 1) * cell_height / 4;
    for (int dot_col = 0; dot_col < 2; ++dot_col) {
      for (int y = y0; y < y1; ++y) {
        for (int x = left + dot_col * 4; x < left + dot_col * 4 + 4; ++x) {
          const std::uint8_t value = screen.pixel(x, y);
          ++count[value];
          dots[value] |= kDotBit[dot_row][dot_col];
        }
      }
    }
  }
  int fill = 0;
  for (int value = 1; value < 256; ++value) {
    if (count[value] > 0 && (fill == 0 || count[value] > count[fill])) fill = value;
  }
  // The two-colour mode has nothing to tell a fill from a line by.
  if (fill != 0 && (2 * count[fill] < 8 * cell_height || screen.graphics_mode() == 2)) fill = 0;
  int line = screen.drawn_colour(row, col);
  if (line == 0 || count[line] == 0 || line == fill) {
    line = 0;
    for (int value = 1; value < 256; ++value) {
      if (count[value] == 0 || value == fill) continue;
      if (line == 0 || count[value] <= count[line]) line = value;
    }
  }
  const std::uint8_t shown = line == 0 ? 0 : dots[line];
  BrailleCell out;
  out.ch = shown == 0 ? U' ' : static_cast<char32_t>(0x2800 + shown);
  out.dots = static_cast<std::uint8_t>(line);
  out.background = static_cast<std::uint8_t>(fill);
  return out;
}

// The terminal picture of the whole screen. In text mode each cell shows its
// character in its attribute's colours (blink is not shown). In a graphics
// mode text cells show their character as the screen paints it (in the
// two-colour mode in the lit colour) on the colour of pixel value 0, and
// blank cells show their pixels in braille (braille_cell).
inline TermPicture term_picture(const PcScreen& screen) {
  TermPicture picture;
  const bool graphics = screen.in_graphics();
  const int background = graphics ? nearest_pc_colour(pixel_colour(screen, 0)) : 0;
  for (int row = 0; row < PcScreen::kRows; ++row) {
    for (int col = 0; col < PcScreen::kCols; ++col) {
      const Cell& cell = screen.cell(row, col);
      TermCell& out = picture[static_cast<std::size_t>(row) * PcScreen::kCols + col];
      if (!graphics) {
        out.ch = cell.ch == 0 ? U' ' : cp437_to_unicode(cell.ch);
        out.fg = cell.attr & 0x0F;
        out.bg = (cell.attr >> 4) & 0x07;
        continue;
      }
      if (is_blank_cell(cell)) {
        const BrailleCell braille = braille_cell(screen, row, col);
        out.ch = braille.ch;
        out.fg = nearest_pc_colour(pixel_colour(screen, braille.dots));
        out.bg = nearest_pc_colour(pixel_colour(screen, braille.background));
      } else {
        out.ch = cp437_to_unicode(cell.ch);
        out.fg = screen.graphics_mode() == 2 ? nearest_pc_colour(pixel_colour(screen, 1))
                                             : cell.attr & 0x0F;
        out.bg = background;
      }
    }
  }
  return picture;
}

// Line-drawing arms of a box character, for terminals without Unicode.
enum Arm : unsigned { kArmUp = 1, kArmDown = 2, kArmLeft = 4, kArmRight = 8 };

// How a character is shown on a terminal that cannot show Unicode: either
// as line drawing (arms not 0: the terminal's own line characters), or as a
// plain ASCII character.
struct AsciiForm {
  char ascii = '?';
  unsigned arms = 0;
  bool operator==(const AsciiForm&) const = default;
};

inline AsciiForm ascii_form(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return {static_cast<char>(ch), 0};
  switch (ch) {
    case 0x2500:
    case 0x2550:
      return {'-', kArmLeft | kArmRight};
    case 0x2502:
    case 0x2551:
      return {'|', kArmUp | kArmDown};
    case 0x250C:
      return {'+', kArmDown | kArmRight};
    case 0x2510:
      return {'+', kArmDown | kArmLeft};
    case 0x2514:
      return {'+', kArmUp | kArmRight};
    case 0x2518:
      return {'+', kArmUp | kArmLeft};
    case 0x251C:
      return {'+', kArmUp | kArmDown | kArmRight};
    case 0x2524:
      return {'+', kArmUp | kArmDown | kArmLeft};
    case 0x252C:
      return {'+', kArmLeft | kArmRight | kArmDown};
    case 0x2534:
      return {'+', kArmLeft | kArmRight | kArmUp};
    case 0x253C:
      return {'+', kArmUp | kArmDown | kArmLeft | kArmRight};
    case 0x03C3:  // sigma, the sigma bond mark
      return {'s', 0};
    case 0x03C0:  // pi, the pi bond mark
      return {'p', 0};
    case 0x2588:
    case 0x2591:
    case 0x2592:
    case 0x2593:
      return {'#', 0};
    default:
      break;
  }
  // The double and mixed corners, tees and crosses come in threes, shape by
  // shape.
  if (ch >= 0x2552 && ch <= 0x256C) {
    static constexpr unsigned kShapes[9] = {kArmDown | kArmRight,
                                            kArmDown | kArmLeft,
                                            kArmUp | kArmRight,
                                            kArmUp | kArmLeft,
                                            kArmUp | kArmDown | kArmRight,
                                            kArmUp | kArmDown | kArmLeft,
                                            kArmLeft | kArmRight | kArmDown,
                                            kArmLeft | kArmRight | kArmUp,
                                            kArmUp | kArmDown | kArmLeft | kArmRight};
    return {'+', kShapes[(ch - 0x2552) / 3]};
  }
  // Braille dots: upper half only, lower half only, or both.
  if (ch > 0x2800 && ch <= 0x28FF) {
    const unsigned dots = ch - 0x2800;
    const bool upper = (dots & 0x1B) != 0;
    const bool lower = (dots & 0xE4) != 0;
    return {upper && lower ? ':' : (upper ? '\'' : '.'), 0};
  }
  if (ch == 0x2800 || ch == 0x00A0) return {' ', 0};
  return {'?', 0};
}

}  // namespace orbiteka

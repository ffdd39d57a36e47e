// What the terminal shows for the PC screen, cell by cell, worked out apart
// from curses so it can be checked on its own: each of the 25 x 80 cells
// becomes one Unicode character with a PC foreground and background colour.
// Text cells show their character; in a graphics mode a cell without text
// shows its block of pixels as a braille character of 2 x 4 dots.
#pragma once

#include <array>
#include <cstdint>

#include "platform/cp437.h"
#include "platform/pc_screen.h"
#include "platform/render.h"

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

// A cell lets the pixels through in a graphics mode when it holds no glyph.
inline bool is_blank_cell(const Cell& cell) {
  return cell.ch == ' ' || cell.ch == 0;
}

// The braille character for the pixel block of the cell at (row, col): the
// block (8 pixels wide, one cell high) is cut into 2 x 4 parts and a dot is
// raised when any pixel of its part is lit (not 0). colour receives the pixel
// value that most lit pixels of the cell have (the lowest on a tie), 0 when
// none is lit.
inline char32_t braille_cell(const PcScreen& screen, int row, int col, std::uint8_t& colour) {
  // Dot bits of U+2800.. by (dot row, dot column).
  static constexpr std::uint8_t kDotBit[4][2] = {
      {0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
  const int cell_height = screen.cell_height_px();
  const int top = row * cell_height;
  const int left = col * 8;
  std::array<int, 256> count{};
  unsigned dots = 0;
  for (int dot_row = 0; dot_row < 4; ++dot_row) {
    const int y0 = top + dot_row * cell_height / 4;
    const int y1 = top + (dot_row + 1) * cell_height / 4;
    for (int dot_col = 0; dot_col < 2; ++dot_col) {
      for (int y = y0; y < y1; ++y) {
        for (int x = left + dot_col * 4; x < left + dot_col * 4 + 4; ++x) {
          const std::uint8_t value = screen.pixel(x, y);
          if (value == 0) continue;
          dots |= kDotBit[dot_row][dot_col];
          ++count[value];
        }
      }
    }
  }
  colour = 0;
  for (int value = 1; value < 256; ++value) {
    if (count[value] > count[colour]) {
      colour = static_cast<std::uint8_t>(value);
    }
  }
  return dots == 0 ? U' ' : static_cast<char32_t>(0x2800 + dots);
}

// The terminal picture of the whole screen. In text mode each cell shows its
// character in its attribute's colours (blink is not shown). In a graphics
// mode text cells look as render_screen paints them (in the two-colour mode
// the lit colour on black), and cells without text show their pixels in
// braille over the colour of pixel value 0.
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
        std::uint8_t value = 0;
        out.ch = braille_cell(screen, row, col, value);
        out.fg = nearest_pc_colour(pixel_colour(screen, value));
        out.bg = background;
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

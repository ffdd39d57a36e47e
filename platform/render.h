// Turns the in-memory PC screen into pixels: the framebuffer in a graphics
// mode (the screen paints text into it as it is written, 8x8 glyphs at 200
// lines, 8x14 at 350), or the cells with 8x14 glyphs in text mode (640x350).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc_screen.h"

namespace orbiteka {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row by row
  Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Colour 0..15 of the sixteen-colour PC palette.
Rgb pc_colour(int index);
// The colour a pixel value stands for in the screen's current mode (in the
// two-colour mode, 0 is black and 1 the colour chosen by the set-up call).
Rgb pixel_colour(const PcScreen& screen, std::uint8_t value);
// The screen as a picture; with show_cursor the cursor cell is underlined.
Image render_screen(const PcScreen& screen, bool show_cursor = false);
// One glyph row (bit 7 is the leftmost pixel) of a character, 8 or 14 rows high.
std::uint8_t glyph_row(std::uint8_t ch, int row, int cell_height);
// Writes the picture as a PNG file; false on failure.
bool write_png(const Image& image, const std::string& path);

}  // namespace orbiteka

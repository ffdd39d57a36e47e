// Turns the in-memory PC screen into pixels: the framebuffer in a graphics
// mode (the screen paints text into it as it is written, 8x8 glyphs at 200
// lines, 8x14 at 350), or the cells with 8x14 glyphs in text mode (640x350).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/pc_screen.h"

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

// --- Showing a picture at the shape of the PC's 4:3 monitor.
//
// The graphics modes and the text screen were made for a 4:3 tube whose
// pixels are taller than wide (1.37 times at 350 lines, 2.4 times at 200),
// so a picture shown with square pixels must be stretched to 4:3.

// Where a 4:3 picture lies in an area: as large as fits and centred, so
// that the borders lie left and right of it in an area wider than 4:3, or
// above and below it in a taller one.
struct Frame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Frame&) const = default;
};
Frame four_by_three_frame(int area_width, int area_height);

// How one axis of a picture is laid onto an axis of another length: output
// pixel i mixes the source pixels taps[first[i]] .. taps[first[i + 1] - 1],
// whose weights add up to kAxisWhole.
struct AxisTap {
  int source = 0;
  int weight = 0;
  bool operator==(const AxisTap&) const = default;
};
inline constexpr int kAxisWhole = 256;
struct AxisMap {
  std::vector<int> first;  // length + 1 entries
  std::vector<AxisTap> taps;
};
// Each output pixel takes the source pixels it covers, weighted by how much
// of it each covers: at whole factors every output pixel lies inside one
// source pixel and the picture stays sharp; otherwise only the output pixels
// on a source pixel's edge mix two, and when shrinking every source pixel
// still counts.
AxisMap map_axis(int source_length, int length);

// The picture stretched to 4:3 into a width x height image, centred in
// black borders (four_by_three_frame): nothing is cut, whatever the size.
Image fit_four_by_three(const Image& picture, int width, int height);
// The same into out at out's width and height, reusing its pixels (a
// window drawn again and again at one size).
void fit_four_by_three(const Image& picture, Image& out);
// The whole picture laid onto a width x height image, each axis stretched
// on its own (map_axis): for a part of the screen shown at its true shape.
Image scale_picture(const Image& picture, int width, int height);
// Writes a notice (PC character set) in the black border under a picture
// fitted by fit_four_by_three, in light grey 8x14 letters, enlarged where the
// border is tall enough, centred, and cut at the image's width. The border
// is cleared first; false, with nothing drawn, when it is lower than a line
// of letters.
bool draw_notice_strip(Image& out, std::string_view text);
// Rows top .. top + height - 1 of an image.
struct RowBand {
  int top = 0;
  int height = 0;
  bool operator==(const RowBand&) const = default;
};
// When out holds the fitted picture of one that differs from this picture
// in rows first_row .. last_row only, makes anew just the rows of out that
// show those rows (a blinking cursor), and returns them. Anything else (an
// out of another size or none) is fitted whole.
RowBand refit_rows(const Image& picture, Image& out, int first_row, int last_row);

}  // namespace orbiteka

#include "platform/render/render.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/fonts/vga_font.h"

namespace orbiteka {

namespace {

constexpr int kCellWidthPx = PcScreen::kCellWidthPx;

// How one cell is painted: glyph pixels in fg, the rest of the cell in bg.
void draw_cell(Image& image, int row, int col, int cell_height, std::uint8_t ch, Rgb fg, Rgb bg) {
  for (int gy = 0; gy < cell_height; ++gy) {
    const std::uint8_t bits = glyph_row(ch, gy, cell_height);
    Rgb* line = &image.pixels[static_cast<std::size_t>(row * cell_height + gy) * image.width +
                              col * kCellWidthPx];
    for (int gx = 0; gx < kCellWidthPx; ++gx) line[gx] = (bits & (0x80 >> gx)) ? fg : bg;
  }
}

// The colour a cell's glyph is drawn in. The two-colour mode has one lit
// colour, so every glyph is lit in it.
Rgb cell_foreground(const PcScreen& screen, std::uint8_t attr) {
  if (screen.graphics_mode() == 2) return pixel_colour(screen, 1);
  return pc_colour(attr & 0x0F);
}

}  // namespace

Rgb pc_colour(int index) {
  static constexpr std::array<Rgb, 16> kPalette = {{
      {0x00, 0x00, 0x00},
      {0x00, 0x00, 0xAA},
      {0x00, 0xAA, 0x00},
      {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00},
      {0xAA, 0x00, 0xAA},
      {0xAA, 0x55, 0x00},
      {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55},
      {0x55, 0x55, 0xFF},
      {0x55, 0xFF, 0x55},
      {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55},
      {0xFF, 0x55, 0xFF},
      {0xFF, 0xFF, 0x55},
      {0xFF, 0xFF, 0xFF},
  }};
  return kPalette[static_cast<std::size_t>(index & 0x0F)];
}

Rgb pixel_colour(const PcScreen& screen, std::uint8_t value) {
  // In the two-colour mode the set-up call's colour argument picks the colour
  // of the lit pixels; unlit pixels are black.
  if (screen.graphics_mode() == 2) return value & 1 ? pc_colour(screen.background()) : Rgb{};
  return pc_colour(value);
}

std::uint8_t glyph_row(std::uint8_t ch, int row, int cell_height) {
  if (row < 0 || row >= cell_height) return 0;
  if (cell_height == 14) return kVgaFont14[ch][row];
  if (cell_height == 8) return kVgaFont8[ch][row];
  return 0;
}

Image render_screen(const PcScreen& screen, bool show_cursor) {
  Image image;
  image.width = screen.width_px();
  image.height = screen.height_px();
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  const int cell_height = screen.cell_height_px();

  if (!screen.in_graphics()) {
    for (int r = 0; r < PcScreen::kRows; ++r) {
      for (int c = 0; c < PcScreen::kCols; ++c) {
        const Cell& cell = screen.cell(r, c);
        draw_cell(image, r, c, cell_height, cell.ch, pc_colour(cell.attr & 0x0F),
                  pc_colour((cell.attr >> 4) & 0x07));
      }
    }
  } else {
    // The text is in the pixels already: the screen paints each character
    // into them as it is written.
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        image.pixels[static_cast<std::size_t>(y) * image.width + x] =
            pixel_colour(screen, screen.pixel(x, y));
      }
    }
  }

  if (show_cursor) {
    const int r = screen.cursor_screen_row();
    const int c = screen.cursor_screen_col();
    if (r >= 0 && r < PcScreen::kRows && c >= 0 && c < screen.columns()) {
      const Rgb fg = cell_foreground(screen, screen.cell(r, c).attr);
      for (int gy = cell_height - 2; gy < cell_height; ++gy) {
        Rgb* line = &image.pixels[static_cast<std::size_t>(r * cell_height + gy) * image.width +
                                  c * kCellWidthPx];
        for (int gx = 0; gx < kCellWidthPx; ++gx) line[gx] = fg;
      }
    }
  }
  return image;
}

Frame four_by_three_frame(int area_width, int area_height) {
  if (area_width <= 0 || area_height <= 0) return {};
  Frame frame;
  // Too wide: the height decides; otherwise the width does. Rounded to the
  // nearest pixel, so the shape is 4:3 within a pixel.
  if (static_cast<long>(area_width) * 3 >= static_cast<long>(area_height) * 4) {
    frame.height = area_height;
    frame.width = std::min(area_width, static_cast<int>((area_height * 8L + 3) / 6));
  } else {
    frame.width = area_width;
    frame.height = std::min(area_height, static_cast<int>((area_width * 6L + 4) / 8));
  }
  frame.left = (area_width - frame.width) / 2;
  frame.top = (area_height - frame.height) / 2;
  return frame;
}

AxisMap map_axis(int source_length, int length) {
  AxisMap map;
  map.first.push_back(0);
  if (source_length <= 0 || length <= 0) return map;
  // In units of 1 / (source_length * length): source pixel j spans
  // [j * length, (j + 1) * length), output pixel i spans
  // [i * source_length, (i + 1) * source_length).
  const long s = source_length;
  const long d = length;
  for (long i = 0; i < d; ++i) {
    const long begin = i * s;
    const long end = begin + s;
    long covered = 0;
    int given = 0;
    for (long j = begin / d; j < source_length && j * d < end; ++j) {
      covered += std::min(end, (j + 1) * d) - std::max(begin, j * d);
      // The running sum is rounded, so the weights add up to kAxisWhole exactly.
      const int total = static_cast<int>((covered * 2 * kAxisWhole + s) / (2 * s));
      if (total > given) map.taps.push_back({static_cast<int>(j), total - given});
      given = total;
    }
    map.first.push_back(static_cast<int>(map.taps.size()));
  }
  return map;
}

static_assert(sizeof(Rgb) == 3, "a row of pixels is mixed as a row of bytes");

namespace {

bool is_whole(const Image& picture) {
  return picture.width > 0 && picture.height > 0 &&
         picture.pixels.size() == static_cast<std::size_t>(picture.width) * picture.height;
}

// Makes the frame's rows from .. to - 1 of out (which has its size) from
// the picture.
void fit_frame_rows(const Image& picture, Image& out, const Frame& frame, int from, int to) {
  const AxisMap columns = map_axis(picture.width, frame.width);
  const AxisMap rows = map_axis(picture.height, frame.height);
  constexpr unsigned kHalf = kAxisWhole / 2;
  const std::size_t row_bytes = static_cast<std::size_t>(frame.width) * 3;

  // Source rows laid out to the frame's width, kept while output rows still
  // use them: the rows an output row mixes follow each other, so slot
  // source % slots never holds two of them at once.
  int slots = 1;
  for (int y = from; y < to; ++y) slots = std::max(slots, rows.first[y + 1] - rows.first[y]);
  std::vector<std::uint8_t> wide(row_bytes * slots);
  std::vector<int> held(static_cast<std::size_t>(slots), -1);
  const auto wide_row = [&](int source) {
    const auto slot = static_cast<std::size_t>(source % slots);
    std::uint8_t* line = wide.data() + row_bytes * slot;
    if (held[slot] == source) return static_cast<const std::uint8_t*>(line);
    held[slot] = source;
    const Rgb* from_pixel =
        picture.pixels.data() + static_cast<std::size_t>(source) * picture.width;
    const AxisTap* tap = columns.taps.data();
    std::uint8_t* to_byte = line;
    for (int x = 0; x < frame.width; ++x) {
      const AxisTap* end = columns.taps.data() + columns.first[x + 1];
      unsigned r = kHalf, g = kHalf, b = kHalf;
      for (; tap != end; ++tap) {
        const Rgb p = from_pixel[tap->source];
        const auto weight = static_cast<unsigned>(tap->weight);
        r += p.r * weight;
        g += p.g * weight;
        b += p.b * weight;
      }
      *to_byte++ = static_cast<std::uint8_t>(r / kAxisWhole);
      *to_byte++ = static_cast<std::uint8_t>(g / kAxisWhole);
      *to_byte++ = static_cast<std::uint8_t>(b / kAxisWhole);
    }
    return static_cast<const std::uint8_t*>(line);
  };

  // Output rows inside one source row are copies of it; the others mix
  // the rows they cover.
  std::vector<unsigned> sum(row_bytes);
  for (int y = from; y < to; ++y) {
    auto* target = reinterpret_cast<std::uint8_t*>(
        out.pixels.data() + static_cast<std::size_t>(frame.top + y) * out.width + frame.left);
    const AxisTap* tap = rows.taps.data() + rows.first[y];
    const AxisTap* end = rows.taps.data() + rows.first[y + 1];
    if (end - tap == 1) {
      std::memcpy(target, wide_row(tap->source), row_bytes);
      continue;
    }
    std::fill(sum.begin(), sum.end(), kHalf);
    for (; tap != end; ++tap) {
      const std::uint8_t* line = wide_row(tap->source);
      const auto weight = static_cast<unsigned>(tap->weight);
      unsigned* total = sum.data();
      for (std::size_t k = 0; k < row_bytes; ++k) total[k] += line[k] * weight;
    }
    for (std::size_t k = 0; k < row_bytes; ++k) {
      target[k] = static_cast<std::uint8_t>(sum[k] / kAxisWhole);
    }
  }
}

}  // namespace

void fit_four_by_three(const Image& picture, Image& out) {
  out.width = std::max(0, out.width);
  out.height = std::max(0, out.height);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  const Frame frame = four_by_three_frame(out.width, out.height);
  Rgb* const pixels = out.pixels.data();
  const auto blacken = [&](int top, int rows, int left, int columns) {
    for (int y = top; y < top + rows; ++y) {
      std::fill_n(pixels + static_cast<std::size_t>(y) * out.width + left, columns, Rgb{});
    }
  };
  // The borders: whole rows above and below the frame, or whole columns
  // beside it.
  blacken(0, frame.top, 0, out.width);
  blacken(frame.top + frame.height, out.height - frame.top - frame.height, 0, out.width);
  blacken(frame.top, frame.height, 0, frame.left);
  blacken(frame.top, frame.height, frame.left + frame.width, out.width - frame.left - frame.width);
  if (!is_whole(picture)) {
    blacken(frame.top, frame.height, frame.left, frame.width);
    return;
  }
  if (frame.width > 0 && frame.height > 0) fit_frame_rows(picture, out, frame, 0, frame.height);
}

Image fit_four_by_three(const Image& picture, int width, int height) {
  Image out;
  out.width = width;
  out.height = height;
  fit_four_by_three(picture, out);
  return out;
}

Image scale_picture(const Image& picture, int width, int height) {
  Image out;
  out.width = std::max(0, width);
  out.height = std::max(0, height);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  if (is_whole(picture) && out.width > 0 && out.height > 0)
    fit_frame_rows(picture, out, Frame{0, 0, out.width, out.height}, 0, out.height);
  return out;
}

RowBand refit_rows(const Image& picture, Image& out, int first_row, int last_row) {
  const Frame frame = four_by_three_frame(out.width, out.height);
  if (out.width <= 0 || out.height <= 0 ||
      out.pixels.size() != static_cast<std::size_t>(out.width) * out.height || !is_whole(picture) ||
      frame.width <= 0 || frame.height <= 0) {
    fit_four_by_three(picture, out);
    return {0, out.height};
  }
  first_row = std::max(first_row, 0);
  last_row = std::min(last_row, picture.height - 1);
  if (first_row > last_row) return {};
  // The output rows whose source rows reach into first_row .. last_row:
  // [first_row * h / H, (last_row + 1) * h / H) rounded outwards.
  const long h = frame.height;
  const long source = picture.height;
  const int from = static_cast<int>(first_row * h / source);
  const int to = static_cast<int>(std::min(h, ((last_row + 1) * h + source - 1) / source));
  fit_frame_rows(picture, out, frame, from, to);
  return {frame.top + from, to - from};
}

bool draw_notice_strip(Image& out, std::string_view text) {
  constexpr int kGlyphWidth = 8;
  constexpr int kGlyphHeight = 14;
  const Frame frame = four_by_three_frame(out.width, out.height);
  const int strip_top = frame.top + frame.height;
  const int strip_height = out.height - strip_top;
  if (strip_height < kGlyphHeight) return false;
  for (int y = strip_top; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.pixels[static_cast<std::size_t>(y) * out.width + x] = {};
  // Letters twice the size where the strip and the width allow it.
  const int scale = strip_height >= 2 * kGlyphHeight + 4 &&
                            static_cast<int>(text.size()) * 2 * kGlyphWidth <= out.width
                        ? 2
                        : 1;
  const int shown = std::min(static_cast<int>(text.size()), out.width / (kGlyphWidth * scale));
  const int left = (out.width - shown * kGlyphWidth * scale) / 2;
  const int top = strip_top + (strip_height - kGlyphHeight * scale) / 2;
  const Rgb grey = pc_colour(7);
  for (int i = 0; i < shown; ++i) {
    const auto ch = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
    for (int row = 0; row < kGlyphHeight * scale; ++row) {
      const std::uint8_t bits = glyph_row(ch, row / scale, kGlyphHeight);
      for (int col = 0; col < kGlyphWidth * scale; ++col) {
        if ((bits & (0x80 >> (col / scale))) == 0) continue;
        const int x = left + i * kGlyphWidth * scale + col;
        out.pixels[static_cast<std::size_t>(top + row) * out.width + x] = grey;
      }
    }
  }
  return true;
}

}  // namespace orbiteka

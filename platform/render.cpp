#include "platform/render.h"

#include <png.h>

#include <array>
#include <cstring>

#include "platform/vga_font.h"

namespace orbiteka {

namespace {

constexpr int kCellWidthPx = 8;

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

bool write_png(const Image& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    return false;
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(image.pixels.size() * 3);
  for (const Rgb& p : image.pixels) {
    bytes.push_back(p.r);
    bytes.push_back(p.g);
    bytes.push_back(p.b);
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  const int ok = png_image_write_to_file(&png, path.c_str(), 0, bytes.data(), 0, nullptr);
  png_image_free(&png);
  return ok != 0;
}

}  // namespace orbiteka

#include "platform/render/render.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/png/png_file.h"

namespace orbiteka {
namespace {

// Checks the 8-pixel-wide cell at (row, col): glyph pixels fg, the rest bg.
void expect_glyph(const Image& image, int row, int col, std::uint8_t ch, int cell_height, Rgb fg,
                  Rgb bg) {
  for (int gy = 0; gy < cell_height; ++gy) {
    const std::uint8_t bits = glyph_row(ch, gy, cell_height);
    for (int gx = 0; gx < 8; ++gx) {
      const Rgb want = (bits & (0x80 >> gx)) ? fg : bg;
      ASSERT_EQ(image.at(col * 8 + gx, row * cell_height + gy), want) << gx << "," << gy;
    }
  }
}

TEST(Render, Palette) {
  struct Case {
    int index;
    Rgb want;
  };
  const Case cases[] = {
      {0, {0x00, 0x00, 0x00}},  {1, {0x00, 0x00, 0xAA}},  {6, {0xAA, 0x55, 0x00}},
      {7, {0xAA, 0xAA, 0xAA}},  {8, {0x55, 0x55, 0x55}},  {10, {0x55, 0xFF, 0x55}},
      {14, {0xFF, 0xFF, 0x55}}, {15, {0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(pc_colour(c.index), c.want);
  }
}

TEST(Render, GlyphsComeFromTheEmbeddedFonts) {
  for (int height : {8, 14}) {
    SCOPED_TRACE(height);
    int a_bits = 0, blank_bits = 0, zero_bits = 0;
    for (int r = 0; r < height; ++r) {
      a_bits += glyph_row('A', r, height) != 0;
      blank_bits += glyph_row(' ', r, height);
      zero_bits += glyph_row(0, r, height);
    }
    EXPECT_GE(a_bits, 5);
    EXPECT_EQ(blank_bits, 0);
    EXPECT_EQ(zero_bits, 0);
    // A horizontal frame line crosses the cell from edge to edge; the
    // top-left corner reaches the right edge but not the left.
    bool full_row = false, corner_right = false, corner_left = false;
    for (int r = 0; r < height; ++r) {
      full_row |= glyph_row(0xC4, r, height) == 0xFF;
      corner_right |= (glyph_row(0xDA, r, height) & 0x01) != 0;
      corner_left |= (glyph_row(0xDA, r, height) & 0x80) != 0;
    }
    EXPECT_TRUE(full_row);
    EXPECT_TRUE(corner_right);
    EXPECT_FALSE(corner_left);
    // Every visible character has pixels, and the bond marks are not
    // confused with the maths signs some console fonts put in their place.
    const auto glyph = [height](std::uint8_t ch) {
      std::vector<std::uint8_t> rows;
      for (int r = 0; r < height; ++r) rows.push_back(glyph_row(ch, r, height));
      return rows;
    };
    const std::vector<std::uint8_t> empty(height, 0);
    for (int b = 1; b < 255; ++b) {
      if (b == ' ') continue;
      EXPECT_NE(glyph(static_cast<std::uint8_t>(b)), empty) << b;
    }
    EXPECT_NE(glyph(0xE3), glyph(0xF0));           // pi, identical-to
    EXPECT_NE(glyph(0xE5), glyph(0xF3));           // sigma, less-or-equal
    EXPECT_EQ(glyph_row('A', height, height), 0);  // below the cell
  }
}

TEST(Render, TextModeCellsUse8x14GlyphsAndAttributeColours) {
  PcScreen s;
  s.set_cursor(2, 3);
  s.set_attribute(0x1E);  // yellow on blue
  s.write("A");
  s.set_attribute(0x8A);  // blink bit ignored: light green on black
  s.write("\xE5");
  const Image image = render_screen(s);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 350);
  expect_glyph(image, 2, 3, 'A', 14, pc_colour(14), pc_colour(1));
  expect_glyph(image, 2, 4, 0xE5, 14, pc_colour(10), pc_colour(0));
  expect_glyph(image, 0, 0, ' ', 14, pc_colour(7), pc_colour(0));
}

// A notice in the border under the picture is in the rows' characters: its
// angstrom and degree signs (PC bytes) show the glyphs a row shows for the
// same bytes, so the strip and the screen read alike.
TEST(Render, NoticeStripShowsTheRowsGlyphs) {
  PcScreen s;
  s.set_attribute(0x07);
  s.write("1.07 \x8F 109.5\xF8");
  const Image screen = render_screen(s);
  // 640 x 520: the 4:3 picture takes 480 rows in the middle, the 20 under
  // it hold one line of 8x14 letters.
  Image out;
  out.width = 640;
  out.height = 520;
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, Rgb{});
  const std::string text = "1.07 \x8F 109.5\xF8";
  ASSERT_TRUE(draw_notice_strip(out, text));
  const int left = (640 - static_cast<int>(text.size()) * 8) / 2;
  const int top = 500 + (20 - 14) / 2;
  for (std::size_t i = 0; i < text.size(); ++i)
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool lit_row = !(screen.at(static_cast<int>(i) * 8 + x, y) == pc_colour(0));
        const bool lit_strip = !(out.at(left + static_cast<int>(i) * 8 + x, top + y) == Rgb{});
        ASSERT_EQ(lit_strip, lit_row) << "character " << i << " at " << x << "," << y;
      }
}

// Graphics-mode text has no background colour: a written cell is its glyph
// on colour 0, and a written blank hides the drawing as a letter does.
TEST(Render, GraphicsModeShowsWrittenCellsOverTheDrawingAndTheDrawingElsewhere) {
  PcScreen s;
  ASSERT_TRUE(s.enter_graphics(4, 3, 0));
  s.draw_line(0, 0, 0, 31999, 12);  // pixel row 0, all across
  s.set_attribute(0x1F);
  s.write("Z ");  // cells (0, 0) and (0, 1) cover their part of the line
  const Image image = render_screen(s);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 200);
  expect_glyph(image, 0, 0, 'Z', 8, pc_colour(15), pc_colour(0));
  expect_glyph(image, 0, 1, ' ', 8, pc_colour(15), pc_colour(0));
  EXPECT_EQ(image.at(16, 0), pc_colour(12));  // unwritten cell: the line shows
  EXPECT_EQ(image.at(639, 0), pc_colour(12));
  EXPECT_EQ(image.at(16, 1), pc_colour(0));
}

TEST(Render, Mode5Uses14RowGlyphs) {
  PcScreen s;
  ASSERT_TRUE(s.enter_graphics(5, 3, 0));
  s.set_cursor(24, 78);  // the last cell would scroll the screen
  s.set_attribute(2);
  s.write("\xB3");
  const Image image = render_screen(s);
  ASSERT_EQ(image.height, 350);
  expect_glyph(image, 24, 78, 0xB3, 14, pc_colour(2), pc_colour(0));
}

TEST(Render, TwoColourModeLightsInTheChosenColour) {
  PcScreen s;
  ASSERT_TRUE(s.enter_graphics(2, 0, 7));
  EXPECT_EQ(pixel_colour(s, 0), pc_colour(0));
  EXPECT_EQ(pixel_colour(s, 1), pc_colour(7));
  s.draw_line(16000, 0, 16000, 31999, 1);
  s.set_attribute(2);  // any attribute: glyphs are lit in the one colour
  s.write("x");
  const Image image = render_screen(s);
  EXPECT_EQ(image.at(320, 100), pc_colour(7));
  EXPECT_EQ(image.at(320, 101), pc_colour(0));
  expect_glyph(image, 0, 0, 'x', 8, pc_colour(7), pc_colour(0));
}

TEST(Render, CursorIsAnUnderlineInTheCellsForeground) {
  PcScreen s;
  s.make_window(3, 10, 2, "", 3, 0, 21, 75);
  s.write("ab");  // cursor at cell (4, 3)
  const Image plain = render_screen(s);
  const Image with = render_screen(s, true);
  int differ = 0;
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) differ += !(plain.at(x, y) == with.at(x, y));
  }
  EXPECT_EQ(differ, 16);
  for (int x = 24; x < 32; ++x) {
    EXPECT_EQ(with.at(x, 4 * 14 + 12), pc_colour(10));
    EXPECT_EQ(with.at(x, 4 * 14 + 13), pc_colour(10));
  }
}

TEST(Render, PngRoundTrip) {
  PcScreen s;
  ASSERT_TRUE(s.enter_graphics(5, 3, 0));
  s.make_window(1, 15, 2, "Title", 2, 2, 6, 30);
  s.write("Hello \xE5 \xE3");
  s.draw_line(0, 0, 31999, 31999, 14);
  const Image image = render_screen(s, true);

  char path[] = "/tmp/orbiteka-render-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_TRUE(write_png(image, path));

  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&png, path));
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(png));
  ASSERT_TRUE(png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr));
  std::remove(path);

  ASSERT_EQ(static_cast<int>(png.width), image.width);
  ASSERT_EQ(static_cast<int>(png.height), image.height);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const Rgb got{bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
    ASSERT_EQ(got, image.pixels[i]) << i;
  }
  EXPECT_FALSE(write_png(image, "/nonexistent-dir/x.png"));
}

}  // namespace
}  // namespace orbiteka

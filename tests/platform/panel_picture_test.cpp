// The side panel as pixels: its rows in the screen's letters and colours
// right of a given column, the current step on its blue band, the notice on
// the last rows, and nothing drawn left of the panel or beyond the image.
#include "platform/render/panel_picture.h"

#include <gtest/gtest.h>

#include <string>

namespace orbiteka {
namespace {

// Whether the cell at text row `row`, column `col` of the panel shows the
// character in the colour, on the ground colour.
bool cell_shows(const Image& out, int left, int row, int col, char ch, Rgb colour, Rgb ground) {
  const int x0 = left + kPanelMarginPx + col * kPanelCellWidthPx;
  const int y0 = kPanelMarginPx + row * kPanelCellHeightPx;
  for (int y = 0; y < kPanelCellHeightPx; ++y)
    for (int x = 0; x < kPanelCellWidthPx; ++x) {
      const bool lit =
          (glyph_row(static_cast<std::uint8_t>(ch), y, kPanelCellHeightPx) & (0x80 >> x)) != 0;
      if (!(out.at(x0 + x, y0 + y) == (lit ? colour : ground))) return false;
    }
  return true;
}

Image filled(int width, int height, Rgb colour) {
  return Image{width, height, std::vector<Rgb>(static_cast<std::size_t>(width) * height, colour)};
}

TEST(PanelPicture, RowsInTheirColoursAndTheNoticeUnderThem) {
  const Rgb white = pc_colour(15);
  Image out = filled(400, 200, white);  // the picture's part stays as it is
  SidePanel panel;
  panel.lines = {{"LESSON 2", SidePanel::Style::heading},
                 {"> Keys: D", SidePanel::Style::current},
                 {"| 1)  C", SidePanel::Style::quoted}};
  const int left = 100;
  draw_side_panel(out, left, panel, "Saved TEMP.DAT");
  EXPECT_EQ(out.at(left - 1, 50), white);
  EXPECT_TRUE(cell_shows(out, left, 0, 0, 'L', pc_colour(15), Rgb{}));
  EXPECT_TRUE(cell_shows(out, left, 1, 2, 'K', pc_colour(15), pc_colour(1)));
  EXPECT_TRUE(cell_shows(out, left, 2, 0, '|', pc_colour(11), Rgb{}));
  // The notice on the second row from the bottom of the text cells.
  const int rows = (200 - 2 * kPanelMarginPx) / kPanelCellHeightPx;
  EXPECT_TRUE(cell_shows(out, left, rows - 2, 0, 'S', pc_colour(7), Rgb{}));
  EXPECT_TRUE(cell_shows(out, left, rows - 2, 6, 'T', pc_colour(7), Rgb{}));
}

TEST(PanelPicture, TooSmallAPanelIsOnlyCleared) {
  for (const int width : {100, 110, 101}) {
    SCOPED_TRACE(width);
    Image out = filled(width, 30, pc_colour(15));
    SidePanel panel;
    panel.lines = {{std::string(200, 'x'), SidePanel::Style::text}};
    draw_side_panel(out, 100, panel, "notice");
    for (int y = 0; y < out.height; ++y)
      for (int x = 100; x < out.width; ++x) ASSERT_EQ(out.at(x, y), Rgb{}) << x << "," << y;
    EXPECT_EQ(out.at(99, 0), pc_colour(15));
  }
}

}  // namespace
}  // namespace orbiteka

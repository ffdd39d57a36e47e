/*
 * Paints a column of text rows and a short notice into the part of an image right of a given x,
 * one 8x14 glyph at a time. draw_side_panel clears that part, counts the cells that fit, and
 * splits the height between the panel's rows and the notice. lay_out_panel decides what stands in
 * each row; fill and write_row then put the pixels down, both clipped to the image.
 */
#include "platform/render/panel_picture.h"

#include <algorithm>
#include <string>

namespace orbiteka {

namespace {

// Paints x0 .. x1 - 1 by y0 .. y1 - 1; a range that is empty after clipping paints nothing.
void fill(Image& out, int x0, int y0, int x1, int y1, Rgb colour) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, out.width);
  y1 = std::min(y1, out.height);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) out.pixels[static_cast<std::size_t>(y) * out.width + x] = colour;
}

// One row of letters at pixel x, y, as many as `columns` allows.
void write_row(Image& out, int x, int y, std::string_view text, int columns, Rgb colour) {
  const int shown = std::min(static_cast<int>(text.size()), columns);
  for (int i = 0; i < shown; ++i) {
    const auto ch = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
    for (int row = 0; row < kPanelCellHeightPx; ++row) {
      const std::uint8_t bits = glyph_row(ch, row, kPanelCellHeightPx);
      for (int col = 0; col < kPanelCellWidthPx; ++col) {
        if ((bits & (0x80 >> col)) == 0) continue;
        const int px = x + i * kPanelCellWidthPx + col, py = y + row;
        if (px >= 0 && px < out.width && py >= 0 && py < out.height)
          out.pixels[static_cast<std::size_t>(py) * out.width + px] = colour;
      }
    }
  }
}

}  // namespace

void draw_side_panel(Image& out, int left, const SidePanel& panel, std::string_view notice) {
  fill(out, left, 0, out.width, out.height, Rgb{});
  // With 216 pixels right of `left` and a height of 350, (216 - 16) / 8 gives 25 columns and (350
  // - 16) / 14 gives 23 rows, 20 of them for the lesson.
  const int columns = (out.width - left - 2 * kPanelMarginPx) / kPanelCellWidthPx;
  const int rows = (out.height - 2 * kPanelMarginPx) / kPanelCellHeightPx;
  if (columns <= 0 || rows <= 0) return;
  // The notice takes the last two rows and a line above them, where there
  // is room for the lesson besides.
  const bool with_notice = rows >= 6;
  const int lesson_rows = with_notice ? rows - 3 : rows;
  const int x = left + kPanelMarginPx;
  int y = kPanelMarginPx;
  for (const PanelRow& row : lay_out_panel(panel, columns, lesson_rows)) {
    const PanelColours colours = panel_colours(row.style);
    // Colour 0 is the ground already painted, so only other backgrounds need a bar; it reaches
    // half a margin past the text on both sides.
    if (colours.bg != 0)
      fill(out, x - kPanelMarginPx / 2, y, x + columns * kPanelCellWidthPx + kPanelMarginPx / 2,
           y + kPanelCellHeightPx, pc_colour(colours.bg));
    write_row(out, x, y, row.text, columns, pc_colour(colours.fg));
    y += kPanelCellHeightPx;
  }
  if (!with_notice) return;
  const int notice_top = kPanelMarginPx + (rows - 2) * kPanelCellHeightPx;
  // One pixel high, in the middle of the row left free: with 23 rows the notice starts at y 302
  // and this lies at 294, inside the free row 288 .. 301.
  fill(out, x, notice_top - kPanelCellHeightPx / 2 - 1, x + columns * kPanelCellWidthPx,
       notice_top - kPanelCellHeightPx / 2, pc_colour(8));
  SidePanel notice_panel;
  notice_panel.lines.push_back({std::string(notice), SidePanel::Style::text});
  int notice_y = notice_top;
  for (const PanelRow& row : lay_out_panel(notice_panel, columns, 2)) {
    write_row(out, x, notice_y, row.text, columns, pc_colour(7));
    notice_y += kPanelCellHeightPx;
  }
}

}  // namespace orbiteka

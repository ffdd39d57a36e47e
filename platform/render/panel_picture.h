// The side panel as pixels, for the window that shows it beside the
// picture of the screen: the panel's rows in the screen's 8x14 letters and
// its colours, and the last notice under them.
#pragma once

#include <string_view>

#include "platform/render/render.h"
#include "platform/screen/side_panel.h"

namespace orbiteka {

// The letters of the panel: the text screen's cell, and the margin around
// the panel's text.
inline constexpr int kPanelCellWidthPx = 8;
inline constexpr int kPanelCellHeightPx = 14;
inline constexpr int kPanelMarginPx = 8;

// Paints the panel into the columns of `out` from `left` to its right edge,
// all rows: a black ground, the panel laid out (lay_out_panel) in the text
// cells that fit inside the margin, and the notice (PC character set) on
// the last rows, under a line. Draws nothing beyond `out`; a panel area too
// small for one cell is only cleared.
void draw_side_panel(Image& out, int left, const SidePanel& panel, std::string_view notice);

}  // namespace orbiteka

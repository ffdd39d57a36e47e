/*
 * Wraps a panel's lines into rows, then picks those that fit: the pinned rows from the top, and
 * below them a slice scrolled to the focus line. Each row keeps its line's style, which
 * panel_colours maps to colours.
 */
#include "platform/screen/side_panel.h"

#include <algorithm>
#include <string_view>

namespace orbiteka {

PanelColours panel_colours(SidePanel::Style style) {
  using Style = SidePanel::Style;
  switch (style) {
    case Style::heading:
      return {15, 0, true};
    case Style::current:  // white on blue, the whole row
      return {15, 1, true};
    case Style::done:
      return {10, 0, false};
    case Style::quoted:
      return {11, 0, false};
    case Style::missing:
      return {14, 0, true};
    case Style::keys:
      return {15, 0, false};
    case Style::text:
    case Style::help:
      break;
  }
  return {7, 0, false};
}

std::vector<PanelRow> lay_out_panel(const SidePanel& panel, int columns, int rows) {
  std::vector<PanelRow> wrapped;
  if (columns <= 0 || rows <= 0) return wrapped;
  int focus_row = 0, pinned_rows = 0;
  for (std::size_t i = 0; i < panel.lines.size(); ++i) {
    const SidePanel::Line& line = panel.lines[i];
    if (static_cast<int>(i) == panel.focus) focus_row = static_cast<int>(wrapped.size());
    if (static_cast<int>(i) == panel.pinned) pinned_rows = static_cast<int>(wrapped.size());
    std::string_view rest = line.text;
    // Runs at least once, so an empty line still takes a row.
    do {
      std::size_t take = std::min(rest.size(), static_cast<std::size_t>(columns));
      if (take < rest.size()) {
        // Looks one character past the row, so a word that just fills it stays whole: at 5 columns
        // "hello world" breaks at index 5.
        const std::size_t blank = rest.substr(0, take + 1).find_last_of(' ');
        if (blank != std::string_view::npos && blank > 0) take = blank;
      }
      wrapped.push_back({std::string(rest.substr(0, take)), line.style});
      rest.remove_prefix(take);
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    } while (!rest.empty());
  }
  if (static_cast<int>(panel.lines.size()) <= panel.pinned)
    pinned_rows = static_cast<int>(wrapped.size());
  const int count = static_cast<int>(wrapped.size());
  // Leaves at least one row to scroll, however many are pinned.
  const int pinned = std::min({pinned_rows, count, rows - 1});
  const int room = rows - pinned;
  int first = pinned;
  // With 12 rows, 2 pinned and 40 in all, room is 10; focus row 20 is past 8, so first becomes 17.
  // The upper bound keeps the last page full.
  if (focus_row >= pinned + room * 2 / 3)
    first = std::clamp(focus_row - room / 3, pinned, std::max(pinned, count - room));
  std::vector<PanelRow> shown(wrapped.begin(), wrapped.begin() + pinned);
  for (int row = first; row < count && static_cast<int>(shown.size()) < rows; ++row)
    shown.push_back(wrapped[static_cast<std::size_t>(row)]);
  return shown;
}

}  // namespace orbiteka

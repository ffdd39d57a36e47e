// The side panel beside the PC screen (the lesson the student follows):
// what it holds, as lines with what each is, and how it is laid out in a
// given number of text columns and rows, which the terminal and the window
// share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orbiteka {

// What a side panel beside the PC screen shows (the lesson the student
// follows): lines of text, each with what it is, so that a backend can set
// the current step apart, and the line to keep in view. The backend wraps
// and scrolls it to the room it has; a backend without room drops it.
struct SidePanel {
  enum class Style : std::uint8_t {
    heading,  // the lesson's title, the panel's own headings
    text,     // the lesson's prose
    keys,     // a step's keys, not yet done
    current,  // the current step's keys
    done,     // a step's keys, ticked
    quoted,   // a screen line a step quotes
    missing,  // what the screen does not show yet
    help,     // the panel's keys
  };
  struct Line {
    std::string text;
    Style style = Style::text;
    bool operator==(const Line&) const = default;
  };
  std::vector<Line> lines;
  int focus = 0;   // the index of the line to keep in view
  int pinned = 0;  // how many lines from the first stay at the top as the rest scrolls
  bool operator==(const SidePanel&) const = default;
};

// The PC colours (0..15) a line of each kind is shown in, on a black panel.
struct PanelColours {
  int fg = 7, bg = 0;
  bool bold = false;
};
PanelColours panel_colours(SidePanel::Style style);

// One row of a panel laid out: a piece of one of its lines.
struct PanelRow {
  std::string text;
  SidePanel::Style style = SidePanel::Style::text;
};

// The rows a panel shows in `columns` x `rows` cells: each line wrapped at
// blanks (a word longer than the row is cut), the pinned lines at the top
// and the rest scrolled only as far as it takes to bring the focus line into
// view, a third of the way down. Never more than `rows` rows; none when
// either is 0 or less.
std::vector<PanelRow> lay_out_panel(const SidePanel& panel, int columns, int rows);

}  // namespace orbiteka

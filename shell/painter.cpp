#include "shell/painter.h"

namespace orbiteka {

namespace {

constexpr int kTwoColourMode = 6;
constexpr int kSixteenColourMode200 = 14;
constexpr int kSixteenColourMode350 = 16;
constexpr std::uint8_t kLabelAttributeAfter = 15;

void paint_line(Services& io, const DrawLine& line) {
  io.draw_line(line.row1, line.col1, line.row2, line.col2, line.colour);
}

}  // namespace

Monitor monitor_of(const Services& io) {
  switch (io.peek_video_mode()) {
    case kTwoColourMode:
      return Monitor::two_colour;
    case kSixteenColourMode200:
    case kSixteenColourMode350:
      return Monitor::sixteen_colour;
    default:
      return Monitor::text;
  }
}

void paint(Services& io, const DrawList& list) {
  for (const DrawItem& item : list) {
    if (const auto* line = std::get_if<DrawLine>(&item)) {
      paint_line(io, *line);
    } else if (const auto* disc = std::get_if<DrawDisc>(&item)) {
      for (const DrawLine& chord : disc_lines(*disc)) paint_line(io, chord);
    } else if (const auto* label = std::get_if<DrawLabel>(&item)) {
      io.set_cursor(label->row, label->col);
      if (label->coloured) io.set_attribute(static_cast<std::uint8_t>(label->colour));
      io.write_integer(label->number);
      if (label->coloured) io.set_attribute(kLabelAttributeAfter);
    }
  }
}

}  // namespace orbiteka

#include "shell/painter.h"

#include <vector>

namespace orbiteka {

namespace {

constexpr int kTwoColourMode = 6;
constexpr int kSixteenColourMode200 = 14;
constexpr int kSixteenColourMode350 = 16;
constexpr std::uint8_t kLabelAttributeAfter = 15;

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
  // Lines and disc chords go to the screen in batches, in list order; a
  // label first sends the lines before it.
  std::vector<DrawLine> chords;
  std::vector<ScreenLine> lines;
  chords.reserve(80);
  // A small batch that stays in the cache; sent whenever it is full.
  constexpr std::size_t kBatch = 256;
  lines.reserve(kBatch);
  const auto send = [&] {
    if (!lines.empty()) io.draw_lines(lines);
    lines.clear();
  };
  const auto add = [&](const DrawLine& l) {
    if (lines.size() == kBatch) send();
    lines.push_back({l.row1, l.col1, l.row2, l.col2, l.colour});
  };
  for (const DrawItem& item : list) {
    if (const auto* line = std::get_if<DrawLine>(&item)) {
      add(*line);
    } else if (const auto* disc = std::get_if<DrawDisc>(&item)) {
      chords.clear();
      append_disc_lines(chords, *disc);
      for (const DrawLine& chord : chords) add(chord);
    } else if (const auto* label = std::get_if<DrawLabel>(&item)) {
      send();
      io.set_cursor(label->row, label->col);
      if (label->coloured) io.set_attribute(static_cast<std::uint8_t>(label->colour));
      io.write_integer(label->number);
      if (label->coloured) io.set_attribute(kLabelAttributeAfter);
    }
  }
  send();
}

}  // namespace orbiteka

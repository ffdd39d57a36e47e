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
  // Lines (and the chords of rings) go to the screen in batches, in list
  // order; a filled disc or a label first sends the lines before it.
  std::vector<DrawLine> chords;
  std::vector<DiscChord> disc_chords;
  std::vector<ScreenChord> screen_chords;
  std::vector<ScreenLine> lines;
  chords.reserve(80);
  disc_chords.reserve(40);
  screen_chords.reserve(40);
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
    } else if (const auto* disc = std::get_if<DrawDisc>(&item); disc && !disc->ring) {
      // A filled disc's chords are all of its colour: painted as whole
      // pixel rows, after the lines before it.
      send();
      disc_chords.clear();
      append_disc_chords(disc_chords, *disc);
      screen_chords.clear();
      for (const DiscChord& c : disc_chords) screen_chords.push_back({c.row, c.col1, c.col2});
      io.draw_chords(screen_chords, disc->colour);
    } else if (disc) {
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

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
  // order; so do the filled discs that follow one another. A batch of one kind is sent before an
  // item of another kind is painted.
  std::vector<DrawLine> chords;
  std::vector<ScreenLine> lines;
  std::vector<ScreenDisc> discs;
  chords.reserve(80);
  // Small batches that stay in the cache; each sent whenever it is full.
  constexpr std::size_t kBatch = 256;
  lines.reserve(kBatch);
  discs.reserve(kBatch);
  const auto send_lines = [&] {
    if (!lines.empty()) io.draw_lines(lines);
    lines.clear();
  };
  const auto send_discs = [&] {
    if (!discs.empty()) io.draw_discs(discs);
    discs.clear();
  };
  const auto add = [&](const DrawLine& l) {
    if (lines.size() == kBatch) send_lines();
    lines.push_back({l.row1, l.col1, l.row2, l.col2, l.colour});
  };
  for (const DrawItem& item : list) {
    if (const auto* line = std::get_if<DrawLine>(&item)) {
      send_discs();
      add(*line);
    } else if (const auto* disc = std::get_if<DrawDisc>(&item); disc && !disc->ring) {
      // A filled disc's chords are all of its colour: painted as whole
      // pixel rows, after the lines before it.
      send_lines();
      if (discs.size() == kBatch) send_discs();
      const DiscPairs pairs = disc_pairs(*disc);
      discs.push_back({pairs.bottom, pairs.top, pairs.step, pairs.centre, pairs.profile,
                       pairs.width_step, disc->colour});
    } else if (disc) {
      send_discs();
      chords.clear();
      append_disc_lines(chords, *disc);
      for (const DrawLine& chord : chords) add(chord);
    } else if (const auto* label = std::get_if<DrawLabel>(&item)) {
      send_lines();
      send_discs();
      io.set_cursor(label->row, label->col);
      if (label->coloured) io.set_attribute(static_cast<std::uint8_t>(label->colour));
      io.write_integer(label->number);
      if (label->coloured) io.set_attribute(kLabelAttributeAfter);
    }
  }
  send_lines();
  send_discs();
}

}  // namespace orbiteka

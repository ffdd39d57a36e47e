// Paints draw lists on the PC screen: the one place where a described view
// (discs, rings, lines, crosses, atom numbers) becomes draw_line calls and
// text in the current window.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "geometry/drawing.h"
#include "platform/screen/services.h"

namespace orbiteka {

// The kind of monitor the screen is now: by the adapter's video mode, 6 the
// two-colour 640x200 mode, 14 and 16 the sixteen-colour modes, any other
// value text.
Monitor monitor_of(const Services& io);

// Paints the items in order into the current window: lines with draw_line,
// filled discs whole and rings as their chords, atom numbers at their text cells; the orbital
// view's ellipses and shapes as the pixels whose centres lie inside them,
// dashed lines in strokes, and its texts as glyphs over the pixels.
void paint(Services& io, const DrawList& list);

// The lists painting works in, kept from one painting to the next by the
// program: a drawing, the Move command's cross at every step, a marker, so
// that each finds its room made (under a memory checker a fresh list costs
// more than the painting of a small molecule).
struct PaintRoom {
  std::vector<DrawLine> chords;
  std::vector<ScreenLine> lines;
  std::vector<ScreenDisc> discs;
  std::vector<ScreenRun> runs;
  // Each pixel row's crossings of the lobe being filled, and how many: the
  // counts are all 0 between lobes.
  std::vector<double> crossings;
  std::vector<std::uint8_t> counts;
  std::unique_ptr<RunCover> cover;  // made for the first long stretch of shapes
};

// paint in a room kept by the caller.
void paint(Services& io, const DrawList& list, PaintRoom& room);
// The same for a stretch of a list.
void paint(Services& io, std::span<const DrawItem> list, PaintRoom& room);

}  // namespace orbiteka

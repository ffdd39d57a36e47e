// Paints draw lists on the PC screen: the one place where a described view
// (discs, rings, lines, crosses, atom numbers) becomes draw_line calls and
// text in the current window.
#pragma once

#include "geometry/drawing.h"
#include "platform/services.h"

namespace orbiteka {

// The kind of monitor the screen is now: by the adapter's video mode, 6 the
// two-colour 640x200 mode, 14 and 16 the sixteen-colour modes, any other
// value text.
Monitor monitor_of(const Services& io);

// Paints the items in order into the current window: lines with draw_line,
// discs chord by chord, atom numbers at their text cells.
void paint(Services& io, const DrawList& list);

}  // namespace orbiteka

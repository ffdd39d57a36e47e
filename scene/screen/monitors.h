// The monitors the program can run on, as the monitor menu offers them: what
// the screen is switched to for each, and what the adapter's video mode then
// reads. The command loop, the work screen's layout and the menus that
// leave the graphics screen all read this one table.
#pragma once

#include <array>

#include "geometry/drawing.h"

namespace orbiteka {

struct MonitorSetup {
  Monitor monitor;
  int graphics_mode;  // the screen's graphics mode; 0 stays on the text screen
  int palette, background;
  int video_mode;  // the adapter's video mode byte once switched
};

// The monitor menu's choices 1 to 4, in its order: the two-colour 640x200
// monitor, the sixteen-colour 640x200 and 640x350 monitors, and text.
inline constexpr std::array<MonitorSetup, 4> kMonitorChoices = {{
    {Monitor::two_colour, 2, 0, 7, 6},
    {Monitor::sixteen_colour, 4, 3, 0, 14},
    {Monitor::sixteen_colour, 5, 3, 0, 16},
    {Monitor::text, 0, 0, 0, 3},
}};

// The two-colour monitor, whose menus run on the text screen.
inline constexpr const MonitorSetup& kTwoColourMonitor = kMonitorChoices[0];

}  // namespace orbiteka

// The work screen's windows and the monitors the screen can be switched to:
// what the program and the worksheet pictures both set up before a scene is
// painted, so that a picture drawn outside the program lands on the same
// pixels as in it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/screen/services.h"
#include "scene/scene.h"
#include "scene/screen/painter.h"
#include "store/molecule_store.h"

namespace orbiteka {

// Window numbers of the work screen.
namespace window {
inline constexpr int kCommandBar = 1;
inline constexpr int kViewBar = 2;
inline constexpr int kWork = 3;
inline constexpr int kEntry = 4;
inline constexpr int kStatus = 5;
inline constexpr int kLegend = 6;
inline constexpr int kMonitorMenu = 7;
inline constexpr int kBackdrop = 8;
}  // namespace window

// Screen attributes the program writes with.
inline constexpr std::uint8_t kBrightWhite = 15;
inline constexpr std::uint8_t kGreen = 2;
inline constexpr std::uint8_t kBrightGreen = 10;

// Switches the screen as the monitor menu's choice 1 to 4 does: 1 the
// two-colour 640x200 mode, 2 the sixteen-colour 640x200 mode, 3 the
// sixteen-colour 640x350 mode, 4 text. False for any other number or a mode
// the screen cannot show.
bool switch_monitor(Services& io, int choice);

// Makes the first `count` windows of the work screen (1 to 6) in their
// order, empty.
void make_work_windows(Services& io, int count);

// How a scene is to be laid out on the work window as the screen now is.
SceneFrame frame_of(const Services& io, ViewStyle style, int zoom_steps);

// What reading a group's file shows in the work window: the name field
// blanked and the group's name in it.
void show_group_name(Services& io, const Symbol& name);

// Paints a scene's molecules over the work window, which it clears first:
// each its name, its drawing, and its legend in window 6. Before each group
// of a structure, `before_group` shows what reading the group's file shows
// (the work window's part of it: show_group_name). A scene of nothing
// leaves the window as it is.
void paint_scene_molecules(Services& io, const Scene& scene,
                           const std::function<void(const SceneMolecule&)>& before_group,
                           PaintRoom& room);

}  // namespace orbiteka

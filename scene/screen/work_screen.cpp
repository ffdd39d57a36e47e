#include "scene/screen/work_screen.h"

#include <string>
#include <string_view>

#include "scene/screen/monitors.h"
#include "scene/screen/painter.h"

namespace orbiteka {

namespace {

struct WindowSpec {
  int number;
  int row, col, height, width;
  std::uint8_t screen_attr, frame_attr;
  std::string_view title;
};

// The work windows, in the order they are made.
constexpr WindowSpec kWorkWindows[] = {
    {window::kCommandBar, 0, 0, 3, 75, kGreen, kGreen, "Command Menu"},
    {window::kViewBar, 3, 75, 21, 5, kGreen, kGreen, ""},
    {window::kWork, 3, 0, 21, 75, kBrightWhite, kGreen, "ORBITEKA VERSION 1.30"},
    {window::kEntry, 5, 15, 4, 20, kGreen, 0, ""},
    {window::kStatus, 24, 0, 1, 80, kGreen, 0, ""},
    {window::kLegend, 0, 76, 3, 4, kGreen, 0, ""},
};

}  // namespace

bool switch_monitor(Services& io, int choice) {
  // Choices count from 1, so choice 1 reads entry 0; anything outside the table returns false with
  // the mode untouched.
  if (choice < 1 || choice > static_cast<int>(kMonitorChoices.size())) return false;
  const MonitorSetup& m = kMonitorChoices[static_cast<std::size_t>(choice - 1)];
  if (m.graphics_mode == 0) {
    io.leave_graphics();
    return true;
  }
  return io.enter_graphics(m.graphics_mode, m.palette, m.background);
}

void make_work_windows(Services& io, int count) {
  // Windows are made in table order, so a count of 3 stops after the work window; larger counts
  // end at the table's end, and zero or less makes none.
  for (int i = 0; i < count && i < static_cast<int>(std::size(kWorkWindows)); ++i) {
    const WindowSpec& w = kWorkWindows[i];
    io.make_window(w.number, w.screen_attr, w.frame_attr, w.title, w.row, w.col, w.height, w.width);
  }
}

SceneFrame frame_of(const Services& io, ViewStyle style, int zoom_steps) {
  const PcScreen& screen = io.screen();
  SceneFrame frame;
  frame.monitor = monitor_of(io);
  frame.graphics = screen.in_graphics();
  frame.width_px = screen.inner_width() * 8;
  frame.height_px = screen.inner_height() * screen.cell_height_px();
  frame.rows_per_pixel = screen.virtual_rows_per_pixel();
  frame.columns_per_pixel = screen.virtual_columns_per_pixel();
  frame.cell_height_px = screen.cell_height_px();
  frame.style = style;
  frame.zoom_steps = zoom_steps;
  return frame;
}

void show_group_name(Services& io, const Symbol& name) {
  io.shift_window(window::kWork);
  io.set_cursor(1, 50);
  // Blanks columns 50 to 70 first, so a shorter name leaves no tail of the previous one.
  io.write_text(std::string(21, ' '));
  io.set_cursor(1, 50);
  io.write_text(name);
}

namespace {

// Eight characters in the four-column legend window: two rows, the cursor
// left at the start of the third, which the next legend scrolls away.
void paint_molecule(Services& io, const SceneMolecule& molecule, PaintRoom& room) {
  io.shift_window(window::kWork);
  if (!molecule.shown) return;
  // A ground the picture is drawn on goes under the name too.
  // A ground the picture is drawn on goes under the name too, and a blank
  // name leaves it as it is.
  std::span<const DrawItem> items = molecule.items;
  bool ground = false;
  if (molecule.view_known && !items.empty() && std::holds_alternative<DrawFill>(items.front())) {
    paint(io, items.first(1), room);
    items = items.subspan(1);
    ground = true;
  }
  const std::string_view name = molecule.name;
  if (!ground || name.find_first_not_of(' ') != std::string_view::npos) {
    io.set_cursor(1, 50);
    io.write_text(molecule.name);
  }
  if (!molecule.view_known) return;
  paint(io, items, room);
  io.shift_window(window::kLegend);
  io.write_text(molecule.legend);
}

}  // namespace

void paint_scene_molecules(Services& io, const Scene& scene,
                           const std::function<void(const SceneMolecule&)>& before_group,
                           PaintRoom& room) {
  if (scene.kind == Scene::Kind::nothing) return;
  io.shift_window(window::kWork);
  io.clear_window();
  for (const SceneMolecule& molecule : scene.molecules) {
    // The callback runs after the clear and before its group is painted, even for a group that is
    // not shown.
    if (scene.kind == Scene::Kind::groups) before_group(molecule);
    paint_molecule(io, molecule, room);
  }
}

}  // namespace orbiteka

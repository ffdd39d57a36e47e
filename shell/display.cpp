// The display refresh: describe the scene once, paint it once, then apply
// to the store what drawing does to it.
#include "shell/display.h"

#include "scene/screen/painter.h"
#include "shell/molecule_files.h"
#include "shell/screen_layout.h"

namespace orbiteka {

namespace {

// One molecule of the scene over window 3: its name, its drawing, and the
// legend in window 6. Eight characters in the four-column legend window:
// two rows, the cursor left at the start of the third, which the next
// legend scrolls away.
void paint_molecule(Services& io, const SceneMolecule& molecule) {
  io.shift_window(window::kWork);
  if (!molecule.shown) return;
  io.set_cursor(1, 50);
  io.write_text(molecule.name);
  if (!molecule.view_known) return;
  paint(io, molecule.items);
  io.shift_window(window::kLegend);
  io.write_text(molecule.legend);
}

}  // namespace

SceneFrame current_frame(const Program& program) {
  const PcScreen& screen = program.io.screen();
  SceneFrame frame;
  frame.monitor = monitor_of(program.io);
  frame.graphics = screen.in_graphics();
  frame.width_px = screen.inner_width() * 8;
  frame.height_px = screen.inner_height() * screen.cell_height_px();
  frame.rows_per_pixel = screen.virtual_rows_per_pixel();
  frame.columns_per_pixel = screen.virtual_columns_per_pixel();
  frame.cell_height_px = screen.cell_height_px();
  frame.style = program.view_style;
  frame.zoom_steps = program.zoom_steps;
  return frame;
}

bool refresh_display(Program& program) {
  const MoleculeStore& store = program.store;
  if (store.addfile.empty() && store.chemical.empty()) return true;
  Services& io = program.io;
  io.shift_window(window::kWork);
  const Scene scene =
      describe_scene(store, FolderGroupFiles(io.files(), ""), current_frame(program));

  paint_scene(program, scene);
  settle_drawn_store(program.store, scene);
  return !scene.unread_file;
}

void paint_scene(Program& program, const Scene& scene) {
  Services& io = program.io;
  if (scene.kind == Scene::Kind::nothing) return;
  program.drawn_atoms.clear();
  io.shift_window(window::kWork);
  io.clear_window();
  for (const SceneMolecule& molecule : scene.molecules) {
    // Each group shows what reading its file shows: the status line names
    // the file, both bars are redrawn, the name field is blanked.
    if (scene.kind == Scene::Kind::groups) {
      show_group_file_read(program, molecule.file_name, molecule.name);
      show_view_bar(program);
    }
    paint_molecule(io, molecule);
  }
  if (scene.unread_file) io.notice(describe_read_fault(*scene.unread_file, scene.unread_fault));
  // Group pictures hold no atom of the store to point at.
  if (scene.kind == Scene::Kind::molecule) program.drawn_atoms = scene.atoms;
}

void draw_grid_marks(Program& program) {
  Services& io = program.io;
  if (!io.screen().in_graphics()) return;
  io.shift_window(window::kWork);
  DrawList marks = describe_grid_marks();
  zoom_for_frame(marks, current_frame(program));
  paint(io, marks);
}

void draw_atoms(Program& program) {
  const Scene scene = describe_atoms(program.store, current_frame(program));
  for (const SceneMolecule& molecule : scene.molecules) paint(program.io, molecule.items);
  program.drawn_atoms.insert(program.drawn_atoms.end(), scene.atoms.begin(), scene.atoms.end());
  settle_drawn_store(program.store, scene);
}

}  // namespace orbiteka

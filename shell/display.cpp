// The display refresh: describe the scene once, paint it once, then apply
// to the store what drawing does to it.
#include "shell/display.h"

#include "scene/screen/painter.h"
#include "shell/molecule_files.h"
#include "shell/screen_layout.h"

namespace orbiteka {

SceneFrame current_frame(const Program& program) {
  SceneFrame frame = frame_of(program.io, program.view_style, program.zoom_steps);
  frame.light = program.light_style;
  frame.zoom_centre = program.drawn_zoom_centre;
  frame.turn_across = program.turn_across;
  frame.turn_up = program.turn_up;
  return frame;
}

bool refresh_display(Program& program) {
  const MoleculeStore& store = program.store;
  if (store.addfile.empty() && store.chemical.empty()) return true;
  Services& io = program.io;
  io.shift_window(window::kWork);
  Scene scene = describe_scene(store, FolderGroupFiles(io.files(), ""), current_frame(program),
                               &program.orbital_room);

  paint_scene(program, scene);
  settle_drawn_store(program.store, scene);
  const bool read = !scene.unread_file;
  keep_lists(program.orbital_room, std::move(scene));
  return read;
}

void paint_scene(Program& program, Scene& scene) {
  if (scene.kind == Scene::Kind::nothing) return;
  program.drawn_atoms.clear();
  program.drawn_lobes.clear();
  program.drawn_placement.reset();
  ++program.drawings;
  program.drawn_zoom_centre = scene.zoom_centre;
  // Each group shows what reading its file shows: the status line names
  // the file, both bars are redrawn, the name field is blanked.
  paint_scene_molecules(
      program.io, scene,
      [&program](const SceneMolecule& group) {
        show_group_file_read(program, group.file_name, group.name);
        show_view_bar(program);
      },
      program.paint_room);
  if (scene.unread_file)
    program.io.notice(describe_read_fault(*scene.unread_file, scene.unread_fault));
  // Group pictures hold no atom of the store to point at.
  if (scene.kind == Scene::Kind::molecule) {
    // Swapped, not copied: the scene's list takes the last spots' room,
    // which keep_lists hands back for the next drawing.
    program.drawn_atoms.swap(scene.atoms);
    program.drawn_lobes.swap(scene.lobes);
    program.drawn_placement = scene.placement;
  }
}

void draw_grid_marks(Program& program) {
  Services& io = program.io;
  if (!io.screen().in_graphics()) return;
  io.shift_window(window::kWork);
  DrawList marks = describe_grid_marks();
  zoom_for_frame(marks, current_frame(program));
  paint(io, marks, program.paint_room);
}

void draw_atoms(Program& program) {
  const Scene scene = describe_atoms(program.store, current_frame(program));
  for (const SceneMolecule& molecule : scene.molecules)
    paint(program.io, molecule.items, program.paint_room);
  ++program.drawings;
  program.drawn_atoms.insert(program.drawn_atoms.end(), scene.atoms.begin(), scene.atoms.end());
  settle_drawn_store(program.store, scene);
}

}  // namespace orbiteka

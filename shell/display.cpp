// The display refresh. Atoms are gathered through their collection state
// (1 = not yet collected, 2 = collected), sorted by depth and drawn back to
// front, so nearer atoms cover farther ones; bonds, grid marks, the divider
// and the legend follow. With group records each group's file is loaded,
// turned, shifted and drawn in turn, the groups gathered the same way
// (state 0 = not yet collected, 1 = collected).
//
// Both collections move the very record they took. A "take the first
// uncollected record of number N, then move the first record of number N"
// step would move a different record whenever two records share a number
// (an atom number repeated in a file, or a group file attached twice) and
// could then put the same record back for ever.
#include "shell/display.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "geometry/coordinates.h"
#include "geometry/drawing.h"
#include "geometry/views.h"
#include "shell/molecule_files.h"
#include "shell/orbital_view.h"
#include "shell/painter.h"
#include "shell/screen_layout.h"

namespace orbiteka {

namespace {

// Grid geometry in virtual units (row first, then column).
constexpr int kGridTop = 1800, kGridRowStep = 3600, kGridBottom = 23400;
constexpr int kGridLeft = 1200, kGridColumnStep = 2400, kGridRight = 27600;
constexpr int kMarkLength = 40;
constexpr int kCentre = 12600;
constexpr int kCentreColumn = 14400;
constexpr int kDividerBottom = 27000;
constexpr int kGridColour = 1;
constexpr int kDividerColour = 2;

// Ten times the radius, rounded halves up, kept inside the program's
// 16-bit integers.
int atom_size(double radius) {
  const double size = std::floor(radius * 10 + 0.5);
  if (!(size >= -32768)) return -32768;  // NaN too
  if (size > 32767) return 32767;
  return static_cast<int>(size);
}

// The first position record of an atom.
const Location* location_of(const MoleculeStore& store, Int16 atom_no) {
  const AtomLocation* atom = store.atomlocation.first_of_atom(atom_no);
  return atom ? &atom->location : nullptr;
}

// The centre of the current window's inner area in virtual units.
VirtualPoint window_centre(const PcScreen& screen) {
  return {screen.inner_height() * screen.cell_height_px() * screen.virtual_rows_per_pixel() / 2.0,
          screen.inner_width() * 8 * screen.virtual_columns_per_pixel() / 2.0};
}

// The specified picture zoomed by the user (+ and -), or as it is.
bool zoomed_picture(const Program& program) {
  return program.view_style == ViewStyle::specified && program.zoom_steps != 0 &&
         program.io.screen().in_graphics();
}

// Paints the list into the current window and keeps a copy where the
// program asks for one.
void paint_and_record(Program& program, const DrawList& list) {
  paint(program.io, list);
  if (program.drawing_record)
    program.drawing_record->insert(program.drawing_record->end(), list.begin(), list.end());
}

// The same, zoomed when the user zoomed the specified picture.
void show(Program& program, const DrawList& list) {
  if (!zoomed_picture(program)) return paint_and_record(program, list);
  DrawList zoomed = list;
  zoom_draw_list(zoomed, zoom_factor(program.zoom_steps), window_centre(program.io.screen()));
  paint_and_record(program, zoomed);
}

// Where an atom of the specified picture lies, for the mouse: its disc, or
// its number's text cell when that is larger.
AtomSpot specified_spot(const Program& program, Int16 atom_no, ViewPoint p, int size) {
  constexpr double kCellRows = 1280, kCellColumns = 400;
  AtomSpot spot{atom_no,
                {26880 - 1.3 * p.v, double(p.h)},
                std::max(180.0 * size, kCellRows / 2),
                std::max(130.0 * size, kCellColumns / 2)};
  if (zoomed_picture(program)) {
    const double f = zoom_factor(program.zoom_steps);
    const VirtualPoint c = window_centre(program.io.screen());
    spot.centre = {c.row + f * (spot.centre.row - c.row), c.col + f * (spot.centre.col - c.col)};
    spot.half_rows *= f;
    spot.half_cols *= f;
  }
  return spot;
}

// Whether the shown view is one of the six: without one nothing can be
// placed on the screen.
bool view_known(const MoleculeStore& store) {
  return project_to_view(store, 0, 0, 0).has_value();
}

// Collects every atom in state 1 (each moved to the back in state 2), sorts
// them by depth, draws them, then puts every collected atom back in state 1
// at the front of the list.
void collect_and_draw_atoms(Program& program, bool paint_atoms = true) {
  MoleculeStore& store = program.store;
  // The view and switches cannot change while the atoms are drawn.
  const ShownView view(store);
  std::vector<AtomLocation> collected;
  std::vector<int> depths;  // (index into collected, depth) pairs
  collected.reserve(store.atomlocation.size());
  depths.reserve(2 * store.atomlocation.size());
  store.atomlocation.requeue_matching([](const AtomLocation& a) { return a.state == kAtomWaiting; },
                                      [&](AtomLocation& atom) {
                                        atom.state = kAtomCollected;
                                        const Location& at = atom.location;
                                        const auto seen = view.project(at.x, at.y, at.z);
                                        depths.push_back(static_cast<int>(collected.size()));
                                        depths.push_back(seen ? seen->d : 0);
                                        collected.push_back(atom);
                                      },
                                      End::back);

  if (paint_atoms) {
    const Monitor monitor = monitor_of(program.io);
    DrawList picture;
    const std::vector<int> sorted = sort_by_depth(depths);
    picture.reserve(sorted.size() / 2);
    for (std::size_t i = 0; i + 1 < sorted.size(); i += 2) {
      const AtomLocation& atom = collected[static_cast<std::size_t>(sorted[i])];
      const Location& at = atom.location;
      const int size = atom_size(at.radius);
      describe_atom(picture, view, monitor, atom.atom_no, at.x, at.y, at.z, size, at.colour);
      const ScaledPoint scaled = view.scale(at.x, at.y, at.z, size);
      if (const auto p = view.project(scaled.x, scaled.y, scaled.z))
        program.drawn_atoms.push_back(specified_spot(program, atom.atom_no, *p, scaled.s));
    }
    show(program, picture);
  }

  store.atomlocation.requeue_matching(
      [](const AtomLocation& a) { return a.state == kAtomCollected; },
      [](AtomLocation& a) { a.state = kAtomWaiting; }, End::front);
}

// Every bond from the side of each of its orbitals, so twice per bond.
void draw_bonds(Program& program) {
  const MoleculeStore& store = program.store;
  const Monitor monitor = monitor_of(program.io);
  const ShownView view(store);
  DrawList picture;
  // The atom and partner of each orbital come from the index, so the pass
  // does not read the orbital records (the mark goes on by reference).
  store.chemical.for_each_summary([&](OrbitalSummary orbital, const Chemical& record) {
    if (orbital.partner == 0) return;
    const Location* from = location_of(store, orbital.atom_no);
    const Location* to = location_of(store, orbital.partner);
    if (!from || !to) return;
    describe_bond(picture, view, monitor, from->x, from->y, from->z, to->x, to->y, to->z,
                  record.orbital.mark);
  });
  show(program, picture);
}

// The orbital view of the atoms now in the store, fitted to the work window
// or (groups) at the specified picture's scale.
void draw_orbital_view(Program& program, bool fit) {
  const PcScreen& screen = program.io.screen();
  OrbitalFrame frame;
  frame.monitor = monitor_of(program.io);
  frame.width_px = screen.inner_width() * 8;
  frame.height_px = screen.inner_height() * screen.cell_height_px();
  frame.rows_per_pixel = screen.virtual_rows_per_pixel();
  frame.columns_per_pixel = screen.virtual_columns_per_pixel();
  frame.cell_height_px = screen.cell_height_px();
  frame.fit = fit;
  frame.zoom_steps = program.zoom_steps;
  OrbitalScene scene = describe_orbital_view(program.store, frame);
  paint_and_record(program, scene.items);
  program.drawn_atoms = std::move(scene.atoms);
}

// The molecule now in the store, drawn over window 3 as it is; in the
// orbital view fitted to the window unless groups are drawn.
void draw_molecule(Program& program, bool fit = true) {
  Services& io = program.io;
  const MoleculeStore& store = program.store;
  io.shift_window(window::kWork);
  if (store.atomlocation.empty()) return;
  const ChemicalName* name = store.chemical_name.first();
  if (!name) return;
  io.set_cursor(1, 50);
  io.write_text(name->name);
  if (!view_known(store)) return;

  if (program.view_style == ViewStyle::orbital && io.screen().in_graphics()) {
    // The store goes through the same collection as for the specified
    // picture, so that a saved file does not depend on the view shown.
    collect_and_draw_atoms(program, false);
    draw_orbital_view(program, fit);
  } else {
    collect_and_draw_atoms(program);
    draw_bonds(program);
  }
  if (io.screen().in_graphics() && program.view_style == ViewStyle::specified) {
    if (switches_match(program, kGridMarks, kGridMarks)) draw_grid_marks(program);
    if (switches_match(program, kDividerLine, kDividerLine))
      show(program,
           {DrawLine{kGridTop, kCentreColumn, kDividerBottom, kCentreColumn, kDividerColour}});
  }

  // Eight characters in the four-column legend window: two rows, the cursor
  // left at the start of the third, which the next legend scrolls away.
  io.shift_window(window::kLegend);
  io.write_text(view_label(store));
}

// Draws each group: its file loaded, turned by its angles, shifted by its
// offset. Groups are gathered in state 0, each put back at the front in
// state 1, and all put back in state 0 at the end, also when a file cannot
// be read (else the remaining groups would never be drawn again).
bool draw_groups(Program& program) {
  MoleculeStore& store = program.store;
  std::vector<AddFile> collected;
  std::vector<int> depths;  // (index into collected, depth) pairs
  store.addfile.requeue_matching([](const AddFile& g) { return g.state == kGroupWaiting; },
                                 [&](AddFile& group) {
                                   group.state = kGroupCollected;
                                   const auto seen =
                                       project_to_view(store, group.x, group.y, group.z);
                                   depths.push_back(static_cast<int>(collected.size()));
                                   depths.push_back(seen ? seen->d : 0);
                                   collected.push_back(group);
                                 },
                                 End::front);

  bool all_read = true;
  const std::vector<int> sorted = sort_by_depth(depths);
  for (std::size_t i = 0; i + 1 < sorted.size(); i += 2) {
    const AddFile& group = collected[static_cast<std::size_t>(sorted[i])];
    clear_molecule(store);
    if (!read_molecule_keeping_settings(program, group.file_name)) {
      all_read = false;
      break;
    }
    show_view_bar(program);
    place_group_atoms(store, group);
    draw_molecule(program, false);
    clear_molecule(store);
  }

  reset_group_states(store);
  return all_read;
}

}  // namespace

bool refresh_display(Program& program) {
  MoleculeStore& store = program.store;
  Services& io = program.io;
  if (!store.addfile.empty()) {
    // Group pictures hold no atom of the store to point at.
    program.drawn_atoms.clear();
    const Int16 atom_count = next_atom_number(store);
    clear_molecule(store);
    io.shift_window(window::kWork);
    io.clear_window();
    const bool drawn = draw_groups(program);
    program.drawn_atoms.clear();
    if (!drawn) return false;
    store.atom_count.replace({atom_count});
    return true;
  }
  if (!store.chemical.empty()) {
    program.drawn_atoms.clear();
    io.shift_window(window::kWork);
    io.clear_window();
    draw_molecule(program);
  }
  return true;
}

void draw_grid_marks(Program& program) {
  Services& io = program.io;
  if (!io.screen().in_graphics()) return;
  io.shift_window(window::kWork);
  DrawList marks;
  for (int column = kGridLeft; column <= kGridRight; column += kGridColumnStep)
    for (int row = kGridTop; row <= kGridBottom; row += kGridRowStep)
      marks.push_back(DrawLine{row, column, row, column + kMarkLength, kGridColour});
  marks.push_back(DrawLine{kCentre, kGridLeft, kCentre, kGridRight, kGridColour});
  marks.push_back(DrawLine{kGridTop, kCentreColumn, kGridBottom, kCentreColumn, kGridColour});
  show(program, marks);
}

void draw_atoms(Program& program) {
  if (view_known(program.store)) collect_and_draw_atoms(program);
}

}  // namespace orbiteka

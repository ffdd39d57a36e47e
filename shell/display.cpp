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
#include "geometry/molecule_reading.h"
#include "geometry/molecule_reset.h"
#include "geometry/views.h"
#include "platform/file_picker.h"
#include "shell/screen_layout.h"
#include "store/molecule_file.h"

namespace orbiteka {

namespace {

constexpr std::string_view kReadMessage = "Chemical has been read from disk";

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
  const auto ref = store.atomlocation.find_first_of_atom(atom_no);
  return ref ? &store.atomlocation.at(*ref).location : nullptr;
}

// Whether the shown view is one of the six: without one nothing can be
// placed on the screen.
bool view_known(const MoleculeStore& store) {
  return project_to_view(store, 0, 0, 0).has_value();
}

// Collects every atom in state 1 (each moved to the back in state 2), sorts
// them by depth, draws them, then puts every collected atom back in state 1
// at the front of the list.
void collect_and_draw_atoms(Program& program) {
  MoleculeStore& store = program.store;
  std::vector<AtomLocation> collected;
  std::vector<int> depths;  // (index into collected, depth) pairs
  for (;;) {
    const auto ref =
        store.atomlocation.find_first([](const AtomLocation& a) { return a.state == 1; });
    if (!ref) break;
    AtomLocation atom = store.atomlocation.at(*ref);
    store.atomlocation.remove_record(*ref);
    atom.state = 2;
    store.atomlocation.append_back(atom);
    const Location& at = atom.location;
    const auto seen = project_to_view(store, at.x, at.y, at.z);
    depths.push_back(static_cast<int>(collected.size()));
    depths.push_back(seen ? seen->d : 0);
    collected.push_back(std::move(atom));
  }

  const std::vector<int> sorted = sort_by_depth(depths);
  for (std::size_t i = 0; i + 1 < sorted.size(); i += 2) {
    const AtomLocation& atom = collected[static_cast<std::size_t>(sorted[i])];
    const Location& at = atom.location;
    draw_atom(program.io, store, atom.atom_no, at.x, at.y, at.z, atom_size(at.radius), at.colour);
  }

  for (;;) {
    const auto ref =
        store.atomlocation.find_first([](const AtomLocation& a) { return a.state == 2; });
    if (!ref) return;
    AtomLocation atom = store.atomlocation.at(*ref);
    store.atomlocation.remove_record(*ref);
    atom.state = 1;
    store.atomlocation.insert_front(std::move(atom));
  }
}

// Every bond from the side of each of its orbitals, so twice per bond.
void draw_bonds(Program& program) {
  const MoleculeStore& store = program.store;
  for (const Chemical& orbital : store.chemical) {
    if (orbital.orbital.partner == 0) continue;
    const Location* from = location_of(store, orbital.atom_no);
    const Location* to = location_of(store, orbital.orbital.partner);
    if (!from || !to) continue;
    draw_bond(program.io, store, from->x, from->y, from->z, to->x, to->y, to->z,
              orbital.orbital.mark);
  }
}

// The molecule now in the store, drawn over window 3 as it is.
void draw_molecule(Program& program) {
  Services& io = program.io;
  const MoleculeStore& store = program.store;
  io.shift_window(window::kWork);
  if (store.atomlocation.empty()) return;
  const ChemicalName* name = store.chemical_name.first();
  if (!name) return;
  io.set_cursor(1, 50);
  io.write_text(name->name);
  if (!view_known(store)) return;

  collect_and_draw_atoms(program);
  draw_bonds(program);
  if (io.screen().in_graphics()) {
    if (switches_match(program, kGridMarks, kGridMarks)) draw_grid_marks(program);
    if (switches_match(program, kDividerLine, kDividerLine))
      io.draw_line(kGridTop, kCentreColumn, kDividerBottom, kCentreColumn, kDividerColour);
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
  for (;;) {
    const auto ref = store.addfile.find_first([](const AddFile& g) { return g.state == 0; });
    if (!ref) break;
    AddFile group = store.addfile.at(*ref);
    store.addfile.remove_record(*ref);
    group.state = 1;
    store.addfile.insert_front(group);
    const auto seen = project_to_view(store, group.x, group.y, group.z);
    depths.push_back(static_cast<int>(collected.size()));
    depths.push_back(seen ? seen->d : 0);
    collected.push_back(std::move(group));
  }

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
    rotate_atoms(store, 'X', group.angle_x, 1);
    rotate_atoms(store, 'Y', group.angle_y, 1);
    rotate_atoms(store, 'Z', group.angle_z, 1);
    shift_atoms(store, group.x, group.y, group.z, 1);
    draw_molecule(program);
    clear_molecule(store);
  }

  reset_group_states(store);
  return all_read;
}

}  // namespace

bool read_molecule(Program& program, const std::string& file_name) {
  if (!read_molecule_records(program.store, program.io.files(), file_name)) return false;
  show_view_bar(program);
  show_status(program, kReadMessage);
  return true;
}

std::optional<std::string> choose_molecule_file(Program& program) {
  // The path is one that names no directory: the list is the current one's.
  return choose_file(program.io, "vardel", "*.DAT");
}

bool save_molecule(Program& program, const std::string& file_name) {
  if (save_store(program.io.files(), file_name, program.store)) return true;
  // One line of the status window (79 characters, else it scrolls): a long
  // name is cut in the middle.
  constexpr std::size_t kHead = 16, kTail = 17;
  std::string shown = file_name;
  if (shown.size() > kHead + 3 + kTail)
    shown = shown.substr(0, kHead) + "..." + shown.substr(shown.size() - kTail);
  program.held_status = "    Could not write " + shown + " - molecule not saved";
  show_status(program, program.held_status);
  return false;
}

bool refresh_display(Program& program) {
  MoleculeStore& store = program.store;
  Services& io = program.io;
  if (!store.addfile.empty()) {
    const Int16 atom_count = next_atom_number(store);
    clear_molecule(store);
    io.shift_window(window::kWork);
    io.clear_window();
    if (!draw_groups(program)) return false;
    store.atom_count.replace({atom_count});
    return true;
  }
  if (!store.chemical.empty()) {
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
  for (int column = kGridLeft; column <= kGridRight; column += kGridColumnStep)
    for (int row = kGridTop; row <= kGridBottom; row += kGridRowStep)
      io.draw_line(row, column, row, column + kMarkLength, kGridColour);
  io.draw_line(kCentre, kGridLeft, kCentre, kGridRight, kGridColour);
  io.draw_line(kGridTop, kCentreColumn, kGridBottom, kCentreColumn, kGridColour);
}

void draw_atoms(Program& program) {
  if (view_known(program.store)) collect_and_draw_atoms(program);
}

bool read_molecule_keeping_settings(Program& program, const std::string& file_name) {
  MoleculeStore& store = program.store;
  Services& io = program.io;
  const Symbol command = active_command(store);
  const Symbol view = shown_view(store);
  const Symbol name = molecule_name(store);
  const Int16 flags = display_flags(store);

  if (!read_molecule(program, file_name)) return false;

  io.shift_window(window::kStatus);
  io.set_attribute(kBrightGreen);
  io.clear_window();
  io.write_text(file_name);
  io.write_text(" read from disk");
  io.shift_window(window::kWork);

  store.commandactive.replace({command});
  store.viewshown.replace({view});
  store.chemical_name.replace({name});
  store.grid.replace({flags});
  show_command_bar(program);
  show_view_bar(program);

  io.shift_window(window::kWork);
  io.set_cursor(1, 50);
  io.write_text(std::string(21, ' '));
  io.set_cursor(1, 50);
  io.write_text(name);
  return true;
}

}  // namespace orbiteka

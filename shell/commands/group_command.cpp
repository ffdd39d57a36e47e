// The group command: builds a larger structure from saved molecules. Each
// molecule file becomes a group record (file, offset, turn angles); the
// first is taken as it is, every further one is turned by angles the user
// types and joined atom to atom to a group already there.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "geometry/coordinates.h"
#include "geometry/drawing.h"
#include "geometry/views.h"
#include "scene/scene.h"
#include "scene/screen/painter.h"
#include "shell/commands/commands.h"
#include "shell/marker_walk.h"
#include "shell/molecule_files.h"
#include "shell/screen_layout.h"

namespace orbiteka {

namespace {

constexpr double kGroupMarkerFactor = 2.0;
// The bond between two joined atoms is 1300 model units per unit of their
// radii.
constexpr double kBondUnitsPerRadius = 1300;
constexpr Int16 kLastNumber = std::numeric_limits<Int16>::max();

// Clears window 3, asks for the group's file and lets the user pick it.
std::optional<std::string> pick_group_file(Program& program) {
  program.io.clear_window();
  show_status(program, "Select new Group to attach");
  return choose_molecule_file(program);
}

void show_empty_work_window(Program& program) {
  show_view_bar(program);
  program.io.shift_window(window::kWork);
  program.io.clear_window();
}

// The extent of the atoms now in the store, so a group's offset can be
// checked against the coordinate range before it is stored.
struct Extent {
  int min_x = 0, max_x = 0, min_y = 0, max_y = 0, min_z = 0, max_z = 0;
};
Extent atom_extent(const MoleculeStore& store) {
  Extent e;
  bool first = true;
  for (const AtomLocation& a : store.atomlocation) {
    const Location& at = a.location;
    if (first) {
      e = {at.x, at.x, at.y, at.y, at.z, at.z};
      first = false;
      continue;
    }
    e.min_x = std::min<int>(e.min_x, at.x), e.max_x = std::max<int>(e.max_x, at.x);
    e.min_y = std::min<int>(e.min_y, at.y), e.max_y = std::max<int>(e.max_y, at.y);
    e.min_z = std::min<int>(e.min_z, at.z), e.max_z = std::max<int>(e.max_z, at.z);
  }
  return e;
}
bool fits(const Extent& e, const Point3& offset) {
  return in_coordinate_range(long{e.min_x} + offset.x) &&
         in_coordinate_range(long{e.max_x} + offset.x) &&
         in_coordinate_range(long{e.min_y} + offset.y) &&
         in_coordinate_range(long{e.max_y} + offset.y) &&
         in_coordinate_range(long{e.min_z} + offset.z) &&
         in_coordinate_range(long{e.max_z} + offset.z);
}

// The first group record of the number.
const Group* group_record(const MoleculeStore& store, int number) {
  const auto ref =
      store.addfile.find_first([number](const Group& g) { return g.group_no == number; });
  return ref ? &store.addfile.at(*ref) : nullptr;
}

// The group marker: a cross of factor 2 at the group's offset from the
// drawing centre. Only a graphics screen has lines.
void mark_group(Program& program, int number, int colour) {
  const MoleculeStore& store = program.store;
  const Group* group = group_record(store, number);
  if (!group || !program.io.screen().in_graphics()) return;
  const int c = rotation_centre(store);
  DrawList cross;
  describe_atom_marker(cross, store, {group->x + c, group->y + c, group->z + c}, kGroupMarkerFactor,
                       colour);
  paint(program.io, cross, program.paint_room);
}

// The group marker walk: each space moves the mark to the next group (after
// the last, back to group 1) and shows its file name; any other key chooses
// the marked group. The first key was read by the caller.
int select_group_by_space(Program& program, std::optional<Key> key) {
  Services& io = program.io;
  const int groups = next_atom_number(program.store) - 1;
  return walk_by_space(io, key, 1, [&](int n) {
    if (groups < 1) return std::optional<int>();
    const int next = n % groups + 1;
    mark_group(program, n, kEraseColour);
    io.set_cursor(1, 50);
    if (const Group* group = group_record(program.store, next)) io.write_text(group->file_name);
    io.write_text("        ");
    mark_group(program, next, kMarkColour);
    return std::optional<int>(next);
  });
}

// Reads a group's file (from the current directory) into the store as the
// picture shows the group, turned and shifted, with the status line and the
// bars as for any group read; false, with a notice and the store as it was,
// when the file cannot be read.
bool read_laid_out_group(Program& program, const Group& group) {
  ReadFault fault;
  std::optional<MoleculeStore> file =
      FolderGroupFiles(program.io.files(), "").read(group.file_name, fault);
  if (!file) {
    program.io.notice(describe_read_fault(group.file_name, fault));
    return false;
  }
  program.store = lay_out_group(program.store, group, std::move(*file));
  show_group_file_read(program, group.file_name, molecule_name(program.store));
  return true;
}

bool attach_first_group(Program& program) {
  MoleculeStore& store = program.store;
  const auto file = pick_group_file(program);
  if (!file) return false;
  show_empty_work_window(program);
  if (!read_molecule_keeping_settings(program, *file)) return false;
  // The group is recorded once its file has been read: a group whose file
  // cannot be read would make every later refresh fail.
  store.addfile.insert_front({1, *file, 0, 0, 0, 0.0, 0.0, 0.0, 0});
  store.atom_count.replace({2});
  program.step_label = "Group 1 " + *file;
  return true;
}

// Reads the file and draws its atoms turned by the angles (degrees, about X,
// then Y, then Z); atom_count is set to the new group's number again.
bool preview_group(Program& program, const std::string& file, Int16 number, double ax, double ay,
                   double az) {
  MoleculeStore& store = program.store;
  if (!read_molecule_keeping_settings(program, file)) return false;
  const bool turned = rotate_atoms(store, 'X', ax, 1) && rotate_atoms(store, 'Y', ay, 1) &&
                      rotate_atoms(store, 'Z', az, 1);
  store.atom_count.replace({number});
  return turned;
}

bool attach_further_group(Program& program) {
  MoleculeStore& store = program.store;
  Services& io = program.io;
  // Group numbers share the 16-bit count with atom numbers: at the last
  // number no group can be attached, since the count after it would not fit.
  if (next_atom_number(store) == kLastNumber) return false;
  const auto file = pick_group_file(program);
  if (!file) {
    clear_molecule(store);
    return false;
  }
  show_empty_work_window(program);
  const Int16 number = next_atom_number(store);
  if (!read_molecule_keeping_settings(program, *file)) {
    clear_molecule(store);
    return false;
  }
  draw_atoms(program);
  store.atom_count.replace({number});

  io.set_cursor(0, 0);
  std::optional<Int16> angles[3];
  for (int axis = 0; axis < 3; ++axis) {
    io.write_text(std::string("Angle to rotate around ") + "XYZ"[axis] + " axis : ");
    angles[axis] = io.read_integer();
    if (!angles[axis]) return false;
  }
  const double ax = -*angles[0], ay = -*angles[1], az = -*angles[2];

  if (!preview_group(program, *file, number, ax, ay, az)) return false;
  io.clear_window();
  draw_atoms(program);
  const Extent extent = atom_extent(store);
  const auto own_atom = select_atom_by_space(program);
  if (!own_atom) return false;

  clear_molecule(store);
  refresh_display(program);
  show_status(program, " use space to mark group to bond to, CR to select");
  const int target = select_group_by_space(program, io.read_key());

  const Group* group = group_record(store, target);
  if (!group) return false;
  const Group target_group = *group;
  if (!read_laid_out_group(program, target_group)) return false;
  const auto joined_atom = select_atom_by_space(program);
  if (!joined_atom) return false;

  io.clear_window();
  clear_molecule(store);
  for (std::string_view line :
       {"A  Angle specified", "B  Back", "F  Front", "L  Left", "R  Right", "T  Top", "U  Under"}) {
    io.write_text(line);
    io.new_line();
  }
  io.write_text("Select Location for new group : ");
  const int distance = round_half_up(kBondUnitsPerRadius * own_atom->radius +
                                     kBondUnitsPerRadius * joined_atom->radius);
  const auto key = io.read_key();
  if (!key || key->type != KeyType::ch) return false;
  int angle = 0;
  if (key->ch == 'a') {
    io.new_line();
    io.write_text("Enter angle clockwise from top ");
    const auto typed = io.read_integer();
    if (!typed) return false;
    angle = *typed;
  }
  const Point3 between{joined_atom->at.x - own_atom->at.x, joined_atom->at.y - own_atom->at.y,
                       joined_atom->at.z - own_atom->at.z};
  const auto offset = place_location(store, static_cast<char>(key->ch), between, distance, angle);
  // A group whose atoms would leave the coordinate range is not attached.
  if (!offset || !fits(extent, *offset)) {
    io.notice("The new group would leave the drawing space: not attached");
    return false;
  }
  program.step_label = "Group " + format_integer(number) + " " + *file;

  store.atom_count.replace({static_cast<Int16>(number + 1)});
  store.addfile.insert_front({number, *file, static_cast<Int16>(offset->x),
                              static_cast<Int16>(offset->y), static_cast<Int16>(offset->z), ax, ay,
                              az, 0});
  refresh_display(program);
  return true;
}

}  // namespace

bool group_command(Program& program) {
  if (program.store.addfile.empty()) return attach_first_group(program);
  return attach_further_group(program);
}

}  // namespace orbiteka

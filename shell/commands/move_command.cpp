// The move menu: moving the whole molecule (or the groups) or one atom with
// the positioning cross, recolouring an element, deleting an atom, and
// turning the molecule about an axis. It needs a graphics screen.
#include <cmath>
#include <string>
#include <string_view>

#include "geometry/coordinates.h"
#include "geometry/molecule_editing.h"
#include "shell/commands/commands.h"
#include "shell/marker_walk.h"
#include "shell/screen_layout.h"

namespace orbiteka {

namespace {

// A group has no single radius to scale by, so its cross has this one fixed size.
constexpr int kGroupMarkerSize = 2000;
constexpr double kMarkerPerRadius = 900;

// The cross the user steps from the start point with the cursor keys, in
// window 3, its first step to the right taken at once; the accepted point.
std::optional<Point3> place_cross(Program& program, Point3 start, int size) {
  program.io.shift_window(window::kWork);
  return position_marker(program, Key::of(KeyType::right), start, size);
}

// The cross of an atom is 900 model units per unit of its radius.
std::optional<Point3> place_atom_cross(Program& program, Point3 start, double radius) {
  // A radius of 1.5 gives a cross of 1350.
  return place_cross(program, start, round_half_up(radius * kMarkerPerRadius));
}

// Group positions are offsets from the model centre, while the cross works in absolute
// coordinates, so the centre is added to get the start point. It cancels out again in the shift:
// group 1 at x = 100, with its cross accepted at centre + 350, gives a shift of 250.
bool move_groups(Program& program, const Group& group_one) {
  const int c = kModelCentre;
  const Point3 start{group_one.x + c, group_one.y + c, group_one.z + c};
  refresh_display(program);
  const auto to = place_cross(program, start, kGroupMarkerSize);
  // Leaving here on a cancelled cross or a refused shift keeps the old step label and the picture
  // already on the screen.
  if (!to || !shift_groups(program.store, to->x - start.x, to->y - start.y, to->z - start.z, 1))
    return false;
  program.io.clear_window();
  program.step_label = "Move the groups";
  refresh_display(program);
  return true;
}

// Atom 1 is the handle for the whole molecule: the cross starts on it and takes its size from its
// radius, and the distance it is moved is applied as the shift. Without an atom 1 there is nothing
// to start from, and the move is refused.
bool move_all_atoms(Program& program) {
  MoleculeStore& store = program.store;
  refresh_display(program);
  const auto ref = store.atomlocation.find_first_of_atom(1);
  if (!ref) return false;
  const Location first = store.atomlocation.at(*ref).location;
  const Point3 start{first.x, first.y, first.z};
  const auto to = place_atom_cross(program, start, first.radius);
  // With atom 1 at x = 5000 and the cross accepted at 5300, the x shift is 300.
  if (!to || !shift_atoms(store, to->x - start.x, to->y - start.y, to->z - start.z, 1))
    return false;
  program.io.clear_window();
  program.step_label = "Move all atoms";
  refresh_display(program);
  return true;
}

// Gives one atom a new place and leaves the location records of the others alone. The atom's own
// record is taken out and put back at the front, so the order of atomlocation changes.
bool move_single_atom(Program& program) {
  MoleculeStore& store = program.store;
  refresh_display(program);
  const auto atom = select_atom_by_space(program);
  if (!atom) return false;
  const auto to = place_atom_cross(program, atom->at, atom->radius);
  const auto ref = store.atomlocation.find_first_of_atom(atom->atom_no);
  // Both are checked before the record is removed, so a cancelled cross loses no atom.
  if (!to || !ref) return false;
  // A full copy, taken while the record still exists; all but the three coordinates goes back
  // unchanged.
  AtomLocation moved = store.atomlocation.at(*ref);
  store.atomlocation.remove_record(*ref);
  moved.location.x = static_cast<Int16>(to->x);
  moved.location.y = static_cast<Int16>(to->y);
  moved.location.z = static_cast<Int16>(to->z);
  store.atomlocation.insert_front(std::move(moved));
  program.step_label = "Move atom " + format_integer(atom->atom_no);
  refresh_display(program);
  return true;
}

bool change_colour(Program& program) {
  Services& io = program.io;
  io.write_text("Select element to change color of: ");
  const auto element = io.read_line();
  if (!element) return false;
  io.new_line();
  std::string upper = *element;
  // Only a to z are raised, so "cl" and "CL" name the same element.
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  io.write_text("Select color  ");
  // Each number is written in its own colour, which makes the prompt its own legend.
  for (int n = 1; n <= 15; ++n) {
    io.set_attribute(static_cast<std::uint8_t>(n));
    io.write_integer(n);
    io.write_text(" ");
  }
  io.set_attribute(kBrightWhite);
  io.write_text(" : ");
  const auto colour = io.read_integer();
  if (!colour) return false;
  recolour_element(program.store, upper, *colour);
  program.step_label = "Colour of " + upper;
  // Needed for an empty store too, where refresh_display returns without drawing and the menu text
  // would stay.
  io.clear_window();
  refresh_display(program);
  return true;
}

bool delete_atom_command(Program& program) {
  Services& io = program.io;
  io.write_text("Select atom to delete : ");
  const auto n = io.read_integer();
  if (!n) return false;
  io.new_line();
  program.step_label = "Delete atom " + format_integer(*n);
  // The drawing is left as it is until the next refresh.
  if (!delete_atom(program.store, *n)) {
    io.notice("There is no atom " + format_integer(*n));
    return false;
  }
  return true;
}

// The typed angle is negated for rotate_atoms: 30 is passed on as -30. Atom 1's place is copied
// before the turn because the shift is worked out from the old place, not the turned one.
bool rotate_molecule(Program& program, char axis) {
  Services& io = program.io;
  MoleculeStore& store = program.store;
  io.write_text("Enter Angle to Rotate around ");
  io.write_char(static_cast<std::uint8_t>(axis));
  io.write_text(" axis : ");
  const auto degrees = io.read_integer();
  if (!degrees) return false;
  const auto ref = store.atomlocation.find_first_of_atom(1);
  if (!ref) return false;
  const Location first = store.atomlocation.at(*ref).location;
  const int c = rotation_centre(store);
  // The turn and the shift that brings atom 1's old place to the centre are
  // one move: when either would leave the coordinate range, nothing moves.
  const MoleculeStore before = store;
  if (!rotate_atoms(store, axis, -static_cast<double>(*degrees), 1) ||
      !shift_atoms(store, c - first.x, c - first.y, c - first.z, 1)) {
    // When only the shift fails, the turn has already changed the store, so the whole copy is put
    // back.
    store = before;
    return false;
  }
  io.clear_window();
  program.step_label = std::string("Rotate about ") + axis + " by " + format_integer(*degrees);
  refresh_display(program);
  return true;
}

bool move_action(Program& program, const Key& key) {
  if (key.type != KeyType::ch) return false;
  switch (key.ch) {
    case 'a': {
      // Group record 1 decides what "all" means: if it exists the groups move, with its position
      // as the reference; otherwise the atoms do.
      const auto group =
          program.store.addfile.find_first([](const Group& g) { return g.group_no == 1; });
      if (group) return move_groups(program, program.store.addfile.at(*group));
      return move_all_atoms(program);
    }
    case 'c':
      return change_colour(program);
    case 'd':
      return delete_atom_command(program);
    case 'm':
      return move_single_atom(program);
    case 'x':
    case 'y':
    case 'z':
      // The letter is raised to a capital for the prompt and for rotate_atoms: 'x' becomes 'X'.
      return rotate_molecule(program, static_cast<char>(key.ch - 'a' + 'A'));
    default:
      return false;
  }
}

}  // namespace

bool move_menu(Program& program) {
  Services& io = program.io;
  if (!io.screen().in_graphics()) {
    io.new_line();
    io.write_text("    Move command not allowed with text monitor");
    return false;
  }
  for (std::string_view line :
       {"A   Move all atoms", "C   Change color of an element", "D   Delete Atom",
        "M   Move single atom", "X   Rotate around X axis", "Y   Rotate around Y axis",
        "Z   Rotate around Z axis"}) {
    io.write_text(line);
    io.new_line();
  }
  io.write_text("Select Command : ");
  show_status(program, "Move Directory - Use CR for no selection");
  const auto key = io.read_key();
  io.new_line();
  if (!key) return false;
  if (move_action(program, *key)) return true;
  if (key->type == KeyType::ch &&
      std::string_view("acdmxyz").find(static_cast<char>(key->ch)) != std::string_view::npos)
    return false;
  // The answer as read_letter would give it: the character, Enter as
  // code 13, Esc as 27, any other key as an extended one.
  char answer = 0;
  if (key->type == KeyType::ch) answer = static_cast<char>(key->ch);
  if (key->type == KeyType::cr) answer = 13;
  if (key->type == KeyType::esc) answer = 27;
  if (key->type == KeyType::space) answer = 32;
  tell_menu_closed(program, "Move", "A C D M X Y Z", std::string_view(&answer, 1));
  return false;
}

}  // namespace orbiteka

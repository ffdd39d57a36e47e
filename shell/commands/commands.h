// The commands started from the command loop, and the loop itself. Each
// command either completes (true) or fails (false); either way control goes
// back to the loop and nothing is undone.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <span>
#include <string_view>

#include "platform/base/keys.h"
#include "shell/program.h"

namespace orbiteka {

// Looks at the command loop from outside (the test tools that check the
// store after every command): before_command is called once for each key
// the loop is about to dispatch, with the store as the command finds it, and
// after_command once the command ran, with the store as the command left it.
class CommandWatcher {
 public:
  virtual ~CommandWatcher() = default;
  virtual void before_command(const Program&, const Key&) {}
  virtual void after_command(const Program& program, const Key& key) = 0;
  // The monitor menu got a key other than 1 to 4, so the program ends
  // before its first command.
  virtual void monitor_refused() {}
};

// Which keys choose a monitor, for a front end to tell after a key that
// chose none ended the program.
inline constexpr std::string_view kMonitorKeys =
    "orbiteka: the monitor menu takes 1 (CGA 640 x 200), 2 (EGA 640 x 200), "
    "3 (EGA 640 x 350) or 4 (text only); any other key ends the program";

// The program's entry: fills the store with the start-up settings, shows the
// monitor menu, builds the work screen and runs the command loop until Q.
// Returns the exit status when the program ends (Q, an invalid monitor
// choice, Ctrl-Break or the end of keyboard input). The watcher, when given,
// sees the store after every command.
// The import reader, when given, lets F R read molecules of other formats.
// With an exercise, the program tells its task in notices once the work
// screen is there, and the check key compares the molecule with its answer.
int run_program(Services& services, CommandWatcher* watcher = nullptr,
                std::function<ImportedMolecule(const std::string&)> import_reader = {},
                std::optional<LoadedExercise> exercise = std::nullopt);

// run_program in its two halves, for drivers that start a program once and
// run many command loops from copies of it (the fuzzing tools). start_program
// fills the store with the start-up settings, shows the monitor menu and
// builds the work screen; it gives the exit status when the program ended
// there (an invalid monitor choice, Ctrl-Break, the end of input), nothing
// when the program is ready for its command loop. run_command_loop runs the
// loop of a started program until the program ends, keeps an unsaved
// molecule as the end of a run does, and returns the exit status. Pointer
// events reach the program while a PointerInput for it lives.
std::optional<int> start_program(Program& program);
int run_command_loop(Program& program, CommandWatcher* watcher = nullptr);

// The binding table run_program gives the program: every key the command
// loop knows, with its bar name and handler. For drivers that build a
// Program themselves.
std::span<const Command> command_table();

// Runs the first binding of the program's table whose key matches; false
// for a key bound to nothing.
bool dispatch_key(Program& program, const Key& key);
// The binding a key runs (CR: the active command's); nullptr for a key
// bound to nothing.
const Command* command_of_key(const Program& program, const Key& key);
// Runs the key as the command loop does: dispatch_key, and when the command
// changed the molecule, an undo step that names it.
bool run_command_key(Program& program, const Key& key);

// F5, +, - and 0: the view style and the zoom, kept in the program; the
// picture is drawn again and the store stays as it was. F5 switches
// between the standard picture and the orbital view; + and - zoom in and
// out (false beyond the zoom's range); 0 goes back to the fit.
bool switch_view_style(Program& program);
// K: the check. Compares the molecule in memory with the exercise's answer
// and tells in notices the real molecule's lengths and angles beside the
// model's when it is one of the reference molecules, what is right, the
// exercise's hints when it is not right yet, and last (the notice the
// window and the terminal keep in view) the first difference or "All
// right". Without an exercise it says how to open one (X), and still gives
// the real values. Changes nothing: neither the store nor any file.
bool check_command(Program& program);
// The exercise's title and task in notices, and which key checks.
void tell_exercise(Program& program);
// X: an exercise file of the current folder (*.EXR) chosen from the file
// list becomes the exercise K checks against, its task told in notices. A
// file that cannot be read, or an answer that cannot, is told in a notice
// and the exercise before stays. Changes neither the store nor any file.
bool open_exercise_command(Program& program);
bool zoom_in(Program& program);
bool zoom_out(Program& program);
bool zoom_to_fit(Program& program);
// L: the orbital view's light style (a white ground for projectors and
// paper) and back to the dark one; the picture is drawn again in the
// orbital view.
bool switch_light_style(Program& program);
// 4 and 6 turn the orbital view's molecule about the screen's upright axis,
// 8 and 2 about its level axis (as the arrows of a number pad), 15 degrees
// a key; 0 turns it back with the fit. The turn is the view's: the store
// stays as it was.
bool turn_left(Program& program);
bool turn_right(Program& program);
bool turn_up(Program& program);
bool turn_down(Program& program);

// The Atom command: periodic chart and entry field.
bool enter_atoms(Program& program);
// The Bond command: candidate bonds between two atoms, the chosen bond made
// and its atoms placed.
bool bond_atoms(Program& program);
// The Hybrid command.
bool hybridize_atom(Program& program);
// The Ionize command.
bool ionize_atom(Program& program);
// The setup menu.
bool setup_menu(Program& program);
// The files menu: delete, minimize, change directory, read, write.
bool files_menu(Program& program);
// The move menu: move all atoms or the groups, move one atom, recolour an
// element, delete an atom, rotate about an axis.
bool move_menu(Program& program);
// The group command: attaches a molecule file as a new group.
bool group_command(Program& program);
// The hint key: after an import, a notice names the next step towards the
// imported molecule. Changes nothing.
bool hint_command(Program& program);
// Builds an imported molecule (F R of a file of another format) with the
// builder's keys run through a command loop of its own, and makes it the
// molecule in memory, its name the source's; the molecule becomes the hint
// key's target. False, with a notice that says why and nothing changed,
// when the file cannot be read or the model cannot build it.
bool import_molecule(Program& program, const std::string& file_name);

}  // namespace orbiteka

// Start-up, the monitor menu, the command loop and the dispatch table.
#include <algorithm>
#include <array>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "geometry/coordinates.h"
#include "geometry/views.h"
#include "scene/screen/monitors.h"
#include "shell/commands/commands.h"
#include "shell/commands/help_viewer.h"
#include "shell/lesson_watch.h"
#include "shell/listing.h"
#include "shell/molecule_files.h"
#include "shell/pointer_input.h"
#include "shell/screen_layout.h"
#include "shell/undo.h"
#include "store/molecule_file.h"
#include "store/store_fingerprint.h"

namespace orbiteka {

namespace {

// The exit status when memory ran out where the program could not go on.
constexpr int kOutOfMemoryStatus = 3;

constexpr std::string_view kPrompt =
    "    Enter Letter for Command, CR to repeat command, F1 for Help";
const std::string kBackupFile = "TEMP.DAT";

}  // namespace

namespace {

// Shows the monitor menu and switches the screen; false for an invalid choice.
bool choose_monitor(Program& program) {
  Services& io = program.io;
  io.make_window(window::kBackdrop, kBrightWhite, kGreen, "ORBITEKA 1.30", 0, 0, 24, 80);
  io.clear_window();
  io.make_window(window::kMonitorMenu, kBrightWhite, kGreen, "Display Menu", 8, 28, 8, 22);
  for (std::string_view line :
       {" 1  CGA 640 X 200", " 2  EGA 640 X 200", " 3  EGA 640 X 350", " 4  Text Only"}) {
    io.write_text(line);
    io.new_line();
  }
  io.write_text(" Select Monitor : ");
  const auto c = io.read_char();
  if (!c) return false;
  if (switch_monitor(io, *c - 48)) return true;
  program.monitor_refused = true;
  io.notice("Monitor keys are 1 to 4: any other key ends the program");
  return false;
}

// Moves the active command (or the shown view) one step along its cycle.
// Commands wrap around; views stop at both ends.
std::optional<std::string_view> step(std::span<const std::string_view> cycle,
                                     std::string_view current, int direction, bool wrap) {
  const auto at = std::find(cycle.begin(), cycle.end(), current);
  if (at == cycle.end()) return std::nullopt;
  const long n = static_cast<long>(cycle.size());
  const long i = (at - cycle.begin()) + direction;
  if (i < 0 || i >= n) {
    if (!wrap) return std::nullopt;
    return cycle[static_cast<std::size_t>((i + n) % n)];
  }
  return cycle[static_cast<std::size_t>(i)];
}

bool step_command(Program& program, int direction) {
  const std::vector<std::string_view> cycle = command_cycle(program);
  const auto next = step(cycle, active_command(program.store), direction, true);
  if (!next) return false;
  program.store.commandactive.replace({Symbol(*next)});
  show_command_bar(program);
  program.io.shift_window(window::kWork);
  return true;
}

bool step_view(Program& program, int direction) {
  const auto next = step(kViewNames, shown_view(program.store), direction, false);
  if (!next) return false;
  program.store.viewshown.replace({Symbol(*next)});
  show_view_bar(program);
  program.io.shift_window(window::kWork);
  return true;
}

bool next_command(Program& program) {
  return step_command(program, +1);
}
bool previous_command(Program& program) {
  return step_command(program, -1);
}
bool next_view(Program& program) {
  return step_view(program, +1);
}
bool previous_view(Program& program) {
  return step_view(program, -1);
}

// The command's name as a notice writes it: the bar's name without its
// blanks, the two shortened ones written out.
std::string spoken_name(std::string_view bar_name) {
  const std::string_view name = bar_name.substr(0, bar_name.find_last_not_of(' ') + 1);
  if (name == "Hybrd") return "Hybrid";
  if (name == "Ioniz") return "Ionize";
  return std::string(name);
}

// CR runs the active command again, as its own letter would. A notice says
// which, since Enter after a menu does not leave it but opens it again.
bool repeat_command(Program& program) {
  const Symbol active = active_command(program.store);
  if (active.empty()) return false;
  program.io.notice("Enter: " + spoken_name(std::string_view(active)) + " again");
  return dispatch_key(program, Key::of_char(fold_to_lower(static_cast<std::uint8_t>(active[0]))));
}

// F1 to F4: the help file of that key.
template <int N>
bool help_command(Program& program) {
  return show_help_file(program, std::string(kHelpFiles[N - 1]), ORBITEKA_HELP_DIR);
}

// F10: the grid marks over the drawing. They need a graphics screen; on the
// text screen F10 does nothing.
bool grid_marks_command(Program& program) {
  if (!program.io.screen().in_graphics()) return false;
  draw_grid_marks(program);
  return true;
}

bool redo_command(Program& program) {
  redo_last_step(program);
  return true;
}

// E and N: set the display flags and move atom 1 to the target point,
// shifting every atom with it. A shift that would take an atom out of the
// coordinate range is refused, and then the flags stay as they were too:
// the switches never describe a placement that did not happen.
bool place_molecule(Program& program, int or_mask, int and_mask, int target) {
  MoleculeStore& store = program.store;
  const auto first = store.atomlocation.find_first_of_atom(1);
  if (!first) {
    program.io.notice("There is no atom 1 to place");
    return false;
  }
  const Location at = store.atomlocation.at(*first).location;
  const bool shifted = shift_atoms(store, target - at.x, target - at.y, target - at.z, 1);
  if (shifted)
    store.grid.replace({static_cast<Int16>((display_flags(store) | or_mask) & and_mask)});
  refresh_display(program);
  return shifted;
}

// F9: one redraw with only the atom numbers switched on. The user's switch
// records are put back as they were afterwards: drawing groups reads their
// files and replaces the first switch record on the way, so removing "the
// record F9 inserted" would not be enough.
bool redraw_with_numbers(Program& program) {
  const std::vector<DisplaySwitches> switches = program.store.grid.records();
  program.store.grid.insert_front({kNumberAtoms});
  const bool drawn = refresh_display(program);
  program.store.grid.clear();
  for (const DisplaySwitches& record : switches) program.store.grid.append_back(record);
  return drawn;
}

// How many atoms the molecule holds: the atom numbers of its orbital records.
std::size_t atoms_in(const MoleculeStore& store) {
  std::vector<Int16> atoms;
  for (const Chemical& record : store.chemical) atoms.push_back(record.atom_no);
  std::sort(atoms.begin(), atoms.end());
  return static_cast<std::size_t>(std::unique(atoms.begin(), atoms.end()) - atoms.begin());
}

bool clear_command(Program& program) {
  const std::size_t atoms = atoms_in(program.store);
  const std::size_t groups = program.store.addfile.size();
  if (atoms > 0)
    program.io.notice(
        "Cleared " + format_integer(static_cast<long>(atoms)) +
        (atoms == 1 ? " atom: Ctrl-Z brings it back" : " atoms: Ctrl-Z brings them back"));
  else if (groups > 0)
    program.io.notice(
        "Cleared " + format_integer(static_cast<long>(groups)) +
        (groups == 1 ? " group: Ctrl-Z brings it back" : " groups: Ctrl-Z brings them back"));
  else
    program.io.notice("Nothing to clear: the molecule is empty");
  program.io.clear_window();
  program.store.atom_count.replace({1});
  clear_groups(program.store);
  clear_molecule(program.store);
  return true;
}

bool read_backup(Program& program) {
  if (!read_molecule(program, kBackupFile, ": write it first with W")) return false;
  refresh_display(program);
  return true;
}

bool list_command(Program& program) {
  if (program.store.chemical.empty() && program.store.addfile.empty())
    program.io.notice("There are no atoms to list: A enters atoms");
  const bool listed = list_atoms(program, 0);
  reset_group_states(program.store);
  return listed;
}

// E and N keep the low byte of the flags: the switches and whatever other
// bits a read file brought beside them; the high byte goes.
constexpr int kKeptFlags = 0xFF;

bool expand_command(Program& program) {
  return place_molecule(program, kExpandView, kKeptFlags, 0);
}

bool normal_command(Program& program) {
  return place_molecule(program, 0, kKeptFlags & ~(kExpandView | kGridMarks), kModelCentre);
}

bool quit_command(Program& program) {
  program.io.leave_graphics();
  program.io.end_program();
}

bool write_backup(Program& program) {
  return write_molecule(program, kBackupFile);
}

constexpr Key letter(char c) {
  return Key::of_char(static_cast<std::uint8_t>(c));
}

// Every key the command loop knows. The commands with a bar name form the
// command bar and its cycle, in this order, and become the active command
// when started. The step name is what an undo notice calls the command's
// change; the keys without one never change the molecule. Ctrl-Z is not
// here: it reaches the loop as the end of a read, not as a key.
constexpr Command kCommands[] = {
    {letter('a'), "Atom ", enter_atoms, "Atoms"},
    {letter('b'), "Bond ", bond_atoms, "Bond"},
    {letter('h'), "Hybrd", hybridize_atom, "Hybrid"},
    {letter('i'), "Ioniz", ionize_atom, "Ionize"},
    {letter('g'), "Group", group_command, "Group"},
    {letter('c'), "Clear", clear_command, "Clear"},
    // A refresh composed from groups leaves no atoms in the store.
    {letter('v'), "View ", refresh_display, "View"},
    {letter('m'), "Move ", move_menu, "Move"},
    {letter('f'), "Files", files_menu, "Files"},
    {letter('s'), "Setup", setup_menu, "Setup"},
    {letter('d'), "", list_command},
    {letter('e'), "", expand_command, "Expand view"},
    {letter('n'), "", normal_command, "Normal view"},
    {letter('q'), "", quit_command},
    {letter('r'), "", read_backup, "Read TEMP.DAT"},
    {letter('w'), "", write_backup},
    {Key::of(KeyType::cr), "", repeat_command},
    {Key::of(KeyType::right), "", next_command},
    {Key::of(KeyType::left), "", previous_command},
    {Key::of(KeyType::down), "", next_view},
    {Key::of(KeyType::up), "", previous_view},
    {Key::of_fkey(1), "", help_command<1>},
    {Key::of_fkey(2), "", help_command<2>},
    {Key::of_fkey(3), "", help_command<3>},
    {Key::of_fkey(4), "", help_command<4>},
    {Key::of_fkey(9), "", redraw_with_numbers},
    {Key::of_fkey(10), "", grid_marks_command},
    // How the molecule is shown, never the molecule itself.
    {Key::of_fkey(5), "", switch_view_style},
    // K compares the molecule with the exercise's answer and only looks; X
    // chooses the exercise from the folder's. Letters the commands leave free,
    // since the lesson panel takes F6 to F8.
    {letter('k'), "", check_command},
    {letter('x'), "", open_exercise_command},
    {letter('l'), "", switch_light_style},
    {letter('4'), "", turn_left},
    {letter('6'), "", turn_right},
    {letter('8'), "", turn_up},
    {letter('2'), "", turn_down},
    {letter('+'), "", zoom_in},
    {letter('-'), "", zoom_out},
    {letter('0'), "", zoom_to_fit},
    {letter(static_cast<char>(code::kCtrlY)), "", redo_command},
    // Tells, never changes.
    {letter('?'), "", hint_command},
};

// Whether a key is the one a binding names: its kind, and the letter or
// function key number where the kind has one.
bool is_bound_key(const Key& bound, const Key& key) {
  if (bound.type != key.type) return false;
  if (key.type == KeyType::ch) return bound.ch == key.ch;
  if (key.type == KeyType::fkey) return bound.fkey == key.fkey;
  return true;
}

const Command* binding_of(const Program& program, const Key& key) {
  const auto command = std::find_if(program.commands.begin(), program.commands.end(),
                                    [&](const Command& c) { return is_bound_key(c.key, key); });
  return command == program.commands.end() ? nullptr : &*command;
}

}  // namespace

std::span<const Command> command_table() {
  return kCommands;
}

const Command* command_of_key(const Program& program, const Key& key) {
  if (key.type == KeyType::cr) {
    const Symbol active = active_command(program.store);
    if (active.empty()) return nullptr;
    return binding_of(program, Key::of_char(fold_to_lower(static_cast<std::uint8_t>(active[0]))));
  }
  return binding_of(program, key);
}

bool dispatch_key(Program& program, const Key& key) {
  const Command* command = binding_of(program, key);
  if (command == nullptr) return false;
  if (!command->bar_name.empty()) activate_command(program, command->bar_name);
  return command->run(program);
}

bool run_command_key(Program& program, const Key& key) {
  const Command* command = command_of_key(program, key);
  if (command == nullptr || command->step_name.empty() || !program.keeps_undo_steps)
    return dispatch_key(program, key);
  // The store as the command found it, kept as the undo step when the
  // command changes the molecule, and for the next command when it does not.
  // Both the copy and its fingerprint are brought up to date from what
  // changed since, not made anew.
  Program::StepBase& before = program.step_base;
  if (before.fingerprint) {
    bring_up_to_date(before.store, *before.fingerprint, program.store, before.seen);
  } else {
    bring_up_to_date(before.store, program.store);
    before.fingerprint = fingerprint_parts(program.store);
    before.seen = changes_of(program.store);
  }
  program.step_label = std::string(command->step_name);
  const bool done = dispatch_key(program, key);
  const StoreFingerprint after =
      fingerprint_parts_since(before.store, *before.fingerprint, program.store, before.seen);
  if (after.value() != before.fingerprint->value()) {
    program.history.record(std::move(before.store), std::move(program.step_label));
    // The next command's copy, taken now so that its fingerprint is known.
    before.store = program.store;
    before.fingerprint = after;
    before.seen = changes_of(program.store);
  }
  return done;
}

}  // namespace orbiteka

// The program's end (ProgramEnded) is caught in these two functions alone:
// the start and the command loop. They have C names so that the web build,
// which lets only the functions it names catch an exception, names them as
// they are written (CMakeLists.txt).
extern "C" {
// Starts the program; 1 with the exit code in *exit_code when it ended
// while starting (an invalid monitor choice, Ctrl-Break), else 0.
int orbiteka_start_catching(orbiteka::Program* program, int* exit_code);
// Runs the command loop until the program ends; its exit code.
int orbiteka_command_loop_catching(orbiteka::Program* program, orbiteka::CommandWatcher* watcher);
}

int orbiteka_start_catching(orbiteka::Program* program, int* exit_code) {
  using namespace orbiteka;
  try {
    insert_startup_records(program->store);
    program->saved_fingerprint = content_fingerprint(program->store);
    if (!choose_monitor(*program)) {
      *exit_code = 0;
      return 1;
    }
    build_work_screen(*program);
    tell_of_last_run(*program);
    if (program->exercise) tell_exercise(*program);
  } catch (const ProgramEnded& ended) {
    *exit_code = ended.exit_code;
    return 1;
  }
  return 0;
}

int orbiteka_command_loop_catching(orbiteka::Program* program, orbiteka::CommandWatcher* watcher) {
  using namespace orbiteka;
  try {
    for (;;) {
      show_status(*program, program->held_status.empty() ? kPrompt : program->held_status);
      program->held_status.clear();
      program->at_command_prompt = true;
      auto key = program->io.read_key();
      program->at_command_prompt = false;
      if (!key) {
        if (!program->io.read_ended_by_ctrl_z()) continue;
        key = Key::of_char(code::kCtrlZ);
        if (watcher) watcher->before_command(*program, *key);
        undo_last_step(*program);
      } else {
        if (watcher) watcher->before_command(*program, *key);
        run_command_key(*program, *key);
      }
      if (watcher) watcher->after_command(*program, *key);
    }
  } catch (const ProgramEnded& ended) {
    // A script that runs out of keys is not a user leaving the program.
    if (ended.cause != ProgramEnded::Cause::script_ended) keep_unsaved_molecule(*program);
    return ended.exit_code;
  } catch (const std::bad_alloc&) {
    // Memory ran out where the program cannot go on (a read that runs out
    // fails as a read and never comes here). The undo steps and the kept
    // copy give their memory back, so that the molecule can still be kept.
    program->history.forget();
    program->step_base.store.for_each_list([](auto& list) { list.clear(); });
    program->step_base.fingerprint.reset();
    try {
      keep_unsaved_molecule(*program);
      program->io.notice("Out of memory: the program cannot go on");
    } catch (const std::bad_alloc&) {
    }
    return kOutOfMemoryStatus;
  }
}

namespace orbiteka {

std::optional<int> start_program(Program& program) {
  program.commands = kCommands;
  program.lessons.load(read_help_lessons(program.io, ORBITEKA_HELP_DIR));
  int exit_code = 0;
  if (orbiteka_start_catching(&program, &exit_code) != 0) return exit_code;
  return std::nullopt;
}

int run_command_loop(Program& program, CommandWatcher* watcher) {
  return orbiteka_command_loop_catching(&program, watcher);
}

int run_program(Services& services, CommandWatcher* watcher,
                std::function<ImportedMolecule(const std::string&)> import_reader,
                std::optional<LoadedExercise> exercise) {
  Program program(services);
  program.import_reader = std::move(import_reader);
  program.exercise = std::move(exercise);
  const PointerInput pointer(program);
  const LessonWatch lessons(program);
  if (const auto ended = start_program(program)) {
    if (program.monitor_refused && watcher) watcher->monitor_refused();
    return *ended;
  }
  return run_command_loop(program, watcher);
}

}  // namespace orbiteka

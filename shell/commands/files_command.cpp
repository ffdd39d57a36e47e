// The files menu: delete, minimize, change directory, read and write
// molecule files. On the two-colour monitor the menu runs on the text screen
// and the graphics work screen is rebuilt afterwards.
#include <set>
#include <string>
#include <string_view>

#include "geometry/molecule_editing.h"
#include "geometry/atom_entry.h"
#include "shell/commands/commands.h"
#include "shell/file_picker.h"
#include "shell/molecule_files.h"
#include "scene/screen/monitors.h"
#include "shell/screen_layout.h"
#include "store/molecule_file.h"

namespace orbiteka {

namespace {

bool delete_chosen_file(Program& program) {
  Services& io = program.io;
  const auto file = choose_molecule_file(program);
  if (!file) return false;
  io.new_line();
  io.write_text("Delete File ");
  io.write_text(*file);
  io.write_text(" are you sure Y/N");
  io.new_line();
  const auto answer = io.read_line();
  if (!answer || *answer != "Y") return false;
  // A deletion that did not happen is not reported as done.
  const bool deleted = io.delete_file(*file);
  io.write_text(deleted ? "File Deleted" : "File could not be deleted");
  io.notice(deleted ? "Deleted " + *file : "Could not delete " + *file);
  return deleted;
}

bool minimize_chosen_file(Program& program) {
  const auto file = choose_molecule_file(program);
  if (!file) return false;
  // Without the file's molecule in the store, saving would put the molecule
  // in memory over the file.
  if (!read_molecule(program, *file)) return false;
  program.step_label = "Minimize " + *file;
  drop_unbonded_orbitals(program.store);
  if (!write_molecule(program, *file)) return false;
  show_status(program, "File Size reduce and saved on disk");
  program.io.notice("Minimized " + *file + ": orbitals without a bond dropped");
  return true;
}

bool change_path(Program& program) {
  Services& io = program.io;
  io.write_text("Enter new default drive and path : ");
  const auto path = io.read_line();
  if (!path) return false;
  if (!io.change_directory(*path)) {
    io.notice("There is no folder " + *path);
    return false;
  }
  io.notice("Files are now read and written in " + *path);
  return true;
}

// The files F R can import beside the molecule files, when it has a reader.
constexpr std::string_view kImportMasks = "*.DAT;*.SMI;*.SDF;*.MOL;*.XYZ";

bool is_molecule_file(const std::string& name) {
  return name.size() >= 4 && to_capitals(name.substr(name.size() - 4)) == ".DAT";
}

bool read_chosen_file(Program& program) {
  const auto file = program.import_reader ? choose_file(program.io, "vardel", kImportMasks)
                                          : choose_molecule_file(program);
  if (!file) return false;
  if (program.import_reader && !is_molecule_file(*file)) {
    program.step_label = "Import " + *file;
    return import_molecule(program, *file);
  }
  program.step_label = "Read " + *file;
  return read_molecule(program, *file);
}

// What a molecule file holds, in a few words ("Water with 3 atoms"), or
// nullopt when it is no molecule file this program reads.
std::optional<std::string> held_molecule(Files& files, const std::string& file_name) {
  MoleculeStore held;
  if (!load_store(files, file_name, held)) return std::nullopt;
  std::set<Int16> atoms;
  for (const Chemical& record : held.chemical) atoms.insert(record.atom_no);
  std::string name = molecule_name(held);
  const auto first = name.find_first_not_of(' ');
  name =
      first == std::string::npos ? "" : name.substr(first, name.find_last_not_of(' ') - first + 1);
  std::string what = name.empty() ? "a molecule without a name" : name;
  if (!held.addfile.empty()) {
    const std::size_t groups = held.addfile.size();
    return what + " in " + std::to_string(groups) + (groups == 1 ? " group" : " groups");
  }
  return what + " with " + std::to_string(atoms.size()) + (atoms.size() == 1 ? " atom" : " atoms");
}

bool write_named_file(Program& program) {
  Services& io = program.io;
  io.write_text("Enter Name of File (up to 8 letters/numbers) : ");
  const auto name = io.read_line();
  if (!name) return false;
  // A file needs a name: ".DAT" alone is no file a folder can keep apart
  // from others, so nothing is written and the molecule stays as it is.
  if (name->empty()) {
    io.notice("Empty name: nothing written");
    return false;
  }
  io.write_text("Enter Name of Chemical : ");
  const auto chemical = io.read_line();
  if (!chemical) return false;
  program.store.chemical_name.replace({*chemical});
  program.step_label = "Name " + *chemical;
  // A file of that name is replaced, and no undo brings it back: the notice
  // says what it held, so the user knows what is gone.
  const std::string file_name = *name + ".DAT";
  std::string replaced;
  if (io.files().name_exists(file_name)) {
    const std::optional<std::string> held = held_molecule(io.files(), file_name);
    replaced = "Replaced " + file_name +
               (held ? ", which held " + *held : ", which held no molecule this program reads");
  }
  if (!write_molecule(program, file_name, replaced)) return false;
  show_status(program, "Chemical has been saved on disk");
  return true;
}

// Runs the action of one menu selection; false when it was cancelled (CR
// or a letter the menu does not offer) or could not be done.
bool file_action(Program& program, const std::string& selection) {
  if (selection == "d") return delete_chosen_file(program);
  if (selection == "m") return minimize_chosen_file(program);
  if (selection == "p") return change_path(program);
  if (selection == "r") return read_chosen_file(program);
  if (selection == "w") return write_named_file(program);
  program.io.clear_window();
  return false;
}

}  // namespace

bool files_menu(Program& program) {
  Services& io = program.io;
  const bool two_colour = io.peek_video_mode() == kTwoColourMonitor.video_mode;
  if (two_colour) {
    io.leave_graphics();
    io.shift_window(window::kBackdrop);
    io.clear_window();
  }
  show_status(program, "File Directory - use CR for no selection");
  for (std::string_view line :
       {"D  Delete Chemical File", "M  Minimize File Size (delete unused orbitals)",
        "P  Path (Directory)", "R  Read Chemical File", "W  Write Chemical File"}) {
    io.write_text(line);
    io.new_line();
  }
  const std::string selection = read_letter(program);
  const bool done = file_action(program, selection);
  if (selection.size() != 1 ||
      std::string_view("dmprw").find(selection[0]) == std::string_view::npos)
    tell_menu_closed(program, "Files", "D M P R W", selection);
  if (two_colour) rebuild_after_files_menu(program);
  if (done && selection == "r") refresh_display(program);
  return done;
}

}  // namespace orbiteka

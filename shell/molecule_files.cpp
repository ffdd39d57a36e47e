#include "shell/molecule_files.h"

#include "platform/file_picker.h"
#include "shell/screen_layout.h"
#include "store/molecule_file.h"

namespace orbiteka {

namespace {

constexpr std::string_view kReadMessage = "Chemical has been read from disk";

}  // namespace

std::optional<std::string> choose_molecule_file(Program& program) {
  // The path is one that names no directory: the list is the current one's.
  return choose_file(program.io, "vardel", "*.DAT");
}

bool read_molecule(Program& program, const std::string& file_name) {
  if (!load_molecule(program.io.files(), file_name, program.store)) return false;
  show_view_bar(program);
  show_status(program, kReadMessage);
  return true;
}

bool read_molecule_keeping_settings(Program& program, const std::string& file_name) {
  Services& io = program.io;
  if (!load_molecule_keeping_settings(io.files(), file_name, program.store)) return false;

  io.shift_window(window::kStatus);
  io.set_attribute(kBrightGreen);
  io.clear_window();
  io.write_text(file_name);
  io.write_text(" read from disk");
  show_command_bar(program);
  show_view_bar(program);

  io.shift_window(window::kWork);
  io.set_cursor(1, 50);
  io.write_text(std::string(21, ' '));
  io.set_cursor(1, 50);
  io.write_text(molecule_name(program.store));
  return true;
}

bool write_molecule(Program& program, const std::string& file_name) {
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

}  // namespace orbiteka

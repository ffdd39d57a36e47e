// The help viewer of F1 to F4: pages a plain text file through the work
// window, 18 lines at a time, until the file ends or the user presses Esc at
// a page end.
#include "shell/commands/help_viewer.h"

#include "shell/screen_layout.h"

namespace orbiteka {

namespace {

constexpr int kLinesPerPage = 18;
constexpr std::string_view kPauseMessage =
    "press space bar to continue file, esc to continue program";

// The help files come with the program; when the current directory has no
// copy of one, the copy kept beside the program is shown.
bool open_help(Services& io, const std::string& name, std::string_view help_dir) {
  if (io.open_read(Handle::input, name)) return true;
  if (help_dir.empty() || name == "TEMP.DAT") return false;
  return io.open_read(Handle::input, std::string(help_dir) + "/" + name);
}

}  // namespace

bool show_help_file(Program& program, const std::string& name, std::string_view help_dir) {
  Services& io = program.io;
  if (!open_help(io, name, help_dir)) return false;
  io.set_input(Handle::input);
  io.new_line();
  int line = 1;
  for (;;) {
    if (line <= kLinesPerPage) {
      if (io.at_end_of_file(Handle::input)) break;
      const auto text = io.read_line();
      if (!text) break;
      io.write_text(*text);
      io.new_line();
      ++line;
      continue;
    }
    show_status(program, kPauseMessage);
    io.set_input(Handle::keyboard);
    const auto key = io.read_key();
    if (key && key->type == KeyType::esc) break;
    io.set_input(Handle::input);
    show_status(program, "");
    line = 1;
  }
  io.set_input(Handle::keyboard);
  io.close_file(Handle::input);
  return true;
}

}  // namespace orbiteka

// The help viewer of F1 to F4: pages a plain text file through the work
// window, 18 lines at a time, until the file ends or the user presses Esc at
// a page end.
#include "shell/commands/help_viewer.h"

#include "shell/screen_layout.h"

namespace orbiteka {

namespace {

constexpr int kLinesPerPage = 18;
// Far more than the help files hold; a bigger file is not one of them.
constexpr std::size_t kMaxHelpBytes = 1 << 20;
constexpr std::string_view kPauseMessage =
    "press space bar to continue file, esc to continue program";

// The help files come with the program; when the current directory has no
// copy of one, the copy kept beside the program is shown.
std::optional<std::string> help_copy_beside_program(const std::string& name,
                                                    std::string_view help_dir) {
  if (help_dir.empty() || name == "TEMP.DAT") return std::nullopt;
  return std::string(help_dir) + "/" + name;
}

bool open_help(Services& io, const std::string& name, std::string_view help_dir) {
  if (io.open_read(Handle::input, name)) return true;
  const auto copy = help_copy_beside_program(name, help_dir);
  return copy && io.open_read(Handle::input, *copy);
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

std::optional<std::string> read_help_text(Services& io, const std::string& name,
                                          std::string_view help_dir) {
  if (auto text = io.files().read_file(name, kMaxHelpBytes)) return text;
  const auto copy = help_copy_beside_program(name, help_dir);
  if (!copy) return std::nullopt;
  return io.files().read_file(*copy, kMaxHelpBytes);
}

LessonBook read_help_lessons(Services& io, std::string_view help_dir) {
  const auto tutorial = read_help_text(io, std::string(kHelpFiles[1]), help_dir);
  const auto examples = read_help_text(io, std::string(kHelpFiles[2]), help_dir);
  return read_lessons(tutorial ? std::optional<std::string_view>(*tutorial) : std::nullopt,
                      examples ? std::optional<std::string_view>(*examples) : std::nullopt);
}

}  // namespace orbiteka

/*
 * Draws the work screen by making one window current and writing into it. The current window is
 * shared state in the services, so each routine shifts to its window before it writes, and the two
 * bar routines leave their own window current for the caller to shift away from. What the bars
 * mark is read from the store on each drawing, so a change must reach the store before the bar is
 * redrawn.
 */
#include "shell/screen_layout.h"
#include "geometry/views.h"
#include "scene/screen/monitors.h"

#include <string>

namespace orbiteka {

void build_work_screen(Program& program) {
  make_work_windows(program.io, 6);
  show_command_bar(program);
  show_view_bar(program);
  Services& io = program.io;
  io.shift_window(window::kWork);
  io.new_line();
  io.clear_window();
}

void rebuild_after_files_menu(Program& program) {
  Services& io = program.io;
  io.enter_graphics(kTwoColourMonitor.graphics_mode, kTwoColourMonitor.palette,
                    kTwoColourMonitor.background);
  // remove_window takes no number and acts on the current window, so each one is made current
  // first.
  for (int number : {window::kCommandBar, window::kViewBar, window::kWork}) {
    io.shift_window(number);
    io.remove_window();
  }
  make_work_windows(io, 3);
  show_command_bar(program);
  show_view_bar(program);
  io.shift_window(window::kWork);
}

std::vector<std::string_view> command_cycle(const Program& program) {
  std::vector<std::string_view> names;
  names.reserve(program.commands.size());
  for (const Command& command : program.commands)
    if (!command.bar_name.empty()) names.push_back(command.bar_name);
  return names;
}

void show_command_bar(Program& program) {
  Services& io = program.io;
  io.shift_window(window::kCommandBar);
  io.clear_window();
  const Symbol active = active_command(program.store);
  for (std::string_view name : command_cycle(program)) {
    // The active name gets an asterisk on both sides where the others get a space, so each name
    // takes the same width and the bar keeps its places when the mark moves.
    if (name == active) {
      io.set_attribute(kBrightWhite);
      io.write_text("*");
      io.write_text(name);
      io.write_text("*");
      // Back to green, or the names after the marked one would be bright white too.
      io.set_attribute(kGreen);
    } else {
      io.write_text(" ");
      io.write_text(name);
      io.write_text(" ");
    }
  }
}

void show_view_bar(Program& program) {
  Services& io = program.io;
  io.shift_window(window::kViewBar);
  io.clear_window();
  io.new_line();
  const Symbol shown = shown_view(program.store);
  for (std::string_view name : kViewNames) {
    if (name == shown) {
      io.set_attribute(kBrightWhite);
      io.write_text(" * ");
      io.write_text(name);
      io.write_text(" * ");
      io.set_attribute(kGreen);
    } else {
      io.new_line();
      io.write_text(name);
      io.new_line();
    }
  }
}

void show_status(Program& program, std::string_view message) {
  Services& io = program.io;
  io.shift_window(window::kStatus);
  io.set_attribute(kBrightGreen);
  io.clear_window();
  io.write_text(message);
  io.shift_window(window::kWork);
}

void activate_command(Program& program, std::string_view name) {
  // The store comes first, because show_command_bar looks up the active command there.
  program.store.commandactive.replace({Symbol(name)});
  show_command_bar(program);
  program.io.shift_window(window::kWork);
  program.io.clear_window();
  program.drawn_atoms.clear();  // the picture is gone: nothing to point at
  program.drawn_lobes.clear();
  program.drawn_placement.reset();
  ++program.drawings;
}

std::string read_letter(Program& program) {
  auto c = program.io.read_char();
  // An ended read gives an empty text, which callers can tell from an extended key: that gives one
  // character of code 0.
  if (!c) return std::string();
  return std::string(1, static_cast<char>(fold_to_lower(*c)));
}

namespace {

// A key as the user knows it: its letter in capitals, or its name.
std::string key_name(unsigned char c) {
  switch (c) {
    case 0:
      return "That key";
    case 8:
      return "Backspace";
    case 9:
      return "Tab";
    case 27:
      return "Esc";
    case 32:
      return "Space";
    default:
      break;
  }
  if (c < 32) return "That key";
  // Undoes the folding of read_letter for display: 'c' is 99 - 97 + 65 = 67, 'C'. Codes outside a
  // to z stay as they are.
  return std::string(1, static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
}

}  // namespace

void tell_menu_closed(Program& program, std::string_view menu, std::string_view letters,
                      std::string_view answer) {
  if (answer.empty()) return;
  // Unsigned, so that a code above 127 does not turn negative and pass for a control key in
  // key_name.
  const auto c = static_cast<unsigned char>(answer[0]);
  std::string text(menu);
  if (c == 13) {
    text += " menu closed: nothing chosen";
  } else {
    text += " menu closed: ";
    text += key_name(c);
    text += " is not one of ";
    text += letters;
  }
  program.io.notice(text);
}

bool switches_match(const Program& program, int mask, int value) {
  // With mask 6 and value 2, flags 3 match (3 AND 6 is 2) and flags 7 do not (6). A value with a
  // bit outside the mask never matches.
  return (display_flags(program.store) & mask) == value;
}

bool pauses_after_line(int line_number) {
  return line_number >= 18 && (line_number - 17) % 17 == 1;
}

void pause_every_page(Program& program, int line_number) {
  if (!pauses_after_line(line_number)) return;
  program.io.write_text("Use Space Bar to Continue");
  program.io.read_key();
  program.io.new_line();
}

}  // namespace orbiteka

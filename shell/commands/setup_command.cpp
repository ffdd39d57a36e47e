// The Setup command: shows the three display switches the user can flip
// (expand view, grid marks, atom numbers) with their states and flips the
// one chosen. The divider bit is kept as it is.
#include <string>
#include <string_view>

#include "shell/commands/commands.h"
#include "shell/screen_layout.h"

namespace orbiteka {

namespace {

// One menu line: the letter, the state ("(off) " or "(on)  ", both six
// characters so the names line up) and the switch's name.
void show_switch(Services& io, std::string_view letter, Int16 flags, Int16 bit,
                 std::string_view name) {
  io.write_text(letter);
  io.write_text((flags & bit) == 0 ? "(off) " : "(on)  ");
  io.write_text(name);
  io.new_line();
}

// Applies one menu answer; false for an answer that is no menu letter.
bool apply_setup(Program& program, std::string_view selection, Int16 flags) {
  auto flip = [&](Int16 bit, std::string_view name) {
    program.store.grid.replace({static_cast<Int16>(flags ^ bit)});
    program.step_label = std::string(name) + ((flags & bit) == 0 ? " on" : " off");
    return true;
  };
  if (selection == "e") return flip(kExpandView, "Expand view");
  if (selection == "g") return flip(kGridMarks, "Grid");
  if (selection == "n") return flip(kNumberAtoms, "Atom numbers");
  if (selection == "q") {
    program.io.shift_window(window::kWork);
    program.io.clear_window();
    return true;
  }
  return false;
}

}  // namespace

bool setup_menu(Program& program) {
  Services& io = program.io;
  show_status(program, "Select item to change");
  const Int16 flags = display_flags(program.store);
  show_switch(io, "E", flags, kExpandView, "Expand View");
  show_switch(io, "G", flags, kGridMarks, "Grid");
  show_switch(io, "N", flags, kNumberAtoms, "Number atoms");
  io.write_text("Q      no change");
  io.new_line();
  const std::string selection = read_letter(program);
  if (apply_setup(program, selection, flags)) return true;
  tell_menu_closed(program, "Setup", "E G N Q", selection);
  return false;
}

}  // namespace orbiteka

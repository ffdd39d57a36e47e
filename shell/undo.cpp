#include "shell/undo.h"

#include <string>
#include <utility>

#include "shell/display.h"
#include "shell/screen_layout.h"

namespace orbiteka {

namespace {

// Shows the store just put back. A refresh reorders records and, with
// groups, takes the atoms out of the store, so it draws from the store and
// the store is then set back to exactly the one put back.
void show_restored(Program& program) {
  const MoleculeStore restored = program.store;
  show_command_bar(program);
  show_view_bar(program);
  program.io.shift_window(window::kWork);
  program.io.clear_window();
  refresh_display(program);
  program.io.shift_window(window::kWork);
  program.store = restored;
}

}  // namespace

void undo_last_step(Program& program) {
  if (program.history.undo_steps() == 0) {
    program.io.notice("Nothing to undo");
    return;
  }
  auto step = program.history.undo(std::move(program.store));
  program.store = std::move(step->store);
  show_restored(program);
  program.io.notice("Undone: " + step->label + " (Ctrl-Y redoes)");
}

void redo_last_step(Program& program) {
  if (program.history.redo_steps() == 0) {
    program.io.notice("Nothing to redo");
    return;
  }
  auto step = program.history.redo(std::move(program.store));
  program.store = std::move(step->store);
  show_restored(program);
  program.io.notice("Redone: " + step->label + " (Ctrl-Z undoes)");
}

}  // namespace orbiteka

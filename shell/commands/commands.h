// The commands started from the command loop, and the loop itself. Each
// command either completes (true) or fails (false); either way control goes
// back to the loop and nothing is undone.
#pragma once

#include "platform/keys.h"
#include "shell/program.h"

namespace orbiteka {

// The program's entry: fills the store with the start-up settings, shows the
// monitor menu, builds the work screen and runs the command loop until Q.
// Returns the exit status when the program ends (Q, an invalid monitor
// choice, Ctrl-Break or the end of keyboard input).
int run_program(Services& services);

// Switches the screen as the monitor menu's choice 1 to 4 does: 1 the
// two-colour 640x200 mode, 2 the sixteen-colour 640x200 mode, 3 the
// sixteen-colour 640x350 mode, 4 text. False for any other number or a mode
// the screen cannot show.
bool switch_monitor(Services& io, int choice);

// Runs the first rule of the dispatch table whose key matches.
bool dispatch_key(Program& program, const Key& key);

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

}  // namespace orbiteka

// Ctrl-Z and Ctrl-Y at the command loop: the store put back as it was
// before the last command that changed the molecule (or as the undo found
// it), the screen redrawn from it and a notice of what went or came back.
#pragma once

#include "shell/program.h"

namespace orbiteka {

// Puts back the store the last step replaced, exactly, record order
// included, and redraws both bars and the work window from it; the notice
// names the step ("Undone: Bond 1-2 (Ctrl-Y redoes)"). With nothing to undo
// the store stays and the notice says so. Never touches a file.
void undo_last_step(Program& program);
// Puts back the store the last undo replaced, the same way.
void redo_last_step(Program& program);

}  // namespace orbiteka

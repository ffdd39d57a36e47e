// The display refresh: the molecule (or its groups) drawn in the shown view
// with its name, the grid marks, the centre cross, the divider line and the
// axis legend.
#pragma once

#include "shell/program.h"

namespace orbiteka {

// Redraws the molecule in the shown view into window 3. With group records
// the picture is composed from the groups' files instead, and the store holds
// no atoms afterwards (atom_count is kept). Fails only when a group's file
// cannot be read: the groups drawn so far stay on the screen and atom_count
// keeps what the last file read set. After every refresh, failed or not,
// each atom is back in collection state 1 and each group in state 0.
// Window 6 (the legend) is current afterwards when a molecule was drawn.
bool refresh_display(Program& program);
// The grid marks and the centre cross over the current drawing, in window 3.
// Nothing on the text screen, which has no lines.
void draw_grid_marks(Program& program);
// Draws the atoms now in the store back to front in the shown view into the
// current window, without bonds, name or legend; every atom is back in
// collection state 1 afterwards.
void draw_atoms(Program& program);

}  // namespace orbiteka

// The display refresh: the scene of the store described, painted into the
// work window (with the name, the legend and, for groups, the status line
// of each group file read), and then settled into the store.
#pragma once

#include "scene/scene.h"
#include "shell/program.h"

namespace orbiteka {

// The current window as the frame a scene is described for.
SceneFrame current_frame(const Program& program);

// Redraws the molecule in the shown view into window 3. With group records
// the picture is composed from the groups' files (read from the current
// directory) instead, and the store holds no atoms afterwards (atom_count is
// kept). Fails only when a group's file cannot be read: the groups drawn so
// far stay on the screen and atom_count keeps what the last file read set.
// After every refresh, failed or not, each atom is back in collection state
// 1 and each group in state 0 (see settle_drawn_store). Window 6 (the
// legend) is current afterwards when a molecule was drawn.
bool refresh_display(Program& program);
// Paints a scene of the refresh (a molecule or groups) over window 3 as
// the refresh does, cleared first, and keeps where its atoms went for the
// mouse (taking them from the scene); the store is left as it is.
void paint_scene(Program& program, Scene& scene);
// The grid marks and the centre cross over the current drawing, in window 3.
// Nothing on the text screen, which has no lines.
void draw_grid_marks(Program& program);
// Draws the atoms now in the store back to front in the shown view into the
// current window, without bonds, name or legend; every atom is back in
// collection state 1 afterwards.
void draw_atoms(Program& program);

}  // namespace orbiteka

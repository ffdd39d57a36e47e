// The display refresh: the molecule (or its groups) drawn in the shown view
// with its name, the grid marks, the centre cross, the divider line and the
// axis legend.
#pragma once

#include "shell/program.h"

namespace orbiteka {

// Redraws the molecule in the shown view into window 3.
void refresh_display(Program& program);
// The grid marks and the centre cross over the current drawing.
void draw_grid_marks(Program& program);

}  // namespace orbiteka

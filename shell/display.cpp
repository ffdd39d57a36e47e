// Placeholder until the display refresh lands: brings window 3 forward.
#include "shell/display.h"

#include "shell/screen_layout.h"

namespace orbiteka {

void refresh_display(Program& program) {
  program.io.shift_window(window::kWork);
}
void draw_grid_marks(Program&) {}

}  // namespace orbiteka

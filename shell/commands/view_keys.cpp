// The keys that change how the molecule is shown and nothing else: F5
// switches between the specified picture and the orbital view, + and -
// zoom by sqrt(2) about the window's centre, 4 6 8 2 (the arrows of a
// number pad) turn the orbital view in the hand, 0 goes back to the
// view's own direction and the fit (or the specified scale). None of them
// changes the store: the picture is drawn again, and what a refresh does
// to the store is not done.
#include <string>

#include "platform/base/number_format.h"
#include "scene/orbital_view.h"
#include "shell/commands/commands.h"
#include "shell/display.h"
#include "shell/screen_layout.h"

namespace orbiteka {

namespace {

// The zoom stays between a sixteenth and 45 times the area.
constexpr int kMinZoomSteps = -8;
constexpr int kMaxZoomSteps = 11;

// Draws what the refresh draws. Describing the scene never changes the
// store, and the mark drawing leaves on it (settle_drawn_store) is not
// applied, so the store stays as it is without a copy to put back.
void redraw_keeping_store(Program& program) {
  const MoleculeStore& store = program.store;
  Services& io = program.io;
  if (!store.addfile.empty() || !store.chemical.empty()) {
    io.shift_window(window::kWork);
    Scene scene = describe_scene(store, FolderGroupFiles(io.files(), ""), current_frame(program),
                                 &program.orbital_room);
    paint_scene(program, scene);
    keep_lists(program.orbital_room, std::move(scene));
  }
  io.shift_window(window::kWork);
}

std::string zoom_notice(const Program& program) {
  const int percent = static_cast<int>(zoom_factor(program.zoom_steps) * 100 + 0.5);
  if (program.zoom_steps == 0)
    return program.view_style == ViewStyle::orbital ? "Zoom: molecule fitted to the window"
                                                    : "Zoom: the standard scale";
  return "Zoom " + format_integer(percent) + "%";
}

bool zoom_by(Program& program, int step) {
  const int next = program.zoom_steps + step;
  if (next < kMinZoomSteps || next > kMaxZoomSteps) return false;
  program.zoom_steps = next;
  program.io.notice(zoom_notice(program));
  redraw_keeping_store(program);
  return true;
}

// A full turn in steps: the turn is kept within one.
constexpr int kStepsPerTurn = static_cast<int>(360 / ViewTurn::kStepDeg);

int turned(int steps, int by) {
  const int next = (steps + by) % kStepsPerTurn;
  return next > kStepsPerTurn / 2 ? next - kStepsPerTurn
                                  : (next <= -kStepsPerTurn / 2 ? next + kStepsPerTurn : next);
}

bool turn_by(Program& program, int across, int up) {
  if (program.view_style != ViewStyle::orbital) {
    program.io.notice("The orbital view turns in the hand (F5 shows it)");
    return false;
  }
  ViewTurn& turn = program.view_turn;
  turn.across_steps = turned(turn.across_steps, across);
  turn.up_steps = turned(turn.up_steps, up);
  const auto degrees = [](int steps) {
    return format_integer(static_cast<long>(steps * ViewTurn::kStepDeg));
  };
  program.io.notice("Turned " + degrees(turn.across_steps) + "\xF8 across, " +
                    degrees(turn.up_steps) + "\xF8 up (0 goes back)");
  redraw_keeping_store(program);
  return true;
}

}  // namespace

bool turn_left(Program& program) {
  return turn_by(program, -1, 0);
}
bool turn_right(Program& program) {
  return turn_by(program, +1, 0);
}
bool turn_up(Program& program) {
  return turn_by(program, 0, +1);
}
bool turn_down(Program& program) {
  return turn_by(program, 0, -1);
}

bool switch_view_style(Program& program) {
  program.view_style =
      program.view_style == ViewStyle::orbital ? ViewStyle::specified : ViewStyle::orbital;
  program.zoom_steps = 0;
  program.view_turn = {};
  program.io.notice(program.view_style == ViewStyle::orbital
                        ? "Orbital view (+ - zoom, 4 6 8 2 or a drag turn it, 0 back, F5 standard)"
                        : "Standard picture (F5 for the orbital view)");
  redraw_keeping_store(program);
  return true;
}

bool zoom_in(Program& program) {
  return zoom_by(program, +1);
}

bool zoom_out(Program& program) {
  return zoom_by(program, -1);
}

bool zoom_to_fit(Program& program) {
  program.zoom_steps = 0;
  program.view_turn = {};
  program.io.notice(zoom_notice(program));
  redraw_keeping_store(program);
  return true;
}

}  // namespace orbiteka

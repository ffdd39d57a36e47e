// The keys that change how the molecule is shown and nothing else: F5
// switches between the specified picture and the orbital view, L between
// the orbital view's dark and light styles, 4 6 8 and 2 turn the orbital
// view's molecule, + and -
// zoom by sqrt(2) about the window's centre, 0 goes back to the fit (or the
// specified scale). None of them changes the store: the picture is drawn
// again, and what a refresh does to the store is not done.
#include <cmath>
#include <string>

#include "platform/base/number_format.h"
#include "scene/orbital_view.h"
#include "scene/screen/painter.h"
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

// A turn step, and the turn kept within one full turn either way however
// often a key is pressed.
constexpr double kTurnStep = 3.14159265358979323846 / 12;
constexpr int kTurnSteps = 24;

// The turn in whole steps, -11 .. 12.
int steps_of(double angle) {
  int steps = static_cast<int>(std::lround(angle / kTurnStep)) % kTurnSteps;
  if (steps > kTurnSteps / 2) steps -= kTurnSteps;
  if (steps <= -kTurnSteps / 2) steps += kTurnSteps;
  return steps;
}

bool turn_by(Program& program, int across, int up) {
  if (program.view_style != ViewStyle::orbital) {
    program.io.notice("Turning is the orbital view's (F5 shows it)");
    return true;
  }
  program.turn_across = steps_of(program.turn_across + across * kTurnStep) * kTurnStep;
  program.turn_up = steps_of(program.turn_up + up * kTurnStep) * kTurnStep;
  program.io.notice("Turned " + format_integer(steps_of(program.turn_across) * 15) +
                    " degrees across, " + format_integer(steps_of(program.turn_up) * 15) +
                    " up (4 6 8 2 turn, 0 back)");
  redraw_keeping_store(program);
  return true;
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

}  // namespace

bool switch_view_style(Program& program) {
  program.view_style =
      program.view_style == ViewStyle::orbital ? ViewStyle::specified : ViewStyle::orbital;
  program.zoom_steps = 0;
  program.turn_across = program.turn_up = 0;
  program.io.notice(program.view_style == ViewStyle::orbital
                        ? "Orbital view: lobes, electrons and bonds (+ - zoom, 0 fit, F5 back)"
                        : "Standard picture (F5 for the orbital view)");
  redraw_keeping_store(program);
  return true;
}

bool switch_light_style(Program& program) {
  program.light_style = !program.light_style;
  const bool orbital = program.view_style == ViewStyle::orbital;
  if (!program.light_style)
    program.io.notice(orbital ? "Orbital view: dark style (L light)"
                              : "Orbital view will be dark (F5 shows it, L light)");
  else if (monitor_of(program.io) == Monitor::two_colour)
    program.io.notice("Light style: the two-colour monitor keeps its colours (L dark)");
  else
    program.io.notice(orbital ? "Orbital view: light style, a white ground (L dark)"
                              : "Orbital view will be light (F5 shows it, L dark)");
  if (orbital) redraw_keeping_store(program);
  return true;
}

bool zoom_in(Program& program) {
  return zoom_by(program, +1);
}

bool zoom_out(Program& program) {
  return zoom_by(program, -1);
}

bool turn_left(Program& program) {
  return turn_by(program, -1, 0);
}

bool turn_right(Program& program) {
  return turn_by(program, 1, 0);
}

bool turn_up(Program& program) {
  return turn_by(program, 0, 1);
}

bool turn_down(Program& program) {
  return turn_by(program, 0, -1);
}

bool zoom_to_fit(Program& program) {
  program.zoom_steps = 0;
  program.turn_across = program.turn_up = 0;
  program.io.notice(zoom_notice(program));
  redraw_keeping_store(program);
  return true;
}

}  // namespace orbiteka

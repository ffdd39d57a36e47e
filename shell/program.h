// The one program context: the molecule store (all state that lives from one
// command to the next) and the machine services. It is made once by the
// program's entry and passed down to every command.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chemistry/molecule_builder.h"
#include "exercise/exercise_file.h"
#include "exercise/step_hint.h"
#include "geometry/drawing.h"
#include "platform/screen/services.h"
#include "scene/scene.h"
#include "scene/screen/painter.h"
#include "shell/lesson_tracker.h"
#include "shell/undo_history.h"
#include "store/molecule_store.h"
#include "store/store_fingerprint.h"

namespace orbiteka {

struct Program;

// One key binding of the command loop: its key (a lower-case letter, a
// cursor key, a function key, CR, ...), its name on the command bar (empty
// for keys that have no place there), and what it does. The binding table
// is the program's; the shell draws the bar and steps the active command
// from it.
struct Command {
  Key key;
  std::string_view bar_name;
  bool (*run)(Program&);
  // What the command does, as the undo notice names it ("Bond"); empty for
  // the commands that never change the molecule, which then make no undo
  // step and cost no copy of the store.
  std::string_view step_name = {};
};

struct Program {
  explicit Program(Services& services) : io(services) {}
  MoleculeStore store;
  Services& io;
  // A status-line message that must stay up until the user presses the next
  // key (a failed save): the command loop shows it instead of its prompt,
  // once.
  std::string held_status;
  // The monitor menu got a key other than 1 to 4, which ends the program.
  bool monitor_refused = false;
  // The commands that changed the molecule, for Ctrl-Z and Ctrl-Y.
  UndoHistory history;
  // Whether the command loop keeps those steps. A build that types an
  // import's keys into a program of its own, and takes only its store
  // afterwards, never undoes: it keeps none, which spares a copy of the
  // store and a look at every list after every command.
  bool keeps_undo_steps = true;
  // The lesson the student follows in the panel beside the screen.
  LessonTracker lessons;
  // What the running command did, for the undo notice: the command loop
  // starts it as the command's step name, and a command may say more
  // ("Bond 1-2").
  std::string step_label;
  // A copy of the store as the last command that could change the molecule
  // left it, with its content fingerprint kind by kind while that is known:
  // the next such command brings the copy up to date list by list (most
  // lists are as they were) and the fingerprint from the records that
  // differ, instead of copying and hashing the whole store.
  struct StepBase {
    MoleculeStore store;
    std::optional<StoreFingerprint> fingerprint;
    // The change counts of the program's store when the copy was last made
    // the same as it (while the fingerprint is known).
    ListChanges seen;
  };
  StepBase step_base;
  // The content fingerprint of the molecule last written or read (at start,
  // of the empty program's): while the store's differs, the molecule in
  // memory is unsaved.
  std::uint64_t saved_fingerprint = 0;
  // The command table, given by the program's entry.
  std::span<const Command> commands;
  // How the molecule is shown and zoomed (sqrt(2) to the power of
  // zoom_steps about the window's centre): kept for the run, beside the
  // store and never in it, so no saved file shows them.
  ViewStyle view_style = ViewStyle::specified;
  int zoom_steps = 0;
  // The orbital view's light style: a white ground for projectors and paper.
  bool light_style = false;
  // The orbital view's own turn in radians (see OrbitalFrame), kept like
  // the zoom.
  double turn_across = 0, turn_up = 0;
  // Where the last drawing of the molecule put each atom in the work
  // window, back to front, for the mouse; empty when the window shows none.
  std::vector<AtomSpot> drawn_atoms;
  // Where the last drawing in the orbital view put each free orbital, back
  // to front, for bonds made by pointing; empty when the window shows none.
  std::vector<LobeSpot> drawn_lobes;
  // Counts the drawings and clearings of the work window: a drag that
  // began on one picture and ends on another is refused.
  std::uint64_t drawings = 0;
  // Whether the command loop waits for a command key (the one prompt a
  // bond by pointing may start from).
  bool at_command_prompt = false;
  // How the last drawing in the orbital view fitted and zoomed the
  // molecule, for what is drawn over it (the Move command's cross); none
  // when the window shows no such drawing.
  std::optional<ViewPlacement> drawn_placement;
  // The point the last drawing of the molecule in the specified picture was
  // zoomed about, for what is drawn over it (the Move command's cross, the
  // grid marks); none when it was not zoomed or drew groups.
  std::optional<VirtualPoint> drawn_zoom_centre;
  // The lists the orbital view is described in, kept from one drawing to
  // the next.
  OrbitalRoom orbital_room;
  // The lists the painting of drawings and markers works in, kept likewise.
  PaintRoom paint_room;
  // Reads a molecule of another format (a .smi, .sdf, .mol or .xyz file) for
  // F R, given by the program's entry where it has such a reader; empty
  // where it has none, and F R then lists molecule files alone.
  std::function<ImportedMolecule(const std::string& file)> import_reader;
  // The molecule last imported and the builder's steps to it: the hint key
  // names the next of them that the molecule in memory does not show yet.
  std::optional<ImportTarget> target;
  // The exercise the program was started with, its answer read: what the
  // check key compares the molecule with. Never part of the store.
  std::optional<LoadedExercise> exercise;
};

}  // namespace orbiteka

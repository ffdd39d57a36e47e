// The display refresh: the molecule (or its groups) drawn in the shown view
// with its name, the grid marks, the centre cross, the divider line and the
// axis legend; and the group-file read that keeps the user's settings.
#pragma once

#include <optional>
#include <string>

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
// Replaces the molecule and the settings by the file's content (all or
// nothing, see read_molecule_records), redraws the view bar and says so on
// the status line; false, with nothing changed, when the file cannot be read.
bool read_molecule(Program& program, const std::string& file_name);
// Lets the user pick a molecule file (a .DAT file of the current directory)
// from the pop-up list; nullopt when the user leaves it without a choice.
std::optional<std::string> choose_molecule_file(Program& program);
// Writes the whole store to the file (atomically: a failed save leaves the
// old file whole). On failure the status line says so, naming the file, and
// the message stays up until the next key; false is returned.
bool save_molecule(Program& program, const std::string& file_name);
// Reads a molecule file (see read_molecule_records) and then restores the
// active command, the shown view, the molecule name and the display switches
// of before the read; the file's atom_count stays. Redraws both bars, writes
// "<file> read from disk" on the status line and the kept name at row 1,
// column 50 of window 3, which is current afterwards. False, with the store
// and the screen unchanged, when the file cannot be read.
bool read_molecule_keeping_settings(Program& program, const std::string& file_name);

}  // namespace orbiteka

// What the user sees of molecule files: picking one from the list, reading
// one (as the molecule, or as a group keeping the user's settings) with the
// bars and the status line brought up to date, and writing the molecule
// with a message on the status line when the save fails. The keys W and R,
// the files menu and the group command all come here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/program.h"

namespace orbiteka {

// Lets the user pick a molecule file (a .DAT file of the current directory)
// from the pop-up list; nullopt when the user leaves it without a choice.
std::optional<std::string> choose_molecule_file(Program& program);
// Replaces the molecule and the settings by the file's content (all or
// nothing, see load_molecule), redraws the view bar and says so on the
// status line and in a notice; the molecule counts as saved afterwards.
// False, with nothing changed, when the file cannot be read: the notice
// says why, with `if_missing` added when the file is not there.
bool read_molecule(Program& program, const std::string& file_name,
                   std::string_view if_missing = {});
// Reads a molecule file keeping the active command, the shown view, the
// molecule name and the display switches (see
// load_molecule_keeping_settings). Redraws both bars, writes "<file> read
// from disk" on the status line and the kept name at row 1, column 50 of
// window 3, which is current afterwards. False, with the store and the
// screen unchanged, when the file cannot be read.
bool read_molecule_keeping_settings(Program& program, const std::string& file_name);
// What a group file read shows: "<file> read from disk" on the status line,
// both bars redrawn, and the name at row 1, column 50 of window 3, which is
// current afterwards.
void show_group_file_read(Program& program, const std::string& file_name, const Symbol& name);
// Writes the whole store to the file (atomically: a failed save leaves the
// old file whole); a notice says so ("Saved <file>", or `saved_notice` when
// given) and the molecule counts as saved. On failure the status line says
// so, naming the file, and the message stays up until the next key; a
// notice says it too, and false is returned.
bool write_molecule(Program& program, const std::string& file_name,
                    std::string_view saved_notice = {});

// The file that keeps a molecule left unsaved when the program ended.
inline constexpr std::string_view kLastRunFile = "LASTRUN.DAT";
// When the molecule in memory differs from the last one written or read,
// writes it (atomically) to LASTRUN.DAT in the current directory, with a
// notice; nothing when it is saved. A failed write costs only the notice.
void keep_unsaved_molecule(Program& program);
// At start: a notice when LASTRUN.DAT is there to be read.
void tell_of_last_run(Program& program);

}  // namespace orbiteka

// The element and orbital listing: one line per atom in window 3 with its
// number, element, ionic charge and the state of each orbital, written in
// the atom's colour; or, when the molecule has groups and no atoms, one line
// per group. The D key shows it; the hybrid and ion commands show it before
// asking for an atom.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "chemistry/bonding.h"
#include "shell/program.h"

namespace orbiteka {

// Writes the listing from atom (or group) `first` on; 0 makes window 3
// current, clears it and writes the whole listing under its header. Each
// atom line starts with a line end, so the last line has none. True when the
// listing reached atom_count; false when it ended early at an atom number
// that has no orbital record (or neither a position nor an element colour),
// leaving what was written on the screen.
bool list_atoms(Program& program, int first);

// The atom's drawing colour: its position record's, else its element's
// default colour; nullopt when neither is known.
std::optional<std::uint8_t> atom_colour(const MoleculeStore& store, Int16 atom_no);
// Writes the atom's charge as "[ -1] " or "[+2] ", or five blanks when it
// has no free ion record with a charge.
void write_charge(Program& program, Int16 atom_no);
// Writes each of the atom's orbitals in list order: a bonded one as mark,
// partner and comma; a free one with electrons (or an empty lobe) as name,
// count and comma. Empty atomic orbitals and the ion record are left out.
void write_orbitals(Program& program, Int16 atom_no);

// The two angles, in degrees, that show the direction of an orbital in a
// bond of that mark: "  [  0, 90]" for "sp3'" with the sigma mark.
std::string direction_text(std::string_view mark, std::string_view orbital);
// One line of the bond candidate listing, without its line end:
// "1  sigma bond 1(1s1) and 2(1s1)  [  0,  0]  [  0,  0]" or
// "3  ionic bond 1(1 ion) and 2(-1 ion)".
std::string candidate_text(const ListedCandidate& candidate);

// An atom the user picked from the listing, with its first orbital record.
struct ListedAtom {
  Int16 atom_no = 0;
  Chemical first;
};
// Shows the listing, writes the prompt under it with the hint on the status
// line and reads an atom number; nullopt when the answer is not a number or
// names an atom without orbital records.
std::optional<ListedAtom> choose_listed_atom(Program& program, std::string_view prompt,
                                             std::string_view hint);

}  // namespace orbiteka

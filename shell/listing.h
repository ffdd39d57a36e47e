// The element and orbital listing of the atoms.
#pragma once

#include "shell/program.h"

namespace orbiteka {

// Lists every atom with its charge, its orbitals and their electrons, in
// the atom's colour, from the given line number on (for the page pauses).
bool list_atoms(Program& program, int first_line);

}  // namespace orbiteka

// Placeholders for the atom, hybrid, ionize and setup commands and the
// listing until their own files land; delete each one as its real
// definition arrives (the real files own these names).
#include "shell/commands/commands.h"
#include "shell/listing.h"

namespace orbiteka {

bool enter_atoms(Program&) { return false; }
bool hybridize_atom(Program&) { return false; }
bool ionize_atom(Program&) { return false; }
bool setup_menu(Program&) { return false; }
bool list_atoms(Program&, int) { return false; }

}  // namespace orbiteka

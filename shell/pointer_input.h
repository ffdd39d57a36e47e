// What the mouse (or a finger) does in the program: at a prompt, a click on
// a numbered line of the work window (an atom of the listing, a bond
// candidate, a hybrid or ion row) or on a drawn atom types that number and
// Enter; hovering over an atom, or clicking it at the command loop, gives a
// notice about it; the wheel zooms. In the orbital view at the command
// prompt, pointing at two free orbitals types the keys of their bond
// (shell/bond_pointing.h). Nothing here changes the store but through the
// keys it types.
#pragma once

#include <string>

#include "shell/bond_pointing.h"
#include "shell/program.h"

namespace orbiteka {

// The keys a pointer event stands for (possibly none), and the notice it
// gives. `state` holds the atom the previous hover told about, so moving
// over one atom gives one notice, and a pointing at orbitals begun.
std::string keys_for_pointer(Program& program, const KeyEvent& event, bool reading_line,
                             PointerState& state);

// The notice about an atom: its number, element, charge and hybrid, each
// bond's length in angstrom and the angles between its bonds.
std::string atom_notice(const MoleculeStore& store, Int16 atom_no);

// Hands the program's pointer events to keys_for_pointer while it lives.
class PointerInput {
 public:
  explicit PointerInput(Program& program);
  ~PointerInput();
  PointerInput(const PointerInput&) = delete;
  PointerInput& operator=(const PointerInput&) = delete;

 private:
  Program& m_program;
  PointerState m_state;
};

}  // namespace orbiteka

// What the mouse (or a finger) does in the program: at a prompt, a click on
// a numbered line of the work window (an atom of the listing, a bond
// candidate, a hybrid or ion row) or on a drawn atom types that number and
// Enter; hovering over an atom, or clicking it at the command loop, gives a
// notice about it; the wheel zooms. Nothing here changes the store.
#pragma once

#include <string>

#include "shell/program.h"

namespace orbiteka {

// The keys a pointer event stands for (possibly none), and the notice it
// gives. `last_atom` is the atom the previous hover told about, so moving
// over one atom gives one notice.
std::string keys_for_pointer(Program& program, const KeyEvent& event, bool reading_line,
                             int& last_atom);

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
  int m_last_atom = 0;
};

}  // namespace orbiteka

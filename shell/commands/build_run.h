// Runs the keys of a planned build through the command loop of a fresh
// program on the headless screen, so that the molecule it gives is exactly
// the one a student typing those keys makes. The program keeps no undo
// steps: none of its steps is ever undone, and only its store comes out.
#pragma once

#include <optional>
#include <string>

#include "store/molecule_store.h"

namespace orbiteka {

// The store after the keys (in key-script notation, starting at the command
// prompt; the program runs on the text monitor, where the atom, ion, hybrid,
// bond and file commands leave the store and the files as on the others). The
// keys must not reach a file: the program runs in the current folder.
// nullopt, with the reason in `why`, when the keys do not parse or the
// program ends before they run out.
std::optional<MoleculeStore> run_build_keys(const std::string& keys, std::string* why = nullptr);

}  // namespace orbiteka

// The molecule as the chemistry world outside exchanges it: atoms with an
// element, a place in angstrom and a formal charge, and bonds with an order.
// Made from the store (or, for a file with groups, from the groups' files laid
// where the display shows them), with no file format and no library in it;
// the writers turn it into files.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "chemistry/element_names.h"
#include "platform/base/files.h"
#include "store/molecule_store.h"

namespace orbiteka {

struct StructureAtom {
  Int16 number = 0;     // the atom's number in its molecule file
  std::string element;  // as chemists write it: "H", "Cl", "Na"
  double x_angstrom = 0, y_angstrom = 0, z_angstrom = 0;
  int charge = 0;  // formal charge in elementary charges
  bool operator==(const StructureAtom&) const = default;
};

struct StructureBond {
  std::size_t first = 0, second = 0;  // indices into the atoms, first < second
  int order = 1;
  bool operator==(const StructureBond&) const = default;
};

struct Structure {
  std::string title;  // the molecule's name without blanks at either end
  std::vector<StructureAtom> atoms;
  std::vector<StructureBond> bonds;  // in the order of their atoms
  int unplaced = 0;                  // atoms left out: they have no place
};


// The formal charge of an atom: one elementary charge for each electron its
// ionizations moved, counted from its valence records of order 0 (each
// holds the charge its ionization made, one record per electron). Only an
// atom with an ion record is an ion. The ion record's own electron field
// cannot tell: an ionic bond sets it to 1 on both partners.
int formal_charge(const MoleculeStore& store, Int16 atom_no);

// The molecule in the store: its atoms that have a place, in atom-number
// order, at their model coordinates divided by 1300; a bond for each pair
// of them that shares a sigma bond (seen from either atom), of order 1 plus
// the pi bonds between the two (the larger count of either atom's side);
// ionic bonds make no bond, only charges. Atoms without a place are left
// out and counted, and so are their bonds.
Structure structure_of(const MoleculeStore& store);

// Why a molecule file cannot be read, in one line: "line 3: ..." for a line
// that breaks the file's grammar, or what else is wrong.
struct ReadFailure {
  std::string why;
};

// Reads the molecule file and gives its structure; a file with group
// records gives the composed structure the display shows: in order of group
// number, each group's file (a relative name is taken from `folder`, the
// folder of the file that names it) read with the settings of this file
// kept, turned and shifted as the refresh does, its atoms and bonds added
// after those of the groups before. The title is this file's molecule name.
// Fails, saying why, when a file cannot be read or holds a bad line.
struct StructureResult {
  std::optional<Structure> structure;
  ReadFailure failure;
};
StructureResult read_structure(Files& files, const std::string& file_name);

// Reads the molecule file into the store as the program reads a molecule
// (load_molecule); on failure says why, naming the first bad line and what
// is wrong with it, and leaves the store as it was.
std::optional<ReadFailure> read_molecule_file(Files& files, const std::string& file_name,
                                              MoleculeStore& store);

}  // namespace orbiteka

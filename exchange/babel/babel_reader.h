// Molecules from the chemistry world's file formats, read by Open Babel: a
// file in any format it reads, or a SMILES text, as atoms with their elements,
// formal charges and (where the source has them) 3-D places, and bonds with
// their orders. Hydrogens a format leaves implicit are made explicit, and
// aromatic rings are given as alternating single and double bonds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "exchange/structure.h"

namespace orbiteka {

struct ReadMolecule {
  std::optional<Structure> structure;  // the atoms' numbers count from 1
  bool has_places = false;             // the source gave 3-D places
  // Why there is no structure, in one line that names the atom or line.
  std::string why;
  // What was read but has no meaning in the model (stereo marks), one line
  // each, for the user to be told.
  std::vector<std::string> warnings;
};

// Whether Open Babel reads the format of that name ("smi", "sdf", "xyz").
bool reads_format(const std::string& name);

// The first molecule of the file, read in the format.
ReadMolecule read_molecule_with_babel(const std::string& path, const std::string& format);
// The molecule of a SMILES text.
ReadMolecule read_smiles(const std::string& smiles);

}  // namespace orbiteka

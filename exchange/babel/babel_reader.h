// Molecules from the chemistry world's file formats, read by Open Babel: a
// file in any format it reads, or a SMILES text, as atoms with their elements,
// formal charges and (where the source has them) 3-D places, and bonds with
// their orders. Hydrogens a format leaves implicit are made explicit, and
// aromatic rings are given as alternating single and double bonds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chemistry/molecule_builder.h"

namespace orbiteka {

// Whether Open Babel reads the format of that name ("smi", "sdf", "xyz").
bool reads_format(const std::string& name);

// The first molecule of the file, read in the format (the extension a file
// name ends in: "sdf", "xyz").
ImportedMolecule read_molecule_with_babel(const std::string& path, const std::string& format);
// The first molecule of the file, in the format its extension names.
ImportedMolecule read_molecule_by_extension(const std::string& path);
// The molecule of a SMILES text.
ImportedMolecule read_smiles(const std::string& smiles);

}  // namespace orbiteka

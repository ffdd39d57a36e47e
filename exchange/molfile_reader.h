// MDL molfiles (the V2000 connection table, alone or as the first record of
// an SD file) read without any chemistry library, for the front ends that
// have none: the atoms with their elements, formal charges and, where the
// header says the places are 3-D, their places; the bonds with their orders.
// What the model has no meaning for (aromatic and query bonds, isotopes,
// radicals) is refused with the line it stands on.
#pragma once

#include <string_view>

#include "chemistry/molecule_builder.h"

namespace orbiteka {

// The first molecule of the text. Charges come from the atom block, or from
// the "M  CHG" lines where the file has any (they then stand for every
// atom, as the format has it). Hydrogens are the ones the file lists: none
// are added. No graph, with the reason naming the line (numbered from 1),
// when the text is no V2000 molfile or holds what the model cannot take.
ImportedMolecule read_molfile(std::string_view text);

}  // namespace orbiteka

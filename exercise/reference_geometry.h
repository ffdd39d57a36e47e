// The real molecule beside the model: a table of measured and computed
// geometries of small molecules, each row with its source, and the model's
// bond lengths and angles set beside those of the row whose molecule it is
// (matched as a graph: the same elements bonded alike).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exercise/molecule_facts.h"

namespace orbiteka {

struct ReferenceRow {
  std::string_view molecule;  // "water"
  std::string_view source;    // where the values come from
  std::string_view atoms;     // element symbols as the tables write them, by blanks
  std::string_view bonds;     // "0-1 0-2": pairs of indices into the atoms
  std::string_view measures;  // "O-H 0.958; H-O-H 104.5": angstrom, or degrees for angles
};
// Every row; a molecule with an experimental row has it before its computed one.
std::span<const ReferenceRow> reference_table();
// The atoms of the largest molecule of the table: a larger one matches none.
std::size_t most_reference_atoms();

struct ReferenceValue {
  std::string name;  // "H-O-H"
  bool angle = false;
  double model = 0;      // the mean of the model's measures of this kind
  double reference = 0;  // the row's
};
struct ReferenceComparison {
  std::string molecule;
  std::string source;
  std::vector<ReferenceValue> values;  // the row's kinds the model has placed atoms for
};
// The first row whose molecule the model is, with the model's values beside
// the row's; nullopt when no row matches or the model has no placed bond.
std::optional<ReferenceComparison> compare_with_reference(const MoleculeFacts& model);

// "H-O-H 90.0 degrees here, 104.5 in water; O-H 1.075 angstrom here, 0.958
// (experiment)": angles first, then the source's words before its first
// comma.
std::string reference_line(const ReferenceComparison& comparison);

}  // namespace orbiteka

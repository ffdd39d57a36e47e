// The molecule in the chemistry world's file formats, written by Open Babel:
// the one place that knows the library. The formats are Open Babel's own,
// named by their usual file extension ("xyz", "mol", "sdf", "pdb", "cml",
// "smi", ...).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "exchange/structure.h"

namespace orbiteka {

struct OutputFormat {
  std::string name;         // "sdf"
  std::string description;  // "MDL MOL format"
};

// Every format Open Babel writes, in its order.
std::vector<OutputFormat> output_formats();
// Whether Open Babel writes the format of that name.
bool writes_format(const std::string& name);

// The file text of the structure in the format: its atoms in order with
// their elements, places and formal charges, its bonds with their orders,
// its title where the format has one. On failure nullopt, with Open Babel's
// reason (one line) in `why`.
std::optional<std::string> structure_text(const Structure& structure, const std::string& format,
                                          std::string& why);

}  // namespace orbiteka

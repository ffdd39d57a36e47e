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

// Whether Open Babel looks for stereocentres and cis/trans bonds (which
// the formats that write stereo then mark) in the places of the atoms.
enum class StereoSearch {
  // Only where the structure can have them: an atom with three neighbours
  // or more, or a double bond between two atoms that each have another
  // neighbour. Elsewhere the search (whose time grows as the cube of the
  // atoms) would find nothing, and the files are the same without it.
  where_possible,
  // Always, whatever the structure.
  always,
};

// The file text of the structure in the format: its atoms in order with
// their elements, places and formal charges, its bonds with their orders,
// its title where the format has one, and its stereo where the format
// writes it. On failure nullopt, with Open Babel's reason (one line) in
// `why`.
std::optional<std::string> structure_text(const Structure& structure, const std::string& format,
                                          std::string& why,
                                          StereoSearch stereo = StereoSearch::where_possible);

}  // namespace orbiteka

// Atom entry: the periodic chart shown by the Atom command, and the nine
// orbital records that a new atom gets from its element's row of the
// element table.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "store/molecule_store.h"

namespace orbiteka {

inline constexpr int kChartLines = 18;
inline constexpr int kChartWidth = 73;

// The periodic chart as PC text (code page 437 box characters): 18 lines of
// exactly 73 characters, each filling one row of the work window. It shows
// more symbols than the element table accepts.
const std::array<std::string, kChartLines>& periodic_chart();

// The line with the letters a to z made capitals; every other character
// stays, blanks included.
std::string to_capitals(std::string_view line);

// Appends at the back of the orbital records the nine records of atom
// `atom_no` of the element whose symbol is exactly `symbol`: the s orbital,
// p(x), p(y), p(z) and d(a) to d(e) with the row's electron counts, all
// free, empty ones included. False, and nothing added, when no row of the
// element table has that symbol. atom_count is not touched.
bool append_atom_orbitals(MoleculeStore& store, Int16 atom_no, std::string_view symbol);

}  // namespace orbiteka

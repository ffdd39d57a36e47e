// The numbers of the virtual drawing space every picture of the work window
// is described in: rows and columns 0..31999 of the window, whatever its
// pixels. Every user of them reads them here.
#pragma once

namespace orbiteka {

// A model unit of height is this many virtual rows and a unit of width one
// virtual column, which keeps shapes round on the PC's monitors (their
// pixels are taller than wide).
inline constexpr double kRowsPerUnit = 1.3;
// The virtual row of height V = 0: heights grow upwards, rows downwards,
// and a height V lies at row 26880 - 1.3 V.
inline constexpr double kRowOfZero = 26880;
// Model units to an angstrom: an atom's radius, a bond's length.
inline constexpr double kUnitsPerAngstrom = 1300;
// A text cell of the work window in virtual rows and columns.
inline constexpr double kCellRows = 1280, kCellColumns = 400;

}  // namespace orbiteka

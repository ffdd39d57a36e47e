// The constant chemistry tables and the small rules built on them. Every
// lookup scans its table from the first row; the row order is part of the
// behaviour because find operations return the first match and listings
// number their rows in table order.
#include "store/tables.h"

#include <algorithm>

namespace orbiteka {
namespace {

// How a direction row compares an orbital's name tail.
enum class TailMatch {
  // The whole tail has to equal the stem, and last is not looked at. An orbital named "2p(x)" has
  // the tail "p(x)" and matches the stem "p(x)", while the bare tail "p" does not.
  Stem,         // the tail equals the stem
  // One mark character has to follow the stem with nothing after it. The name "sp3'" has the tail
  // "p3'", which is the stem "p3" plus code 39. A hybrid name without a mark leaves the tail "p3",
  // which no row of this kind accepts.
  StemAndMark,  // the tail is the stem followed by one lobe mark
  // Neither stem nor last is read for this kind. Its row must stay at the end of kDirections,
  // since the first match wins and any row placed after it could not be reached.
  Any,          // every tail (the closing catch-all row)
};

// Which bond marks a direction row accepts.
enum class MarkMatch {
  // Rows of this kind have to stand before the MarkMatch::Any rows with the same stem. Placed
  // after them they would have no effect, because the general row would already have matched.
  Pi,   // only the pi mark
  // This takes the pi mark too, so a pi bond whose tail has no pi row of its own, such as "s" or
  // "p3'", still gets its angles from the general rows.
  Any,  // every mark
};

// One rule of the direction lookup: two tests, on the mark and on the tail, and the angles that
// result when both hold. The rows are filled in by position, so swapping two fields of the same
// type, such as the two angles, would still compile and silently change every direction.
struct DirectionRow {
  TailMatch tail_match;
  MarkMatch mark_match;
  // Compared without the first character of the orbital name, so the hybrid "dsp2" is listed here
  // as "sp2" and "d2sp3" as "2sp3". A stem written with its full name would not match the tail it
  // is meant for.
  std::string_view stem;
  // Stored as a character code. The codes in the rows are those of kLobeMarks: 39 is ', 96 is `,
  // 94 is ^, 126 is ~, 43 is + and 58 is the colon. A stem has one row for each lobe it offers, so
  // "p2" has three rows and "2sp3" six.
  char last;  // lobe mark code for TailMatch::StemAndMark, else 0
  // Radians from +X towards +Z, between 0 and 4.7124 in the table. The three "p2" rows hold 0,
  // 2.0944 and 4.189, which is a third of a turn from one lobe to the next.
  double angle1;
  // Radians towards +Y, between -1.5708 and 1.5708 in the table. At either end the direction lies
  // along the Y axis, where angle1 no longer matters, and the rows that do so leave angle1 at 0.0.
  double angle2;
};

// One permitted pair of electron counts together with the bond key it is permitted for. The counts
// are compared in the order given, so a pair with unequal counts needs a second, mirrored row, as
// 2, 1 and 1, 2 have, for the rule to give the same answer whichever orbital comes first.
struct PairCase {
  int n1;
  int n2;
  // Compared exactly, and only when any_key is false. The row that sets any_key leaves it empty as
  // a filler, not as a key to be matched.
  std::string_view key;
  // Set only in the row for 1 and 1 electrons, which therefore accepts each key, "a" and "d"
  // included.
  bool any_key;
};

// Elements in atomic-number order, hydrogen to americium: valence shells,
// electrons per orbital and drawing colour.
constexpr auto kElements = std::to_array<ElementRow>({
    {"H", "1s", 1, "2p", {0, 0, 0}, "3d", {0, 0, 0, 0, 0}, 1},
    {"HE", "1s", 2, "2p", {0, 0, 0}, "3d", {0, 0, 0, 0, 0}, 14},
    {"LI", "2s", 1, "2p", {0, 0, 0}, "3d", {0, 0, 0, 0, 0}, 1},
    {"BE", "2s", 2, "2p", {0, 0, 0}, "3d", {0, 0, 0, 0, 0}, 2},
    {"B", "2s", 2, "2p", {1, 0, 0}, "3d", {0, 0, 0, 0, 0}, 3},
    {"C", "2s", 2, "2p", {1, 1, 0}, "3d", {0, 0, 0, 0, 0}, 4},
    {"N", "2s", 2, "2p", {1, 1, 1}, "3d", {0, 0, 0, 0, 0}, 5},
    {"O", "2s", 2, "2p", {2, 1, 1}, "3d", {0, 0, 0, 0, 0}, 6},
    {"F", "2s", 2, "2p", {2, 2, 1}, "3d", {0, 0, 0, 0, 0}, 10},
    {"NE", "2s", 2, "2p", {2, 2, 2}, "3d", {0, 0, 0, 0, 0}, 14},
    {"NA", "3s", 1, "2p", {2, 2, 2}, "3d", {0, 0, 0, 0, 0}, 1},
    {"MG", "3s", 2, "2p", {2, 2, 2}, "3d", {0, 0, 0, 0, 0}, 2},
    {"AL", "3s", 2, "3p", {1, 0, 0}, "3d", {0, 0, 0, 0, 0}, 3},
    {"SI", "3s", 2, "3p", {1, 1, 0}, "3d", {0, 0, 0, 0, 0}, 4},
    {"P", "3s", 2, "3p", {1, 1, 1}, "3d", {0, 0, 0, 0, 0}, 5},
    {"S", "3s", 2, "3p", {2, 1, 1}, "3d", {0, 0, 0, 0, 0}, 6},
    {"CL", "3s", 2, "3p", {2, 2, 1}, "3d", {0, 0, 0, 0, 0}, 10},
    {"AR", "3s", 2, "3p", {2, 2, 2}, "3d", {0, 0, 0, 0, 0}, 14},
    {"K", "4s", 1, "3p", {2, 2, 2}, "3d", {0, 0, 0, 0, 0}, 1},
    {"CA", "4s", 2, "3p", {2, 2, 2}, "3d", {0, 0, 0, 0, 0}, 2},
    {"SC", "4s", 2, "3p", {2, 2, 2}, "3d", {1, 0, 0, 0, 0}, 3},
    {"TI", "4s", 2, "3p", {2, 2, 2}, "3d", {1, 1, 0, 0, 0}, 4},
    {"V", "4s", 2, "3p", {2, 2, 2}, "3d", {1, 1, 1, 0, 0}, 5},
    {"CR", "4s", 1, "4p", {0, 0, 0}, "3d", {1, 1, 1, 1, 1}, 6},
    {"MN", "4s", 2, "4p", {0, 0, 0}, "3d", {1, 1, 1, 1, 1}, 10},
    {"FE", "4s", 2, "4p", {0, 0, 0}, "3d", {2, 1, 1, 1, 1}, 14},
    {"CO", "4s", 2, "4p", {0, 0, 0}, "3d", {2, 2, 1, 1, 1}, 11},
    {"NI", "4s", 2, "4p", {0, 0, 0}, "3d", {2, 2, 2, 1, 1}, 12},
    {"CU", "4s", 1, "4p", {0, 0, 0}, "3d", {2, 2, 2, 2, 2}, 1},
    {"ZN", "4s", 2, "4p", {0, 0, 0}, "3d", {2, 2, 2, 2, 2}, 2},
    {"GA", "4s", 2, "4p", {1, 0, 0}, "3d", {2, 2, 2, 2, 2}, 3},
    {"GE", "4s", 2, "4p", {1, 1, 0}, "3d", {2, 2, 2, 2, 2}, 4},
    {"AS", "4s", 2, "4p", {1, 1, 1}, "3d", {2, 2, 2, 2, 2}, 5},
    {"SE", "4s", 2, "4p", {2, 1, 1}, "3d", {2, 2, 2, 2, 2}, 6},
    {"BR", "4s", 2, "4p", {2, 2, 1}, "3d", {2, 2, 2, 2, 2}, 10},
    {"KR", "4s", 2, "4p", {2, 2, 2}, "3d", {2, 2, 2, 2, 2}, 14},
    {"RB", "5s", 1, "4p", {2, 2, 2}, "3d", {2, 2, 2, 2, 2}, 1},
    {"SR", "5s", 2, "4p", {2, 2, 2}, "3d", {2, 2, 2, 2, 2}, 2},
    {"Y", "5s", 2, "4p", {2, 2, 2}, "4d", {1, 0, 0, 0, 0}, 3},
    {"ZR", "5s", 2, "4p", {2, 2, 2}, "4d", {1, 1, 0, 0, 0}, 4},
    {"NB", "5s", 1, "4p", {2, 2, 2}, "4d", {1, 1, 1, 1, 0}, 5},
    {"MO", "5s", 1, "4p", {2, 2, 2}, "4d", {1, 1, 1, 1, 1}, 6},
    {"TC", "5s", 2, "4p", {2, 2, 2}, "4d", {1, 1, 1, 1, 1}, 10},
    {"RU", "5s", 1, "4p", {2, 2, 2}, "4d", {2, 2, 1, 1, 1}, 14},
    {"RH", "5s", 1, "5p", {0, 0, 0}, "4d", {2, 2, 2, 1, 1}, 11},
    {"PD", "4s", 2, "5p", {0, 0, 0}, "4d", {2, 2, 2, 2, 2}, 12},
    {"AG", "5s", 1, "5p", {0, 0, 0}, "4d", {2, 2, 2, 2, 2}, 1},
    {"CD", "5s", 2, "5p", {0, 0, 0}, "4d", {2, 2, 2, 2, 2}, 2},
    {"IN", "5s", 2, "5p", {1, 0, 0}, "4d", {2, 2, 2, 2, 2}, 3},
    {"SN", "5s", 2, "5p", {1, 1, 0}, "4d", {2, 2, 2, 2, 2}, 4},
    {"SB", "5s", 2, "5p", {1, 1, 1}, "4d", {2, 2, 2, 2, 2}, 5},
    {"TE", "5s", 2, "5p", {2, 1, 1}, "4d", {2, 2, 2, 2, 2}, 6},
    {"I", "5s", 2, "5p", {2, 2, 1}, "4d", {2, 2, 2, 2, 2}, 10},
    {"XE", "5s", 2, "5p", {2, 2, 2}, "4d", {2, 2, 2, 2, 2}, 14},
    {"CS", "6s", 1, "5p", {2, 2, 2}, "4d", {2, 2, 2, 2, 2}, 1},
    {"BA", "6s", 2, "5p", {2, 2, 2}, "4d", {2, 2, 2, 2, 2}, 2},
    {"LA", "6s", 2, "5p", {2, 2, 2}, "5d", {1, 0, 0, 0, 0}, 3},
    {"CE", "6s", 2, "5p", {2, 2, 2}, "5d", {2, 2, 2, 2, 2}, 4},
    {"PR", "6s", 2, "5p", {2, 2, 2}, "5d", {2, 2, 2, 2, 2}, 5},
    {"ND", "6s", 2, "5p", {2, 2, 2}, "5d", {2, 2, 2, 2, 2}, 6},
    {"PM", "6s", 2, "5p", {2, 2, 2}, "5d", {2, 2, 2, 2, 2}, 10},
    {"SM", "6s", 2, "5p", {2, 2, 2}, "5d", {2, 2, 2, 2, 2}, 14},
    {"EU", "6s", 2, "5p", {2, 2, 2}, "5d", {2, 2, 2, 2, 2}, 1},
    {"GD", "6s", 2, "5p", {2, 2, 2}, "5d", {1, 0, 0, 0, 0}, 2},
    {"TB", "6s", 2, "5p", {2, 2, 2}, "5d", {0, 0, 0, 0, 0}, 3},
    {"DY", "6s", 2, "5p", {2, 2, 2}, "5d", {0, 0, 0, 0, 0}, 4},
    {"HO", "6s", 2, "5p", {2, 2, 2}, "5d", {0, 0, 0, 0, 0}, 5},
    {"ER", "6s", 2, "5p", {2, 2, 2}, "5d", {0, 0, 0, 0, 0}, 6},
    {"TM", "6s", 2, "5p", {2, 2, 2}, "5d", {0, 0, 0, 0, 0}, 10},
    {"YB", "6s", 2, "5p", {2, 2, 2}, "5d", {0, 0, 0, 0, 0}, 14},
    {"LU", "6s", 2, "5p", {2, 2, 2}, "5d", {1, 0, 0, 0, 0}, 1},
    {"HF", "6s", 2, "5p", {2, 2, 2}, "5d", {1, 1, 0, 0, 0}, 2},
    {"TA", "6s", 2, "5p", {2, 2, 2}, "5d", {1, 1, 1, 0, 0}, 3},
    {"W", "6s", 2, "5p", {2, 2, 2}, "5d", {1, 1, 1, 1, 0}, 4},
    {"RE", "6s", 2, "6p", {0, 0, 0}, "5d", {1, 1, 1, 1, 1}, 5},
    {"OS", "6s", 2, "6p", {0, 0, 0}, "5d", {2, 1, 1, 1, 1}, 6},
    {"IR", "6s", 2, "6p", {0, 0, 0}, "5d", {2, 2, 1, 1, 1}, 10},
    {"PT", "6s", 1, "6p", {0, 0, 0}, "5d", {2, 2, 2, 2, 1}, 11},
    {"AU", "6s", 1, "6p", {0, 0, 0}, "5d", {2, 2, 2, 2, 2}, 1},
    {"HG", "6s", 2, "6p", {0, 0, 0}, "5d", {2, 2, 2, 2, 2}, 2},
    {"TL", "6s", 2, "6p", {1, 0, 0}, "5d", {2, 2, 2, 2, 2}, 3},
    {"PB", "6s", 2, "6p", {1, 1, 0}, "5d", {2, 2, 2, 2, 2}, 4},
    {"BI", "6s", 2, "6p", {1, 1, 1}, "5d", {2, 2, 2, 2, 2}, 5},
    {"PO", "6s", 2, "6p", {2, 1, 1}, "5d", {2, 2, 2, 2, 2}, 6},
    {"AT", "6s", 2, "6p", {2, 2, 1}, "5d", {2, 2, 2, 2, 2}, 10},
    {"RN", "6s", 2, "6p", {2, 2, 2}, "5d", {2, 2, 2, 2, 2}, 14},
    {"FR", "7s", 1, "6p", {2, 2, 2}, "5d", {2, 2, 2, 2, 2}, 1},
    {"RA", "7s", 2, "6p", {2, 2, 2}, "5d", {2, 2, 2, 2, 2}, 2},
    {"AC", "7s", 2, "6p", {2, 2, 2}, "6d", {1, 0, 0, 0, 0}, 3},
    {"TH", "7s", 2, "6p", {2, 2, 2}, "6d", {1, 1, 0, 0, 0}, 4},
    {"PA", "7s", 2, "6p", {2, 2, 2}, "6d", {1, 1, 0, 0, 0}, 5},
    {"U", "7s", 2, "6p", {2, 2, 2}, "6d", {1, 1, 0, 0, 0}, 6},
    {"NP", "7s", 2, "6p", {2, 2, 2}, "6d", {1, 1, 0, 0, 0}, 10},
    {"PU", "7s", 2, "6p", {2, 2, 2}, "6d", {1, 1, 0, 0, 0}, 14},
    {"AM", "7s", 2, "6p", {2, 2, 2}, "6d", {1, 1, 0, 0, 0}, 1},
});

// Hybrid orbitals by element: valence, bond order, hybrid name and covalent
// radius in angstrom. Rows of one element stand together.
constexpr auto kHybrids = std::to_array<HybridRow>({
    {"H", 1, 1, "s", 0.375},     {"LI", 1, 1, "s", 1.34},     {"BE", 2, 1, "s", 0.86},
    {"BE", 2, 1, "sp3", 1.07},   {"B", 1, 1, "p", 0.79},      {"B", 3, 1, "sp2", 0.84},
    {"B", 3, 1, "sp3", 0.92},    {"C", 4, 1, "sp3_5", 0.7},   {"C", 4, 1, "sp3_6", 0.7},
    {"C", 4, 1, "sp", 0.691},    {"C", 4, 1, "sp2", 0.74},    {"C", 4, 1, "sp3", 0.772},
    {"C", 4, 2, "sp", 0.643},    {"C", 4, 2, "sp2", 0.666},   {"C", 4, 3, "p", 0.6},
    {"C", 4, 3, "sp", 0.602},    {"N", 5, 1, "sp3_5", 0.7},   {"N", 5, 1, "sp3_6", 0.7},
    {"N", 3, 1, "p", 0.73},      {"N", 5, 1, "sp", 0.7},      {"N", 5, 1, "sp2", 0.727},
    {"N", 5, 1, "sp3", 0.74},    {"N", 5, 2, "sp", 0.617},    {"N", 5, 3, "sp", 0.638},
    {"O", -6, 2, "sp_5", 0.7},   {"O", -6, 2, "sp_6", 0.7},   {"O", 2, 1, "p", 0.745},
    {"O", 2, 2, "p", 0.654},     {"O", -6, 2, "sp", 0.58},    {"O", 2, 3, "p", 0.599},
    {"F", 1, 1, "p", 0.709},     {"NA", 1, 1, "s", 1.539},    {"MG", 2, 1, "s", 1.2},
    {"AL", 1, 1, "p", 1.22},     {"AL", 3, 1, "sp2", 1.24},   {"AL", 3, 1, "sp3", 1.26},
    {"AL", 3, 1, "sp3d2", 1.44}, {"SI", 4, 1, "sp3", 1.176},  {"SI", 4, 1, "sp3d2", 1.31},
    {"SI", 4, 2, "sp3", 1.0},    {"P", 3, 1, "p", 1.113},     {"P", 5, 1, "sp2", 1.11},
    {"P", 5, 1, "sp3", 1.12},    {"P", 5, 1, "pd", 1.23},     {"P", 5, 1, "sp3d2", 1.11},
    {"P", 5, 1, "dsp3", 1.1},    {"P", 5, 2, "sp3", 0.872},   {"S", 2, 1, "p", 1.06},
    {"S", 4, 1, "p", 1.06},      {"S", 6, 1, "sp3", 1.03},    {"S", 6, 1, "dsp3", 1.07},
    {"S", 6, 1, "sp3d2", 1.1},   {"S", 6, 2, "sp3", 0.757},   {"CL", 1, 1, "p", 1.05},
    {"CL", 3, 1, "pd", 1.05},    {"CL", 7, 2, "sp3", 1.05},   {"K", 1, 1, "s", 1.962},
    {"CA", 2, 1, "s", 1.392},    {"TI", 4, 1, "d3s", 1.25},   {"TI", 4, 1, "d5s", 1.43},
    {"V", 4, 1, "d3s", 1.1},     {"V", 5, 1, "d3s", 1.17},    {"V", 5, 2, "d3s", 1.05},
    {"CR", 3, 1, "d2sp3", 1.45}, {"CR", 6, 1, "d3s", 1.16},   {"CR", 6, 2, "d3s", 1.03},
    {"MN", 2, 1, "d2sp3", 1.6},  {"MN", 4, 1, "d2sp3", 1.2},  {"MN", 7, 1, "d3s", 1.13},
    {"MN", 7, 2, "d3s", 1.02},   {"FE", 3, 1, "d2sp3", 1.39}, {"CO", 2, 1, "sp3", 1.55},
    {"CO", 3, 1, "d2sp3", 1.39}, {"NI", 2, 1, "dsp2", 1.28},  {"NI", 1, 1, "d2sp3", 1.54},
    {"CU", 1, 1, "s", 1.22},     {"CU", 1, 1, "sp3", 1.38},   {"CU", 2, 1, "dsp2", 1.29},
    {"CU", 2, 1, "d2sp3", 1.43}, {"ZN", 2, 1, "sp", 1.15},    {"ZN", 2, 1, "sp3", 1.34},
    {"ZN", 2, 1, "sp3d2", 1.46}, {"GA", 1, 1, "p", 1.29},     {"GA", 3, 1, "sp2", 1.23},
    {"GA", 3, 1, "sp3", 1.27},   {"GE", 4, 1, "sp3", 1.23},   {"GE", 4, 1, "sp3d2", 1.3},
    {"AS", 3, 1, "p", 1.218},    {"AS", 5, 1, "sp3", 1.19},   {"AS", 5, 1, "sp3d2", 1.33},
    {"SE", 2, 1, "p", 1.21},     {"SE", 4, 1, "pd", 1.38},    {"SE", 6, 1, "sp3d2", 1.22},
    {"SE", 2, 2, "p", 1.075},    {"BR", 1, 1, "p", 1.19},     {"BR", 5, 1, "pd", 1.28},
    {"RB", 1, 1, "s", 2.06},     {"SR", 2, 1, "s", 1.49},     {"ZR", 4, 1, "d3s", 1.42},
    {"ZR", 4, 1, "d5s", 1.42},   {"NB", 5, 1, "d4s", 1.37},   {"NB", 5, 1, "d5s", 1.5},
    {"MO", 5, 1, "d4s", 1.3},    {"MO", 6, 1, "d3s", 1.31},   {"MO", 6, 1, "d5s", 1.27},
    {"MO", 6, 2, "d3s", 1.23},   {"RU", 4, 1, "d2sp3", 1.23}, {"RU", 7, 2, "d3s", 1.23},
    {"RU", 8, 2, "d3s", 1.14},   {"RH", 3, 1, "d2sp3", 1.48}, {"PD", 2, 1, "dsp2", 1.3},
    {"AG", 1, 1, "s", 1.32},     {"AG", 1, 1, "sp", 1.42},    {"AG", 1, 1, "sp3", 1.48},
    {"CD", 2, 1, "sp", 1.47},    {"CD", 2, 1, "sp3d2", 1.62}, {"IN", 2, 1, "p", 1.47},
    {"IN", 3, 1, "sp2", 1.47},   {"IN", 3, 1, "sp3", 1.47},   {"IN", 3, 1, "sp3d2", 1.66},
    {"SN", 2, 1, "p", 1.45},     {"SN", 4, 1, "sp3", 1.4},    {"SN", 4, 1, "sp3d2", 1.47},
    {"SB", 3, 1, "p", 1.376},    {"SB", 5, 1, "sp2", 1.43},   {"SB", 5, 1, "d2sp3", 1.42},
    {"SB", 5, 1, "sd", 1.48},    {"TE", 2, 1, "p", 1.39},     {"TE", 4, 1, "p3d", 1.34},
    {"TE", 4, 1, "p3d3", 1.55},  {"TE", 6, 1, "sp3d2", 1.36}, {"TE", 2, 2, "p", 1.279},
    {"I", 1, 1, "p", 1.36},      {"I", 5, 1, "pd", 1.42},     {"XE", 1, 1, "sp3", 1.6},
    {"XE", 1, 1, "dsp3", 1.6},   {"XE", 1, 1, "d2sp3", 1.7},  {"CS", 1, 1, "s", 2.18},
    {"BA", 2, 1, "s", 1.52},     {"TA", 5, 1, "d4s", 1.37},   {"W", 6, 1, "d5s", 1.32},
    {"RE", 4, 1, "d2sp3", 1.44}, {"RE", 6, 1, "d2sp3", 1.37}, {"RE", 7, 1, "d3s", 1.25},
    {"RE", 7, 2, "d3s", 1.22},   {"OS", 4, 1, "d2sp3", 1.4},  {"OS", 8, 2, "d3s", 1.17},
    {"IR", 4, 2, "d2sp3", 1.17}, {"PT", 2, 2, "dsp2", 1.35},  {"PT", 4, 2, "dsp2", 1.34},
    {"AU", 1, 1, "s", 1.24},     {"AU", 1, 1, "sp", 1.34},    {"AU", 3, 1, "dsp2", 1.39},
    {"HG", 2, 1, "sp", 1.33},    {"HG", 2, 1, "sp3", 1.54},   {"TL", 1, 1, "p", 1.54},
    {"TL", 3, 1, "sp3d2", 1.58}, {"PB", 2, 1, "p", 1.5},      {"PB", 4, 1, "sp3", 1.44},
    {"PB", 4, 1, "sp3d2", 1.51}, {"BI", 3, 1, "p", 1.53},     {"PO", 4, 1, "d3d3", 1.58},
    {"TH", 4, 1, "d3s", 1.69},   {"U", 6, 1, "d2sp3", 1.5},   {"U", 6, 2, "d3s", 1.41},
    {"PU", 4, 1, "d2sp3", 1.72},
});

// Ions by element: charge and ionic radius in angstrom.
constexpr auto kIons = std::to_array<IonRow>({
    {"H", -1, 2.08}, {"BE", 2, 0.31},  {"B", 3, 0.2},    {"C", -4, 2.6},  {"C", 4, 0.15},
    {"N", -3, 1.56}, {"N", 5, 0.11},   {"O", -2, 1.4},   {"O", 6, 0.09},  {"F", -1, 1.36},
    {"F", 7, 0.07},  {"NA", 1, 1.0},   {"MG", 2, 0.75},  {"AL", 3, 0.57}, {"SI", 4, 0.4},
    {"P", -3, 1.92}, {"P", 5, 0.34},   {"S", -2, 1.855}, {"S", 6, 0.29},  {"CL", -1, 1.81},
    {"CL", 7, 0.26}, {"K", 1, 1.33},   {"CA", 2, 1.06},  {"SC", 3, 0.83}, {"TI", 2, 0.76},
    {"TI", 4, 0.6},  {"V", 2, 0.82},   {"V", 3, 0.75},   {"V", 5, 0.59},  {"CR", 2, 0.8},
    {"CR", 3, 0.7},  {"CR", 6, 0.52},  {"MN", 2, 0.83},  {"MN", 3, 0.52}, {"MN", 7, 0.46},
    {"FE", 2, 0.8},  {"FE", 3, 0.67},  {"CO", 2, 0.78},  {"CO", 3, 0.65}, {"NI", 2, 0.74},
    {"CU", 1, 0.96}, {"CU", 2, 0.72},  {"ZN", 2, 0.75},  {"GA", 3, 0.65}, {"GE", 2, 0.65},
    {"GE", 4, 0.55}, {"AS", -3, 1.99}, {"AS", 3, 0.69},  {"AS", 5, 0.47}, {"SE", -2, 1.96},
    {"SE", 6, 0.42}, {"SE", 4, 0.4},   {"BR", -1, 1.97}, {"BR", 7, 0.39}, {"SR", 2, 1.18},
    {"Y", 3, 0.91},  {"ZR", 4, 0.8},   {"MO", 4, 0.68},  {"MO", 6, 0.65}, {"TC", 4, 0.5},
    {"RU", 4, 0.6},  {"RH", 3, 0.75},  {"RH", 4, 0.65},  {"PD", 2, 0.5},  {"AG", 1, 0.97},
    {"CD", 2, 0.99}, {"IN", 3, 0.95},  {"SN", 2, 1.02},  {"SN", 4, 0.65}, {"SB", -3, 2.17},
    {"SB", 3, 0.9},  {"SB", 5, 0.62},  {"TE", -2, 2.21}, {"TE", 4, 0.84}, {"TE", 6, 0.56},
    {"I", -1, 2.16}, {"I", 7, 0.5},    {"CS", 1, 1.7},   {"BA", 2, 1.38}, {"LA", 3, 1.07},
    {"W", 4, 0.68},  {"W", 6, 0.65},   {"RE", 6, 0.52},  {"OS", 4, 0.65}, {"IR", 4, 0.66},
    {"PT", 2, 0.52}, {"PT", 4, 0.55},  {"AU", 1, 1.37},  {"HG", 2, 1.12}, {"BI", -3, 2.217},
    {"BI", 3, 1.2},  {"BI", 5, 0.74},  {"PO", 4, 0.9},   {"RA", 2, 1.42}, {"AC", 3, 1.11},
    {"TH", 4, 0.95}, {"U", 3, 1.04},   {"U", 4, 0.89},   {"NP", 3, 1.02}, {"NP", 4, 0.88},
    {"PU", 3, 1.01}, {"PU", 4, 0.86},  {"AM", 3, 1.0},   {"AM", 4, 0.85},
});

// Direction angles of a bonding orbital, keyed by bond mark and name tail
// (the orbital name without its first character). The first matching row wins.
constexpr auto kDirections = std::to_array<DirectionRow>({
    {TailMatch::Stem, MarkMatch::Pi, "p(x)", 0, 1.5708, 0.0},
    {TailMatch::Stem, MarkMatch::Pi, "p(y)", 0, 0.0, 0.0},
    {TailMatch::Stem, MarkMatch::Pi, "p(z)", 0, 0.0, 0.0},
    {TailMatch::Stem, MarkMatch::Any, "s", 0, 0.0, 0.0},
    {TailMatch::Stem, MarkMatch::Any, "p(x)", 0, 0.0, 0.0},
    {TailMatch::Stem, MarkMatch::Any, "p(y)", 0, 0.0, 1.5708},
    {TailMatch::Stem, MarkMatch::Any, "p(z)", 0, 1.5708, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "p", 39, 0.0, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "p", 96, 3.1416, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "p_5", 39, 0.0, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "p_5", 96, 1.885, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "p_6", 39, 0.0, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "p_6", 96, 1.885, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "p2", 39, 0.0, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "p2", 96, 2.0944, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "p2", 94, 4.189, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "p3", 39, 0.0, 1.5708},
    {TailMatch::StemAndMark, MarkMatch::Any, "p3", 96, 0.52, -0.34},
    {TailMatch::StemAndMark, MarkMatch::Any, "p3", 94, 2.61, -0.34},
    {TailMatch::StemAndMark, MarkMatch::Any, "p3", 126, 4.71, -0.34},
    {TailMatch::StemAndMark, MarkMatch::Any, "p3_5", 39, 4.08, -0.78},
    {TailMatch::StemAndMark, MarkMatch::Any, "p3_5", 96, 4.08, 0.78},
    {TailMatch::StemAndMark, MarkMatch::Any, "p3_5", 94, 1.885, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "p3_5", 126, 0.0, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "p3_6", 39, 4.189, -0.78},
    {TailMatch::StemAndMark, MarkMatch::Any, "p3_6", 96, 4.189, 0.78},
    {TailMatch::StemAndMark, MarkMatch::Any, "p3_6", 94, 2.0944, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "p3_6", 126, 0.0, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "sp2", 96, 0.0, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "sp2", 39, 1.5708, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "sp2", 94, 3.1416, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "sp2", 126, 4.7124, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "sp3", 96, 0.0, 1.5708},
    {TailMatch::StemAndMark, MarkMatch::Any, "sp3", 39, 0.0, -1.5708},
    {TailMatch::StemAndMark, MarkMatch::Any, "sp3", 94, 0.0, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "sp3", 126, 2.0944, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "sp3", 43, 4.1888, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "2sp2", 39, 0.0, 1.5708},
    {TailMatch::StemAndMark, MarkMatch::Any, "2sp2", 96, 0.0, -0.5},
    {TailMatch::StemAndMark, MarkMatch::Any, "2sp2", 94, 1.5708, -0.5},
    {TailMatch::StemAndMark, MarkMatch::Any, "2sp2", 126, 3.1416, -0.5},
    {TailMatch::StemAndMark, MarkMatch::Any, "2sp2", 43, 4.7124, -0.5},
    {TailMatch::StemAndMark, MarkMatch::Any, "2sp3", 39, 0.0, 1.5708},
    {TailMatch::StemAndMark, MarkMatch::Any, "2sp3", 96, 0.0, -1.5708},
    {TailMatch::StemAndMark, MarkMatch::Any, "2sp3", 94, 0.0, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "2sp3", 126, 1.5708, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "2sp3", 43, 3.1416, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "2sp3", 58, 4.71239, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "p3d2", 39, 0.0, 1.5708},
    {TailMatch::StemAndMark, MarkMatch::Any, "p3d2", 96, 0.0, -1.5708},
    {TailMatch::StemAndMark, MarkMatch::Any, "p3d2", 94, 0.0, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "p3d2", 126, 1.5708, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "p3d2", 43, 3.1416, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "p3d2", 58, 4.7124, 0.0},
    {TailMatch::StemAndMark, MarkMatch::Any, "3s", 39, 0.0, 1.5708},
    {TailMatch::StemAndMark, MarkMatch::Any, "3s", 96, 0.52, -0.34},
    {TailMatch::StemAndMark, MarkMatch::Any, "3s", 94, 2.61, -0.34},
    {TailMatch::StemAndMark, MarkMatch::Any, "3s", 126, 4.71, -0.34},
    {TailMatch::StemAndMark, MarkMatch::Any, "4s", 39, 0.0, 1.5708},
    {TailMatch::StemAndMark, MarkMatch::Any, "4s", 96, 0.0, -0.5},
    {TailMatch::StemAndMark, MarkMatch::Any, "4s", 94, 1.5708, -0.5},
    {TailMatch::StemAndMark, MarkMatch::Any, "4s", 126, 3.1416, -0.5},
    {TailMatch::StemAndMark, MarkMatch::Any, "4s", 43, 4.7124, -0.5},
    {TailMatch::Any, MarkMatch::Any, "", 0, 0.0, 0.0},
});

// Bond kinds that two orbitals may form, tried in order: "a" anti-bond,
// "d" dative bond, any other key one electron from each atom.
constexpr std::array<PairCase, 6> kPairCases = {{
    {2, 1, "a", false},
    {1, 2, "a", false},
    {2, 2, "a", false},
    {2, 0, "d", false},
    {0, 2, "d", false},
    {1, 1, "", true},
}};

// Tests only the tail; the bond mark is tested by lobe_direction before it calls this. With the
// stem "p3" and the mark 39, the tail "p3'" matches, whereas "p3d2'" fails on its length and goes
// on to the "p3d2" rows.
bool tail_matches(const DirectionRow& row, std::string_view tail) {
  switch (row.tail_match) {
    case TailMatch::Stem:
      // A comparison of the whole tail rather than of its start, so the stem "s" does not take the
      // tail "sp2'", which belongs to a later row.
      return tail == row.stem;
    case TailMatch::StemAndMark:
      // The length test comes first for two reasons. It keeps a short stem such as "p" from taking
      // a longer tail such as "p2'", and it guarantees at least one character, without which the
      // back() call that follows would be undefined on an empty tail.
      return tail.size() == row.stem.size() + 1 && tail.starts_with(row.stem) &&
             tail.back() == row.last;
    case TailMatch::Any:
      return true;
  }
  // Reached only if tail_match held a value outside the enumeration, which no row in kDirections
  // does. A new TailMatch value needs its own case above, or its rows would end here and match
  // nothing.
  return false;
}

}  // namespace

// This and the next two functions hand out views of constant arrays with static storage, so a span
// stays valid for the whole run and costs no copy. An index into the span is the row's place in
// the table.
std::span<const ElementRow> element_table() {
  return kElements;
}
std::span<const HybridRow> hybrid_table() {
  return kHybrids;
}
std::span<const IonRow> ion_table() {
  return kIons;
}

// DirectionRow is local to this source file, so callers receive the angles alone, copied into a
// new vector. Entry i belongs to row i of kDirections. Equal pairs are kept and the closing
// catch-all row is included, which makes 64 entries.
std::vector<LobeAngles> direction_angles() {
  std::vector<LobeAngles> angles;
  for (const DirectionRow& row : kDirections) angles.push_back({row.angle1, row.angle2});
  return angles;
}

// The comparison is exact and case-sensitive: "HE" finds helium and "He" finds nothing. The row
// comes back as a copy, and its text views refer to string literals, so they stay valid after the
// call.
std::optional<ElementRow> find_element(std::string_view symbol) {
  const auto it = std::find_if(kElements.begin(), kElements.end(),
                               [symbol](const ElementRow& row) { return row.symbol == symbol; });
  // The end test has to come before the dereference below, since an unknown symbol leaves the
  // iterator past the last row.
  if (it == kElements.end()) return std::nullopt;
  return *it;
}

// Collects whole rows, so one element can appear several times with the same valence and order but
// different hybrid names. "BE" gives two rows, "s" and then "sp3", both with valence 2 and order
// 1. "HE" has no row and gives an empty vector.
std::vector<HybridRow> hybrids_of(std::string_view element) {
  std::vector<HybridRow> rows;
  for (const HybridRow& row : kHybrids) {
    // There is no early exit after an element's last row. The result therefore does not rely on
    // the rows of one element standing together.
    if (row.element == element) rows.push_back(row);
  }
  return rows;
}

// Valence and order together may fit several rows, and the hybrid name plays no part in the
// choice. Callers that need one particular hybrid have to pick it from hybrids_of instead.
std::optional<HybridRow> find_hybrid(std::string_view element, Int16 valence, Int16 order) {
  for (const HybridRow& row : kHybrids) {
    // For "C" with valence 4 and order 1 five rows fit, and the first of them, "sp3_5" with radius
    // 0.7, is returned, not "sp3" with 0.772. Moving rows within an element can therefore change
    // the answer. The valence is compared with its sign, so the oxygen rows listed under -6 are
    // not found by asking for 6.
    if (row.element == element && row.valence == valence && row.order == order) return row;
  }
  return std::nullopt;
}

// The sign of the charge counts: "S" with -2 gives 1.855 and with 6 gives 0.29. No element has two
// rows with the same charge, so at present the row order does not affect this result.
std::optional<double> find_ion(std::string_view element, Int16 charge) {
  for (const IonRow& row : kIons) {
    if (row.element == element && row.charge == charge) return row.radius;
  }
  // An element without ions and a charge that is not listed look the same to the caller. No row
  // has charge 0, so asking for a neutral atom also ends here.
  return std::nullopt;
}

// The order is that of the table and not that of the charges: "SE" gives -2, 6 and then 4. A
// caller that numbers these rows for a user depends on that order staying as it is.
std::vector<IonRow> ions_of(std::string_view element) {
  std::vector<IonRow> rows;
  for (const IonRow& row : kIons) {
    if (row.element == element) rows.push_back(row);
  }
  return rows;
}

// Walks kDirections once and takes the first row that accepts both mark and tail. A tail without a
// row of its own, such as "d'" from the hybrid "pd" or "5s'" from "d5s", drops through to the last
// row and gets 0.0 for both angles, the same as a real direction along +X.
LobeAngles lobe_direction(std::string_view bond_mark, std::string_view name_tail) {
  // Only an exact match with kPiMark counts as pi. The other marks, whatever they are, are all
  // treated alike.
  const bool is_pi = bond_mark == kPiMark;
  for (const DirectionRow& row : kDirections) {
    // With the pi mark, "p(x)" stops at the first row and gives 1.5708 and 0.0. With another mark
    // the three pi rows are skipped and the fifth row gives 0.0 and 0.0.
    if (row.mark_match == MarkMatch::Pi && !is_pi) continue;
    // The name "sp2^" arrives as the tail "p2^". The "p2" rows for codes 39 and 96 fail on the
    // mark, and the one for 94 matches, giving 4.189 and 0.0.
    if (tail_matches(row, name_tail)) return {row.angle1, row.angle2};
  }
  return {0.0, 0.0};  // not reached: the last row matches every tail
}

// Looks for one row of kPairCases that fits. Since any fitting row gives true, the order of those
// rows does not change the answer. Counts without a row, such as 1 and 0 or 0 and 0, are refused
// for each key.
bool electron_pair_rule(int n1, int n2, std::string_view key) {
  return std::any_of(kPairCases.begin(), kPairCases.end(), [&](const PairCase& c) {
    // Both counts must fit before the key matters. For 2 and 0 electrons "d" is accepted and "a"
    // refused; for 2 and 1 it is the other way round; for 1 and 1 the key is not compared at all.
    return c.n1 == n1 && c.n2 == n2 && (c.any_key || c.key == key);
  });
}

// Takes the bare shell name only, as in the p_shell column of the element table. A single orbital
// such as "2p(x)" gives false, and so do "1p" and "7p".
bool is_p_shell(std::string_view symbol) {
  return symbol == "2p" || symbol == "3p" || symbol == "4p" || symbol == "5p" || symbol == "6p";
}

// Tests for exactly one lower-case letter. A hybrid name such as "sp", a shell such as "2s", the
// letter "f" and an empty text all give false.
bool is_orbital_letter(std::string_view symbol) {
  return symbol == "s" || symbol == "p" || symbol == "d";
}

}  // namespace orbiteka

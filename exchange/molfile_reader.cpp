/*
 * Reads the text by fixed columns from top to bottom: header, counts line, atom lines, bond lines,
 * then property lines, and last two checks over the whole graph. The two counts fix where each
 * block starts, so they are settled before any block is read. Small helpers turn a column range
 * into a value, or into nullopt where the text does not fit, and the reader turns that into a
 * refusal naming the line. Property lines come after the atoms because they change charges already
 * stored there. The graph is built in a local and moved into the result only at the end, so a
 * refusal carries none of it.
 */
#include "exchange/molfile_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace orbiteka {
namespace {

// Atoms closer than this (angstrom) in a 3-D file stand on top of each other:
// no molecule has them so.
constexpr double kOnTopAngstrom = 0.1;

// The most atoms or bonds the counts line can give (three digits each).
constexpr int kMostCounted = 999;

ImportedMolecule refused(std::string why) {
  ImportedMolecule read;
  read.why = std::move(why);
  return read;
}

std::string at_line(std::size_t line) {
  return "line " + std::to_string(line + 1);
}

// The views point into the text, which must outlive them. Blank lines are kept, since a header
// line may be blank and the blocks are found by counting lines; a line end at the very end of the
// text adds no further line.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Files with CR LF line ends would otherwise keep a CR in the last field of a line, and a
    // number there would be refused.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The columns [from, from + width) of a line, blanks trimmed; empty where the
// line is shorter.
std::string_view field(std::string_view line, std::size_t from, std::size_t width) {
  // Without this, substr would throw for a start past the end of the line. A field that is only
  // cut short is fine: substr stops at the line's end.
  if (from >= line.size()) return {};
  std::string_view part = line.substr(from, width);
  while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
  while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
  return part;
}

// A whole number filling the field; an empty field reads as `blank`.
std::optional<int> integer(std::string_view part, std::optional<int> blank = std::nullopt) {
  // With the default `blank` an empty field counts as unreadable, so the field is required;
  // callers pass 0 for columns that may be left out.
  if (part.empty()) return blank;
  // from_chars takes a minus sign but no plus.
  if (part.front() == '+') part.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  // The number must use up the whole field: "12a" and "1 2" are refused, and so is a value too
  // large for an int.
  if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
  return value;
}

std::optional<double> decimal(std::string_view part) {
  if (part.empty()) return std::nullopt;
  // strtod needs a terminated string, which a view into the middle of a line is not.
  const std::string copy(part);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // strtod also reads "nan" and "inf", and gives infinity on overflow; none of these is a place.
  if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The formal charge of the atom block's charge column: 1, 2, 3 for +3, +2,
// +1; 5, 6, 7 for -1, -2, -3; 4 marks a doublet radical.
std::optional<int> block_charge(int code) {
  switch (code) {
    case 0:
      return 0;
    case 1:
      return 3;
    case 2:
      return 2;
    case 3:
      return 1;
    case 5:
      return -1;
    case 6:
      return -2;
    case 7:
      return -3;
    default:
      return std::nullopt;
  }
}

// A property line's entries ("M  CHG  2   1  -1   3   1"): the count, then
// that many pairs of an atom number and a value, four columns each.
std::optional<std::vector<std::pair<int, int>>> entries(std::string_view line) {
  const std::optional<int> count = integer(field(line, 6, 3));
  // A line holds at most eight pairs; further ones stand on further lines of the same kind.
  if (!count || *count < 0 || *count > 8) return std::nullopt;
  std::vector<std::pair<int, int>> pairs;
  for (int k = 0; k < *count; ++k) {
    // The pairs start at column 9 and are 8 wide: for k = 1 the atom number is in columns 17 to 20
    // and its value in 21 to 24, counted from 0.
    const auto from = static_cast<std::size_t>(9 + 8 * k);
    const std::optional<int> atom = integer(field(line, from, 4));
    const std::optional<int> value = integer(field(line, from + 4, 4));
    if (!atom || !value) return std::nullopt;
    pairs.emplace_back(*atom, *value);
  }
  return pairs;
}

}  // namespace

ImportedMolecule read_molfile(std::string_view text) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
    return refused("the file is empty");
  const std::vector<std::string_view> lines = lines_of(text);
  if (lines.size() < 4) return refused("the file ends before its counts line (line 4)");
  const std::string_view counts = lines[3];
  // Asked before the counts are read, because a V3000 file usually has zeros there and would be
  // refused as having no atoms.
  if (counts.find("V3000") != std::string_view::npos)
    return refused("line 4: a V3000 molfile; the page reads V2000 molfiles");
  const std::optional<int> atom_count = integer(field(counts, 0, 3));
  const std::optional<int> bond_count = integer(field(counts, 3, 3));
  if (!atom_count || !bond_count || *atom_count < 0 || *bond_count < 0 ||
      *atom_count > kMostCounted || *bond_count > kMostCounted)
    return refused("line 4 is no counts line of a molfile");
  if (*atom_count == 0) return refused("line 4: the molecule has no atoms");
  const auto atoms = static_cast<std::size_t>(*atom_count);
  const auto bonds = static_cast<std::size_t>(*bond_count);
  // This one check keeps every index into the lines within range in the atom and bond loops below.
  if (lines.size() < 4 + atoms + bonds)
    return refused("the file ends at line " + std::to_string(lines.size()) + " before its " +
                   std::to_string(atoms) + " atoms and " + std::to_string(bonds) + " bonds");

  ImportedMolecule read;
  {
    std::string_view title = field(lines[0], 0, std::string_view::npos);
    read.title = std::string(title);
  }
  // The header's dimension code (columns 21-22 of its second line).
  const bool has_places = field(lines[1], 20, 2) == "3D";
  MolecularGraph graph;
  for (std::size_t i = 0; i < atoms; ++i) {
    const std::size_t n = 4 + i;
    const std::string_view line = lines[n];
    const std::optional<double> x = decimal(field(line, 0, 10));
    const std::optional<double> y = decimal(field(line, 10, 10));
    const std::optional<double> z = decimal(field(line, 20, 10));
    const std::string_view element = field(line, 31, 3);
    if (!x || !y || !z || element.empty())
      return refused(at_line(n) + " is no atom line of a molfile");
    // Mass and charge columns may be blank or missing, so a line that ends after the element is
    // accepted as neutral.
    const std::optional<int> mass = integer(field(line, 34, 2), 0);
    const std::optional<int> code = integer(field(line, 36, 3), 0);
    if (!mass || !code) return refused(at_line(n) + " is no atom line of a molfile");
    const std::string atom = "atom " + std::to_string(i + 1) + " (" + std::string(element) + ")";
    if (*mass != 0) return refused(at_line(n) + ": " + atom + " is an isotope: the model has none");
    // Code 4 gets its own message here; block_charge would give it only as an unknown code.
    if (*code == 4) return refused(at_line(n) + ": " + atom + " is a radical: the model has none");
    const std::optional<int> charge = block_charge(*code);
    if (!charge)
      return refused(at_line(n) + ": " + atom + " has no charge code " + std::to_string(*code));
    GraphAtom out;
    out.element = std::string(element);
    out.charge = *charge;
    // A file not marked 3D must still have readable coordinates, but they are dropped and the
    // position stays unset.
    if (has_places) out.position_angstrom = std::array<double, 3>{*x, *y, *z};
    graph.atoms.push_back(std::move(out));
  }
  // The wedges, by the atom they start at: a mark of stereo only at an atom
  // that can be a stereo centre; drawing programs wedge a CH2's hydrogen too.
  std::vector<std::size_t> wedged;
  for (std::size_t k = 0; k < bonds; ++k) {
    const std::size_t n = 4 + atoms + k;
    const std::string_view line = lines[n];
    const std::optional<int> first = integer(field(line, 0, 3));
    const std::optional<int> second = integer(field(line, 3, 3));
    const std::optional<int> order = integer(field(line, 6, 3));
    const std::optional<int> mark = integer(field(line, 9, 3), 0);
    if (!first || !second || !order || !mark)
      return refused(at_line(n) + " is no bond line of a molfile");
    const std::string bond = "bond " + std::to_string(k + 1);
    // The numbers are checked while they still count from 1, before they become indices into the
    // atoms.
    if (*first < 1 || *second < 1 || *first > *atom_count || *second > *atom_count ||
        *first == *second)
      return refused(at_line(n) + ": " + bond + " joins no two atoms of the molecule");
    if (*order == 4)
      return refused(at_line(n) + ": " + bond +
                     " is aromatic; give the ring as single and double bonds");
    if (*order < 1 || *order > 4)
      return refused(at_line(n) + ": " + bond + " is a query bond (type " + std::to_string(*order) +
                     "), not a bond of a molecule");
    if (*order == 1 && (*mark == 1 || *mark == 6))
      wedged.push_back(static_cast<std::size_t>(*first - 1));
    graph.bonds.push_back(
        {static_cast<std::size_t>(*first - 1), static_cast<std::size_t>(*second - 1), *order});
  }

  // The properties block, up to "M  END" (or the end of the record).
  bool charges_listed = false;
  for (std::size_t n = 4 + atoms + bonds; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    // In an SD file "$$$$" ends the record; reading on would apply the next molecule's property
    // lines to this one.
    if (line.rfind("M  END", 0) == 0 || line.rfind("$$$$", 0) == 0) break;
    const std::string_view kind = line.substr(0, 6);
    if (kind != "M  CHG" && kind != "M  ISO" && kind != "M  RAD") continue;
    const auto pairs = entries(line);
    if (!pairs) return refused(at_line(n) + " is no property line of a molfile");
    for (const auto& [number, value] : *pairs) {
      if (number < 1 || number > *atom_count)
        return refused(at_line(n) + ": there is no atom " + std::to_string(number));
      GraphAtom& atom = graph.atoms[static_cast<std::size_t>(number - 1)];
      const std::string which = "atom " + std::to_string(number) + " (" + atom.element + ")";
      // Any atom listed as an isotope refuses the file, whatever its value, while a radical entry
      // of 0 passes.
      if (kind == "M  ISO")
        return refused(at_line(n) + ": " + which + " is an isotope: the model has none");
      if (kind == "M  RAD" && value != 0)
        return refused(at_line(n) + ": " + which + " is a radical: the model has none");
      if (kind == "M  CHG") {
        // The first charge line stands for every atom: the atom block's
        // charges no longer count.
        if (!charges_listed)
          for (GraphAtom& each : graph.atoms) each.charge = 0;
        // Set once, so a second charge line adds to the first instead of clearing it. If the atom
        // block gives atom 2 a +1 and the first line lists only atom 1 as -1, atom 2 ends at 0; a
        // later line for atom 3 leaves atom 1 at -1.
        charges_listed = true;
        atom.charge = value;
      }
    }
  }
  if (has_places) {
    for (std::size_t i = 0; i < atoms; ++i)
      for (std::size_t j = i + 1; j < atoms; ++j) {
        // Every atom has a position here, as the atom loop sets one whenever has_places is true.
        const auto& a = *graph.atoms[i].position_angstrom;
        const auto& b = *graph.atoms[j].position_angstrom;
        if (std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) < kOnTopAngstrom)
          return refused("atoms " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                         " lie on top of each other (lines " + std::to_string(5 + i) + " and " +
                         std::to_string(5 + j) + ")");
      }
  }
  // Needs three listed neighbours, at most one of them hydrogen. A CH2 between two carbons has
  // four neighbours but two hydrogens, so it does not count; a carbon bound to H, F, Cl and Br
  // does. It looks into the graph by reference, so it must run before the graph is moved out.
  const auto can_be_centre = [&graph](std::size_t atom) {
    int neighbours = 0, hydrogens = 0;
    for (const GraphBond& bond : graph.bonds) {
      if (bond.first != atom && bond.second != atom) continue;
      ++neighbours;
      if (graph.atoms[bond.first == atom ? bond.second : bond.first].element == "H") ++hydrogens;
    }
    return neighbours >= 3 && hydrogens <= 1;
  };
  // Lost stereo only warns, once however many wedges there are; the molecule is still given.
  if (std::any_of(wedged.begin(), wedged.end(), can_be_centre))
    read.warnings.push_back("the stereo marks are left out: the model has no stereo");
  read.graph = std::move(graph);
  return read;
}

}  // namespace orbiteka

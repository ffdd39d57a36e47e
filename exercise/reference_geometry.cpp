/*
 * Finds the first table row whose graph of elements and bonds is the model's, and pairs the row's
 * lengths and angles with the model's means of the same name. Both graphs draw their element
 * labels from one numbering, so the model's labels are made first and each row extends a copy of
 * them. The rows are text, split and parsed anew at each comparison. The result is plain data,
 * which a separate function turns into a line of text.
 */
#include "exercise/reference_geometry.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

#include "exercise/graph_match.h"
#include "exercise/molecule_check.h"

namespace orbiteka {

namespace {

constexpr ReferenceRow kReferenceRows[] = {
#include "exercise/reference_geometries.inc"
};

// Empty words are dropped, so repeated or leading separators do no harm. The words are views into
// the text and must not outlive it.
std::vector<std::string_view> words(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const auto end = text.find(separator);
    const std::string_view word = text.substr(0, end);
    if (!word.empty()) out.push_back(word);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return out;
}

// Text that does not start with a digit gives 0, as the parse then leaves the value untouched.
std::size_t number_in(std::string_view text) {
  std::size_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

double real_in(std::string_view text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The row as a graph of elements joined by bonds, in the model's labels.
LabelledGraph graph_of_row(const ReferenceRow& row, std::map<std::string, int>& labels) {
  // A symbol already labelled keeps its number and a new one gets the next: with O as 0 and H as 1
  // from the model, "O H H" becomes 0, 1, 1, while an element the model lacks gets a number none
  // of its atoms has.
  LabelledGraph graph;
  for (const std::string_view symbol : words(row.atoms, ' '))
    graph.atom_labels.push_back(
        labels.emplace(std::string(symbol), int(labels.size())).first->second);
  for (const std::string_view pair : words(row.bonds, ' ')) {
    const auto dash = pair.find('-');
    graph.edges.push_back({number_in(pair.substr(0, dash)), number_in(pair.substr(dash + 1)), 1});
  }
  return graph;
}

std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

std::span<const ReferenceRow> reference_table() {
  return kReferenceRows;
}

std::size_t most_reference_atoms() {
  std::size_t most = 0;
  for (const ReferenceRow& row : kReferenceRows)
    most = std::max(most, words(row.atoms, ' ').size());
  return most;
}

std::optional<ReferenceComparison> compare_with_reference(const MoleculeFacts& model) {
  if (model.atoms.empty()) return std::nullopt;
  std::map<std::string, int> labels;
  LabelledGraph mine;
  for (const AtomFacts& atom : model.atoms)
    mine.atom_labels.push_back(labels.emplace(atom.element, int(labels.size())).first->second);
  // Every edge has label 1, here and in the rows, so a double bond matches a single one: only who
  // is bonded to whom counts.
  for (const BondFacts& bond : model.bonds) mine.edges.push_back({bond.first, bond.second, 1});

  // The model's mean of each kind of measure.
  std::map<std::string, std::pair<double, int>> sums;
  // Measures of one name are pooled: O-H lengths of 0.95 and 0.97 give the mean 0.96.
  for (const Measure& m : measures_of(model)) {
    auto& [sum, count] = sums[m.name];
    sum += m.value;
    ++count;
  }
  for (const ReferenceRow& row : kReferenceRows) {
    // A fresh copy for each row, so that labels added for one row do not carry over to the next.
    std::map<std::string, int> row_labels = labels;
    const LabelledGraph theirs = graph_of_row(row, row_labels);
    // The cheap comparison of sizes spares the graph search for most rows that cannot match.
    if (theirs.atom_labels.size() != mine.atom_labels.size()) continue;
    if (match_graphs(mine, theirs) != GraphMatch::same) continue;
    ReferenceComparison comparison{std::string(row.molecule), std::string(row.source), {}};
    for (const std::string_view told : words(row.measures, ';')) {
      // Splitting at blanks also removes the one after a semicolon, so " H-O-H 104.5" still gives
      // two parts.
      const auto parts = words(told, ' ');
      if (parts.size() != 2) continue;
      const std::string name(parts[0]);
      const auto mean = sums.find(name);
      if (mean == sums.end()) continue;
      // Two dashes mark an angle, as in "H-O-H"; "O-H" has one. The count divided by is at least
      // 1, since an entry in the sums is made only along with its first measure.
      comparison.values.push_back({name, std::count(name.begin(), name.end(), '-') == 2,
                                   mean->second.first / mean->second.second, real_in(parts[1])});
    }
    // The first matching row settles the result: when it shares no measure with the model, later
    // rows are not tried.
    if (comparison.values.empty()) return std::nullopt;
    std::stable_partition(comparison.values.begin(), comparison.values.end(),
                          [](const ReferenceValue& v) { return v.angle; });
    return comparison;
  }
  return std::nullopt;
}

std::string reference_line(const ReferenceComparison& comparison) {
  std::string line;
  for (const ReferenceValue& v : comparison.values) {
    if (!line.empty()) line += "; ";
    line += v.name + " " + fixed(v.model, v.angle ? 1 : 3) + (v.angle ? " degrees" : " angstrom") +
            " here, " + fixed(v.reference, v.angle ? 1 : 3);
    // Compares addresses, so the loop has to run over references; the molecule is named once,
    // after the first value.
    if (&v == &comparison.values.front()) line += " in " + comparison.molecule;
  }
  // The kind of source, as the table's first words name it ("experiment").
  return line + " (" + comparison.source.substr(0, comparison.source.find(',')) + ")";
}

}  // namespace orbiteka

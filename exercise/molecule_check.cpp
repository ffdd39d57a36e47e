/*
 * Compares a student's molecule with the answer, one verdict per wanted criterion, and words the
 * first difference found. check_molecule counts elements first; only if they agree does it run
 * match_graphs, once with bonds told apart by kind and once with mere joins. Bonds, charges,
 * hybrids and lone pairs use the first match, geometry the second, since lengths and angles can be
 * compared once the same atoms are joined. The matches tell whether the structures agree; tallies
 * per element, element pair and measure find the words for a hint.
 */
#include "exercise/molecule_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <utility>

#include "chemistry/element_names.h"
#include "exercise/graph_match.h"
#include "geometry/coordinates.h"

namespace orbiteka {

namespace {

// Indexed by the numeric value of Criterion, so the order must follow the enum. Lower case matters
// too: parse_exercise lowers a word before looking it up here.
constexpr std::array<std::string_view, 6> kCriterionNames = {"atoms",   "bonds",      "charges",
                                                             "hybrids", "lone-pairs", "geometry"};

// One numbering of labels for the two graphs of a match.
class Labels {
 public:
  // emplace leaves a known label alone, so "O", "H", "H" receive 0, 1, 1. Both graphs of a match
  // must share one object, or equal numbers could stand for different labels.
  int of(const std::string& label) { return m_ids.emplace(label, int(m_ids.size())).first->second; }

 private:
  std::map<std::string, int> m_ids;
};

using AtomLabel = std::function<std::string(const AtomFacts&)>;
using BondLabel = std::function<int(const BondFacts&)>;

// Atoms keep their positions, which lets the bonds' atom indices serve as edge ends unchanged.
LabelledGraph graph_of(const MoleculeFacts& molecule, Labels& labels, const AtomLabel& atom_label,
                       const BondLabel& bond_label) {
  LabelledGraph graph;
  for (const AtomFacts& atom : molecule.atoms)
    graph.atom_labels.push_back(labels.of(atom_label(atom)));
  for (const BondFacts& bond : molecule.bonds)
    graph.edges.push_back({bond.first, bond.second, bond_label(bond)});
  return graph;
}

GraphMatch match(const MoleculeFacts& model, const MoleculeFacts& answer,
                 const AtomLabel& atom_label, const BondLabel& bond_label) {
  Labels labels;
  const LabelledGraph a = graph_of(model, labels, atom_label, bond_label);
  const LabelledGraph b = graph_of(answer, labels, atom_label, bond_label);
  return match_graphs(a, b);
}

int bond_label(const BondFacts& bond) {
  // Packs three values into one number: the ionic flag in the lowest bit, pi above it, sigma in
  // steps of 4096. One sigma and one pi give 4096 + 2 = 4098, an ionic bond with neither gives 1.
  // Labels stay distinct while pi is below 2048.
  return bond.sigma * 4096 + bond.pi * 2 + (bond.ionic ? 1 : 0);
}
// Gives all bonds one label, so a match asks only which atoms are joined; a double bond in place
// of a single one still matches.
int joined_label(const BondFacts&) {
  return 1;
}
std::string element_of(const AtomFacts& atom) {
  return atom.element;
}

std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}
// %g drops trailing zeros, so a tolerance of 5 reads "5" and one of 0.05 reads "0.05".
std::string plain(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
// to_string already writes the minus; zero gets no sign.
std::string signed_charge(int charge) {
  return (charge > 0 ? "+" : "") + std::to_string(charge);
}

// The elements in the order a hint names them: as they first appear in the
// answer, then in the model.
std::vector<std::string> elements_in_order(const MoleculeFacts& model,
                                           const MoleculeFacts& answer) {
  std::vector<std::string> order;
  for (const MoleculeFacts* molecule : {&answer, &model})
    for (const AtomFacts& atom : molecule->atoms)
      if (std::find(order.begin(), order.end(), atom.element) == order.end())
        order.push_back(atom.element);
  return order;
}

// Counts each element as model minus answer: two H in the model against three give -1, told as
// fewer. An empty text means the element counts agree, and check_molecule takes that as leave to
// go on to the graphs.
std::string atoms_difference(const MoleculeFacts& model, const MoleculeFacts& answer) {
  if (model.atoms.empty() && !answer.atoms.empty()) return "the molecule has no atoms yet";
  std::map<std::string, int> count;
  for (const AtomFacts& atom : model.atoms) ++count[atom.element];
  for (const AtomFacts& atom : answer.atoms) --count[atom.element];
  for (const std::string& element : elements_in_order(model, answer)) {
    if (count[element] < 0)
      return "there are fewer " + element_in_words(element) + " atoms than in the answer";
    if (count[element] > 0)
      return "there are more " + element_in_words(element) + " atoms than in the answer";
  }
  return "";
}

// Meant for molecules whose graphs were found different, since it returns a text in every case.
// The passes go from coarse to fine: missing or extra bonds, then ionic, sigma and pi totals. Each
// pass covers all pairs before the next starts, so a missing bond is told ahead of a pi difference
// in an earlier pair.
std::string bonds_difference(const MoleculeFacts& model, const MoleculeFacts& answer) {
  const std::vector<std::string> order = elements_in_order(model, answer);
  const auto rank = [&](const std::string& element) {
    // Finds every element, because `order` holds those of both molecules.
    return std::find(order.begin(), order.end(), element) - order.begin();
  };
  struct Totals {
    int bonded = 0, sigma = 0, pi = 0, ionic = 0;
  };
  // Per pair of elements, the answer's first: totals of the model minus the answer's.
  std::map<std::pair<std::ptrdiff_t, std::ptrdiff_t>, Totals> totals;
  const auto add = [&](const MoleculeFacts& molecule, int sign) {
    for (const BondFacts& bond : molecule.bonds) {
      const auto a = rank(molecule.atoms[bond.first].element);
      const auto b = rank(molecule.atoms[bond.second].element);
      // Smaller rank first, so a bond stored as H then O adds to the same entry as one stored as O
      // then H.
      Totals& t = totals[{std::min(a, b), std::max(a, b)}];
      t.bonded += sign;
      t.sigma += sign * bond.sigma;
      t.pi += sign * bond.pi;
      t.ionic += sign * (bond.ionic ? 1 : 0);
    }
  };
  // After both calls each total is model minus answer. A C-O bond with one sigma where the answer
  // has one sigma and one pi leaves bonded 0, sigma 0 and pi -1, told as a pi bond too few.
  add(model, 1);
  add(answer, -1);
  // With its article, as the pair is read aloud: "an O-H", "a C-H".
  const auto pair_name = [&](const std::pair<std::ptrdiff_t, std::ptrdiff_t>& pair) {
    const std::string name =
        chemists_symbol(order[pair.first]) + "-" + chemists_symbol(order[pair.second]);
    // These are the letters whose spoken names start with a vowel sound; the first letter of the
    // pair decides.
    return (std::string_view("AEFHILMNORSX").find(name[0]) != std::string_view::npos ? "an "
                                                                                     : "a ") +
           name;
  };
  for (const auto& [pair, t] : totals) {
    if (t.bonded < 0) return pair_name(pair) + " bond of the answer is missing";
    if (t.bonded > 0) return "there is " + pair_name(pair) + " bond the answer does not have";
  }
  for (const auto& [pair, t] : totals)
    if (t.ionic != 0)
      return pair_name(pair) + " pair is " + (t.ionic < 0 ? "not " : "") +
             "bonded ionically where the answer's is" + (t.ionic < 0 ? "" : " not");
  for (const auto& [pair, t] : totals)
    if (t.sigma != 0)
      return pair_name(pair) + " bond has " + (t.sigma < 0 ? "fewer" : "more") +
             " sigma bonds than the answer's";
  for (const auto& [pair, t] : totals)
    if (t.pi != 0)
      return pair_name(pair) + " bond has a pi bond too " + (t.pi < 0 ? "few" : "many");
  // All totals can cancel though the graphs differ: butane and isobutane both have 3 C-C and 10
  // C-H bonds.
  return "the atoms are bonded in another pattern than in the answer";
}

// A property of each atom that a criterion compares, and how a hint names
// one atom's value.
struct AtomProperty {
  // Text rather than a number, so that one tally and one graph label serve charges, hybrids and
  // electron pairs alike.
  std::function<std::string(const AtomFacts&)> value;
  std::function<std::string(const AtomFacts&)> one_atom_differs;
  std::string elsewhere;  // when every element has its values, on other atoms
};

AtomProperty property_of(Criterion criterion) {
  switch (criterion) {
    case Criterion::charges:
      return {[](const AtomFacts& a) { return std::to_string(a.charge); },
              [](const AtomFacts& a) {
                return "one " + element_in_words(a.element) + " has charge " +
                       signed_charge(a.charge) + " where the answer has another charge";
              },
              "the charges sit on other atoms than in the answer"};
    case Criterion::hybrids:
      return {[](const AtomFacts& a) { return a.hybrid; },
              [](const AtomFacts& a) {
                if (a.hybrid.empty())
                  return "one " + element_in_words(a.element) +
                         " has no hybrid lobes where the answer has a hybrid";
                return "one " + element_in_words(a.element) + " has " + a.hybrid +
                       " lobes where the answer has another hybrid";
              },
              "the hybrids are on other atoms than in the answer"};
    // check_molecule handles atoms, bonds and geometry itself, so what arrives here is lone pairs.
    // A new criterion without a case of its own would be compared by lone pairs too.
    default:
      return {[](const AtomFacts& a) { return std::to_string(a.lone_pairs); },
              [](const AtomFacts& a) {
                return "one " + element_in_words(a.element) + " has " +
                       std::to_string(a.lone_pairs) + " free electron pair" +
                       (a.lone_pairs == 1 ? "" : "s") + " where the answer has another number";
              },
              "the free electron pairs are on other atoms than in the answer"};
  }
}

// The first model atom whose element and value the answer has fewer times.
std::string property_difference(const MoleculeFacts& model, const MoleculeFacts& answer,
                                const AtomProperty& property) {
  // Relies on equal element counts: a value the model has too seldom then goes with another it has
  // too often, so looking for a surplus finds any difference. With oxygen charges 0, 0 against 0,
  // -1 the tally is +1 for charge 0 and -1 for charge -1, and the hint names an oxygen with charge
  // 0.
  std::map<std::pair<std::string, std::string>, int> count;
  for (const AtomFacts& atom : model.atoms) ++count[{atom.element, property.value(atom)}];
  for (const AtomFacts& atom : answer.atoms) --count[{atom.element, property.value(atom)}];
  for (const AtomFacts& atom : model.atoms)
    if (count[{atom.element, property.value(atom)}] > 0) return property.one_atom_differs(atom);
  return "";
}

std::string measure_end(const MoleculeFacts& molecule, std::size_t atom) {
  return chemists_symbol(molecule.atoms[atom].element);
}
// Ends of a measure in a fixed order for any molecule: hydrogen last,
// others by symbol.
bool end_before(const std::string& a, const std::string& b) {
  // If exactly one end is hydrogen it goes last, so a measure is named "O-H" and not "H-O". Equal
  // symbols give false, which leaves a pair unswapped.
  if ((a == "H") != (b == "H")) return b == "H";
  return a < b;
}

double distance(const AtomFacts& a, const AtomFacts& b) {
  const double dx = a.x_angstrom - b.x_angstrom, dy = a.y_angstrom - b.y_angstrom,
               dz = a.z_angstrom - b.z_angstrom;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Compares measures by kind and rank, not by matched atoms. An empty text means every measure is
// within its tolerance.
std::string geometry_difference(const MoleculeFacts& model, const MoleculeFacts& answer,
                                const Tolerance& tolerance) {
  using Key = std::pair<bool, std::string>;
  const auto grouped = [](const std::vector<Measure>& measures) {
    std::map<Key, std::vector<double>> groups;
    for (const Measure& m : measures) groups[{m.angle, m.name}].push_back(m.value);
    // Sorting pairs the smallest with the smallest and so on, whatever order the atoms are listed
    // in: lengths 1.10, 0.96 against 0.97, 1.09 are compared as 0.96 with 0.97 and 1.10 with 1.09.
    for (auto& [key, values] : groups) std::sort(values.begin(), values.end());
    return groups;
  };
  const std::vector<Measure> model_measures = measures_of(model);
  const auto mine = grouped(model_measures);
  const auto theirs = grouped(measures_of(answer));
  // The sizes are compared first because std::equal walks `theirs` as far as `mine` goes. Passing
  // this test also guarantees that at(key) and b[i] below exist.
  if (mine.size() != theirs.size() ||
      !std::equal(mine.begin(), mine.end(), theirs.begin(), [](const auto& a, const auto& b) {
        return a.first == b.first && a.second.size() == b.second.size();
      }))
    return "some atoms have no place, so not every bond length and angle can be measured";
  // In the order of the model's measures, each kind once.
  std::vector<Key> seen;
  // measures_of lists lengths before angles, so a length that is off is told before an angle that
  // is off.
  for (const Measure& m : model_measures) {
    const Key key{m.angle, m.name};
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(key);
    const std::vector<double>& a = mine.at(key);
    const std::vector<double>& b = theirs.at(key);
    for (std::size_t i = 0; i < a.size(); ++i) {
      // A difference equal to the tolerance still passes; a tolerance of 0 asks for equal values.
      const double off = std::fabs(a[i] - b[i]);
      if (m.angle && off > tolerance.angle_deg)
        return "one " + m.name + " angle is " + fixed(a[i], 1) + " degrees, more than " +
               plain(tolerance.angle_deg) + " degrees from the answer's";
      if (!m.angle && off > tolerance.length_angstrom)
        return "one " + m.name + " bond is " + fixed(a[i], 3) + " angstrom long, more than " +
               plain(tolerance.length_angstrom) + " angstrom from the answer's";
    }
  }
  return "";
}

}  // namespace

std::string_view criterion_name(Criterion criterion) {
  return kCriterionNames[static_cast<std::size_t>(criterion)];
}

std::optional<Criterion> criterion_named(std::string_view name) {
  for (const Criterion criterion : kCriteria)
    if (criterion_name(criterion) == name) return criterion;
  return std::nullopt;
}

std::string_view verdict_name(Verdict verdict) {
  switch (verdict) {
    case Verdict::right:
      return "right";
    case Verdict::wrong:
      return "wrong";
    case Verdict::not_compared:
      return "-";
    case Verdict::too_large:
      return "too large";
  }
  return "-";
}

bool CheckResult::passed() const {
  // A criterion that was not compared or was too large fails the check just as a wrong one does.
  // all_of holds for an empty list, so a check of no criteria passes; parse_exercise refuses a
  // compare line that would ask for that.
  return std::all_of(results.begin(), results.end(),
                     [](const CriterionResult& r) { return r.verdict == Verdict::right; });
}

std::optional<Verdict> CheckResult::verdict_of(Criterion criterion) const {
  for (const CriterionResult& r : results)
    if (r.criterion == criterion) return r.verdict;
  // No value means the criterion was not asked for, which differs from Verdict::not_compared.
  return std::nullopt;
}

// Lists the lengths of the bonds first, then an angle for each pair of sigma bonds at an atom.
// Atoms without a place contribute nothing. The ends are put in one fixed order, so the same kind
// of measure has the same name in model and answer.
std::vector<Measure> measures_of(const MoleculeFacts& molecule) {
  std::vector<Measure> measures;
  std::vector<std::vector<std::size_t>> sigma_partners(molecule.atoms.size());
  for (const BondFacts& bond : molecule.bonds) {
    const AtomFacts& a = molecule.atoms[bond.first];
    const AtomFacts& b = molecule.atoms[bond.second];
    if (bond.sigma > 0) {
      sigma_partners[bond.first].push_back(bond.second);
      sigma_partners[bond.second].push_back(bond.first);
    }
    // The partners above are noted before this test, as the angle loop checks places itself. An
    // ionic bond without sigma gives a length but no angle, and a bond with pi alone gives
    // neither.
    if (!a.placed || !b.placed || (bond.sigma == 0 && !bond.ionic)) continue;
    std::size_t first = bond.first, second = bond.second;
    if (end_before(measure_end(molecule, second), measure_end(molecule, first)))
      std::swap(first, second);
    measures.push_back({measure_end(molecule, first) + "-" + measure_end(molecule, second),
                        false,
                        distance(a, b),
                        {first, second}});
  }
  for (std::size_t centre = 0; centre < molecule.atoms.size(); ++centre) {
    const AtomFacts& c = molecule.atoms[centre];
    if (!c.placed) continue;
    const std::vector<std::size_t>& partners = sigma_partners[centre];
    // j starts past i, so each pair is taken once: four partners give 3 + 2 + 1 = 6 angles.
    for (std::size_t i = 0; i < partners.size(); ++i)
      for (std::size_t j = i + 1; j < partners.size(); ++j) {
        std::size_t first = partners[i], last = partners[j];
        const AtomFacts& u = molecule.atoms[first];
        const AtomFacts& v = molecule.atoms[last];
        if (!u.placed || !v.placed) continue;
        const double ux = u.x_angstrom - c.x_angstrom, uy = u.y_angstrom - c.y_angstrom,
                     uz = u.z_angstrom - c.z_angstrom;
        const double vx = v.x_angstrom - c.x_angstrom, vy = v.y_angstrom - c.y_angstrom,
                     vz = v.z_angstrom - c.z_angstrom;
        const double lu = std::sqrt(ux * ux + uy * uy + uz * uz);
        const double lv = std::sqrt(vx * vx + vy * vy + vz * vz);
        // An atom at the same point as the centre has no direction from it, and the division below
        // would give NaN.
        if (lu == 0 || lv == 0) continue;
        // Rounding can carry the quotient of a straight angle just past -1, where acos returns
        // NaN.
        const double cosine = std::clamp((ux * vx + uy * vy + uz * vz) / (lu * lv), -1.0, 1.0);
        if (end_before(measure_end(molecule, last), measure_end(molecule, first)))
          std::swap(first, last);
        measures.push_back({measure_end(molecule, first) + "-" + measure_end(molecule, centre) +
                                "-" + measure_end(molecule, last),
                            true,
                            std::acos(cosine) * kDegreesPerRadian,
                            {first, centre, last}});
      }
  }
  return measures;
}

// Results come in the order of kCriteria, whatever the order of `compared`. A text in `hint` is
// what makes a criterion wrong; without one the verdict stays right unless a branch sets another.
CheckResult check_molecule(const MoleculeFacts& model, const MoleculeFacts& answer,
                           const std::vector<Criterion>& compared, const Tolerance& tolerance) {
  CheckResult result;
  const auto wanted = [&](Criterion c) {
    return std::find(compared.begin(), compared.end(), c) != compared.end();
  };
  // Computed even if atoms are not wanted, since every other criterion needs equal element counts
  // before it can be judged.
  const std::string atoms_hint = atoms_difference(model, answer);
  const bool same_atoms = atoms_hint.empty();
  // The bonds matched with their labels, and the atoms joined alike.
  const GraphMatch structure =
      same_atoms ? match(model, answer, element_of, bond_label) : GraphMatch::different;
  // With unequal atoms no search is run. `different` is then only a filler, as the loop branches
  // off on same_atoms before it reads either match.
  const GraphMatch joined =
      same_atoms ? match(model, answer, element_of, joined_label) : GraphMatch::different;

  for (const Criterion criterion : kCriteria) {
    if (!wanted(criterion)) continue;
    Verdict verdict = Verdict::right;
    std::string hint;
    if (criterion == Criterion::atoms) {
      hint = atoms_hint;
    } else if (!same_atoms) {
      verdict = Verdict::not_compared;
      // Told even where the atoms are not a criterion of their own.
      if (result.first_difference.empty()) result.first_difference = atoms_hint;
    } else if (criterion == Criterion::bonds) {
      // too_large leaves the hint empty, so the step that turns a hint into wrong does not
      // overwrite it.
      if (structure == GraphMatch::too_large) verdict = Verdict::too_large;
      if (structure == GraphMatch::different) hint = bonds_difference(model, answer);
    } else if (criterion == Criterion::geometry) {
      if (joined == GraphMatch::too_large) verdict = Verdict::too_large;
      if (joined == GraphMatch::different) verdict = Verdict::not_compared;
      if (joined == GraphMatch::same) hint = geometry_difference(model, answer, tolerance);
    } else {
      const AtomProperty property = property_of(criterion);
      // The tally comes first because it needs no graph and can name a value. If it agrees but the
      // bonds differ, the verdict stays right: there is no matching to place the values on.
      hint = property_difference(model, answer, property);
      if (hint.empty() && structure == GraphMatch::too_large) verdict = Verdict::too_large;
      if (hint.empty() && structure == GraphMatch::same) {
        const auto labelled = [&](const AtomFacts& a) {
          return a.element + "|" + property.value(a);
        };
        // Matches again with the value in each atom's label. In a formate ion with the charge -1
        // on the double-bonded O where the answer has it on the other, the tallies agree and the
        // bonds match, but "O|-1" meets "O|0" and the hint is `elsewhere`.
        const GraphMatch placed = match(model, answer, labelled, bond_label);
        if (placed == GraphMatch::too_large) verdict = Verdict::too_large;
        if (placed == GraphMatch::different) hint = property.elsewhere;
      }
    }
    if (!hint.empty()) verdict = Verdict::wrong;
    result.results.push_back({criterion, verdict});
    // Only the first reason is kept, so the order of kCriteria decides which one the student
    // reads.
    if (result.first_difference.empty()) {
      if (!hint.empty()) result.first_difference = hint;
      if (verdict == Verdict::too_large)
        result.first_difference = "the molecule is too large to compare";
      // Only geometry needs a text of its own here: where the atoms differ, first_difference
      // already holds atoms_hint.
      if (verdict == Verdict::not_compared && criterion == Criterion::geometry)
        result.first_difference =
            "the atoms are bonded otherwise than in the answer, so the geometry is not compared";
    }
  }
  return result;
}

}  // namespace orbiteka

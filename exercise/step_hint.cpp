// The hint towards an exercise's answer or an imported molecule, in the
// order it works:
//   1. the answer planned by the builder with the answer's own rows (an
//      import brings the builder's plan of it);
//   2. the atoms counted element by element (missing ones are the next step,
//      extra ones a difference);
//   3. the student's atoms matched to the answer's by a bounded search that
//      keeps every bond, hybrid and charge the student made, or breaks as
//      few of them as it can (the first broken one is the difference told);
//   4. the plan read in the student's numbers: its first step not made yet,
//      counting a pair's bonds rather than their orbitals, and naming free
//      orbitals of the planned kind where the planned ones went to another
//      bond.
#include "exercise/step_hint.h"

#include <algorithm>
#include <map>
#include <queue>
#include <utility>

#include "chemistry/element_names.h"
#include "chemistry/hybridization.h"
#include "chemistry/orbital_lobes.h"
#include "chemistry/orbitals.h"
#include "chemistry/placement.h"
#include "store/tables.h"

namespace orbiteka {

namespace {

std::string number_text(long n) {
  return std::to_string(n);
}

// --- 1. The plan.

// The row of the element's hybrid table whose lobes are named so (0: none).
int row_named(const std::string& element, const std::string& hybrid) {
  if (hybrid.empty()) return 0;
  const std::vector<HybridRow> rows = hybrids_of(element);
  for (std::size_t k = 0; k < rows.size(); ++k)
    if (rows[k].name == hybrid) return static_cast<int>(k + 1);
  return -1;
}

AnswerPlan plan_single_atom(const AtomFacts& atom, int hybrid_row) {
  BuildPlan plan;
  BuildStep atoms;
  atoms.kind = BuildStep::Kind::atoms;
  atoms.keys = "a" + atom.element + "<cr><cr>";
  atoms.says = "the atom: " + element_in_words(atom.element);
  plan.steps.push_back(atoms);
  if (atom.charge != 0) {
    const std::vector<IonRow> ions = ions_of(atom.element);
    int row = 0;
    for (std::size_t k = 0; k < ions.size() && row == 0; ++k)
      if (ions[k].charge == atom.charge) row = static_cast<int>(k + 1);
    if (row == 0) return {std::nullopt, "the tables have no such ion of the answer's atom"};
    BuildStep ion;
    ion.kind = BuildStep::Kind::ion;
    ion.keys = "i1<cr>" + number_text(row) + "<cr>";
    ion.atom = 1;
    ion.row = row;
    plan.steps.push_back(ion);
  }
  if (hybrid_row > 0) {
    BuildStep hybrid;
    hybrid.kind = BuildStep::Kind::hybrid;
    hybrid.keys = "h1<cr>" + number_text(hybrid_row) + "<cr>";
    hybrid.atom = 1;
    hybrid.row = hybrid_row;
    plan.steps.push_back(hybrid);
  }
  return {plan, {}};
}

// --- 3. The matching.

// What the student's molecule breaks of the answer under a matching.
enum class Break { none, bond, hybrid, bonded_unhybridized, charge };

struct Matching {
  std::vector<std::size_t> to_answer;  // per student atom
  long cost = 0;
  bool complete = false;
};

// A broken bond, hybrid or charge costs this; missing the pair the student
// asks about at the candidate prompt costs one.
constexpr long kBreakCost = 1000;
// The search gives up after this many tries and keeps the best it found.
constexpr long kMostTries = 200000;

struct Matcher {
  Matcher(const MoleculeFacts& s, const MoleculeFacts& a) : student(s), answer(a) {}
  const MoleculeFacts& student;
  const MoleculeFacts& answer;
  // The student's pair the candidate prompt asks about, as indices; none
  // when the hint key asks.
  std::optional<std::pair<std::size_t, std::size_t>> wanted;
  // Whether the goal's atoms are numbered as the student was told to enter
  // them (an import's plan), so that an atom of the same number is tried
  // first.
  bool same_numbers_first = false;

  std::vector<std::map<std::size_t, const BondFacts*>> student_bonds, answer_bonds;
  std::vector<std::size_t> order;
  std::vector<std::size_t> assigned;
  std::vector<bool> used;
  Matching best;
  long tries = 0;

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  void index_bonds() {
    student_bonds.assign(student.atoms.size(), {});
    answer_bonds.assign(answer.atoms.size(), {});
    for (const BondFacts& bond : student.bonds) {
      student_bonds[bond.first][bond.second] = &bond;
      student_bonds[bond.second][bond.first] = &bond;
    }
    for (const BondFacts& bond : answer.bonds) {
      answer_bonds[bond.first][bond.second] = &bond;
      answer_bonds[bond.second][bond.first] = &bond;
    }
  }

  const BondFacts* answer_bond(std::size_t t, std::size_t u) const {
    const auto it = answer_bonds[t].find(u);
    return it == answer_bonds[t].end() ? nullptr : it->second;
  }

  // Whether the student's bond fits the answer's between the atoms it is
  // matched to: no more sigma and pi bonds, ionic only where the answer's is.
  static bool fits(const BondFacts& made, const BondFacts* in_answer) {
    if (!in_answer) return false;
    if (made.ionic && !in_answer->ionic) return false;
    return made.sigma <= in_answer->sigma && made.pi <= in_answer->pi;
  }

  Break atom_break(std::size_t i, std::size_t t) const {
    const AtomFacts& s = student.atoms[i];
    const AtomFacts& a = answer.atoms[t];
    if (s.charge != 0 && s.charge != a.charge) return Break::charge;
    if (!s.hybrid.empty() && s.hybrid != a.hybrid) return Break::hybrid;
    if (s.hybrid.empty() && !a.hybrid.empty() && !student_bonds[i].empty())
      return Break::bonded_unhybridized;
    return Break::none;
  }

  // What assigning student atom i to answer atom t costs beside the atoms
  // assigned before it.
  long cost_of(std::size_t i, std::size_t t) const {
    long cost = atom_break(i, t) == Break::none ? 0 : kBreakCost;
    for (const auto& [j, bond] : student_bonds[i])
      if (assigned[j] != kNone && !fits(*bond, answer_bond(t, assigned[j]))) cost += kBreakCost;
    if (wanted) {
      const auto [p, q] = *wanted;
      const std::size_t other = i == p ? q : i == q ? p : kNone;
      if (other != kNone && assigned[other] != kNone && !has_room(p, q, t, assigned[other]))
        cost += 1;
    }
    return cost;
  }

  // Whether the answer bonds the two atoms more than the student has yet.
  bool has_room(std::size_t p, std::size_t q, std::size_t tp, std::size_t tq) const {
    const BondFacts* in_answer = answer_bond(tp, tq);
    if (!in_answer) return false;
    const auto made = student_bonds[p].find(q);
    if (made == student_bonds[p].end()) return true;
    const BondFacts& s = *made->second;
    return s.sigma < in_answer->sigma || s.pi < in_answer->pi || (in_answer->ionic && !s.ionic);
  }

  // The student's atoms in the order the search assigns them: bonded ones
  // first, breadth first from the one with most bonds, so that each meets
  // its assigned neighbours early.
  void choose_order() {
    const std::size_t n = student.atoms.size();
    std::vector<std::size_t> by_bonds(n);
    for (std::size_t i = 0; i < n; ++i) by_bonds[i] = i;
    std::stable_sort(by_bonds.begin(), by_bonds.end(), [&](std::size_t x, std::size_t y) {
      return student_bonds[x].size() > student_bonds[y].size();
    });
    std::vector<bool> seen(n, false);
    for (const std::size_t start : by_bonds) {
      if (seen[start]) continue;
      std::queue<std::size_t> next;
      next.push(start);
      seen[start] = true;
      while (!next.empty()) {
        const std::size_t i = next.front();
        next.pop();
        order.push_back(i);
        for (const auto& [j, bond] : student_bonds[i])
          if (!seen[j]) {
            seen[j] = true;
            next.push(j);
          }
      }
    }
  }

  void search(std::size_t depth, long cost) {
    if (cost >= best.cost && best.complete) return;
    if (++tries > kMostTries) return;
    if (depth == order.size()) {
      best = {assigned, cost, true};
      return;
    }
    const std::size_t i = order[depth];
    // The cheapest answer atoms first, and among equals (where the numbers
    // are the plan's own) the one of the student's own number: a student
    // who follows the plan meets it at the first try, and its steps are
    // named as the plan numbers them.
    std::vector<std::pair<long, std::size_t>> choices;
    for (std::size_t t = 0; t < answer.atoms.size(); ++t)
      if (!used[t] && answer.atoms[t].element == student.atoms[i].element)
        choices.emplace_back(cost_of(i, t), t);
    std::stable_sort(choices.begin(), choices.end(), [&](const auto& x, const auto& y) {
      if (x.first != y.first) return x.first < y.first;
      return same_numbers_first && x.second == i && y.second != i;
    });
    for (const auto& [more, t] : choices) {
      if (best.complete && cost + more >= best.cost) break;
      assigned[i] = t;
      used[t] = true;
      search(depth + 1, cost + more);
      used[t] = false;
      assigned[i] = kNone;
      if (best.complete && best.cost == 0) return;
      if (tries > kMostTries) return;
    }
  }

  Matching run() {
    index_bonds();
    choose_order();
    assigned.assign(student.atoms.size(), kNone);
    used.assign(answer.atoms.size(), false);
    search(0, 0);
    return best;
  }
};

// The student's atom as a hint begins with it: "Atom 3 (oxygen)".
std::string named(const AtomFacts& atom) {
  return "Atom " + number_text(atom.number) + " (" + element_in_words(atom.element) + ")";
}

// Every hint of a difference fits the 80 columns of the terminal's notice
// row for the usual atoms and hybrids.
constexpr const char* kStepBack = ": Ctrl-Z undoes steps";

// What the hint calls the molecule it leads towards: an exercise's answer,
// or the molecule last imported.
struct Goal {
  std::string name;  // "the answer"
  std::string done;  // the line when every step is made
  // Whether the student was told the goal's atoms in its own order.
  bool numbered_as_told = false;
};

// An exercise's answer was built by the teacher, in an order the student
// never sees; an import's steps are named in the plan's numbers.
const Goal kAnswer{"the answer", "Every step of the answer is made: K checks the molecule", false};
const Goal kImport{"the import", "The molecule is complete: every step is made", true};

std::string capitalized(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// The first thing the student's molecule breaks under the matching, told
// without the answer's values.
std::string difference_told(const Matcher& m, const Matching& matching, const Goal& goal) {
  for (std::size_t i = 0; i < m.student.atoms.size(); ++i) {
    const AtomFacts& s = m.student.atoms[i];
    switch (m.atom_break(i, matching.to_answer[i])) {
      case Break::charge:
        return named(s) + " has charge " + (s.charge > 0 ? "+" : "") + number_text(s.charge) +
               ", unlike " + goal.name + "'s" + kStepBack;
      case Break::hybrid:
        return named(s) + " has " + s.hybrid + " lobes, unlike " + goal.name + "'s" + kStepBack;
      case Break::bonded_unhybridized:
        return named(s) + " is bonded without " + goal.name + "'s hybrid" + kStepBack;
      case Break::none:
      case Break::bond:
        break;
    }
  }
  for (const BondFacts& bond : m.student.bonds) {
    const BondFacts* in_answer =
        m.answer_bond(matching.to_answer[bond.first], matching.to_answer[bond.second]);
    if (Matcher::fits(bond, in_answer)) continue;
    const std::string pair = number_text(m.student.atoms[bond.first].number) + " and " +
                             number_text(m.student.atoms[bond.second].number);
    if (!in_answer)
      return capitalized(goal.name) + " has no bond like that of atoms " + pair + kStepBack;
    if (bond.ionic && !in_answer->ionic)
      return "Atoms " + pair + " are bonded ionically, unlike " + goal.name + "'s" + kStepBack;
    if (bond.pi > in_answer->pi)
      return "Atoms " + pair + " have more pi bonds than " + goal.name + "'s" + kStepBack;
    return "Atoms " + pair + " have more sigma bonds than " + goal.name + "'s" + kStepBack;
  }
  return "The molecule here has gone another way than " + goal.name + kStepBack;
}

// --- 4. The plan in the student's numbers.

struct StudentPlan {
  BuildPlan plan;
  std::string told;  // when there is no plan to follow: what to say instead
};

// The plan with the answer's atom numbers turned into the student's.
BuildPlan renumbered(const BuildPlan& plan, const MoleculeFacts& student,
                     const Matching& matching) {
  std::vector<std::size_t> to_student(matching.to_answer.size());
  for (std::size_t i = 0; i < matching.to_answer.size(); ++i) to_student[matching.to_answer[i]] = i;
  BuildPlan out = plan;
  for (BuildStep& step : out.steps) {
    if (step.kind == BuildStep::Kind::atoms) continue;
    step.atom = static_cast<std::size_t>(student.atoms[to_student[step.atom - 1]].number);
    if (step.kind == BuildStep::Kind::bond)
      step.partner = static_cast<std::size_t>(student.atoms[to_student[step.partner - 1]].number);
  }
  return out;
}

// The symbols to type, one by one; a long list as each element's count
// ("30 C, 62 H"), in the order they first come.
std::string symbols_listed(const std::vector<std::string>& elements) {
  constexpr std::size_t kMostListed = 8;
  std::string listed;
  if (elements.size() <= kMostListed) {
    for (const std::string& element : elements)
      listed += (listed.empty() ? "" : ", ") + chemists_symbol(element);
    return listed;
  }
  std::vector<std::pair<std::string, long>> counts;
  for (const std::string& element : elements) {
    const auto it = std::find_if(counts.begin(), counts.end(),
                                 [&](const auto& entry) { return entry.first == element; });
    if (it == counts.end())
      counts.emplace_back(element, 1);
    else
      ++it->second;
  }
  for (const auto& [element, count] : counts)
    listed += (listed.empty() ? "" : ", ") + number_text(count) + " " + chemists_symbol(element);
  return listed;
}

// The student's plan, or what to tell instead (atoms to enter, too many
// atoms, a difference, a molecule too large to match).
StudentPlan student_plan(const MoleculeFacts& student, const MoleculeFacts& answer,
                         const BuildPlan& plan, const Goal& goal,
                         std::optional<std::pair<Int16, Int16>> wanted_pair,
                         bool* wanted_missing = nullptr) {
  std::map<std::string, int> count;
  for (const AtomFacts& atom : answer.atoms) ++count[atom.element];
  for (const AtomFacts& atom : student.atoms) --count[atom.element];
  for (const AtomFacts& atom : student.atoms)
    if (count[atom.element] < 0)
      return {{},
              "More " + element_in_words(atom.element) + " atoms here than " + goal.name + " has" +
                  kStepBack};
  std::vector<std::string> missing;
  for (const AtomFacts& atom : answer.atoms)
    if (count[atom.element] > 0) {
      --count[atom.element];
      missing.push_back(atom.element);
    }
  if (!missing.empty())
    return {{},
            std::string(student.atoms.empty() ? "next: the atoms" : "next: more atoms") +
                ": A, then " + symbols_listed(missing) + ", each with Enter, and Enter once more"};
  Matcher matcher(student, answer);
  matcher.same_numbers_first = goal.numbered_as_told;
  if (wanted_pair) {
    std::optional<std::size_t> p, q;
    for (std::size_t i = 0; i < student.atoms.size(); ++i) {
      if (student.atoms[i].number == wanted_pair->first) p = i;
      if (student.atoms[i].number == wanted_pair->second) q = i;
    }
    if (p && q) matcher.wanted = std::make_pair(*p, *q);
  }
  const Matching matching = matcher.run();
  if (!matching.complete)
    return {{}, "The molecule is too large to match with " + goal.name + " here"};
  if (matching.cost >= kBreakCost) return {{}, difference_told(matcher, matching, goal)};
  if (wanted_missing) *wanted_missing = matching.cost > 0;
  return {renumbered(plan, student, matching), {}};
}

// How many bonds of the mark the student's pair has.
int bonds_made(const MoleculeFacts& student, Int16 a, Int16 b, const Symbol& mark) {
  std::size_t ia = 0, ib = 0;
  for (std::size_t i = 0; i < student.atoms.size(); ++i) {
    if (student.atoms[i].number == a) ia = i;
    if (student.atoms[i].number == b) ib = i;
  }
  for (const BondFacts& bond : student.bonds) {
    if (!((bond.first == ia && bond.second == ib) || (bond.first == ib && bond.second == ia)))
      continue;
    if (mark == kPiMark) return bond.pi;
    if (mark == kIonMark) return bond.ionic ? 1 : 0;
    return bond.sigma;
  }
  return 0;
}

const AtomFacts* facts_of_atom(const MoleculeFacts& student, std::size_t number) {
  for (const AtomFacts& atom : student.atoms)
    if (static_cast<std::size_t>(atom.number) == number) return &atom;
  return nullptr;
}

// Whether the student's molecule shows the step: an ion or a hybrid on the
// atom, or as many bonds of the kind between the pair as the plan has made
// by this step, whatever orbitals they took.
bool made(const MoleculeStore& store, const MoleculeFacts& student, const BuildPlan& plan,
          std::size_t index) {
  const BuildStep& step = plan.steps[index];
  const AtomFacts* atom = facts_of_atom(student, step.atom);
  switch (step.kind) {
    case BuildStep::Kind::atoms:
      return true;
    case BuildStep::Kind::ion:
      return atom && atom->charge != 0;
    case BuildStep::Kind::hybrid: {
      if (!atom) return false;
      if (!atom->hybrid.empty()) return true;
      // A row without lobes leaves its valence record alone.
      const std::vector<HybridRow> rows = hybrids_of(atom->element);
      if (step.row < 1 || static_cast<std::size_t>(step.row) > rows.size()) return false;
      const HybridRow& row = rows[step.row - 1];
      return store.valencelist
          .find_first_of_atom(atom->number,
                              [&](const ValenceList& v) {
                                return v.order == row.order && v.valence == row.valence;
                              })
          .has_value();
    }
    case BuildStep::Kind::bond: {
      int planned = 0;
      for (std::size_t k = 0; k <= index; ++k) {
        const BuildStep& s = plan.steps[k];
        if (s.kind != BuildStep::Kind::bond || s.mark != step.mark) continue;
        if ((s.atom == step.atom && s.partner == step.partner) ||
            (s.atom == step.partner && s.partner == step.atom))
          ++planned;
      }
      return bonds_made(student, static_cast<Int16>(step.atom), static_cast<Int16>(step.partner),
                        step.mark) >= planned;
    }
  }
  return false;
}

// The atom's free orbitals (name, electrons), in store order.
std::vector<std::pair<std::string, int>> free_orbitals(const MoleculeStore& store,
                                                       std::size_t atom) {
  std::vector<std::pair<std::string, int>> out;
  for (const Chemical& record : records_of_atom(store, static_cast<Int16>(atom)))
    if (is_free(record.orbital) && !is_ion_record(record.orbital.name))
      out.emplace_back(record.orbital.name, record.orbital.electrons);
  return out;
}

// What kind of orbital the name is: a lobe's hybrid, or the shell and kind
// of an atomic orbital ("2p").
std::string kind_of(const std::string& name) {
  if (is_lobe_name(name)) {
    std::string hybrid = name;
    while (!hybrid.empty() &&
           std::find(kLobeMarks.begin(), kLobeMarks.end(), hybrid.back()) != kLobeMarks.end())
      hybrid.pop_back();
    return hybrid;
  }
  return name.substr(0, 2);
}

bool is_p(const std::string& name) {
  return !is_lobe_name(name) && name.size() > 2 && name[1] == 'p';
}

// The planned orbitals where they are still free; else free ones of the
// same kind (for a pi bond, two p orbitals of one axis), those with one
// electron first where each atom gives one.
void take_free_orbitals(const MoleculeStore& store, BuildStep& step, const std::string& key) {
  if (step.mark == kIonMark) return;
  const auto free_a = free_orbitals(store, step.atom);
  const auto free_b = free_orbitals(store, step.partner);
  const auto is_free_there = [](const auto& pool, const std::string& name) {
    return std::any_of(pool.begin(), pool.end(), [&](const auto& o) { return o.first == name; });
  };
  if (is_free_there(free_a, step.orbital) && is_free_there(free_b, step.partner_orbital)) return;
  const int wanted_electrons = key == "<cr>" ? 1 : -1;
  const auto score = [&](const std::pair<std::string, int>& o, const std::string& planned) {
    if (o.first == planned) return 0;
    return o.second == wanted_electrons ? 1 : 2;
  };
  std::optional<std::tuple<int, std::string, std::string>> best;
  for (const auto& a : free_a) {
    if (kind_of(a.first) != kind_of(step.orbital)) continue;
    for (const auto& b : free_b) {
      if (kind_of(b.first) != kind_of(step.partner_orbital)) continue;
      if (step.mark == kPiMark &&
          (!is_p(a.first) || !is_p(b.first) || a.first.substr(2) != b.first.substr(2)))
        continue;
      const int s = score(a, step.orbital) + score(b, step.partner_orbital);
      if (!best || s < std::get<0>(*best)) best = std::make_tuple(s, a.first, b.first);
    }
  }
  if (!best) return;
  step.orbital = std::get<1>(*best);
  step.partner_orbital = std::get<2>(*best);
}

}  // namespace

AnswerPlan plan_answer(const MoleculeFacts& answer, const std::vector<int>& hybrid_rows) {
  if (answer.atoms.empty()) return {std::nullopt, "the answer has no atoms"};
  const bool rows_known = hybrid_rows.size() == answer.atoms.size();
  std::vector<int> rows;
  for (std::size_t i = 0; i < answer.atoms.size(); ++i)
    rows.push_back(rows_known ? hybrid_rows[i]
                              : row_named(answer.atoms[i].element, answer.atoms[i].hybrid));
  if (answer.atoms.size() == 1) return plan_single_atom(answer.atoms.front(), rows.front());
  MolecularGraph graph;
  for (std::size_t i = 0; i < answer.atoms.size(); ++i) {
    GraphAtom atom;
    atom.element = answer.atoms[i].element;
    atom.charge = answer.atoms[i].charge;
    graph.atoms.push_back(atom);
  }
  // Ionic pairs are no bonds of the graph: the builder joins the ions.
  for (const BondFacts& bond : answer.bonds)
    if (!bond.ionic) graph.bonds.push_back({bond.first, bond.second, bond.sigma + bond.pi});
  // A hybrid no single row gives (lobes of two hybrids, -1) leaves the
  // choice to the builder.
  BuildResult built = plan_build(graph, rows);
  if (!built.plan) return {std::nullopt, built.refusal.text()};
  return {std::move(built.plan), {}};
}

namespace {

// The first step of the plan towards the goal that the molecule in the
// store does not show yet, in the student's numbers.
std::string step_hint_towards(const MoleculeStore& store, const MoleculeFacts& goal_facts,
                              const BuildPlan& plan, const Goal& goal) {
  const MoleculeFacts student = facts_of(store);
  const StudentPlan mine = student_plan(student, goal_facts, plan, goal, std::nullopt);
  if (!mine.told.empty()) return mine.told;
  for (std::size_t k = 0; k < mine.plan.steps.size(); ++k) {
    if (made(store, student, mine.plan, k)) continue;
    BuildStep step = mine.plan.steps[k];
    const AtomFacts* atom = facts_of_atom(student, step.atom);
    take_free_orbitals(store, step, bond_key_of(step));
    return step_hint_line(step, atom ? atom->element : std::string());
  }
  return goal.done;
}

std::optional<IntendedBond> intended_bond_towards(const MoleculeStore& store,
                                                  const MoleculeFacts& goal_facts,
                                                  const BuildPlan& plan, const Goal& goal,
                                                  Int16 first, Int16 second) {
  if (first == second) return std::nullopt;
  const MoleculeFacts student = facts_of(store);
  bool wanted_missing = false;
  const StudentPlan mine =
      student_plan(student, goal_facts, plan, goal, std::make_pair(first, second), &wanted_missing);
  if (!mine.told.empty() || wanted_missing) return std::nullopt;
  for (std::size_t k = 0; k < mine.plan.steps.size(); ++k) {
    BuildStep step = mine.plan.steps[k];
    if (step.kind != BuildStep::Kind::bond) continue;
    const bool forward = step.atom == static_cast<std::size_t>(first) &&
                         step.partner == static_cast<std::size_t>(second);
    const bool backward = step.atom == static_cast<std::size_t>(second) &&
                          step.partner == static_cast<std::size_t>(first);
    if (!(forward || backward) || made(store, student, mine.plan, k)) continue;
    take_free_orbitals(store, step, bond_key_of(step));
    if (forward) return IntendedBond{step.orbital, step.partner_orbital, step.mark};
    return IntendedBond{step.partner_orbital, step.orbital, step.mark};
  }
  return std::nullopt;
}

}  // namespace

std::string exercise_step_hint(const MoleculeStore& store, const MoleculeFacts& answer,
                               const AnswerPlan& plan) {
  if (!plan.plan)
    return "No next step to name: the builder cannot plan the answer (" + plan.why +
           "); K checks the molecule";
  return step_hint_towards(store, answer, *plan.plan, kAnswer);
}

std::optional<IntendedBond> exercise_intended_bond(const MoleculeStore& store,
                                                   const MoleculeFacts& answer,
                                                   const AnswerPlan& plan, Int16 first,
                                                   Int16 second) {
  if (!plan.plan) return std::nullopt;
  return intended_bond_towards(store, answer, *plan.plan, kAnswer, first, second);
}

ImportTarget import_target(const MoleculeStore& built, BuildPlan plan) {
  return {facts_of(built), std::move(plan)};
}

std::string import_step_hint(const MoleculeStore& store, const ImportTarget& target) {
  if (target.plan.steps.empty()) return "There is no molecule to build";
  return step_hint_towards(store, target.molecule, target.plan, kImport);
}

std::optional<IntendedBond> import_intended_bond(const MoleculeStore& store,
                                                 const ImportTarget& target, Int16 first,
                                                 Int16 second) {
  return intended_bond_towards(store, target.molecule, target.plan, kImport, first, second);
}

}  // namespace orbiteka

// The builder's choices, in the order it makes them:
//   1. the graph checked (elements, charges, bonds, one piece or ions joined);
//   2. for each atom an ion row and a hybrid row, each row tried out on a
//      store holding the atom alone;
//   3. the p orbitals of every pi bond, then the orbitals of every sigma bond
//      (for an atom with several, the set whose angles come closest to the
//      usual ones);
//   4. the bond order (a tree from atom 1, ring closures, pi bonds), each bond
//      made and placed on a store of the builder's own exactly as the Bond
//      command makes it, which gives each candidate's number.
#include "chemistry/molecule_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <queue>
#include <set>
#include <string_view>

#include "chemistry/bond_placement.h"
#include "chemistry/bonding.h"
#include "chemistry/element_names.h"
#include "chemistry/hybridization.h"
#include "chemistry/ionization.h"
#include "chemistry/orbitals.h"
#include "chemistry/placement.h"
#include "geometry/atom_entry.h"
#include "store/tables.h"

namespace orbiteka {

std::string BuildPlan::keys() const {
  std::string all;
  for (const BuildStep& step : steps) all += step.keys;
  return all;
}

std::string import_title(const std::string& source_title, const std::string& stem) {
  constexpr std::size_t kLongestName = 30;
  std::string title = source_title;
  if (title.find_first_not_of(' ') == std::string::npos) title = stem;
  if (title.size() > kLongestName) title.resize(kLongestName);
  return title;
}

namespace {

// A text typed at a prompt, in key-script notation: printable ASCII as it
// is ("<" as "<lt>"), anything else as "?".
std::string typed(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '<')
      out += "<lt>";
    else if (c >= ' ' && c <= '~')
      out += c;
    else
      out += '?';
  }
  return out;
}

}  // namespace

std::string save_keys(const std::string& stem, const std::string& title) {
  return "fw" + typed(stem) + "<cr>" + typed(title) + "<cr>";
}

std::string plan_script(const BuildPlan& plan, const std::string& title, const std::string& stem) {
  std::string script =
      "# " + title + ", built the program's way by orbiteka-convert.\n" +
      "# orbiteka-script --keys-file runs it; lines starting with # are comments.\n" +
      "# the monitor: 3, sixteen colours, 640 x 350\n3\n";
  for (const BuildStep& step : plan.steps) script += "# " + step.says + "\n" + step.keys + "\n";
  script += "# write the molecule file " + stem + ".DAT\n" + save_keys(stem, title) + "\n";
  return script;
}

std::string BuildRefusal::text() const {
  return atom == 0 ? why : "atom " + std::to_string(atom) + ": " + why;
}

namespace {

constexpr double kPi = 3.14159265358979323846;
// Two sigma bonds of one atom closer than this (degrees) would put their
// partners on top of each other.
constexpr double kFewestDegreesApart = 20.0;
// Ring closures that miss their bond lengths by less than this (angstrom, all
// together) are closed.
constexpr double kClosed = 0.02;

std::string number_text(std::size_t n) {
  return std::to_string(n);
}

std::string atom_word(const std::string& caps, std::size_t number) {
  return element_in_words(caps) + " " + number_text(number);
}

BuildResult refuse(std::size_t atom, std::string why) {
  BuildResult result;
  result.refusal.atom = atom;
  result.refusal.why = std::move(why);
  return result;
}

// The number the program gives atom index i.
Int16 atom_no(std::size_t index) {
  return static_cast<Int16>(index + 1);
}

// A store holding the atoms of the graph, numbered from 1, as the Atom
// command leaves them.
MoleculeStore store_with_atoms(const std::vector<std::string>& caps) {
  MoleculeStore store;
  insert_startup_records(store);
  for (std::size_t i = 0; i < caps.size(); ++i) append_atom_orbitals(store, atom_no(i), caps[i]);
  store.atom_count.replace({static_cast<Int16>(caps.size() + 1)});
  return store;
}

// --- What an atom needs.

struct AtomNeeds {
  std::string caps;
  int charge = 0;
  int sigma = 0;       // covalent neighbours
  int pi = 0;          // pi bonds
  int ionic = 0;       // ionic bonds
  int lone_pairs = 0;  // of the usual Lewis structure
  int highest_order = 1;
};

// One way of preparing an atom: an ion row, a hybrid row (0: none), and
// which comes first.
struct AtomChoice {
  int ion_row = 0;
  int hybrid_row = 0;
  bool ion_first = true;
  // The atom's free orbitals afterwards (name, electrons), the ion record
  // aside, in store order.
  std::vector<std::pair<std::string, int>> free;
};

// The atom alone prepared by the choice; false when a step is refused.
bool prepare_alone(const std::string& caps, int charge, AtomChoice& choice) {
  MoleculeStore store = store_with_atoms({caps});
  const auto ionize_step = [&] {
    return choice.ion_row == 0 || ionize(store, 1, static_cast<Int16>(charge));
  };
  const auto hybrid_step = [&] {
    if (choice.hybrid_row == 0) return true;
    const std::vector<HybridRow> rows = hybrids_of(caps);
    return hybridize(store, 1, rows[choice.hybrid_row - 1]) != HybridOutcome::refused;
  };
  const bool done =
      choice.ion_first ? ionize_step() && hybrid_step() : hybrid_step() && ionize_step();
  if (!done) return false;
  choice.free.clear();
  for (const Chemical& record : records_of_atom(store, 1))
    if (is_free(record.orbital) && !is_ion_record(record.orbital.name))
      choice.free.emplace_back(record.orbital.name, record.orbital.electrons);
  return true;
}

// The hybrid a textbook gives an atom with this many electron domains.
std::string_view textbook_hybrid(const AtomNeeds& needs) {
  if (needs.caps == "H" || needs.sigma == 0) return {};
  switch (needs.sigma + needs.lone_pairs) {
    case 2:
      return "sp";
    case 3:
      return "sp2";
    case 4:
      return "sp3";
    case 5:
      return "dsp3";
    case 6:
      return "d2sp3";
    default:
      return {};
  }
}

// --- Angles.

Vector3 unit(Vector3 v) {
  const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (n == 0) return v;
  return {v.x / n, v.y / n, v.z / n};
}

double angle_deg(Vector3 a, Vector3 b) {
  a = unit(a);
  b = unit(b);
  const double c = std::clamp(a.x * b.x + a.y * b.y + a.z * b.z, -1.0, 1.0);
  return std::acos(c) * 180.0 / kPi;
}

std::vector<double> sorted_angles(const std::vector<Vector3>& directions) {
  std::vector<double> angles;
  for (std::size_t i = 0; i < directions.size(); ++i)
    for (std::size_t j = i + 1; j < directions.size(); ++j)
      angles.push_back(angle_deg(directions[i], directions[j]));
  std::sort(angles.begin(), angles.end());
  return angles;
}

// The corners of the usual shape of `domains` electron domains; lone pairs
// take the first corners (the equatorial ones of five, a trans pair of six).
std::vector<Vector3> domain_corners(int domains) {
  const double t = 2.0 * kPi / 3.0;
  switch (domains) {
    case 2:
      return {{1, 0, 0}, {-1, 0, 0}};
    case 3:
      return {{1, 0, 0}, {std::cos(t), std::sin(t), 0}, {std::cos(2 * t), std::sin(2 * t), 0}};
    case 4:
      return {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    case 5:
      return {{1, 0, 0},
              {std::cos(t), std::sin(t), 0},
              {std::cos(2 * t), std::sin(2 * t), 0},
              {0, 0, 1},
              {0, 0, -1}};
    case 6:
      return {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    default:
      return {};
  }
}

// The usual bond angles at an atom, sorted; empty when there are none to
// compare (fewer than two bonds, or more domains than the usual shapes).
std::vector<double> usual_angles(const AtomNeeds& needs) {
  if (needs.sigma < 2) return {};
  const int domains = needs.sigma + needs.lone_pairs;
  // Lone pairs squeeze the tetrahedron's angles: ammonia's and water's.
  if (domains == 4 && needs.lone_pairs > 0) {
    const double squeezed = needs.lone_pairs == 1 ? 107.0 : 104.5;
    return std::vector<double>(static_cast<std::size_t>(needs.sigma * (needs.sigma - 1) / 2),
                               squeezed);
  }
  std::vector<Vector3> corners = domain_corners(domains);
  if (corners.empty()) return {};
  corners.erase(corners.begin(), corners.begin() + needs.lone_pairs);
  return sorted_angles(corners);
}

// The direction of a free orbital in the atom's own frame.
Vector3 own_direction(const std::string& name) {
  return own_frame_direction(Directions::as_listed, kSigmaMark, name);
}

double angle_misfit(const std::vector<double>& model, const std::vector<double>& wanted) {
  if (wanted.empty() || model.size() != wanted.size()) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < model.size(); ++i)
    sum += (model[i] - wanted[i]) * (model[i] - wanted[i]);
  return sum;
}

// The subset of `count` orbitals of `pool` (indices into it) whose angles fit
// `wanted` best, those with one electron preferred; empty orbitals only when
// `allow_empty`. nullopt when the pool is too small.
std::optional<std::vector<std::size_t>> best_subset(
    const std::vector<std::pair<std::string, int>>& pool, std::size_t count,
    const std::vector<double>& wanted, bool allow_empty, double* misfit_out) {
  std::vector<std::size_t> usable;
  for (std::size_t i = 0; i < pool.size(); ++i)
    if (pool[i].second > 0 || allow_empty) usable.push_back(i);
  if (usable.size() < count) return std::nullopt;
  std::optional<std::vector<std::size_t>> best;
  double best_score = std::numeric_limits<double>::infinity();
  std::vector<bool> pick(usable.size(), false);
  std::fill(pick.begin(), pick.begin() + static_cast<long>(count), true);
  // Subsets in the order of the pool: earlier orbitals first on a tie.
  do {
    std::vector<std::size_t> subset;
    std::vector<Vector3> directions;
    double penalty = 0;
    for (std::size_t k = 0; k < usable.size(); ++k) {
      if (!pick[k]) continue;
      subset.push_back(usable[k]);
      directions.push_back(own_direction(pool[usable[k]].first));
      if (pool[usable[k]].second != 1) penalty += 0.5;
    }
    // Two bonds along one direction put their partners on top of each
    // other: no such set.
    const std::vector<double> angles = sorted_angles(directions);
    if (!angles.empty() && angles.front() < kFewestDegreesApart) continue;
    const double score = angle_misfit(angles, wanted) + penalty;
    if (score + 1e-9 < best_score) {
      best_score = score;
      best = subset;
    }
  } while (std::prev_permutation(pick.begin(), pick.end()));
  if (misfit_out) *misfit_out = best_score;
  return best;
}

// --- The bonds.

struct PlannedBond {
  std::size_t a = 0, b = 0;  // a is placed first (or both are)
  std::string orbital_a, orbital_b;
  Symbol mark;
  std::string key;  // "<cr>", "a" or "d"
};

// The bond key under which two orbitals with these electrons bond, and how
// much the builder prefers it (lower is better); nullopt when none does.
std::optional<std::pair<std::string, int>> key_for(int n1, int n2) {
  if (n1 == 1 && n2 == 1) return std::make_pair(std::string("<cr>"), 0);
  if ((n1 == 2 && n2 == 1) || (n1 == 1 && n2 == 2)) return std::make_pair(std::string("a"), 1);
  if ((n1 == 2 && n2 == 0) || (n1 == 0 && n2 == 2)) return std::make_pair(std::string("d"), 2);
  if (n1 == 2 && n2 == 2) return std::make_pair(std::string("a"), 3);
  return std::nullopt;
}

std::string key_letter_for_store(const std::string& key) {
  return key == "<cr>" ? std::string("\r") : key;
}

bool is_p_orbital(const std::string& name) {
  return name.size() > 2 && is_p_shell(name.substr(0, 2));
}

std::string hybrid_words(std::string_view name) {
  if (name == "sp") return "two lobes in a line";
  if (name == "sp_5" || name == "sp_6") return "two lobes at 108 degrees";
  if (name == "sp2") return "three lobes in a plane";
  if (name == "sp3") return "four lobes pointing to the corners of a tetrahedron";
  if (name == "sp3_5" || name == "sp3_6") return "four lobes, two of them at 108 degrees";
  if (name == "dsp2") return "four lobes in a square";
  if (name == "dsp3") return "five lobes of a trigonal bipyramid";
  if (name == "d2sp3" || name == "sp3d2") return "six lobes of an octahedron";
  return "its lobes";
}

struct Builder {
  const MolecularGraph& graph;
  const std::vector<int>& hybrid_rows;
  std::vector<std::string> caps;
  std::vector<AtomNeeds> needs;
  std::vector<AtomChoice> choices;
  // Bonds after the ionic joins: (first, second, order, ionic).
  struct Edge {
    std::size_t a, b;
    int order;
    bool ionic;
  };
  std::vector<Edge> edges;

  std::optional<BuildRefusal> check_atoms();
  std::optional<BuildRefusal> join_ions();
  std::optional<BuildRefusal> choose_rows();
  std::optional<BuildRefusal> choose_orbitals(std::vector<PlannedBond>& sigma,
                                              std::vector<PlannedBond>& pi,
                                              std::vector<PlannedBond>& ionic);
  BuildResult simulate(const std::vector<PlannedBond>& sigma, const std::vector<PlannedBond>& pi,
                       const std::vector<PlannedBond>& ionic);
  // The sigma and ionic bonds as a tree grown from atom 1, breadth first,
  // each bond's first atom the one placed before, then the bonds that close
  // rings; how many of them are the tree's.
  std::pair<std::vector<PlannedBond>, std::size_t> tree_order(
      const std::vector<PlannedBond>& sigma, const std::vector<PlannedBond>& ionic) const;
  // How far the ring closures of the order miss: the sum over the closing
  // bonds of how far the placed atoms are from their bond length, in
  // angstrom, and ten for each pair of atoms closer than 0.7 angstrom.
  double ring_misfit(const MoleculeStore& prepared, const std::vector<PlannedBond>& order,
                     std::size_t tree_size) const;
  // Swaps the orbitals an atom of a ring gives its sigma bonds while that
  // brings the ring closures nearer their bond lengths.
  void close_rings(const MoleculeStore& prepared, std::vector<PlannedBond>& sigma,
                   const std::vector<PlannedBond>& ionic) const;
  std::optional<BuildRefusal> prepare_atoms(BuildPlan& plan, MoleculeStore& store) const;
};

std::optional<BuildRefusal> Builder::check_atoms() {
  if (graph.atoms.empty()) return BuildRefusal{0, "the molecule has no atoms"};
  if (graph.atoms.size() > kMostBuiltAtoms)
    return BuildRefusal{0, "the molecule has " + number_text(graph.atoms.size()) +
                               " atoms; the program holds " + number_text(kMostBuiltAtoms) +
                               " at most"};
  for (std::size_t i = 0; i < graph.atoms.size(); ++i) {
    const GraphAtom& atom = graph.atoms[i];
    caps.push_back(to_capitals(atom.element));
    if (!find_element(caps.back()))
      return BuildRefusal{i + 1, "there is no element " + atom.element + " in the tables"};
  }
  needs.resize(graph.atoms.size());
  std::set<std::pair<std::size_t, std::size_t>> seen;
  for (const GraphBond& bond : graph.bonds) {
    if (bond.first >= graph.atoms.size() || bond.second >= graph.atoms.size())
      return BuildRefusal{0, "a bond names an atom the molecule does not have"};
    if (bond.first == bond.second)
      return BuildRefusal{bond.first + 1, "a bond joins the atom to itself"};
    if (bond.order < 1 || bond.order > 3)
      return BuildRefusal{bond.first + 1, "a bond of order " + std::to_string(bond.order) +
                                              ": the model makes single, double and triple bonds"};
    const auto key = std::minmax(bond.first, bond.second);
    if (!seen.insert(key).second)
      return BuildRefusal{key.first + 1, "two bonds join the same atoms"};
    edges.push_back({bond.first, bond.second, bond.order, false});
  }
  for (std::size_t i = 0; i < graph.atoms.size(); ++i) {
    needs[i].caps = caps[i];
    needs[i].charge = graph.atoms[i].charge;
  }
  return std::nullopt;
}

// Pieces of the graph that no bond joins are joined by ionic bonds between
// ions of opposite charge, each ion taking one such bond.
std::optional<BuildRefusal> Builder::join_ions() {
  const std::size_t n = graph.atoms.size();
  std::vector<std::size_t> piece(n);
  std::iota(piece.begin(), piece.end(), 0);
  const auto find = [&](std::size_t x) {
    while (piece[x] != x) x = piece[x] = piece[piece[x]];
    return x;
  };
  for (const Edge& e : edges) piece[find(e.a)] = find(e.b);
  std::vector<bool> used(n, false);
  for (;;) {
    std::set<std::size_t> pieces;
    for (std::size_t i = 0; i < n; ++i) pieces.insert(find(i));
    if (pieces.size() <= 1) return std::nullopt;
    const std::size_t home = find(0);
    bool joined = false;
    for (std::size_t i = 0; i < n && !joined; ++i) {
      if (find(i) != home || used[i] || graph.atoms[i].charge == 0) continue;
      for (std::size_t j = 0; j < n && !joined; ++j) {
        if (find(j) == home || used[j] || graph.atoms[j].charge == 0) continue;
        if ((graph.atoms[i].charge > 0) == (graph.atoms[j].charge > 0)) continue;
        edges.push_back({i, j, 1, true});
        used[i] = used[j] = true;
        piece[find(j)] = home;
        joined = true;
      }
    }
    if (!joined)
      return BuildRefusal{0, "the molecule is a mixture of " + number_text(pieces.size()) +
                                 " parts that no bond or pair of opposite ions joins"};
  }
}

std::optional<BuildRefusal> Builder::choose_rows() {
  const std::size_t n = graph.atoms.size();
  for (const Edge& e : edges) {
    for (const std::size_t end : {e.a, e.b}) {
      if (e.ionic) {
        ++needs[end].ionic;
        continue;
      }
      ++needs[end].sigma;
      needs[end].pi += e.order - 1;
      needs[end].highest_order = std::max(needs[end].highest_order, e.order);
    }
  }
  choices.resize(n);
  // Atoms of one element with the same needs take the same choice: worked
  // out once.
  std::map<std::tuple<std::string, int, int, int, int, int>, AtomChoice> known;
  for (std::size_t i = 0; i < n; ++i) {
    AtomNeeds& need = needs[i];
    const ElementRow row = *find_element(caps[i]);
    int valence = row.s + row.p[0] + row.p[1] + row.p[2];
    int bonding = 0;
    for (const Edge& e : edges)
      if (!e.ionic && (e.a == i || e.b == i)) bonding += e.order;
    const int loose = valence - need.charge - bonding;
    if (loose < 0 && need.sigma + need.pi > 0 && caps[i] != "H") {
      // Atoms beyond an octet's electrons (none of the usual shapes): no
      // lone pairs, the bonds decide.
      need.lone_pairs = 0;
    } else if (loose % 2 != 0) {
      return BuildRefusal{i + 1, "the " + element_in_words(caps[i]) +
                                     " atom has an unpaired electron: the model builds no "
                                     "radicals"};
    } else {
      need.lone_pairs = std::max(0, loose / 2);
    }
    std::optional<int> fixed_row;
    if (hybrid_rows.size() == n && hybrid_rows[i] >= 0) fixed_row = hybrid_rows[i];
    const auto key = std::make_tuple(caps[i], need.charge, need.sigma, need.pi, need.ionic,
                                     fixed_row.value_or(-1));
    if (const auto it = known.find(key); it != known.end()) {
      choices[i] = it->second;
      continue;
    }

    int ion_row = 0;
    if (need.charge != 0) {
      const std::vector<IonRow> ions = ions_of(caps[i]);
      for (std::size_t k = 0; k < ions.size() && ion_row == 0; ++k)
        if (ions[k].charge == need.charge) ion_row = static_cast<int>(k + 1);
      if (ion_row == 0) {
        std::string have;
        for (const IonRow& ion : ions)
          have += (have.empty() ? "" : ", ") + std::string(ion.charge > 0 ? "+" : "") +
                  std::to_string(ion.charge);
        return BuildRefusal{
            i + 1, "the tables have no " + element_in_words(caps[i]) + " ion of charge " +
                       std::string(need.charge > 0 ? "+" : "") + std::to_string(need.charge) +
                       (have.empty() ? " (it forms no ions here)" : " (only " + have + ")")};
      }
    }

    const std::vector<HybridRow> rows = hybrids_of(caps[i]);
    const std::string_view textbook = textbook_hybrid(need);
    const bool table_has_textbook = std::any_of(
        rows.begin(), rows.end(), [&](const HybridRow& r) { return r.name == textbook; });
    const std::vector<double> wanted = usual_angles(need);
    const std::size_t wanted_orbitals = static_cast<std::size_t>(need.sigma + need.pi);

    struct Scored {
      AtomChoice choice;
      std::tuple<int, int, double, int, int> rank;
    };
    std::optional<Scored> best;
    for (int hybrid = 0; hybrid <= static_cast<int>(rows.size()); ++hybrid) {
      if (fixed_row && hybrid != *fixed_row) continue;
      for (const bool ion_first : {true, false}) {
        if (!ion_first && ion_row == 0) continue;
        AtomChoice choice{ion_row, hybrid, ion_first, {}};
        if (!prepare_alone(caps[i], need.charge, choice)) continue;
        // A row without lobes only sets the bond radius: of no use to an
        // atom without covalent bonds, or where the radius is the one the
        // atom has without it.
        if (hybrid > 0 && !find_hybrid_build(rows[hybrid - 1].name)) {
          if (need.sigma == 0 || choice.free.empty()) continue;
          const std::string& first = choice.free.front().first;
          MoleculeStore plain = store_with_atoms({caps[i]});
          MoleculeStore with_row = plain;
          with_row.valencelist.insert_front({1, rows[hybrid - 1].order, rows[hybrid - 1].valence});
          if (bond_radius(plain, 1, caps[i], first) == bond_radius(with_row, 1, caps[i], first))
            continue;
        }
        // Room for every bond: sigma orbitals and, for the pi bonds, free
        // atomic p orbitals with an electron.
        std::size_t p_single = 0, usable = 0;
        for (const auto& [name, electrons] : choice.free) {
          if (is_p_orbital(name) && electrons == 1) ++p_single;
          if (electrons > 0 || is_lobe_name(name)) ++usable;
        }
        if (usable < wanted_orbitals || p_single < static_cast<std::size_t>(need.pi)) continue;
        double misfit = 0;
        if (need.sigma >= 2) {
          std::vector<std::pair<std::string, int>> sigma_pool;
          // The p orbitals with an electron that the pi bonds need stay out.
          std::size_t p_kept = 0;
          for (const auto& entry : choice.free) {
            if (is_p_orbital(entry.first) && entry.second == 1 &&
                p_kept < static_cast<std::size_t>(need.pi)) {
              ++p_kept;
              continue;
            }
            sigma_pool.push_back(entry);
          }
          const auto subset =
              best_subset(sigma_pool, static_cast<std::size_t>(need.sigma), wanted, true, &misfit);
          if (!subset) continue;
        }
        const bool named = hybrid > 0 && rows[hybrid - 1].name == textbook;
        const int order_fits =
            hybrid > 0 && rows[hybrid - 1].order == std::min(need.highest_order, 3) ? 0 : 1;
        // Rounded to tenths of a square degree, so that rows of equal
        // geometry tie and the earlier (or no) row wins.
        const double fit = std::round(misfit * 10.0) / 10.0;
        const std::tuple<int, int, double, int, int> rank{table_has_textbook && !named ? 1 : 0, 0,
                                                          fit, order_fits, hybrid == 0 ? 0 : 1};
        if (!best || rank < best->rank) best = Scored{choice, rank};
      }
    }
    if (!best) {
      return BuildRefusal{
          i + 1, "no row of the " + element_in_words(caps[i]) + " hybrid table gives the atom " +
                     number_text(wanted_orbitals) + " orbitals, pointing different ways, for its " +
                     number_text(static_cast<std::size_t>(need.sigma)) + " sigma and " +
                     number_text(static_cast<std::size_t>(need.pi)) + " pi bonds"};
    }
    choices[i] = best->choice;
    known.emplace(key, best->choice);
  }
  return std::nullopt;
}

std::optional<BuildRefusal> Builder::choose_orbitals(std::vector<PlannedBond>& sigma,
                                                     std::vector<PlannedBond>& pi,
                                                     std::vector<PlannedBond>& ionic) {
  const std::size_t n = graph.atoms.size();
  // Orbitals still free, per atom (name, electrons), in store order.
  std::vector<std::vector<std::pair<std::string, int>>> left(n);
  for (std::size_t i = 0; i < n; ++i) left[i] = choices[i].free;
  const auto take = [&](std::size_t atom, const std::string& name) {
    auto& pool = left[atom];
    pool.erase(std::find_if(pool.begin(), pool.end(),
                            [&](const auto& entry) { return entry.first == name; }));
  };

  // Pi bonds first: they need p orbitals of one axis on both atoms.
  for (const Edge& e : edges) {
    for (int k = 1; k < (e.ionic ? 1 : e.order); ++k) {
      std::optional<std::tuple<int, std::string, std::string, std::string>> best;
      for (const auto& [na, ea] : left[e.a]) {
        if (!is_p_orbital(na)) continue;
        for (const auto& [nb, eb] : left[e.b]) {
          if (!is_p_orbital(nb) || na.substr(2) != nb.substr(2)) continue;
          const auto key = key_for(ea, eb);
          if (!key) continue;
          if (!best || key->second < std::get<0>(*best))
            best = std::make_tuple(key->second, na, nb, key->first);
        }
      }
      if (!best)
        return BuildRefusal{e.a + 1, "a pi bond to atom " + number_text(e.b + 1) +
                                         " needs two free p orbitals of the same axis, and " +
                                         "the two atoms have none left"};
      take(e.a, std::get<1>(*best));
      take(e.b, std::get<2>(*best));
      pi.push_back({e.a, e.b, std::get<1>(*best), std::get<2>(*best), kPiMark, std::get<3>(*best)});
    }
  }

  // The sigma orbitals of atoms with two bonds or more: the set whose angles
  // come closest to the usual ones.
  std::vector<std::vector<std::pair<std::string, int>>> sigma_set(n);
  std::vector<bool> has_set(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    if (needs[i].sigma < 2) continue;
    const auto subset = best_subset(left[i], static_cast<std::size_t>(needs[i].sigma),
                                    usual_angles(needs[i]), true, nullptr);
    if (!subset)
      return BuildRefusal{i + 1, "the atom has too few free orbitals left for its " +
                                     number_text(static_cast<std::size_t>(needs[i].sigma)) +
                                     " sigma bonds"};
    for (const std::size_t k : *subset) sigma_set[i].push_back(left[i][k]);
    has_set[i] = true;
  }
  const auto pool_of = [&](std::size_t atom) -> std::vector<std::pair<std::string, int>>& {
    return has_set[atom] ? sigma_set[atom] : left[atom];
  };

  for (const Edge& e : edges) {
    if (e.ionic) {
      ionic.push_back(
          {e.a, e.b, std::string(kIonRecordName), std::string(kIonRecordName), kIonMark, "<cr>"});
      continue;
    }
    std::optional<std::tuple<int, std::string, std::string, std::string, int, int>> best;
    for (const auto& [na, ea] : pool_of(e.a)) {
      for (const auto& [nb, eb] : pool_of(e.b)) {
        const auto key = key_for(ea, eb);
        if (!key) continue;
        if (!best || key->second < std::get<0>(*best))
          best = std::make_tuple(key->second, na, nb, key->first, ea, eb);
      }
    }
    if (!best)
      return BuildRefusal{e.a + 1, "the atom and atom " + number_text(e.b + 1) +
                                       " have no free orbitals left that can form their sigma "
                                       "bond"};
    auto& pa = pool_of(e.a);
    pa.erase(std::find_if(pa.begin(), pa.end(),
                          [&](const auto& x) { return x.first == std::get<1>(*best); }));
    auto& pb = pool_of(e.b);
    pb.erase(std::find_if(pb.begin(), pb.end(),
                          [&](const auto& x) { return x.first == std::get<2>(*best); }));
    sigma.push_back(
        {e.a, e.b, std::get<1>(*best), std::get<2>(*best), kSigmaMark, std::get<3>(*best)});
  }
  return std::nullopt;
}

std::string orbital_words(const std::string& name) {
  if (is_lobe_name(name)) return name + " lobe";
  return name;
}

std::optional<BuildRefusal> Builder::prepare_atoms(BuildPlan& plan, MoleculeStore& store) const {
  const std::size_t n = graph.atoms.size();
  {
    BuildStep atoms;
    atoms.kind = BuildStep::Kind::atoms;
    atoms.keys = "a";
    for (const std::string& symbol : caps) atoms.keys += symbol + "<cr>";
    atoms.keys += "<cr>";
    atoms.says = n == 1 ? "the atom: " + element_in_words(caps[0])
                        : "the atoms, numbered 1 to " + number_text(n);
    plan.steps.push_back(atoms);
  }
  store = store_with_atoms(caps);

  for (std::size_t i = 0; i < n; ++i) {
    const AtomChoice& choice = choices[i];
    const std::vector<HybridRow> rows = hybrids_of(caps[i]);
    const auto ion_step = [&] {
      if (choice.ion_row == 0) return true;
      if (!ionize(store, atom_no(i), static_cast<Int16>(needs[i].charge))) return false;
      const int q = needs[i].charge;
      BuildStep step;
      step.kind = BuildStep::Kind::ion;
      step.keys = "i" + number_text(i + 1) + "<cr>" + std::to_string(choice.ion_row) + "<cr>";
      step.says = atom_word(caps[i], i + 1) + " becomes its " + (q > 0 ? "+" : "") +
                  std::to_string(q) + " ion";
      step.atom = i + 1;
      step.row = choice.ion_row;
      plan.steps.push_back(step);
      return true;
    };
    const auto hybrid_step = [&] {
      if (choice.hybrid_row == 0) return true;
      const HybridRow& row = rows[choice.hybrid_row - 1];
      if (hybridize(store, atom_no(i), row) == HybridOutcome::refused) return false;
      std::string says = atom_word(caps[i], i + 1) + " takes " + std::string(row.name);
      if (find_hybrid_build(row.name)) {
        says += ": " + hybrid_words(row.name);
        if (needs[i].pi == 1) says += ", one p orbital left for the pi bond";
        if (needs[i].pi > 1) says += ", two p orbitals left for the pi bonds";
      } else {
        says += " (row " + std::to_string(choice.hybrid_row) +
                "): it keeps its atomic orbitals, and the row sets its bond radius";
      }
      BuildStep step;
      step.kind = BuildStep::Kind::hybrid;
      step.keys = "h" + number_text(i + 1) + "<cr>" + std::to_string(choice.hybrid_row) + "<cr>";
      step.says = says;
      step.atom = i + 1;
      step.row = choice.hybrid_row;
      plan.steps.push_back(step);
      return true;
    };
    const bool done = choice.ion_first ? ion_step() && hybrid_step() : hybrid_step() && ion_step();
    if (!done) return BuildRefusal{i + 1, "the atom could not be prepared as planned"};
  }
  return std::nullopt;
}

// The atom in the middle of the molecule: halfway along a longest path of
// bonds (found by two searches, each from the farthest atom of the one
// before), so that the tree grown from it reaches least far into space.
std::size_t centre_atom_of(std::size_t n, const std::vector<PlannedBond>& bonds) {
  std::vector<std::vector<std::size_t>> around(n);
  for (const PlannedBond& bond : bonds) {
    around[bond.a].push_back(bond.b);
    around[bond.b].push_back(bond.a);
  }
  const auto farthest = [&](std::size_t from, std::vector<std::size_t>& parent) {
    std::vector<int> depth(n, -1);
    parent.assign(n, n);
    std::queue<std::size_t> next;
    depth[from] = 0;
    next.push(from);
    std::size_t last = from;
    while (!next.empty()) {
      last = next.front();
      next.pop();
      for (const std::size_t other : around[last]) {
        if (depth[other] >= 0) continue;
        depth[other] = depth[last] + 1;
        parent[other] = last;
        next.push(other);
      }
    }
    return std::make_pair(last, depth[last]);
  };
  std::vector<std::size_t> parent;
  const std::size_t end = farthest(0, parent).first;
  const auto [other_end, length] = farthest(end, parent);
  std::size_t middle = other_end;
  for (int step = 0; step < length / 2; ++step) middle = parent[middle];
  return middle;
}

std::pair<std::vector<PlannedBond>, std::size_t> Builder::tree_order(
    const std::vector<PlannedBond>& sigma, const std::vector<PlannedBond>& ionic) const {
  const std::size_t n = graph.atoms.size();
  std::vector<std::vector<std::size_t>> around(n);
  std::vector<PlannedBond> bonds;
  bonds.insert(bonds.end(), sigma.begin(), sigma.end());
  bonds.insert(bonds.end(), ionic.begin(), ionic.end());
  for (std::size_t k = 0; k < bonds.size(); ++k) {
    around[bonds[k].a].push_back(k);
    around[bonds[k].b].push_back(k);
  }
  std::vector<PlannedBond> order;
  std::vector<bool> reached(n, false), used(bonds.size(), false);
  std::queue<std::size_t> next;
  const std::size_t root = centre_atom_of(n, bonds);
  reached[root] = true;
  next.push(root);
  while (!next.empty()) {
    const std::size_t atom = next.front();
    next.pop();
    for (const std::size_t k : around[atom]) {
      PlannedBond bond = bonds[k];
      const std::size_t other = bond.a == atom ? bond.b : bond.a;
      if (used[k] || reached[other]) continue;
      used[k] = true;
      reached[other] = true;
      if (bond.a != atom) {
        std::swap(bond.a, bond.b);
        std::swap(bond.orbital_a, bond.orbital_b);
      }
      order.push_back(bond);
      next.push(other);
    }
  }
  const std::size_t tree_size = order.size();
  for (std::size_t k = 0; k < bonds.size(); ++k)
    if (!used[k]) order.push_back(bonds[k]);
  return {order, tree_size};
}

double Builder::ring_misfit(const MoleculeStore& prepared, const std::vector<PlannedBond>& order,
                            std::size_t tree_size) const {
  MoleculeStore store = prepared;
  // Only the places matter here: the tree's bonds are placed as the Bond
  // command places them, without their orbitals marked.
  for (std::size_t k = 0; k < tree_size; ++k) {
    const PlannedBond& bond = order[k];
    place_bond(store, {0, atom_no(bond.a), atom_no(bond.b), bond.orbital_a, bond.orbital_b,
                       bond.mark});
  }
  const auto place = [&](std::size_t atom) -> std::optional<Location> {
    const auto ref = store.atomlocation.find_first_of_atom(atom_no(atom));
    if (!ref) return std::nullopt;
    return store.atomlocation.at(*ref).location;
  };
  const auto apart = [](const Location& p, const Location& q) {
    const double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) / kUnitsPerAngstrom;
  };
  double misfit = 0;
  for (std::size_t k = tree_size; k < order.size(); ++k) {
    const PlannedBond& bond = order[k];
    const auto p = place(bond.a), q = place(bond.b);
    if (!p || !q) return std::numeric_limits<double>::infinity();
    const double length = bond_radius(store, atom_no(bond.a), caps[bond.a], bond.orbital_a) +
                          bond_radius(store, atom_no(bond.b), caps[bond.b], bond.orbital_b);
    misfit += std::abs(apart(*p, *q) - length);
  }
  std::vector<Location> placed;
  for (std::size_t i = 0; i < graph.atoms.size(); ++i)
    if (const auto p = place(i)) placed.push_back(*p);
  for (std::size_t i = 0; i < placed.size(); ++i)
    for (std::size_t j = i + 1; j < placed.size(); ++j)
      if (apart(placed[i], placed[j]) < 0.7) misfit += 10;
  return misfit;
}

void Builder::close_rings(const MoleculeStore& prepared, std::vector<PlannedBond>& sigma,
                          const std::vector<PlannedBond>& ionic) const {
  auto [order, tree_size] = tree_order(sigma, ionic);
  if (tree_size == order.size()) return;
  // The atoms on rings: what is left when atoms with one bond are taken
  // away, again and again.
  const std::size_t n = graph.atoms.size();
  std::vector<int> degree(n, 0);
  for (const PlannedBond& bond : sigma) ++degree[bond.a], ++degree[bond.b];
  std::vector<bool> gone(n, false);
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = 0; i < n; ++i) {
      if (gone[i] || degree[i] > 1) continue;
      gone[i] = true;
      changed = true;
      for (const PlannedBond& bond : sigma) {
        if (bond.a == i && !gone[bond.b]) --degree[bond.b];
        if (bond.b == i && !gone[bond.a]) --degree[bond.a];
      }
    }
  }
  // Each swap exchanges the orbitals one ring atom gives two of its sigma
  // bonds, when the two hold as many electrons (the bond keys stay right).
  const auto electrons_of = [&](std::size_t atom, const std::string& name) {
    for (const auto& [orbital, electrons] : choices[atom].free)
      if (orbital == name) return electrons;
    return -1;
  };
  // Hill climbing from the assignment as it is, then from shuffled ones
  // (a fixed sequence, so a build is always planned alike), keeping the
  // best; rings of the usual sizes close within a few rounds.
  const auto climb = [&](std::vector<PlannedBond>& bonds) {
    auto [start, start_size] = tree_order(bonds, ionic);
    double best = ring_misfit(prepared, start, start_size);
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds && best > kClosed; ++round) {
      bool better = false;
      for (std::size_t atom = 0; atom < n; ++atom) {
        if (gone[atom]) continue;
        std::vector<std::size_t> mine;
        for (std::size_t k = 0; k < bonds.size(); ++k)
          if (bonds[k].a == atom || bonds[k].b == atom) mine.push_back(k);
        for (std::size_t x = 0; x < mine.size(); ++x) {
          for (std::size_t y = x + 1; y < mine.size(); ++y) {
            std::string& ox = bonds[mine[x]].a == atom ? bonds[mine[x]].orbital_a
                                                       : bonds[mine[x]].orbital_b;
            std::string& oy = bonds[mine[y]].a == atom ? bonds[mine[y]].orbital_a
                                                       : bonds[mine[y]].orbital_b;
            if (electrons_of(atom, ox) != electrons_of(atom, oy)) continue;
            std::swap(ox, oy);
            auto [tried, size] = tree_order(bonds, ionic);
            const double misfit = ring_misfit(prepared, tried, size);
            if (misfit + 1e-6 < best) {
              best = misfit;
              better = true;
            } else {
              std::swap(ox, oy);
            }
          }
        }
      }
      if (!better) break;
    }
    return best;
  };
  double best = climb(sigma);
  std::uint32_t seed = 12345;
  const auto next_random = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  constexpr int kRestarts = 24;
  for (int restart = 0; restart < kRestarts && best > kClosed; ++restart) {
    std::vector<PlannedBond> tried = sigma;
    // Shuffle what each ring atom gives its bonds, among orbitals of as
    // many electrons.
    for (std::size_t atom = 0; atom < n; ++atom) {
      if (gone[atom]) continue;
      std::vector<std::string*> mine;
      for (PlannedBond& bond : tried) {
        if (bond.a == atom) mine.push_back(&bond.orbital_a);
        if (bond.b == atom) mine.push_back(&bond.orbital_b);
      }
      for (std::size_t k = mine.size(); k > 1; --k) {
        const std::size_t j = next_random() % k;
        if (electrons_of(atom, *mine[k - 1]) == electrons_of(atom, *mine[j]))
          std::swap(*mine[k - 1], *mine[j]);
      }
    }
    const double misfit = climb(tried);
    if (misfit + 1e-6 < best) {
      best = misfit;
      sigma = tried;
    }
  }
}

BuildResult Builder::simulate(const std::vector<PlannedBond>& sigma,
                              const std::vector<PlannedBond>& pi,
                              const std::vector<PlannedBond>& ionic) {
  BuildPlan plan;
  MoleculeStore store;
  if (auto refusal = prepare_atoms(plan, store)) return refuse(refusal->atom, refusal->why);
  std::vector<PlannedBond> ring_sigma = sigma;
  close_rings(store, ring_sigma, ionic);
  std::vector<PlannedBond> order = tree_order(ring_sigma, ionic).first;
  order.insert(order.end(), pi.begin(), pi.end());

  for (const PlannedBond& bond : order) {
    const Int16 a1 = atom_no(bond.a), a2 = atom_no(bond.b);
    const auto lines = make_candidates(store, a1, a2, key_letter_for_store(bond.key));
    if (!lines) return refuse(bond.a + 1, "no candidate bond to atom " + number_text(bond.b + 1));
    std::optional<Int16> number;
    int pauses = 0;
    for (const ListedCandidate& line : *lines) {
      if (line.pauses && line.number >= 18 && (line.number - 17) % 17 == 1) ++pauses;
      if (!number && line.bond.orbital1 == bond.orbital_a && line.bond.orbital2 == bond.orbital_b &&
          line.bond.mark == bond.mark)
        number = line.number;
    }
    if (!number) {
      remove_candidates(store);
      return refuse(bond.a + 1, "the bond to atom " + number_text(bond.b + 1) + " through " +
                                    bond.orbital_a + " and " + bond.orbital_b +
                                    " is not among the candidates");
    }
    const auto made = make_chosen_bond(store, *number);
    if (!made)
      return refuse(bond.a + 1, "the bond to atom " + number_text(bond.b + 1) + " failed");
    if (place_bond(store, *made).failed)
      return refuse(bond.b + 1,
                    "the molecule is too large for the model's space: the atom would lie "
                    "beyond its edge");
    std::string keys =
        "b" + number_text(bond.a + 1) + "<cr>" + number_text(bond.b + 1) + "<cr>" + bond.key;
    for (int k = 0; k < pauses; ++k) keys += "<sp>";
    keys += std::to_string(*number) + "<cr>";
    std::string kind = bond.mark == kPiMark    ? "pi bond "
                       : bond.mark == kIonMark ? "ionic bond "
                                               : "sigma bond ";
    std::string says = kind + number_text(bond.a + 1) + "-" + number_text(bond.b + 1);
    if (bond.mark != kIonMark)
      says += ": " + element_in_words(caps[bond.a]) + "'s " + orbital_words(bond.orbital_a) + " with " +
              element_in_words(caps[bond.b]) + "'s " + orbital_words(bond.orbital_b);
    if (bond.key == "a") says += ", as an anti-bond (key a): one orbital brings a pair";
    if (bond.key == "d") says += ", as a dative bond (key d): one atom gives both electrons";
    says += " (candidate " + std::to_string(*number) + ")";
    BuildStep step;
    step.kind = BuildStep::Kind::bond;
    step.keys = keys;
    step.says = says;
    step.atom = bond.a + 1;
    step.partner = bond.b + 1;
    step.orbital = bond.orbital_a;
    step.partner_orbital = bond.orbital_b;
    step.mark = bond.mark;
    plan.steps.push_back(step);
  }

  BuildResult result;
  result.plan = std::move(plan);
  return result;
}

}  // namespace

namespace {

// The graph with its nitro-like groups charge-separated: a neutral nitrogen
// with five bonds' worth of bond orders and an oxygen double-bonded to it
// and to nothing else, as a file or a bond perception gives a nitro group
// (N(=O)=O) or a nitrate, is read as N+ with that oxygen O- on a single
// bond ([N+](=O)[O-]), the form chemistry toolkits normalise to: the
// nitrogen then has the four bonds of its octet. The last such oxygen is
// taken. Bonds that name no atom of the graph are left for the check.
MolecularGraph charge_separated(const MolecularGraph& graph) {
  MolecularGraph out = graph;
  const std::size_t n = out.atoms.size();
  std::vector<int> orders(n, 0), degree(n, 0);
  for (const GraphBond& bond : out.bonds) {
    if (bond.first >= n || bond.second >= n) return out;
    orders[bond.first] += bond.order;
    orders[bond.second] += bond.order;
    ++degree[bond.first];
    ++degree[bond.second];
  }
  const auto is = [&](std::size_t atom, const char* caps) {
    return to_capitals(out.atoms[atom].element) == caps && out.atoms[atom].charge == 0;
  };
  for (std::size_t atom = 0; atom < n; ++atom) {
    if (!is(atom, "N") || orders[atom] != 5) continue;
    GraphBond* oxo = nullptr;
    for (GraphBond& bond : out.bonds) {
      const std::size_t other = bond.first == atom ? bond.second : bond.first;
      if ((bond.first == atom || bond.second == atom) && bond.order == 2 && is(other, "O") &&
          degree[other] == 1)
        oxo = &bond;
    }
    if (!oxo) continue;
    const std::size_t oxygen = oxo->first == atom ? oxo->second : oxo->first;
    oxo->order = 1;
    out.atoms[atom].charge = 1;
    out.atoms[oxygen].charge = -1;
  }
  return out;
}

}  // namespace

BuildResult plan_build(const MolecularGraph& source, const std::vector<int>& hybrid_rows) {
  const MolecularGraph graph = charge_separated(source);
  Builder builder{graph, hybrid_rows, {}, {}, {}, {}};
  if (auto refusal = builder.check_atoms()) return refuse(refusal->atom, refusal->why);
  if (auto refusal = builder.join_ions()) return refuse(refusal->atom, refusal->why);
  if (auto refusal = builder.choose_rows()) return refuse(refusal->atom, refusal->why);
  if (graph.atoms.size() == 1)
    return refuse(1, "a single atom gets no place: the model places atoms through their bonds");
  std::vector<PlannedBond> sigma, pi, ionic;
  if (auto refusal = builder.choose_orbitals(sigma, pi, ionic))
    return refuse(refusal->atom, refusal->why);
  return builder.simulate(sigma, pi, ionic);
}

std::string bond_key_of(const BuildStep& step) {
  if (step.kind != BuildStep::Kind::bond) return {};
  // "b1<cr>2<cr>d3<cr>": the key after the second atom's Enter.
  const std::size_t first = step.keys.find("<cr>");
  const std::size_t second = first == std::string::npos ? first : step.keys.find("<cr>", first + 4);
  if (second == std::string::npos || second + 4 >= step.keys.size()) return "<cr>";
  const char key = step.keys[second + 4];
  return key == 'a' || key == 'd' ? std::string(1, key) : std::string("<cr>");
}

std::string step_hint_line(const BuildStep& step, const std::string& element) {
  switch (step.kind) {
    case BuildStep::Kind::atoms:
      break;
    case BuildStep::Kind::ion:
      return "next: ionize atom " + number_text(step.atom) + " with row " +
             std::to_string(step.row) + " (I)";
    case BuildStep::Kind::hybrid: {
      const std::vector<HybridRow> rows = hybrids_of(element);
      const std::string name = step.row >= 1 && static_cast<std::size_t>(step.row) <= rows.size()
                                   ? ", " + std::string(rows[step.row - 1].name)
                                   : std::string();
      return "next: hybridize atom " + number_text(step.atom) + " with row " +
             std::to_string(step.row) + name + " (H)";
    }
    case BuildStep::Kind::bond: {
      const std::string key = bond_key_of(step);
      return "next: " +
             std::string(step.mark == kPiMark    ? "a pi bond"
                         : step.mark == kIonMark ? "the ionic bond"
                                                 : "a sigma bond") +
             " between atoms " + number_text(step.atom) + " and " + number_text(step.partner) +
             (step.mark == kIonMark ? std::string()
                                    : ", " + step.orbital + " with " + step.partner_orbital) +
             (key == "<cr>" ? " (B)" : " (B, bond key " + key + ")");
    }
  }
  return "next: the atoms (A)";
}

}  // namespace orbiteka

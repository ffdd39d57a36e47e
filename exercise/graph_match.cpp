#include "exercise/graph_match.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <unordered_map>

namespace orbiteka {

namespace {

constexpr std::size_t kUnmatched = static_cast<std::size_t>(-1);
// Refinement rounds: enough to tell apart the atoms of any small molecule;
// a long chain stays partly unrefined and the search's neighbour order
// does the rest.
constexpr int kMaxRefinementRounds = 24;

struct Neighbour {
  std::size_t atom;
  int label;
};
using Adjacency = std::vector<std::vector<Neighbour>>;

Adjacency adjacency_of(const LabelledGraph& graph) {
  Adjacency adjacency(graph.atom_labels.size());
  for (const LabelledGraph::Edge& edge : graph.edges) {
    adjacency[edge.first].push_back({edge.second, edge.label});
    adjacency[edge.second].push_back({edge.first, edge.label});
  }
  return adjacency;
}

std::uint64_t mixed(std::uint64_t hash, std::uint64_t value) {
  hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
  return hash * 0xBF58476D1CE4E5B9ull;
}

// One round of refinement on both graphs at once, so that equal colours
// mean equal neighbourhoods in either: an atom's new colour stands for its
// colour and the colours and labels of its neighbours. Neighbourhoods are
// told apart by a hash of them; two that share a hash share a colour, which
// only leaves more for the search to try, never a wrong match.
void refine(const Adjacency& adjacency_a, const Adjacency& adjacency_b, std::vector<int>& colours_a,
            std::vector<int>& colours_b) {
  std::unordered_map<std::uint64_t, int> numbering;
  std::vector<std::uint64_t> around;
  const auto recolour = [&](const Adjacency& adjacency, const std::vector<int>& colours) {
    std::vector<std::uint64_t> hashes(colours.size());
    for (std::size_t atom = 0; atom < colours.size(); ++atom) {
      around.clear();
      for (const Neighbour& n : adjacency[atom])
        around.push_back(mixed(static_cast<std::uint64_t>(n.label),
                               static_cast<std::uint64_t>(colours[n.atom])));
      std::sort(around.begin(), around.end());
      std::uint64_t hash = mixed(0, static_cast<std::uint64_t>(colours[atom]));
      for (const std::uint64_t one : around) hash = mixed(hash, one);
      hashes[atom] = hash;
    }
    return hashes;
  };
  const auto hashes_a = recolour(adjacency_a, colours_a);
  const auto hashes_b = recolour(adjacency_b, colours_b);
  for (std::size_t atom = 0; atom < colours_a.size(); ++atom)
    colours_a[atom] = numbering.emplace(hashes_a[atom], int(numbering.size())).first->second;
  for (std::size_t atom = 0; atom < colours_b.size(); ++atom)
    colours_b[atom] = numbering.emplace(hashes_b[atom], int(numbering.size())).first->second;
}

std::map<int, std::size_t> histogram(const std::vector<int>& colours) {
  std::map<int, std::size_t> counts;
  for (const int colour : colours) ++counts[colour];
  return counts;
}

bool has_edge(const Adjacency& adjacency, std::size_t from, std::size_t to, int label) {
  return std::any_of(adjacency[from].begin(), adjacency[from].end(),
                     [&](const Neighbour& n) { return n.atom == to && n.label == label; });
}

}  // namespace

GraphMatch match_graphs(const LabelledGraph& a, const LabelledGraph& b,
                        std::vector<std::size_t>* mapping) {
  const std::size_t n = a.atom_labels.size();
  if (n != b.atom_labels.size() || a.edges.size() != b.edges.size()) return GraphMatch::different;
  const Adjacency adjacency_a = adjacency_of(a), adjacency_b = adjacency_of(b);

  std::vector<int> colours_a = a.atom_labels, colours_b = b.atom_labels;
  if (histogram(colours_a) != histogram(colours_b)) return GraphMatch::different;
  std::size_t classes = histogram(colours_a).size();
  for (int round = 0; round < kMaxRefinementRounds; ++round) {
    refine(adjacency_a, adjacency_b, colours_a, colours_b);
    const auto counts = histogram(colours_a);
    if (counts != histogram(colours_b)) return GraphMatch::different;
    if (counts.size() == classes) break;
    classes = counts.size();
  }

  // The order in which atoms of `a` are matched: breadth first from the
  // atom of the rarest colour not yet reached, so that each atom but the
  // first of its piece has a matched neighbour, which limits its candidates
  // to the neighbours of that neighbour's match.
  const auto counts = histogram(colours_a);
  std::vector<std::size_t> class_size(n);
  for (std::size_t atom = 0; atom < n; ++atom) class_size[atom] = counts.at(colours_a[atom]);
  std::vector<std::size_t> by_rarity(n);
  std::iota(by_rarity.begin(), by_rarity.end(), 0);
  std::stable_sort(by_rarity.begin(), by_rarity.end(),
                   [&](std::size_t x, std::size_t y) { return class_size[x] < class_size[y]; });
  std::vector<std::size_t> order, parent(n, kUnmatched);
  std::vector<bool> reached(n, false);
  for (const std::size_t start : by_rarity) {
    if (reached[start]) continue;
    reached[start] = true;
    std::size_t head = order.size();
    order.push_back(start);
    while (head < order.size()) {
      const std::size_t atom = order[head++];
      for (const Neighbour& next : adjacency_a[atom])
        if (!reached[next.atom]) {
          reached[next.atom] = true;
          parent[next.atom] = atom;
          order.push_back(next.atom);
        }
    }
  }

  std::vector<std::size_t> match(n, kUnmatched);
  std::vector<bool> used(n, false);
  // The atoms of `b` of each colour, and for each colour the first of them
  // that may be unused: an atom that starts a piece takes its candidates
  // from there, so that matching many unbonded atoms stays linear.
  std::map<int, std::vector<std::size_t>> members;
  std::vector<std::size_t> member_index(n);
  for (std::size_t other = 0; other < n; ++other) {
    std::vector<std::size_t>& list = members[colours_b[other]];
    member_index[other] = list.size();
    list.push_back(other);
  }
  std::map<int, std::size_t> first_unused;
  const auto take = [&](std::size_t atom, std::size_t other) {
    match[atom] = other;
    used[other] = true;
    const std::vector<std::size_t>& list = members[colours_b[other]];
    std::size_t& first = first_unused[colours_b[other]];
    while (first < list.size() && used[list[first]]) ++first;
  };
  const auto give_back = [&](std::size_t atom) {
    const std::size_t other = match[atom];
    used[other] = false;
    match[atom] = kUnmatched;
    std::size_t& first = first_unused[colours_b[other]];
    first = std::min(first, member_index[other]);
  };
  // The candidates of each position (for an atom with a matched neighbour),
  // and how far through them, or through its colour's atoms, the search is.
  std::vector<std::vector<std::size_t>> candidates(n);
  std::vector<std::size_t> tried(n, 0);
  const auto fill_candidates = [&](std::size_t position) {
    const std::size_t atom = order[position];
    std::vector<std::size_t>& list = candidates[position];
    list.clear();
    if (parent[atom] == kUnmatched) {
      tried[position] = first_unused[colours_a[atom]];
      return;
    }
    tried[position] = 0;
    for (const Neighbour& next : adjacency_b[match[parent[atom]]])
      if (!used[next.atom] && colours_b[next.atom] == colours_a[atom] &&
          std::find(list.begin(), list.end(), next.atom) == list.end())
        list.push_back(next.atom);
  };
  const auto next_candidate = [&](std::size_t position) -> std::size_t {
    const std::size_t atom = order[position];
    if (parent[atom] != kUnmatched) {
      const std::vector<std::size_t>& list = candidates[position];
      return tried[position] < list.size() ? list[tried[position]++] : kUnmatched;
    }
    const std::vector<std::size_t>& list = members[colours_a[atom]];
    while (tried[position] < list.size()) {
      const std::size_t other = list[tried[position]++];
      if (!used[other]) return other;
    }
    return kUnmatched;
  };
  // Whether `other` can stand for `atom`: every bond of `atom` to a matched
  // atom is a bond of `other`, with its label, to that atom's match, and
  // `other` has no other bond to a matched atom.
  const auto consistent = [&](std::size_t atom, std::size_t other) {
    std::size_t bonds_to_matched = 0;
    for (const Neighbour& next : adjacency_a[atom]) {
      if (match[next.atom] == kUnmatched) continue;
      ++bonds_to_matched;
      if (!has_edge(adjacency_b, other, match[next.atom], next.label)) return false;
    }
    std::size_t others_to_matched = 0;
    for (const Neighbour& next : adjacency_b[other])
      if (used[next.atom]) ++others_to_matched;
    return bonds_to_matched == others_to_matched;
  };

  const std::uint64_t budget = 200000 + 64 * static_cast<std::uint64_t>(n);
  std::uint64_t tries = 0;
  std::size_t position = 0;
  if (n > 0) fill_candidates(0);
  while (position < n) {
    const std::size_t atom = order[position];
    bool placed = false;
    for (std::size_t other = next_candidate(position); other != kUnmatched;
         other = next_candidate(position)) {
      if (++tries > budget) return GraphMatch::too_large;
      if (!consistent(atom, other)) continue;
      take(atom, other);
      placed = true;
      break;
    }
    if (placed) {
      if (++position < n) fill_candidates(position);
      continue;
    }
    // Nothing left to try here: take back the match one position up.
    if (position == 0) return GraphMatch::different;
    --position;
    give_back(order[position]);
  }
  if (mapping) *mapping = match;
  return GraphMatch::same;
}

}  // namespace orbiteka

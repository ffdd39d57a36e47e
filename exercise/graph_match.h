// Whether two molecules are the same graph, atom numbers aside: atoms of
// equal labels matched one to one so that every bond, with its label,
// joins matched atoms. The labels are the caller's (an element, an element
// and a hybrid, a bond's sigma and pi counts). Colour refinement narrows
// each atom's candidates; a bounded backtracking search then finds a
// matching, or gives up and says so rather than taking unbounded time.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace orbiteka {

struct LabelledGraph {
  std::vector<int> atom_labels;
  struct Edge {
    std::size_t first = 0, second = 0;
    int label = 0;
  };
  std::vector<Edge> edges;
};

enum class GraphMatch { same, different, too_large };

// Whether the graphs match. Labels are compared as numbers, so both graphs
// must take them from one numbering. `mapping` (when given) receives, on a
// match, the atom of `b` matched to each atom of `a`. The search gives up
// (too_large) after a number of tries that grows with the atom count, so it
// ends in a bounded time for any input.
GraphMatch match_graphs(const LabelledGraph& a, const LabelledGraph& b,
                        std::vector<std::size_t>* mapping = nullptr);

}  // namespace orbiteka

// Speed of the import's builder: planning the keys of a molecule (the rows,
// the orbitals, each bond tried out as the Bond command makes it) for
// branched alkanes of about 160, 1,500 and 13,000 atoms, so that its growth
// with the atoms can be read off (it must stay within quadratic).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "chemistry/molecule_builder.h"

namespace orbiteka {
namespace {

// A carbon with four branches, each branch a carbon with three, `depth`
// levels deep, hydrogens at the ends: compact enough to fit the model's
// space at every size.
MolecularGraph branched_alkane(int depth) {
  MolecularGraph graph;
  const auto add = [&](const char* element) {
    graph.atoms.push_back({element, 0, std::nullopt});
    return graph.atoms.size() - 1;
  };
  const auto grow = [&](auto&& self, std::size_t parent, int level) -> void {
    for (int k = 0; k < 3; ++k) {
      const std::size_t child = add(level == 0 ? "H" : "C");
      graph.bonds.push_back({parent, child, 1});
      if (level > 0) self(self, child, level - 1);
    }
  };
  const std::size_t root = add("C");
  for (int k = 0; k < 4; ++k) {
    const std::size_t branch = add("C");
    graph.bonds.push_back({root, branch, 1});
    grow(grow, branch, depth - 1);
  }
  return graph;
}

void BM_PlanBuild(benchmark::State& state) {
  const MolecularGraph graph = branched_alkane(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const BuildResult result = plan_build(graph);
    if (!result.plan) state.SkipWithError(result.refusal.text().c_str());
    benchmark::DoNotOptimize(result);
  }
  state.counters["atoms"] = static_cast<double>(graph.atoms.size());
  state.SetComplexityN(static_cast<std::int64_t>(graph.atoms.size()));
}
// The fit over the three sizes is printed after them (BM_PlanBuild_BigO and
// _RMS): the growth with the atoms, which must stay within quadratic.
BENCHMARK(BM_PlanBuild)->Arg(3)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace orbiteka

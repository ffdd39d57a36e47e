// The import as the user runs it: a fresh orbiteka-convert process reads a
// SMILES from its command line, plans the build and types its keys through
// the command loop on the headless screen, and writes the molecule file;
// timed from outside, whole processes. A straight chain of 1,000 atoms does
// not fit the model's space (it reaches some 25 carbons from the start), so
// the large molecules are branched alkanes, the most chain-like molecules of
// that size that fit: a carbon with branches, each a carbon with three, down
// to methyl groups. The molecules take turns and the median of each is kept,
// with its CPU time (user and system).

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/process_run.h"

namespace {

using orbiteka::bench::median;
using orbiteka::bench::ProcessRun;
using orbiteka::bench::run_process;

constexpr int kRuns = 5;

// A carbon with three branches `level` deep: a methyl group at level 0.
std::string branch(int level) {
  if (level == 0) return "C";
  return "C(" + branch(level - 1) + ")(" + branch(level - 1) + ")" + branch(level - 1);
}

struct Molecule {
  std::string name;
  int atoms;
  std::string smiles;
  double target_ms;  // 0: no target, shown for the growth
};

std::vector<Molecule> molecules() {
  return {
      // C33H68: a carbon with two branches two deep, a tert-butyl and an ethyl.
      {"branched alkane C33H68", 101,
       "C(" + branch(2) + ")(" + branch(2) + ")(" + branch(1) + ")CC", 100},
      // C364H730: a carbon with a hydrogen and three branches four deep.
      {"branched alkane C364H730", 1094, "C(" + branch(4) + ")(" + branch(4) + ")" + branch(4),
       1000},
      // C485H972: four branches four deep, the builder bench's middle size.
      {"branched alkane C485H972", 1457,
       "C(" + branch(4) + ")(" + branch(4) + ")(" + branch(4) + ")" + branch(4), 0},
  };
}

}  // namespace

// Argument: the orbiteka-convert to time.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orbiteka-import-bench ORBITEKA-CONVERT\n");
    return 2;
  }
  const std::string program = std::filesystem::absolute(argv[1]).string();
  char pattern[] = "/tmp/orbiteka-import-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string dir = pattern;

  const std::vector<Molecule> list = molecules();
  std::vector<std::vector<double>> wall(list.size()), cpu(list.size());
  // One untimed round first, then the molecules in turn.
  for (int round = 0; round <= kRuns; ++round)
    for (std::size_t m = 0; m < list.size(); ++m) {
      const ProcessRun run = run_process(program, {"-:" + list[m].smiles, "OUT.DAT"}, dir);
      if (round == 0) continue;
      wall[m].push_back(run.wall_ms);
      cpu[m].push_back(run.cpu_ms);
    }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);

  std::printf(
      "ORBITEKA import: a fresh orbiteka-convert -:SMILES OUT.DAT builds the molecule through the "
      "command loop, medians of %d whole runs\n\n",
      kRuns);
  std::printf("%-26s %6s %10s %10s   %s\n", "molecule", "atoms", "wall, ms", "CPU, ms", "target");
  bool met = true;
  for (std::size_t m = 0; m < list.size(); ++m) {
    const double w = median(wall[m]);
    std::printf("%-26s %6d %10.1f %10.1f   ", list[m].name.c_str(), list[m].atoms, w,
                median(cpu[m]));
    if (list[m].target_ms > 0) {
      const bool ok = w < list[m].target_ms;
      met = met && ok;
      std::printf("< %g ms  %s\n", list[m].target_ms, ok ? "met" : "MISSED");
    } else {
      std::printf("(growth: %.1fx the time of %d atoms)\n", w / median(wall[m - 1]),
                  list[m - 1].atoms);
    }
  }
  std::printf("\n%s\n", met ? "every target met" : "some targets missed");
  return 0;
}

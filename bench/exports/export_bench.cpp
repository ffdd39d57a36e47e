// The exports of a large molecule as the user runs them: a fresh
// orbiteka-convert process writes the scale table's carbon chain of 10,000
// atoms in each format Open Babel writes for the chemistry world, timed
// from outside, whole processes (start, read, structure, Open Babel, exit).
// The runs of the formats take turns and the median of each is kept, with
// its CPU time (user and system), which time given to other programs does
// not swell.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/process_run.h"

namespace {

using orbiteka::bench::median;
using orbiteka::bench::ProcessRun;
using orbiteka::bench::run_process;

constexpr int kRuns = 5;
constexpr int kAtoms = 10000;
constexpr double kTargetMs = 500;
constexpr const char* kFormats[] = {"xyz", "mol", "sdf", "pdb", "cml", "smi"};

}  // namespace

// Arguments: the orbiteka-convert to time and the scale bench that writes
// the chain's file.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orbiteka-export-bench ORBITEKA-CONVERT SCALE-BENCH\n");
    return 2;
  }
  const std::string program = std::filesystem::absolute(argv[1]).string();
  char pattern[] = "/tmp/orbiteka-export-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string dir = pattern;
  const std::string command =
      std::string(argv[2]) + " --chain-file " + std::to_string(kAtoms) + " " + dir + "/CHAIN.DAT";
  if (std::system(command.c_str()) != 0) return 1;

  constexpr std::size_t kCount = sizeof kFormats / sizeof kFormats[0];
  std::vector<double> wall[kCount], cpu[kCount];
  // One untimed round first, then the formats in turn.
  for (int round = 0; round <= kRuns; ++round)
    for (std::size_t f = 0; f < kCount; ++f) {
      const ProcessRun run =
          run_process(program, {"CHAIN.DAT", std::string("CHAIN.") + kFormats[f]}, dir);
      if (round == 0) continue;
      wall[f].push_back(run.wall_ms);
      cpu[f].push_back(run.cpu_ms);
    }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);

  std::printf(
      "ORBITEKA exports: a fresh orbiteka-convert writes the chain of %d atoms, medians of %d "
      "whole runs\n\n",
      kAtoms, kRuns);
  std::printf("%-8s %10s %10s   %s\n", "format", "wall, ms", "CPU, ms", "target");
  bool met = true;
  for (std::size_t f = 0; f < kCount; ++f) {
    const double w = median(wall[f]);
    const bool ok = w < kTargetMs;
    met = met && ok;
    std::printf("%-8s %10.1f %10.1f   < %g ms  %s\n", kFormats[f], w, median(cpu[f]), kTargetMs,
                ok ? "met" : "MISSED");
  }
  std::printf("\n%s\n", met ? "every target met" : "some targets missed");
  return 0;
}

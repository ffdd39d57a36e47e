// The open as the user feels it: a fresh orbiteka-script process that picks
// the 640x350 monitor, reads the backup (R) holding the scale table's carbon
// chain of 1,000 and 10,000 atoms, draws it and ends, timed from outside
// beside a process that only starts (picks the monitor and ends). Every run
// is a whole process: its start, its page faults, its exit.
//
// Since the machine is shared, the runs of the three take turns (bare, 1k,
// 10k, bare, ...) and the median of each is kept; beside the wall time the
// CPU time (user and system) of the process, which time given to other
// programs does not swell. Peak resident memory is the kernel's count for
// the process (ru_maxrss).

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

constexpr int kRuns = 9;
constexpr double kTargetMs = 40;
constexpr double kTargetBytesPerRecord = 200;
// A chain atom's records (nine orbitals, a place, a valence) and the five
// settings records of the file.
constexpr int kRecordsPerAtom = 11;
constexpr int kSettingsRecords = 5;

struct Figures {
  double wall_ms, cpu_ms, peak_kib;
};

Figures medians(const std::vector<ProcessRun>& runs) {
  std::vector<double> wall, cpu, peak;
  for (const ProcessRun& r : runs) {
    wall.push_back(r.wall_ms);
    cpu.push_back(r.cpu_ms);
    peak.push_back(r.peak_kib);
  }
  return {median(wall), median(cpu), median(peak)};
}

}  // namespace

// Arguments: the orbiteka-script to time and the scale bench that writes the
// chain's file.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orbiteka-cold-bench ORBITEKA-SCRIPT SCALE-BENCH\n");
    return 2;
  }
  const std::string program = std::filesystem::absolute(argv[1]).string();
  const std::string writer = argv[2];
  char pattern[] = "/tmp/orbiteka-cold-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::filesystem::path root = pattern;
  const int sizes[] = {1000, 10000};
  std::vector<std::string> dirs = {(root / "bare").string()};
  for (int atoms : sizes) {
    const std::filesystem::path dir = root / std::to_string(atoms);
    dirs.push_back(dir.string());
  }
  for (const std::string& dir : dirs) std::filesystem::create_directory(dir);
  for (std::size_t s = 0; s < 2; ++s) {
    const std::string command =
        writer + " --chain-file " + std::to_string(sizes[s]) + " " + dirs[s + 1] + "/TEMP.DAT";
    if (std::system(command.c_str()) != 0) return 1;
  }

  // One untimed round first, then the runs in turn.
  std::vector<ProcessRun> runs[3];
  for (int round = 0; round <= kRuns; ++round)
    for (std::size_t d = 0; d < 3; ++d) {
      const ProcessRun run = run_process(program, {d == 0 ? "3" : "3r"}, dirs[d]);
      if (round > 0) runs[d].push_back(run);
    }
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);

  const Figures bare = medians(runs[0]);
  std::printf(
      "ORBITEKA opened cold: a fresh orbiteka-script \"3r\" reads the chain and draws it, "
      "medians of %d whole runs\n\n",
      kRuns);
  std::printf("%-22s %9s %9s %9s   %s\n", "whole process", "start", "1000", "10000", "target 10k");
  Figures f[2] = {medians(runs[1]), medians(runs[2])};
  std::printf("%-22s %9.1f %9.1f %9.1f\n", "wall, ms", bare.wall_ms, f[0].wall_ms, f[1].wall_ms);
  const double above = f[1].wall_ms - bare.wall_ms;
  std::printf("%-22s %9s %9.1f %9.1f   < %g ms              %s\n", "wall above start, ms", "",
              f[0].wall_ms - bare.wall_ms, above, kTargetMs, above < kTargetMs ? "met" : "MISSED");
  std::printf("%-22s %9.1f %9.1f %9.1f\n", "CPU (user+sys), ms", bare.cpu_ms, f[0].cpu_ms,
              f[1].cpu_ms);
  std::printf("%-22s %9s %9.1f %9.1f\n", "CPU above start, ms", "", f[0].cpu_ms - bare.cpu_ms,
              f[1].cpu_ms - bare.cpu_ms);
  std::printf("%-22s %9.1f %9.1f %9.1f\n", "peak resident, MiB", bare.peak_kib / 1024,
              f[0].peak_kib / 1024, f[1].peak_kib / 1024);
  double per_record[2];
  for (int s = 0; s < 2; ++s)
    per_record[s] = (f[s].peak_kib - bare.peak_kib) * 1024 /
                    static_cast<double>(sizes[s] * kRecordsPerAtom + kSettingsRecords);
  std::printf("%-22s %9s %9.1f %9.1f   < %g B                %s\n", "above start, B/record", "",
              per_record[0], per_record[1], kTargetBytesPerRecord,
              per_record[1] < kTargetBytesPerRecord ? "met" : "MISSED");
  const bool met = above < kTargetMs && per_record[1] < kTargetBytesPerRecord;
  std::printf("\n%s\n", met ? "every target met" : "some targets missed");
  return 0;
}

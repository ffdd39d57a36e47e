// orbiteka-soak: plays seeded runs of random keys into the whole program and
// checks the store and the saved files as it goes (see soak.h).
//   orbiteka-soak [--seeds FIRST COUNT] [--keys PER_SEED] [--total KEYS] [--last-keys]
//                 [--no-watchdog]
// --total spreads KEYS over the seeds (the per-seed count rounded up);
// --last-keys prints the last keys of each seed (to replay a watchdog stop
// with one key fewer); --no-watchdog lets a slow key finish.
// Prints one line per seed and a summary; exits 1 on the first fault, naming
// the seed and the keys that led to it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "tests/hardening/harness/scratch_folder.h"
#include "tests/hardening/harness/soak.h"

int main(int argc, char** argv) {
  using namespace orbiteka::hardening;
  unsigned long first = 0, count = 4, per_seed = 2000, total = 0;
  bool last_keys = false;
  bool watchdog = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--seeds" && i + 2 < argc) {
      first = std::strtoul(argv[++i], nullptr, 10);
      count = std::strtoul(argv[++i], nullptr, 10);
    } else if (arg == "--keys" && i + 1 < argc) {
      per_seed = std::strtoul(argv[++i], nullptr, 10);
    } else if (arg == "--no-watchdog") {
      watchdog = false;
    } else if (arg == "--last-keys") {
      last_keys = true;
    } else if (arg == "--total" && i + 1 < argc) {
      total = std::strtoul(argv[++i], nullptr, 10);
    } else {
      std::fprintf(stderr,
                   "usage: orbiteka-soak [--seeds FIRST COUNT] [--keys PER_SEED] [--total KEYS] "
                   "[--last-keys] [--no-watchdog]\n");
      return 2;
    }
  }
  if (count == 0) count = 1;
  if (total > 0) per_seed = (total + count - 1) / count;

  if (watchdog) start_watchdog();
  // The program may write only in the scratch folder, whatever the keys
  // name: the folders around it must hold the same saved files at the end.
  ScratchFolder& scratch = ScratchFolder::shared();
  const ScratchFolder::Traces outside = scratch.traces_outside();
  const auto start = std::chrono::steady_clock::now();
  std::size_t keys = 0, commands = 0, saves = 0, starts = 0, most_groups = 0;
  for (unsigned long seed = first; seed < first + count; ++seed) {
    const auto seed_start = std::chrono::steady_clock::now();
    const SoakRun run = soak_run(static_cast<std::uint32_t>(seed), per_seed);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - seed_start).count();
    keys += run.keys, commands += run.commands, saves += run.saves, starts += run.starts;
    most_groups = std::max(most_groups, run.most_groups);
    std::printf(
        "seed %lu: %zu keys, %zu commands, %zu backups checked, %zu starts, "
        "at most %zu groups, %.1f s\n",
        seed, run.keys, run.commands, run.saves, run.starts, run.most_groups, seconds);
    if (last_keys) std::printf("last keys: %s\n", run.recent_keys.c_str());
    std::fflush(stdout);
    if (!run.fault.empty()) {
      std::printf("FAULT in seed %lu after %zu keys: %s\nlast keys: %s\n", seed, run.keys,
                  run.fault.c_str(), run.recent_keys.c_str());
      return 1;
    }
  }
  const std::vector<std::string> written =
      ScratchFolder::appeared_between(outside, scratch.traces_outside());
  for (const std::string& file : written)
    std::printf("FAULT: written outside the scratch folder: %s\n", file.c_str());
  if (!written.empty()) return 1;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double processor_seconds = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
  std::printf(
      "soak: %zu keys in %lu seeds (%lu..%lu), %zu commands, %zu backups checked, "
      "%zu starts, at most %zu groups, %.1f s (%.1f s of processor time)\n",
      keys, count, first, first + count - 1, commands, saves, starts, most_groups, seconds,
      processor_seconds);
  return 0;
}

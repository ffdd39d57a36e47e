// The exports of a large molecule as the user runs them: a fresh
// orbiteka-convert process writes the scale table's carbon chain of 10,000
// atoms in each format Open Babel writes for the chemistry world, timed
// from outside, whole processes (start, read, structure, Open Babel, exit).
// The runs of the formats take turns and the median of each is kept, with
// its CPU time (user and system), which time given to other programs does
// not swell.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 5;
constexpr int kAtoms = 10000;
constexpr double kTargetMs = 500;
constexpr const char* kFormats[] = {"xyz", "mol", "sdf", "pdb", "cml", "smi"};

struct Run {
  double wall_ms = 0;
  double cpu_ms = 0;
};

double now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double ms_of(const timeval& t) {
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

// orbiteka-convert IN OUT in the directory, its output thrown away.
Run run_once(const std::string& program, const std::string& in, const std::string& out,
             const std::string& dir) {
  const double start = now_ms();
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0 || chdir(dir.c_str()) != 0) _exit(127);
    execl(program.c_str(), program.c_str(), in.c_str(), out.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s %s %s failed in %s\n", program.c_str(), in.c_str(), out.c_str(),
                 dir.c_str());
    std::exit(1);
  }
  return {now_ms() - start, ms_of(usage.ru_utime) + ms_of(usage.ru_stime)};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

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
      const Run run = run_once(program, "CHAIN.DAT", std::string("CHAIN.") + kFormats[f], dir);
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

// A whole program run timed from outside, as the user waits for it: its
// wall time, the processor time it used and its peak memory, for the
// benchmarks that time processes (the cold open, the exports).
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace orbiteka::bench {

struct ProcessRun {
  double wall_ms = 0;
  double cpu_ms = 0;
  double peak_kib = 0;
};

inline double now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline double ms_of(const timeval& t) {
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

// Runs the program with the arguments in the directory, its output thrown
// away. A run that fails ends the benchmark with a line saying which.
inline ProcessRun run_process(const std::string& program, const std::vector<std::string>& args,
                              const std::string& dir) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const double start = now_ms();
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0 || chdir(dir.c_str()) != 0) _exit(127);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string line = program;
    for (const std::string& arg : args) {
      line += ' ';
      line += arg;
    }
    std::fprintf(stderr, "%s failed in %s\n", line.c_str(), dir.c_str());
    std::exit(1);
  }
  ProcessRun run;
  run.wall_ms = now_ms() - start;
  run.cpu_ms = ms_of(usage.ru_utime) + ms_of(usage.ru_stime);
  run.peak_kib = static_cast<double>(usage.ru_maxrss);
  return run;
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace orbiteka::bench

// One of the fuzzing entries (chosen at build time) run once on each input
// of the folders and files named, in name order, without libFuzzer: the
// targets built with source coverage (make fuzz-coverage) replay the kept
// corpora this way. A fault an entry reports is printed and the replay goes
// on; the status says whether there was one.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/hardening/harness/fuzz_cases.h"

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path path = argv[i];
    if (!std::filesystem::is_directory(path)) {
      inputs.push_back(path);
      continue;
    }
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(path))
      if (entry.is_regular_file()) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    inputs.insert(inputs.end(), found.begin(), found.end());
  }
  // The entries change the current folder; the inputs are read from where
  // the replay started.
  for (std::filesystem::path& input : inputs) input = std::filesystem::absolute(input);
  int faults = 0;
  for (const std::filesystem::path& input : inputs) {
    std::ifstream file(input, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    const std::string fault = orbiteka::hardening::ORBITEKA_FUZZ_ENTRY(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (!fault.empty()) {
      std::fprintf(stderr, "%s: %s\n", input.c_str(), fault.c_str());
      ++faults;
    }
  }
  std::printf("%zu inputs, %d faults\n", inputs.size(), faults);
  return faults == 0 ? 0 : 1;
}

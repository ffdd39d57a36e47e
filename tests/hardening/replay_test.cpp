// Every kept fuzzing input, replayed through the same entries the libFuzzer
// targets use: the seed corpora and the inputs that once found a fault
// (regressions/). A fault the entry reports fails the test; a crash or a
// sanitizer report stops the test binary.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/hardening/harness/fuzz_cases.h"
#include "tests/hardening/harness/scratch_folder.h"

namespace orbiteka::hardening {
namespace {

const std::filesystem::path kHere = std::filesystem::path(ORBITEKA_SOURCE_DIR) / "tests/hardening";

std::vector<std::filesystem::path> inputs_of(const std::string& entry) {
  std::vector<std::filesystem::path> files;
  for (const char* kept : {"corpus", "regressions"}) {
    const std::filesystem::path dir = kHere / kept / entry;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& file : std::filesystem::directory_iterator(dir))
      if (file.is_regular_file()) files.push_back(file.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string bytes_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// What the program could leave in a folder it escaped to: the molecule
// files (every save ends in .DAT) and the temporary files of saves, by path,
// with their size and time of change.
using Traces = std::map<std::string, std::string>;

bool could_be_saved(const std::string& name) {
  std::string end = name.size() >= 4 ? name.substr(name.size() - 4) : "";
  for (char& c : end) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return end == ".DAT" || name.starts_with(".orbiteka-");
}

// The folders the inputs might reach outside the scratch folder: every one
// above it, the system's temporary folder and the folder the test runs in.
Traces traces_outside_the_scratch_folder() {
  namespace fs = std::filesystem;
  std::vector<fs::path> folders = {fs::temp_directory_path(), fs::current_path()};
  for (fs::path up = ScratchFolder::shared().path().parent_path();; up = up.parent_path()) {
    folders.push_back(up);
    if (up == up.root_path() || up.empty()) break;
  }
  Traces traces;
  for (const fs::path& folder : folders) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      const std::string name = entry.path().filename().string();
      struct stat st {};
      if (!could_be_saved(name) || ::lstat(entry.path().c_str(), &st) != 0) continue;
      traces[entry.path().string()] = std::to_string(st.st_size) + " bytes, changed at " +
                                      std::to_string(st.st_mtim.tv_sec) + "." +
                                      std::to_string(st.st_mtim.tv_nsec);
    }
  }
  return traces;
}

using Entry = std::string (*)(const std::uint8_t*, std::size_t);

// Replays every kept input of the entry. The program may not write outside
// its scratch folder, whatever the keys name: the folders around it hold the
// same saved files after the replay as before.
void replay(const std::string& entry_name, Entry entry) {
  const auto files = inputs_of(entry_name);
  ASSERT_FALSE(files.empty()) << "no kept inputs for " << entry_name;
  const Traces before = traces_outside_the_scratch_folder();
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    const std::string bytes = bytes_of(file);
    EXPECT_EQ(entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "");
  }
  const Traces after = traces_outside_the_scratch_folder();
  for (const auto& [path, trace] : after) {
    const auto was = before.find(path);
    EXPECT_TRUE(was != before.end() && was->second == trace)
        << path << " was written outside the scratch folder: " << trace;
  }
}

TEST(FuzzReplay, MoleculeFileInputs) {
  replay("molecule_file", molecule_file_case);
}

TEST(FuzzReplay, ProgramFileInputs) {
  replay("program_file", program_file_case);
}

TEST(FuzzReplay, KeyInputs) {
  replay("keys", keys_case);
}

// The key scripts of the key inputs are what orbiteka-script plays: a found
// input can be looked at by hand.
TEST(FuzzReplay, KeyInputAsScript) {
  const std::string bytes = std::string("3ah\rX\x80\x8a<") + "/.." + "\x1b";
  EXPECT_EQ(keys_case_script(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
            "3ah<cr>X<up><f1><lt>/..<esc>");
}

}  // namespace
}  // namespace orbiteka::hardening

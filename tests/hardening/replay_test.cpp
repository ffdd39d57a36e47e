// Every kept fuzzing input, replayed through the same entries the libFuzzer
// targets use: the seed corpora and the inputs that once found a fault
// (regressions/). A fault the entry reports fails the test; a crash or a
// sanitizer report stops the test binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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

using Entry = std::string (*)(const std::uint8_t*, std::size_t);

// Replays every kept input of the entry. The program may not write outside
// its scratch folder, whatever the keys name: no saved file appears in the
// folders around it.
void replay(const std::string& entry_name, Entry entry) {
  const auto files = inputs_of(entry_name);
  ASSERT_FALSE(files.empty()) << "no kept inputs for " << entry_name;
  ScratchFolder& scratch = ScratchFolder::shared();
  const ScratchFolder::Traces before = scratch.traces_outside();
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    const std::string bytes = bytes_of(file);
    EXPECT_EQ(entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "");
  }
  EXPECT_EQ(ScratchFolder::appeared_between(before, scratch.traces_outside()),
            std::vector<std::string>{})
      << "written outside the scratch folder";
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

TEST(FuzzReplay, FileThenKeyInputs) {
  replay("file_keys", file_keys_case);
}

TEST(FuzzReplay, ConvertInputs) {
  replay("convert", convert_case);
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

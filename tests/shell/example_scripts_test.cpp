// The example molecules are made by the program itself: each key script in
// molecules/ (and each exercise's answer in exercises/) builds its molecule
// and writes it with the files menu, and the file it writes must be the
// example as it stands. Read back, every example
// shows a molecule.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/shell/script_run.h"

namespace orbiteka::testing {
namespace {

const std::filesystem::path kExamples = std::filesystem::path(ORBITEKA_SOURCE_DIR) / "molecules";
const std::filesystem::path kExercises = std::filesystem::path(ORBITEKA_SOURCE_DIR) / "exercises";

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The key script without its line breaks, which only make it readable.
std::string keys_of(const std::filesystem::path& path) {
  std::string keys;
  for (char c : read_all(path))
    if (c != '\n' && c != '\r') keys += c;
  return keys;
}

using ExampleScripts = ScriptRun;

TEST_F(ExampleScripts, EachScriptWritesItsExampleByteForByte) {
  int seen = 0;
  for (const auto& folder : {kExamples, kExercises})
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".keys") continue;
      const std::string name = entry.path().stem().string() + ".DAT";
      SCOPED_TRACE(folder.filename().string() + "/" + name);
      for (const auto& old : std::filesystem::directory_iterator(m_dir))
        std::filesystem::remove_all(old.path());
      run(keys_of(entry.path()));
      ASSERT_TRUE(file_exists(name));
      EXPECT_EQ(file_text(name), read_all(folder / name))
          << "make examples writes the examples anew from their scripts";
      ++seen;
    }
  EXPECT_GE(seen, 16);
}

TEST_F(ExampleScripts, EveryExampleShowsAMoleculeWhenRead) {
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kExamples)) {
    if (entry.path().extension() != ".DAT") continue;
    SCOPED_TRACE(entry.path().filename().string());
    for (const auto& old : std::filesystem::directory_iterator(m_dir))
      std::filesystem::remove_all(old.path());
    write_file(entry.path().filename().string(), read_all(entry.path()));
    const PcScreen screen = run("3fr<cr>");
    EXPECT_GT(lit_work_pixels(screen), 40);
    ++seen;
  }
  EXPECT_GE(seen, 6);
}

}  // namespace
}  // namespace orbiteka::testing

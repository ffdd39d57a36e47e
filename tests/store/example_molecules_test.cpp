// The example molecules that come with the program read back whole and
// write out byte for byte as they stand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "store/molecule_file.h"

namespace orbiteka {
namespace {

TEST(ExampleMolecules, ReadAndWriteBackUnchanged) {
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(ORBITEKA_SOURCE_DIR) / "molecules")) {
    if (entry.path().extension() != ".DAT") continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    MoleculeStore store;
    const ParseResult parsed = parse_store_text(text.str(), store);
    EXPECT_TRUE(parsed.ok);
    EXPECT_FALSE(store.chemical.empty());
    EXPECT_EQ(format_store(store), text.str());
    ++seen;
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace orbiteka

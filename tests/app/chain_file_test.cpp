// The scale bench's chain file, which the page test and the cold-open bench
// time the program on: every size it accepts gives a file the program reads,
// the largest molecule a file holds included.
#include <gtest/gtest.h>

#include <string>

#include "store/molecule_file.h"
#include "store/molecule_store.h"
#include "tests/app/app_run.h"

namespace orbiteka::testing {
namespace {

TEST(ChainFile, EverySizeGivesAFileThatReads) {
  struct Case {
    const char* atoms;
    int status;
    int atom_count;  // 0: no file written
  };
  const Case cases[] = {
      {"1", 0, 2},          {"32766", 0, 32767},  // the largest molecule: the count is the largest
                                                  // Int16
      {"32767", 0, 32767},                        // more than a file holds: the largest is written
      {"100000", 0, 32767}, {"0", 2, 0},         {"-5", 2, 0},
  };
  const std::string bench = (kBinaryDir / "bench" / "orbiteka-scale-bench").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atoms);
    TempDir dir;
    const std::string file = (dir.path() / "CHAIN.DAT").string();
    const CommandResult result = run_command(shell_quote(bench) + " --chain-file " + c.atoms + " " +
                                             shell_quote(file) + " 2>&1");
    EXPECT_EQ(result.status, c.status) << result.output;
    if (c.atom_count == 0) {
      EXPECT_FALSE(std::filesystem::exists(file));
      continue;
    }
    MoleculeStore store;
    EXPECT_TRUE(parse_store_text(read_file(file), store).ok);
    ASSERT_EQ(store.atom_count.size(), 1u);
    EXPECT_EQ(store.atom_count.first()->next, c.atom_count);
    EXPECT_EQ(store.valencelist.size(), static_cast<std::size_t>(c.atom_count - 1));
  }
}

}  // namespace
}  // namespace orbiteka::testing

// The soak's checks on fixed keys: what a program does as it should passes
// them, whichever command the keys repeat with Enter.
#include <gtest/gtest.h>

#include <string>

#include "tests/hardening/harness/soak.h"

namespace orbiteka::hardening {
namespace {

TEST(SoakChecks, CommandsThatChangeTheGroupsAsTheyShouldPass) {
  struct Case {
    const char* name;
    std::string keys;
  };
  // Two groups of ammonia, the second put on top of the first; Enter
  // repeats the group command for the second.
  const std::string two_groups = "3g<cr><cr><cr>0<cr>0<cr>0<cr><cr><cr><cr>t";
  const Case cases[] = {
      {"groups attached with G and with Enter repeating G", two_groups + "w"},
      // TEMP.DAT holds the two groups and the group command as its active
      // one; Enter repeats the files menu, whose read brings both groups in
      // and makes the file's command the active one.
      {"Enter repeating the files menu reads a file of groups",
       two_groups + "wc" + "f<cr>" + "<cr>r<end><up><cr>" + "w"},
      {"the groups read by F R, then undone and redone",
       two_groups + "wc" + "fr<end><up><cr>" + "<^z><^y>w"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SoakRun run = soak_keys(c.keys);
    EXPECT_EQ(run.fault, "");
    EXPECT_GE(run.most_groups, 2u);
  }
}

}  // namespace
}  // namespace orbiteka::hardening

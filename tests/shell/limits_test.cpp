// The 16-bit limit of atom and group numbers: atom_count hands out both, so
// at its last value, 32767, no atom is entered and no group attached, where
// the count would otherwise wrap to a negative number. Driven through the
// real command loop with a backup file that sets the count at the edge.
#include <string>
#include <vector>

#include "tests/shell/script_run.h"

namespace orbiteka::testing {
namespace {

// The hydrogen molecule of tests/data with atom_count set to `count` and,
// when given, group 1 drawn from H2.DAT.
std::string h2_with_count(int count, bool with_group) {
  std::string text;
  for (const std::string& line : lines_of(data_file("h2.DAT"))) {
    if (line.rfind("atom_count", 0) == 0) continue;
    text += line + "\r\n";
  }
  text += "atom_count(" + std::to_string(count) + ")\r\n";
  if (with_group) text += "addfile(1,\"H2.DAT\",0,0,0,0,0,0,0)\r\n";
  return text;
}

class NumberLimit : public ScriptRun {
 protected:
  std::vector<std::string> saved(const std::string& prefix) const {
    return lines_of(file_text("TEMP.DAT"), prefix);
  }
};

// Atom entry at the edge: the atom numbered 32766 is the last one entered;
// the next symbol is refused as an illegal entry and adds nothing.
TEST_F(NumberLimit, AtomEntryStopsAtTheLastNumber) {
  struct Case {
    const char* name;
    int count;
    std::vector<std::string> want_count;
    std::size_t want_atoms;  // atoms numbered 32766
    int want_illegal;        // "illegal entry" lines in the entry field
  };
  const Case cases[] = {
      {"one below the edge", 32766, {"atom_count(32767)"}, 1, 1},
      {"at the edge", 32767, {"atom_count(32767)"}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file("TEMP.DAT", h2_with_count(c.count, false));
    const PcScreen screen = run("4rah<cr>c<cr>");
    int illegal = 0;
    for (int row = 0; row < PcScreen::kRows; ++row)
      illegal += screen.row_text(row).find("illegal entry") != std::string::npos;
    EXPECT_EQ(illegal, c.want_illegal);
    run("4rah<cr>c<cr><cr>w");
    EXPECT_EQ(saved("atom_count"), c.want_count);
    EXPECT_EQ(saved("chemical(a(32766,").size(), c.want_atoms * 9);
    EXPECT_TRUE(saved("chemical(a(-").empty());
    EXPECT_TRUE(saved("chemical(a(32767,").empty());
  }
}

// A further group at the edge: the group numbered 32766 is attached, after
// it none is: G leaves the store as it was.
TEST_F(NumberLimit, GroupAttachStopsAtTheLastNumber) {
  const std::string second_group = "g<cr>0<cr>0<cr>0<cr><cr><cr><sp><cr>r";
  write_file("H2.DAT", data_file("h2.DAT"));
  write_file("TEMP.DAT", h2_with_count(32766, true));
  run("3r" + second_group + "w");
  const std::vector<std::string> groups = saved("addfile");
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].rfind("addfile(32766,\"H2.DAT\",", 0), 0u) << groups[0];
  EXPECT_EQ(groups[1], "addfile(1,\"H2.DAT\",0,0,0,0,0,0,0)");
  EXPECT_EQ(saved("atom_count"), std::vector<std::string>{"atom_count(32767)"});

  // At the edge G refuses at once: no file list, no group.
  const PcScreen refused = run("3rg");
  EXPECT_EQ(refused.row_text(24),
            "    Enter Letter for Command, CR to repeat command, F1 for Help");
  run("3rgw");
  EXPECT_EQ(saved("addfile"), groups);
  EXPECT_EQ(saved("atom_count"), std::vector<std::string>{"atom_count(32767)"});
}

}  // namespace
}  // namespace orbiteka::testing

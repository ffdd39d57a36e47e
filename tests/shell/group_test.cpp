// The group command and the file picker's use by the files menu, driven
// through the real command loop on the headless screen: the group records
// stored, the pictures drawn, and the files read, minimized and deleted.
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/shell/script_run.h"

namespace orbiteka::testing {
namespace {

std::vector<std::string> sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

bool same_pixels(const PcScreen& a, const PcScreen& b) {
  for (int y = 0; y < a.height_px(); ++y)
    for (int x = 0; x < a.width_px(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

// Two copies of the hydrogen molecule, A.DAT and B.DAT; the picker lists
// A.DAT, B.DAT and then TEMP.DAT once a backup was written.
class Groups : public ScriptRun {
 protected:
  void SetUp() override {
    ScriptRun::SetUp();
    write_file("A.DAT", data_file("h2.DAT"));
    write_file("B.DAT", data_file("h2.DAT"));
  }
  std::vector<std::string> groups() const { return lines_of(file_text("TEMP.DAT"), "addfile"); }
  std::vector<std::string> counter() const { return lines_of(file_text("TEMP.DAT"), "atom_count"); }
};

// The keys of a second group from B.DAT, turned -30 degrees about X, its
// atom 1 joined to atom 2 of group 1, at the location `where`.
std::string second_group(const std::string& where) {
  return "g<down><cr>30<cr>0<cr>0<cr><cr><cr><sp><cr>" + where;
}

TEST_F(Groups, FirstGroupIsTakenAsItIs) {
  run("3g<cr>w");
  EXPECT_EQ(groups(), std::vector<std::string>{"addfile(1,\"A.DAT\",0,0,0,0,0,0,0)"});
  EXPECT_EQ(counter(), std::vector<std::string>{"atom_count(2)"});
}

TEST_F(Groups, SecondGroupIsTurnedAndJoinedAtTheChosenSide) {
  struct Case {
    const char* where;
    const char* record;
  };
  // Atom 2 of group 1 is 975 to the right of the centre, where the new
  // group's atom 1 sits; the bond is 1300 x (0.375 + 0.375) = 975 long.
  const Case cases[] = {
      {"r", "addfile(2,\"B.DAT\",1950,0,0,-30,0,0,0)"},
      {"l", "addfile(2,\"B.DAT\",0,0,0,-30,0,0,0)"},
      {"t", "addfile(2,\"B.DAT\",975,975,0,-30,0,0,0)"},
      {"u", "addfile(2,\"B.DAT\",975,-975,0,-30,0,0,0)"},
      {"f", "addfile(2,\"B.DAT\",975,0,975,-30,0,0,0)"},
      {"b", "addfile(2,\"B.DAT\",975,0,-975,-30,0,0,0)"},
      {"a0<cr>", "addfile(2,\"B.DAT\",975,975,0,-30,0,0,0)"},
      {"a90<cr>", "addfile(2,\"B.DAT\",1950,0,0,-30,0,0,0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    run("3g<cr>" + second_group(c.where) + "w");
    EXPECT_EQ(groups(), (std::vector<std::string>{c.record, "addfile(1,\"A.DAT\",0,0,0,0,0,0,0)"}));
    EXPECT_EQ(counter(), std::vector<std::string>{"atom_count(3)"});
  }
}

TEST_F(Groups, CancelledOrBadAnswersAttachNothing) {
  for (const std::string& keys :
       {std::string("g<esc>"), std::string("gx"), std::string("g<down><cr>x<cr>"),
        std::string("g<down><cr>1<cr>2<cr><cr>"), second_group("x"), second_group("a<cr>")}) {
    SCOPED_TRACE(keys);
    run("3g<cr>" + keys + "w");
    EXPECT_EQ(groups(), std::vector<std::string>{"addfile(1,\"A.DAT\",0,0,0,0,0,0,0)"});
  }
  // Esc at the first group's picker leaves no group either.
  run("3g<esc>w");
  EXPECT_EQ(groups(), std::vector<std::string>{});
}

// A file that is no molecule file is not attached: a group whose file
// cannot be read would make every later redraw fail.
TEST_F(Groups, UnreadableFileIsNotAttached) {
  write_file("A.DAT", "not a molecule\r\n");
  run("3g<cr>w");
  EXPECT_EQ(groups(), std::vector<std::string>{});
}

TEST_F(Groups, GroupWalkCyclesThroughTheGroups) {
  // Three groups: 1 from A, 2 and 3 from B; the walk shows each file name
  // at row 1, column 50 of the work window.
  const std::string three = "3g<cr>" + second_group("r") + second_group("t");
  for (const auto& [spaces, name] : std::vector<std::pair<std::string, std::string>>{
           {"<sp>", "B.DAT"}, {"<sp><sp>", "B.DAT"}, {"<sp><sp><sp>", "A.DAT"}}) {
    SCOPED_TRACE(spaces);
    const PcScreen screen = run(three + "g<down><cr>0<cr>0<cr>0<cr><cr>" + spaces);
    EXPECT_EQ(work_row(screen, 1).substr(50), name);
  }
}

TEST_F(Groups, TwoGroupsDrawBothAndReadBackTheSame) {
  const PcScreen one = run("3g<cr>v");
  const PcScreen two = run("3g<cr>" + second_group("r"));
  EXPECT_GT(lit_work_pixels(two), lit_work_pixels(one) * 3 / 2);
  run("3g<cr>" + second_group("r") + "w");
  ASSERT_EQ(std::rename("TEMP.DAT", "PAIR.DAT"), 0);
  write_file("TEMP.DAT", file_text("PAIR.DAT"));
  const PcScreen again = run("3r");
  EXPECT_TRUE(same_pixels(two, again));
}

// With groups, "move all" moves the groups: the cross starts at group 1's
// offset from the centre, and every group follows it.
TEST_F(Groups, MoveAllMovesTheGroups) {
  run("3g<cr>" + second_group("r") + "ma<up><cr>w");
  EXPECT_EQ(groups(), (std::vector<std::string>{"addfile(2,\"B.DAT\",2150,200,0,-30,0,0,0)",
                                                "addfile(1,\"A.DAT\",200,200,0,0,0,0,0)"}));
}

TEST_F(Groups, MinimizingAReadOnlyFileKeepsIt) {
  const std::string before = file_text("A.DAT");
  ASSERT_EQ(chmod((m_dir / "A.DAT").c_str(), 0444), 0);
  const PcScreen screen = run("4fm<cr>");
  EXPECT_EQ(file_text("A.DAT"), before);
  EXPECT_EQ(screen.row_text(24), "    Could not write A.DAT - molecule not saved");
}

TEST_F(Groups, WorkOnTheTextMonitor) {
  run("4g<cr>" + second_group("r") + "w");
  EXPECT_EQ(groups(), (std::vector<std::string>{"addfile(2,\"B.DAT\",1950,0,0,-30,0,0,0)",
                                                "addfile(1,\"A.DAT\",0,0,0,0,0,0,0)"}));
}

// ---- The files menu's picker actions ----

TEST_F(Groups, WrittenMoleculeReadsBackThroughThePicker) {
  write_file("TEMP.DAT", data_file("methane.DAT"));
  run("3rfwWATER<cr>Water<cr>");
  const std::string written = file_text("WATER.DAT");
  std::remove("TEMP.DAT");
  // WATER.DAT is the third name: A.DAT, B.DAT, WATER.DAT.
  const PcScreen screen = run("3c<cr>fr<end><cr>w");
  EXPECT_EQ(sorted(lines_of(file_text("TEMP.DAT"))), sorted(lines_of(written)));
  // Read means drawn at once.
  EXPECT_GT(lit_work_pixels(screen), 100);
}

TEST_F(Groups, MinimizeDropsExactlyTheUnbondedOrbitals) {
  const std::string before = file_text("A.DAT");
  const PcScreen screen = run("4fm<cr>");
  std::vector<std::string> want;
  for (const std::string& line : lines_of(before))
    if (line.find("\"no\",0)))") == std::string::npos) want.push_back(line);
  EXPECT_EQ(lines_of(file_text("A.DAT")), want);
  EXPECT_EQ(screen.row_text(24), "    Enter Letter for Command, CR to repeat command, F1 for Help");
  // A file that is no molecule is left as it was.
  write_file("B.DAT", "junk\r\n");
  run("4fm<down><cr>");
  EXPECT_EQ(file_text("B.DAT"), "junk\r\n");
}

// An empty folder.
class Minimizing : public ScriptRun {};

// Minimizing a file of two unbonded carbons, the second made sp3, leaves
// no atom with orbitals: their valence records go with the orbitals, so
// neither the minimized file nor a later atom of the same number carries
// carbon's hybrid.
TEST_F(Minimizing, DropsTheValencesOfAtomsLeftWithoutOrbitals) {
  run("3aC<cr>C<cr><cr>h2<cr>1<cr>fwX<cr>x<cr>fm<cr>w");
  ASSERT_FALSE(lines_of(file_text("X.DAT")).empty());
  EXPECT_EQ(lines_of(file_text("X.DAT"), "valencelist"), std::vector<std::string>{});
  EXPECT_EQ(lines_of(file_text("X.DAT"), "chemical("), std::vector<std::string>{});
  // The group of the minimized file, then a hydrogen: atom 2 of the new
  // molecule has no valence record of the carbon that had its number.
  run("3g<cr>aH<cr><cr>w");
  EXPECT_EQ(lines_of(file_text("TEMP.DAT"), "valencelist"), std::vector<std::string>{});
}

TEST_F(Minimizing, KeepsTheValencesOfBondedAtoms) {
  write_file("METHANE.DAT", data_file("methane.DAT"));
  const std::vector<std::string> valences = lines_of(file_text("METHANE.DAT"), "valencelist");
  ASSERT_FALSE(valences.empty());
  run("4fm<cr>");
  EXPECT_EQ(lines_of(file_text("METHANE.DAT"), "valencelist"), valences);
}

TEST_F(Groups, DeleteWantsACapitalY) {
  run("4fd<cr>y<cr>");
  EXPECT_TRUE(file_exists("A.DAT"));
  const PcScreen screen = run("4fd<cr>Y<cr>");
  EXPECT_FALSE(file_exists("A.DAT"));
  EXPECT_EQ(work_row(screen, 6), "Delete File A.DAT are you sure Y/N");
  EXPECT_EQ(work_row(screen, 8), "File Deleted");
}

TEST_F(Groups, PickerEscapeOnTheTwoColourMonitorStillRebuildsTheScreen) {
  const PcScreen screen = run("1fr<esc>");
  EXPECT_EQ(screen.video_mode(), 6);
  EXPECT_EQ(screen.row_text(24), "    Enter Letter for Command, CR to repeat command, F1 for Help");
}

}  // namespace
}  // namespace orbiteka::testing

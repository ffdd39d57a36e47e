// Undo and redo at the command loop, the notices of outcomes the screen
// leaves silent, the molecule kept on quitting, and reads that replace the
// groups, all driven through the real command loop on the headless screen.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/shell/script_run.h"

namespace orbiteka::testing {
namespace {

// Methane's carbon with two hydrogens: atoms 1 (C), 2 and 3 (H).
const std::string kThreeAtoms = "3ac<cr>h<cr>h<cr><cr>";
const std::string kBond12 = "b1<cr>2<cr><cr>1<cr>";
// Three plain carbons, atom 2 bonded to atom 1's +X, the bond 1-3 asked for.
const std::string kOntoAnAtom = "3ac<cr>c<cr>c<cr><cr>b1<cr>2<cr>d<sp>12<cr>b1<cr>3<cr><cr>";

class Undo : public ScriptRun {
 protected:
  // Runs the keys in an empty folder and returns what W wrote at their end.
  std::string saved_after(const std::string& keys) {
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
      std::filesystem::remove_all(entry.path());
    run(keys + "w");
    return file_text("TEMP.DAT");
  }
  bool noticed(const std::string& text) const {
    return std::find(m_notices.begin(), m_notices.end(), text) != m_notices.end();
  }
};

// The file without the lines of the active command and the shown view: the
// two settings that say where the user is rather than what the molecule is.
std::string without_place(const std::string& file) {
  std::string out;
  for (const std::string& line : lines_of(file))
    if (line.rfind("commandactive", 0) != 0 && line.rfind("viewshown", 0) != 0) out += line + "\n";
  return out;
}

TEST_F(Undo, UndoGivesBackTheFileOfBeforeTheCommandAndRedoTheFileOfAfter) {
  const std::string before = saved_after(kThreeAtoms);
  const std::string after = saved_after(kThreeAtoms + kBond12);
  ASSERT_NE(before, after);
  EXPECT_EQ(saved_after(kThreeAtoms + kBond12 + "<^z>"), before);
  EXPECT_TRUE(noticed("Undone: Bond 1-2 (Ctrl-Y redoes)"));
  EXPECT_EQ(saved_after(kThreeAtoms + kBond12 + "<^z><^y>"), after);
  EXPECT_TRUE(noticed("Redone: Bond 1-2 (Ctrl-Z undoes)"));
}

TEST_F(Undo, AtomEntryOfSeveralAtomsIsOneStep) {
  const std::string empty = saved_after("3");
  EXPECT_EQ(saved_after(kThreeAtoms + "<^z>"), empty);
  EXPECT_TRUE(noticed("Undone: Atoms 1-3 (Ctrl-Y redoes)"));
}

// Keys that only look (a redraw, another view, the listing, F9, a failed
// command) make no step: the undo after them undoes the command before.
TEST_F(Undo, KeysThatChangeNothingMakeNoStep) {
  const std::string one_atom = saved_after("3ac<cr><cr>");
  for (const std::string& looking :
       {std::string("v"), std::string("<down>"), std::string("<right>"), std::string("d<sp>"),
        std::string("<f9>"), std::string("<f10>"), std::string("w"), std::string("r"),
        std::string("h9<cr>")}) {
    SCOPED_TRACE(looking);
    EXPECT_EQ(without_place(saved_after("3ac<cr><cr>" + kThreeAtoms.substr(1) + looking + "<^z>")),
              without_place(one_atom));
  }
}

// A command that may change the molecule but does not (a hybrid of no atom)
// leaves its copy of the store for the next one; keys between them that
// reorder the records, change the active command or the view still reach
// the undo step, which gives back the whole file of before the bond.
TEST_F(Undo, UndoAfterCommandsThatChangedNothingGivesBackTheExactFile) {
  for (const std::string& between :
       {std::string("h9<cr>"), std::string("h9<cr>v"), std::string("h9<cr><down><down>"),
        std::string("i9<cr><f9>"), std::string("h9<cr>sgi9<cr>"), std::string("h9<cr>e"),
        std::string("h9<cr>h9<cr><right>")}) {
    SCOPED_TRACE(between);
    const std::string before = saved_after(kThreeAtoms + between);
    EXPECT_EQ(saved_after(kThreeAtoms + between + kBond12 + "<^z>"), before);
  }
}

TEST_F(Undo, ANewCommandAfterUndoClearsTheRedoSteps) {
  const std::string with_atom = saved_after(kThreeAtoms + "<^z>" + "ao<cr><cr>");
  EXPECT_EQ(saved_after(kThreeAtoms + "<^z>" + "ao<cr><cr><^y>"), with_atom);
  EXPECT_TRUE(noticed("Nothing to redo"));
}

TEST_F(Undo, AThousandUndosEndAtTheEmptyProgram) {
  const std::string empty = saved_after("3");
  std::string undos;
  for (int i = 0; i < 1000; ++i) undos += "<^z>";
  EXPECT_EQ(saved_after(kThreeAtoms + kBond12 + "ah<cr><cr>" + undos), empty);
  EXPECT_TRUE(noticed("Nothing to undo"));
  std::string redos;
  for (int i = 0; i < 5; ++i) redos += "<^y>";
  EXPECT_EQ(saved_after(kThreeAtoms + kBond12 + "ah<cr><cr>" + undos + redos),
            saved_after(kThreeAtoms + kBond12 + "ah<cr><cr>"));
}

// In a prompt Ctrl-Z keeps its meaning: it ends the prompt, and undoes
// nothing.
TEST_F(Undo, CtrlZInAPromptEndsThePrompt) {
  // (Only the active command differs: the command was started.)
  const std::string three = without_place(saved_after(kThreeAtoms));
  EXPECT_EQ(without_place(saved_after(kThreeAtoms + "b<^z>")), three);
  EXPECT_EQ(without_place(saved_after(kThreeAtoms + "fw<^z>")), three);
  EXPECT_EQ(without_place(saved_after(kThreeAtoms + "a<^z>")), three);
  EXPECT_TRUE(m_notices.empty() || !noticed("Undone: Atoms 1-3 (Ctrl-Y redoes)"));
}

TEST_F(Undo, UndoNeverTouchesTheFiles) {
  run(kThreeAtoms + "w" + kBond12 + "<^z><^z>");
  const std::string backup = file_text("TEMP.DAT");
  EXPECT_NE(lines_of(backup, "chemical(a(3").size(), 0u);
}

TEST_F(Undo, UndoOfAReadGivesBackTheMoleculeOfBefore) {
  const std::string three = saved_after(kThreeAtoms);
  // W, then the molecule is changed and read back from TEMP.DAT; undoing the
  // read gives the changed molecule, undoing once more the three atoms.
  const std::string changed = saved_after(kThreeAtoms + "w" + kBond12);
  EXPECT_EQ(saved_after(kThreeAtoms + "w" + kBond12 + "r<^z>"), changed);
  EXPECT_EQ(saved_after(kThreeAtoms + "w" + kBond12 + "r<^z><^z>"), three);
}

// Random scripts of commands: after any of them that ends back at the
// command loop, Ctrl-Z at least as many times as there were commands gives
// the empty program's molecule, and Ctrl-Z then Ctrl-Y gives back the file
// byte for byte. (A command that fails part way leaves its remaining keys to
// the loop, so a script may end inside a prompt; those are skipped.)
TEST_F(Undo, RandomScriptsUndoToTheStartAndRedoExactly) {
  const std::vector<std::string> commands = {
      "ac<cr>h<cr><cr>",
      "ah<cr>h<cr><cr>",
      "ao<cr><cr>",
      "an<cr>a<cr>cl<cr><cr>",
      "b1<cr>2<cr><cr>1<cr>",
      "b2<cr>3<cr><cr>1<cr>",
      "b1<cr>3<cr><cr>1<cr>",
      "b1<cr>1<cr><cr><cr>",
      "h1<cr>2<cr>",
      "h2<cr>1<cr>",
      "i2<cr>1<cr>",
      "i3<cr>2<cr>",
      "c",
      "e",
      "n",
      "v",
      "sg",
      "se",
      "sn",
      "mx30<cr>",
      "my45<cr>",
      "md2<cr>",
      "mch<cr>4<cr>",
      "w",
      "r",
      "<f9>",
      "<down>",
      "fwMOL<cr>Mol<cr>",
  };
  const std::string empty = without_place(saved_after("3"));
  const std::string prompt = "Enter Letter for Command, CR to repeat command";
  std::mt19937 random(20261214);
  int checked = 0;
  for (int round = 0; round < 60 && checked < 25; ++round) {
    std::uniform_int_distribution<std::size_t> pick(0, commands.size() - 1);
    const int count = std::uniform_int_distribution<int>(1, 8)(random);
    std::string keys = "3";
    for (int i = 0; i < count; ++i) keys += commands[pick(random)];
    SCOPED_TRACE(keys);
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
      std::filesystem::remove_all(entry.path());
    if (run(keys).screen_text().find(prompt) == std::string::npos) continue;
    ++checked;
    std::string undos;
    for (std::size_t i = 0; i < keys.size(); ++i) undos += "<^z>";
    EXPECT_EQ(without_place(saved_after(keys + undos)), empty);
    EXPECT_EQ(saved_after(keys + "<^z><^y>"), saved_after(keys));
  }
  EXPECT_GE(checked, 10);
}

struct NoticeCase {
  const char* name;
  std::string keys;
  std::string notice;
};

TEST_F(Undo, EveryQuietOutcomeHasANotice) {
  const NoticeCase cases[] = {
      {"backup written", kThreeAtoms + "w", "Saved TEMP.DAT"},
      {"backup read", kThreeAtoms + "wr", "Read TEMP.DAT"},
      {"no backup", "3r", "TEMP.DAT is not there: write it first with W"},
      {"named file", kThreeAtoms + "fwWATER<cr>Water<cr>", "Saved WATER.DAT"},
      {"empty name", kThreeAtoms + "fw<cr>", "Empty name: nothing written"},
      {"nothing to undo", "3<^z>", "Nothing to undo"},
      {"nothing to redo", "3<^y>", "Nothing to redo"},
      {"undone bond", kThreeAtoms + kBond12 + "<^z>", "Undone: Bond 1-2 (Ctrl-Y redoes)"},
      {"no such atom", kThreeAtoms + "b1<cr>99<cr><cr>", "There is no atom 99"},
      {"bond to itself", kThreeAtoms + "b1<cr>1<cr><cr><cr>", "An atom cannot bond to itself"},
      {"no such atom to hybridize", kThreeAtoms + "h7<cr>", "There is no atom 7"},
      {"bad file line", "3fr<cr>", "HALF.DAT line 3: not a molecule file record"},
      {"no element", "3axq<cr><cr>", "There is no element XQ"},
      {"cleared", kThreeAtoms + "c", "Cleared 3 atoms: Ctrl-Z brings them back"},
      {"cleared one", "3ah<cr><cr>c", "Cleared 1 atom: Ctrl-Z brings it back"},
      {"nothing to clear", "3c", "Nothing to clear: the molecule is empty"},
      {"enter repeats", "3<cr>", "Enter: Atom again"},
      {"enter after a save", kThreeAtoms + "fwWATER<cr>Water<cr><cr>", "Enter: Files again"},
      {"files menu left", kThreeAtoms + "fwWATER<cr>Water<cr><cr>c",
       "Files menu closed: C is not one of D M P R W"},
      {"files menu, nothing chosen", "3f<cr>", "Files menu closed: nothing chosen"},
      {"move menu left", kThreeAtoms + "m7", "Move menu closed: 7 is not one of A C D M X Y Z"},
      {"move menu, an arrow", kThreeAtoms + "m<up>",
       "Move menu closed: That key is not one of A C D M X Y Z"},
      {"setup menu left", "3s<esc>", "Setup menu closed: Esc is not one of E G N Q"},
      {"no hybrid row", kThreeAtoms + "h1<cr>12<cr>", "There is no hybrid row 12: rows 1 to 9"},
      {"no hybrid row 0", kThreeAtoms + "h1<cr>0<cr>", "There is no hybrid row 0: rows 1 to 9"},
      {"no ion row", kThreeAtoms + "i1<cr>3<cr>", "There is no ion row 3: rows 1 to 2"},
      {"bond, no atoms", "3b", "There are no atoms to bond: A enters atoms"},
      {"hybrid, no atoms", "3h", "There are no atoms to hybridize: A enters atoms"},
      {"ionize, no atoms", "3i", "There are no atoms to ionize: A enters atoms"},
      {"list, no atoms", "3d", "There are no atoms to list: A enters atoms"},
      {"no monitor", "7", "Monitor keys are 1 to 4: any other key ends the program"},
      // Atom 2 along atom 1's +X, where three candidates to atom 3 lead too.
      {"candidates onto an atom", kOntoAnAtom, "Candidates 1, 2 and 6 put an atom on top of another"},
      {"bond onto an atom", kOntoAnAtom + "6<cr>",
       "Atom 3 lies 0.00 \x8F from atom 2: Ctrl-Z undoes the bond"},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
      std::filesystem::remove_all(entry.path());
    write_file("HALF.DAT", "chemical_name(\"  \")\r\natom_count(2)\r\nnot a record\r\ngrid(0)\r\n");
    run(c.keys);
    EXPECT_TRUE(noticed(c.notice)) << (m_notices.empty() ? "no notice" : m_notices.back());
  }
}

TEST_F(Undo, AnEmptyFileNameWritesNothingAndKeepsTheMolecule) {
  const std::string three = without_place(saved_after(kThreeAtoms));
  EXPECT_EQ(without_place(saved_after(kThreeAtoms + "fw<cr>")), three);
  EXPECT_FALSE(file_exists(".DAT"));
}

TEST_F(Undo, NoticesLeaveTheScreenAsItWas) {
  // The status line and the 25 rows do not show notices.
  const PcScreen quiet = run(kThreeAtoms + "v");
  const PcScreen told = run(kThreeAtoms + "v<^y>");
  EXPECT_EQ(told.screen_text(), quiet.screen_text());
}

// --- The molecule kept on quitting.

TEST_F(Undo, QuittingWithAnUnsavedMoleculeKeepsItInLastRun) {
  const std::string three = saved_after(kThreeAtoms);
  std::filesystem::remove("TEMP.DAT");
  run(kThreeAtoms + "q");
  ASSERT_TRUE(file_exists("LASTRUN.DAT"));
  EXPECT_EQ(without_place(file_text("LASTRUN.DAT")), without_place(three));
  EXPECT_TRUE(noticed("The unsaved molecule is kept in LASTRUN.DAT"));

  // The next start says so, and F R reads it like any molecule file.
  run("3");
  EXPECT_TRUE(noticed("LASTRUN.DAT holds a molecule left unsaved: F R reads it"));
  run("3fr<cr>w");
  EXPECT_EQ(without_place(file_text("TEMP.DAT")), without_place(three));
}

TEST_F(Undo, CtrlBreakKeepsTheUnsavedMoleculeToo) {
  run(kThreeAtoms + "<break>");
  EXPECT_TRUE(file_exists("LASTRUN.DAT"));
}

TEST_F(Undo, ASavedOrUntouchedMoleculeLeavesNoLastRun) {
  for (const std::string& keys :
       {std::string("3q"), kThreeAtoms + "wq", kThreeAtoms + "fwMOL<cr>Mol<cr>q",
        kThreeAtoms + "w<^z><^y>q", std::string("3<down>vq"),
        // A script that runs out of keys is no quit.
        kThreeAtoms}) {
    SCOPED_TRACE(keys);
    std::filesystem::remove("LASTRUN.DAT");
    run(keys);
    EXPECT_FALSE(file_exists("LASTRUN.DAT"));
  }
}

TEST_F(Undo, ALastRunThatCannotBeWrittenCostsOnlyANotice) {
  write_file("LASTRUN.DAT", "kept\r\n");
  ASSERT_EQ(::chmod("LASTRUN.DAT", 0444), 0);
  run(kThreeAtoms + "q");
  EXPECT_EQ(m_exit, 0);
  EXPECT_EQ(file_text("LASTRUN.DAT"), "kept\r\n");
  EXPECT_TRUE(noticed("Could not keep the unsaved molecule in LASTRUN.DAT"));
}

// --- Reads replace the groups.

class ReadGroups : public Undo {
 protected:
  void SetUp() override {
    Undo::SetUp();
    m_h2 = data_file("h2.DAT");
  }
  void add_files() {
    write_file("A.DAT", m_h2);
    // A group's file that itself holds a group.
    write_file("G.DAT", m_h2 + "addfile(1,\"A.DAT\",0,0,0,0,0,0,0)\r\n");
  }
  std::size_t count(const std::string& file, const std::string& prefix) {
    return lines_of(file_text(file), prefix).size();
  }
  std::string m_h2;
};

TEST_F(ReadGroups, WriteThenReadKeepsTheGroupsOnce) {
  add_files();
  run("3g<cr>w");
  ASSERT_EQ(count("TEMP.DAT", "addfile"), 1u);
  run("3g<cr>wrwrw");
  EXPECT_EQ(count("TEMP.DAT", "addfile"), 1u);
}

TEST_F(ReadGroups, AGroupFileHoldingGroupsAddsNoneAtARedraw) {
  add_files();
  // G.DAT is the second file in the picker (A.DAT, G.DAT).
  run("3g<down><cr>vw");
  const std::size_t once = count("TEMP.DAT", "");
  run("3g<down><cr>vvvvvvw");
  EXPECT_EQ(count("TEMP.DAT", ""), once);
  EXPECT_EQ(count("TEMP.DAT", "addfile"), 1u);
}

TEST_F(ReadGroups, MinimizingAFileWhileGroupsAreHeldWritesNoneIntoIt) {
  add_files();
  write_file("B.DAT", m_h2);
  // The picker lists A.DAT, B.DAT, G.DAT.
  run("3g<cr>fm<down><cr>");
  EXPECT_EQ(count("B.DAT", "addfile"), 0u);
}

TEST_F(ReadGroups, ReadingAFileTakesItsOwnGroups) {
  add_files();
  run("3ah<cr><cr>fr<down><cr>w");
  // After F R of G.DAT the groups are G.DAT's own: one, of A.DAT.
  EXPECT_EQ(lines_of(file_text("TEMP.DAT"), "addfile"),
            std::vector<std::string>{"addfile(1,\"A.DAT\",0,0,0,0,0,0,0)"});
}

}  // namespace
}  // namespace orbiteka::testing

// The files and move menus driven through the real command loop on the
// headless screen: the menus and prompts the user sees, the files written,
// and the records the backup file holds afterwards.
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/screen_layout.h"
#include "tests/shell/script_run.h"

namespace orbiteka::testing {
namespace {

// Two hydrogen atoms, 975 apart along X, bonded.
class FilesAndMove : public ScriptRun {
 protected:
  void SetUp() override {
    ScriptRun::SetUp();
    write_file("TEMP.DAT", data_file("h2.DAT"));
  }
  // The position records of the backup file, sorted: the refresh decides
  // their order, these tests look at the places.
  std::vector<std::string> places() const {
    std::vector<std::string> lines = lines_of(file_text("TEMP.DAT"), "atomloc");
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

// ---- Files menu ----

TEST_F(FilesAndMove, MenuLinesAndHint) {
  const PcScreen screen = run("4f");
  const std::vector<std::string> want = {
      "D  Delete Chemical File", "M  Minimize File Size (delete unused orbitals)",
      "P  Path (Directory)",     "R  Read Chemical File",
      "W  Write Chemical File",  ""};
  for (int row = 0; row < static_cast<int>(want.size()); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(work_row(screen, row), want[row]);
  }
  EXPECT_EQ(screen.row_text(24), "File Directory - use CR for no selection");
  EXPECT_NE(screen.row_text(1).find("*Files*"), std::string::npos);
}

TEST_F(FilesAndMove, WriteUsesTheTypedNamesAndCapitalLettersWork) {
  const PcScreen screen = run("4rfwWATER<cr>Hydrogen gas<cr>Fwh2o<cr>second<cr>w");
  const std::string saved = file_text("WATER.DAT");
  EXPECT_EQ(lines_of(saved, "chemical_name"),
            std::vector<std::string>{"chemical_name(\"Hydrogen gas\")"});
  std::vector<std::string> saved_places = lines_of(saved, "atomloc");
  std::sort(saved_places.begin(), saved_places.end());
  EXPECT_EQ(saved_places, places());
  EXPECT_EQ(lines_of(file_text("h2o.DAT"), "chemical_name"),
            std::vector<std::string>{"chemical_name(\"second\")"});
  // The molecule in memory took the last name.
  EXPECT_EQ(lines_of(file_text("TEMP.DAT"), "chemical_name"),
            std::vector<std::string>{"chemical_name(\"second\")"});
  EXPECT_EQ(screen.row_text(24), "    Enter Letter for Command, CR to repeat command, F1 for Help");
}

// DOS would refuse a file named ".DAT": an empty name writes nothing, asks
// for no chemical name, and leaves the molecule's name as it was.
TEST_F(FilesAndMove, WriteWithAnEmptyNameWritesNothing) {
  run("4rfw<cr>w");
  EXPECT_FALSE(file_exists(".DAT"));
  EXPECT_EQ(lines_of(file_text("TEMP.DAT"), "chemical_name"),
            lines_of(data_file("h2.DAT"), "chemical_name"));
}

// F W replaces a file of the typed name, and no undo brings it back: a
// notice says what the file held. A new file, or a save that failed,
// replaces nothing and says nothing of it.
TEST_F(FilesAndMove, WriteOverAFileSaysWhatItHeld) {
  const auto molecule = [](const std::string& name) {
    std::ifstream in(std::string(ORBITEKA_SOURCE_DIR) + "/molecules/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  };
  struct Case {
    const char* name;
    const char* there;  // the file's name, or nullptr for none
    std::string bytes;
    const char* typed;
    std::string notice;  // empty: no notice says that a file was replaced
  };
  const Case cases[] = {
      {"a molecule", "WATER.DAT", molecule("WATER.DAT"), "WATER",
       "Replaced WATER.DAT, which held Water with 3 atoms"},
      {"another case", "nacl.dat", molecule("NACL.DAT"), "NaCl",
       "Replaced NaCl.DAT, which held Sodium chloride with 2 atoms"},
      {"no name, one atom", "ONE.DAT",
       "chemical_name(\"  \")\r\nchemical(a(1,\"H\",o(\"1s\",1,\"no\",0)))\r\n", "ONE",
       "Replaced ONE.DAT, which held a molecule without a name with 1 atom"},
      {"groups", "GROUPS.DAT",
       "chemical_name(\"Pair\")\r\naddfile(1,\"H2.DAT\",0,0,0,0,0,0,0)\r\n"
       "addfile(2,\"H2.DAT\",900,0,0,0,0,0,0)\r\n",
       "GROUPS", "Replaced GROUPS.DAT, which held Pair in 2 groups"},
      {"no molecule file", "NOTES.DAT", "shopping list\r\n", "NOTES",
       "Replaced NOTES.DAT, which held no molecule this program reads"},
      {"a new file", nullptr, "", "NEW", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.there) write_file(c.there, c.bytes);
    run(std::string("4rfw") + c.typed + "<cr>x<cr>");
    const auto replaced = std::find_if(m_notices.begin(), m_notices.end(),
                                       [](const auto& n) { return n.starts_with("Replaced"); });
    EXPECT_EQ(replaced == m_notices.end() ? "" : *replaced, c.notice);
    // One notice for the save: the replaced file's, else "Saved".
    EXPECT_EQ(m_notices.back(),
              c.notice.empty() ? "Saved " + std::string(c.typed) + ".DAT" : c.notice);
    EXPECT_EQ(
        lines_of(file_text(c.there ? c.there : std::string(c.typed) + ".DAT"), "chemical_name"),
        std::vector<std::string>{"chemical_name(\"x\")"});
  }

  // A save that fails replaces nothing.
  write_file("KEEP.DAT", molecule("WATER.DAT"));
  ASSERT_EQ(chmod((m_dir / "KEEP.DAT").c_str(), 0444), 0);
  run("4rfwKEEP<cr>x<cr>");
  for (const std::string& notice : m_notices)
    EXPECT_FALSE(notice.starts_with("Replaced")) << notice;
  EXPECT_EQ(file_text("KEEP.DAT"), molecule("WATER.DAT"));
}

TEST_F(FilesAndMove, FailedSavesSayWhichFileAndKeepTheMessageUntilTheNextKey) {
  ASSERT_EQ(mkdir((m_dir / "BAD.DAT").c_str(), 0755), 0);
  PcScreen screen = run("4rfwBAD<cr>x<cr>");
  EXPECT_EQ(screen.row_text(24), "    Could not write BAD.DAT - molecule not saved");
  // The next key is taken as a command as usual; the prompt comes back.
  screen = run("4rfwBAD<cr>x<cr><right>");
  EXPECT_EQ(screen.row_text(24), "    Enter Letter for Command, CR to repeat command, F1 for Help");

  // The backup key says the same.
  ASSERT_EQ(std::rename("TEMP.DAT", "H2.DAT"), 0);
  ASSERT_EQ(mkdir((m_dir / "TEMP.DAT").c_str(), 0755), 0);
  screen = run("4w");
  EXPECT_EQ(screen.row_text(24), "    Could not write TEMP.DAT - molecule not saved");

  // A very long name is cut to fit the line.
  const std::string long_name(127, 'n');
  ASSERT_EQ(mkdir((m_dir / (long_name + ".DAT")).c_str(), 0755), 0);
  screen = run("4fw" + long_name + "<cr>x<cr>");
  const std::string status = screen.row_text(24);
  EXPECT_EQ(status.rfind("    Could not write nnn", 0), 0u) << status;
  EXPECT_NE(status.find("...nnn"), std::string::npos) << status;
  EXPECT_NE(status.find(".DAT - molecule not saved"), std::string::npos) << status;
}

// A read-only file is not written over: the old content stays, the status
// line says so.
TEST_F(FilesAndMove, ReadOnlyFileIsNotReplaced) {
  write_file("KEEP.DAT", "old\r\n");
  ASSERT_EQ(chmod((m_dir / "KEEP.DAT").c_str(), 0444), 0);
  const PcScreen screen = run("4rfwKEEP<cr>x<cr>");
  EXPECT_EQ(screen.row_text(24), "    Could not write KEEP.DAT - molecule not saved");
  EXPECT_EQ(file_text("KEEP.DAT"), "old\r\n");
}

TEST_F(FilesAndMove, EnterClearsTheMenu) {
  const PcScreen screen = run("4f<cr>");
  EXPECT_EQ(work_row(screen, 0), "");
  EXPECT_EQ(work_row(screen, 4), "");
}

// The menu reports whether its action was done: a cancelled menu, an
// action refused or one that failed is no success.
TEST_F(FilesAndMove, MenuTellsWhetherItsActionWasDone) {
  write_file("H2.DAT", data_file("h2.DAT"));
  ASSERT_EQ(mkdir((m_dir / "SUB").c_str(), 0755), 0);
  struct Case {
    std::string keys;
    bool done;
  };
  const Case cases[] = {
      {"<cr>", false},            // no selection
      {"x", false},               // no such action
      {"w<cr>", false},           // an empty name writes nothing
      {"wNEW<cr>new<cr>", true},  // written
      {"pSUB<cr>", true},         // a folder that is there
      {"pNONE<cr>", false},       // one that is not
      {"r<esc>", false},          // no file chosen
      {"r<cr>", true},            // the first file, H2.DAT, read
      {"d<cr>N<cr>", false},      // the deletion not confirmed
      {"d<cr>Y<cr>", true},       // H2.DAT deleted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    KeyScript script = parse_key_script(c.keys);
    ASSERT_EQ(script.error, "");
    ScriptBackend backend(std::move(script.keys));
    Files files;
    Services io(backend, files);
    Program program(io);
    insert_startup_records(program.store);
    ASSERT_TRUE(switch_monitor(io, 4));
    build_work_screen(program);
    EXPECT_EQ(files_menu(program), c.done);
    std::filesystem::current_path(m_dir);
  }
}

// On the two-colour monitor the menu is shown on the text screen and the
// graphics work screen is rebuilt afterwards, whatever the answer.
TEST_F(FilesAndMove, TwoColourMonitorGoesToTextAndBack) {
  PcScreen screen = run("1f");
  EXPECT_EQ(screen.video_mode(), 3);
  EXPECT_EQ(screen.row_text(24), "File Directory - use CR for no selection");
  for (const std::string keys : {"1f<cr>", "1fwX<cr>y<cr>", "1fp<cr>"}) {
    SCOPED_TRACE(keys);
    screen = run(keys);
    EXPECT_EQ(screen.video_mode(), 6);
    EXPECT_EQ(screen.row_text(1),
              "│ Atom   Bond   Hybrd  Ioniz  Group  Clear  View   Move  *Files* Setup    │");
    EXPECT_EQ(screen.row_text(24),
              "    Enter Letter for Command, CR to repeat command, F1 for Help");
    EXPECT_EQ(work_row(screen, 0), "");
  }
}

TEST_F(FilesAndMove, PathEntersADirectoryAndRefusesOthers) {
  ASSERT_EQ(mkdir((m_dir / "ab").c_str(), 0755), 0);
  run("4fpab<cr>fwX<cr>n<cr>");
  EXPECT_TRUE(file_exists("ab/X.DAT"));
  // Refused paths leave the directory as it was.
  for (const char* path : {"missing", "C:", "C:ab", "ab/X.DAT"}) {
    SCOPED_TRACE(path);
    std::filesystem::current_path(m_dir);
    run(std::string("4fp") + path + "<cr>fwY<cr>n<cr>");
    EXPECT_TRUE(file_exists("Y.DAT"));
    std::filesystem::remove(m_dir / "Y.DAT");
  }
}

// ---- Move menu ----

TEST_F(FilesAndMove, MoveIsRefusedOnTheTextMonitor) {
  const PcScreen screen = run("4rm");
  EXPECT_EQ(work_row(screen, 0), "");
  EXPECT_EQ(work_row(screen, 1), "    Move command not allowed with text monitor");
}

TEST_F(FilesAndMove, MoveMenuLinesAndPrompt) {
  const PcScreen screen = run("3rm");
  const std::vector<std::string> want = {
      "A   Move all atoms",       "C   Change color of an element",
      "D   Delete Atom",          "M   Move single atom",
      "X   Rotate around X axis", "Y   Rotate around Y axis",
      "Z   Rotate around Z axis", "Select Command :"};
  for (int row = 0; row < static_cast<int>(want.size()); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(work_row(screen, row), want[row]);
  }
  EXPECT_EQ(screen.row_text(24), "Move Directory - Use CR for no selection");
}

TEST_F(FilesAndMove, PositioningMovesInTheViewPlane) {
  struct Case {
    const char* keys;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      // Move all: the first step is taken for the user, then up, up.
      {"ma<up><up><cr>",
       {"atomlocation(1,l(12800,13000,12600,0.375,0,0,0,1),1)",
        "atomlocation(2,l(13775,13000,12600,0.375,0,0,0,1),1)"}},
      // Enter at once: one step to the right.
      {"ma<cr>",
       {"atomlocation(1,l(12800,12600,12600,0.375,0,0,0,1),1)",
        "atomlocation(2,l(13775,12600,12600,0.375,0,0,0,1),1)"}},
      // In the top view, up is -Z.
      {"<down>ma<up><cr>",
       {"atomlocation(1,l(12800,12600,12400,0.375,0,0,0,1),1)",
        "atomlocation(2,l(13775,12600,12400,0.375,0,0,0,1),1)"}},
      // Move one atom: space walks to atom 2, any other key picks it.
      {"mm<sp><cr><left><down><cr>",
       {"atomlocation(2,l(13575,12400,12600,0.375,0,0,0,1),1)",
        "atomlocation(1,l(12600,12600,12600,0.375,0,0,0,1),1)"}},
      // Space twice goes back to atom 1.
      {"mm<sp><sp><cr><cr>",
       {"atomlocation(1,l(12800,12600,12600,0.375,0,0,0,1),1)",
        "atomlocation(2,l(13575,12600,12600,0.375,0,0,0,1),1)"}},
      // Any key other than Enter and the cursor keys moves nothing.
      {"ma<up><esc>",
       {"atomlocation(1,l(12600,12600,12600,0.375,0,0,0,1),1)",
        "atomlocation(2,l(13575,12600,12600,0.375,0,0,0,1),1)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    write_file("TEMP.DAT", data_file("h2.DAT"));
    run(std::string("3r") + c.keys + "w");
    std::vector<std::string> want = c.want;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(places(), want);
  }
}

TEST_F(FilesAndMove, MovesOutOfTheCoordinateRangeChangeNothing) {
  const std::string h2 = data_file("h2.DAT");
  std::string far = h2;
  far.replace(far.find("13575,12600,12600"), 17, "32700,32700,12600");
  write_file("TEMP.DAT", far);
  const std::vector<std::string> before = places();
  for (const std::string keys : {"ma<cr>", "mm<sp><cr><cr>", "mz45<cr>"}) {
    SCOPED_TRACE(keys);
    run("3r" + keys + "w");
    EXPECT_EQ(places(), before);
    write_file("TEMP.DAT", far);
  }
}

TEST_F(FilesAndMove, RotationTurnsByTheNegatedAngleAboutTheCentre) {
  // Atom 1 at the centre, atom 2 to its right: -90 about Z (typed 90) turns
  // atom 2 below the centre, clockwise as seen from the front. Each atom's
  // frame turns with it: its Z angle becomes -90 / 57.29578.
  run("3rmz90<cr>w");
  EXPECT_EQ(places(), (std::vector<std::string>{
                          "atomlocation(1,l(12600,12600,12600,0.375,0,0,-1.5707963134,1),1)",
                          "atomlocation(2,l(12600,11625,12600,0.375,0,0,-1.5707963134,1),1)"}));
  // Atom 1 off the centre: the molecule is turned, then atom 1's old place
  // is shifted to the centre.
  std::string off = data_file("h2.DAT");
  off.replace(off.find("l(12600,12600,12600"), 19, "l(12000,12600,12600");
  write_file("TEMP.DAT", off);
  run("3rmz180<cr>w");
  EXPECT_EQ(places(), (std::vector<std::string>{
                          "atomlocation(1,l(13800,12600,12600,0.375,0,0,-3.1415926269,1),1)",
                          "atomlocation(2,l(12225,12600,12600,0.375,0,0,-3.1415926269,1),1)"}));
  // A letter for the angle changes nothing.
  write_file("TEMP.DAT", data_file("h2.DAT"));
  const std::vector<std::string> before = places();
  run("3rmzx<cr>w");
  EXPECT_EQ(places(), before);
}

TEST_F(FilesAndMove, ColourOfAnElementFromALowerCaseSymbol) {
  const PcScreen screen = run("3rmch<cr>12<cr>w");
  EXPECT_EQ(places(),
            (std::vector<std::string>{"atomlocation(1,l(12600,12600,12600,0.375,0,0,0,12),1)",
                                      "atomlocation(2,l(13575,12600,12600,0.375,0,0,0,12),1)"}));
  // The colour samples: each number in its own colour, then " : " in 15.
  const PcScreen asking = run("3rmch<cr>");
  int col = 1 + 14;  // after "Select color  "
  const int row = 4 + 10;
  for (int n = 1; n <= 15; ++n) {
    SCOPED_TRACE(n);
    const std::string digits = std::to_string(n);
    for (char d : digits) {
      EXPECT_EQ(asking.cell(row, col).ch, d);
      EXPECT_EQ(asking.cell(row, col).attr, n);
      ++col;
    }
    ++col;  // the blank
  }
  EXPECT_EQ(asking.cell(row, col + 1).ch, ':');
  EXPECT_EQ(asking.cell(row, col + 1).attr, 15);
  (void)screen;
}

TEST_F(FilesAndMove, DeleteAtomRenumbersWithoutRedrawing) {
  write_file("TEMP.DAT", data_file("methane.DAT"));
  // The menu cleared the drawing; the deletion does not draw it again.
  const PcScreen after = run("3rmd2<cr>");
  // Where methane is drawn, right of the menu's text.
  for (int y = 100; y < 300; ++y)
    for (int x = 215; x < 300; ++x) ASSERT_EQ(after.pixel(x, y), 0) << x << "," << y;
  EXPECT_EQ(work_row(after, 7), "Select Command :");
  EXPECT_EQ(work_row(after, 8), "Select atom to delete : 2");

  run("3rmd2<cr>w");
  const std::string saved = file_text("TEMP.DAT");
  EXPECT_EQ(lines_of(saved, "atom_count"), std::vector<std::string>{"atom_count(5)"});
  EXPECT_EQ(lines_of(saved, "atomlocation").size(), 4u);
  for (const std::string& line : lines_of(saved, "chemical"))
    EXPECT_EQ(line.find(",5)))"), std::string::npos) << line;

  // Numbers without an atom, and letters, change nothing.
  for (const std::string answer : {"0", "9", "-1", "x", ""}) {
    SCOPED_TRACE(answer);
    write_file("TEMP.DAT", data_file("methane.DAT"));
    run("3rmd" + answer + "<cr>w");
    EXPECT_EQ(lines_of(file_text("TEMP.DAT"), "atom_count"),
              std::vector<std::string>{"atom_count(6)"});
  }
}

}  // namespace
}  // namespace orbiteka::testing

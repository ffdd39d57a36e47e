// The command loop driven through its keys: start-up, the cycles of the
// command and view bars, repeat, F9, the backup file, quitting.
#include <string>
#include <vector>

#include "tests/shell/script_run.h"

namespace orbiteka::testing {
namespace {

// These are the records W writes when nothing has been read or built, in the order it writes them.
// Lines end in CR LF and command names are padded to five characters, so the tests can compare
// whole files byte for byte.
const std::string kStartupFile =
    "chemical_name(\"  \")\r\n"
    "commandactive(\"Atom \")\r\n"
    "viewshown(\"Fnt\")\r\n"
    "grid(0)\r\n"
    "atom_count(1)\r\n";

// Give the name padded to the bar's five characters, as in "Bond ". The search meets the command's
// name and not atom_count, because it is case-sensitive.
std::string with_command(const std::string& name) {
  std::string text = kStartupFile;
  text.replace(text.find("Atom "), 5, name);
  return text;
}

using CommandLoop = ScriptRun;

TEST_F(CommandLoop, TextWorkScreen) {
  const PcScreen screen = run("4");
  // One string per screen row, 25 in all, since the loop below indexes it with the row number.
  // Rows differ in length because trailing blanks are left off. The six views stand three rows
  // apart, from Fnt on row 5 to Bak on row 20.
  const std::vector<std::string> want = {
      "┌──────────────────────────────Command Menu───────────────────────────────┐─",
      "│*Atom * Bond   Hybrd  Ioniz  Group  Clear  View   Move   Files  Setup    │",
      "└─────────────────────────────────────────────────────────────────────────┘",
      "┌──────────────────────────ORBITEKA VERSION 1.30──────────────────────────┐┌───┐",
      "│                                                                         ││ * │",
      "│                                                                         ││Fnt│",
      "│                                                                         ││ * │",
      "│                                                                         ││   │",
      "│                                                                         ││Top│",
      "│                                                                         ││   │",
      "│                                                                         ││   │",
      "│                                                                         ││Rht│",
      "│                                                                         ││   │",
      "│                                                                         ││   │",
      "│                                                                         ││Lft│",
      "│                                                                         ││   │",
      "│                                                                         ││   │",
      "│                                                                         ││Bot│",
      "│                                                                         ││   │",
      "│                                                                         ││   │",
      "│                                                                         ││Bak│",
      "│                                                                         ││   │",
      "│                                                                         ││   │",
      "└─────────────────────────────────────────────────────────────────────────┘└───┘",
      "    Enter Letter for Command, CR to repeat command, F1 for Help",
  };
  for (int row = 0; row < PcScreen::kRows; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(screen.row_text(row), want[row]);
  }
  // The active command and the shown view stand out in bright white, the
  // rest of the bars in green; the prompt is bright green.
  EXPECT_EQ(screen.cell(1, 1).attr, 15);
  // Column 1 holds the asterisk and column 2 the first letter of "Atom", so the mark and the name
  // share the highlight. Column 9 is the B of the inactive "Bond".
  EXPECT_EQ(screen.cell(1, 2).attr, 15);
  EXPECT_EQ(screen.cell(1, 9).attr, 2);
  EXPECT_EQ(screen.cell(5, 76).attr, 15);
  EXPECT_EQ(screen.cell(8, 76).attr, 2);
  EXPECT_EQ(screen.cell(24, 4).attr, 10);
  EXPECT_EQ(screen.cell(0, 0).attr, 2);
}

// The 4 answers the monitor menu and W writes the backup. Many later tests build their expected
// file from this same text.
TEST_F(CommandLoop, BackupOfAFreshProgramIsTheFiveSettings) {
  run("4w");
  EXPECT_EQ(file_text("TEMP.DAT"), kStartupFile);
}

TEST_F(CommandLoop, CommandCycle) {
  struct Case {
    std::string keys;
    std::string active;
  };
  // The bar is a ring of ten names: one step left of "Atom " is "Setup", and ten steps right come
  // back to the start. The third case goes Atom, Setup, Files, Setup, crossing the end and turning
  // round.
  const Case cases[] = {
      {"<right><right>", "Hybrd"},
      {"<left>", "Setup"},
      {"<right><right><right><right><right><right><right><right><right><right>", "Atom "},
      {"<left><left><right>", "Setup"},
      // Keys that run no command leave the active command alone.
      {"<right>dxenrw<down><up><f9>7<sp><esc><home>", "Bond "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The folder outlives each run. The last case presses R, which would otherwise read the file
    // of the case before and make "Setup" active instead of "Bond ". Removing it also keeps an old
    // result from passing for a new one when nothing is written.
    std::filesystem::remove(m_dir / "TEMP.DAT");
    run("4" + c.keys + "w");
    EXPECT_EQ(file_text("TEMP.DAT"), with_command(c.active));
  }
}

TEST_F(CommandLoop, CommandBarMarksOneName) {
  const PcScreen screen = run("4<right>");
  // The asterisks take the blank cells on either side of a name, so the names keep their columns
  // and those around "Atom" must be blank again.
  EXPECT_EQ(screen.row_text(1),
            "│ Atom  *Bond * Hybrd  Ioniz  Group  Clear  View   Move   Files  Setup    │");
}

TEST_F(CommandLoop, ViewCycleStopsAtBothEnds) {
  struct Case {
    std::string keys;
    std::string view;
  };
  // Unlike the command bar this one does not wrap. Five steps lead from Fnt to Bak, so seven downs
  // push twice against the end. The last case then goes up once and must get Bot, which shows that
  // the surplus steps were not counted.
  const Case cases[] = {
      {"<up>", "Fnt"},
      {"<down><down>", "Rht"},
      {"<down><down><down><down><down><down><down>", "Bak"},
      {"<down><down><down><down><down><down><down><up>", "Bot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const PcScreen screen = run("4" + c.keys + "w");
    std::string want = kStartupFile;
    want.replace(want.find("Fnt"), 3, c.view);
    EXPECT_EQ(file_text("TEMP.DAT"), want);
    int marked = 0;
    // Rows 4 to 22 lie inside the view window. The command bar on row 1 has to stay out of the
    // count, as its own mark also contains " * ".
    for (int row = 4; row <= 22; ++row)
      marked += screen.row_text(row).find(" * ") != std::string::npos;
    EXPECT_EQ(marked, 2);  // the two rows of asterisks around the one shown view
  }
}

TEST_F(CommandLoop, ReadBackRestoresTheSettings) {
  write_file("TEMP.DAT",
             "chemical_name(\"WATER\")\r\ncommandactive(\"Hybrd\")\r\nviewshown(\"Top\")\r\n"
             "grid(5)\r\natom_count(4)\r\n");
  // Reading redraws the view bar; the command bar shows the new active
  // command only when it is next drawn.
  const PcScreen screen = run("4r");
  EXPECT_EQ(screen.row_text(1),
            "│*Atom * Bond   Hybrd  Ioniz  Group  Clear  View   Move   Files  Setup    │");
  EXPECT_TRUE(screen.row_text(7).ends_with("│ * │"));
  EXPECT_TRUE(screen.row_text(8).ends_with("│Top│"));
  EXPECT_TRUE(screen.row_text(9).ends_with("│ * │"));
  EXPECT_EQ(screen.row_text(24), "    Enter Letter for Command, CR to repeat command, F1 for Help");
  // A new run starts from the start-up state and reads the same file. One step right of the
  // restored "Hybrd" is "Ioniz", which proves that the active command was taken over although the
  // bar still marked "Atom".
  EXPECT_EQ(run("4r<right>").row_text(1),
            "│ Atom   Bond   Hybrd *Ioniz* Group  Clear  View   Move   Files  Setup    │");
  // Writing it out again gives the same file.
  run("4rw");
  EXPECT_EQ(file_text("TEMP.DAT"),
            "chemical_name(\"WATER\")\r\ncommandactive(\"Hybrd\")\r\nviewshown(\"Top\")\r\n"
            "grid(5)\r\natom_count(4)\r\n");
}

TEST_F(CommandLoop, ReadOfABadFileChangesNothing) {
  // The blank in "grid (1)" makes the file bad. The two records before it are well formed, yet
  // neither the name X nor "Setup" may take effect: a file is taken whole or not at all.
  write_file("TEMP.DAT", "chemical_name(\"X\")\r\ncommandactive(\"Setup\")\r\ngrid (1)\r\n");
  run("4<right>rw");
  EXPECT_EQ(file_text("TEMP.DAT"), with_command("Bond "));
}

TEST_F(CommandLoop, RepeatAfterWriteRunsTheActiveCommand) {
  // With "Setup" active, CR opens the setup menu again; W in between does not
  // change which command repeats.
  const PcScreen screen = run("4<left>w<cr>");
  EXPECT_EQ(screen.row_text(1),
            "│ Atom   Bond   Hybrd  Ioniz  Group  Clear  View   Move   Files *Setup*   │");
}

TEST_F(CommandLoop, NumbersOnlyRedrawKeepsTheSwitches) {
  // The values cover all switches off, the numbers switch (2) already on, and the other three on
  // without it (13 = 1 + 4 + 8). Pressing F9 twice would show up a switch that is toggled or left
  // set.
  for (const std::string grid : {"0", "2", "13"}) {
    SCOPED_TRACE(grid);
    std::string text = kStartupFile;
    text.replace(text.find("grid(0)"), 7, "grid(" + grid + ")");
    write_file("TEMP.DAT", text);
    run("4r<f9><f9>w");
    EXPECT_EQ(file_text("TEMP.DAT"), text);
  }
}

TEST_F(CommandLoop, NumbersOnlyRedrawOfGroupsKeepsTheSwitches) {
  // Drawing groups reads each group's file, which replaces the first switch
  // record on the way; the user's switches still come back unchanged.
  write_file("A.DAT",
             "chemical_name(\"A\")\r\nchemical(a(1,\"H\",o(\"1s\",1,\"no\",0)))\r\n"
             "atomlocation(1,l(12600,12600,12600,0.375,0,0,0,1),1)\r\n"
             "grid(0)\r\natom_count(2)\r\n");
  // The backup has grid(1) and the group's file grid(0), so a switch value left over from the file
  // would show. Both counters are 2 and cannot cause a difference. The comparison also demands
  // that the group's atom is gone and its record is back in state 0.
  const std::string backup =
      "chemical_name(\"  \")\r\ncommandactive(\"Atom \")\r\n"
      "viewshown(\"Fnt\")\r\ngrid(1)\r\natom_count(2)\r\n"
      "addfile(1,\"A.DAT\",0,0,0,0,0,0,0)\r\n";
  write_file("TEMP.DAT", backup);
  run("3r<f9>w");
  EXPECT_EQ(file_text("TEMP.DAT"), backup);
}

// E and N work out their shift from the place of atom 1. Without that record there is nothing to
// measure from, and the active command stays "Atom " as well.
TEST_F(CommandLoop, PlacementWithoutAtomOneChangesNothing) {
  run("4enw");
  EXPECT_EQ(file_text("TEMP.DAT"), kStartupFile);
}

TEST_F(CommandLoop, PlacementMovesAtomOne) {
  // Atom 2 comes first, so atom 1 has to be found by its number and not by its position in the
  // list. There are no orbital records, hence nothing is drawn and the refresh does not turn the
  // order of the atoms round.
  write_file("TEMP.DAT", kStartupFile +
                             "atomlocation(2,l(100,200,300,0.5,0,0,0,1),1)\r\n"
                             "atomlocation(1,l(10,20,30,0.5,0,0,0,1),1)\r\n");
  run("4rew");
  // Atom 1 goes from (10,20,30) to the origin, and atom 2 gets the same shift: (100,200,300)
  // becomes (90,180,270). The position records now stand right after the name, where W puts them
  // whatever their place in the file read.
  EXPECT_EQ(file_text("TEMP.DAT"),
            "chemical_name(\"  \")\r\n"
            "atomlocation(2,l(90,180,270,0.5,0,0,0,1),1)\r\n"
            "atomlocation(1,l(0,0,0,0.5,0,0,0,1),1)\r\n"
            "commandactive(\"Atom \")\r\nviewshown(\"Fnt\")\r\ngrid(4)\r\natom_count(1)\r\n");
  // This run starts from the file the last one wrote. Atom 1 moves from 0 to 12600 on each axis,
  // which takes atom 2 from 90 to 12690, and grid goes from 4 back to 0.
  run("4rnw");
  EXPECT_EQ(file_text("TEMP.DAT"),
            "chemical_name(\"  \")\r\n"
            "atomlocation(2,l(12690,12780,12870,0.5,0,0,0,1),1)\r\n"
            "atomlocation(1,l(12600,12600,12600,0.5,0,0,0,1),1)\r\n"
            "commandactive(\"Atom \")\r\nviewshown(\"Fnt\")\r\ngrid(0)\r\natom_count(1)\r\n");
}

// E sets the expand bit and N clears it with the grid marks; both keep the
// other bits of the low byte, those beyond the four switches included, and
// drop the high byte a file may have brought.
TEST_F(CommandLoop, PlacementKeepsTheLowByteOfTheSwitches) {
  struct Case {
    const char* key;
    int grid, want;
  };
  // E gives (grid & 0xFF) | 4: 0x1F3 loses its high byte to become 0xF3, then 0xF7. N clears bits
  // 1 and 4: 0x10F becomes 0x0F, then 0x0A, while 0x52 has neither bit and stays.
  const Case cases[] = {
      {"e", 0, 4},       {"e", 3, 7},        {"e", 0xF0, 0xF4}, {"e", 0x1F3, 0xF7},
      {"n", 0xFF, 0xFA}, {"n", 0x10F, 0x0A}, {"n", 0x52, 0x52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " on " + std::to_string(c.grid));
    const std::string head =
        "chemical_name(\"  \")\r\n"
        "atomlocation(1,l(12600,12600,12600,0.5,0,0,0,1),1)\r\n"
        "commandactive(\"Atom \")\r\nviewshown(\"Fnt\")\r\n";
    write_file("TEMP.DAT", head + "grid(" + std::to_string(c.grid) + ")\r\natom_count(2)\r\n");
    run(std::string("4r") + c.key + "w");
    // Only the switches are compared, because E also moves the atom. The file holds them in
    // decimal, so 0xF4 is looked up as grid(244); the closing bracket keeps 4 from matching a
    // longer number.
    EXPECT_NE(file_text("TEMP.DAT").find("grid(" + std::to_string(c.want) + ")"), std::string::npos)
        << file_text("TEMP.DAT");
  }
}

// A placement whose shift would take an atom out of the coordinate range
// is refused whole: the atoms stay where they were and so do the switches.
TEST_F(CommandLoop, PlacementRefusedAtTheRangeEdgeChangesNothing) {
  struct Case {
    const char* key;
    std::string file;
  };
  // In both cases a single coordinate of atom 2 leaves the range, and that is enough to refuse the
  // move for both atoms. The switches would give a partial change away: E would turn 3 into 7, and
  // N would turn 7 into 2.
  const Case cases[] = {
      // E moves atom 1 to the origin: atom 2 would go to -42600.
      {"e",
       "chemical_name(\"  \")\r\n"
       "atomlocation(1,l(12600,12600,12600,0.5,0,0,0,1),1)\r\n"
       "atomlocation(2,l(-30000,12600,12600,0.5,0,0,0,1),1)\r\n"
       "commandactive(\"Atom \")\r\nviewshown(\"Fnt\")\r\ngrid(3)\r\natom_count(1)\r\n"},
      // N moves atom 1 to 12600: atom 2 would go to 42600.
      {"n",
       "chemical_name(\"  \")\r\n"
       "atomlocation(1,l(0,0,0,0.5,0,0,0,1),1)\r\n"
       "atomlocation(2,l(0,30000,0,0.5,0,0,0,1),1)\r\n"
       "commandactive(\"Atom \")\r\nviewshown(\"Fnt\")\r\ngrid(7)\r\natom_count(1)\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    write_file("TEMP.DAT", c.file);
    run(std::string("4r") + c.key + "w");
    // The input is already in the order W writes, so it can serve as the expected output
    // unchanged.
    EXPECT_EQ(file_text("TEMP.DAT"), c.file);
  }
}

TEST_F(CommandLoop, ClearEmptiesTheMoleculeButKeepsTheSettings) {
  write_file("TEMP.DAT",
             "chemical_name(\"H2\")\r\nchemical(a(1,\"H\",o(\"1s\",1,\"no\",0)))\r\n"
             "atomlocation(1,l(1,2,3,0.5,0,0,0,1),1)\r\nviewshown(\"Top\")\r\ngrid(1)\r\n"
             "atom_count(2)\r\nvalencelist(1,0,1)\r\n"
             "addfile(1,\"A.DAT\",0,0,0,0,0,0,0)\r\n");
  run("4rcw");
  // The orbital, position, valence and group records are gone, the name is blank and the counter
  // is back at 1, while view and grid stay. C makes itself the active command, which E, N, R and W
  // do not.
  EXPECT_EQ(file_text("TEMP.DAT"),
            "chemical_name(\"  \")\r\ncommandactive(\"Clear\")\r\nviewshown(\"Top\")\r\n"
            "grid(1)\r\natom_count(1)\r\n");
}

TEST_F(CommandLoop, QuitEndsInTextMode) {
  // Monitor 3 starts in graphics mode 16, so finding mode 3 at the end shows that quitting
  // switched back. With monitor 4 the mode would have been 3 all along.
  const PcScreen screen = run("3qw");
  EXPECT_TRUE(m_ended_early);
  EXPECT_EQ(m_exit, 0);
  EXPECT_EQ(screen.video_mode(), 3);
  EXPECT_FALSE(file_exists("TEMP.DAT"));  // nothing after Q runs
  EXPECT_NE(screen.screen_text().find("Program interrupted"), std::string::npos);
}

TEST_F(CommandLoop, MonitorChoices) {
  struct Case {
    std::string key;
    int video_mode;
  };
  const Case cases[] = {{"1", 6}, {"2", 14}, {"3", 16}, {"4", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const PcScreen screen = run(c.key);
    EXPECT_EQ(screen.video_mode(), c.video_mode);
    // The prompt must land on text row 24 in every mode, though the height of a cell in pixels
    // differs between them.
    EXPECT_EQ(screen.row_text(24),
              "    Enter Letter for Command, CR to repeat command, F1 for Help");
  }
}

TEST_F(CommandLoop, AnyOtherMonitorKeyEndsTheProgram) {
  for (const std::string key : {"7", "0", "a", "<cr>", "<f1>"}) {
    SCOPED_TRACE(key);
    // The keys after the wrong one are bait: if the menu merely asked again, 4 would start the
    // loop and W would leave a backup file.
    const PcScreen screen = run(key + "4w");
    EXPECT_TRUE(m_ended_early);
    EXPECT_FALSE(file_exists("TEMP.DAT"));
    // That message belongs to quitting with Q; leaving from the monitor menu does not show it.
    EXPECT_EQ(screen.screen_text().find("Program interrupted"), std::string::npos);
  }
}

TEST_F(CommandLoop, MonitorMenu) {
  // With no keys at all the screen is the one on which the program waits for its first answer.
  const PcScreen screen = run("");
  EXPECT_EQ(screen.row_text(8),
            "│                           ┌────Display Menu────┐                             │");
  EXPECT_NE(screen.row_text(9).find("│ 1  CGA 640 X 200   │"), std::string::npos);
  EXPECT_NE(screen.row_text(13).find("│ Select Monitor :   │"), std::string::npos);
  EXPECT_NE(screen.row_text(0).find("ORBITEKA 1.30"), std::string::npos);
}

}  // namespace
}  // namespace orbiteka::testing

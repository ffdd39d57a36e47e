// The atom, listing, setup, hybrid and ionize commands driven through the
// real command loop on the headless screen: what the user sees, and the
// records the backup file (key W) holds afterwards.
#include <string>
#include <vector>

#include "geometry/atom_entry.h"
#include "platform/base/cp437.h"
#include "tests/shell/script_run.h"

namespace orbiteka::testing {
namespace {

// The PC bytes of `width` cells of a screen row from `col` on.
std::string cells(const PcScreen& screen, int row, int col, int width) {
  // The characters are copied as raw code page 437 bytes and trailing blanks are kept, so the
  // result can be compared with the chart's own lines.
  std::string out;
  for (int c = col; c < col + width; ++c) out += static_cast<char>(screen.cell(row, c).ch);
  return out;
}

// The nine free records of a fresh atom, as lines of the molecule file.
std::string atom_lines(int atom, const std::string& element, const std::vector<int>& electrons,
                       const std::string& s, const std::string& p, const std::string& d) {
  // The order is that of the file: s, the three p, the five d. The caller must give nine electron
  // counts, since the loop below indexes them by name.
  const std::vector<std::string> names = {s,         p + "(x)", p + "(y)", p + "(z)", d + "(a)",
                                          d + "(b)", d + "(c)", d + "(d)", d + "(e)"};
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    out += "chemical(a(" + std::to_string(atom) + ",\"" + element + "\",o(\"" + names[i] + "\"," +
           std::to_string(electrons[i]) + ",\"no\",0)))\r\n";
  }
  return out;
}

// The defaults describe a free record. For a bond the mark is the raw PC byte, such as E5 hex for
// sigma, since the file is compared byte for byte.
std::string record(int atom, const std::string& element, const std::string& name, int electrons,
                   const std::string& mark = "no", int partner = 0) {
  return "chemical(a(" + std::to_string(atom) + ",\"" + element + "\",o(\"" + name + "\"," +
         std::to_string(electrons) + ",\"" + mark + "\"," + std::to_string(partner) + ")))\r\n";
}

std::string empty_d(int atom, const std::string& element) {
  std::string out;
  for (const char* name : {"3d(a)", "3d(b)", "3d(c)", "3d(d)", "3d(e)"})
    out += record(atom, element, name, 0);
  return out;
}

// Command names are five characters wide, so "Atom " keeps its blank. The atom count is the number
// the next atom will get: 1 in an empty molecule, 4 after three atoms.
std::string settings(const std::string& command, int atom_count, int grid = 0) {
  return "commandactive(\"" + command + "\")\r\nviewshown(\"Fnt\")\r\ngrid(" +
         std::to_string(grid) + ")\r\natom_count(" + std::to_string(atom_count) + ")\r\n";
}

const std::string kName = "chemical_name(\"  \")\r\n";

using ChemistryCommands = ScriptRun;

// ---- Atom entry ----

TEST_F(ChemistryCommands, AtomShowsTheChartAndTheEntryPrompt) {
  const PcScreen screen = run("4a");
  const auto& chart = periodic_chart();
  // The work window's row 0 is screen row 4 and its first column is screen column 1, so the chart
  // starts in the window's top left corner.
  for (int i = 0; i < kChartLines; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cells(screen, 4 + i, 1, kChartWidth), chart[i]);
    EXPECT_EQ(screen.cell(4 + i, 1).attr, 15);
  }
  EXPECT_EQ(work_row(screen, 18), "");
  EXPECT_EQ(screen.row_text(24),
            "Enter element letters followed by return. Return only returns to main menu");
  EXPECT_EQ(screen.row_text(1),
            "│*Atom * Bond   Hybrd  Ioniz  Group  Clear  View   Move   Files  Setup    │");
}

TEST_F(ChemistryCommands, EntriesScrollInsideTheSelectedAtomsBox) {
  // Both xx and the c with a leading blank are refused. The fourth row is empty for the next
  // entry, so the three rows above it show the last message, cl and h; the earlier lines have
  // scrolled away.
  const PcScreen screen = run("4ac<cr>xx<cr> c<cr>cl<cr>h<cr>");
  // The entry field: 4 rows of 20 columns at row 5, column 15.
  const std::vector<std::string> want = {"illegal entry", "cl", "h", ""};
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    std::string text = cells(screen, 5 + row, 15, 20);
    // On a blank row the search finds nothing and returns npos; adding 1 wraps it to 0, so the
    // text becomes empty.
    EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), want[row]);
  }
  // The box around it is still there.
  // The chart around the field is untouched.
  for (int row = 0; row < 4; ++row) {
    const std::string& line = periodic_chart()[1 + row];
    EXPECT_EQ(cells(screen, 5 + row, 1, 14), line.substr(0, 14));
    EXPECT_EQ(cells(screen, 5 + row, 35, 39), line.substr(34));
  }
}

// Refused entries use up no atom number, so the three accepted ones become 1, 2 and 3 and the
// count stands at 4. Cl is stored in capitals.
TEST_F(ChemistryCommands, AcceptedSymbolsBecomeConsecutiveAtoms) {
  const PcScreen screen = run("4ac<cr>xx<cr> c<cr>Cl<cr>h<cr><cr>w");
  EXPECT_EQ(work_row(screen, 0), "");  // the work window is cleared at the end
  EXPECT_EQ(file_text("TEMP.DAT"),
            kName + atom_lines(1, "C", {2, 1, 1, 0, 0, 0, 0, 0, 0}, "2s", "2p", "3d") +
                atom_lines(2, "CL", {2, 2, 2, 1, 0, 0, 0, 0, 0}, "3s", "3p", "3d") +
                atom_lines(3, "H", {1, 0, 0, 0, 0, 0, 0, 0, 0}, "1s", "2p", "3d") +
                settings("Atom ", 4));
}

// Return on the first line leaves the entry at once; the file still records the Atom command, and
// the next atom number stays 1.
TEST_F(ChemistryCommands, EmptyFirstLineAddsNothing) {
  const PcScreen screen = run("4a<cr>w");
  for (int row = 0; row < 19; ++row) EXPECT_EQ(work_row(screen, row), "");
  EXPECT_EQ(file_text("TEMP.DAT"), kName + settings("Atom ", 1));
}

// ---- Listing ----

TEST_F(ChemistryCommands, ListingShowsACarbonInItsColour) {
  // Orbitals without electrons, here 2p(z) and the d ones, are left out of the line.
  const PcScreen screen = run("4ac<cr><cr>d");
  EXPECT_EQ(work_row(screen, 0), "Element   Orbitals");
  EXPECT_EQ(work_row(screen, 1), "");
  EXPECT_EQ(work_row(screen, 2), "1)  C     2s2,2p(x)1,2p(y)1,");
  EXPECT_EQ(work_row(screen, 3), "");
  // The element's colour covers the 28 characters of the atom's line, and white the 18 of the
  // header.
  for (int col = 1; col <= 28; ++col) EXPECT_EQ(screen.cell(6, col).attr, 4) << col;
  for (int col = 1; col <= 18; ++col) EXPECT_EQ(screen.cell(4, col).attr, 15) << col;
  // D is no command of the bar: the active command stays.
  EXPECT_EQ(screen.row_text(1),
            "│*Atom * Bond   Hybrd  Ioniz  Group  Clear  View   Move   Files  Setup    │");
}

TEST_F(ChemistryCommands, ListingOfNoAtomsIsTheHeader) {
  const PcScreen screen = run("4d");
  EXPECT_EQ(work_row(screen, 0), "Element   Orbitals");
  for (int row = 1; row < 19; ++row) EXPECT_EQ(work_row(screen, row), "");
}

TEST_F(ChemistryCommands, ListingShowsBondsAsMarkAndPartner) {
  // The file holds sigma as the PC byte, while the row text read from the screen gives it as a
  // UTF-8 character. The empty sp3' is there because an empty hybrid lobe is listed with its 0,
  // unlike an empty s, p or d.
  write_file("TEMP.DAT", kName + record(1, "H", "1s", 1, "\xE5", 2) +
                             record(2, "H", "1s", 1, "\xE5", 1) + record(2, "H", "sp3'", 0) +
                             settings("Atom ", 3));
  const PcScreen screen = run("4rd");
  // A bonded orbital shows its mark and the partner atom instead of its name and electron count.
  EXPECT_EQ(work_row(screen, 2), "1)  H     σ2,");
  EXPECT_EQ(work_row(screen, 3), "2)  H     σ1,sp3'0,");
  EXPECT_EQ(screen.cell(6, 1).attr, 1);
}

TEST_F(ChemistryCommands, ListingTakesThePositionsColourAndEndsAtAGap) {
  // Atom 1 is drawn in colour 12; atom 2 has no records, so the listing
  // stops there and atom 3 is not listed.
  write_file("TEMP.DAT", kName + record(1, "C", "2s", 2) + record(3, "H", "1s", 1) +
                             "atomlocation(1,l(12600,12600,12600,0.7,0,0,0,12),1)\r\n" +
                             settings("Atom ", 4));
  const PcScreen screen = run("4rd");
  EXPECT_EQ(work_row(screen, 2), "1)  C     2s2,");
  // Carbon without a position is listed in colour 4, so 12 can only come from the atomlocation
  // record.
  EXPECT_EQ(screen.cell(6, 1).attr, 12);
  EXPECT_EQ(work_row(screen, 3), "");
}

// The position shown is the stored offset added to 12600: -120 gives 12480, 975 gives 13575 and 10
// gives 12610. With no atoms the groups follow directly under the header.
TEST_F(ChemistryCommands, ListingOfGroupsWithoutAtoms) {
  write_file("TEMP.DAT", kName + settings("Atom ", 1) +
                             "addfile(1,\"WATER.DAT\",0,0,0,0,0,0,0)\r\n"
                             "addfile(2,\"CO2.DAT\",-120,975,10,45,-90,0.5,0)\r\n");
  const PcScreen screen = run("4rd");
  EXPECT_EQ(work_row(screen, 0), "Element   Orbitals");
  EXPECT_EQ(work_row(screen, 1), "1  WATER.DAT  [12600 12600 12600]");
  EXPECT_EQ(work_row(screen, 2), "2  CO2.DAT  [12480 13575 12610]");
  EXPECT_EQ(work_row(screen, 3), "");
}

// ---- Setup ----

TEST_F(ChemistryCommands, SetupMenuShowsAndFlipsTheSwitches) {
  struct Case {
    std::string keys;
    std::vector<std::string> rows;
    int grid;
  };
  // The grid number holds the switches as bits: G is 1, N is 2 and E is 4, so E and N together
  // give 6. The menu is drawn before its answer is taken, which is why "4sg" still shows G off
  // while the file already says 1. Q clears the rows; an unknown key such as x leaves them and
  // changes nothing.
  const Case cases[] = {
      {"4s", {"E(off) Expand View", "G(off) Grid", "N(off) Number atoms", "Q      no change"}, 0},
      {"4sg", {"E(off) Expand View", "G(off) Grid", "N(off) Number atoms", "Q      no change"}, 1},
      {"4sgs", {"E(off) Expand View", "G(on)  Grid", "N(off) Number atoms", "Q      no change"}, 1},
      {"4sgsgs",
       {"E(off) Expand View", "G(off) Grid", "N(off) Number atoms", "Q      no change"},
       0},
      {"4sesns",
       {"E(on)  Expand View", "G(off) Grid", "N(on)  Number atoms", "Q      no change"},
       6},
      {"4sgsq", {"", "", "", ""}, 1},
      {"4sx", {"E(off) Expand View", "G(off) Grid", "N(off) Number atoms", "Q      no change"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The first run stops where the screen is to be read; the second repeats the keys from the
    // start and goes on to write the file.
    const PcScreen screen = run(c.keys);
    for (int row = 0; row < 4; ++row) EXPECT_EQ(work_row(screen, row), c.rows[row]) << row;
    // A menu still open takes the next key as its answer.
    run(c.keys + (c.keys.back() == 's' ? "qw" : "w"));
    // The closing bracket is part of the search, so grid(1) is not found in a longer number such
    // as 12.
    EXPECT_NE(file_text("TEMP.DAT").find("grid(" + std::to_string(c.grid) + ")"),
              std::string::npos);
  }
  const PcScreen screen = run("4s");
  EXPECT_EQ(screen.row_text(24), "Select item to change");
  EXPECT_EQ(screen.row_text(1),
            "│ Atom   Bond   Hybrd  Ioniz  Group  Clear  View   Move   Files *Setup*   │");
}

// The stored 8 is none of the menu's switches, so E and G show as off. Turning on E must add its 4
// to it, 8 + 4 = 12, and not overwrite the number.
TEST_F(ChemistryCommands, SetupKeepsTheDividerBit) {
  write_file("TEMP.DAT", kName + settings("Atom ", 1, 8));
  const PcScreen screen = run("4rse");
  EXPECT_EQ(work_row(screen, 0), "E(off) Expand View");
  EXPECT_EQ(work_row(screen, 1), "G(off) Grid");
  run("4rsew");
  EXPECT_EQ(file_text("TEMP.DAT"), kName + settings("Setup", 1, 12));
}

// ---- Hybridization ----

TEST_F(ChemistryCommands, HybridDialogueListsTheElementsRows) {
  const PcScreen screen = run("4ac<cr><cr>h1<cr>");
  // The listing fills rows 0 to 3 and the question row 4. The row numbers in front of the hybrids
  // are the answers the prompt accepts, which is why equal names with another order or radius can
  // be told apart.
  const std::vector<std::string> want = {
      "Element   Orbitals",
      "",
      "1)  C     2s2,2p(x)1,2p(y)1,",
      "",
      "Select Atom: 1",
      "   Name  Valence  Order  Radius",
      "1  sp3_5    4       1     0.7",
      "2  sp3_6    4       1     0.7",
      "3  sp       4       1     0.691",
      "4  sp2      4       1     0.74",
      "5  sp3      4       1     0.772",
      "6  sp       4       2     0.643",
      "7  sp2      4       2     0.666",
      "8  p        4       3     0.6",
      "9  sp       4       3     0.602",
      "Select Hybrid :",
  };
  for (std::size_t row = 0; row < want.size(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(work_row(screen, static_cast<int>(row)), want[row]);
  }
  EXPECT_EQ(screen.cell(8, 1).attr, 15);  // "Select Atom: " after the listing's colour
  EXPECT_EQ(screen.row_text(24), "Select Hybrid (use return for no selection)");
}

// Carbon's 2 + 1 + 1 electrons are spread as one in each lobe. The lobes replace the s and p
// records, the five empty d records stay behind them, and the valence 4 is kept in a valencelist
// record.
TEST_F(ChemistryCommands, Sp3CarbonHasFourLobesOfOneElectron) {
  const PcScreen screen = run("4ac<cr><cr>h1<cr>5<cr>dw");
  EXPECT_EQ(work_row(screen, 2), "1)  C     sp3~1,sp3^1,sp3`1,sp3'1,");
  EXPECT_EQ(file_text("TEMP.DAT"), kName + record(1, "C", "sp3~", 1) + record(1, "C", "sp3^", 1) +
                                       record(1, "C", "sp3`", 1) + record(1, "C", "sp3'", 1) +
                                       empty_d(1, "C") + settings("Hybrd", 2) +
                                       "valencelist(1,1,4)\r\n");
}

// Five electrons over four lobes leave one pair, and it goes to the first lobe: 2, 1, 1, 1.
TEST_F(ChemistryCommands, Sp3NitrogenKeepsThePairInOneLobe) {
  const PcScreen screen = run("4an<cr><cr>h1<cr>6<cr>dw");
  EXPECT_EQ(work_row(screen, 2), "1)  N     sp3~2,sp3^1,sp3`1,sp3'1,");
  EXPECT_EQ(file_text("TEMP.DAT"), kName + record(1, "N", "sp3~", 2) + record(1, "N", "sp3^", 1) +
                                       record(1, "N", "sp3`", 1) + record(1, "N", "sp3'", 1) +
                                       empty_d(1, "N") + settings("Hybrd", 2) +
                                       "valencelist(1,1,5)\r\n");
}

// The valence record is written although no hybrid comes about; the atom's own nine records stay
// as they were, in their old order. The prompt on row 7 follows a single hybrid row.
TEST_F(ChemistryCommands, HybridWithoutBuildLeavesItsValenceRecord) {
  const PcScreen screen = run("4af<cr><cr>h1<cr>1<cr>w");
  EXPECT_EQ(work_row(screen, 7), "Select Hybrid : 1");
  EXPECT_EQ(work_row(screen, 8), " Can not make hybrid");
  EXPECT_EQ(file_text("TEMP.DAT"),
            kName + atom_lines(1, "F", {2, 2, 2, 1, 0, 0, 0, 0, 0}, "2s", "2p", "3d") +
                settings("Hybrd", 2) + "valencelist(1,1,1)\r\n");
}

// A carbon bonded through its p(x) orbital to a hydrogen.
std::string bonded_carbon_file() {
  // The two bonded records stand first, as they do after a bond is made. Carbon's free records
  // then hold 2 + 1 + 0 = 3 electrons.
  return kName + record(1, "C", "2p(x)", 1, "\xE5", 2) + record(2, "H", "1s", 1, "\xE5", 1) +
         record(1, "C", "2s", 2) + record(1, "C", "2p(y)", 1) + record(1, "C", "2p(z)", 0) +
         empty_d(1, "C") + settings("Atom ", 3);
}

// The chosen sp3 has valence 4, but with 2p(x) bonded only 3 electrons are free. Here not even a
// valencelist record remains, unlike with the fluorine above; the active command is the one
// difference in the file.
TEST_F(ChemistryCommands, HybridThatCannotCompleteChangesNothing) {
  write_file("TEMP.DAT", bonded_carbon_file());
  const PcScreen screen = run("4rh1<cr>5<cr>w");
  bool message = false;
  // The message's row depends on the length of the listing and the hybrid table, so each row of
  // the window is tried.
  for (int row = 0; row < 19; ++row) message |= work_row(screen, row) == " Can not make hybrid";
  EXPECT_TRUE(message);
  std::string want = bonded_carbon_file();
  want.replace(want.find("Atom "), 5, "Hybrd");
  EXPECT_EQ(file_text("TEMP.DAT"), want);
}

// The answers are, in turn: no atoms at all, an atom that does not exist, an empty answer, a row
// past carbon's nine, row 0 and a text that is no number. After each of them W must work as a
// command again.
TEST_F(ChemistryCommands, HybridEndsQuietlyOnBadAnswers) {
  for (const std::string keys :
       {"4h", "4ac<cr><cr>h9<cr>", "4ac<cr><cr>h<cr>", "4ac<cr><cr>h1<cr>10<cr>",
        "4ac<cr><cr>h1<cr>0<cr>", "4ac<cr><cr>h1<cr>x<cr>"}) {
    SCOPED_TRACE(keys);
    run(keys + "w");
    const std::string text = file_text("TEMP.DAT");
    EXPECT_EQ(text.find("valencelist"), std::string::npos);
    // Plain orbital names such as 2s and 2p(x) never contain "sp", so finding it would mean that a
    // hybrid was built.
    EXPECT_EQ(text.find("sp"), std::string::npos);
  }
  const PcScreen screen = run("4h");
  EXPECT_EQ(work_row(screen, 0), "");  // no atoms: not even the listing
}

// ---- Ionization ----

TEST_F(ChemistryCommands, IonDialogueListsTheElementsIons) {
  // Chlorine's two ions take rows 6 and 7, which puts the prompt on row 8. The number in front of
  // a row is the answer, not the charge.
  const PcScreen screen = run("4acl<cr><cr>i1<cr>");
  EXPECT_EQ(work_row(screen, 4), "Select Atom to Ionize : 1");
  EXPECT_EQ(work_row(screen, 5), "     Valence       Radius");
  EXPECT_EQ(work_row(screen, 6), "1      -1       1.81");
  EXPECT_EQ(work_row(screen, 7), "2      7       0.26");
  EXPECT_EQ(work_row(screen, 8), "Select Ion :");
  EXPECT_EQ(screen.row_text(24), "Select Ion (use return for no selection)");
}

TEST_F(ChemistryCommands, IonsShowTheirChargeAndSaveTheirRecords) {
  struct Case {
    std::string label, keys;
    // Sodium has one ion, on row 6, so the answer is on row 7 and the message on 8; chlorine and
    // carbon have two, which moves it to 9.
    int message_row;  // below the ion rows and the answer
    std::string listing, records, valence;
    int valence_count;
  };
  // The charge goes into an ion record at the front, and the listing shows it in brackets after
  // the symbol. Sodium's 3s drops from 1 to 0 and its full 2p orbitals are added. For the negative
  // ions the orbitals are filled up to 2 and the filled ones come forward: chlorine gains one
  // electron in 3p(z), carbon four over its three p orbitals. The valencelist line is repeated as
  // often as the charge is large, four times for carbon.
  const Case cases[] = {
      {"sodium +1", "4ana<cr><cr>i1<cr>1<cr>", 8, "1)  NA[+1] 2p(x)2,2p(y)2,2p(z)2,",
       record(1, "NA", "ion", 1) + record(1, "NA", "3s", 0) + record(1, "NA", "2p(x)", 2) +
           record(1, "NA", "2p(y)", 2) + record(1, "NA", "2p(z)", 2) + empty_d(1, "NA"),
       "valencelist(1,0,1)\r\n", 1},
      {"chlorine -1", "4acl<cr><cr>i1<cr>1<cr>", 9, "1)  CL[ -1] 3p(z)2,3s2,3p(x)2,3p(y)2,",
       record(1, "CL", "ion", -1) + record(1, "CL", "3p(z)", 2) + record(1, "CL", "3s", 2) +
           record(1, "CL", "3p(x)", 2) + record(1, "CL", "3p(y)", 2) + empty_d(1, "CL"),
       "valencelist(1,0,-1)\r\n", 1},
      {"carbon -4", "4ac<cr><cr>i1<cr>1<cr>", 9, "1)  C[ -4] 2p(z)2,2p(y)2,2p(x)2,2s2,",
       record(1, "C", "ion", -4) + record(1, "C", "2p(z)", 2) + record(1, "C", "2p(y)", 2) +
           record(1, "C", "2p(x)", 2) + record(1, "C", "2s", 2) + empty_d(1, "C"),
       "valencelist(1,0,-4)\r\n", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The message is read from a run of its own, because the listing that D draws replaces it.
    const PcScreen ionized = run(c.keys);
    EXPECT_EQ(work_row(ionized, c.message_row), "Atom Ionized");
    const PcScreen listed = run(c.keys + "dw");
    EXPECT_EQ(work_row(listed, 2), c.listing);
    std::string want = kName + c.records + settings("Ioniz", 2);
    for (int i = 0; i < c.valence_count; ++i) want += c.valence;
    EXPECT_EQ(file_text("TEMP.DAT"), want);
  }
}

// A second atom makes the listing one row longer, so the two ion rows are 7 and 8, the answer is
// on 9 and a message would be on 10. Unlike a failed hybrid, a failed ionization shows none.
TEST_F(ChemistryCommands, IonizationThatCannotCompleteChangesNothing) {
  write_file("TEMP.DAT", bonded_carbon_file());
  const PcScreen screen = run("4ri1<cr>2<cr>w");
  EXPECT_EQ(work_row(screen, 2), "1)  C     σ2,2s2,2p(y)1,");
  EXPECT_EQ(work_row(screen, 9), "Select Ion : 2");
  EXPECT_EQ(work_row(screen, 10), "");  // no "Atom Ionized"
  std::string want = bonded_carbon_file();
  want.replace(want.find("Atom "), 5, "Ioniz");
  EXPECT_EQ(file_text("TEMP.DAT"), want);
}

// The cases are no atoms, atom 0, a missing atom 2, a second ion where sodium has one, an empty
// answer, and helium, for which choosing 1 makes no ion.
TEST_F(ChemistryCommands, IonizeEndsQuietlyOnBadAnswers) {
  for (const std::string keys :
       {"4i", "4ana<cr><cr>i0<cr>", "4ana<cr><cr>i2<cr>", "4ana<cr><cr>i1<cr>2<cr>",
        "4ana<cr><cr>i1<cr><cr>", "4ahe<cr><cr>i1<cr>1<cr>"}) {
    SCOPED_TRACE(keys);
    run(keys + "w");
    // The search respects case, so the command name Ioniz does not match. It would also find an
    // atomlocation record, so none may be in the file either.
    EXPECT_EQ(file_text("TEMP.DAT").find("ion"), std::string::npos);
  }
}

}  // namespace
}  // namespace orbiteka::testing

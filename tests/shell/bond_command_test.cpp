// The Bond command driven through the real command loop: the prompts and the
// candidate listing the user sees, the page pause of a long listing, the ways
// the command ends without a bond, and two worked molecules whose backup
// file (key W) must come out byte for byte.
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/cp437.h"
#include "tests/shell/script_run.h"

namespace orbiteka::testing {
namespace {

bool work_window_shows(const PcScreen& screen, const std::string& text) {
  for (int row = 0; row < 19; ++row)
    if (work_row(screen, row).find(text) != std::string::npos) return true;
  return false;
}

using BondCommand = ScriptRun;

const std::string kTwoHydrogens = "4ah<cr>h<cr><cr>";

TEST_F(BondCommand, ListsTheCandidatesUnderTheListing) {
  const PcScreen screen = run(kTwoHydrogens + "b1<cr>2<cr><cr>");
  EXPECT_EQ(screen.row_text(1),
            "│ Atom  *Bond * Hybrd  Ioniz  Group  Clear  View   Move   Files  Setup    │");
  EXPECT_EQ(work_row(screen, 2), "1)  H     1s1,");
  EXPECT_EQ(work_row(screen, 3), "2)  H     1s1,");
  EXPECT_EQ(work_row(screen, 5), "Enter number of 1st atom to bond: 1");
  EXPECT_EQ(work_row(screen, 6), "Enter number of 2nd atom to bond: 2");
  EXPECT_EQ(work_row(screen, 7), "Select a, d, or cr  :");
  EXPECT_EQ(work_row(screen, 8), "1  sigma bond 1(1s1) and 2(1s1)  [  0,  0]  [  0,  0]");
  EXPECT_EQ(work_row(screen, 9), "Select Bond (use return for none) :");
  EXPECT_EQ(screen.row_text(24), "a : AntiBond,  d : Dative Bond,  cr : One Elec from each atom");
}

TEST_F(BondCommand, LongListingPausesAfterItsEighteenthLine) {
  // Two neon atoms with the anti-bond key: 16 sigma and 3 pi candidates.
  const PcScreen screen = run("4ane<cr>ne<cr><cr>b1<cr>2<cr>a");
  EXPECT_EQ(work_row(screen, 17), "18  pi bond 1(2p(y)2) and 2(2p(y)2)  [  0,  0]  [  0,  0]");
  EXPECT_EQ(work_row(screen, 18), "Use Space Bar to Continue");
  const PcScreen after = run("4ane<cr>ne<cr><cr>b1<cr>2<cr>a<sp>");
  EXPECT_EQ(work_row(after, 17), "19  pi bond 1(2p(z)2) and 2(2p(z)2)  [  0,  0]  [  0,  0]");
  EXPECT_EQ(work_row(after, 18), "Select Bond (use return for none) :");
}

TEST_F(BondCommand, ReturnAtTheSelectionLeavesTheMoleculeAsItWas) {
  run(kTwoHydrogens + "w");
  const std::string before = file_text("TEMP.DAT");
  run(kTwoHydrogens + "b1<cr>2<cr><cr><cr>w");
  std::string expected = before;
  const std::string old_command = "commandactive(\"Atom \")";
  expected.replace(expected.find(old_command), old_command.size(), "commandactive(\"Bond \")");
  EXPECT_EQ(file_text("TEMP.DAT"), expected);
}

TEST_F(BondCommand, NotANumberEndsBeforeTheBondKey) {
  const PcScreen screen = run(kTwoHydrogens + "b1<cr>x<cr>");
  EXPECT_FALSE(work_window_shows(screen, "Select a, d, or cr"));
  EXPECT_EQ(screen.row_text(24), "    Enter Letter for Command, CR to repeat command, F1 for Help");
}

TEST_F(BondCommand, AtomWithoutRecordsEndsAfterTheKeyAndLeavesTheCounter) {
  const PcScreen screen = run(kTwoHydrogens + "b1<cr>7<cr><cr>w");
  EXPECT_TRUE(work_window_shows(screen, "Select a, d, or cr"));
  EXPECT_FALSE(work_window_shows(screen, "Select Bond"));
  const std::string file = file_text("TEMP.DAT");
  EXPECT_NE(file.find("number(1)\r\n"), std::string::npos);
  EXPECT_EQ(file.find("atomlocation"), std::string::npos);
  EXPECT_EQ(file.find("bondlist"), std::string::npos);
}

// Sodium +1 and chlorine -1 bonded ionically; asking for their bonds again
// lists nothing, and above all no sigma bond of the two ion records.
TEST_F(BondCommand, BondedIonsOfferNoFurtherBond) {
  const std::string ions = "4ana<cr>cl<cr><cr>i1<cr>1<cr>i2<cr>1<cr>";
  const PcScreen offered = run(ions + "b1<cr>2<cr><cr>");
  EXPECT_EQ(work_row(offered, 8), "1  ionic bond 1(1 ion) and 2(-1 ion)");
  EXPECT_EQ(work_row(offered, 9), "Select Bond (use return for none) :");
  const PcScreen screen = run(ions + "b1<cr>2<cr><cr>1<cr>b1<cr>2<cr><cr>");
  EXPECT_EQ(work_row(screen, 7), "Select a, d, or cr  :");
  EXPECT_EQ(work_row(screen, 8), "Select Bond (use return for none) :");
}

// A hydrogen near the edge of the model whose partner would lie past
// -32767: the bond is made, but the partner gets no place rather than one
// wrapped round to the far side.
TEST_F(BondCommand, PartnerBeyondTheCoordinateRangeGetsNoPlace) {
  std::string records = "chemical_name(\"  \")\r\n";
  for (const char* atom : {"1", "2"})
    records += std::string("chemical(a(") + atom + ",\"H\",o(\"1s\",1,\"no\",0)))\r\n";
  const std::string settings =
      "commandactive(\"Atom \")\r\nviewshown(\"Fnt\")\r\ngrid(0)\r\natom_count(3)\r\n";
  // Away from the start, the first atom's 1s points along -X.
  write_file("TEMP.DAT",
             records + "atomlocation(1,l(-32000,12600,12600,0.375,0,0,0,1),1)\r\n" + settings);
  run("4rb1<cr>2<cr><cr>1<cr>w");
  const std::string bonded =
      "chemical_name(\"  \")\r\n"
      "chemical(a(2,\"H\",o(\"1s\",1,\"\xE5\",1)))\r\n"
      "chemical(a(1,\"H\",o(\"1s\",1,\"\xE5\",2)))\r\n";
  std::string want =
      bonded + "atomlocation(1,l(-32000,12600,12600,0.375,0,0,0,1),1)\r\n" + settings;
  want.replace(want.find("Atom "), 5, "Bond ");
  EXPECT_EQ(file_text("TEMP.DAT"), want);
}

TEST_F(BondCommand, WorkedMoleculesComeOutByteForByte) {
  struct Case {
    const char* name;
    std::string keys;
  };
  const Case cases[] = {
      {"h2.DAT", kTwoHydrogens + "b1<cr>2<cr><cr>1<cr>w"},
      {"methane.DAT",
       "4ac<cr>h<cr>h<cr>h<cr>h<cr><cr>h1<cr>5<cr>"
       "b1<cr>2<cr><cr>1<cr>b1<cr>3<cr><cr>1<cr>"
       "b1<cr>4<cr><cr>1<cr>b1<cr>5<cr><cr>1<cr>w"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(c.keys);
    const std::string expected = data_file(c.name);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(file_text("TEMP.DAT"), expected);
  }
}

}  // namespace
}  // namespace orbiteka::testing

// Tests of atom entry: the periodic chart text, the capitals rule and the
// nine orbital records a new atom gets.
#include "geometry/atom_entry.h"

#include <gtest/gtest.h>

#include "platform/base/cp437.h"

namespace orbiteka {
namespace {

TEST(PeriodicChart, EighteenLinesOfSeventyThreePcCharacters) {
  const auto& chart = periodic_chart();
  for (const std::string& line : chart) {
    SCOPED_TRACE(cp437_to_utf8(line));
    // size() counts bytes. A box character takes three bytes in UTF-8 but one in the PC set, so a
    // line left in UTF-8 would come out too long here.
    EXPECT_EQ(line.size(), static_cast<std::size_t>(kChartWidth));
    for (char c : line) EXPECT_NE(c, '?');
  }
  EXPECT_EQ(cp437_to_utf8(chart[0]),
            "┌───┐      ╔═══════ Selected Atoms ════════╗                        ┌───┐");
  EXPECT_EQ(cp437_to_utf8(chart[7]),
            "│ K │ Ca│ Sc│ Ti│ V │ Cr│ Mn│ Fe│ Co│ Ni│ Cu│ Zn│ Ga│ Ge│ As│ Se│ Br│ Kr│");
  EXPECT_EQ(cp437_to_utf8(chart[17]),
            "                └───┴───┴───┴───┴───┴───┴───┴───┴───┴───┴───┴───┴───┴───┘");
  // The box characters are single PC bytes.
  EXPECT_EQ(static_cast<unsigned char>(chart[0][0]), 0xDA);
  EXPECT_EQ(static_cast<unsigned char>(chart[0][11]), 0xC9);
  EXPECT_EQ(static_cast<unsigned char>(chart[1][11]), 0xBA);
}

TEST(AtomEntry, CapitalsChangeOnlyLetters) {
  EXPECT_EQ(to_capitals("cl"), "CL");
  EXPECT_EQ(to_capitals("Na"), "NA");
  // The blank, the digit, the hyphen and the PC byte 0x84, an a with umlaut, pass unchanged: only
  // the plain letters are raised.
  EXPECT_EQ(to_capitals(" c1-\x84"), " C1-\x84");
  EXPECT_EQ(to_capitals(""), "");
}

TEST(AtomEntry, SodiumGetsNineFreeRecordsInOrder) {
  MoleculeStore store;
  ASSERT_TRUE(append_atom_orbitals(store, 1, "NA"));
  // The whole list is compared, so order counts as well as content: one s orbital, three p, then
  // five d. The electrons add up to 1 + 2 + 2 + 2 = 7, and a d orbital without electrons still
  // gets its record.
  const std::vector<Chemical> want = {
      {1, "NA", {"3s", 1, "no", 0}},    {1, "NA", {"2p(x)", 2, "no", 0}},
      {1, "NA", {"2p(y)", 2, "no", 0}}, {1, "NA", {"2p(z)", 2, "no", 0}},
      {1, "NA", {"3d(a)", 0, "no", 0}}, {1, "NA", {"3d(b)", 0, "no", 0}},
      {1, "NA", {"3d(c)", 0, "no", 0}}, {1, "NA", {"3d(d)", 0, "no", 0}},
      {1, "NA", {"3d(e)", 0, "no", 0}},
  };
  EXPECT_EQ(store.chemical.records(), want);
}

TEST(AtomEntry, AtomsAreAppendedInEntryOrder) {
  MoleculeStore store;
  ASSERT_TRUE(append_atom_orbitals(store, 1, "H"));
  ASSERT_TRUE(append_atom_orbitals(store, 2, "O"));
  ASSERT_TRUE(append_atom_orbitals(store, 3, "H"));
  const auto records = store.chemical.records();
  ASSERT_EQ(records.size(), 27u);
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    // Nine records an atom: indexes 0 to 8 give atom 1, 9 to 17 atom 2 and 18 to 26 atom 3.
    EXPECT_EQ(records[i].atom_no, static_cast<Int16>(i / 9 + 1));
  }
  // Hydrogen: one electron in 1s, eight empty records.
  EXPECT_EQ(records[0].orbital, (Orbital{"1s", 1, "no", 0}));
  for (std::size_t i = 1; i < 9; ++i) EXPECT_EQ(records[i].orbital.electrons, 0);
  EXPECT_EQ(records[9].orbital.name, "2s");
  EXPECT_EQ(records[9].element, "O");
}

TEST(AtomEntry, OnlyExactTableSymbolsAreAccepted) {
  // Case and blanks are not forgiven, so "Cl" fails as typed. "A" is refused although it begins
  // the accepted "AM": a prefix is not enough. Each symbol gets a fresh store, which shows that a
  // refusal appends nothing.
  for (std::string_view symbol : {"Cl", " C", "C ", "A", "LW", "CM", "", "XX"}) {
    SCOPED_TRACE(std::string(symbol));
    MoleculeStore store;
    EXPECT_FALSE(append_atom_orbitals(store, 1, symbol));
    EXPECT_TRUE(store.chemical.empty());
  }
  MoleculeStore store;
  EXPECT_TRUE(append_atom_orbitals(store, 1, "AM"));
}

}  // namespace
}  // namespace orbiteka

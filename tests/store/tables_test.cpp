// Tests of the constant chemistry tables: row counts, lookups, the direction
// rules, the electron-pair rule and consistency checks that catch rows typed
// wrongly (unknown elements, misplaced rows, malformed names).
#include "store/tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace orbiteka {
namespace {

// The tables are as long as the rows typed in them: a row left out or typed
// twice shows here.
TEST(Tables, RowCounts) {
  // With one row per element from hydrogen to americium, the count equals the last atomic number,
  // 95, on which the row lookups by number below rely.
  EXPECT_EQ(element_table().size(), 95u);
  EXPECT_EQ(hybrid_table().size(), 166u);
  EXPECT_EQ(ion_table().size(), 104u);
}

// ---- element table ----

TEST(ElementTable, CarbonRow) {
  const auto c = find_element("C");
  // The assertion ends the test when the row is missing, because reading through an empty optional
  // is undefined.
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->symbol, "C");
  EXPECT_EQ(c->s_shell, "2s");
  EXPECT_EQ(c->s, 2);
  EXPECT_EQ(c->p_shell, "2p");
  // The two p electrons sit in separate orbitals, hence 1, 1, 0 and not 2, 0, 0. The outer
  // parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(c->p, (std::array<Int16, 3>{1, 1, 0}));
  EXPECT_EQ(c->d_shell, "3d");
  EXPECT_EQ(c->d, (std::array<Int16, 5>{0, 0, 0, 0, 0}));
  EXPECT_EQ(c->colour, 4);
}

TEST(ElementTable, SymbolsAreExactCapitals) {
  struct Case {
    std::string_view symbol;
    bool found;
  };
  // A match needs the whole symbol in the same case: "Cl" does not find "CL", and the trailing
  // space in "C " is not trimmed. No match gives an empty optional, also for an empty symbol.
  const Case cases[] = {
      {"CL", true},  {"Cl", false}, {"cl", false}, {"c", false},
      {"AM", true},  {"CM", false},  // curium: the table ends with americium
      {"BK", false}, {"LR", false}, {"", false},   {"C ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.symbol));
    EXPECT_EQ(find_element(c.symbol).has_value(), c.found);
  }
}

TEST(ElementTable, RowsInAtomicOrder) {
  struct Case {
    int number;
    std::string_view symbol;
  };
  const Case cases[] = {{1, "H"},   {2, "HE"}, {6, "C"},   {17, "CL"}, {26, "FE"},
                        {47, "AG"}, {53, "I"}, {57, "LA"}, {74, "W"},  {79, "AU"},
                        {82, "PB"}, {92, "U"}, {94, "PU"}, {95, "AM"}};
  const auto table = element_table();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // Atomic numbers count from 1 and indexes from 0, so americium, 95, is read at index 94.
    EXPECT_EQ(table[c.number - 1].symbol, c.symbol);
  }
}

// Whole rows are compared here, among them the first and the last. The shells of one row need not
// share a number: niobium pairs 5s with a full 4p and a partly filled 4d.
TEST(ElementTable, SpotCheckedRows) {
  struct Case {
    int number;
    ElementRow want;
  };
  const Case cases[] = {
      {1, {"H", "1s", 1, "2p", {0, 0, 0}, "3d", {0, 0, 0, 0, 0}, 1}},
      {24, {"CR", "4s", 1, "4p", {0, 0, 0}, "3d", {1, 1, 1, 1, 1}, 6}},
      {41, {"NB", "5s", 1, "4p", {2, 2, 2}, "4d", {1, 1, 1, 1, 0}, 5}},
      {46, {"PD", "4s", 2, "5p", {0, 0, 0}, "4d", {2, 2, 2, 2, 2}, 12}},
      {58, {"CE", "6s", 2, "5p", {2, 2, 2}, "5d", {2, 2, 2, 2, 2}, 4}},
      {64, {"GD", "6s", 2, "5p", {2, 2, 2}, "5d", {1, 0, 0, 0, 0}, 2}},
      {78, {"PT", "6s", 1, "6p", {0, 0, 0}, "5d", {2, 2, 2, 2, 1}, 11}},
      {87, {"FR", "7s", 1, "6p", {2, 2, 2}, "5d", {2, 2, 2, 2, 2}, 1}},
      {95, {"AM", "7s", 2, "6p", {2, 2, 2}, "6d", {1, 1, 0, 0, 0}, 1}},
  };
  const auto table = element_table();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const ElementRow& got = table[c.number - 1];
    // Comparing field by field makes a failure name the wrong column, while the trace gives the
    // atomic number.
    EXPECT_EQ(got.symbol, c.want.symbol);
    EXPECT_EQ(got.s_shell, c.want.s_shell);
    EXPECT_EQ(got.s, c.want.s);
    EXPECT_EQ(got.p_shell, c.want.p_shell);
    EXPECT_EQ(got.p, c.want.p);
    EXPECT_EQ(got.d_shell, c.want.d_shell);
    EXPECT_EQ(got.d, c.want.d);
    EXPECT_EQ(got.colour, c.want.colour);
  }
}

TEST(ElementTable, EveryRowIsWellFormed) {
  const std::set<std::string_view> s_shells = {"1s", "2s", "3s", "4s", "5s", "6s", "7s"};
  const std::set<std::string_view> d_shells = {"3d", "4d", "5d", "6d"};
  std::set<std::string_view> seen;
  for (const ElementRow& row : element_table()) {
    SCOPED_TRACE(std::string(row.symbol));
    // The second part of the insert result is false when the symbol was already in the set, so a
    // row typed twice fails at its second appearance.
    EXPECT_TRUE(seen.insert(row.symbol).second) << "duplicate symbol";
    EXPECT_TRUE(std::ranges::all_of(row.symbol, [](char ch) { return ch >= 'A' && ch <= 'Z'; }));
    EXPECT_TRUE(s_shells.contains(row.s_shell));
    EXPECT_TRUE(is_p_shell(row.p_shell));
    EXPECT_TRUE(d_shells.contains(row.d_shell));
    // One orbital holds at most two electrons. The same check serves the single s count and each
    // entry of the p and d arrays.
    auto in_range = [](Int16 n) { return n >= 0 && n <= 2; };
    EXPECT_TRUE(in_range(row.s));
    EXPECT_TRUE(std::ranges::all_of(row.p, in_range));
    EXPECT_TRUE(std::ranges::all_of(row.d, in_range));
    EXPECT_GE(row.colour, 0);
    EXPECT_LE(row.colour, 15);
  }
}

// ---- hybrid table ----

TEST(HybridTable, FindTakesTheFirstMatchingRow) {
  struct Case {
    std::string_view element;
    Int16 valence;
    Int16 order;
    // An empty name means that no row is expected; the radius of such a case is not compared.
    std::optional<std::string_view> name;
    double radius;
  };
  // Element, valence and order must all match, the sign included: oxygen with valence -6 and order
  // 2 gives "sp_5", but with valence 6 it gives nothing. Carbon has no order 4, and no nearby row
  // is used in its place.
  const Case cases[] = {
      {"C", 4, 1, "sp3_5", 0.7},  // first of five carbon rows with valence 4, order 1
      {"C", 4, 2, "sp", 0.643},      {"C", 4, 3, "p", 0.6},        {"N", 3, 1, "p", 0.73},
      {"O", -6, 2, "sp_5", 0.7},     {"O", 2, 2, "p", 0.654},      {"SI", 4, 2, "sp3", 1.0},
      {"NI", 1, 1, "d2sp3", 1.54},   {"SE", 2, 2, "p", 1.075},     {"PO", 4, 1, "d3d3", 1.58},
      {"C", 4, 4, std::nullopt, 0},  {"C", 2, 1, std::nullopt, 0}, {"c", 4, 1, std::nullopt, 0},
      {"HE", 0, 1, std::nullopt, 0}, {"O", 6, 2, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " " + std::to_string(c.valence) + " " +
                 std::to_string(c.order));
    const auto got = find_hybrid(c.element, c.valence, c.order);
    // Presence is compared first, so past this line the optional and the expectation are either
    // both filled or both empty, and the empty pairs are skipped.
    ASSERT_EQ(got.has_value(), c.name.has_value());
    if (!got) continue;
    EXPECT_EQ(got->name, *c.name);
    EXPECT_DOUBLE_EQ(got->radius, c.radius);
  }
}

TEST(HybridTable, RowsPerElement) {
  struct Case {
    std::string_view element;
    std::size_t count;
  };
  // An element without hybrids gives an empty list, even when the element table knows it, as with
  // "HE" and "AM". "Ti" finds nothing although "TI" has two rows.
  const Case cases[] = {{"TI", 2}, {"TL", 2}, {"F", 1},  {"HE", 0}, {"C", 9},
                        {"N", 8},  {"P", 7},  {"PU", 1}, {"Ti", 0}, {"AM", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.element));
    EXPECT_EQ(hybrids_of(c.element).size(), c.count);
  }
}

// The order of rows is behaviour, because find_hybrid takes the first match. For carbon with
// valence 4 and order 2, "sp" stands before "sp2", so swapping them would change the lookup's
// answer from 0.643 to 0.666.
TEST(HybridTable, CarbonRowsInTableOrder) {
  struct Want {
    Int16 valence;
    Int16 order;
    std::string_view name;
    double radius;
  };
  const Want want[] = {{4, 1, "sp3_5", 0.7}, {4, 1, "sp3_6", 0.7}, {4, 1, "sp", 0.691},
                       {4, 1, "sp2", 0.74},  {4, 1, "sp3", 0.772}, {4, 2, "sp", 0.643},
                       {4, 2, "sp2", 0.666}, {4, 3, "p", 0.6},     {4, 3, "sp", 0.602}};
  const auto rows = hybrids_of("C");
  // The sizes must agree before the loop, which indexes the expected rows by the length of the
  // result.
  ASSERT_EQ(rows.size(), std::size(want));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].element, "C");
    EXPECT_EQ(rows[i].valence, want[i].valence);
    EXPECT_EQ(rows[i].order, want[i].order);
    EXPECT_EQ(rows[i].name, want[i].name);
    EXPECT_DOUBLE_EQ(rows[i].radius, want[i].radius);
  }
}

TEST(HybridTable, SpotCheckedRows) {
  struct Case {
    std::string_view element;
    std::size_t position;  // from 1, within the element's rows
    HybridRow want;
  };
  const Case cases[] = {
      {"H", 1, {"H", 1, 1, "s", 0.375}},     {"B", 3, {"B", 3, 1, "sp3", 0.92}},
      {"O", 5, {"O", -6, 2, "sp", 0.58}},    {"P", 6, {"P", 5, 1, "dsp3", 1.1}},
      {"MN", 4, {"MN", 7, 2, "d3s", 1.02}},  {"SB", 4, {"SB", 5, 1, "sd", 1.48}},
      {"TE", 3, {"TE", 4, 1, "p3d3", 1.55}}, {"XE", 3, {"XE", 1, 1, "d2sp3", 1.7}},
      {"PT", 2, {"PT", 4, 2, "dsp2", 1.34}}, {"U", 2, {"U", 6, 2, "d3s", 1.41}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " row " + std::to_string(c.position));
    const auto rows = hybrids_of(c.element);
    // Positions count from 1, so a list of exactly that length is enough: position 3 reads index
    // 2. A shorter list stops the test before the index is used.
    ASSERT_GE(rows.size(), c.position);
    const HybridRow& got = rows[c.position - 1];
    EXPECT_EQ(got.valence, c.want.valence);
    EXPECT_EQ(got.order, c.want.order);
    EXPECT_EQ(got.name, c.want.name);
    EXPECT_DOUBLE_EQ(got.radius, c.want.radius);
  }
  // The ends of the whole table are pinned as well, which shows a row added before hydrogen or
  // after plutonium.
  const auto table = hybrid_table();
  EXPECT_EQ(table.front().element, "H");
  EXPECT_EQ(table.back().element, "PU");
  EXPECT_EQ(table.back().name, "d2sp3");
  EXPECT_DOUBLE_EQ(table.back().radius, 1.72);
}

// Rows of one element stand together and every element is in the element table.
template <typename Row>
void expect_grouped_by_known_element(std::span<const Row> table) {
  // Holds the elements whose run of rows has ended. An element found here again has rows in two
  // places.
  std::set<std::string_view> finished;
  std::string_view current;
  for (const Row& row : table) {
    SCOPED_TRACE(std::string(row.element));
    EXPECT_TRUE(find_element(row.element).has_value()) << "unknown element";
    // Only a change of element does any work. For rows H, H, B, H the step to B marks H as
    // finished, and the last H then fails because it is in the set.
    if (row.element != current) {
      finished.insert(current);
      EXPECT_FALSE(finished.contains(row.element)) << "element rows split";
      current = row.element;
    }
  }
}

TEST(HybridTable, RowsAreConsistent) {
  // The row type is deduced from the argument, so the table function has to return a span of const
  // rows; a vector would not convert during deduction.
  expect_grouped_by_known_element(hybrid_table());
  for (const HybridRow& row : hybrid_table()) {
    SCOPED_TRACE(std::string(row.element) + " " + std::string(row.name));
    // Negative valences are allowed, as in oxygen's -6 rows; only zero is ruled out.
    EXPECT_NE(row.valence, 0);
    EXPECT_GE(row.order, 1);
    EXPECT_LE(row.order, 3);
    EXPECT_GT(row.radius, 0.0);
    EXPECT_LT(row.radius, 2.5);
    // A name is orbital letters and digits, starting with a letter, with an
    // optional "_5" or "_6" variant suffix.
    std::string_view name = row.name;
    // The length test keeps size() - 2 from wrapping around for one-letter names such as "s", and
    // leaves at least one character before the suffix. "sp3_5" has its underscore at index 3 and
    // is cut to "sp3".
    if (name.size() > 2 && name[name.size() - 2] == '_') {
      EXPECT_TRUE(name.back() == '5' || name.back() == '6');
      name.remove_suffix(2);
    }
    // The character check below holds trivially for an empty name, so emptiness is ruled out
    // first.
    ASSERT_FALSE(name.empty());
    // The function takes a string view, so the first letter is passed as a view of length one. A
    // leading shell number, as in "2sp3", is not allowed in this table.
    EXPECT_TRUE(is_orbital_letter(name.substr(0, 1)));
    // With the suffix removed, an underscore left anywhere fails here, and so does the digit 0.
    EXPECT_TRUE(std::ranges::all_of(name, [](char ch) {
      return ch == 's' || ch == 'p' || ch == 'd' || (ch >= '1' && ch <= '9');
    }));
  }
}

// ---- ion table ----

TEST(IonTable, FindIon) {
  struct Case {
    std::string_view element;
    Int16 charge;
    std::optional<double> radius;
  };
  // The charge must match exactly: selenium has rows for -2, 6 and 4, and asking for 2 gives
  // nothing instead of the nearest row. Hydrogen is listed with -1 only among the two charges
  // tried.
  const Case cases[] = {
      {"SE", -2, 1.96}, {"SE", 6, 0.42},         {"SE", 4, 0.4},          {"SE", 2, std::nullopt},
      {"H", -1, 2.08},  {"S", -2, 1.855},        {"BI", -3, 2.217},       {"NA", 1, 1.0},
      {"AM", 4, 0.85},  {"HE", 0, std::nullopt}, {"Na", 1, std::nullopt}, {"H", 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " " + std::to_string(c.charge));
    const auto got = find_ion(c.element, c.charge);
    ASSERT_EQ(got.has_value(), c.radius.has_value());
    if (got) {
      EXPECT_DOUBLE_EQ(*got, *c.radius);
    }
  }
}

TEST(IonTable, RowsInTableOrder) {
  const auto se = ions_of("SE");
  // The size is asserted because the next lines index the rows directly.
  ASSERT_EQ(se.size(), 3u);
  EXPECT_EQ(se[0].charge, -2);
  // The rows are not sorted by charge: 6 comes before 4, and the list must keep the order of the
  // table.
  EXPECT_EQ(se[1].charge, 6);
  EXPECT_EQ(se[2].charge, 4);
  EXPECT_DOUBLE_EQ(se[2].radius, 0.4);
  EXPECT_EQ(ions_of("MN").size(), 3u);
  EXPECT_TRUE(ions_of("HE").empty());

  const auto table = ion_table();
  EXPECT_EQ(table.front().element, "H");
  EXPECT_EQ(table.front().charge, -1);
  EXPECT_EQ(table.back().element, "AM");
  EXPECT_EQ(table.back().charge, 4);
  EXPECT_DOUBLE_EQ(table.back().radius, 0.85);
}

TEST(IonTable, RowsAreConsistent) {
  expect_grouped_by_known_element(ion_table());
  for (const IonRow& row : ion_table()) {
    SCOPED_TRACE(std::string(row.element) + " " + std::to_string(row.charge));
    // A charge of zero would be a neutral atom, not an ion. The bounds on both sides catch a
    // slipped sign or digit.
    EXPECT_NE(row.charge, 0);
    EXPECT_GE(row.charge, -4);
    EXPECT_LE(row.charge, 7);
    EXPECT_GT(row.radius, 0.0);
    EXPECT_LT(row.radius, 3.0);
  }
}

// ---- direction table ----

TEST(DirectionTable, LobeDirection) {
  struct Case {
    std::string_view mark;
    std::string_view tail;
    double angle1;
    double angle2;
  };
  // Angles are in radians, so 1.5708 is a quarter turn and 3.1416 a half turn. The mark decides
  // between the rows of one axis orbital: "p(x)" gives 1.5708 for pi and 0 for sigma. For "p(y)",
  // ion and sigma marks give the same angles. A tail that matches no row gives two zeros and no
  // error.
  const Case cases[] = {
      // the pi rows come first and only for the pi mark
      {kPiMark, "p(x)", 1.5708, 0},
      {kSigmaMark, "p(x)", 0, 0},
      {kPiMark, "p(y)", 0, 0},
      {kSigmaMark, "p(y)", 0, 1.5708},
      {kIonMark, "p(y)", 0, 1.5708},
      {kPiMark, "p(z)", 0, 0},
      {kSigmaMark, "p(z)", 1.5708, 0},
      // lobes: stem followed by one mark
      {kSigmaMark, "p`", 3.1416, 0},
      {kSigmaMark, "p_6`", 1.885, 0},
      {kSigmaMark, "p2^", 4.189, 0},
      {kSigmaMark, "p3'", 0, 1.5708},
      {kPiMark, "p3`", 0.52, -0.34},
      {kSigmaMark, "p3~", 4.71, -0.34},
      {kSigmaMark, "p3_5'", 4.08, -0.78},
      {kSigmaMark, "p3_6^", 2.0944, 0},
      {kSigmaMark, "sp2'", 1.5708, 0},
      {kSigmaMark, "sp3'", 0, -1.5708},
      {kSigmaMark, "sp3+", 4.1888, 0},
      {kSigmaMark, "2sp2~", 3.1416, -0.5},
      {kSigmaMark, "2sp3:", 4.71239, 0},
      {kSigmaMark, "p3d2:", 4.7124, 0},
      {kSigmaMark, "3s~", 4.71, -0.34},
      {kSigmaMark, "4s+", 4.7124, -0.5},
      // everything else falls to the last row
      {kSigmaMark, "d'", 0, 0},
      {kPiMark, "d'", 0, 0},
      {kSigmaMark, "p3", 0, 0},    // stem without its mark
      {kSigmaMark, "p3''", 0, 0},  // two marks
      {kSigmaMark, "p3:", 0, 0},   // a mark the stem has no row for
      {kSigmaMark, "5s'", 0, 0},
      {kSigmaMark, "", 0, 0},
  };
  for (const Case& c : cases) {
    // The trace tells pi from the rest only; sigma and ion cases both print "other".
    SCOPED_TRACE(std::string(c.tail) + (c.mark == kPiMark ? " pi" : " other"));
    const LobeAngles got = lobe_direction(c.mark, c.tail);
    // The comparison allows only a few units in the last binary place, so differently rounded
    // values stay distinct: 4.71, 4.7124 and 4.71239 must each be returned as typed.
    EXPECT_DOUBLE_EQ(got.angle1, c.angle1);
    EXPECT_DOUBLE_EQ(got.angle2, c.angle2);
  }
}

// ---- small rules ----

TEST(ElectronPairRule, Cases) {
  struct Case {
    int n1;
    int n2;
    std::string_view key;
    bool holds;
  };
  // One electron on each side passes with all three keys tried. Key "a" also accepts 2 and 1, 1
  // and 2, and 2 and 2, but not 2 and 0; key "d" accepts 2 and 0 in either order, but not 2 and 1.
  // Keys are compared whole and by case, so "A" and "aa" do not act as "a".
  const Case cases[] = {
      {2, 1, "a", true},  {1, 2, "a", true},  {2, 2, "a", true},   {2, 0, "d", true},
      {0, 2, "d", true},  {1, 1, "", true},   {1, 1, "a", true},   {1, 1, "d", true},
      {2, 1, "d", false}, {2, 1, "", false},  {2, 1, "A", false},  {2, 0, "a", false},
      {2, 2, "d", false}, {1, 0, "d", false}, {0, 0, "a", false},  {0, 0, "d", false},
      {0, 0, "", false},  {2, 0, "", false},  {2, 2, "aa", false},
  };
  for (const Case& c : cases) {
    // The quotes make an empty key visible in a failure message.
    SCOPED_TRACE(std::to_string(c.n1) + " " + std::to_string(c.n2) + " \"" + std::string(c.key) +
                 "\"");
    EXPECT_EQ(electron_pair_rule(c.n1, c.n2, c.key), c.holds);
  }
}

TEST(NameTests, PShellAndOrbitalLetter) {
  // The shell numbers 2 to 6 are accepted, and 1 and 7 are refused on either side of them. The
  // text must end after the letter, so "2p(x)" is an orbital name and not a shell.
  for (std::string_view s : {"2p", "3p", "4p", "5p", "6p"}) EXPECT_TRUE(is_p_shell(s)) << s;
  for (std::string_view s : {"1p", "7p", "2s", "p", "2P", "", "2p(x)"}) {
    EXPECT_FALSE(is_p_shell(s)) << s;
  }
  // Exactly one small letter is accepted, and "f" is not among them.
  for (std::string_view s : {"s", "p", "d"}) EXPECT_TRUE(is_orbital_letter(s)) << s;
  for (std::string_view s : {"f", "S", "sp", "", "2s"}) EXPECT_FALSE(is_orbital_letter(s)) << s;
}

TEST(LobeMarks, CharacterCodes) {
  // Comparing whole arrays fixes the order of the marks as well as their codes. The lobe names
  // depend on these characters: 39 is the apostrophe that ends "p3'" in the direction cases.
  EXPECT_EQ(kLobeMarks, (std::array<char, 6>{39, 96, 94, 126, 43, 58}));
}

}  // namespace
}  // namespace orbiteka

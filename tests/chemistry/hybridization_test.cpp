// Tests of hybridization: lobe names, the record order and electron counts
// a build leaves, the preparations, the redistribution of electrons, the
// refusal of builds that cannot complete, and a run over the whole hybrid
// table.
#include "chemistry/hybridization.h"

#include <gtest/gtest.h>

#include "chemistry/ionization.h"
#include "tests/chemistry/chemistry_fixture.h"

namespace orbiteka {
namespace {

using testing::Orbitals;
using testing::orbitals_of;
using testing::store_with_atoms;

HybridRow row_of(std::string_view element, std::string_view name) {
  for (const HybridRow& row : hybrids_of(element))
    if (row.name == name) return row;
  ADD_FAILURE() << "no hybrid row " << name << " for " << element;
  return {};
}

const Orbitals kEmptyD3 = {{"3d(a)", 0}, {"3d(b)", 0}, {"3d(c)", 0}, {"3d(d)", 0}, {"3d(e)", 0}};

Orbitals concat(Orbitals head, const Orbitals& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST(Hybrid, LobeNamesGiveTheFirstLetterTheHighestMark) {
  EXPECT_EQ(lobe_name("sp3", 4, 1), "sp3~");
  EXPECT_EQ(lobe_name("sp3", 4, 2), "sp3^");
  EXPECT_EQ(lobe_name("sp3", 4, 3), "sp3`");
  EXPECT_EQ(lobe_name("sp3", 4, 4), "sp3'");
  EXPECT_EQ(lobe_name("d5s", 6, 1), "d5s:");
  EXPECT_EQ(lobe_name("d5s", 6, 2), "d5s+");
  EXPECT_EQ(lobe_name("sp", 2, 1), "sp`");
}

TEST(Hybrid, BuildTableKnowsFifteenNames) {
  EXPECT_EQ(hybrid_build_table().size(), 15u);
  for (std::string_view name : {"s", "p", "sd", "p3d", "p3d3", "d3d3"}) {
    SCOPED_TRACE(std::string(name));
    EXPECT_EQ(find_hybrid_build(name), nullptr);
  }
  ASSERT_NE(find_hybrid_build("dsp2"), nullptr);
  EXPECT_EQ(find_hybrid_build("dsp2")->letters, "sppp");
  EXPECT_EQ(find_hybrid_build("dsp2")->preparation, Preparation::pair_d_electrons);
}

// Each case: one fresh atom of the element, hybridized with the named row;
// the atom's orbitals afterwards, in list order.
TEST(Hybrid, RecordOrderAndElectronsAfterABuild) {
  struct Case {
    std::string_view label, element, hybrid;
    Orbitals want;
  };
  const Case cases[] = {
      {"carbon sp3: one electron in each lobe", "C", "sp3",
       concat({{"sp3~", 1}, {"sp3^", 1}, {"sp3`", 1}, {"sp3'", 1}}, kEmptyD3)},
      {"nitrogen sp3: the first lobe in order holds the pair", "N", "sp3",
       concat({{"sp3~", 2}, {"sp3^", 1}, {"sp3`", 1}, {"sp3'", 1}}, kEmptyD3)},
      {"carbon sp: lobes first, then the two p orbitals", "C", "sp",
       concat(concat({{"sp`", 1}, {"sp'", 1}}, kEmptyD3), {{"2p(z)", 1}, {"2p(y)", 1}})},
      {"oxygen sp: the p lobe comes from the half-filled p(y), not p(x)", "O", "sp",
       concat(concat({{"sp`", 1}, {"sp'", 1}}, kEmptyD3), {{"2p(x)", 2}, {"2p(z)", 2}})},
      {"boron sp2", "B", "sp2",
       concat({{"sp2^", 1}, {"sp2`", 1}, {"sp2'", 1}, {"2p(z)", 0}}, kEmptyD3)},
      {"nickel dsp2: d electrons paired, lobes keep their counts",
       "NI",
       "dsp2",
       {{"dsp2'", 0},
        {"dsp2`", 0},
        {"dsp2^", 0},
        {"dsp2~", 2},
        {"3d(e)", 0},
        {"3d(a)", 2},
        {"3d(b)", 2},
        {"3d(c)", 2},
        {"3d(d)", 2}}},
      {"aluminium sp3d2: two 4d(a) orbitals become the d lobes", "AL", "sp3d2",
       concat({{"sp3d2'", 0},
               {"sp3d2`", 0},
               {"sp3d2^", 0},
               {"sp3d2~", 0},
               {"sp3d2+", 1},
               {"sp3d2:", 2}},
              kEmptyD3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label));
    MoleculeStore store = store_with_atoms({c.element});
    const HybridRow row = row_of(c.element, c.hybrid);
    EXPECT_EQ(hybridize(store, 1, row), HybridOutcome::built);
    EXPECT_EQ(orbitals_of(store, 1), c.want);
    ASSERT_EQ(store.valencelist.size(), 1u);
    EXPECT_EQ(*store.valencelist.first(), (ValenceList{1, row.order, row.valence}));
    for (const Chemical& record : store.chemical) {
      EXPECT_EQ(record.element, std::string(c.element));
      EXPECT_TRUE(is_free(record.orbital));
    }
  }
}

TEST(Hybrid, OnlyTheChosenAtomChanges) {
  MoleculeStore store = store_with_atoms({"H", "C", "H"});
  const auto h1 = records_of_atom(store, 1);
  const auto h3 = records_of_atom(store, 3);
  EXPECT_EQ(hybridize(store, 2, row_of("C", "sp3")), HybridOutcome::built);
  EXPECT_EQ(records_of_atom(store, 1), h1);
  EXPECT_EQ(records_of_atom(store, 3), h3);
}

TEST(Hybrid, NameWithoutBuildLeavesOnlyTheValenceRecord) {
  MoleculeStore store = store_with_atoms({"F"});
  const auto before = store.chemical.records();
  EXPECT_EQ(hybridize(store, 1, row_of("F", "p")), HybridOutcome::not_buildable);
  EXPECT_EQ(store.chemical.records(), before);
  ASSERT_EQ(store.valencelist.size(), 1u);
  EXPECT_EQ(*store.valencelist.first(), (ValenceList{1, 1, 1}));
}

// A build that would run out of free orbitals for one of its letters is
// refused before anything changes: no lobe, no valence record.
TEST(Hybrid, BuildThatCannotCompleteChangesNothing) {
  struct Case {
    std::string_view label, element, first_hybrid, hybrid, bonded;
  };
  const Case cases[] = {
      {"sp3 with a p orbital bonded", "C", "", "sp3", "2p(x)"},
      {"sp3 twice: no s orbital left", "C", "sp3", "sp3", ""},
      {"d5s with a d orbital bonded", "TI", "", "d5s", "3d(c)"},
      {"sp3d2 with the s orbital bonded", "AL", "", "sp3d2", "3s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label));
    MoleculeStore store = store_with_atoms({c.element, "H"});
    if (!c.first_hybrid.empty()) hybridize(store, 1, row_of(c.element, c.first_hybrid));
    if (!c.bonded.empty()) testing::bond_orbital(store, 1, c.bonded, 2);
    const MoleculeStore before = store;
    const HybridBuild* build = find_hybrid_build(c.hybrid);
    ASSERT_NE(build, nullptr);
    EXPECT_FALSE(can_build_hybrid(store, 1, *build));
    EXPECT_TRUE(store == before);
    EXPECT_EQ(hybridize(store, 1, row_of(c.element, c.hybrid)), HybridOutcome::refused);
    EXPECT_TRUE(store == before);
  }
}

TEST(Hybrid, UncheckedBuildStopsPartWay) {
  // What the check protects against: the lobes of the letters before the
  // failing one are already made.
  MoleculeStore store = store_with_atoms({"C", "H"});
  testing::bond_orbital(store, 1, "2p(x)", 2);
  EXPECT_FALSE(run_hybrid_build(store, 1, *find_hybrid_build("sp3")));
  int lobes = 0;
  for (const Chemical& record : store.chemical) lobes += is_lobe_name(record.orbital.name);
  EXPECT_EQ(lobes, 3);
}

TEST(Hybrid, BondedOrbitalsTakeNoPartInRedistribution) {
  MoleculeStore store = store_with_atoms({"C", "H"});
  testing::bond_orbital(store, 1, "2p(x)", 2);
  EXPECT_EQ(hybridize(store, 1, row_of("C", "sp2")), HybridOutcome::built);
  int bonded = 0;
  for (const Chemical& record : records_of_atom(store, 1)) {
    if (is_free(record.orbital)) continue;
    ++bonded;
    EXPECT_EQ(record.orbital, (Orbital{"2p(x)", 1, kSigmaMark, 2}));
  }
  EXPECT_EQ(bonded, 1);
}

// The ion record holds the charge, not electrons: a hybridization after an
// ionization shares out only the electrons the orbitals hold, and the ion
// record keeps its charge.
TEST(Hybrid, IonRecordKeepsItsChargeAndGivesNoElectrons) {
  // C+1: the 2s electron went; three lobes get the three left, the fourth
  // none (the charge taken as electrons would fill it and empty the ion).
  MoleculeStore carbon = store_with_atoms({"C"});
  ASSERT_TRUE(ionize(carbon, 1, 1));
  EXPECT_EQ(hybridize(carbon, 1, row_of("C", "sp3")), HybridOutcome::built);
  EXPECT_EQ(
      orbitals_of(carbon, 1),
      concat(concat({{"sp3^", 1}, {"sp3`", 1}, {"sp3'", 1}, {"ion", 1}}, kEmptyD3), {{"sp3~", 0}}));

  struct Case {
    std::string_view element;
    Int16 charge;
    std::string_view hybrid;
  };
  const Case cases[] = {
      {"C", 4, "sp3"},   {"C", 2, "sp2"},  {"N", 1, "sp"},   {"P", 2, "pd"},
      {"S", 2, "sp3d2"}, {"TI", 2, "d3s"}, {"TI", 1, "d5s"}, {"C", -1, "sp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " " + std::to_string(c.charge) + " " +
                 std::string(c.hybrid));
    MoleculeStore store = store_with_atoms({c.element});
    ASSERT_TRUE(ionize(store, 1, c.charge));
    const auto orbital_electrons = [&] {
      int sum = 0;
      for (const Chemical& record : store.chemical)
        if (record.orbital.name != kIonRecordName) sum += record.orbital.electrons;
      return sum;
    };
    const int before = orbital_electrons();
    EXPECT_EQ(hybridize(store, 1, row_of(c.element, c.hybrid)), HybridOutcome::built);
    EXPECT_EQ(orbital_electrons(), before);
    int ion_records = 0;
    for (const Chemical& record : store.chemical) {
      if (record.orbital.name != kIonRecordName) continue;
      ++ion_records;
      EXPECT_EQ(record.orbital, (Orbital{kIonRecordName, c.charge, "no", 0}));
    }
    EXPECT_EQ(ion_records, 1);
    testing::expect_electrons_in_range(store);
  }
}

TEST(Hybrid, PairDElectronsPairsSingleElectrons) {
  // Manganese: five single d electrons give two pairs and one single.
  MoleculeStore store = store_with_atoms({"MN"});
  pair_d_electrons(store, 1);
  EXPECT_EQ(orbitals_of(store, 1), (Orbitals{{"3d(d)", 0},
                                             {"3d(b)", 0},
                                             {"4s", 2},
                                             {"4p(x)", 0},
                                             {"4p(y)", 0},
                                             {"4p(z)", 0},
                                             {"3d(e)", 1},
                                             {"3d(a)", 2},
                                             {"3d(c)", 2}}));
}

// Every row of the hybrid table, on a fresh atom of its element: buildable
// names build, the others leave only a valence record; no orbital ends with
// fewer than 0 or more than 2 electrons, and no electron is made.
TEST(Hybrid, WholeHybridTable) {
  for (const HybridRow& row : hybrid_table()) {
    SCOPED_TRACE(std::string(row.element) + " " + std::string(row.name));
    MoleculeStore store = store_with_atoms({row.element});
    int electrons_before = 0;
    for (const Chemical& record : store.chemical) electrons_before += record.orbital.electrons;
    const auto before = store.chemical.records();
    const HybridBuild* build = find_hybrid_build(row.name);

    const HybridOutcome outcome = hybridize(store, 1, row);

    testing::expect_electrons_in_range(store);
    int electrons_after = 0;
    for (const Chemical& record : store.chemical) electrons_after += record.orbital.electrons;
    EXPECT_LE(electrons_after, electrons_before);
    ASSERT_EQ(store.valencelist.size(), 1u);
    if (!build) {
      EXPECT_EQ(outcome, HybridOutcome::not_buildable);
      EXPECT_EQ(store.chemical.records(), before);
      continue;
    }
    EXPECT_EQ(outcome, HybridOutcome::built);
    std::size_t lobes = 0;
    for (const Chemical& record : store.chemical)
      lobes += begins_with(record.orbital.name, row.name) &&
               record.orbital.name.size() == row.name.size() + 1;
    EXPECT_EQ(lobes, build->letters.size());
  }
}

}  // namespace
}  // namespace orbiteka

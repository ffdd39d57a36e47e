// Tests of ionization: which orbitals give or take the electrons, the
// record order, the ion and valence records, the refusal of ionizations
// that cannot complete, and a run over every ion of every element.
#include "chemistry/ionization.h"

#include "store/tables.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/chemistry/chemistry_fixture.h"

namespace orbiteka {
namespace {

using testing::Orbitals;
using testing::orbitals_of;
using testing::store_with_atoms;

const Orbitals kEmptyD3 = {{"3d(a)", 0}, {"3d(b)", 0}, {"3d(c)", 0}, {"3d(d)", 0}, {"3d(e)", 0}};

Orbitals concat(Orbitals head, const Orbitals& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST(Ionize, RecordOrderAndElectrons) {
  struct Case {
    std::string_view label, element;
    Int16 charge;
    Orbitals want;
  };
  const Case cases[] = {
      {"sodium +1 empties its s orbital", "NA", 1,
       concat({{"ion", 1}, {"3s", 0}, {"2p(x)", 2}, {"2p(y)", 2}, {"2p(z)", 2}}, kEmptyD3)},
      {"chlorine -1 fills p(z)", "CL", -1,
       concat({{"ion", -1}, {"3p(z)", 2}, {"3s", 2}, {"3p(x)", 2}, {"3p(y)", 2}}, kEmptyD3)},
      {"carbon -4 fills p(x), p(y), then p(z) twice", "C", -4,
       concat({{"ion", -4}, {"2p(z)", 2}, {"2p(y)", 2}, {"2p(x)", 2}, {"2s", 2}}, kEmptyD3)},
      {"magnesium +2 takes both s electrons", "MG", 2,
       concat({{"ion", 2}, {"3s", 0}, {"2p(x)", 2}, {"2p(y)", 2}, {"2p(z)", 2}}, kEmptyD3)},
      {"oxygen -2 fills the half-filled p orbitals in order", "O", -2,
       concat({{"ion", -2}, {"2p(z)", 2}, {"2p(y)", 2}, {"2s", 2}, {"2p(x)", 2}}, kEmptyD3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label));
    MoleculeStore store = store_with_atoms({c.element});
    EXPECT_TRUE(ionize(store, 1, c.charge));
    EXPECT_EQ(orbitals_of(store, 1), c.want);
    const Chemical ion = *first_record_of_atom(store, 1);
    EXPECT_EQ(ion, (Chemical{1, std::string(c.element), Orbital{"ion", c.charge, "no", 0}}));
    EXPECT_EQ(store.valencelist.records(),
              std::vector<ValenceList>(std::abs(c.charge), ValenceList{1, 0, c.charge}));
  }
}

TEST(Ionize, SecondIonizationUsesTheEarlierIonRecord) {
  // The first free record with fewer than 2 electrons is the ion record of
  // charge -1, which the second electron goes to.
  MoleculeStore store = store_with_atoms({"CL"});
  ASSERT_TRUE(ionize(store, 1, -1));
  ASSERT_TRUE(ionize(store, 1, -1));
  EXPECT_EQ(orbitals_of(store, 1),
            concat({{"ion", -1}, {"ion", 0}, {"3p(z)", 2}, {"3s", 2}, {"3p(x)", 2}, {"3p(y)", 2}},
                   kEmptyD3));
  EXPECT_EQ(store.valencelist.size(), 2u);
}

TEST(Ionize, OnlyTheChosenAtomChanges) {
  MoleculeStore store = store_with_atoms({"NA", "CL"});
  const auto chlorine = records_of_atom(store, 2);
  ASSERT_TRUE(ionize(store, 1, 1));
  EXPECT_EQ(records_of_atom(store, 2), chlorine);
}

// An ionization that would run out of free orbitals part way changes
// nothing: no electron moves, no valence record, no ion record.
TEST(Ionize, IonizationThatCannotCompleteChangesNothing) {
  struct Case {
    std::string_view label, element;
    Int16 charge;
    std::string_view bonded;
  };
  const Case cases[] = {
      {"carbon +4 with p(x) bonded has only 3 free electrons", "C", 4, "2p(x)"},
      {"oxygen +6 with p(y) bonded", "O", 6, "2p(y)"},
      {"sodium +1 with everything bonded but empty d", "NA", 1, "*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label));
    MoleculeStore store = store_with_atoms({c.element, "H"});
    if (c.bonded == "*") {
      for (std::string_view name : {"3s", "2p(x)", "2p(y)", "2p(z)"})
        testing::bond_orbital(store, 1, name, 2);
    } else {
      testing::bond_orbital(store, 1, c.bonded, 2);
    }
    const MoleculeStore before = store;
    EXPECT_FALSE(can_ionize(store, 1, c.charge));
    EXPECT_TRUE(store == before);
    EXPECT_FALSE(ionize(store, 1, c.charge));
    EXPECT_TRUE(store == before);
    EXPECT_TRUE(store.valencelist.empty());
  }
}

TEST(Ionize, UncheckedIonizationStopsPartWay) {
  MoleculeStore store = store_with_atoms({"C", "H"});
  testing::bond_orbital(store, 1, "2p(x)", 2);
  EXPECT_FALSE(run_ionization(store, 1, 4));
  EXPECT_EQ(store.valencelist.size(), 3u);
  for (const Chemical& record : store.chemical) EXPECT_NE(record.orbital.name, "ion");
}

// Every ion row of every element, on a fresh atom: the ionization completes,
// moves exactly |charge| electrons, and leaves every orbital with 0 to 2.
TEST(Ionize, WholeIonTable) {
  for (const ElementRow& element : element_table()) {
    for (const IonRow& ion : ions_of(element.symbol)) {
      SCOPED_TRACE(std::string(element.symbol) + " " + std::to_string(ion.charge));
      MoleculeStore store = store_with_atoms({element.symbol});
      auto electrons = [&] {
        int sum = 0;
        for (const Chemical& record : store.chemical)
          if (record.orbital.name != "ion") sum += record.orbital.electrons;
        return sum;
      };
      const int before = electrons();
      ASSERT_TRUE(ionize(store, 1, ion.charge));
      testing::expect_electrons_in_range(store);
      EXPECT_EQ(electrons(), before - ion.charge);
      EXPECT_EQ(store.chemical.size(), 10u);
      EXPECT_EQ(first_record_of_atom(store, 1)->orbital, (Orbital{"ion", ion.charge, "no", 0}));
      EXPECT_EQ(store.valencelist.size(), static_cast<std::size_t>(std::abs(ion.charge)));
    }
  }
}

}  // namespace
}  // namespace orbiteka

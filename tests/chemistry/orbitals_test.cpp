// Tests of the orbital record helpers: the name tests that decide which
// record a change picks, the remove-and-reinsert change, the scratch copy
// used to try changes out, and the bonding radius rules.
#include "chemistry/orbitals.h"

#include <gtest/gtest.h>

#include "tests/chemistry/chemistry_fixture.h"

namespace orbiteka {
namespace {

using testing::orbitals_of;
using testing::store_with_atoms;

TEST(OrbitalNames, Tests) {
  struct Case {
    std::string_view name;
    bool atomic_p_to_8, atomic_s_to_7, lobe, d_orbital;
  };
  const Case cases[] = {
      {"2p(x)", true, false, false, false},
      {"2s", false, true, false, false},
      {"8s", false, false, false, false},  // 8 is past the collecting range
      {"8p(y)", true, false, false, false},
      {"9p(x)", false, false, false, false},
      {"3d(c)", false, false, false, true},
      {"sp3'", false, false, true, false},
      {"pd`", false, false, true, true},  // a pd lobe passes the d-orbital test
      {"d2sp3:", false, false, true, false},
      {"ion", false, false, true, false},  // "i" lies between "a" and "z"
      {"a", false, false, false, false},
      {"z", false, false, false, false},
      {"", false, false, false, false},
      {"2", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(is_atomic_orbital_of(c.name, 'p', '8'), c.atomic_p_to_8);
    EXPECT_EQ(is_atomic_orbital_of(c.name, 's', '7'), c.atomic_s_to_7);
    EXPECT_EQ(is_lobe_name(c.name), c.lobe);
    EXPECT_EQ(is_d_orbital(c.name), c.d_orbital);
  }
}

TEST(OrbitalNames, BeginsWith) {
  EXPECT_TRUE(begins_with("sp3'", "sp"));
  EXPECT_TRUE(begins_with("sp3'", "sp3'"));
  EXPECT_TRUE(begins_with("sp", ""));
  EXPECT_FALSE(begins_with("s", "sp"));  // shorter than the prefix
  EXPECT_FALSE(begins_with("sp3'", "sp3_5"));
}

TEST(OrbitalRecords, FreeNeedsMarkNoAndPartnerZero) {
  EXPECT_TRUE(is_free(Orbital{"1s", 1, "no", 0}));
  EXPECT_FALSE(is_free(Orbital{"1s", 1, kSigmaMark, 2}));
  EXPECT_FALSE(is_free(Orbital{"1s", 1, "no", 2}));
  EXPECT_FALSE(is_free(Orbital{"1s", 1, kIonMark, 0}));
}

TEST(OrbitalRecords, FirstRecordAndFreeSearchFollowListOrder) {
  MoleculeStore store = store_with_atoms({"H", "C"});
  ASSERT_TRUE(first_record_of_atom(store, 2).has_value());
  EXPECT_EQ(first_record_of_atom(store, 2)->element, "C");
  EXPECT_EQ(first_record_of_atom(store, 2)->orbital.name, "2s");
  EXPECT_FALSE(first_record_of_atom(store, 3).has_value());
  EXPECT_FALSE(first_record_of_atom(store, 0).has_value());

  // A changed record moves to the end it is inserted at, and a later
  // search meets it there.
  auto one_electron = [](const Orbital& o) { return o.electrons == 1; };
  const auto px = find_free_record(store, 2, one_electron);
  ASSERT_TRUE(px.has_value());
  EXPECT_EQ(store.chemical.at(*px).orbital.name, "2p(x)");
  set_electrons(store, *px, 1, Insert::back);
  EXPECT_EQ(store.chemical.at(*find_free_record(store, 2, one_electron)).orbital.name, "2p(y)");
  const auto py = find_free_record(store, 2, one_electron);
  set_electrons(store, *py, 2, Insert::front);
  EXPECT_EQ(orbitals_of(store, 2).front(), (std::pair<std::string, int>{"2p(y)", 2}));
  EXPECT_EQ(orbitals_of(store, 2).back(), (std::pair<std::string, int>{"2p(x)", 1}));
  // The hydrogen is untouched.
  EXPECT_EQ(orbitals_of(store, 1).front(), (std::pair<std::string, int>{"1s", 1}));
}

TEST(OrbitalRecords, ScratchCopyHoldsOnlyTheAtomInOrder) {
  MoleculeStore store = store_with_atoms({"H", "C", "H"});
  testing::bond_orbital(store, 2, "2p(y)", 1);
  const MoleculeStore scratch = scratch_copy_of_atom(store, 2);
  EXPECT_EQ(scratch.chemical.size(), 9u);
  EXPECT_EQ(records_of_atom(scratch, 2), records_of_atom(store, 2));
  EXPECT_TRUE(scratch.valencelist.empty());
  EXPECT_TRUE(scratch.atom_count.empty());
}

TEST(BondRadius, Rules) {
  MoleculeStore store = store_with_atoms({"C", "H", "HE", "NA", "CL", "C", "O"});
  // 3: sp3 carbon (order 1, valence 4): the first of carbon's (4, 1) rows
  // whose name the lobe name begins with is "sp", not "sp3".
  store.valencelist.insert_front({1, 1, 4});
  // 1: ionized sodium with valence record (4, 0, 1) finds the ion row (NA, 1).
  store.chemical.insert_front({4, "NA", {"ion", 1, "no", 0}});
  store.valencelist.insert_front({4, 0, 1});
  // 2: an ion whose valence records name no ion row gets the first ion row.
  store.chemical.insert_front({5, "CL", {"ion", -3, "no", 0}});
  store.valencelist.insert_front({5, 0, -3});
  // An ion record without valence records gives no ion radius.
  store.chemical.insert_front({6, "C", {"ion", -4, "no", 0}});
  // 3 over several valence records: the front record is tried first.
  store.valencelist.insert_front({7, 1, 2});
  store.valencelist.insert_front({7, 2, 2});

  struct Case {
    Int16 atom;
    std::string_view element, orbital;
    double want;
  };
  const Case cases[] = {
      {1, "C", "sp3~", 0.691},   // rule 3 with the "sp" prefix
      {1, "C", "2s", 0.7},       // rule 5: the first carbon row
      {2, "H", "1s", 0.375},     // rule 5
      {3, "HE", "1s", 1.0},      // no rows at all
      {4, "NA", "3s", 1.0},      // rule 1
      {5, "CL", "3p(z)", 1.81},  // rule 2
      {6, "C", "2p(x)", 0.7},    // ion without valence records: rules 4 and 5
      {6, "C", "sp2'", 0.691},   // rule 4: "sp" comes before "sp2"
      {6, "C", "p'", 0.6},       // rule 4
      {7, "O", "p'", 0.654},     // rule 3: (2, 2) before (2, 1)
      {7, "O", "sp'", 0.58},     // no (2, x) row fits: rule 4 finds "sp"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " " + std::string(c.orbital));
    EXPECT_DOUBLE_EQ(bond_radius(store, c.atom, c.element, c.orbital), c.want);
  }
}

}  // namespace
}  // namespace orbiteka

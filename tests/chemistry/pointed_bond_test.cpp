// The bond a user points at: which candidate of the Bond command joins
// exactly the two orbitals, with which bond key, and why none does.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "chemistry/bonding.h"
#include "tests/chemistry/chemistry_fixture.h"

namespace orbiteka::testing {
namespace {

// Carbon 1 and 2 (2s2, 2p(x)1, 2p(y)1, 2p(z) empty), oxygen 3 (2s2,
// 2p(x)2, 2p(y)1, 2p(z)1) and hydrogen 4; carbons 1 and 2 share a sigma
// bond through their 2p(x) when `joined`.
MoleculeStore fixture(bool joined) {
  MoleculeStore store = store_with_atoms({"C", "C", "O", "H"});
  if (joined) {
    bond_orbital(store, 1, "2p(x)", 2);
    bond_orbital(store, 2, "2p(x)", 1);
  }
  return store;
}

struct Case {
  const char* name;
  bool joined;
  PointedOrbitals pointed;
  // The bond key, the candidate's mark ("s", "p", or "" for none), the
  // pi alternative's number (0 for none), and what the refusal says.
  const char* key;
  const char* mark;
  int pi_number;
  const char* why_not;
};

const Case kCases[] = {
    {"one electron each", false, {3, "2p(y)", 4, "1s"}, "", "s", 0, ""},
    {"the other half-filled p", false, {3, "2p(z)", 4, "1s"}, "", "s", 0, ""},
    {"sigma taken before pi", false, {1, "2p(x)", 2, "2p(x)"}, "", "s", 5, ""},
    {"pi once a sigma joins them", true, {1, "2p(y)", 2, "2p(y)"}, "", "p", 0, ""},
    {"a pair into an empty orbital", false, {3, "2p(x)", 1, "2p(z)"}, "d", "s", 0, ""},
    {"the empty side first", false, {1, "2p(z)", 3, "2p(x)"}, "d", "s", 0, ""},
    {"same atom",
     false,
     {3, "2p(y)", 3, "2p(z)"},
     "",
     "",
     0,
     "Both orbitals are on atom 3: a bond joins two atoms"},
    {"no such atom", false, {3, "2p(y)", 9, "1s"}, "", "", 0, "There is no atom 9"},
    {"no such orbital", false, {4, "2s", 3, "2p(y)"}, "", "", 0, "Atom 4 has no orbital 2s"},
    {"bonded orbital",
     true,
     {2, "2p(x)", 3, "2p(y)"},
     "",
     "",
     0,
     "2p(x) of atom 2 is already bonded"},
    {"a single electron and an empty orbital",
     true,
     {1, "2p(y)", 2, "2p(z)"},
     "",
     "",
     0,
     "2p(y) of atom 1 has 1, 2p(z) of atom 2 0 electrons: a bond takes 1 and 1, or 2 and 0"},
    {"two p axes, one electron each", true, {3, "2p(z)", 1, "2p(y)"}, "", "s", 0, ""},
    {"a pair and a single electron",
     false,
     {3, "2p(x)", 4, "1s"},
     "",
     "",
     0,
     "2p(x) of atom 3 has 2, 1s of atom 4 1 electrons: a bond takes 1 and 1, or 2 and 0 (B, a: "
     "antibond)"},
    {"two empty orbitals",
     false,
     {1, "2p(z)", 2, "2p(z)"},
     "",
     "",
     0,
     "2p(z) of atom 1 has 0, 2p(z) of atom 2 0 electrons: a bond takes 1 and 1, or 2 and 0"},
    {"a second sigma", true, {1, "2p(y)", 2, "2s"}, "", "", 0, ""},
};

TEST(PointedBond, FindsTheCandidateOrSaysWhyNot) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const MoleculeStore store = fixture(c.joined);
    const PointedOutcome out = pointed_bond(store, c.pointed);
    if (std::string(c.mark).empty()) {
      EXPECT_FALSE(out.bond.has_value());
      if (std::string(c.why_not).empty())
        EXPECT_FALSE(out.why_not.empty());
      else
        EXPECT_EQ(out.why_not, c.why_not);
      continue;
    }
    ASSERT_TRUE(out.bond.has_value()) << out.why_not;
    EXPECT_EQ(out.bond->key, c.key);
    EXPECT_EQ(out.bond->mark, std::string(c.mark) == "s" ? kSigmaMark : kPiMark);
    EXPECT_EQ(out.bond->pi_number.value_or(0), c.pi_number);
    // The candidate the Bond command then lists under that number joins
    // exactly the two orbitals pointed at.
    MoleculeStore copy = store;
    const auto listed = make_candidates(copy, c.pointed.atom1, c.pointed.atom2, out.bond->key);
    ASSERT_TRUE(listed.has_value());
    const auto chosen = make_chosen_bond(copy, out.bond->number);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->orbital1, c.pointed.orbital1);
    EXPECT_EQ(chosen->orbital2, c.pointed.orbital2);
    EXPECT_EQ(chosen->mark, out.bond->mark);
  }
}

// Two p orbitals of different axes between atoms a sigma bond already
// joins: the refusal names the axes' rule.
TEST(PointedBond, APiBondNeedsTheSameAxis) {
  MoleculeStore store = store_with_atoms({"O", "O"});
  bond_orbital(store, 1, "2p(y)", 2);
  bond_orbital(store, 2, "2p(y)", 1);
  const PointedOutcome out = pointed_bond(store, {1, "2p(z)", 2, "2p(z)"});
  ASSERT_TRUE(out.bond.has_value()) << out.why_not;
  EXPECT_EQ(out.bond->mark, kPiMark);
  // Oxygen's 2p(x) holds a pair, so it is 2p(z) against 2p(x) made
  // half-filled: an oxygen whose 2p(x) lost an electron.
  Chemical lone =
      *store.chemical.first_of_atom(2, [](const Chemical& r) { return r.orbital.name == "2p(x)"; });
  const auto ref = store.chemical.find_first_of_atom(
      2, [](const Chemical& r) { return r.orbital.name == "2p(x)"; });
  store.chemical.remove_record(*ref);
  lone.orbital.electrons = 1;
  store.chemical.append_back(lone);
  EXPECT_EQ(pointed_bond(store, {1, "2p(z)", 2, "2p(x)"}).why_not,
            "a pi bond needs two p orbitals of the same axis");
}

// Every pair of free orbitals of the water fixture's atoms: the pointed
// candidate, where there is one, is the one of the same orbitals in the
// Bond command's own list, and the listing it returns is that list.
TEST(PointedBond, AgreesWithTheBondCommandsList) {
  const MoleculeStore store = fixture(true);
  for (Int16 a1 = 1; a1 <= 4; ++a1)
    for (Int16 a2 = 1; a2 <= 4; ++a2)
      for (const Chemical& r1 : records_of_atom(store, a1))
        for (const Chemical& r2 : records_of_atom(store, a2)) {
          const PointedOutcome out =
              pointed_bond(store, {a1, r1.orbital.name, a2, r2.orbital.name});
          if (!out.bond) {
            EXPECT_FALSE(out.why_not.empty());
            continue;
          }
          SCOPED_TRACE(std::to_string(a1) + r1.orbital.name + "-" + std::to_string(a2) +
                       r2.orbital.name);
          MoleculeStore copy = store;
          const auto listed = make_candidates(copy, a1, a2, out.bond->key);
          ASSERT_TRUE(listed.has_value());
          ASSERT_EQ(listed->size(), out.bond->listing.size());
          for (std::size_t i = 0; i < listed->size(); ++i)
            EXPECT_EQ((*listed)[i].bond, out.bond->listing[i].bond);
          const BondCandidate& c = (*listed)[static_cast<std::size_t>(out.bond->number - 1)].bond;
          EXPECT_EQ(c.orbital1, r1.orbital.name);
          EXPECT_EQ(c.orbital2, r2.orbital.name);
        }
}

}  // namespace
}  // namespace orbiteka::testing

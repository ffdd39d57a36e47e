// The candidate list of the Bond command (which pairs of orbitals are
// offered, in which order and with which numbers, and the texts the listing
// shows for them) and the making of the chosen bond.
#include "chemistry/bonding.h"

#include <string>
#include <utility>
#include <vector>

#include "chemistry/ionization.h"
#include "shell/listing.h"
#include "tests/chemistry/chemistry_fixture.h"

namespace orbiteka::testing {
namespace {

// Appends free records (name, electrons) of one atom at the back.
void add_atom(MoleculeStore& store, Int16 atom, const std::string& element,
              const std::vector<std::pair<std::string, int>>& orbitals) {
  // The mark "no" with partner 0 makes a record free. Appending at the back keeps the given order,
  // and the expected candidate numbers below depend on that order.
  for (const auto& [name, electrons] : orbitals)
    store.chemical.append_back({atom, element, {name, static_cast<Int16>(electrons), "no", 0}});
}

std::vector<std::string> texts(const std::vector<ListedCandidate>& lines) {
  std::vector<std::string> out;
  for (const ListedCandidate& line : lines) out.push_back(candidate_text(line));
  return out;
}

// Return asks for one electron from each atom, so of the hydrogens' records only the two 1s1 can
// pair. An s pair gives a sigma line and no pi line.
TEST(BondCandidates, TwoHydrogensGiveOneSigmaLine) {
  MoleculeStore store = store_with_atoms({"H", "H"});
  const auto lines = make_candidates(store, 1, 2, "\r");
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(texts(*lines),
            std::vector<std::string>{"1  sigma bond 1(1s1) and 2(1s1)  [  0,  0]  [  0,  0]"});
  // The fields are the number, the two atoms, their orbitals and the mark; the stored candidate is
  // what a later choice by number looks up.
  EXPECT_EQ(store.bondlist.records(),
            (std::vector<BondCandidate>{{1, 1, 2, "1s", "1s", kSigmaMark}}));
  EXPECT_TRUE(store.number.empty());  // the counter is gone again
}

// Return pairs 1 with 1 only. The key a also takes 2 with 1 and 2 with 2, but not an empty
// orbital. The key d takes the pairs adding up to two electrons: 1+1, 2+0 and 0+2.
TEST(BondCandidates, BondKeyDecidesWhichElectronCountsPair) {
  struct Case {
    int n1, n2;
    const char* key;
    bool offered;
  };
  const Case cases[] = {
      {1, 1, "\r", true},  {1, 1, "a", true},  {1, 1, "d", true},   {2, 1, "a", true},
      {1, 2, "a", true},   {2, 2, "a", true},  {2, 0, "d", true},   {0, 2, "d", true},
      {2, 0, "\r", false}, {0, 2, "a", false}, {2, 2, "\r", false}, {2, 1, "\r", false},
      {2, 2, "d", false},  {0, 0, "d", false}, {1, 0, "d", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n1) + "," + std::to_string(c.n2) + " key " + c.key);
    // A fresh store for each case keeps earlier candidates out. With a single 1s on each side the
    // list can hold one sigma line at most, and a refused pair still returns a value, an empty
    // list.
    MoleculeStore store;
    add_atom(store, 1, "X", {{"1s", c.n1}});
    add_atom(store, 2, "X", {{"1s", c.n2}});
    const auto lines = make_candidates(store, 1, 2, c.key);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->size(), c.offered ? 1u : 0u);
  }
}

// One running number goes through the three kinds. The lone 2p(y) meets both p orbitals of atom 2
// as sigma, but as pi only the one on the same axis, 3p(y). The charges 2 and -1 need opposite
// signs, not equal size, to be offered.
TEST(BondCandidates, SigmaThenPiThenIonicNumberedThroughout) {
  MoleculeStore store;
  add_atom(store, 1, "X", {{"2p(y)", 1}, {"ion", 2}});
  add_atom(store, 2, "Y", {{"3p(y)", 1}, {"2p(z)", 1}, {"ion", -1}});
  const auto lines = make_candidates(store, 1, 2, "\r");
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(texts(*lines), (std::vector<std::string>{
                               "1  sigma bond 1(2p(y)1) and 2(3p(y)1)  [  0, 90]  [  0, 90]",
                               "2  sigma bond 1(2p(y)1) and 2(2p(z)1)  [  0, 90]  [ 90,  0]",
                               "3  pi bond 1(2p(y)1) and 2(3p(y)1)  [  0,  0]  [  0,  0]",
                               "4  ionic bond 1(2 ion) and 2(-1 ion)",
                           }));
  EXPECT_EQ(store.bondlist.records(), (std::vector<BondCandidate>{
                                          {1, 1, 2, "2p(y)", "3p(y)", kSigmaMark},
                                          {2, 1, 2, "2p(y)", "2p(z)", kSigmaMark},
                                          {3, 1, 2, "2p(y)", "3p(y)", kPiMark},
                                          {4, 1, 2, "ion", "ion", kIonMark},
                                      }));
  // The pause flag belongs to the single line: the pi line carries it, the ionic line after it
  // does not.
  EXPECT_TRUE((*lines)[2].pauses);
  EXPECT_FALSE((*lines)[3].pauses);
}

// Once a sigma bond joins the atoms, no second one is offered. The bonded 2p(x) records are no
// longer free, so the 2p(y) pair remains, as pi, and takes number 1.
TEST(BondCandidates, SigmaBondedAtomsStillGetPiCandidates) {
  MoleculeStore store;
  add_atom(store, 1, "C", {{"2p(x)", 1}, {"2p(y)", 1}});
  add_atom(store, 2, "C", {{"2p(x)", 1}, {"2p(y)", 1}});
  // Both records must point at the other atom, or the pair would not count as sigma bonded.
  bond_orbital(store, 1, "2p(x)", 2);
  bond_orbital(store, 2, "2p(x)", 1);
  const auto lines = make_candidates(store, 1, 2, "\r");
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(store.bondlist.records(),
            (std::vector<BondCandidate>{{1, 1, 2, "2p(y)", "2p(y)", kPiMark}}));
}

TEST(BondCandidates, SigmaFromOneSideOnlyDoesNotCountAsBonded) {
  MoleculeStore store;
  add_atom(store, 1, "H", {{"1s", 1}});
  add_atom(store, 2, "H", {{"1s", 1}, {"2s", 1}});
  bond_orbital(store, 2, "2s", 1);  // atom 1 has no record bonded to atom 2
  const auto lines = make_candidates(store, 1, 2, "\r");
  ASSERT_TRUE(lines.has_value());
  // Atom 2's 2s is taken, which leaves 1s with 1s; that pair is still offered as sigma because the
  // bond is recorded on one side only.
  EXPECT_EQ(lines->size(), 1u);
  EXPECT_FALSE(sigma_bonded(store, 1, 2));
}

TEST(BondCandidates, IonsOfTheSameSignGiveNoIonicBond) {
  MoleculeStore store;
  add_atom(store, 1, "NA", {{"ion", 1}});
  add_atom(store, 2, "MG", {{"ion", 2}});
  const auto lines = make_candidates(store, 1, 2, "\r");
  ASSERT_TRUE(lines.has_value());
  EXPECT_TRUE(lines->empty());
}

// Atom 1 has records to go through, so the call succeeds and removes its counter, although no
// orbital is paired with its own atom.
TEST(BondCandidates, SameAtomTwiceGivesNoCandidateButSucceeds) {
  MoleculeStore store = store_with_atoms({"H"});
  const auto lines = make_candidates(store, 1, 1, "\r");
  ASSERT_TRUE(lines.has_value());
  EXPECT_TRUE(lines->empty());
  EXPECT_TRUE(store.bondlist.empty());
  EXPECT_TRUE(store.number.empty());
}

TEST(BondCandidates, NoPairToTestFailsAndLeavesTheCounter) {
  MoleculeStore store = store_with_atoms({"H"});
  // Atom 7 has no records, so there is no pair to test. The result is empty rather than an empty
  // list, and the counter stays behind at its starting value 1.
  EXPECT_FALSE(make_candidates(store, 1, 7, "\r").has_value());
  EXPECT_EQ(store.number.records(), (std::vector<CandidateCounter>{{1}}));
  // A stale counter sits behind the next one and changes no numbering.
  MoleculeStore two = store_with_atoms({"H", "H"});
  // After both inserts the list reads 9, 1. The call counts on its own record in front of them and
  // removes just that one, so numbering starts at 1 and both old records survive.
  two.number.insert_front({1});
  two.number.insert_front({9});
  const auto lines = make_candidates(two, 1, 2, "\r");
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ((*lines)[0].number, 1);
  EXPECT_EQ(two.number.records(), (std::vector<CandidateCounter>{{9}, {1}}));
}

// For 2p(x) the pi direction is turned by 90 degrees from the sigma one. Orbitals such as 1s and
// 3d(a), and the ion record, come out as 0, 0, the same text as 2p(x) in a sigma bond.
TEST(BondCandidates, DirectionsInDegrees) {
  struct Case {
    const Symbol& mark;
    const char* orbital;
    const char* text;
  };
  const Case cases[] = {
      {kSigmaMark, "2p(x)", "  [  0,  0]"}, {kPiMark, "2p(x)", "  [ 90,  0]"},
      {kSigmaMark, "1s", "  [  0,  0]"},    {kSigmaMark, "sp3'", "  [  0, 90]"},
      {kSigmaMark, "3d(a)", "  [  0,  0]"}, {kSigmaMark, "ion", "  [  0,  0]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orbital);
    EXPECT_EQ(direction_text(c.mark, c.orbital), c.text);
  }
}

// Two full orbitals against two empty ones give 2 x 2 = 4 sigma candidates, then one pi for the p
// pair. Number 4 is therefore the last sigma, 2p(x) with 2p(x).
TEST(ChosenBond, BothRecordsGoToTheFrontWithOneElectron) {
  MoleculeStore store;
  add_atom(store, 1, "O", {{"2s", 2}, {"2p(x)", 2}});
  add_atom(store, 2, "B", {{"2s", 0}, {"2p(x)", 0}});
  ASSERT_TRUE(make_candidates(store, 1, 2, "d").has_value());
  ASSERT_EQ(store.bondlist.size(), 5u);  // every full-empty pair, and the p pair as pi
  const auto bond = make_chosen_bond(store, 4);
  ASSERT_TRUE(bond.has_value());
  EXPECT_EQ(*bond, (BondCandidate{4, 1, 2, "2p(x)", "2p(x)", kSigmaMark}));
  // The pair's 2 + 0 electrons end up as one in each record, with the mark and the other atom's
  // number. The second atom's record comes first; the free records keep their order behind the
  // two.
  const std::vector<Chemical> records = store.chemical.records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0], (Chemical{2, "B", {"2p(x)", 1, kSigmaMark, 1}}));
  EXPECT_EQ(records[1], (Chemical{1, "O", {"2p(x)", 1, kSigmaMark, 2}}));
  EXPECT_EQ(records[2], (Chemical{1, "O", {"2s", 2, "no", 0}}));
  EXPECT_EQ(records[3], (Chemical{2, "B", {"2s", 0, "no", 0}}));
  EXPECT_TRUE(store.bondlist.empty());
}

TEST(ChosenBond, IonicBondClearsBothCharges) {
  MoleculeStore store;
  add_atom(store, 1, "NA", {{"ion", 1}});
  add_atom(store, 2, "CL", {{"ion", -1}});
  ASSERT_TRUE(make_candidates(store, 1, 2, "\r").has_value());
  ASSERT_TRUE(make_chosen_bond(store, 1).has_value());
  // The charges 1 and -1 are both replaced by 1, so a bonded ion record no longer tells its sign.
  EXPECT_EQ(store.chemical.records(), (std::vector<Chemical>{{2, "CL", {"ion", 1, kIonMark, 1}},
                                                             {1, "NA", {"ion", 1, kIonMark, 2}}}));
  // Bonded ions no longer offer an ionic bond.
  ASSERT_TRUE(make_candidates(store, 1, 2, "\r").has_value());
  for (const BondCandidate& candidate : store.bondlist.records())
    EXPECT_NE(candidate.mark, kIonMark);
}

// The ion record holds a charge, not an orbital's electrons: whatever its
// charge or bond, and whatever the bond key, it is offered in ionic
// candidates only.
TEST(ChosenBond, IonRecordsTakePartInIonicCandidatesOnly) {
  // Either side may hold the ion record, so both orbital names are checked.
  const auto expect_ion_only_ionic = [](const MoleculeStore& store) {
    for (const BondCandidate& c : store.bondlist) {
      if (c.orbital1 == kIonRecordName || c.orbital2 == kIonRecordName) {
        EXPECT_EQ(c.mark, kIonMark) << c.number << " " << c.orbital1 << " " << c.orbital2;
      }
    }
  };
  const std::string keys[] = {"\r", "a", "d"};

  // Sodium +1 and chlorine -1, then bonded ionically.
  MoleculeStore salt = store_with_atoms({"NA", "CL"});
  ASSERT_TRUE(ionize(salt, 1, 1));
  ASSERT_TRUE(ionize(salt, 2, -1));
  // The store is captured by reference, so the same check runs on the free ions and again after
  // they are bonded. A failed ASSERT leaves this lambda, not the whole test.
  const auto check_every_key = [&](const std::string& when) {
    for (const std::string& key : keys) {
      SCOPED_TRACE(when + ", key " + key);
      ASSERT_TRUE(make_candidates(salt, 1, 2, key).has_value());
      expect_ion_only_ionic(salt);
      // Emptying the list lets the next key be judged by its own candidates.
      remove_candidates(salt);
    }
  };
  check_every_key("ions");
  // The ions' orbitals hold 2 or 0 electrons, so return finds no 1 with 1 and the ionic line is
  // the sole candidate. This call also fills the list from which number 1 is chosen.
  const auto lines = make_candidates(salt, 1, 2, "\r");
  ASSERT_TRUE(lines.has_value());
  ASSERT_EQ(texts(*lines), std::vector<std::string>{"1  ionic bond 1(1 ion) and 2(-1 ion)"});
  ASSERT_TRUE(make_chosen_bond(salt, 1).has_value());
  check_every_key("bonded ions");
  const auto after = make_candidates(salt, 1, 2, "\r");
  ASSERT_TRUE(after.has_value());
  EXPECT_TRUE(after->empty());

  // A free ion record of one electron beside a hydrogen's 1s1.
  MoleculeStore hydride = store_with_atoms({"NA", "H"});
  ASSERT_TRUE(ionize(hydride, 1, 1));
  // A charge of 1 read as an electron count would pair with 1s1 under each of the three keys. Both
  // atom orders are tried, so the ion record stands once on each side.
  for (const std::string& key : keys) {
    SCOPED_TRACE("sodium ion and hydrogen, key " + key);
    ASSERT_TRUE(make_candidates(hydride, 1, 2, key).has_value());
    expect_ion_only_ionic(hydride);
    ASSERT_TRUE(make_candidates(hydride, 2, 1, key).has_value());
    expect_ion_only_ionic(hydride);
    remove_candidates(hydride);
  }
}

// Two hydrogens offer number 1 alone, so 2 matches nothing. The atoms' records stay as they were,
// yet the candidate list is still used up.
TEST(ChosenBond, UnknownNumberRemovesTheCandidatesOnly) {
  MoleculeStore store = store_with_atoms({"H", "H"});
  const std::vector<Chemical> before = store.chemical.records();
  ASSERT_TRUE(make_candidates(store, 1, 2, "\r").has_value());
  EXPECT_FALSE(make_chosen_bond(store, 2).has_value());
  EXPECT_EQ(store.chemical.records(), before);
  EXPECT_TRUE(store.bondlist.empty());
}

}  // namespace
}  // namespace orbiteka::testing

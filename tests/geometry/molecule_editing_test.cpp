// Tests of editing a built molecule: deleting an atom with the renumbering
// of everything that names the higher atoms, recolouring an element, and
// dropping unbonded orbitals.
#include "geometry/molecule_editing.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace orbiteka {
namespace {

Chemical orbital(Int16 atom, const char* element, const char* name, Int16 electrons,
                 const Symbol& mark = kFreeMark, Int16 partner = 0) {
  return Chemical{atom, element, Orbital{name, electrons, mark, partner}};
}

AtomLocation place(Int16 atom, Int16 x, Int16 colour = 1) {
  return AtomLocation{atom, Location{x, 0, 0, 0.5, 0, 0, 0, colour}, 1};
}

// A chain 1-2-3-4 of sigma bonds, each atom with one free orbital too, a
// valence record per atom and a second one for atom 2.
class Chain : public ::testing::Test {
 protected:
  void SetUp() override {
    insert_startup_records(store);
    store.atom_count.replace({5});
    for (Int16 n = 1; n <= 4; ++n) {
      if (n > 1) store.chemical.append_back(orbital(n, "C", "s1", 1, kSigmaMark, n - 1));
      if (n < 4) store.chemical.append_back(orbital(n, "C", "s2", 1, kSigmaMark, n + 1));
      store.chemical.append_back(orbital(n, "C", "p", 0));
      store.atomlocation.append_back(place(n, static_cast<Int16>(n * 1000)));
      store.valencelist.append_back({n, 1, 4});
    }
    store.valencelist.append_back({2, 2, 3});
  }
  MoleculeStore store;
};

TEST_F(Chain, DeletingAnInnerAtomRenumbersEverythingAbove) {
  ASSERT_TRUE(delete_atom(store, 2));
  EXPECT_EQ(next_atom_number(store), 4);

  // The deleted atom's neighbours lost their bond to it; old atoms 3 and 4
  // are now 2 and 3, still bonded to each other.
  std::multiset<std::string> bonds;
  for (const Chemical& c : store.chemical)
    bonds.insert(std::to_string(c.atom_no) + c.orbital.name + ">" +
                 std::to_string(c.orbital.partner) + (c.orbital.mark == kFreeMark ? "free" : ""));
  EXPECT_EQ(bonds, (std::multiset<std::string>{"1s2>0free", "1p>0free", "2s1>0free", "2s2>3",
                                               "2p>0free", "3s1>2", "3p>0free"}));

  // Freed orbitals go to the front in the order they were found, and the
  // renumbered atoms' records follow them to the front, atom by atom.
  std::vector<std::string> order;
  for (const Chemical& c : store.chemical)
    order.push_back(std::to_string(c.atom_no) + c.orbital.name + ">" +
                    std::to_string(c.orbital.partner));
  EXPECT_EQ(order,
            (std::vector<std::string>{"3p>0", "3s1>2", "2p>0", "2s2>3", "2s1>0", "1s2>0", "1p>0"}));

  // Positions follow their atoms.
  std::vector<std::pair<int, int>> places;
  for (const AtomLocation& a : store.atomlocation) places.emplace_back(a.atom_no, a.location.x);
  EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{3, 4000}, {2, 3000}, {1, 1000}}));

  // Both valence records of atom 2 went; the others keep their places with
  // the new numbers.
  std::vector<Int16> valence_atoms;
  for (const ValenceList& v : store.valencelist) valence_atoms.push_back(v.atom_no);
  EXPECT_EQ(valence_atoms, (std::vector<Int16>{1, 2, 3}));
}

// Bond candidates left in the store (a read file may bring them): those to
// the deleted atom go, the others keep their places and follow the moved
// atoms' numbers.
TEST_F(Chain, DeletingAnAtomKeepsTheBondCandidatesConsistent) {
  const BondCandidate candidates[] = {
      {1, 1, 3, "p", "p", kPiMark},      {2, 2, 3, "p", "p", kPiMark},
      {3, 3, 4, "p", "p", kSigmaMark},   {4, 4, 1, "p", "p", kSigmaMark},
      {5, 1, 2, "ion", "ion", kIonMark}, {6, 9, 4, "p", "p", kPiMark},
  };
  for (const BondCandidate& c : candidates) store.bondlist.append_back(c);
  ASSERT_TRUE(delete_atom(store, 2));
  std::vector<BondCandidate> left;
  for (const BondCandidate& c : store.bondlist) left.push_back(c);
  EXPECT_EQ(left, (std::vector<BondCandidate>{{1, 1, 2, "p", "p", kPiMark},
                                              {3, 2, 3, "p", "p", kSigmaMark},
                                              {4, 3, 1, "p", "p", kSigmaMark},
                                              {6, 9, 3, "p", "p", kPiMark}}));
}

TEST_F(Chain, NumbersWithoutRecordsChangeNothing) {
  for (Int16 n : {0, -1, 5, 32767, -32768}) {
    SCOPED_TRACE(n);
    MoleculeStore before = store;
    EXPECT_FALSE(delete_atom(store, n));
    EXPECT_TRUE(store == before);
  }
}

TEST_F(Chain, DeletingTheLastAtomFreesItsNeighbour) {
  ASSERT_TRUE(delete_atom(store, 4));
  EXPECT_FALSE(store.chemical.find_first([](const Chemical& c) { return c.orbital.partner == 4; }));
  EXPECT_EQ(next_atom_number(store), 4);
  // The freed orbital went to the front.
  EXPECT_EQ(*store.chemical.first(), orbital(3, "C", "s2", 1));
}

// Over random molecules and random deletions, every partner number, valence
// record and bond candidate still names an atom that exists, and no bond is
// one-sided.
TEST(DeleteAtom, RecordsAlwaysNameExistingAtoms) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    MoleculeStore store;
    insert_startup_records(store);
    const int atoms = 1 + static_cast<int>(random() % 9);
    for (Int16 n = 1; n <= atoms; ++n) {
      for (int k = 0; k < 3; ++k) store.chemical.append_back(orbital(n, "N", "p", 1));
      store.atomlocation.append_back(place(n, n));
      store.valencelist.append_back({n, 1, 3});
      if (random() % 2) store.valencelist.append_back({n, 2, 2});
    }
    store.atom_count.replace({static_cast<Int16>(atoms + 1)});
    // Random bonds between free orbitals of two different atoms.
    for (int b = 0; b < atoms; ++b) {
      const Int16 a1 = static_cast<Int16>(1 + random() % atoms);
      const Int16 a2 = static_cast<Int16>(1 + random() % atoms);
      if (a1 == a2) continue;
      const auto free_of = [&](Int16 a) {
        return store.chemical.find_first_of_atom(
            a, [](const Chemical& c) { return c.orbital.partner == 0; });
      };
      const auto r1 = free_of(a1), r2 = free_of(a2);
      if (!r1 || !r2) continue;
      Chemical c1 = store.chemical.at(*r1), c2 = store.chemical.at(*r2);
      c1.orbital = {"p", 1, kSigmaMark, a2};
      c2.orbital = {"p", 1, kSigmaMark, a1};
      store.chemical.rewrite(*r1, c1);
      store.chemical.rewrite(*r2, c2);
    }
    // Candidates between random atoms, as a read file may leave them.
    for (Int16 c = 1; c <= 3; ++c)
      store.bondlist.append_back({c, static_cast<Int16>(1 + random() % atoms),
                                  static_cast<Int16>(1 + random() % atoms), "p", "p", kPiMark});
    for (int deletions = 1 + static_cast<int>(random() % 3); deletions > 0; --deletions) {
      const int count = next_atom_number(store) - 1;
      if (count < 1) break;
      delete_atom(store, static_cast<Int16>(1 + random() % count));
    }

    const int count = next_atom_number(store) - 1;
    const auto exists = [&](int n) { return n >= 1 && n <= count; };
    std::multiset<std::pair<int, int>> bonds;
    for (const Chemical& c : store.chemical) {
      EXPECT_TRUE(exists(c.atom_no)) << c.atom_no;
      if (c.orbital.partner != 0) {
        EXPECT_TRUE(exists(c.orbital.partner)) << c.orbital.partner;
        bonds.insert({c.atom_no, c.orbital.partner});
      }
    }
    for (const auto& [a, b] : bonds) EXPECT_EQ(bonds.count({a, b}), bonds.count({b, a}));
    for (const ValenceList& v : store.valencelist) EXPECT_TRUE(exists(v.atom_no)) << v.atom_no;
    for (const BondCandidate& c : store.bondlist) {
      EXPECT_TRUE(exists(c.atom1)) << c.atom1;
      EXPECT_TRUE(exists(c.atom2)) << c.atom2;
    }
    for (int n = 1; n <= count; ++n) {
      EXPECT_TRUE(store.atomlocation.find_first_of_atom(static_cast<Int16>(n))) << n;
      EXPECT_TRUE(store.chemical.find_first_of_atom(static_cast<Int16>(n))) << n;
    }
  }
}

TEST(RecolourElement, EveryAtomOfTheElementUpToTheFirstGap) {
  MoleculeStore store;
  const char* elements[] = {"C", "H", "C", "C"};
  for (Int16 n = 1; n <= 4; ++n) {
    if (n == 3) continue;  // a gap: atom 4 is never reached
    store.chemical.append_back(orbital(n, elements[n - 1], "s", 1));
    store.atomlocation.append_back(place(n, n, 1));
  }
  recolour_element(store, "C", 12);
  std::vector<std::pair<int, int>> colours;
  for (const AtomLocation& a : store.atomlocation)
    colours.emplace_back(a.atom_no, a.location.colour);
  EXPECT_EQ(colours, (std::vector<std::pair<int, int>>{{1, 12}, {2, 1}, {4, 1}}));
}

TEST(DropUnbondedOrbitals, KeepsBondedOnesInOrder) {
  MoleculeStore store;
  store.chemical.append_back(orbital(1, "H", "1s", 1, kSigmaMark, 2));
  store.chemical.append_back(orbital(1, "H", "2p(x)", 0));
  store.chemical.append_back(orbital(2, "H", "1s", 1, kSigmaMark, 1));
  store.chemical.append_back(orbital(2, "O", "2p(y)", 2));
  store.chemical.append_back(orbital(2, "O", "sp", 1, kFreeMark, 3));   // names a partner: kept
  store.chemical.append_back(orbital(3, "Na", "ion", 1, kIonMark, 0));  // an ionic mark: kept
  drop_unbonded_orbitals(store);
  EXPECT_EQ(store.chemical.records(),
            (std::vector<Chemical>{
                orbital(1, "H", "1s", 1, kSigmaMark, 2), orbital(2, "H", "1s", 1, kSigmaMark, 1),
                orbital(2, "O", "sp", 1, kFreeMark, 3), orbital(3, "Na", "ion", 1, kIonMark, 0)}));
}

// Atom 2 loses every orbital: its valence records go, those of the atoms
// that keep orbitals stay in their order, whether or not the atom has a
// place.
TEST(DropUnbondedOrbitals, DropsTheValencesOfAtomsLeftWithoutOrbitals) {
  MoleculeStore store;
  store.chemical.append_back(orbital(1, "C", "sp3", 1, kSigmaMark, 3));
  store.chemical.append_back(orbital(2, "C", "sp3", 1));
  store.chemical.append_back(orbital(3, "H", "1s", 1, kSigmaMark, 1));
  store.chemical.append_back(orbital(4, "C", "2s", 2));
  store.atomlocation.append_back(place(2, 2000));
  store.valencelist.append_back({3, 1, 1});
  store.valencelist.append_back({2, 1, 4});
  store.valencelist.append_back({1, 1, 4});
  store.valencelist.append_back({2, 2, 3});
  store.valencelist.append_back({4, 1, 4});
  drop_unbonded_orbitals(store);
  EXPECT_EQ(store.valencelist.records(), (std::vector<ValenceList>{{3, 1, 1}, {1, 1, 4}}));
  EXPECT_EQ(store.atomlocation.size(), 1u);
}

// A bond that only one side records (a damaged file): the atom that does not
// record it has free orbitals only, which go, and an orbital naming it would
// name no atom. It goes too, and so does, in turn, an orbital naming an atom
// that this leaves without orbitals; atoms with a bond on both sides keep it.
TEST(DropUnbondedOrbitals, BondsToAtomsLeftWithoutOrbitalsGoToo) {
  struct Case {
    const char* name;
    std::vector<Chemical> before, after;
  };
  const std::vector<Case> cases = {
      {"one_sided_ion",
       {orbital(1, "NA", "3s", 0), orbital(2, "CL", "ion", 1, kIonMark, 1),
        orbital(2, "NA", "ion", 1, kIonMark, 2), orbital(2, "CL", "3s", 2)},
       {orbital(2, "NA", "ion", 1, kIonMark, 2)}},
      {"chain_named_from_above",
       {orbital(3, "H", "1s", 1, kSigmaMark, 2), orbital(1, "C", "sp3", 1),
        orbital(2, "C", "sp3", 1, kSigmaMark, 1), orbital(4, "H", "1s", 1, kSigmaMark, 5),
        orbital(5, "H", "1s", 1, kSigmaMark, 4)},
       {orbital(4, "H", "1s", 1, kSigmaMark, 5), orbital(5, "H", "1s", 1, kSigmaMark, 4)}},
      {"partner_that_is_no_atom",
       {orbital(1, "H", "1s", 1, kSigmaMark, 9), orbital(2, "H", "1s", 1, kSigmaMark, 3),
        orbital(3, "H", "1s", 1, kSigmaMark, 2)},
       {orbital(2, "H", "1s", 1, kSigmaMark, 3), orbital(3, "H", "1s", 1, kSigmaMark, 2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoleculeStore store;
    for (const Chemical& record : c.before) store.chemical.append_back(record);
    for (const Chemical& record : c.before) store.valencelist.append_back({record.atom_no, 1, 1});
    drop_unbonded_orbitals(store);
    EXPECT_EQ(store.chemical.records(), c.after);
    for (const Chemical& record : store.chemical) {
      if (record.orbital.partner == 0) continue;
      EXPECT_TRUE(store.chemical.first_of_atom(record.orbital.partner));
    }
    for (const ValenceList& v : store.valencelist)
      EXPECT_TRUE(store.chemical.first_of_atom(v.atom_no));
  }
}

}  // namespace
}  // namespace orbiteka

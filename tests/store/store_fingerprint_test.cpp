// The content fingerprint: equal for stores that hold the same molecule in
// another order, with another active command or view, or in the middle of a
// refresh's collection; different for any change a user would see.
#include "store/store_fingerprint.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace orbiteka {
namespace {

// A small molecule with a record of every kind.
MoleculeStore sample() {
  MoleculeStore store;
  insert_startup_records(store);
  // The two 1s records name each other's atom in their last field, 2 for atom 1 and 1 for atom 2,
  // which the swap case further down turns round. The empty 2p(x) of atom 2 is the one the
  // electron case fills.
  store.chemical.append_back({1, "H", {"1s", 1, kSigmaMark, 2}});
  store.chemical.append_back({2, "H", {"1s", 1, kSigmaMark, 1}});
  store.chemical.append_back({2, "H", {"2p(x)", 0, kFreeMark, 0}});
  store.atomlocation.append_back({1, {12600, 12600, 12600, 0.375, 0, 0, 0, 1}, kAtomWaiting});
  store.atomlocation.append_back({2, {13575, 12600, 12600, 0.375, 0, 0, 0, 1}, kAtomWaiting});
  store.number.append_back({3});
  store.bondlist.append_back({1, 1, 2, "1s", "1s", kSigmaMark});
  store.valencelist.append_back({1, 1, 1});
  store.addfile.append_back({1, "A.DAT", 0, 0, 0, 0, 0, 0, kGroupWaiting});
  // Unlike group 1, this group has values other than zero, 975 and 30, so a case can turn the 30
  // into 31.
  store.addfile.append_back({2, "B.DAT", 975, 0, 0, 30, 0, 0, kGroupWaiting});
  return store;
}

// One row of a test table: the name goes into the failure trace, and apply edits in place a store
// the test has just built.
struct Change {
  const char* name;
  std::function<void(MoleculeStore&)> apply;
};

// The reference comes from one sample and each case edits another, newly built one, so the test
// also needs two separate builds of the same molecule to agree.
TEST(StoreFingerprint, SameMoleculeSameFingerprint) {
  const std::uint64_t want = content_fingerprint(sample());
  const Change same[] = {
      {"records in another order",
       [](MoleculeStore& s) {
         // The mutator does nothing, so atom 2's records go ahead of atom 1's with their fields
         // untouched; only the order differs.
         s.chemical.requeue_matching([](const Chemical& c) { return c.atom_no == 2; },
                                     [](Chemical&) {}, End::front);
         s.addfile.requeue_matching([](const Group& g) { return g.group_no == 1; }, [](Group&) {},
                                    End::back);
       }},
      {"another active command", [](MoleculeStore& s) { s.commandactive.replace({"Bond "}); }},
      {"another view", [](MoleculeStore& s) { s.viewshown.replace({"Top"}); }},
      {"atoms collected",
       [](MoleculeStore& s) {
         // Here order and state both change: each place goes from waiting to collected, as it does
         // halfway through a refresh, and neither may count.
         s.atomlocation.requeue_matching([](const AtomLocation&) { return true; },
                                         [](AtomLocation& a) { a.state = kAtomCollected; },
                                         End::back);
       }},
      {"groups collected",
       [](MoleculeStore& s) {
         s.addfile.requeue_matching([](const Group&) { return true; },
                                    [](Group& g) { g.state = kGroupCollected; }, End::front);
       }},
  };
  // A fresh store for each row keeps one edit from hiding or adding to another.
  for (const Change& c : same) {
    SCOPED_TRACE(c.name);
    MoleculeStore store = sample();
    c.apply(store);
    EXPECT_EQ(content_fingerprint(store), want);
  }
}

TEST(StoreFingerprint, AnyChangeOfTheMoleculeChangesIt) {
  const std::uint64_t want = content_fingerprint(sample());
  const Change changes[] = {
      {"an electron",
       [](MoleculeStore& s) {
         // Requeueing is used here to edit a record. Order does not count, as the test above
         // shows, so a difference can come only from the electrons going from 0 to 1.
         s.chemical.requeue_matching([](const Chemical& c) { return c.orbital.name == "2p(x)"; },
                                     [](Chemical& c) { c.orbital.electrons = 1; }, End::back);
       }},
      {"a place",
       [](MoleculeStore& s) {
         // One unit is the smallest step an integer coordinate can take: x goes from 13575 to
         // 13576.
         s.atomlocation.requeue_matching([](const AtomLocation& a) { return a.atom_no == 2; },
                                         [](AtomLocation& a) { a.location.x += 1; }, End::back);
       }},
      {"a colour",
       [](MoleculeStore& s) {
         s.atomlocation.requeue_matching([](const AtomLocation& a) { return a.atom_no == 1; },
                                         [](AtomLocation& a) { a.location.colour = 4; }, End::back);
       }},
      {"a switch", [](MoleculeStore& s) { s.grid.replace({1}); }},
      {"the name", [](MoleculeStore& s) { s.chemical_name.replace({"H2"}); }},
      {"the atom count", [](MoleculeStore& s) { s.atom_count.replace({4}); }},
      {"a group's angle",
       [](MoleculeStore& s) {
         s.addfile.requeue_matching([](const Group& g) { return g.group_no == 2; },
                                    [](Group& g) { g.angle_x = 31; }, End::back);
       }},
      {"a candidate gone", [](MoleculeStore& s) { s.bondlist.remove_first(); }},
      {"a counter more", [](MoleculeStore& s) { s.number.append_back({3}); }},
      {"a record doubled",
       [](MoleculeStore& s) {
         // The new record equals the one already there. A fingerprint that saw the list as a set
         // of distinct records would miss it, so repeats have to count.
         s.valencelist.append_back({1, 1, 1});
       }},
      {"two records swap a field",
       [](MoleculeStore& s) {
         // Same multiset of field values, other records: partners swapped.
         s.chemical.clear();
         // Atom 1 now names 1 and atom 2 names 2, where they named 2 and 1. A sum taken field by
         // field over the list would stay the same, so the fields of a record must be hashed
         // together.
         s.chemical.append_back({1, "H", {"1s", 1, kSigmaMark, 1}});
         s.chemical.append_back({2, "H", {"1s", 1, kSigmaMark, 2}});
         s.chemical.append_back({2, "H", {"2p(x)", 0, kFreeMark, 0}});
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    MoleculeStore store = sample();
    c.apply(store);
    EXPECT_NE(content_fingerprint(store), want);
  }
}

// A larger molecule: a chain of carbons, nine orbital records each, so that
// a change in the middle of a long list is looked for where it is.
MoleculeStore chain(int atoms) {
  MoleculeStore store = sample();
  // Atoms 1 and 2 are the sample's hydrogens, so carbons start at 3: chain(60) gives atoms 3 to
  // 62, and the cases below rely on 7, 10 to 29, 40 and 41 being among them.
  for (Int16 a = 3; a < 3 + atoms; ++a) {
    for (const char* orbital : {"1s", "2s", "2p(x)", "2p(y)", "2p(z)", "3d1", "3d2", "3d3"})
      store.chemical.append_back({a, "C", {orbital, 2, kFreeMark, 0}});
    store.chemical.append_back({a, "C", {"sp3'", 1, kSigmaMark, static_cast<Int16>(a + 1)}});
    // Adding the atom number to x keeps the places distinct, from 12603 for atom 3 to 12662 for
    // atom 62.
    store.atomlocation.append_back(
        {a, {static_cast<Int16>(12600 + a), 12600, 12600, 0.77, 0, 0, 0, 8}, kAtomWaiting});
  }
  return store;
}

// Each case edits a copy of a long chain, then checks that the incremental routes, with and
// without change counts taken beforehand, reach the same parts as a full computation on the edited
// store.
TEST(StoreFingerprint, BroughtUpToDateFromTheRecordsThatDiffer) {
  const Change changes[] = {
      {"nothing", [](MoleculeStore&) {}},
      {"a bond made: two records out of the middle, two in at the front",
       [](MoleculeStore& s) {
         for (const Int16 atom : {Int16(40), Int16(41)}) {
           const auto ref = s.chemical.find_first_of_atom(
               atom, [](const Chemical& c) { return c.orbital.name == "2p(x)"; });
           // The reference is used without a check because chain(60) gives both atoms a 2p(x)
           // record. It is looked up anew for each atom, after the previous removal.
           s.chemical.remove_record(*ref);
         }
         s.chemical.insert_front({40, "C", {"2p(x)", 1, kPiMark, 41}});
         s.chemical.insert_front({41, "C", {"2p(x)", 1, kPiMark, 40}});
       }},
      {"a record changed where it stands",
       [](MoleculeStore& s) {
         // Changing a copy and writing it back leaves the record at its position and the list at
         // its length, so neither gives the change away.
         const auto ref = s.chemical.find_first_of_atom(7);
         Chemical changed = s.chemical.at(*ref);
         changed.orbital.electrons = 0;
         s.chemical.rewrite(*ref, changed);
       }},
      {"every record moved to the back (a refresh)",
       [](MoleculeStore& s) {
         s.atomlocation.requeue_matching([](const AtomLocation&) { return true; },
                                         [](AtomLocation& a) { a.state = kAtomCollected; },
                                         End::back);
         // Only even atoms move, and unchanged, so this list is reordered without any change of
         // content while the places above change state as well.
         s.chemical.requeue_matching([](const Chemical& c) { return c.atom_no % 2 == 0; },
                                     [](Chemical&) {}, End::back);
       }},
      {"many records gone from the middle",
       [](MoleculeStore& s) {
         // Each pass looks for the atom's first record again after a removal and ends when none is
         // found. Twenty atoms of nine records each lose 180 records.
         for (Int16 atom = 10; atom < 30; ++atom)
           while (const auto ref = s.chemical.find_first_of_atom(atom))
             s.chemical.remove_record(*ref);
       }},
      {"the same record twice",
       [](MoleculeStore& s) { s.chemical.append_back(*s.chemical.first()); }},
      {"a list emptied", [](MoleculeStore& s) { s.atomlocation.clear(); }},
      {"the settings",
       [](MoleculeStore& s) {
         // By the tests above, the grid switch counts in the fingerprint and the active command
         // does not, so this case mixes both kinds of setting.
         s.grid.replace({1});
         s.commandactive.replace({"Bond "});
       }},
      {"another molecule", [](MoleculeStore& s) { s = chain(20); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    const MoleculeStore start = chain(60);
    MoleculeStore now = start;
    // Must be taken before the edit, while the store still equals start; the counts then mark the
    // point from which changes are looked for.
    const ListChanges seen_at_start = changes_of(now);
    c.apply(now);
    // Computed from the whole edited store, this is the answer the shorter routes are held to.
    const StoreFingerprint want = fingerprint_parts(now);
    const StoreFingerprint of_start = fingerprint_parts(start);

    EXPECT_EQ(fingerprint_parts_since(start, of_start, now).parts, want.parts);
    EXPECT_EQ(fingerprint_parts_since(start, of_start, now, seen_at_start).parts, want.parts);
    // Ties the separate parts to the single number the earlier tests compare.
    EXPECT_EQ(want.value(), content_fingerprint(now));

    MoleculeStore copy = start;
    StoreFingerprint of_copy = of_start;
    // Updates the store and its fingerprint together, so both are checked afterwards: a right
    // fingerprint beside a stale copy would still be a failure.
    bring_up_to_date(copy, of_copy, now);
    EXPECT_TRUE(copy == now);
    EXPECT_EQ(of_copy.parts, want.parts);

    MoleculeStore marked = start;
    StoreFingerprint of_marked = of_start;
    // A copy of its own, because the call below brings the counts forward too.
    ListChanges seen = seen_at_start;
    bring_up_to_date(marked, of_marked, now, seen);
    EXPECT_TRUE(marked == now);
    EXPECT_EQ(of_marked.parts, want.parts);
    // The counts must end at those of the edited store, so that a following update can start from
    // here.
    EXPECT_EQ(seen.counts, changes_of(now).counts);
  }
}

}  // namespace
}  // namespace orbiteka

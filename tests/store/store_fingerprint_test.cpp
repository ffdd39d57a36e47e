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
  // Atoms 1 and 2 each name the other as partner in the last orbital field. The third record is an
  // empty free orbital with partner 0, which gives the electron case below something to fill.
  store.chemical.append_back({1, "H", {"1s", 1, kSigmaMark, 2}});
  store.chemical.append_back({2, "H", {"1s", 1, kSigmaMark, 1}});
  store.chemical.append_back({2, "H", {"2p(x)", 0, kFreeMark, 0}});
  store.atomlocation.append_back({1, {12600, 12600, 12600, 0.375, 0, 0, 0, 1}, kAtomWaiting});
  store.atomlocation.append_back({2, {13575, 12600, 12600, 0.375, 0, 0, 0, 1}, kAtomWaiting});
  store.number.append_back({3});
  store.bondlist.append_back({1, 1, 2, "1s", "1s", kSigmaMark});
  store.valencelist.append_back({1, 1, 1});
  // Both groups, like both atoms, start in the waiting state, so the collected cases below really
  // alter a field.
  store.addfile.append_back({1, "A.DAT", 0, 0, 0, 0, 0, 0, kGroupWaiting});
  store.addfile.append_back({2, "B.DAT", 975, 0, 0, 30, 0, 0, kGroupWaiting});
  return store;
}

// One edit to a store. The name only labels a failure. The function takes the store by reference,
// so it changes the caller's copy in place.
struct Change {
  const char* name;
  std::function<void(MoleculeStore&)> apply;
};

// The expected value comes from a separately built sample, so the fingerprint may not depend on
// addresses or anything else that differs between two equal stores.
TEST(StoreFingerprint, SameMoleculeSameFingerprint) {
  const std::uint64_t want = content_fingerprint(sample());
  const Change same[] = {
      {"records in another order",
       [](MoleculeStore& s) {
         // The edit does nothing, so only the order changes: the two records of atom 2 move ahead
         // of atom 1.
         s.chemical.requeue_matching([](const Chemical& c) { return c.atom_no == 2; },
                                     [](Chemical&) {}, End::front);
         s.addfile.requeue_matching([](const Group& g) { return g.group_no == 1; }, [](Group&) {},
                                    End::back);
       }},
      {"another active command", [](MoleculeStore& s) { s.commandactive.replace({"Bond "}); }},
      {"another view", [](MoleculeStore& s) { s.viewshown.replace({"Top"}); }},
      {"atoms collected",
       [](MoleculeStore& s) {
         // Every atom goes from waiting to collected and is queued again, so the fingerprint has
         // to leave out this state as well as the order.
         s.atomlocation.requeue_matching([](const AtomLocation&) { return true; },
                                         [](AtomLocation& a) { a.state = kAtomCollected; },
                                         End::back);
       }},
      {"groups collected",
       [](MoleculeStore& s) {
         // The same for groups, but requeued at the front, so both ends of the queue are
         // exercised.
         s.addfile.requeue_matching([](const Group&) { return true; },
                                    [](Group& g) { g.state = kGroupCollected; }, End::front);
       }},
  };
  for (const Change& c : same) {
    SCOPED_TRACE(c.name);
    // A fresh sample for each case keeps one edit from adding to, or hiding, another.
    MoleculeStore store = sample();
    c.apply(store);
    EXPECT_EQ(content_fingerprint(store), want);
  }
}

// The test asks only that these particular edits give another value; 64 bits cannot tell apart
// every possible molecule.
TEST(StoreFingerprint, AnyChangeOfTheMoleculeChangesIt) {
  const std::uint64_t want = content_fingerprint(sample());
  const Change changes[] = {
      {"an electron",
       [](MoleculeStore& s) {
         // Only the free orbital matches, and its electrons go from 0 to 1.
         s.chemical.requeue_matching([](const Chemical& c) { return c.orbital.name == "2p(x)"; },
                                     [](Chemical& c) { c.orbital.electrons = 1; }, End::back);
       }},
      {"a place",
       [](MoleculeStore& s) {
         s.atomlocation.requeue_matching([](const AtomLocation& a) { return a.atom_no == 2; },
                                         [](AtomLocation& a) { a.location.x += 1; }, End::back);
       }},
      {"a colour",
       [](MoleculeStore& s) {
         // No number in the sample's location of atom 1 is 4, so this is a real change of colour.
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
         // This is an exact copy of the record already there. An order-free combination must still
         // count copies: with XOR the two equal values would cancel each other.
         s.valencelist.append_back({1, 1, 1});
       }},
      {"two records swap a field",
       [](MoleculeStore& s) {
         // Same multiset of field values, other records: partners swapped.
         s.chemical.clear();
         // The partners were 2 and 1 and are now 1 and 2. Summing each field over all records
         // would give the same totals, so the fields of a record must be mixed together before the
         // records are combined.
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

}  // namespace
}  // namespace orbiteka

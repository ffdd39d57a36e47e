// The work of keeping each atom's records in key order grows with the
// records a change touches, never with their square, whatever atom the
// records belong to and at whichever end they go: a file may give one atom a
// million place records, and every redraw requeues them all. The work is
// the list's count of entries written or shifted along, compared at n and
// 10 n records; a linear step does about 10 times the work, one that moves
// the records one at a time through their atom's entries about 100 times.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>

#include "store/molecule_store.h"

namespace orbiteka {
namespace {

using List = RecordList<AtomLocation>;

AtomLocation place(int atom, Int16 state = kAtomWaiting) {
  return {Int16(atom), {12600, 12600, 12600, 0.5, 0, 0, 0, 4}, state};
}

bool waiting(const AtomLocation& a) {
  return a.state == kAtomWaiting;
}
void collect(AtomLocation& a) {
  a.state = kAtomCollected;
}

struct GrowthCase {
  std::string name;
  // Makes the list of n records the step starts from.
  std::function<void(List&, int n)> build;
  // The step whose work is counted.
  std::function<void(List&, int n)> step;
};

// The atom entries the step writes or shifts on a list built for n.
std::size_t step_work(const GrowthCase& c, int n) {
  List list;
  c.build(list, n);
  const std::size_t before = list.atom_entry_moves();
  c.step(list, n);
  return list.atom_entry_moves() - before;
}

void many_of_atom(List& list, int atom, int n) {
  for (int i = 0; i < n; ++i) list.append_back(place(atom));
}

// Water's three places, then n more of atom 1, as a file may hold them.
void water_and_many_of_one(List& list, int n) {
  for (int atom = 1; atom <= 3; ++atom) list.append_back(place(atom));
  many_of_atom(list, 1, n);
}

TEST(RecordListGrowth, AtomEntryWorkIsLinearInTheRecords) {
  const auto requeue = [](End end) {
    return [end](List& list, int) { list.requeue_matching(waiting, collect, end); };
  };
  const GrowthCase cases[] = {
      {"requeue_one_atom_to_the_back", water_and_many_of_one, requeue(End::back)},
      {"requeue_one_atom_to_the_front", water_and_many_of_one, requeue(End::front)},
      // The settle step after a drawing: every waiting place to the back as
      // collected, then every collected one to the front as waiting.
      {"settle_both_ways", water_and_many_of_one,
       [](List& list, int) {
         list.requeue_matching(waiting, collect, End::back);
         list.requeue_matching([](const AtomLocation& a) { return a.state == kAtomCollected; },
                               [](AtomLocation& a) { a.state = kAtomWaiting; }, End::front);
       }},
      // One atom's records between those of others: only some move.
      {"requeue_one_atom_among_others",
       [](List& list, int n) {
         for (int i = 0; i < n; ++i) {
           list.append_back(place(1));
           list.append_back(place(2 + i % 3, kAtomCollected));
         }
       },
       requeue(End::front)},
      // Negative atom numbers are kept apart from the usual ones.
      {"requeue_a_negative_atom", [](List& list, int n) { many_of_atom(list, -7, n); },
       requeue(End::back)},
      // A record that changes atom on the way leaves one atom's entries and
      // joins another's.
      {"requeue_moving_records_to_another_atom",
       [](List& list, int n) { many_of_atom(list, 1, n); },
       [](List& list, int) {
         list.requeue_matching(
             waiting, [](AtomLocation& a) { a.atom_no = 2, a.state = kAtomCollected; }, End::front);
       }},
      {"insert_front_one_atom", [](List&, int) {},
       [](List& list, int n) {
         for (int i = 0; i < n; ++i) list.insert_front(place(1));
       }},
      {"append_back_one_atom", [](List&, int) {},
       [](List& list, int n) { many_of_atom(list, 1, n); }},
      {"remove_first_until_empty", [](List& list, int n) { many_of_atom(list, 1, n); },
       [](List& list, int) {
         while (list.remove_first()) {
         }
       }},
  };
  constexpr int kSmall = 1000;
  for (const GrowthCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t small = step_work(c, kSmall);
    const std::size_t large = step_work(c, 10 * kSmall);
    // 10 times the records, at most 20 times the work (a vector that
    // doubles copies its entries again now and then, up to twice as many at
    // one size as at another); the quadratic steps did 100 times. Taking an
    // atom's first entry shifts none.
    EXPECT_LE(large, 20 * small + 16)
        << "work at " << kSmall << ": " << small << ", at " << 10 * kSmall << ": " << large;
    // And a handful of entries per record, not thousands.
    EXPECT_LE(large, std::size_t{8} * 10 * kSmall + 64) << large;
  }
}

}  // namespace
}  // namespace orbiteka

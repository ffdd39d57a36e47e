// The record lists of the molecule store: insertion at either end, removal,
// replacement of settings, and what a walk visits while the list changes.
#include "store/molecule_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace orbiteka {
namespace {

// Test records: a valence record whose Valence field serves as the record's
// identity, AtomNo as its atom.
using List = RecordList<ValenceList>;

ValenceList rec(int id, int atom = 1) {
  return {Int16(atom), 0, Int16(id)};
}

std::vector<int> ids(const List& list) {
  std::vector<int> out;
  for (const ValenceList& r : list) out.push_back(r.valence);
  return out;
}

std::optional<List::Ref> find_id(const List& list, int id) {
  return list.find_first([&](const ValenceList& r) { return r.valence == id; });
}

List list_of(std::initializer_list<int> id_list) {
  List list;
  for (int id : id_list) list.append_back(rec(id));
  return list;
}

TEST(RecordList, InsertFrontAndAppendBackOrder) {
  List list;
  list.append_back(rec(2));
  list.insert_front(rec(1));
  list.append_back(rec(3));
  list.insert_front(rec(0));
  EXPECT_EQ(ids(list), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(list.first()->valence, 0);
  EXPECT_EQ(list.size(), 4u);
}

TEST(RecordList, RemoveFirstUntilEmptyEndsWithAFailure) {
  List list = list_of({1, 2, 3});
  EXPECT_TRUE(list.remove_first());
  EXPECT_EQ(ids(list), (std::vector<int>{2, 3}));
  EXPECT_TRUE(list.remove_first());
  EXPECT_TRUE(list.remove_first());
  EXPECT_FALSE(list.remove_first());
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.first(), nullptr);
}

TEST(RecordList, RemoveRecordTakesExactlyThatRecord) {
  List list = list_of({1, 2, 3});
  const auto ref = find_id(list, 2);
  ASSERT_TRUE(ref);
  EXPECT_TRUE(list.remove_record(*ref));
  EXPECT_EQ(ids(list), (std::vector<int>{1, 3}));
  EXPECT_FALSE(list.remove_record(*ref));  // already gone
  EXPECT_FALSE(list.contains(*ref));
}

TEST(RecordList, ReplaceTwiceLeavesOneRecordWithTheLastValue) {
  RecordList<ViewShown> views;
  views.replace({"Top"});  // an empty list is no error
  views.replace({"Rht"});
  views.replace({"Bak"});
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views.first()->view, "Bak");
}

TEST(RecordList, ReplaceRemovesTheFrontRecordOnly) {
  List list = list_of({1, 2});
  list.replace(rec(9));
  EXPECT_EQ(ids(list), (std::vector<int>{9, 2}));
}

TEST(MoleculeStore, StartupHoldsOneRecordOfEachSetting) {
  MoleculeStore store;
  insert_startup_records(store);
  std::size_t total = 0;
  store.for_each_list([&](const auto& list) { total += list.size(); });
  EXPECT_EQ(total, 5u);
  EXPECT_EQ(active_command(store), "Atom ");
  EXPECT_EQ(shown_view(store), "Fnt");
  EXPECT_EQ(next_atom_number(store), 1);
  EXPECT_EQ(molecule_name(store), "  ");
  EXPECT_EQ(display_flags(store), 0);
  EXPECT_EQ(store.commandactive.size(), 1u);
  EXPECT_EQ(store.viewshown.size(), 1u);
  EXPECT_EQ(store.atom_count.size(), 1u);
  EXPECT_EQ(store.chemical_name.size(), 1u);
  EXPECT_EQ(store.grid.size(), 1u);
}

TEST(MoleculeStore, EqualityComparesEveryListInOrder) {
  MoleculeStore a, b;
  insert_startup_records(a);
  insert_startup_records(b);
  EXPECT_TRUE(a == b);
  a.valencelist.append_back({1, 2, 3});
  a.valencelist.append_back({2, 2, 3});
  b.valencelist.append_back({2, 2, 3});
  b.valencelist.append_back({1, 2, 3});
  EXPECT_FALSE(a == b);
}

// A copy kept from before is brought up to date list by list: lists that
// differ in order, in a record or in length are copied, the rest left, and the
// result equals the store in every list, whatever the copy held.
TEST(MoleculeStore, BringingACopyUpToDateMakesItEqual) {
  MoleculeStore store;
  insert_startup_records(store);
  store.valencelist.append_back({1, 2, 3});
  store.valencelist.append_back({2, 2, 3});
  store.chemical_name.replace({"Water"});

  MoleculeStore reordered = store;
  reordered.valencelist.remove_first();
  reordered.valencelist.append_back({1, 2, 3});
  MoleculeStore shorter = store;
  shorter.valencelist.remove_first();
  MoleculeStore renamed = store;
  renamed.chemical_name.replace({"Ice"});
  const struct {
    const char* name;
    MoleculeStore copy;
    bool same;
  } cases[] = {{"equal", store, true},
               {"empty", MoleculeStore{}, false},
               {"reordered", reordered, false},
               {"shorter", shorter, false},
               {"renamed", renamed, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MoleculeStore copy = c.copy;
    EXPECT_EQ(bring_up_to_date(copy, store), c.same);
    EXPECT_TRUE(copy == store);
    EXPECT_TRUE(bring_up_to_date(copy, store));
  }
}

// ---------------------------------------------------------------------------
// Walking while changing. Each case walks the list 1 2 3 4 5 (all atom 1) and,
// on the record with id `at`, makes one change; the ids visited follow from
// the walk reading the link to the next record when it visits a record.

enum class Change { remove_other, remove_self, append, insert_front, stop };

struct WalkCase {
  const char* name;
  int at;
  Change change;
  int other;  // the id removed, appended or inserted
  std::vector<int> visited;
};

const WalkCase kWalkCases[] = {
    {"removed before reached is not visited", 2, Change::remove_other, 4, {1, 2, 3, 5}},
    {"removed behind the walk changes nothing", 4, Change::remove_other, 2, {1, 2, 3, 4, 5}},
    {"removed next record is skipped", 4, Change::remove_other, 5, {1, 2, 3, 4}},
    {"removing the visited record goes on", 3, Change::remove_self, 0, {1, 2, 3, 4, 5}},
    {"removing the last record ends", 5, Change::remove_self, 0, {1, 2, 3, 4, 5}},
    {"appended early is visited", 1, Change::append, 6, {1, 2, 3, 4, 5, 6}},
    {"appended on the last but one is visited", 4, Change::append, 6, {1, 2, 3, 4, 5, 6}},
    {"appended on the last is not visited", 5, Change::append, 6, {1, 2, 3, 4, 5}},
    {"inserted at the front is never visited", 1, Change::insert_front, 0, {1, 2, 3, 4, 5}},
    {"inserted at the front late is never visited", 4, Change::insert_front, 0, {1, 2, 3, 4, 5}},
    {"stop ends the walk", 3, Change::stop, 0, {1, 2, 3}},
};

// The visitor for a case, run by the walk walk_fn starts.
template <class WalkFn>
std::vector<int> run_walk_case(const WalkCase& c, WalkFn&& walk_fn) {
  List list = list_of({1, 2, 3, 4, 5});
  std::vector<int> visited;
  walk_fn(list, [&](List::Ref ref, const ValenceList& r) {
    const int id = r.valence;
    visited.push_back(id);
    if (id != c.at) return Walk::next;
    switch (c.change) {
      case Change::remove_other:
        list.remove_record(*find_id(list, c.other));
        break;
      case Change::remove_self:
        list.remove_record(ref);
        break;
      case Change::append:
        list.append_back(rec(c.other));
        break;
      case Change::insert_front:
        list.insert_front(rec(c.other));
        break;
      case Change::stop:
        return Walk::stop;
    }
    return Walk::next;
  });
  return visited;
}

TEST(RecordListWalk, ChangesDuringTheWalk) {
  for (const WalkCase& c : kWalkCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run_walk_case(c, [](List& l, auto&& v) { l.walk(v); }), c.visited);
  }
}

// The refresh loop: every state-1 atom record is removed and appended again
// in state 2. Each original is visited once, the copies do not match, and the
// list ends in the original order, all in state 2.
TEST(RecordListWalk, RemoveAndAppendChangedCopyVisitsEachOriginalOnce) {
  RecordList<AtomLocation> list;
  for (int atom = 1; atom <= 5; ++atom) list.append_back({Int16(atom), {}, 1});
  std::vector<int> changed;
  int visits = 0;
  list.walk([&](RecordList<AtomLocation>::Ref ref, const AtomLocation& r) {
    ++visits;
    if (r.state != 1) return Walk::next;
    AtomLocation copy = r;
    copy.state = 2;
    changed.push_back(copy.atom_no);
    list.remove_record(ref);
    list.append_back(copy);
    return Walk::next;
  });
  EXPECT_EQ(changed, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(visits, 10);  // five originals, then their five copies
  std::vector<int> order;
  for (const AtomLocation& r : list) {
    EXPECT_EQ(r.state, 2);
    order.push_back(r.atom_no);
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
}

// find_first_of_atom must give what a search from the front gives, also after
// records were removed and inserted at both ends.
TEST(RecordList, FindFirstOfAtomMatchesALinearSearch) {
  std::mt19937 rng(99);
  List list;
  int next_id = 1;
  for (int step = 0; step < 4000; ++step) {
    switch (rng() % 4) {
      case 0:
        list.append_back({Int16(1 + rng() % 6), Int16(rng() % 3), Int16(next_id++)});
        break;
      case 1:
        list.insert_front({Int16(1 + rng() % 6), Int16(rng() % 3), Int16(next_id++)});
        break;
      case 2:
        if (!list.empty()) {
          const std::vector<ValenceList> all = list.records();
          list.remove_record(*find_id(list, all[rng() % all.size()].valence));
        }
        break;
      default:
        list.remove_first();
        break;
    }
    const Int16 atom = Int16(1 + rng() % 7);  // atom 7 never has records
    const Int16 order = Int16(rng() % 3);
    auto wanted = [&](const ValenceList& r) { return r.order == order; };
    const auto linear =
        list.find_first([&](const ValenceList& r) { return r.atom_no == atom && wanted(r); });
    SCOPED_TRACE(step);
    ASSERT_EQ(list.find_first_of_atom(atom, wanted), linear);
    const auto any_linear =
        list.find_first([&](const ValenceList& r) { return r.atom_no == atom; });
    ASSERT_EQ(list.find_first_of_atom(atom), any_linear);
  }
}

// The chemical list's index keeps each orbital's atom and partner: after
// any mix of inserts at both ends, removals, rewrites, requeues (which may
// change the atom or the partner) and copies, for_each_summary gives what
// the records hold, in list order; and each atom's records (which a requeue
// may change in place) are still the ones a search from the front finds.
TEST(RecordList, SummariesAndAtomRecordsFollowEveryChange) {
  std::mt19937 rng(31337);
  RecordList<Chemical> list;
  int next = 1;
  const auto orbital = [&] {
    return Chemical{
        Int16(1 + rng() % 5), "C", {"o" + std::to_string(next++), 0, kFreeMark, Int16(rng() % 4)}};
  };
  for (int step = 0; step < 1200; ++step) {
    const std::vector<Chemical> all = list.records();
    switch (rng() % 8) {
      case 0:
        list.append_back(orbital());
        break;
      case 1:
        list.insert_front(orbital());
        break;
      case 2:
        if (!all.empty()) {
          const Chemical& pick = all[rng() % all.size()];
          list.remove_record(*list.find_first([&](const Chemical& c) { return c == pick; }));
        }
        break;
      case 3:
        if (!all.empty()) {
          const Chemical& pick = all[rng() % all.size()];
          Chemical changed = pick;
          changed.orbital.partner = Int16(rng() % 4);
          if (rng() % 3 == 0) changed.atom_no = Int16(1 + rng() % 5);
          list.rewrite(*list.find_first([&](const Chemical& c) { return c == pick; }), changed);
        }
        break;
      case 4:
      case 5: {
        const Int16 partner = Int16(rng() % 4);
        const bool move_atom = rng() % 2 == 0;
        list.requeue_matching([&](const Chemical& c) { return c.orbital.partner == partner; },
                              [&](Chemical& c) {
                                c.orbital.partner = Int16(4 + rng() % 3);
                                if (move_atom) c.atom_no = Int16(1 + rng() % 5);
                              },
                              rng() % 2 == 0 ? End::front : End::back);
        // Partners 4..6 go back to 0..3 now and then, so requeues keep
        // finding records.
        list.requeue_matching(
            [](const Chemical& c) { return c.orbital.partner >= 4; },
            [&](Chemical& c) { c.orbital.partner = Int16(c.orbital.partner - 4); },
            rng() % 2 == 0 ? End::front : End::back);
        break;
      }
      case 6: {
        // Emptied and filled again, through the room the list kept and past
        // it: the records as made, wherever their places are. A dozen at
        // most, so the list stays the size the other steps keep it at.
        list.clear();
        const std::size_t refill = rng() % 13;
        for (std::size_t i = 0; i < refill; ++i) list.append_back(orbital());
        break;
      }
      default: {
        const RecordList<Chemical> copy = list;
        list = copy;
        break;
      }
    }
    SCOPED_TRACE(step);
    std::vector<std::pair<Int16, Int16>> summaries, held;
    list.for_each_summary([&](OrbitalSummary summary, const Chemical& record) {
      EXPECT_EQ(summary.atom_no, record.atom_no);
      summaries.emplace_back(summary.atom_no, summary.partner);
    });
    for (const Chemical& c : list.records()) held.emplace_back(c.atom_no, c.orbital.partner);
    ASSERT_EQ(summaries, held);
    for (Int16 atom = 1; atom <= 5; ++atom) {
      // Every record the atom's index holds, in its order.
      std::vector<Chemical> of_atom;
      list.first_of_atom(atom, [&](const Chemical& c) {
        of_atom.push_back(c);
        return false;
      });
      std::vector<Chemical> filtered;
      for (const Chemical& c : list.records())
        if (c.atom_no == atom) filtered.push_back(c);
      ASSERT_EQ(of_atom, filtered) << "atom " << atom;
    }
  }
}

// Moving a whole list to the back of another: into a list emptied by
// removals the records and indexes are taken over (renumbered), into a list
// with records they go one by one; either way the order, the per-atom
// searches and the keys of later inserts are those of appending each record,
// and a reference to a record removed before does not name a moved one.
TEST(RecordList, AppendAllKeepsOrderAtomsAndKeys) {
  for (const bool target_empty : {true, false}) {
    SCOPED_TRACE(target_empty ? "into an emptied list" : "into a list with records");
    List to;
    const List::Ref stale = to.append_back(rec(90, 2));
    to.insert_front(rec(91, 3));
    to.remove_record(stale);
    if (target_empty) to.remove_first();
    List from;
    from.append_back(rec(2, 2));
    from.insert_front(rec(1, 3));
    from.append_back(rec(3, 2));
    to.append_all(std::move(from));
    EXPECT_TRUE(from.empty());
    const std::vector<int> moved =
        target_empty ? std::vector<int>{1, 2, 3} : std::vector<int>{91, 1, 2, 3};
    EXPECT_EQ(ids(to), moved);
    EXPECT_FALSE(to.contains(stale));
    EXPECT_EQ(to.first_of_atom(2)->valence, 2);
    EXPECT_EQ(to.first_of_atom(3)->valence, target_empty ? 1 : 91);
    to.insert_front(rec(0, 2));
    to.append_back(rec(4, 3));
    EXPECT_EQ(to.first_of_atom(2)->valence, 0);
    to.remove_record(*find_id(to, 2));
    std::vector<int> of_atom;
    to.first_of_atom(3, [&](const ValenceList& r) {
      of_atom.push_back(r.valence);
      return false;
    });
    EXPECT_EQ(of_atom, target_empty ? (std::vector<int>{1, 4}) : (std::vector<int>{91, 1, 4}));
    // The emptied list takes records again as a new one would.
    from.append_back(rec(7));
    EXPECT_EQ(ids(from), std::vector<int>{7});
  }
}

// The change count says "the same records" only when no call could have
// changed them: every change counts, and no look does.
TEST(RecordList, EveryChangeCountsAndNoLookDoes) {
  using List = RecordList<Chemical>;
  const auto three = [] {
    List list;
    for (Int16 a = 1; a <= 3; ++a) list.append_back({a, "H", {"1s", 1, kFreeMark, 0}});
    return list;
  };
  struct Case {
    const char* name;
    std::function<void(List&)> apply;
    bool changes;
  };
  const Case cases[] = {
      {"insert at the front",
       [](List& l) {
         l.insert_front({4, "H", {"1s", 1, kFreeMark, 0}});
       },
       true},
      {"append at the back",
       [](List& l) {
         l.append_back({4, "H", {"1s", 1, kFreeMark, 0}});
       },
       true},
      {"append filled",
       [](List& l) {
         l.append_back_filled([](Chemical& c) {
           c.atom_no = 4;
           return true;
         });
       },
       true},
      {"remove the first", [](List& l) { l.remove_first(); }, true},
      {"remove one", [](List& l) { l.remove_record(*l.find_first_of_atom(2)); }, true},
      {"replace",
       [](List& l) {
         l.replace({1, "H", {"1s", 2, kFreeMark, 0}});
       },
       true},
      {"rewrite",
       [](List& l) {
         l.rewrite(*l.find_first_of_atom(3), {3, "H", {"1s", 0, kFreeMark, 0}});
       },
       true},
      {"requeue",
       [](List& l) {
         l.requeue_matching([](const Chemical& c) { return c.atom_no == 2; }, [](Chemical&) {},
                            End::front);
       },
       true},
      {"clear", [](List& l) { l.clear(); }, true},
      {"assigned a copy",
       [&](List& l) {
         const List other = three();
         l = other;
       },
       true},
      {"assigned by a move", [&](List& l) { l = three(); }, true},
      {"take all of another",
       [](List& l) {
         List other;
         other.append_back({9, "H", {"1s", 1, kFreeMark, 0}});
         l.append_all(std::move(other));
       },
       true},
      {"read, searched, copied from",
       [](List& l) {
         int n = 0;
         for (const Chemical& c : l) n += c.atom_no;
         EXPECT_EQ(n, 6);
         EXPECT_TRUE(l.find_first_of_atom(2).has_value());
         const List copy = l;
         EXPECT_EQ(copy.size(), 3u);
         l.walk([](List::Ref, const Chemical&) { return Walk::next; });
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List list = three();
    const std::uint64_t before = list.changes();
    c.apply(list);
    EXPECT_EQ(list.changes() != before, c.changes);
  }
  // Moved from: both lists changed.
  List from = three(), to = three();
  const std::uint64_t from_before = from.changes(), to_before = to.changes();
  to = std::move(from);
  EXPECT_GT(from.changes(), from_before);
  EXPECT_GT(to.changes(), to_before);
}

}  // namespace
}  // namespace orbiteka

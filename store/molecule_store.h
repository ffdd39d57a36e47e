// The molecule store: eleven ordered record lists, one per record kind, that
// hold the molecule and the settings. Records enter only at the front or the
// back of their list and leave by removal; searches take records from the
// front, so the end at which a record was inserted decides what later
// searches find.
//
// Each list keeps its records in a map ordered by a 64-bit sequence key that
// decreases for front inserts and increases for back appends; kinds that carry
// an atom number also keep an index from atom number to keys, so "the first
// record of atom N that matches" costs a logarithmic lookup plus the records of
// that atom, never a scan of the list.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "store/shared_types.h"

namespace orbiteka {

// What a walk's visitor wants next.
enum class Walk { next, stop };

template <class Record>
concept HasAtomNo = requires(const Record& r) {
  { r.atom_no } -> std::convertible_to<Int16>;
};

template <class Record>
class RecordList {
 public:
  using Key = std::int64_t;
  // Names one record of the list while it is in the list.
  struct Ref {
    Key key;
    bool operator==(const Ref&) const = default;
  };

  // Puts the record before all others of its kind.
  Ref insert_front(Record record) { return put(m_next_front--, std::move(record)); }
  // Puts the record after all others of its kind.
  Ref append_back(Record record) { return put(m_next_back++, std::move(record)); }

  // Removes the first record; false when the list is empty.
  bool remove_first() {
    if (m_records.empty()) return false;
    erase(m_records.begin());
    return true;
  }
  // Removes the given record; false when it is no longer in the list.
  bool remove_record(Ref ref) {
    auto it = m_records.find(ref.key);
    if (it == m_records.end()) return false;
    erase(it);
    return true;
  }
  // Removes the first record (an empty list is no error), then inserts the
  // new one at the front: how single-valued settings are changed.
  Ref replace(Record record) {
    remove_first();
    return insert_front(std::move(record));
  }
  // Removes every record.
  void clear() {
    m_records.clear();
    m_by_atom.clear();
  }

  bool empty() const { return m_records.empty(); }
  std::size_t size() const { return m_records.size(); }
  // The first record, or nullptr for an empty list.
  const Record* first() const { return m_records.empty() ? nullptr : &m_records.begin()->second; }
  // The record behind a reference taken from a walk; the reference must be live.
  const Record& at(Ref ref) const { return m_records.at(ref.key); }
  bool contains(Ref ref) const { return m_records.count(ref.key) != 0; }

  // Visits the records from front to back. The visitor gets (Ref, const
  // Record&) and returns Walk::next or Walk::stop; it may insert and remove
  // records (the record it is visiting too, after which it must not touch the
  // reference it was given). The walk reads the link to the next record when
  // it visits a record, so: a record removed before the walk reaches it is not
  // visited; a record appended at the back is visited unless the walk was
  // already on the list's last record when it was appended; a record inserted
  // at the front is never visited by a walk under way.
  template <class Visit>
  void walk(Visit&& visit) {
    auto it = m_records.begin();
    while (it != m_records.end()) {
      const Key key = it->first;
      const bool had_next = std::next(it) != m_records.end();
      if (visit(Ref{key}, it->second) == Walk::stop) return;
      if (!had_next) return;
      it = m_records.upper_bound(key);
    }
  }

  // The same walk restricted to the records of one atom, in list order, with
  // the same rules for changes made during the walk.
  template <class Visit>
  requires HasAtomNo<Record>
  void walk_atom(Int16 atom_no, Visit&& visit) {
    auto keys = m_by_atom.find(atom_no);
    if (keys == m_by_atom.end() || keys->second.empty()) return;
    Key key = *keys->second.begin();
    for (;;) {
      auto it = m_records.find(key);
      const bool had_next = std::next(it) != m_records.end();
      if (visit(Ref{key}, it->second) == Walk::stop) return;
      if (!had_next) return;
      keys = m_by_atom.find(atom_no);
      if (keys == m_by_atom.end()) return;
      auto next = keys->second.upper_bound(key);
      if (next == keys->second.end()) return;
      key = *next;
    }
  }

  // The first record for which match(record) holds.
  template <class Match>
  std::optional<Ref> find_first(Match&& match) const {
    for (const auto& [key, record] : m_records)
      if (match(record)) return Ref{key};
    return std::nullopt;
  }
  // The first record of the atom for which match(record) holds.
  template <class Match>
  requires HasAtomNo<Record> std::optional<Ref> find_first_of_atom(Int16 atom_no, Match&& match)
  const {
    auto keys = m_by_atom.find(atom_no);
    if (keys == m_by_atom.end()) return std::nullopt;
    for (Key key : keys->second)
      if (match(m_records.at(key))) return Ref{key};
    return std::nullopt;
  }
  std::optional<Ref> find_first_of_atom(Int16 atom_no) const requires HasAtomNo<Record> {
    return find_first_of_atom(atom_no, [](const Record&) { return true; });
  }

  // Read-only iteration from front to back.
  auto begin() const { return Values{m_records.begin()}; }
  auto end() const { return Values{m_records.end()}; }

  // The records in list order (tests and file writing).
  std::vector<Record> records() const {
    std::vector<Record> out;
    out.reserve(m_records.size());
    for (const auto& entry : m_records) out.push_back(entry.second);
    return out;
  }

 private:
  using Map = std::map<Key, Record>;

  struct Values {
    typename Map::const_iterator it;
    const Record& operator*() const { return it->second; }
    Values& operator++() {
      ++it;
      return *this;
    }
    bool operator==(const Values&) const = default;
  };

  Ref put(Key key, Record record) {
    if constexpr (HasAtomNo<Record>) m_by_atom[record.atom_no].insert(key);
    m_records.emplace(key, std::move(record));
    return Ref{key};
  }
  void erase(typename Map::iterator it) {
    if constexpr (HasAtomNo<Record>) {
      auto keys = m_by_atom.find(it->second.atom_no);
      keys->second.erase(it->first);
      if (keys->second.empty()) m_by_atom.erase(keys);
    }
    m_records.erase(it);
  }

  Map m_records;
  std::map<Int16, std::set<Key>> m_by_atom;  // used only by kinds with an atom number
  Key m_next_front = -1;
  Key m_next_back = 0;
};

// The whole store: the eleven lists in kind order.
struct MoleculeStore {
  RecordList<ChemicalName> chemical_name;
  RecordList<Chemical> chemical;
  RecordList<AtomLocation> atomlocation;
  RecordList<CommandActive> commandactive;
  RecordList<ViewShown> viewshown;
  RecordList<Grid> grid;
  RecordList<Number> number;
  RecordList<AtomCount> atom_count;
  RecordList<BondList> bondlist;
  RecordList<ValenceList> valencelist;
  RecordList<AddFile> addfile;

  // Calls fn(list) for each of the eleven lists in kind order.
  template <class Fn>
  void for_each_list(Fn&& fn) {
    fn(chemical_name), fn(chemical), fn(atomlocation), fn(commandactive), fn(viewshown);
    fn(grid), fn(number), fn(atom_count), fn(bondlist), fn(valencelist), fn(addfile);
  }
  template <class Fn>
  void for_each_list(Fn&& fn) const {
    fn(chemical_name), fn(chemical), fn(atomlocation), fn(commandactive), fn(viewshown);
    fn(grid), fn(number), fn(atom_count), fn(bondlist), fn(valencelist), fn(addfile);
  }

  bool operator==(const MoleculeStore& other) const;
};

// Fills an empty store with the five start-up settings, each inserted at the
// front: commandactive("Atom "), viewshown("Fnt"), atom_count(1),
// chemical_name("  "), grid(0).
void insert_startup_records(MoleculeStore& store);

// Settings read by most commands; each store holds exactly one record of these
// kinds after start-up. The getters fall back to the start-up value.
Symbol active_command(const MoleculeStore& store);
Symbol shown_view(const MoleculeStore& store);
Int16 display_flags(const MoleculeStore& store);
Int16 next_atom_number(const MoleculeStore& store);
Symbol molecule_name(const MoleculeStore& store);

}  // namespace orbiteka

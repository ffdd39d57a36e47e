// A record list: the records of one kind, in the order they were put at
// the front or the back, found by what they hold.
//
// Each list keeps an index of (key, record) entries ordered by a 64-bit
// sequence key that decreases for front inserts and increases for back
// appends, so the index stays sorted by key and a record is found by binary
// search. The records themselves live in a pool of fixed chunks, so a record
// never moves while it is in the list. Removal empties the record's entry;
// empty entries are trimmed at the ends at once and compacted away in the
// middle when no walk is under way; keys are never reused. Kinds that
// carry an atom number also keep, per atom, the sorted keys of its records, so
// "the first record of atom N that matches" costs a lookup plus the records of
// that atom, never a scan of the list.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "store/shared_types.h"

namespace orbiteka {

// What a walk's visitor wants next.
enum class Walk { next, stop };
// Which end of its list a record goes to.
enum class End { front, back };

template <class Record>
concept HasAtomNo = requires(const Record& r) {
  { r.atom_no } -> std::convertible_to<Int16>;
};

// A kind whose list's index keeps a small summary of each record.
template <class Record>
concept HasSummary = requires(const Record& r) {
  index_summary(r);
};
// The summary of a record; an empty one for the other kinds.
struct NoSummary {};
template <class Record>
auto summary_of(const Record& record) {
  if constexpr (HasSummary<Record>)
    return index_summary(record);
  else
    return NoSummary{};
}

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
  // When memory runs out (std::bad_alloc) the list stays as it was.
  Ref insert_front(Record record) {
    ++m_changes;
    const Key key = m_next_front;
    const Int16 atom_no = atom_no_of(record);
    Record* made = m_pool.make(std::move(record));
    try {
      if constexpr (HasAtomNo<Record>)
        m_atom_entry_moves += atom_keys(atom_no).push_front(Entry{key, made});
      try {
        m_index.push_front(IndexEntry{key, made, summary_of(*made)});
      } catch (...) {
        if constexpr (HasAtomNo<Record>)
          m_atom_entry_moves += m_by_atom[atom_no].erase(m_by_atom[atom_no].begin());
        throw;
      }
    } catch (...) {
      m_pool.destroy(made);
      throw;
    }
    --m_next_front;
    ++m_live;
    return Ref{key};
  }
  // Puts the record after all others of its kind; as insert_front when
  // memory runs out.
  Ref append_back(Record record) { return file_at_back(m_pool.make(std::move(record))); }

  // Puts a record after all others of its kind, made in its place by
  // `fill`, which gets a default record to fill in and returns false to give
  // up, in which case the list stays as it was. Spares the reader of a file
  // building each record aside and moving it in.
  template <class Fill>
  bool append_back_filled(Fill&& fill) {
    Record* made = m_pool.make_default();
    bool filled = false;
    try {
      filled = fill(*made);
    } catch (...) {
      m_pool.destroy(made);
      throw;
    }
    if (!filled) {
      m_pool.destroy(made);
      return false;
    }
    file_at_back(made);
    return true;
  }

  // Moves every record of `other` to the back of this list, in their order,
  // and leaves `other` empty. Into an empty list the records, their pool and
  // the indexes are taken over as they stand, only the keys renumbered to
  // follow this list's; otherwise each record is moved over in turn.
  void append_all(RecordList&& other) {
    if (this == &other || other.empty()) return;
    if (!empty() || m_walks != 0 || other.m_walks != 0) {
      for (std::size_t i = 0; i < other.m_index.size(); ++i)
        if (Record* record = other.m_index[i].record) append_back(std::move(*record));
      other.clear();
      return;
    }
    // The other list's keys run from its next front key + 1 on, in order;
    // they become this list's next back keys.
    const Key shift = m_next_back - (other.m_next_front + 1);
    const Key next_front = m_next_front;
    clear();
    swap(other);
    m_next_front = next_front;
    m_next_back += shift;
    other.m_next_front = -1;
    other.m_next_back = 0;
    if (shift == 0) return;
    for (std::size_t i = 0; i < m_index.size(); ++i) m_index[i].key += shift;
    if constexpr (HasAtomNo<Record>)
      m_by_atom.for_each_keys([this, shift](AtomKeys& keys) {
        for (Entry& entry : keys) entry.key += shift;
        m_atom_entry_moves += keys.size();
      });
  }

  // Makes room for `count` more records at the back, in the pool and the
  // index, so that a list read from a file grows in one step, not by
  // doubling and copying.
  void reserve_back(std::size_t count) {
    m_pool.reserve(count);
    m_index.reserve_back(count);
  }

  // Removes the first record; false when the list is empty.
  bool remove_first() {
    if (m_index.empty()) return false;
    erase_at(0);
    return true;
  }
  // Removes the given record; false when it is no longer in the list.
  bool remove_record(Ref ref) {
    const auto pos = position(ref.key);
    if (!pos) return false;
    erase_at(*pos);
    return true;
  }
  // Removes the first record (an empty list is no error), then inserts the
  // new one at the front: how single-valued settings are changed.
  Ref replace(Record record) {
    remove_first();
    return insert_front(std::move(record));
  }
  // Changes the given record where it stands: its place in the list (and in
  // every walk) stays, only its fields change. Used where records must keep
  // their order while a number inside them changes (renumbering atoms).
  // False when the record is no longer in the list.
  bool rewrite(Ref ref, Record record) {
    const auto pos = position(ref.key);
    if (!pos) return false;
    ++m_changes;
    IndexEntry& entry = m_index[*pos];
    if constexpr (HasAtomNo<Record>) {
      if (entry.record->atom_no != record.atom_no) {
        auto& old_keys = m_by_atom[entry.record->atom_no];
        m_atom_entry_moves += old_keys.erase(key_in(old_keys, ref.key));
        auto& new_keys = m_by_atom[record.atom_no];
        m_atom_entry_moves +=
            new_keys.insert(key_in(new_keys, ref.key), Entry{entry.key, entry.record});
      }
    }
    *entry.record = std::move(record);
    entry.summary = summary_of(*entry.record);
    return true;
  }
  // Takes every record that matches out of the list, front to back, and
  // puts it back changed by `change` (which gets the record to change) at
  // the front or the back. The same as repeatedly taking the first matching
  // record, given that a changed record no longer matches. `change` may
  // look at the other lists of the store but not at this one.
  //
  // Outside a walk the list is rebuilt in one pass: the records stay where
  // they are in the pool, only the index and the keys change, to the very
  // keys and order the record-by-record moves give.
  template <class Match, class Change>
  void requeue_matching(Match&& match, Change&& change, End end) {
    ++m_changes;
    if (m_walks != 0) {
      requeue_one_by_one(match, change, end);
      return;
    }
    std::vector<IndexEntry> kept, moved;
    kept.reserve(m_live);
    [[maybe_unused]] std::conditional_t<HasAtomNo<Record>, AtomSet, NoSummary> touched;
    for (std::size_t i = 0; i < m_index.size(); ++i) {
      const IndexEntry entry = m_index[i];
      if (!entry.record) continue;
      if (!match(*entry.record)) {
        kept.push_back(entry);
        continue;
      }
      if constexpr (HasAtomNo<Record>) touched.mark(entry.record->atom_no);
      change(*entry.record);
      if constexpr (HasAtomNo<Record>) touched.mark(entry.record->atom_no);
      const Key key = end == End::front ? m_next_front-- : m_next_back++;
      moved.push_back(IndexEntry{key, entry.record, summary_of(*entry.record)});
    }
    if (moved.empty()) return;
    if (end == End::front) {
      std::reverse(moved.begin(), moved.end());
      moved.insert(moved.end(), kept.begin(), kept.end());
      m_index.assign(std::move(moved));
    } else {
      kept.insert(kept.end(), moved.begin(), moved.end());
      m_index.assign(std::move(kept));
    }
    m_dead = 0;
    // The entries of every atom a moved record left or joined are made
    // again from the new index, which is in key order: one pass, however
    // many of one atom's records moved (moving them one at a time through
    // the atom's entries took time quadratic in the atom's records).
    if constexpr (HasAtomNo<Record>) {
      touched.for_each([&](Int16 atom_no) { m_by_atom[atom_no].clear(); });
      for (std::size_t i = 0; i < m_index.size(); ++i) {
        const IndexEntry& entry = m_index[i];
        if (touched.has(entry.record->atom_no))
          m_atom_entry_moves +=
              m_by_atom[entry.record->atom_no].push_back(Entry{entry.key, entry.record});
      }
    }
  }
  // Removes every record.
  void clear() {
    ++m_changes;
    for (std::size_t i = 0; i < m_index.size(); ++i)
      if (m_index[i].record) std::destroy_at(m_index[i].record);
    // The places go back all at once, so records made from now on lie in
    // memory in the order they are made, and whole-list passes over them
    // (saving, drawing) read memory front to back.
    m_pool.release();
    m_index.clear();
    m_by_atom.clear();
    m_live = 0;
    m_dead = 0;
  }

  bool empty() const { return m_live == 0; }
  // Counts the changes made to this list object: every call that may have
  // changed its records (an assignment to it included) makes it larger, and
  // nothing else does. The same count twice means the same records, so a
  // copy taken of the list need not be compared with it again. Neither
  // copied nor swapped with the records.
  std::uint64_t changes() const { return m_changes; }
  std::size_t size() const { return m_live; }
  // The first record, or nullptr for an empty list.
  const Record* first() const { return m_index.empty() ? nullptr : m_index.front().record; }
  // The record behind a reference; the reference must be live.
  const Record& at(Ref ref) const { return *m_index[position(ref.key).value()].record; }
  bool contains(Ref ref) const { return position(ref.key).has_value(); }

  // Visits the records from front to back. The visitor gets (Ref, const
  // Record&) and returns Walk::next or Walk::stop; it may insert and remove
  // records (the record it is visiting too, after which it must not touch the
  // record it was given). The walk reads the link to the next record when
  // it visits a record, so: a record removed before the walk reaches it is not
  // visited; a record appended at the back is visited unless the walk was
  // already on the list's last record when it was appended; a record inserted
  // at the front is never visited by a walk under way.
  template <class Visit>
  void walk(Visit&& visit) {
    if (m_index.empty()) return;
    WalkGuard guard(m_walks);
    Key key = m_index.front().key;
    std::size_t pos = 0;
    for (;;) {
      const bool had_next = pos + 1 < m_index.size();  // the last entry always holds a record
      if (visit(Ref{key}, *m_index[pos].record) == Walk::stop) return;
      if (!had_next) return;
      const auto next = next_live_after(key);
      if (!next) return;
      pos = *next;
      key = m_index[pos].key;
    }
  }

  // Calls visit(summary, record) for every record, front to back, with the
  // summary the index keeps of it: a pass that goes by the summaries does
  // not touch the records it passes over. The list must not change during
  // the pass.
  template <class Visit>
  requires HasSummary<Record>
  void for_each_summary(Visit&& visit) const {
    for (std::size_t i = 0; i < m_index.size(); ++i) {
      const IndexEntry& entry = m_index[i];
      if (entry.record) visit(entry.summary, *entry.record);
    }
  }

  // The first record for which match(record) holds.
  template <class Match>
  std::optional<Ref> find_first(Match&& match) const {
    for (std::size_t i = 0; i < m_index.size(); ++i)
      if (m_index[i].record && match(*m_index[i].record)) return Ref{m_index[i].key};
    return std::nullopt;
  }
  // The first record of the atom for which match(record) holds.
  template <class Match>
  requires HasAtomNo<Record> std::optional<Ref> find_first_of_atom(Int16 atom_no, Match&& match)
  const {
    const auto* keys = m_by_atom.find(atom_no);
    if (!keys) return std::nullopt;
    for (const Entry& entry : *keys)
      if (match(*entry.record)) return Ref{entry.key};
    return std::nullopt;
  }
  std::optional<Ref> find_first_of_atom(Int16 atom_no) const requires HasAtomNo<Record> {
    const auto* keys = m_by_atom.find(atom_no);
    if (!keys) return std::nullopt;
    return Ref{keys->front().key};
  }
  // The first record of the atom, or nullptr; valid until the list changes.
  const Record* first_of_atom(Int16 atom_no) const requires HasAtomNo<Record> {
    const auto* keys = m_by_atom.find(atom_no);
    return keys ? keys->front().record : nullptr;
  }
  // The first record of the atom for which match(record) holds, or nullptr.
  template <class Match>
  requires HasAtomNo<Record>
  const Record* first_of_atom(Int16 atom_no, Match&& match) const {
    const auto* keys = m_by_atom.find(atom_no);
    if (!keys) return nullptr;
    for (const Entry& entry : *keys)
      if (match(*entry.record)) return entry.record;
    return nullptr;
  }

 private:
  // One entry of an atom's records: the key and the record.
  struct Entry {
    Key key;
    Record* record;
  };
  // One entry of the list's index: the key and the record, or nullptr once
  // removed; for a kind with a summary, the record's summary, else nothing.
  using Summary = decltype(summary_of(std::declval<const Record&>()));
  struct IndexEntry {
    Key key;
    Record* record;
    [[no_unique_address]] Summary summary{};
  };

  // A sequence of entries that grows at both ends (a vector with room kept
  // before its first element).
  class Index {
   public:
    std::size_t size() const { return m_entries.size() - m_head; }
    bool empty() const { return size() == 0; }
    IndexEntry& operator[](std::size_t i) { return m_entries[m_head + i]; }
    const IndexEntry& operator[](std::size_t i) const { return m_entries[m_head + i]; }
    IndexEntry& front() { return m_entries[m_head]; }
    const IndexEntry& front() const { return m_entries[m_head]; }
    IndexEntry& back() { return m_entries.back(); }
    void push_back(IndexEntry e) { m_entries.push_back(e); }
    void reserve_back(std::size_t more) { m_entries.reserve(m_entries.size() + more); }
    void push_front(IndexEntry e) {
      if (m_head == 0) {
        const std::size_t room = std::max<std::size_t>(16, size());
        m_entries.insert(m_entries.begin(), room, IndexEntry{0, nullptr});
        m_head = room;
      }
      m_entries[--m_head] = e;
    }
    void pop_front() { ++m_head; }
    // Takes the entries, all live, as they stand.
    void assign(std::vector<IndexEntry>&& entries) {
      m_entries = std::move(entries);
      m_head = 0;
    }
    void pop_back() { m_entries.pop_back(); }
    void clear() {
      m_entries.clear();
      m_head = 0;
    }
    // Drops the emptied entries, keeping the order.
    void compact() {
      std::erase_if(m_entries, [](const IndexEntry& e) { return e.record == nullptr; });
      m_head = 0;
    }
    // Binary searches over the keys of [0, size()).
    std::size_t lower_bound(Key key) const {
      const auto first = m_entries.begin() + static_cast<std::ptrdiff_t>(m_head);
      return static_cast<std::size_t>(
          std::lower_bound(first, m_entries.end(), key,
                           [](const IndexEntry& e, Key k) { return e.key < k; }) -
          first);
    }
    std::size_t upper_bound(Key key) const {
      const auto first = m_entries.begin() + static_cast<std::ptrdiff_t>(m_head);
      return static_cast<std::size_t>(
          std::upper_bound(first, m_entries.end(), key,
                           [](Key k, const IndexEntry& e) { return k < e.key; }) -
          first);
    }

   private:
    std::vector<IndexEntry> m_entries;  // the entries before m_head are spare room
    std::size_t m_head = 0;
  };

  // Records in chunks that never move; freed places are reused. Places are
  // handed out from the last chunk in memory order, and a chunk is only
  // written as its places are taken, so room made ahead costs no memory
  // until it is used.
  class Pool {
   public:
    Pool() = default;
    Pool(const Pool& other) = delete;
    Pool& operator=(const Pool& other) = delete;
    // A pool moved from is left empty, with no places of the other's to
    // hand out.
    Pool(Pool&& other) noexcept { *this = std::move(other); }
    Pool& operator=(Pool&& other) noexcept {
      m_chunks = std::move(other.m_chunks);
      m_free = std::exchange(other.m_free, nullptr);
      m_free_count = std::exchange(other.m_free_count, 0);
      m_next = std::exchange(other.m_next, nullptr);
      m_end = std::exchange(other.m_end, nullptr);
      m_places = std::exchange(other.m_places, 0);
      m_first_places = std::exchange(other.m_first_places, 0);
      other.m_chunks.clear();
      return *this;
    }
    ~Pool() = default;

    Record* make(Record&& record) {
      return std::construct_at(&take_place()->record, std::move(record));
    }
    Record* make_default() { return std::construct_at(&take_place()->record); }
    void destroy(Record* record) {
      std::destroy_at(record);
      give_back(reinterpret_cast<Place*>(record));
    }
    // Gives up every place; the records in them must have been destroyed.
    // A first chunk of no more than kChunk places is kept and handed out
    // again from its start: a list that is emptied and filled again (the
    // one-record lists the commands replace) then takes no new memory.
    void release() {
      if (!m_chunks.empty() && m_first_places <= kChunk) {
        m_chunks.resize(1);
        m_next = m_chunks.front().get();
        m_end = m_next + m_first_places;
        m_places = m_first_places;
      } else {
        m_chunks.clear();
        m_next = m_end = nullptr;
        m_places = 0;
      }
      m_free = nullptr;
      m_free_count = 0;
    }
    // Makes sure that `count` more records find places without another
    // chunk: the rest in one chunk of their own.
    void reserve(std::size_t count) {
      const std::size_t spare = m_free_count + static_cast<std::size_t>(m_end - m_next);
      if (count > spare) add_chunk(count - spare);
    }

   private:
    union Place {
      Place() {}
      ~Place() {}
      Record record;
      Place* next_free;  // while the place is given back
    };
    void give_back(Place* place) {
      std::construct_at(&place->next_free, m_free);
      m_free = place;
      ++m_free_count;
    }
    // A list's chunks grow with it, from kFirstChunk places to kChunk:
    // most lists of a small molecule hold one record or a few.
    static constexpr std::size_t kFirstChunk = 4;
    static constexpr std::size_t kChunk = 256;
    Place* take_place() {
      if (m_free != nullptr) {
        Place* place = m_free;
        m_free = place->next_free;
        --m_free_count;
        return place;
      }
      if (m_next == m_end) add_chunk(std::clamp(m_places, kFirstChunk, kChunk));
      return m_next++;
    }
    void add_chunk(std::size_t places) {
      // The places left in the chunk before are kept for later.
      while (m_next != m_end) give_back(m_next++);
      m_chunks.push_back(std::unique_ptr<Place[]>(new Place[places]));
      m_next = m_chunks.back().get();
      m_end = m_next + places;
      if (m_chunks.size() == 1) m_first_places = places;
      m_places += places;
    }
    std::vector<std::unique_ptr<Place[]>> m_chunks;
    // The places given back, each holding the next: giving a place back
    // takes no memory, so removing records never fails.
    Place* m_free = nullptr;
    std::size_t m_free_count = 0;
    Place* m_next = nullptr;  // the next unused place of the last chunk
    Place* m_end = nullptr;
    std::size_t m_places = 0;        // in all chunks
    std::size_t m_first_places = 0;  // in the first chunk
  };

  // The entries of each atom's records, sorted by key: a vector by atom
  // number for the usual numbers 0, 1, 2, ..., a map for negative ones a
  // file may hold.
  // A set of atom numbers, as bits for all 65,536 of them (8 KB), and the
  // numbers put in, in the order they first came.
  class AtomSet {
   public:
    void mark(Int16 atom_no) {
      const auto i = static_cast<std::uint16_t>(atom_no);
      std::uint64_t& word = m_bits[i / 64];
      const std::uint64_t bit = std::uint64_t{1} << (i % 64);
      if (word & bit) return;
      word |= bit;
      m_numbers.push_back(atom_no);
    }
    bool has(Int16 atom_no) const {
      const auto i = static_cast<std::uint16_t>(atom_no);
      return (m_bits[i / 64] >> (i % 64)) & 1;
    }
    template <class Fn>
    void for_each(Fn&& fn) const {
      for (Int16 atom_no : m_numbers) fn(atom_no);
    }

   private:
    std::uint64_t m_bits[65536 / 64] = {};
    std::vector<Int16> m_numbers;
  };

  // One atom's entries, sorted by key, in a vector with room kept before the
  // first: an entry put at either end or taken from either end costs the same
  // however many records the atom has, so requeuing all of one atom's records
  // (a file may give an atom a million place records) stays linear.
  class AtomKeys {
   public:
    using iterator = Entry*;
    iterator begin() { return m_entries.data() + m_head; }
    iterator end() { return m_entries.data() + m_entries.size(); }
    const Entry* begin() const { return m_entries.data() + m_head; }
    const Entry* end() const { return m_entries.data() + m_entries.size(); }
    bool empty() const { return m_head == m_entries.size(); }
    std::size_t size() const { return m_entries.size() - m_head; }
    Entry& front() { return m_entries[m_head]; }
    const Entry& front() const { return m_entries[m_head]; }
    std::size_t capacity() const { return m_entries.capacity(); }
    void reserve(std::size_t count) { m_entries.reserve(m_head + count); }
    // Each change returns the entries it wrote or shifted along (those a
    // reallocation copies included): the work atom_entry_moves adds up.
    std::size_t push_back(Entry entry) {
      const std::size_t room = m_entries.capacity();
      m_entries.push_back(entry);
      return m_entries.capacity() == room ? 1 : m_entries.size();
    }
    void pop_back() {
      m_entries.pop_back();
      if (empty()) clear();
    }
    std::size_t push_front(Entry entry) {
      std::size_t moved = 1;
      if (m_head == 0) {
        const std::size_t room = std::max<std::size_t>(4, size());
        m_entries.insert(m_entries.begin(), room, Entry{0, nullptr});
        m_head = room;
        moved += m_entries.size();
      }
      m_entries[--m_head] = entry;
      return moved;
    }
    // Puts the entry before `at`.
    std::size_t insert(iterator at, Entry entry) {
      if (at == begin()) return push_front(entry);
      if (at == end()) return push_back(entry);
      const auto shifted = static_cast<std::size_t>(end() - at);
      const std::size_t room = m_entries.capacity();
      m_entries.insert(m_entries.begin() + (at - m_entries.data()), entry);
      return m_entries.capacity() == room ? shifted + 1 : m_entries.size();
    }
    std::size_t erase(iterator at) {
      if (at == begin()) {
        ++m_head;
        if (empty()) clear();
        return 0;
      }
      if (at + 1 == end()) {
        m_entries.pop_back();
        return 0;
      }
      const auto shifted = static_cast<std::size_t>(end() - at - 1);
      m_entries.erase(m_entries.begin() + (at - m_entries.data()));
      return shifted;
    }
    // Empties the list and keeps its room.
    void clear() {
      m_entries.clear();
      m_head = 0;
    }

   private:
    std::vector<Entry> m_entries;  // the entries before m_head are spare room
    std::size_t m_head = 0;
  };

  class AtomIndex {
   public:
    using Keys = AtomKeys;
    Keys& operator[](Int16 atom_no) {
      if (atom_no < 0) return m_negative[atom_no];
      const auto i = static_cast<std::size_t>(atom_no);
      if (i >= m_by_number.size())
        m_by_number.resize(std::max<std::size_t>(i + 1, m_by_number.size() * 2));
      return m_by_number[i];
    }
    // The keys of the atom, or nullptr when it has no records.
    Keys* find(Int16 atom_no) {
      Keys* keys = nullptr;
      if (atom_no < 0) {
        const auto it = m_negative.find(atom_no);
        if (it != m_negative.end()) keys = &it->second;
      } else if (static_cast<std::size_t>(atom_no) < m_by_number.size()) {
        keys = &m_by_number[static_cast<std::size_t>(atom_no)];
      }
      return keys && !keys->empty() ? keys : nullptr;
    }
    const Keys* find(Int16 atom_no) const { return const_cast<AtomIndex*>(this)->find(atom_no); }
    template <class Fn>
    void for_each_keys(Fn&& fn) {
      for (Keys& keys : m_by_number) fn(keys);
      for (auto& [atom_no, keys] : m_negative) fn(keys);
    }
    void clear() {
      m_by_number.clear();
      m_negative.clear();
    }

   private:
    std::vector<Keys> m_by_number;
    std::unordered_map<Int16, Keys> m_negative;
  };

  // Read-only iteration over the records, front to back.
  class Values {
   public:
    Values(const Index* index, std::size_t pos) : m_index(index), m_pos(pos) { skip(); }
    const Record& operator*() const { return *(*m_index)[m_pos].record; }
    Values& operator++() {
      ++m_pos;
      // A pass over a whole list (saving) touches each record once and would
      // wait for each from memory: ask for a record a few places ahead.
      if (m_pos + kAhead < m_index->size()) __builtin_prefetch((*m_index)[m_pos + kAhead].record);
      skip();
      return *this;
    }
    bool operator==(const Values& other) const { return m_pos == other.m_pos; }

   private:
    static constexpr std::size_t kAhead = 8;
    void skip() {
      while (m_pos < m_index->size() && (*m_index)[m_pos].record == nullptr) ++m_pos;
    }
    const Index* m_index;
    std::size_t m_pos;
  };

 public:
  Values begin() const { return Values(&m_index, 0); }
  Values end() const { return Values(&m_index, m_index.size()); }

  RecordList() = default;
  RecordList(RecordList&& other) noexcept { swap(other); }
  RecordList& operator=(RecordList&& other) noexcept {
    if (this != &other) {
      clear();
      swap(other);
    }
    return *this;
  }
  RecordList(const RecordList& other) { *this = other; }
  RecordList& operator=(const RecordList& other) {
    if (this == &other) return *this;
    clear();
    // The copy's records in one chunk of their size: the copies an undo
    // step keeps of short lists take no room for records they never get.
    reserve_back(other.size());
    for (const Record& record : other) append_back(record);
    m_next_front = other.m_next_front;
    m_next_back = std::max(m_next_back, other.m_next_back);
    return *this;
  }
  ~RecordList() { clear(); }

  // How many entries keeping each atom's records in key order has written
  // or shifted along since the list was made: the work behind finding an
  // atom's records, which tests compare at two sizes of a list to show that
  // it grows with the records changed, not with their square.
  std::size_t atom_entry_moves() const { return m_atom_entry_moves; }

  // The records in list order (tests and file writing).
  std::vector<Record> records() const {
    std::vector<Record> out;
    out.reserve(m_live);
    for (const Record& record : *this) out.push_back(record);
    return out;
  }

 private:
  struct WalkGuard {
    explicit WalkGuard(int& walks) : m_walks(walks) { ++m_walks; }
    ~WalkGuard() { --m_walks; }
    int& m_walks;
  };

  void swap(RecordList& other) noexcept {
    ++m_changes;
    ++other.m_changes;
    std::swap(m_pool, other.m_pool);
    std::swap(m_index, other.m_index);
    std::swap(m_by_atom, other.m_by_atom);
    std::swap(m_live, other.m_live);
    std::swap(m_dead, other.m_dead);
    std::swap(m_next_front, other.m_next_front);
    std::swap(m_next_back, other.m_next_back);
    std::swap(m_atom_entry_moves, other.m_atom_entry_moves);
  }

  // requeue_matching during a walk: each record taken out and put back in
  // turn, so that the walk sees every step.
  template <class Match, class Change>
  void requeue_one_by_one(Match& match, Change& change, End end) {
    walk([&](Ref ref, const Record& record) {
      if (!match(record)) return Walk::next;
      Record moved = record;
      remove_record(ref);
      change(moved);
      if (end == End::front)
        insert_front(std::move(moved));
      else
        append_back(std::move(moved));
      return Walk::next;
    });
  }

  template <class R>
  static Int16 atom_no_of(const R& record) {
    if constexpr (HasAtomNo<R>)
      return record.atom_no;
    else
      return 0;
  }
  // Where the key stands (or would stand) among an atom's entries.
  static auto key_in(AtomKeys& keys, Key key) {
    return std::lower_bound(keys.begin(), keys.end(), key,
                            [](const Entry& e, Key k) { return e.key < k; });
  }

  AtomKeys& atom_keys(Int16 atom_no) {
    auto& keys = m_by_atom[atom_no];
    // An atom has nine orbitals or more, and one record of each other kind.
    if (keys.capacity() == 0 && std::is_same_v<Record, Chemical>) keys.reserve(12);
    return keys;
  }

  // Position of the live record with the key.
  std::optional<std::size_t> position(Key key) const {
    const std::size_t pos = m_index.lower_bound(key);
    if (pos == m_index.size() || m_index[pos].key != key || !m_index[pos].record)
      return std::nullopt;
    return pos;
  }
  // Position of the first live record after the key.
  std::optional<std::size_t> next_live_after(Key key) const {
    std::size_t pos = m_index.upper_bound(key);
    while (pos < m_index.size() && !m_index[pos].record) ++pos;
    if (pos == m_index.size()) return std::nullopt;
    return pos;
  }

  // Files a record just made in the pool as the last of the list; when
  // memory runs out the record goes back to the pool and the list stays as
  // it was.
  Ref file_at_back(Record* made) {
    ++m_changes;
    const Key key = m_next_back;
    try {
      if constexpr (HasAtomNo<Record>)
        m_atom_entry_moves += atom_keys(made->atom_no).push_back(Entry{key, made});
      try {
        m_index.push_back(IndexEntry{key, made, summary_of(*made)});
      } catch (...) {
        if constexpr (HasAtomNo<Record>) m_by_atom[made->atom_no].pop_back();
        throw;
      }
    } catch (...) {
      m_pool.destroy(made);
      throw;
    }
    ++m_next_back;
    ++m_live;
    return Ref{key};
  }

  void erase_at(std::size_t pos) {
    ++m_changes;
    IndexEntry& entry = m_index[pos];
    if constexpr (HasAtomNo<Record>) {
      auto& list = m_by_atom[entry.record->atom_no];
      m_atom_entry_moves += list.erase(key_in(list, entry.key));
    }
    m_pool.destroy(entry.record);
    entry.record = nullptr;
    --m_live;
    ++m_dead;
    // The ends never hold an empty entry, so the first and last records are
    // found at once.
    while (!m_index.empty() && !m_index.front().record) m_index.pop_front(), --m_dead;
    while (!m_index.empty() && !m_index.back().record) m_index.pop_back(), --m_dead;
    if (m_walks == 0 && m_dead > 32 && m_dead > m_live) {
      m_index.compact();
      m_dead = 0;
    }
  }

  Pool m_pool;
  Index m_index;
  AtomIndex m_by_atom;  // kinds with an atom number only
  std::size_t m_live = 0;
  std::size_t m_dead = 0;
  int m_walks = 0;  // walks under way; the slots are not compacted during one
  Key m_next_front = -1;
  Key m_next_back = 0;
  std::uint64_t m_changes = 0;
  // Entries written or shifted along in the atoms' entries (atom_entry_moves).
  std::size_t m_atom_entry_moves = 0;
};

}  // namespace orbiteka

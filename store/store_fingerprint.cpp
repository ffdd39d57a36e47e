#include "store/store_fingerprint.h"

#include <bit>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace orbiteka {

namespace {

// The fields of one record folded into a hash, in field order.
class FieldHash {
 public:
  FieldHash& operator<<(std::string_view text) { return fold(std::hash<std::string_view>{}(text)); }
  FieldHash& operator<<(Int16 value) { return fold(static_cast<std::uint16_t>(value)); }
  FieldHash& operator<<(double value) { return fold(std::bit_cast<std::uint64_t>(value)); }
  std::uint64_t value() const { return m_hash; }

 private:
  FieldHash& fold(std::uint64_t v) {
    m_hash = (m_hash ^ v) * 0x100000001B3ULL + 0x9E3779B97F4A7C15ULL;
    m_hash ^= m_hash >> 29;
    return *this;
  }
  std::uint64_t m_hash = 0xCBF29CE484222325ULL;
};

// The finishing step of splitmix64: spreads a hash over all 64 bits, so
// that a sum of record hashes does not cancel out.
std::uint64_t spread(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBULL;
  x ^= x >> 31;
  return x;
}

void fields(FieldHash& h, const ChemicalName& r) {
  h << r.name;
}
void fields(FieldHash& h, const Chemical& r) {
  h << r.atom_no << r.element << r.orbital.name << r.orbital.electrons << r.orbital.mark
    << r.orbital.partner;
}
// The collection state is left out: a refresh changes it and puts it back.
void fields(FieldHash& h, const AtomLocation& r) {
  const Location& l = r.location;
  h << r.atom_no << l.x << l.y << l.z << l.radius << l.turn_x << l.turn_y << l.turn_z << l.colour;
}
void fields(FieldHash& h, const DisplaySwitches& r) {
  h << r.flags;
}
void fields(FieldHash& h, const CandidateCounter& r) {
  h << r.counter;
}
void fields(FieldHash& h, const AtomCount& r) {
  h << r.next;
}
void fields(FieldHash& h, const BondCandidate& r) {
  h << r.number << r.atom1 << r.atom2 << r.orbital1 << r.orbital2 << r.mark;
}
void fields(FieldHash& h, const ValenceList& r) {
  h << r.atom_no << r.order << r.valence;
}
void fields(FieldHash& h, const Group& r) {
  h << r.group_no << r.file_name << r.x << r.y << r.z << r.angle_x << r.angle_y << r.angle_z;
}

// The record type of a kind or of a list.
template <class Record>
Record record_of(const RecordKind<Record>&);
template <class Record>
Record record_in(const RecordList<Record>&);

}  // namespace

namespace {

// The kinds the fingerprint leaves out: the active command and the shown
// view are where the user is, not what the molecule is.
template <class Record>
constexpr bool kLeftOut =
    std::is_same_v<Record, CommandActive> || std::is_same_v<Record, ViewShown>;

template <class Record>
std::uint64_t record_hash(std::uint64_t kind_no, const Record& record) {
  FieldHash h;
  h << static_cast<Int16>(kind_no);
  fields(h, record);
  return spread(h.value());
}

std::uint64_t size_hash(std::uint64_t kind_no, std::size_t size) {
  return spread(kind_no * 0x9E3779B97F4A7C15ULL + size);
}

}  // namespace

std::uint64_t StoreFingerprint::value() const {
  std::uint64_t total = 0;
  for (const std::uint64_t part : parts) total += part;
  return total;
}

StoreFingerprint fingerprint_parts(const MoleculeStore& store) {
  StoreFingerprint out;
  std::size_t kind_no = 0;
  for_each_kind([&](const auto& kind) {
    ++kind_no;
    using Record = decltype(record_of(kind));
    if constexpr (!kLeftOut<Record>) {
      const auto& list = store.*kind.list;
      std::uint64_t part = size_hash(kind_no, list.size());
      for (const Record& record : list) part += record_hash(kind_no, record);
      out.parts[kind_no - 1] = part;
    }
  });
  return out;
}

namespace {

// How far ahead a pass that lost step looks for the record it stands at in
// the other list, and how many such losses it takes before it hashes the
// new list whole instead.
constexpr std::size_t kLookAhead = 8;
constexpr std::size_t kMostLosses = 64;

// The part of the kind in `now`, from its part in `before`. The part is a
// sum over the records, so any record of one list matched with an equal one
// of the other adds the same to both; every other record of `before` is
// taken off and every other of `now` added. The pass walks both lists and,
// where they differ, looks a few places ahead in each for where they agree
// again (records come in at the front or the back and leave from
// anywhere); a command that rebuilt the list is hashed whole.
template <class Record>
std::uint64_t part_since(std::uint64_t kind_no, const RecordList<Record>& before,
                         std::uint64_t part, const RecordList<Record>& now, bool* same = nullptr) {
  // Most lists are as they were: one pass tells. A list that differs
  // anywhere is not the same (`same`).
  if (same) *same = false;
  if (before.size() == now.size()) {
    auto o = before.begin();
    auto m = now.begin();
    while (o != before.end() && *o == *m) {
      ++o;
      ++m;
    }
    if (o == before.end()) {
      if (same) *same = true;
      return part;
    }
  }
  std::vector<const Record*> b, n;
  b.reserve(before.size());
  n.reserve(now.size());
  for (const Record& record : before) b.push_back(&record);
  for (const Record& record : now) n.push_back(&record);
  part += size_hash(kind_no, n.size()) - size_hash(kind_no, b.size());
  std::size_t i = 0, j = 0, losses = 0;
  while (i < b.size() && j < n.size()) {
    if (*b[i] == *n[j]) {
      ++i;
      ++j;
      continue;
    }
    if (++losses > kMostLosses) {
      std::uint64_t whole = size_hash(kind_no, n.size());
      for (const Record* record : n) whole += record_hash(kind_no, *record);
      return whole;
    }
    // Where the two agree again: `skip_n` records came into `now`, or
    // `skip_b` left `before`; where they do not, one record changed.
    std::size_t skip_b = 1, skip_n = 1;
    for (std::size_t d = 1; d <= kLookAhead; ++d) {
      if (j + d < n.size() && *b[i] == *n[j + d]) {
        skip_b = 0;
        skip_n = d;
        break;
      }
      if (i + d < b.size() && *b[i + d] == *n[j]) {
        skip_b = d;
        skip_n = 0;
        break;
      }
    }
    for (; skip_b > 0; --skip_b) part -= record_hash(kind_no, *b[i++]);
    for (; skip_n > 0; --skip_n) part += record_hash(kind_no, *n[j++]);
  }
  for (; i < b.size(); ++i) part -= record_hash(kind_no, *b[i]);
  for (; j < n.size(); ++j) part += record_hash(kind_no, *n[j]);
  return part;
}

}  // namespace

namespace {

// The fingerprint of `now` from that of `before`, each list's part moved by
// the records that differ. With `seen`, a list whose change count is the one
// seen last keeps its part without a look at its records.
StoreFingerprint parts_since(const MoleculeStore& before, const StoreFingerprint& of_before,
                             const MoleculeStore& now, const ListChanges* seen) {
  StoreFingerprint out = of_before;
  std::size_t kind_no = 0;
  for_each_kind([&](const auto& kind) {
    ++kind_no;
    using Record = decltype(record_of(kind));
    if constexpr (!kLeftOut<Record>) {
      const auto& list = now.*kind.list;
      if (seen != nullptr && list.changes() == seen->counts[kind_no - 1]) return;
      std::uint64_t& part = out.parts[kind_no - 1];
      part = part_since<Record>(kind_no, before.*kind.list, part, list);
    }
  });
  return out;
}

}  // namespace

StoreFingerprint fingerprint_parts_since(const MoleculeStore& before,
                                         const StoreFingerprint& of_before,
                                         const MoleculeStore& now) {
  return parts_since(before, of_before, now, nullptr);
}

namespace {

// Brings each list of the copy up to date with the store's, and its part of
// the fingerprint with it. With `seen`, a list whose change count is the one
// seen last is taken as unchanged without a look at its records.
bool bring_lists_up_to_date(MoleculeStore& copy, StoreFingerprint& of_copy,
                            const MoleculeStore& store, ListChanges* seen) {
  bool all_same = true;
  std::size_t kind_no = 0;
  for_each_kind([&](const auto& kind) {
    ++kind_no;
    using Record = decltype(record_of(kind));
    auto& list = copy.*kind.list;
    const auto& source = store.*kind.list;
    if (seen != nullptr) {
      std::uint64_t& count = seen->counts[kind_no - 1];
      if (source.changes() == count) return;
      count = source.changes();
    }
    bool same = false;
    if constexpr (kLeftOut<Record>) {
      same = list.records() == source.records();
    } else {
      std::uint64_t& part = of_copy.parts[kind_no - 1];
      part = part_since<Record>(kind_no, list, part, source, &same);
    }
    if (same) return;
    list = source;
    all_same = false;
  });
  return all_same;
}

}  // namespace

bool bring_up_to_date(MoleculeStore& copy, StoreFingerprint& of_copy, const MoleculeStore& store) {
  return bring_lists_up_to_date(copy, of_copy, store, nullptr);
}

ListChanges changes_of(const MoleculeStore& store) {
  ListChanges out;
  std::size_t kind_no = 0;
  for_each_kind([&](const auto& kind) { out.counts[kind_no++] = (store.*kind.list).changes(); });
  return out;
}

bool bring_up_to_date(MoleculeStore& copy, StoreFingerprint& of_copy, const MoleculeStore& store,
                      ListChanges& seen) {
  return bring_lists_up_to_date(copy, of_copy, store, &seen);
}

StoreFingerprint fingerprint_parts_since(const MoleculeStore& before,
                                         const StoreFingerprint& of_before,
                                         const MoleculeStore& now, const ListChanges& seen) {
  return parts_since(before, of_before, now, &seen);
}

std::uint64_t content_fingerprint(const MoleculeStore& store) {
  return fingerprint_parts(store).value();
}

namespace {

// The bytes a text takes outside its record.
std::size_t text_bytes(const std::string& text) {
  // A text short enough to lie inside the string itself takes none.
  static const std::size_t in_place = std::string().capacity();
  return text.capacity() > in_place ? text.capacity() + 1 : 0;
}
std::size_t text_bytes(const ShortText& text) {
  return text.heap_bytes();
}

// The bytes each kind of record holds outside itself: its texts. Every kind
// has its overload, so a new kind is named by the compiler.
std::size_t outside_bytes(const ChemicalName& r) {
  return text_bytes(r.name);
}
std::size_t outside_bytes(const Chemical& r) {
  return text_bytes(r.element) + text_bytes(r.orbital.name) + text_bytes(r.orbital.mark);
}
std::size_t outside_bytes(const AtomLocation&) {
  return 0;
}
std::size_t outside_bytes(const CommandActive& r) {
  return text_bytes(r.command);
}
std::size_t outside_bytes(const ViewShown& r) {
  return text_bytes(r.view);
}
std::size_t outside_bytes(const DisplaySwitches&) {
  return 0;
}
std::size_t outside_bytes(const CandidateCounter&) {
  return 0;
}
std::size_t outside_bytes(const AtomCount&) {
  return 0;
}
std::size_t outside_bytes(const BondCandidate& r) {
  return text_bytes(r.orbital1) + text_bytes(r.orbital2) + text_bytes(r.mark);
}
std::size_t outside_bytes(const ValenceList&) {
  return 0;
}
std::size_t outside_bytes(const Group& r) {
  return text_bytes(r.file_name);
}

}  // namespace

std::size_t approximate_bytes(const MoleculeStore& store) {
  // Each record, its index entries, and the texts it holds outside itself
  // (a name of 10 MB is 10 MB in every step of the undo history).
  constexpr std::size_t kOverhead = 48;
  std::size_t bytes = sizeof(MoleculeStore);
  store.for_each_list([&](const auto& list) {
    using Record = decltype(record_in(list));
    bytes += list.size() * (sizeof(Record) + kOverhead);
    for (const Record& record : list) bytes += outside_bytes(record);
  });
  return bytes;
}

}  // namespace orbiteka

#include "store/store_fingerprint.h"

#include <bit>
#include <functional>
#include <string_view>
#include <type_traits>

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

std::uint64_t content_fingerprint(const MoleculeStore& store) {
  std::uint64_t total = 0;
  std::uint64_t kind_no = 0;
  for_each_kind([&](const auto& kind) {
    ++kind_no;
    using Record = decltype(record_of(kind));
    // The active command and the shown view are where the user is, not what
    // the molecule is.
    if constexpr (std::is_same_v<Record, CommandActive> || std::is_same_v<Record, ViewShown>) {
      return;
    } else {
      const auto& list = store.*kind.list;
      for (const Record& record : list) {
        FieldHash h;
        h << static_cast<Int16>(kind_no);
        fields(h, record);
        total += spread(h.value());
      }
      total += spread(kind_no * 0x9E3779B97F4A7C15ULL + list.size());
    }
  });
  return total;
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

// The record and value types of the molecule store, shared by every subsystem.
// Texts are bytes of the PC character set (code page 437); integers are the
// program's signed 16-bit numbers, reals are doubles.
#pragma once

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace orbiteka {

using Int16 = std::int16_t;
// A short text compared by content, case-sensitive (element symbols, orbital
// names, bond marks, command and view names).
using Symbol = std::string;

// A short text held inside the value itself: up to 8 bytes in place,
// longer texts in a block of their own. An orbital record holds three texts
// (the element, the orbital's name, the bond mark), nearly always of 1 to 6
// bytes, and a large molecule holds a hundred thousand orbital records: in
// place a text costs 9 bytes where a std::string costs 32, and a record
// lies in 36 bytes instead of 120, which a file read must fault in fresh.
// Reads as a std::string_view; compares with any text by content.
class ShortText {
 public:
  ShortText() noexcept = default;
  ShortText(const char* text) : ShortText(std::string_view(text)) {}
  ShortText(const std::string& text) : ShortText(std::string_view(text)) {}
  ShortText(std::string_view text) { assign(text); }
  ShortText(const ShortText& other) : ShortText(other.view()) {}
  ShortText(ShortText&& other) noexcept { take(other); }
  ShortText& operator=(const ShortText& other) {
    if (this != &other) *this = ShortText(other);
    return *this;
  }
  ShortText& operator=(ShortText&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  ShortText& operator=(std::string_view text) { return *this = ShortText(text); }
  ShortText& operator=(const std::string& text) { return *this = ShortText(text); }
  ShortText& operator=(const char* text) { return *this = ShortText(text); }
  ~ShortText() { release(); }

  std::string_view view() const noexcept {
    if (m_size != kOnHeap) return {m_bytes, m_size};
    const char* block = heap_block();
    std::uint32_t size;
    std::memcpy(&size, block, sizeof size);
    return {block + sizeof size, size};
  }
  operator std::string_view() const noexcept { return view(); }
  operator std::string() const { return std::string(view()); }
  std::string str() const { return std::string(view()); }
  std::size_t size() const noexcept { return view().size(); }
  bool empty() const noexcept { return m_size == 0; }
  // The bytes the text takes outside the value: none for a text in place.
  std::size_t heap_bytes() const noexcept {
    return m_size == kOnHeap ? sizeof(std::uint32_t) + size() : 0;
  }
  char operator[](std::size_t i) const noexcept { return view()[i]; }

  friend bool operator==(const ShortText& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const ShortText& a, const ShortText& b) noexcept {
    // Texts in place compared byte by byte without a call: the store's
    // passes compare millions of these short names.
    if (a.m_size != b.m_size) return false;
    if (a.m_size == kOnHeap) return a.view() == b.view();
    for (unsigned char i = 0; i < a.m_size; ++i)
      if (a.m_bytes[i] != b.m_bytes[i]) return false;
    return true;
  }
  friend bool operator==(const ShortText& a, const std::string& b) noexcept {
    return a.view() == std::string_view(b);
  }
  friend bool operator==(const ShortText& a, const char* b) noexcept {
    return a.view() == std::string_view(b);
  }
  friend std::string operator+(const ShortText& a, std::string_view b) {
    return std::string(a.view()).append(b);
  }
  friend std::string operator+(std::string_view a, const ShortText& b) {
    return std::string(a).append(b.view());
  }

 private:
  static constexpr std::size_t kInPlace = 8;
  static constexpr unsigned char kOnHeap = 0xFF;

  void assign(std::string_view text) {
    if (text.size() <= kInPlace) {
      std::memcpy(m_bytes, text.data(), text.size());
      m_size = static_cast<unsigned char>(text.size());
      return;
    }
    const auto size = static_cast<std::uint32_t>(text.size());
    char* block = new char[sizeof size + text.size()];
    std::memcpy(block, &size, sizeof size);
    std::memcpy(block + sizeof size, text.data(), text.size());
    std::memcpy(m_bytes, &block, sizeof block);
    m_size = kOnHeap;
  }
  char* heap_block() const noexcept {
    char* block;
    std::memcpy(&block, m_bytes, sizeof block);
    return block;
  }
  void take(ShortText& other) noexcept {
    std::memcpy(m_bytes, other.m_bytes, kInPlace);
    m_size = other.m_size;
    other.m_size = 0;
  }
  void release() noexcept {
    if (m_size == kOnHeap) delete[] heap_block();
    m_size = 0;
  }

  char m_bytes[kInPlace];    // the text, or the address of its block (its size, then it)
  unsigned char m_size = 0;  // the text's size when in place, kOnHeap otherwise
};
static_assert(sizeof(void*) <= 8);
std::ostream& operator<<(std::ostream& out, const ShortText& text);

// Bond marks as stored in an orbital's Mark field.
inline const Symbol kFreeMark = "no";
inline const Symbol kSigmaMark = "\xE5";
inline const Symbol kPiMark = "\xE3";
inline const Symbol kIonMark = "ion";

// `o`: one orbital of an atom.
struct Orbital {
  ShortText name;
  Int16 electrons = 0;  // 0..2; the ionic charge in the "ion" entry
  ShortText mark = kFreeMark;
  Int16 partner = 0;  // atom bonded through this orbital, 0 when none
  bool operator==(const Orbital&) const = default;
};

// `l`: an atom's place and look.
struct Location {
  Int16 x = 0, y = 0, z = 0;
  double radius = 0;                          // angstrom
  double turn_x = 0, turn_y = 0, turn_z = 0;  // radians
  Int16 colour = 0;
  bool operator==(const Location&) const = default;
};

// The eleven record kinds, in their fixed kind order.
struct ChemicalName {
  Symbol name;
  bool operator==(const ChemicalName&) const = default;
};

// `chemical`: the payload `a`(AtomNo, Element, `o`(...)).
struct Chemical {
  Int16 atom_no = 0;
  ShortText element;
  Orbital orbital;
  bool operator==(const Chemical&) const = default;
};

// The collection states a refresh gives atoms and groups while it gathers
// them for drawing; outside a refresh every atom is waiting (1), every group
// waiting (0).
inline constexpr Int16 kAtomWaiting = 1;
inline constexpr Int16 kAtomCollected = 2;
inline constexpr Int16 kGroupWaiting = 0;
inline constexpr Int16 kGroupCollected = 1;

struct AtomLocation {
  Int16 atom_no = 0;
  Location location;
  Int16 state = kAtomWaiting;
  bool operator==(const AtomLocation&) const = default;
};

struct CommandActive {
  Symbol command;
  bool operator==(const CommandActive&) const = default;
};

struct ViewShown {
  Symbol view;
  bool operator==(const ViewShown&) const = default;
};

// The types below are named for what they hold; a molecule file names
// each kind by its record name (`grid`, `number`, `bondlist`, `addfile`),
// which the kinds table of the store keeps.

// The display switches (record `grid`).
struct DisplaySwitches {
  Int16 flags = 0;  // 1 grid marks, 2 number atoms, 4 expand view, 8 divider line
  bool operator==(const DisplaySwitches&) const = default;
};

// The number the next bond candidate will get (record `number`); present
// only while the Bond command lists candidates.
struct CandidateCounter {
  Int16 counter = 0;
  bool operator==(const CandidateCounter&) const = default;
};

struct AtomCount {
  Int16 next = 1;
  bool operator==(const AtomCount&) const = default;
};

// A bond the Bond command offers (record `bondlist`): its number in the
// list, the two atoms, the orbital of each and the mark the bond would get.
struct BondCandidate {
  Int16 number = 0;
  Int16 atom1 = 0;
  Int16 atom2 = 0;
  Symbol orbital1;
  Symbol orbital2;
  Symbol mark;
  bool operator==(const BondCandidate&) const = default;
};

struct ValenceList {
  Int16 atom_no = 0;
  Int16 order = 0;
  Int16 valence = 0;
  bool operator==(const ValenceList&) const = default;
};

// A group (record `addfile`): a molecule file placed in a larger
// structure, with its offset, turn angles and collection state.
struct Group {
  Int16 group_no = 0;
  std::string file_name;
  Int16 x = 0, y = 0, z = 0;
  double angle_x = 0, angle_y = 0, angle_z = 0;  // degrees
  Int16 state = kGroupWaiting;
  bool operator==(const Group&) const = default;
};

// The model point at the middle of the drawing, on each axis.
inline constexpr int kModelCentre = 12600;

// Display switch bits of the `grid` record.
enum DisplaySwitch : Int16 {
  kGridMarks = 1,
  kNumberAtoms = 2,
  kExpandView = 4,
  kDividerLine = 8,
};

}  // namespace orbiteka

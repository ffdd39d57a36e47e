// Key values delivered to the program, and the raw PC key codes the
// keyboard produces: a character code, or 0 followed by a scan code for an
// extended key (cursor keys, function keys, Home, End, ...).
#pragma once

#include <cstdint>

namespace orbiteka {

// The key domain, in its declaration order. Only cr, esc, space, fkey, the
// four cursor keys and ch are ever produced by read_key.
enum class KeyType {
  cr,
  esc,
  space,
  brk,
  tab,
  btab,
  del,
  bdel,
  ins,
  end,
  home,
  fkey,
  up,
  down,
  left,
  right,
  ch,
  other
};

struct Key {
  KeyType type = KeyType::other;
  int fkey = 0;         // 1..11 for KeyType::fkey
  std::uint8_t ch = 0;  // the folded character for KeyType::ch
  bool operator==(const Key&) const = default;

  static constexpr Key of_char(std::uint8_t c) { return Key{KeyType::ch, 0, c}; }
  static constexpr Key of_fkey(int n) { return Key{KeyType::fkey, n, 0}; }
  static constexpr Key of(KeyType t) { return Key{t, 0, 0}; }
};

// PC scan codes of the extended keys the program and its line editor know.
namespace scan {
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
// F11 has no code of the PC's keyboard among these; it is taken as the one
// after F10, which the services read as function key 11.
inline constexpr std::uint8_t kF11 = kF1 + 10;
// F1..F10 held with Shift, Ctrl and Alt: 84..93, 94..103, 104..113.
inline constexpr std::uint8_t kShiftF1 = 84;
inline constexpr std::uint8_t kCtrlF1 = 94;
inline constexpr std::uint8_t kAltF1 = 104;
inline constexpr std::uint8_t kF12 = 134;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPgUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPgDn = 81;
inline constexpr std::uint8_t kIns = 82;
inline constexpr std::uint8_t kDel = 83;
}  // namespace scan

// Which key is held with a function key.
enum class KeyHeld : std::uint8_t { none, shift, ctrl, alt };

// The PC scan code of function key 1..10 with a key held: every backend
// numbers them through this.
constexpr std::uint8_t function_key_scan(int number, KeyHeld held) {
  const int base = held == KeyHeld::alt     ? scan::kAltF1
                   : held == KeyHeld::ctrl  ? scan::kCtrlF1
                   : held == KeyHeld::shift ? scan::kShiftF1
                                            : scan::kF1;
  return static_cast<std::uint8_t>(base + number - 1);
}

// Character codes with a meaning of their own.
namespace code {
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kCtrlY = 25;
inline constexpr std::uint8_t kCtrlZ = 26;
inline constexpr std::uint8_t kEsc = 27;
inline constexpr std::uint8_t kSpace = 32;
}  // namespace code

// Folds "A".."Z" and the PC capitals that have a small letter to lower case.
std::uint8_t fold_to_lower(std::uint8_t c);

}  // namespace orbiteka

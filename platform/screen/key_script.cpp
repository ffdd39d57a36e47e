/*
 * Reads a script of typed characters and <...> tokens into a list of key and pointer events, and
 * plays that list back as a keyboard. parse_key_script walks the text once from left to right: a
 * token is looked up as a named key and then as a pointer action, and other characters become
 * single PC codes. The first piece it cannot read ends the parse with an error in place of the
 * keys. ScriptBackend::wait_key then hands out one event per call and reports the input closed
 * once they are used up.
 */
#include "platform/screen/key_script.h"

#include <array>

#include "platform/base/cp437.h"
#include "platform/base/end_requests.h"
#include "platform/base/keys.h"
#include "platform/screen/pc_screen.h"

namespace orbiteka {
namespace {

// The name is what stands between the angle brackets, in lower case: named_key folds only the
// script's spelling, so a capital here would never match.
struct NamedKey {
  std::string_view name;
  KeyEvent event;
};

constexpr KeyEvent interrupt_event() {
  return KeyEvent{KeyEvent::Type::interrupt, 0, 0};
}

// The size must equal the number of entries: a spare one would have an empty name and make "<>" a
// valid key. "lt" is there because a plain '<' opens a token. F2 to F10 are counted up from the
// scan code of F1.
const std::array<NamedKey, 29> kNamedKeys = {{
    {"cr", KeyEvent::of_char(code::kEnter)},
    {"esc", KeyEvent::of_char(code::kEsc)},
    {"sp", KeyEvent::of_char(code::kSpace)},
    {"bs", KeyEvent::of_char(code::kBackspace)},
    {"tab", KeyEvent::of_char(code::kTab)},
    {"lt", KeyEvent::of_char('<')},
    {"up", KeyEvent::of_extended(scan::kUp)},
    {"down", KeyEvent::of_extended(scan::kDown)},
    {"left", KeyEvent::of_extended(scan::kLeft)},
    {"right", KeyEvent::of_extended(scan::kRight)},
    {"home", KeyEvent::of_extended(scan::kHome)},
    {"end", KeyEvent::of_extended(scan::kEnd)},
    {"pgup", KeyEvent::of_extended(scan::kPgUp)},
    {"pgdn", KeyEvent::of_extended(scan::kPgDn)},
    {"ins", KeyEvent::of_extended(scan::kIns)},
    {"del", KeyEvent::of_extended(scan::kDel)},
    {"f1", KeyEvent::of_extended(scan::kF1)},
    {"f2", KeyEvent::of_extended(scan::kF1 + 1)},
    {"f3", KeyEvent::of_extended(scan::kF1 + 2)},
    {"f4", KeyEvent::of_extended(scan::kF1 + 3)},
    {"f5", KeyEvent::of_extended(scan::kF1 + 4)},
    {"f6", KeyEvent::of_extended(scan::kF1 + 5)},
    {"f7", KeyEvent::of_extended(scan::kF1 + 6)},
    {"f8", KeyEvent::of_extended(scan::kF1 + 7)},
    {"f9", KeyEvent::of_extended(scan::kF1 + 8)},
    {"f10", KeyEvent::of_extended(scan::kF1 + 9)},
    {"break", interrupt_event()},
    {"^z", KeyEvent::of_char(code::kCtrlZ)},
    {"^y", KeyEvent::of_char(code::kCtrlY)},
}};

// Key names are taken in either case.
std::optional<KeyEvent> named_key(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(fold_to_lower(static_cast<std::uint8_t>(c)));
  for (const NamedKey& key : kNamedKeys) {
    if (key.name == lower) return key.event;
  }
  // <s-f1> .. <s-f10>: a function key with Shift held.
  if (lower.size() >= 4 && lower.substr(0, 3) == "s-f") {
    // "s-f3" is looked up again as "f3", whose scan code kF1 + 2 gives function key 3 with Shift.
    // The shortened name starts with 'f', so this recursion goes one level deep; "s-f11" fails
    // because "f11" is not in the table.
    const auto plain = named_key(lower.substr(2));
    if (plain && plain->code == 0 && plain->scan >= scan::kF1 && plain->scan < scan::kF1 + 10)
      return KeyEvent::of_extended(function_key_scan(plain->scan - scan::kF1 + 1, KeyHeld::shift));
  }
  return std::nullopt;
}

// Decodes one UTF-8 character starting at text[i]; nullopt when the bytes
// are not valid UTF-8. `length` receives the number of bytes used.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t i, std::size_t& length) {
  const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  char32_t ch = 0;
  char32_t least = 0;
  // C0 and C1 could only begin overlong two-byte forms, and leads above F4 only values past
  // 10FFFF, so they are refused here, as is a stray continuation byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    ch = lead & 0x1F;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    ch = lead & 0x0F;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    ch = lead & 0x07;
    least = 0x10000;
  } else {
    return std::nullopt;
  }
  // Must come before the loop, which reads length - 1 bytes beyond the lead; a character cut off
  // by the end of the text stops here.
  if (i + length > text.size()) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
    ch = (ch << 6) | (byte(i + k) & 0x3F);
  }
  // Refuses what the lead byte alone does not show: overlong forms (E0 80 80 would give 0, below
  // 0x800), surrogates and values past the end of Unicode.
  if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
  return ch;
}

// A pointer token: "click X,Y", "release X,Y", "move X,Y", "drag X,Y", "wheelup X,Y" or
// "wheeldown X,Y" with X and Y whole pixels of the PC screen.
std::optional<KeyEvent> pointer_token(std::string_view name) {
  struct Named {
    std::string_view word;
    PointerAction action;
  };
  // The space belongs to the word, so "click" without a position matches nothing. Unlike key
  // names, these words are compared as written, in lower case only.
  constexpr Named kActions[] = {{"click ", PointerAction::click},
                                {"release ", PointerAction::release},
                                {"move ", PointerAction::move},
                                {"drag ", PointerAction::drag},
                                {"wheelup ", PointerAction::wheel_up},
                                {"wheeldown ", PointerAction::wheel_down}};
  for (const Named& n : kActions) {
    if (name.substr(0, n.word.size()) != n.word) continue;
    const std::string_view rest = name.substr(n.word.size());
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto number = [](std::string_view digits) -> std::optional<int> {
      // At most four digits, so the value stays within 9999 and cannot overflow. Signs and spaces
      // are refused too: "click 320,100" gives 320 and 100, but "click 320, 100" fails.
      if (digits.empty() || digits.size() > 4) return std::nullopt;
      int value = 0;
      for (const char d : digits) {
        if (d < '0' || d > '9') return std::nullopt;
        value = value * 10 + (d - '0');
      }
      return value;
    };
    const auto x = number(rest.substr(0, comma));
    const auto y = number(rest.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return KeyEvent::of_pointer(n.action, *x, *y);
  }
  return std::nullopt;
}

// Starts from a fresh script, so keys gathered before the error are not passed on.
KeyScript failure(std::string error) {
  KeyScript script;
  script.error = std::move(error);
  return script;
}

}  // namespace

KeyScript parse_key_script(std::string_view text) {
  KeyScript script;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // Line breaks only lay out the script and press nothing; Enter is written <cr>.
    if (c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '<') {
      const std::size_t close = text.find('>', i + 1);
      // A token must close before the line ends or another '<' begins. In "<up <down>" the second
      // '<' at 4 comes before the '>' at 9, so the error quotes "<up " rather than swallowing the
      // next token.
      const std::size_t newline = text.find_first_of("\r\n<", i + 1);
      if (close == std::string_view::npos || newline < close) {
        return failure(std::string(text.substr(i, std::min(newline, text.size()) - i)));
      }
      const std::string_view token = text.substr(i, close + 1 - i);
      const std::string_view name = token.substr(1, token.size() - 2);
      std::optional<KeyEvent> key = named_key(name);
      if (!key) key = pointer_token(name);
      if (!key) return failure(std::string(token));
      script.keys.push_back(*key);
      i = close + 1;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    // ASCII has the same codes in the PC character set and needs no table.
    if (byte < 0x80) {
      script.keys.push_back(KeyEvent::of_char(byte));
      ++i;
      continue;
    }
    std::size_t length = 1;
    const std::optional<char32_t> ch = decode_utf8(text, i, length);
    if (!ch) return failure("invalid UTF-8 at byte " + std::to_string(i));
    // A valid character may still have no PC code; the error then quotes the character itself. One
    // that has a code gives a single key, however many bytes it took.
    const std::optional<std::uint8_t> pc = unicode_to_cp437(*ch);
    if (!pc) return failure(std::string(text.substr(i, length)));
    script.keys.push_back(KeyEvent::of_char(*pc));
    i += length;
  }
  return script;
}

KeyEvent ScriptBackend::wait_key(const PcScreen& screen) {
  // A signal that asks the program to end (where the player notes them)
  // closes the keyboard, as in the window and the terminal.
  if (EndRequests::requested()) return KeyEvent{KeyEvent::Type::closed, 0, 0};
  // An end request is looked at first, so it leaves any remaining keys unsent.
  if (m_next < m_keys.size()) return m_keys[m_next++];
  // The screen is kept only when the keys have run out, not on an end request. m_next stays at the
  // end, so a further call stores the screen of that moment and reports closed again.
  m_last = screen;
  return KeyEvent{KeyEvent::Type::closed, 0, 0};
}

}  // namespace orbiteka

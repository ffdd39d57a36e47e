#include "platform/backends/web/web_keys.h"

#include <array>
#include <cstdint>

#include "platform/base/cp437.h"
#include "platform/base/keys.h"

namespace orbiteka {

namespace {

// The PC scan codes of F1..F10 alone and with Shift, Ctrl and Alt held.
std::uint8_t function_key_scan(int number, int modifiers) {
  const KeyHeld held = (modifiers & web_modifier::kAlt)     ? KeyHeld::alt
                       : (modifiers & web_modifier::kCtrl)  ? KeyHeld::ctrl
                       : (modifiers & web_modifier::kShift) ? KeyHeld::shift
                                                            : KeyHeld::none;
  return orbiteka::function_key_scan(number, held);
}

struct NamedKey {
  std::string_view name;
  KeyEvent event;
};

// The keys that send no text, by the browser's names for them.
const std::array<NamedKey, 14> kNamedKeys = {{
    {"Enter", KeyEvent::of_char(code::kEnter)},
    {"Escape", KeyEvent::of_char(code::kEsc)},
    {"Backspace", KeyEvent::of_char(code::kBackspace)},
    {"ArrowUp", KeyEvent::of_extended(scan::kUp)},
    {"ArrowDown", KeyEvent::of_extended(scan::kDown)},
    {"ArrowLeft", KeyEvent::of_extended(scan::kLeft)},
    {"ArrowRight", KeyEvent::of_extended(scan::kRight)},
    {"Home", KeyEvent::of_extended(scan::kHome)},
    {"End", KeyEvent::of_extended(scan::kEnd)},
    {"Insert", KeyEvent::of_extended(scan::kIns)},
    {"Delete", KeyEvent::of_extended(scan::kDel)},
    {"PageUp", KeyEvent::of_extended(scan::kPgUp)},
    {"PageDown", KeyEvent::of_extended(scan::kPgDn)},
    {"F11", KeyEvent::of_extended(scan::kF11)},
}};

// The one Unicode character a UTF-8 text holds; nothing for none, more than
// one, or malformed bytes.
std::optional<char32_t> single_character(std::string_view text) {
  std::size_t pos = 0;
  const std::optional<char32_t> ch = next_utf8(text, pos);
  if (!ch || pos != text.size()) return std::nullopt;
  return ch;
}

// A whole number of one to four digits at the start of text, which it
// leaves after the digits.
std::optional<int> take_number(std::string_view& text) {
  std::size_t digits = 0;
  int value = 0;
  while (digits < text.size() && digits < 5 && text[digits] >= '0' && text[digits] <= '9')
    value = value * 10 + (text[digits++] - '0');
  if (digits == 0 || digits > 4) return std::nullopt;
  text.remove_prefix(digits);
  return value;
}

}  // namespace

std::optional<KeyEvent> pc_pointer_of_page(std::string_view text, int width, int height) {
  struct Named {
    std::string_view name;
    PointerAction action;
  };
  constexpr std::array<Named, 6> kActions = {{{"click ", PointerAction::click},
                                              {"release ", PointerAction::release},
                                              {"move ", PointerAction::move},
                                              {"drag ", PointerAction::drag},
                                              {"wheelup ", PointerAction::wheel_up},
                                              {"wheeldown ", PointerAction::wheel_down}}};
  for (const Named& named : kActions) {
    if (!text.starts_with(named.name)) continue;
    text.remove_prefix(named.name.size());
    const std::optional<int> x = take_number(text);
    if (!x || !text.starts_with(' ')) return std::nullopt;
    text.remove_prefix(1);
    const std::optional<int> y = take_number(text);
    if (!y || !text.empty() || *x >= width || *y >= height) return std::nullopt;
    return KeyEvent::of_pointer(named.action, *x, *y);
  }
  return std::nullopt;
}

std::optional<KeyEvent> pc_key_of_browser_key(std::string_view key, int modifiers) {
  const bool ctrl = (modifiers & web_modifier::kCtrl) != 0;
  const bool alt = (modifiers & web_modifier::kAlt) != 0;
  const bool shift = (modifiers & web_modifier::kShift) != 0;
  if (modifiers & web_modifier::kMeta) return std::nullopt;
  // Ctrl-C and Ctrl-Break ("Cancel" in the browser; "Pause" where it names
  // the key itself) end the program.
  if (ctrl && (key == "c" || key == "C" || key == "Cancel" || key == "Pause")) {
    return KeyEvent{KeyEvent::Type::interrupt, 0, 0};
  }
  if (key == "Tab") return shift ? KeyEvent::of_extended(15) : KeyEvent::of_char(code::kTab);
  if (key == "F12") return KeyEvent::of_extended(scan::kF12);
  for (const NamedKey& named : kNamedKeys) {
    if (key == named.name) return named.event;
  }
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    int number = 0;
    for (char digit : key.substr(1)) {
      if (digit < '0' || digit > '9') return std::nullopt;
      number = number * 10 + (digit - '0');
    }
    if (number >= 1 && number <= 10) {
      return KeyEvent::of_extended(function_key_scan(number, modifiers));
    }
    return std::nullopt;
  }
  const std::optional<char32_t> ch = single_character(key);
  if (!ch) return std::nullopt;
  // Ctrl with a letter gives the control code 1..26 (Ctrl-Z is 26), as the
  // PC keyboard does; with AltGr (Ctrl and Alt) the key types its text.
  if (ctrl && !alt) {
    // Ctrl-Shift-Z is redo where the browser tells it, as Ctrl-Y is.
    if (shift && (*ch == U'z' || *ch == U'Z')) return KeyEvent::of_char(code::kCtrlY);
    if (*ch >= U'a' && *ch <= U'z')
      return KeyEvent::of_char(static_cast<std::uint8_t>(*ch - U'a' + 1));
    if (*ch >= U'A' && *ch <= U'Z')
      return KeyEvent::of_char(static_cast<std::uint8_t>(*ch - U'A' + 1));
    return std::nullopt;
  }
  if (auto byte = unicode_to_cp437(*ch)) return KeyEvent::of_char(*byte);
  return std::nullopt;
}

}  // namespace orbiteka

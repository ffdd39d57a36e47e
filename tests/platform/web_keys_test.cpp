// The web page's keys: each browser key press gives the PC key the window
// gives for the same press.
#include "platform/backends/web/web_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/base/keys.h"

namespace orbiteka {
namespace {

using web_modifier::kAlt;
using web_modifier::kCtrl;
using web_modifier::kMeta;
using web_modifier::kShift;

struct Case {
  std::string key;
  int modifiers;
  std::optional<KeyEvent> want;
};

std::string describe(const std::optional<KeyEvent>& event) {
  if (!event) return "nothing";
  return "type " + std::to_string(static_cast<int>(event->type)) + " code " +
         std::to_string(event->code) + " scan " + std::to_string(event->scan);
}

TEST(WebKeys, BrowserKeysGiveThePcKeysOfTheWindow) {
  const KeyEvent interrupt{KeyEvent::Type::interrupt, 0, 0};
  const Case cases[] = {
      // Typed characters, Shift already in the character; blank and PC
      // characters beyond ASCII through code page 437.
      {"a", 0, KeyEvent::of_char('a')},
      {"Q", kShift, KeyEvent::of_char('Q')},
      {"4", 0, KeyEvent::of_char('4')},
      {"<", kShift, KeyEvent::of_char('<')},
      {" ", 0, KeyEvent::of_char(' ')},
      {"\xC3\xA9", 0, KeyEvent::of_char(0x82)},  // e acute
      {"\xCF\x83", 0, KeyEvent::of_char(0xE5)},  // sigma
      // AltGr (Ctrl and Alt) types the character.
      {"@", kCtrl | kAlt, KeyEvent::of_char('@')},
      // Keys that send no text.
      {"Enter", 0, KeyEvent::of_char(code::kEnter)},
      {"Escape", 0, KeyEvent::of_char(code::kEsc)},
      {"Backspace", 0, KeyEvent::of_char(code::kBackspace)},
      {"Tab", 0, KeyEvent::of_char(code::kTab)},
      {"Tab", kShift, KeyEvent::of_extended(15)},
      {"ArrowUp", 0, KeyEvent::of_extended(scan::kUp)},
      {"ArrowDown", 0, KeyEvent::of_extended(scan::kDown)},
      {"ArrowLeft", 0, KeyEvent::of_extended(scan::kLeft)},
      {"ArrowRight", 0, KeyEvent::of_extended(scan::kRight)},
      {"Home", 0, KeyEvent::of_extended(scan::kHome)},
      {"End", 0, KeyEvent::of_extended(scan::kEnd)},
      {"PageUp", 0, KeyEvent::of_extended(scan::kPgUp)},
      {"PageDown", 0, KeyEvent::of_extended(scan::kPgDn)},
      {"Insert", 0, KeyEvent::of_extended(scan::kIns)},
      {"Delete", 0, KeyEvent::of_extended(scan::kDel)},
      // Function keys alone and with Shift, Ctrl, Alt.
      {"F1", 0, KeyEvent::of_extended(59)},
      {"F10", 0, KeyEvent::of_extended(68)},
      {"F1", kShift, KeyEvent::of_extended(84)},
      {"F2", kCtrl, KeyEvent::of_extended(95)},
      {"F3", kAlt, KeyEvent::of_extended(106)},
      {"F11", 0, KeyEvent::of_extended(69)},
      {"F12", 0, KeyEvent::of_extended(134)},
      // Ctrl-C and Ctrl-Break end the program; other Ctrl letters give
      // their control codes, whatever the case.
      {"c", kCtrl, interrupt},
      {"C", kCtrl | kShift, interrupt},
      {"Cancel", kCtrl, interrupt},
      {"Pause", kCtrl, interrupt},
      {"z", kCtrl, KeyEvent::of_char(code::kCtrlZ)},
      // Ctrl-Shift-Z redoes, as Ctrl-Y does.
      {"Z", kCtrl | kShift, KeyEvent::of_char(code::kCtrlY)},
      {"y", kCtrl, KeyEvent::of_char(code::kCtrlY)},
      {"A", kCtrl | kShift, KeyEvent::of_char(1)},
      // What the PC keyboard has no key for, or the browser keeps.
      {"1", kCtrl, std::nullopt},
      {"F13", 0, std::nullopt},
      {"F0", 0, std::nullopt},
      {"Fx", 0, std::nullopt},
      {"Shift", kShift, std::nullopt},
      {"Dead", 0, std::nullopt},
      {"Unidentified", 0, std::nullopt},
      {"Pause", 0, std::nullopt},
      {"r", kMeta, std::nullopt},
      {"\xE2\x82\xAC", 0, std::nullopt},  // the euro sign: not in code page 437
      {"ab", 0, std::nullopt},
      {"\xC3", 0, std::nullopt},  // a cut UTF-8 sequence
      {"", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<KeyEvent> got = pc_key_of_browser_key(c.key, c.modifiers);
    EXPECT_EQ(describe(got), describe(c.want))
        << "key \"" << c.key << "\" modifiers " << c.modifiers;
  }
}

// The page's mouse and taps, in pixels of a 640x350 screen: the events the
// key scripts name, and nothing for a position off the screen (the mode may
// have changed since the page reckoned it) or a malformed text.
TEST(WebKeys, PagePointerEventsGiveThePointerEventsOnTheScreen) {
  struct PointerCase {
    std::string text;
    std::optional<KeyEvent> want;
  };
  const PointerCase cases[] = {
      {"click 12 91", KeyEvent::of_pointer(PointerAction::click, 12, 91)},
      {"release 600 300", KeyEvent::of_pointer(PointerAction::release, 600, 300)},
      {"move 0 0", KeyEvent::of_pointer(PointerAction::move, 0, 0)},
      {"wheelup 639 349", KeyEvent::of_pointer(PointerAction::wheel_up, 639, 349)},
      {"wheeldown 300 190", KeyEvent::of_pointer(PointerAction::wheel_down, 300, 190)},
      {"click 640 10", std::nullopt},
      {"click 10 350", std::nullopt},
      {"click -1 10", std::nullopt},
      {"click 10", std::nullopt},
      {"click 10 20 ", std::nullopt},
      {"click 1x 20", std::nullopt},
      {"click 00000012 20", std::nullopt},
      {"tap 10 20", std::nullopt},
      {"", std::nullopt},
  };
  const auto describe_pointer = [](const std::optional<KeyEvent>& event) {
    if (!event) return std::string("nothing");
    return describe(event) + " action " + std::to_string(static_cast<int>(event->action)) + " at " +
           std::to_string(event->x) + "," + std::to_string(event->y);
  };
  for (const PointerCase& c : cases) {
    EXPECT_EQ(describe_pointer(pc_pointer_of_page(c.text, 640, 350)), describe_pointer(c.want))
        << "\"" << c.text << "\"";
  }
  // The 640x200 monitors are shorter.
  EXPECT_FALSE(pc_pointer_of_page("click 10 200", 640, 200));
  EXPECT_TRUE(pc_pointer_of_page("click 10 199", 640, 200));
}

}  // namespace
}  // namespace orbiteka

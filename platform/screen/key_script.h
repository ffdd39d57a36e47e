// The key notation of scripts that drive the program without a keyboard: a
// plain character stands for itself; <cr>, <esc>, <sp>, <bs>, <tab>, <up>,
// <down>, <left>, <right>, <f1> .. <f10>, <s-f1> .. <s-f10> (with Shift),
// <home>, <end>, <pgup>, <pgdn>, <del>, <ins> and <break> name keys, <^z> and <^y> are Ctrl-Z and
// Ctrl-Y, <lt> is a literal "<". Pointer events: <click X,Y> (the button pressed), <release X,Y>
// (let go), <move X,Y>, <drag X,Y> (moved with the button held), <wheelup X,Y> and
// <wheeldown X,Y> at pixel X,Y of the PC screen. Newlines are ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/backend.h"
#include "platform/screen/pc_screen.h"

namespace orbiteka {

struct KeyScript {
  std::vector<KeyEvent> keys;
  std::string error;  // the bad token when parsing failed
};

// The key presses of a script; on an unknown token `error` names it and
// `keys` is empty.
KeyScript parse_key_script(std::string_view text);

// A backend that plays a script and, when the keys run out, keeps a copy of
// the screen as the user would have seen it waiting for the next key. Where
// the process notes the signals that ask it to end (EndRequests), one of
// them closes the keyboard before the next key.
class ScriptBackend : public Backend {
 public:
  explicit ScriptBackend(std::vector<KeyEvent> keys) : m_keys(std::move(keys)) {}
  KeyEvent wait_key(const PcScreen& screen) override;
  // The screen at the moment the keys ran out, if they did.
  const std::optional<PcScreen>& last_screen() const { return m_last; }
  std::size_t keys_left() const { return m_keys.size() - m_next; }
  bool input_ran_out() const override { return m_last.has_value(); }
  void show_notice(std::string_view text) override { m_notices.emplace_back(text); }
  // Every notice shown, in order.
  const std::vector<std::string>& notices() const { return m_notices; }
  void show_panel(const SidePanel& panel) override { m_panel = panel; }
  bool shows_panel() const override { return m_with_panel; }
  // Whether the script's screen has a side panel beside it (none unless
  // asked), and the panel last shown.
  void set_panel_shown(bool shown) { m_with_panel = shown; }
  const SidePanel& panel() const { return m_panel; }
  void set_screen_drags(ScreenDrags drags) override { m_drags.push_back(drags); }
  // Each change of whose a drag on the screen is, in order.
  const std::vector<ScreenDrags>& drags_told() const { return m_drags; }

 private:
  std::vector<KeyEvent> m_keys;
  std::size_t m_next = 0;
  std::optional<PcScreen> m_last;
  std::vector<std::string> m_notices;
  SidePanel m_panel;
  bool m_with_panel = false;
  std::vector<ScreenDrags> m_drags;
};

}  // namespace orbiteka

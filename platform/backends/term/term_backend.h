// The terminal screen: shows the in-memory PC screen on a text terminal
// through ncursesw (Unicode box characters, the sixteen colours or the
// nearest the terminal has, braille for the pixels of the graphics modes)
// and turns the terminal's key sequences into PC key codes. The terminal is
// given back in its normal state on every way out: the destructor, exit(),
// and the signals that end a program from outside.
#pragma once

#include <csignal>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/end_requests.h"
#include "platform/screen/backend.h"

namespace orbiteka {

class TermBackend : public Backend {
 public:
  // Takes over the terminal on standard input and output; nullptr when
  // curses cannot use it (no terminal description, not a terminal).
  static std::unique_ptr<TermBackend> open();
  ~TermBackend() override;
  TermBackend(const TermBackend&) = delete;
  TermBackend& operator=(const TermBackend&) = delete;

  // Shows the screen (or, in a terminal smaller than 80 x 25, a request to
  // make it larger; keys other than Ctrl-C wait until it is) and waits for a
  // key. Ctrl-C gives interrupt; the end of the input gives closed. Where
  // the terminal reports the mouse, its clicks, moves and wheel over the
  // screen come as pointer events at the middle of the cell.
  KeyEvent wait_key(const PcScreen& screen) override;
  void present(const PcScreen& screen) override;
  // Shows the notice on the row under the screen when the terminal has one,
  // else in the terminal's title.
  void show_notice(std::string_view text) override;
  // In a terminal of kPanelColumns columns or more the screen stands at the
  // left and the panel to the right of it, in the rest of the width; a
  // narrower terminal shows the screen alone, centred, as ever.
  void show_panel(const SidePanel& panel) override;
  bool shows_panel() const override;
  static constexpr int kPanelColumns = 120;

 private:
  TermBackend() = default;
  // Draws the screen; false when the terminal is too small for it.
  bool draw(const PcScreen& screen);
  void draw_size_request(int lines, int cols);
  // The curses colour pair for a PC foreground and background colour,
  // made when first needed; 0 when the terminal has no pairs left.
  short pair_for(int fg, int bg);
  short curses_colour(int pc) const;
  void restore_signals();
  // Writes the last notice on the given terminal row, under the screen.
  void draw_notice_row(int row, int cols);
  // Writes the panel into the columns from `left` to the terminal's right
  // edge, wrapped to them and scrolled so that its focus line shows.
  void draw_panel(int left, int lines, int cols);

  void* m_screen = nullptr;   // the curses SCREEN, kept opaque here
  bool m_unicode = true;      // the locale can show Unicode characters
  int m_colours = 0;          // colours the terminal shows (0: none)
  int m_top = 0, m_left = 0;  // where the screen's first cell lies in the terminal
  std::map<std::pair<short, short>, short> m_pairs;
  short m_next_pair = 1;
  std::string m_notice;  // the last notice, in the PC character set
  SidePanel m_panel;     // the last panel
  // The signal dispositions in force before the terminal was taken over.
  std::map<int, struct sigaction> m_saved_signals;
  // SIGTERM, SIGINT, SIGHUP and SIGQUIT noted while the terminal is taken
  // over: the keyboard then reads as closed, so the program ends in good
  // order, and once the terminal is given back the signal ends the process
  // (EndRequests::end_as_requested).
  std::unique_ptr<EndRequests> m_end_requests;
};

}  // namespace orbiteka

// The screen, keyboard and file services through which the program reaches
// the machine: window and text output on the screen, line, integer,
// character and key input from the current input (the keyboard or a file), the graphics modes, and
// the end of the program. The keyboard is a Backend; which one runs is not known here.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/files.h"
#include "platform/base/keys.h"
#include "platform/base/number_format.h"
#include "platform/screen/backend.h"
#include "platform/screen/pc_screen.h"

namespace orbiteka {

// Thrown by end_program and caught only by the program's entry, which then
// returns to the operating system: ending the program from inside any prompt
// is the one non-local exit the program has.
struct ProgramEnded {
  // What ended it: the program's own quit, Ctrl-Break, the keyboard closed
  // (a closed window or terminal, a signal to end), or a key script that
  // ran out of keys.
  enum class Cause { quit, interrupt, closed, script_ended };
  int exit_code = 0;
  Cause cause = Cause::quit;
};

// Watches the keys before the program reads them: it looks at the screen
// each time a key is waited for, and takes the keys that are its own, which
// the program then never sees.
class KeyWatcher {
 public:
  virtual ~KeyWatcher() = default;
  // The screen as the user sees it, just before the next key is waited for.
  virtual void before_key(const PcScreen& screen) = 0;
  // A key press on its way to the program; true takes it away from it.
  virtual bool take_key(const KeyEvent& event) = 0;
};

class Services {
 public:
  Services(Backend& backend, Files& files) : m_backend(backend), m_files(files) {}

  PcScreen& screen() { return m_screen; }
  const PcScreen& screen() const { return m_screen; }
  Files& files() { return m_files; }

  // --- Windows and cursor (on the screen).
  void make_window(int number, std::uint8_t screen_attr, std::uint8_t frame_attr,
                   std::string_view title, int row, int col, int height, int width) {
    m_screen.make_window(number, screen_attr, frame_attr, title, row, col, height, width);
  }
  bool shift_window(int number) { return m_screen.shift_window(number); }
  bool remove_window() { return m_screen.remove_window(); }
  void clear_window() { m_screen.clear_window(); }
  void set_cursor(int row, int col) { m_screen.set_cursor(row, col); }
  void set_attribute(std::uint8_t attr) { m_screen.set_attribute(attr); }

  // --- Text output in the current window.
  void write_text(std::string_view text) { m_screen.write(text); }
  void write_char(std::uint8_t c) { m_screen.put_char(c); }
  void write_integer(long value) { write_text(format_integer(value)); }
  void write_real(double value) { write_text(format_real(value)); }
  void new_line() { m_screen.new_line(); }

  // --- Input from the current input. Reading from a keyboard whose input has
  // ended, or Ctrl-Break, ends the program (end_program).
  // One character without echo; an extended key gives 0, then its scan code.
  // Fails at the end of a file and on Ctrl-Z from the keyboard.
  std::optional<std::uint8_t> read_char();
  // One line without its end. From the keyboard: an edit line at the cursor
  // (up to 127 characters, Backspace, Del, cursor keys, Home, End, Esc clears),
  // ended by Enter, then a new line. Fails at the end of a file and on Ctrl-Z
  // typed on an empty line.
  std::optional<std::string> read_line();
  // A line holding blanks, an optional "-", digits, blanks; -32767..32767.
  std::optional<std::int16_t> read_integer();
  // One key value; fails on an extended key without a mapping.
  std::optional<Key> read_key();
  // Whether the last read_char or read_key failed because Ctrl-Z was typed
  // at the keyboard (the command loop takes it as undo).
  bool read_ended_by_ctrl_z() const { return m_ctrl_z; }

  // --- Graphics.
  bool enter_graphics(int mode, int palette, int background) {
    return m_screen.enter_graphics(mode, palette, background);
  }
  void leave_graphics() { m_screen.leave_graphics(); }
  void draw_line(int row1, int col1, int row2, int col2, int colour) {
    m_screen.draw_line(row1, col1, row2, col2, colour);
  }
  void draw_lines(std::span<const ScreenLine> lines) { m_screen.draw_lines(lines); }
  void draw_discs(std::span<const ScreenDisc> discs) { m_screen.draw_discs(discs); }
  void draw_runs(std::span<const ScreenRun> runs) { m_screen.draw_runs(runs); }
  int peek_video_mode() const { return m_screen.video_mode(); }
  // Writes a line end, "Program interrupted" and two line ends on the screen,
  // shows it, and ends the program.
  [[noreturn]] void end_program(int exit_code = 0,
                                ProgramEnded::Cause cause = ProgramEnded::Cause::quit);

  // --- The pointer. What a pointer event means is the program's to say:
  // the handler gets each one with whether a line is being read (a prompt)
  // and returns the keys it stands for (an atom's number and Enter), which
  // are then read as if typed; no handler, or no keys, and the event is
  // passed over.
  using PointerHandler = std::function<std::string(const KeyEvent& event, bool reading_line)>;
  void set_pointer_handler(PointerHandler handler) { m_pointer = std::move(handler); }
  // Whose a drag on the screen is, asked each time a key is waited for and
  // told to the backend when it changes (none: the device's).
  using DragOwner = std::function<ScreenDrags()>;
  void set_drag_owner(DragOwner owner) { m_drag_owner = std::move(owner); }

  // --- Notices: one short line outside the PC screen, for outcomes the
  // screen leaves silent. The backend decides where it shows.
  void notice(std::string_view text) { m_backend.show_notice(text); }
  // The side panel beside the PC screen, shown by the backend.
  void show_panel(const SidePanel& panel) { m_backend.show_panel(panel); }
  bool panel_shown() const { return m_backend.shows_panel(); }
  // The watcher of the keys (none to stop watching).
  void set_key_watcher(KeyWatcher* watcher) { m_watcher = watcher; }

  // --- Files.
  bool open_read(Handle handle, const std::string& name) { return m_files.open_read(handle, name); }
  void set_input(Handle handle) { m_input = handle; }
  // Where input comes from now: the tests see by it that a reader of a file
  // gives the keyboard back.
  Handle current_input() const { return m_input; }
  bool at_end_of_file(Handle handle) { return m_files.at_end_of_file(handle); }
  bool close_file(Handle handle) { return m_files.close_file(handle); }
  bool delete_file(const std::string& name) { return m_files.delete_file(name); }
  bool change_directory(const std::string& path) { return m_files.change_directory(path); }

  // The next raw key press from the backend; ends the program when input
  // has ended or on Ctrl-Break. Used by read_char and the line editor.
  KeyEvent next_key_event();

 private:
  PcScreen m_screen;
  Backend& m_backend;
  Files& m_files;
  Handle m_input = Handle::keyboard;
  std::deque<std::uint8_t> m_pending;  // second code of an extended key
  bool m_ctrl_z = false;               // the last character read failed on Ctrl-Z
  PointerHandler m_pointer;
  KeyWatcher* m_watcher = nullptr;
  std::deque<KeyEvent> m_typed;  // keys a pointer event stands for
  bool m_reading_line = false;
  DragOwner m_drag_owner;
  ScreenDrags m_drags_told = ScreenDrags::device;  // as the backend was last told
};

}  // namespace orbiteka

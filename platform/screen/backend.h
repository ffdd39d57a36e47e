// What a screen backend (window, terminal, headless script) offers the
// services: show the in-memory PC screen and wait for the next key press.
// Backends never change the screen; everything else is the same on all.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/screen/side_panel.h"

namespace orbiteka {

class PcScreen;

// What a pointer (a mouse, a finger on a touch screen) did.
enum class PointerAction : std::uint8_t {
  move,        // it moved over the screen (hovering)
  drag,        // it moved with the main button held (or the finger down)
  click,       // the main button was pressed, or the screen touched
  release,     // the main button was let go, or the finger lifted
  wheel_up,    // the wheel turned away from the user
  wheel_down,  // the wheel turned towards the user
};

// Whose a drag on the screen is: the device's own (a touch screen pans and
// zooms the page with a finger's drag) or the program's (the orbital view
// turns with it, or makes a bond by pointing).
enum class ScreenDrags : std::uint8_t { device, program };

// One key press as PC codes, a pointer event, or the end of keyboard input.
struct KeyEvent {
  enum class Type {
    key,        // code, and scan when code is 0 (an extended key)
    interrupt,  // Ctrl-Break / Ctrl-C: ends the program
    closed,     // input has ended (window closed, stdin closed, script used up)
    pointer,    // action at x, y
  };
  Type type = Type::key;
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  // For a pointer event: what it did, and where, in pixels of the PC
  // screen (x 0..639 from the left, y 0..height_px() - 1 from the top);
  // backends bring their own coordinates (window pixels, terminal cells, a
  // page's CSS pixels) to these. A position off the PC screen is never sent.
  PointerAction action = PointerAction::move;
  int x = 0, y = 0;

  static KeyEvent of_char(std::uint8_t c) { return {Type::key, c, 0}; }
  static KeyEvent of_extended(std::uint8_t s) { return {Type::key, 0, s}; }
  static KeyEvent of_pointer(PointerAction action, int x, int y) {
    KeyEvent event{Type::pointer, 0, 0};
    event.action = action;
    event.x = x;
    event.y = y;
    return event;
  }
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the screen as it is now (with the input cursor when the screen
  // says input is being read) and waits for the next key press.
  virtual KeyEvent wait_key(const PcScreen& screen) = 0;
  // Shows the screen without waiting (the last picture before the end).
  virtual void present(const PcScreen& screen) { (void)screen; }
  // Shows a notice: one short line of text about what just happened, outside
  // the PC screen (a window title, a strip, a spare terminal row, a page
  // panel). It never changes the screen. A backend without such a place
  // drops it.
  virtual void show_notice(std::string_view text) { (void)text; }
  // Shows the side panel as it is now, until the next call. It never
  // changes the screen.
  virtual void show_panel(const SidePanel& panel) { (void)panel; }
  // Says whose a drag on the screen is from now on. A backend that hands
  // every drag to the program (a window's mouse) has nothing to change.
  virtual void set_screen_drags(ScreenDrags drags) { (void)drags; }
  // Whether the side panel has room to show now (a terminal wide enough, a
  // window with a panel beside the picture).
  virtual bool shows_panel() const { return false; }
  // True when the keys ended because a script ran out of them, rather than
  // a user closing the window or the terminal.
  virtual bool input_ran_out() const { return false; }
};

}  // namespace orbiteka

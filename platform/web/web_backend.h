// The web page's screen: shows the in-memory PC screen on the page's canvas
// (the page stretches it to the monitor's 4:3 shape, sharp) and takes the
// key presses the page collects from the canvas. Waiting for a key lets the
// browser run meanwhile (the WebAssembly is suspended and resumed), so the
// program's own loop reads its keys as on any other screen.
//
// The page keeps the program's current directory in the browser's storage;
// each time a key is awaited, a directory changed since the last time (a
// save, a deleted file) is written through to it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend.h"

namespace orbiteka {

class WebBackend : public Backend {
 public:
  WebBackend();
  // Shows the screen, the cursor blinking while the text screen reads input
  // (the graphics screens show none, as the PC adapter does), and waits for
  // a key or Ctrl-C / Ctrl-Break (interrupt). The page never ends input.
  KeyEvent wait_key(const PcScreen& screen) override;
  // Shows the last picture before the end.
  void present(const PcScreen& screen) override;
  // Tells the page that the program has ended, so it says how to start again.
  void program_ended();

 private:
  void show(const PcScreen& screen, bool blinking);

  std::vector<std::uint8_t> m_plain;   // RGBA, row by row
  std::vector<std::uint8_t> m_cursor;  // the same with the cursor, when it blinks
};

}  // namespace orbiteka

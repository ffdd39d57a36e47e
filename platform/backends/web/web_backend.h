// The web page's screen: shows the in-memory PC screen on the page's canvas
// (the page stretches it to the monitor's 4:3 shape, sharp) and takes the
// key presses the page collects from the canvas and its key pad. Waiting for
// a key lets the browser run meanwhile (the WebAssembly is suspended and
// resumed), so the program's own loop reads its keys as on any other screen.
//
// The page keeps the program's current directory in the browser's storage,
// file by file: each time a key is awaited, the files changed since the last
// time (a save, a deleted file) are stored before the screen shows what the
// program did, so a page closed after a save keeps the file.
//
// Beside the picture the page gets the screen's 25 rows as text (for
// assistive technology) and the program's notices. While it waits for a
// key, the page may ask for a picture of the work window to download.
//
// The browser turns the program's code into machine code function by
// function, the first time each runs, and then once more, faster, for the
// functions that run much. Work given as idle work runs at the first quiet
// moment after a screen has been shown (no key pressed meanwhile), so that
// what it runs is ready before the user asks for it. It takes a breath now
// and then, and stops when a key has come meanwhile; then it runs again at
// the next quiet moment.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/render.h"
#include "platform/screen/backend.h"

namespace orbiteka {

class WebBackend : public Backend {
 public:
  // Makes the picture the page's "save picture" button downloads from the
  // screen as it is; an empty picture when there is nothing to save.
  using PictureMaker = std::function<Image(const PcScreen&)>;

  // Returns true once done, false when it stopped for a key.
  using IdleWork = std::function<bool(WebBackend&)>;

  explicit WebBackend(PictureMaker picture_maker, IdleWork idle_work = {});
  // Shows the screen, the cursor blinking while the text screen reads input
  // (the graphics screens show none, as the PC adapter does), and waits for
  // a key or Ctrl-C / Ctrl-Break (interrupt). The page never ends input.
  KeyEvent wait_key(const PcScreen& screen) override;
  // Shows the last picture before the end.
  void present(const PcScreen& screen) override;
  // Shows the notice in the page's panel, where it is announced.
  void show_notice(std::string_view text) override;
  // Shows the lesson panel in the page's panel (web/lesson_panel.js), which
  // the page always has: on a phone it folds away behind one button.
  void show_panel(const SidePanel& panel) override;
  bool shows_panel() const override { return true; }
  // Tells the page whether a finger's drag on the canvas is the program's
  // (the page then keeps it from panning the page) or the browser's.
  void set_screen_drags(ScreenDrags drags) override;
  // Tells the page whether the molecule in memory differs from the one last
  // written or read, so that leaving the page asks first.
  void set_unsaved(bool unsaved);
  // Stores the files and tells the page that the program has ended; returns
  // when the page asks to start it again.
  void program_ended();
  // Lets the browser run for a moment during idle work (a key, a redraw);
  // false when a key has come meanwhile, which the idle work should then
  // leave to the program at once.
  bool breathe();
  // Does the work of showing the screen (its picture and text as the page
  // takes them) without handing it to the page: idle work that draws
  // screens nobody sees runs it so that the browser has that code ready.
  void rehearse_show(const PcScreen& screen);

 private:
  // The screen as the page takes it: RGBA pictures row by row, and the 25
  // rows each ended by a newline.
  struct PagePicture {
    std::vector<std::uint8_t> plain;
    std::vector<std::uint8_t> cursor;  // the same with the cursor, when it blinks
    std::string text;
  };
  static void make_picture(const PcScreen& screen, bool blinking, PagePicture& out, int& width,
                           int& height);
  void show(const PcScreen& screen, bool blinking);

  PictureMaker m_picture_maker;
  IdleWork m_idle_work;  // until it has run
  PagePicture m_shown;
  PagePicture m_rehearsed;
  bool m_unsaved = false;  // as the page was last told
};

}  // namespace orbiteka

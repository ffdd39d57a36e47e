// The window screen: shows the in-memory PC screen in an SDL window at the
// 4:3 shape of the PC's monitor (render.h's fit_four_by_three, the same picture
// orbiteka-script --aspect writes), and turns the window's key presses into
// PC key codes, and its mouse into pointer events at the PC screen's
// pixels. The window may be resized to any size; the picture always
// fills it as far as 4:3 allows, beside the lesson panel where the window
// is wide enough for both.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/end_requests.h"
#include "platform/render/render.h"
#include "platform/screen/backend.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace orbiteka {

// The smallest window: half the 640x480 picture each way. The picture would
// shrink further, but its letters could no longer be read.
inline constexpr int kMinWindowWidth = 320;
inline constexpr int kMinWindowHeight = 240;

// A window wider than its 4:3 picture by this much or more shows the
// lesson panel in the room right of the picture; a narrower one gives the
// picture the whole window.
inline constexpr int kMinPanelWidth = 280;

// Where a window of a size puts the picture (fitted at 4:3 into
// picture_area) and whether the panel stands right of that area.
struct WindowLayout {
  Frame picture_area;
  bool panel = false;
};
WindowLayout window_layout(int width, int height);

// Milliseconds the input cursor stays on and then off, like the PC adapter's
// blink of 16 frames at 60 Hz.
inline constexpr std::uint32_t kCursorBlinkMs = 267;
// How often, at least, the wait for a key looks for a signal that asks the
// program to end.
inline constexpr int kEndRequestMs = 100;

class SdlBackend : public Backend {
 public:
  // Opens the window titled "ORBITEKA"; nullptr when SDL cannot reach a
  // display or make the window, with SDL's reason in *why when given.
  static std::unique_ptr<SdlBackend> open(std::string* why = nullptr);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Shows the screen, blinking the cursor while the text screen reads input
  // (the graphics screens show none), and waits for a key, Ctrl-C /
  // Ctrl-Break (interrupt) or the window's close (closed). Resizing and
  // uncovering the window redraw it meanwhile.
  KeyEvent wait_key(const PcScreen& screen) override;
  // The last picture before the end is not drawn: the window closes at once.
  // Shows the notice in the window's title and, where the window is taller
  // than 4:3, in the border under the picture.
  void show_notice(std::string_view text) override;
  // The lesson panel, right of the picture in a window wide enough for it
  // (window_layout), with the notices under the lesson.
  void show_panel(const SidePanel& panel) override;
  bool shows_panel() const override;

 private:
  SdlBackend() = default;
  // Shows a picture of the screen in the window. With changed, the picture
  // differs from the last one shown only in those rows, and unless the
  // window's size changed meanwhile only the window rows that show them are
  // made anew.
  void show(const Image& picture, std::optional<RowBand> changed);
  // Adds the key events an SDL event stands for to m_pending; true when the
  // window must be drawn again.
  bool take_event(const SDL_Event& event);
  // Adds a pointer event at a window position brought to the PC screen's
  // pixels; nothing when the position lies in the borders beside it, or
  // with `nearest` the screen's pixel nearest to it.
  void add_pointer(PointerAction action, int window_x, int window_y, bool nearest = false);
  // The left button let go at a window position: the release at the
  // screen's pixel nearest to it (off the screen, at its edge, which is
  // outside the work window), and the mouse no longer kept.
  void let_go(int window_x, int window_y);

  SDL_Window* m_window = nullptr;
  SDL_Surface* m_surface = nullptr;  // the window's pixel buffer m_picture was last shown in
  Image m_picture;                   // the last picture shown, at the window's size
  Image m_left;                      // its picture part, beside a panel
  SidePanel m_panel;
  std::deque<KeyEvent> m_pending;
  std::string m_notice;                             // the last notice, in the PC character set
  int m_screen_width = 640, m_screen_height = 350;  // the PC screen being shown
  // Whether the left button went down in the window and is not let go yet.
  bool m_left_held = false;
  // SIGTERM, SIGINT, SIGHUP and SIGQUIT noted while the window is open: the
  // keyboard then reads as closed, so the program ends in good order.
  std::unique_ptr<EndRequests> m_end_requests;
};

}  // namespace orbiteka

// The window screen: shows the in-memory PC screen in an SDL window, pixel
// for pixel as render_screen draws it, and turns the window's key presses
// into PC key codes. The picture is enlarged by whole factors only, so every
// PC pixel stays a sharp block of equal size; the window may be resized.
#pragma once

#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace orbiteka {

// How a picture of PC pixels is laid into a drawing area: each PC pixel
// becomes a block of sx x sy screen pixels, and the picture's top-left corner
// lies at (left, top) so that it is centred (the rest is black border).
struct PictureFit {
  int sx = 1;
  int sy = 1;
  int left = 0;
  int top = 0;
  bool operator==(const PictureFit&) const = default;
};

// The whole factors for a picture of width x height PC pixels in an area of
// area_width x area_height screen pixels.
//
// A PC monitor shows every mode on a 4:3 tube, so a pixel of the 200-line
// modes is 2.4 times as tall as it is wide and one of the 350-line modes 1.37
// times. Whole factors cannot give exactly that shape, so the fit takes the
// largest picture whose shape (height / width) lies within 25% of 3:4; when
// no factor pair that fits comes that close (small windows), it takes the
// pair with the truest shape and, among equals, the larger picture. In a
// 640x400 area this gives 1x2 (the rows doubled, as a VGA shows 200-line
// modes) for 640x200 and 1x1 for 640x350; at 1280x1050 and more, 2x3 for
// 640x350, and at 1280x1000 and more, 2x5 for 640x200. A picture larger
// than the area is shown at 1x1, centred and cut at the edges.
inline PictureFit fit_picture(int width, int height, int area_width, int area_height) {
  constexpr double kTolerance = 0.2231435513142098;  // ln(1.25)
  PictureFit best;
  double best_error = 0;
  long best_area = -1;
  bool best_close = false;
  for (int sx = 1; sx * width <= area_width; ++sx) {
    for (int sy = 1; sy * height <= area_height; ++sy) {
      const double shape = static_cast<double>(sy * height) / (sx * width);
      const double error = std::fabs(std::log(shape / 0.75));
      const long area = static_cast<long>(sx * width) * (sy * height);
      const bool close = error <= kTolerance;
      bool better;
      if (best_area < 0) {
        better = true;
      } else if (close != best_close) {
        better = close;
      } else if (close) {
        better = area > best_area || (area == best_area && error < best_error);
      } else {
        better = error < best_error - 1e-9 || (error < best_error + 1e-9 && area > best_area);
      }
      if (better) {
        best = {sx, sy, 0, 0};
        best_error = error;
        best_area = area;
        best_close = close;
      }
    }
  }
  best.left = (area_width - best.sx * width) / 2;
  best.top = (area_height - best.sy * height) / 2;
  return best;
}

// The smallest window size: every mode gets a whole factor in it.
inline constexpr int kMinWindowWidth = 640;
inline constexpr int kMinWindowHeight = 400;

// Milliseconds the input cursor stays on and then off, like the PC adapter's
// blink of 16 frames at 60 Hz.
inline constexpr std::uint32_t kCursorBlinkMs = 267;

class SdlBackend : public Backend {
 public:
  // Opens the window titled "ORBITEKA"; nullptr when SDL cannot reach a
  // display or make the window, with SDL's reason in *why when given.
  static std::unique_ptr<SdlBackend> open(std::string* why = nullptr);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Shows the screen, blinking the cursor while the screen reads input, and
  // waits for a key, Ctrl-C / Ctrl-Break (interrupt) or the window's close
  // (closed). Resizing and uncovering the window redraw it meanwhile.
  KeyEvent wait_key(const PcScreen& screen) override;
  void present(const PcScreen& screen) override;

 private:
  SdlBackend() = default;
  void draw(const PcScreen& screen, bool cursor_on);
  // Adds the key events an SDL event stands for to m_pending; true when the
  // window must be drawn again.
  bool take_event(const SDL_Event& event);

  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_texture = nullptr;
  int m_texture_width = 0;
  int m_texture_height = 0;
  std::deque<KeyEvent> m_pending;
};

}  // namespace orbiteka

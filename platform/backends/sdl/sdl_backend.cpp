#include "platform/backends/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/cp437.h"
#include "platform/base/keys.h"
#include "platform/render/panel_picture.h"
#include "platform/render/render.h"
#include "platform/screen/pc_screen.h"

namespace orbiteka {

namespace {

static_assert(sizeof(Rgb) == 3, "the window is filled straight from the picture's pixels");

// The PC scan codes of the function keys F1..F10 alone and with Shift, Ctrl
// and Alt held.
std::uint8_t function_key_scan(int number, Uint16 mods) {
  const KeyHeld held = (mods & KMOD_ALT)     ? KeyHeld::alt
                       : (mods & KMOD_CTRL)  ? KeyHeld::ctrl
                       : (mods & KMOD_SHIFT) ? KeyHeld::shift
                                             : KeyHeld::none;
  return orbiteka::function_key_scan(number, held);
}

// The PC key for a key press that sends no text: the editing and cursor keys,
// the function keys and the Ctrl combinations. Printable characters (Space
// included) come as text events instead, so they are not handled here.
std::optional<KeyEvent> key_of(const SDL_Keysym& key) {
  const Uint16 mods = key.mod;
  const bool ctrl = (mods & KMOD_CTRL) != 0;
  const bool alt = (mods & KMOD_ALT) != 0;
  const bool numlock = (mods & KMOD_NUM) != 0;
  if (ctrl && (key.sym == SDLK_c || key.sym == SDLK_PAUSE || key.sym == SDLK_CANCEL ||
               key.scancode == SDL_SCANCODE_PAUSE)) {
    return KeyEvent{KeyEvent::Type::interrupt, 0, 0};
  }
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return KeyEvent::of_char(code::kEnter);
    case SDLK_ESCAPE:
      return KeyEvent::of_char(code::kEsc);
    case SDLK_BACKSPACE:
      return KeyEvent::of_char(code::kBackspace);
    case SDLK_TAB:
      return (mods & KMOD_SHIFT) ? KeyEvent::of_extended(15) : KeyEvent::of_char(code::kTab);
    case SDLK_UP:
      return KeyEvent::of_extended(scan::kUp);
    case SDLK_DOWN:
      return KeyEvent::of_extended(scan::kDown);
    case SDLK_LEFT:
      return KeyEvent::of_extended(scan::kLeft);
    case SDLK_RIGHT:
      return KeyEvent::of_extended(scan::kRight);
    case SDLK_HOME:
      return KeyEvent::of_extended(scan::kHome);
    case SDLK_END:
      return KeyEvent::of_extended(scan::kEnd);
    case SDLK_INSERT:
      return KeyEvent::of_extended(scan::kIns);
    case SDLK_DELETE:
      return KeyEvent::of_extended(scan::kDel);
    case SDLK_PAGEUP:
      return KeyEvent::of_extended(73);
    case SDLK_PAGEDOWN:
      return KeyEvent::of_extended(81);
    case SDLK_F11:
      return KeyEvent::of_extended(scan::kF11);
    case SDLK_F12:
      return KeyEvent::of_extended(scan::kF12);
    default:
      break;
  }
  if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) {
    return KeyEvent::of_extended(function_key_scan(key.sym - SDLK_F1 + 1, mods));
  }
  // The keypad's own cursor keys when Num Lock is off; with it on, its digits
  // arrive as text.
  if (!numlock) {
    switch (key.sym) {
      case SDLK_KP_8:
        return KeyEvent::of_extended(scan::kUp);
      case SDLK_KP_2:
        return KeyEvent::of_extended(scan::kDown);
      case SDLK_KP_4:
        return KeyEvent::of_extended(scan::kLeft);
      case SDLK_KP_6:
        return KeyEvent::of_extended(scan::kRight);
      case SDLK_KP_7:
        return KeyEvent::of_extended(scan::kHome);
      case SDLK_KP_1:
        return KeyEvent::of_extended(scan::kEnd);
      case SDLK_KP_0:
        return KeyEvent::of_extended(scan::kIns);
      case SDLK_KP_PERIOD:
        return KeyEvent::of_extended(scan::kDel);
      case SDLK_KP_9:
        return KeyEvent::of_extended(73);
      case SDLK_KP_3:
        return KeyEvent::of_extended(81);
      default:
        break;
    }
  }
  // Ctrl with a letter gives the control code 1..26 (Ctrl-Z is 26), as the
  // PC keyboard does; with AltGr (Ctrl+Alt) the key types text instead.
  if (ctrl && !alt && key.sym >= SDLK_a && key.sym <= SDLK_z) {
    // Ctrl-Shift-Z is redo where desktops have it: the program's Ctrl-Y.
    if (key.sym == SDLK_z && (mods & KMOD_SHIFT) != 0) return KeyEvent::of_char(code::kCtrlY);
    return KeyEvent::of_char(static_cast<std::uint8_t>(key.sym - SDLK_a + 1));
  }
  return std::nullopt;
}

// Decodes UTF-8 text into Unicode characters; malformed bytes are skipped.
template <typename Each>
void for_each_utf8(std::string_view text, Each each) {
  std::size_t pos = 0;
  while (pos < text.size())
    if (const std::optional<char32_t> ch = next_utf8(text, pos)) each(*ch);
}

// The rows in which two pictures of one size differ (none: height 0).
RowBand rows_that_differ(const Image& a, const Image& b) {
  int first = -1;
  int last = -1;
  const auto row_size = static_cast<std::size_t>(a.width);
  for (int y = 0; y < a.height && y < b.height && a.width == b.width; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * row_size;
    if (std::equal(a.pixels.begin() + static_cast<std::ptrdiff_t>(start),
                   a.pixels.begin() + static_cast<std::ptrdiff_t>(start + row_size),
                   b.pixels.begin() + static_cast<std::ptrdiff_t>(start))) {
      continue;
    }
    if (first < 0) first = y;
    last = y;
  }
  return first < 0 ? RowBand{} : RowBand{first, last - first + 1};
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::open(std::string* why) {
  // Without a Wayland display there is nothing to gain from SDL probing for
  // one (which only prints a complaint); an SDL_VIDEODRIVER set by the user
  // still wins over this hint.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland == nullptr || *wayland == '\0') SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  auto failed = [why]() -> std::unique_ptr<SdlBackend> {
    if (why != nullptr) *why = SDL_GetError();
    return nullptr;
  };
  // SDL would turn SIGINT and SIGTERM into a closed window but leave SIGHUP
  // and SIGQUIT ending the program at once; the backend notes all four
  // itself (EndRequests), so that each ends the program in good order.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    auto none = failed();
    SDL_Quit();
    return none;
  }
  // The picture is made at the window's size here, so on X the window's own
  // pixel buffer (shared memory with the X server) is all it needs. SDL
  // would otherwise put an OpenGL texture behind it, which without a
  // graphics card (Xvfb, a remote display) is Mesa's software OpenGL: LLVM,
  // its threads and some 100 MB, whose teardown kept the process alive for
  // a good part of a second after its window had gone. Wayland has no such
  // buffer and keeps SDL's choice.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::string_view(driver) == "x11") {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  std::unique_ptr<SdlBackend> backend(new SdlBackend());
  backend->m_end_requests = std::make_unique<EndRequests>();
  // The largest whole multiple of the 640x480 picture that leaves room on
  // the desktop; a desktop too small for 640x480 gets the 4:3 part of it.
  int width = 640;
  int height = 480;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    const int room_width = usable.w * 9 / 10;
    const int room_height = usable.h * 9 / 10;
    const int times = std::max(1, std::min(room_width / 640, room_height / 480));
    width = 640 * times;
    height = 480 * times;
    if (width > room_width || height > room_height) {
      const Frame fits = four_by_three_frame(room_width, room_height);
      width = std::max(kMinWindowWidth, fits.width);
      height = std::max(kMinWindowHeight, fits.height);
    }
    // The lesson panel beside the picture, half its width, where the
    // desktop has room; else a picture made smaller for it, while that
    // still leaves the smallest window; else the picture alone.
    const int panel = std::max(kMinPanelWidth, width / 2);
    if (width + panel <= room_width) {
      width += panel;
    } else if (const int shrunk = (room_width - std::max(kMinPanelWidth, room_width / 3)) * 3 / 4;
               shrunk >= kMinWindowHeight) {
      height = std::min(height, shrunk);
      width = height * 4 / 3 + std::max(kMinPanelWidth, room_width / 3);
      width = std::min(width, room_width);
    }
  }
  backend->m_window =
      SDL_CreateWindow("ORBITEKA", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (backend->m_window == nullptr) return failed();  // the destructor ends SDL
  SDL_SetWindowMinimumSize(backend->m_window, kMinWindowWidth, kMinWindowHeight);
  SDL_StartTextInput();
  return backend;
}

SdlBackend::~SdlBackend() {
  if (m_window != nullptr) SDL_DestroyWindow(m_window);
  SDL_Quit();
  m_end_requests.reset();
}

WindowLayout window_layout(int width, int height) {
  const int picture_width = height * 4 / 3;
  if (width - picture_width >= kMinPanelWidth) return {Frame{0, 0, picture_width, height}, true};
  return {Frame{0, 0, width, height}, false};
}

void SdlBackend::show(const Image& picture, std::optional<RowBand> changed) {
  // The window's pixel buffer has the window's size in pixels; it is made
  // anew after a resize, and then the whole picture is fitted again.
  SDL_Surface* surface = SDL_GetWindowSurface(m_window);
  if (surface == nullptr) return;
  RowBand band{0, surface->h};
  const bool same_surface =
      surface == m_surface && m_picture.width == surface->w && m_picture.height == surface->h;
  const WindowLayout layout = window_layout(surface->w, surface->h);
  if (layout.panel) {
    // The picture fitted into its part, copied beside the panel.
    const int part = layout.picture_area.width;
    if (changed && same_surface && m_left.width == part && m_left.height == surface->h) {
      band = refit_rows(picture, m_left, changed->top, changed->top + changed->height - 1);
    } else {
      m_picture.width = surface->w;
      m_picture.height = surface->h;
      m_picture.pixels.assign(static_cast<std::size_t>(surface->w) * surface->h, Rgb{});
      m_left.width = part;
      m_left.height = surface->h;
      fit_four_by_three(picture, m_left);
      draw_side_panel(m_picture, part, m_panel, m_notice);
    }
    for (int y = band.top; y < band.top + band.height; ++y)
      std::copy_n(m_left.pixels.begin() + static_cast<std::ptrdiff_t>(y) * part, part,
                  m_picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * m_picture.width);
  } else if (changed && same_surface) {
    band = refit_rows(picture, m_picture, changed->top, changed->top + changed->height - 1);
  } else {
    m_picture.width = surface->w;
    m_picture.height = surface->h;
    fit_four_by_three(picture, m_picture);
    if (!m_notice.empty()) draw_notice_strip(m_picture, m_notice);
  }
  m_surface = surface;
  if (band.height <= 0) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  SDL_ConvertPixels(m_picture.width, band.height, SDL_PIXELFORMAT_RGB24,
                    m_picture.pixels.data() + static_cast<std::size_t>(band.top) * m_picture.width,
                    m_picture.width * 3, surface->format->format,
                    static_cast<Uint8*>(surface->pixels) + band.top * surface->pitch,
                    surface->pitch);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  const SDL_Rect rect{0, band.top, surface->w, band.height};
  SDL_UpdateWindowSurfaceRects(m_window, &rect, 1);
}

bool SdlBackend::take_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      m_pending.push_back(KeyEvent{KeyEvent::Type::closed, 0, 0});
      return false;
    case SDL_WINDOWEVENT:
      // A drag whose release the window will not see (the focus went to
      // another window with the button held) ends off the screen, so that
      // it bonds nothing and picks no orbital for the next click.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && m_left_held) let_go(-1, -1);
      // Closing the only window also sends SDL_QUIT, which ends the input.
      return event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
             event.window.event == SDL_WINDOWEVENT_EXPOSED ||
             event.window.event == SDL_WINDOWEVENT_SHOWN ||
             event.window.event == SDL_WINDOWEVENT_RESTORED;
    case SDL_KEYDOWN:
      if (auto key = key_of(event.key.keysym)) m_pending.push_back(*key);
      return false;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) {
        // The window keeps the mouse while the button is held, so that the
        // release comes wherever the drag ends, also off the window.
        SDL_CaptureMouse(SDL_TRUE);
        m_left_held = true;
        add_pointer(PointerAction::click, event.button.x, event.button.y);
      }
      return false;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && m_left_held)
        let_go(event.button.x, event.button.y);
      return false;
    case SDL_MOUSEMOTION:
      add_pointer((event.motion.state & SDL_BUTTON_LMASK) != 0 ? PointerAction::drag
                                                                : PointerAction::move,
                  event.motion.x, event.motion.y);
      return false;
    case SDL_MOUSEWHEEL: {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      const int turn =
          event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      if (turn != 0)
        add_pointer(turn > 0 ? PointerAction::wheel_up : PointerAction::wheel_down, x, y);
      return false;
    }
    case SDL_TEXTINPUT:
      for_each_utf8(event.text.text, [this](char32_t ch) {
        if (auto byte = unicode_to_cp437(ch)) m_pending.push_back(KeyEvent::of_char(*byte));
      });
      return false;
    default:
      return false;
  }
}

void SdlBackend::show_notice(std::string_view text) {
  m_notice = std::string(text);
  const std::string title = "ORBITEKA - " + cp437_to_utf8(m_notice);
  SDL_SetWindowTitle(m_window, title.c_str());
  // The strip is drawn when the picture is next fitted whole, which the
  // next wait for a key does.
  m_surface = nullptr;
}

void SdlBackend::show_panel(const SidePanel& panel) {
  m_panel = panel;
  m_surface = nullptr;  // drawn when the picture is next fitted whole
}

bool SdlBackend::shows_panel() const {
  int width = 0, height = 0;
  SDL_GetWindowSize(m_window, &width, &height);
  return window_layout(width, height).panel;
}

void SdlBackend::let_go(int window_x, int window_y) {
  m_left_held = false;
  SDL_CaptureMouse(SDL_FALSE);
  add_pointer(PointerAction::release, window_x, window_y, true);
}

void SdlBackend::add_pointer(PointerAction action, int window_x, int window_y, bool nearest) {
  // The picture lies in its part of the window at 4:3 (fit_four_by_three);
  // mouse positions come in the window's own units, which may differ from
  // its pixels on a high-density display.
  int width = 0, height = 0;
  SDL_GetWindowSize(m_window, &width, &height);
  const Frame area = window_layout(width, height).picture_area;
  Frame frame = four_by_three_frame(area.width, area.height);
  frame.left += area.left;
  frame.top += area.top;
  if (frame.width <= 0 || frame.height <= 0) return;
  int x = (window_x - frame.left) * m_screen_width / frame.width;
  int y = (window_y - frame.top) * m_screen_height / frame.height;
  if (window_x < frame.left || window_y < frame.top || x >= m_screen_width ||
      y >= m_screen_height) {
    if (!nearest) return;
    x = window_x < frame.left ? 0 : std::min(x, m_screen_width - 1);
    y = window_y < frame.top ? 0 : std::min(y, m_screen_height - 1);
  }
  // Moves pile up while the program works: only the latest one counts.
  if ((action == PointerAction::move || action == PointerAction::drag) && !m_pending.empty() &&
      m_pending.back().type == KeyEvent::Type::pointer && m_pending.back().action == action)
    m_pending.pop_back();
  m_pending.push_back(KeyEvent::of_pointer(action, x, y));
}

KeyEvent SdlBackend::wait_key(const PcScreen& screen) {
  m_screen_width = screen.width_px();
  m_screen_height = screen.height_px();
  // Only the text screen has a cursor: the PC adapter shows none in its
  // graphics modes, where a cursor cell would blink over the drawing.
  const bool blinking = screen.input_cursor() && !screen.in_graphics();
  // The screen stays as it is while a key is awaited, so its picture is
  // made once, with the cursor once more, and a blink only makes anew the
  // window rows that show the cursor's rows.
  const Image plain = render_screen(screen, false);
  const Image with_cursor = blinking ? render_screen(screen, true) : Image{};
  const RowBand cursor_rows = blinking ? rows_that_differ(plain, with_cursor) : RowBand{};
  // The blink keeps time with the clock, not with this wait: events that
  // bring no key (mouse moves, window events) end one wait and start the
  // next, and would otherwise keep the cursor in its "on" half for as long
  // as they come.
  const auto phase_on = [] { return (SDL_GetTicks() / kCursorBlinkMs) % 2 == 0; };
  const auto next_phase = [] { return (SDL_GetTicks() / kCursorBlinkMs + 1) * kCursorBlinkMs; };
  bool cursor_on = blinking && phase_on();
  Uint32 next_toggle = next_phase();
  show(cursor_on ? with_cursor : plain, std::nullopt);
  while (m_pending.empty()) {
    // A signal that asks the program to end closes the keyboard; the wait
    // looks for one at least every kEndRequestMs, since it need not cut
    // SDL's wait short.
    if (EndRequests::requested()) return KeyEvent{KeyEvent::Type::closed, 0, 0};
    SDL_Event event;
    int wait = kEndRequestMs;
    if (blinking) {
      const Uint32 now = SDL_GetTicks();
      wait = std::min(wait,
                      SDL_TICKS_PASSED(now, next_toggle) ? 0 : static_cast<int>(next_toggle - now));
    }
    const bool got = SDL_WaitEventTimeout(&event, wait) != 0;
    const bool redraw = got && take_event(event);
    bool blinked = false;
    if (blinking && SDL_TICKS_PASSED(SDL_GetTicks(), next_toggle)) {
      cursor_on = phase_on();
      next_toggle = next_phase();
      blinked = true;
    }
    if (!m_pending.empty()) break;
    if (redraw) {
      show(cursor_on ? with_cursor : plain, std::nullopt);
    } else if (blinked) {
      show(cursor_on ? with_cursor : plain, cursor_rows);
    }
  }
  const KeyEvent key = m_pending.front();
  m_pending.pop_front();
  return key;
}

}  // namespace orbiteka

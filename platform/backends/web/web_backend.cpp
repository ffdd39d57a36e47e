#include "platform/backends/web/web_backend.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/backends/web/web_keys.h"
#include "platform/base/cp437.h"
#include "platform/screen/pc_screen.h"

// The page's side (web/page.js): draw a picture with the screen's text,
// wait for a key press, store the changed files, show a notice, hand over a
// picture to download, say whether the molecule is unsaved, say that the
// program has ended and wait for a new start, show the lesson panel, say
// whether a finger's drag on the screen is the program's, wait for a quiet moment (1)
// unless a key comes first (0), and let the browser run a moment (1, or 0
// when a key has come).
EM_JS(void, orbiteka_page_show,
      (const std::uint8_t* plain, const std::uint8_t* cursor, int width, int height,
       const char* text),
      { orbitekaPage.show(plain, cursor, width, height, UTF8ToString(text)); });
EM_ASYNC_JS(int, orbiteka_page_next_key, (char* key, int size),
            { return await orbitekaPage.nextKey(key, size); });
EM_ASYNC_JS(int, orbiteka_page_quiet, (), { return await orbitekaPage.quiet(); });
EM_ASYNC_JS(int, orbiteka_page_breathe, (), { return await orbitekaPage.breathe(); });
EM_JS(int, orbiteka_page_files_changed, (), { return orbitekaPage.filesChanged() ? 1 : 0; });
EM_ASYNC_JS(void, orbiteka_page_store_files, (), { await orbitekaPage.storeFiles(); });
EM_JS(void, orbiteka_page_notice, (const char* text, int size),
      { orbitekaPage.notice(UTF8ToString(text, size)); });
EM_JS(void, orbiteka_page_panel, (const char* text, int size),
      { orbitekaPage.lessonPanel(UTF8ToString(text, size)); });
EM_JS(void, orbiteka_page_picture, (const std::uint8_t* rgba, int width, int height),
      { orbitekaPage.savePicture(rgba, width, height); });
EM_JS(void, orbiteka_page_unsaved, (int unsaved),
      { orbitekaPage.setUnsaved(unsaved ? true : false); });
EM_ASYNC_JS(void, orbiteka_page_ended, (), { await orbitekaPage.ended(); });
EM_JS(void, orbiteka_page_drags, (int program),
      { orbitekaPage.takeFingerDrags(program ? true : false); });

namespace orbiteka {

namespace {

// What the page's nextKey gives instead of a key's modifiers when the page
// asks for a picture of the work window, or hands over a pointer event.
constexpr int kPictureWanted = -1;
constexpr int kPointer = -2;

void to_rgba(const Image& picture, std::vector<std::uint8_t>& out) {
  out.resize(picture.pixels.size() * 4);
  std::uint8_t* to = out.data();
  for (const Rgb& p : picture.pixels) {
    *to++ = p.r;
    *to++ = p.g;
    *to++ = p.b;
    *to++ = 0xFF;
  }
}

// Writes the changed files through to the browser's storage and waits for
// it to hold them.
void store_files() {
  if (orbiteka_page_files_changed()) orbiteka_page_store_files();
}

}  // namespace

WebBackend::WebBackend(PictureMaker picture_maker, IdleWork idle_work)
    : m_picture_maker(std::move(picture_maker)), m_idle_work(std::move(idle_work)) {
  // Emscripten's C library starts with a file creation mask of 0777, under
  // which every file the program creates would be unreadable, to the
  // program itself too (a saved TEMP.DAT could not be read back); this is
  // the mask a desktop starts programs with.
  ::umask(022);
}

void WebBackend::make_picture(const PcScreen& screen, bool blinking, PagePicture& out, int& width,
                              int& height) {
  const Image plain = render_screen(screen, false);
  to_rgba(plain, out.plain);
  if (blinking) {
    to_rgba(render_screen(screen, true), out.cursor);
  } else {
    out.cursor.clear();
  }
  out.text = screen.screen_text();
  width = plain.width;
  height = plain.height;
}

void WebBackend::show(const PcScreen& screen, bool blinking) {
  int width = 0;
  int height = 0;
  make_picture(screen, blinking, m_shown, width, height);
  orbiteka_page_show(m_shown.plain.data(), blinking ? m_shown.cursor.data() : nullptr, width,
                     height, m_shown.text.c_str());
}

void WebBackend::rehearse_show(const PcScreen& screen) {
  int width = 0;
  int height = 0;
  make_picture(screen, screen.input_cursor() && !screen.in_graphics(), m_rehearsed, width, height);
}

KeyEvent WebBackend::wait_key(const PcScreen& screen) {
  store_files();
  show(screen, screen.input_cursor() && !screen.in_graphics());
  if (m_idle_work && orbiteka_page_quiet()) {
    IdleWork work = std::move(m_idle_work);
    m_idle_work = nullptr;
    if (!work(*this)) m_idle_work = std::move(work);
  }
  while (true) {
    std::array<char, 32> key{};
    const int modifiers = orbiteka_page_next_key(key.data(), static_cast<int>(key.size()));
    if (modifiers == kPictureWanted) {
      Image picture;
      if (m_picture_maker) picture = m_picture_maker(screen);
      std::vector<std::uint8_t> rgba;
      to_rgba(picture, rgba);
      orbiteka_page_picture(rgba.data(), picture.width, picture.height);
      continue;
    }
    if (modifiers == kPointer) {
      if (auto event = pc_pointer_of_page(std::string_view(key.data()), screen.width_px(),
                                          screen.height_px()))
        return *event;
      continue;
    }
    if (auto event = pc_key_of_browser_key(std::string_view(key.data()), modifiers)) return *event;
  }
}

bool WebBackend::breathe() {
  return orbiteka_page_breathe() != 0;
}

void WebBackend::present(const PcScreen& screen) {
  show(screen, false);
}

void WebBackend::show_notice(std::string_view text) {
  // Notices are in the PC's character set (an atom's bond lengths end in
  // the angstrom sign); the page takes UTF-8.
  const std::string shown = cp437_to_utf8(text);
  orbiteka_page_notice(shown.data(), static_cast<int>(shown.size()));
}

void WebBackend::show_panel(const SidePanel& panel) {
  // As text: the focus line's index and the pinned lines' count, then each
  // line as its kind's number and its text, a line each.
  std::string text = std::to_string(panel.focus) + " " + std::to_string(panel.pinned) + "\n";
  for (const SidePanel::Line& line : panel.lines) {
    text += std::to_string(static_cast<int>(line.style));
    text += " ";
    text += cp437_to_utf8(line.text);
    text += "\n";
  }
  orbiteka_page_panel(text.data(), static_cast<int>(text.size()));
}

void WebBackend::set_screen_drags(ScreenDrags drags) {
  orbiteka_page_drags(drags == ScreenDrags::program ? 1 : 0);
}

void WebBackend::set_unsaved(bool unsaved) {
  if (unsaved == m_unsaved) return;
  m_unsaved = unsaved;
  orbiteka_page_unsaved(unsaved ? 1 : 0);
}

void WebBackend::program_ended() {
  store_files();
  m_unsaved = false;
  orbiteka_page_ended();
}

}  // namespace orbiteka

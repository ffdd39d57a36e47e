#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <array>
#include <string_view>

#include "platform/pc_screen.h"
#include "platform/render.h"
#include "platform/web/web_keys.h"

// The page's side (web/page.js): draw a picture, wait for a key press,
// write the files through, say that the program has ended.
EM_JS(void, orbiteka_page_show,
      (const std::uint8_t* plain, const std::uint8_t* cursor, int width, int height),
      { orbitekaPage.show(plain, cursor, width, height); });
EM_ASYNC_JS(int, orbiteka_page_next_key, (char* key, int size),
            { return await orbitekaPage.nextKey(key, size); });
EM_JS(void, orbiteka_page_store_files, (), { orbitekaPage.storeFiles(); });
EM_JS(void, orbiteka_page_ended, (), { orbitekaPage.ended(); });

namespace orbiteka {

namespace {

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

}  // namespace

WebBackend::WebBackend() {
  // Emscripten's C library starts with a file creation mask of 0777, under
  // which every file the program creates would be unreadable, to the
  // program itself too (a saved TEMP.DAT could not be read back); this is
  // the mask a desktop starts programs with.
  ::umask(022);
}

void WebBackend::show(const PcScreen& screen, bool blinking) {
  const Image plain = render_screen(screen, false);
  to_rgba(plain, m_plain);
  if (blinking) {
    to_rgba(render_screen(screen, true), m_cursor);
  } else {
    m_cursor.clear();
  }
  orbiteka_page_show(m_plain.data(), blinking ? m_cursor.data() : nullptr, plain.width,
                     plain.height);
}

KeyEvent WebBackend::wait_key(const PcScreen& screen) {
  show(screen, screen.input_cursor() && !screen.in_graphics());
  orbiteka_page_store_files();
  while (true) {
    std::array<char, 32> key{};
    const int modifiers = orbiteka_page_next_key(key.data(), static_cast<int>(key.size()));
    if (auto event = pc_key_of_browser_key(std::string_view(key.data()), modifiers)) return *event;
  }
}

void WebBackend::present(const PcScreen& screen) {
  show(screen, false);
}

void WebBackend::program_ended() {
  orbiteka_page_store_files();
  orbiteka_page_ended();
}

}  // namespace orbiteka

#include "tests/hardening/harness/started_program.h"

#include <string>
#include <utility>

#include "platform/base/files.h"
#include "platform/screen/services.h"
#include "shell/pointer_input.h"

namespace orbiteka::hardening {

namespace {

const std::string kHelpFolder = std::string(ORBITEKA_SOURCE_DIR) + "/help";

// Hands out the keys, then reports the end of input as a script that ran
// out of keys does. Keeps the last screen only when asked to: copying it
// costs more than many short inputs.
class KeyFeed : public Backend {
 public:
  KeyFeed(const std::vector<KeyEvent>& keys, PcScreen* last_screen)
      : m_keys(keys), m_last_screen(last_screen) {}

  KeyEvent wait_key(const PcScreen& screen) override {
    if (m_next < m_keys.size()) return m_keys[m_next++];
    m_ran_out = true;
    if (m_last_screen) *m_last_screen = screen;
    return KeyEvent{KeyEvent::Type::closed, 0, 0};
  }
  bool input_ran_out() const override { return m_ran_out; }

 private:
  const std::vector<KeyEvent>& m_keys;
  std::size_t m_next = 0;
  bool m_ran_out = false;
  PcScreen* m_last_screen;
};

}  // namespace

StartedPrograms& StartedPrograms::shared() {
  static StartedPrograms programs;
  return programs;
}

StartedPrograms::Started& StartedPrograms::started(std::uint8_t monitor) {
  const auto found = m_started.find(monitor);
  if (found != m_started.end()) return found->second;
  const std::vector<KeyEvent> keys = {KeyEvent::of_char(monitor)};
  KeyFeed feed(keys, nullptr);
  Files files;
  Services services(feed, files);
  Program program(services);
  Started started;
  started.ended = start_program(program);
  started.screen = services.screen();
  started.spare = started.screen;
  started.store = program.store;
  started.saved_fingerprint = program.saved_fingerprint;
  return m_started.emplace(monitor, std::move(started)).first->second;
}

int StartedPrograms::run(std::uint8_t monitor, const std::vector<KeyEvent>& keys,
                         CommandWatcher* watcher, PcScreen* last_screen) {
  Started& start = started(monitor);
  KeyFeed feed(keys, last_screen);
  // Whatever the keys name, the program reads and writes only in the folder
  // it runs in and below it (and reads the help files).
  Files files;
  if (!files.confine_to(".", {kHelpFolder})) return 1;
  Services services(feed, files);
  if (start.ended) {
    if (last_screen) *last_screen = start.screen;
    return *start.ended;
  }
  // The input runs on the spare screen, swapped in; however it ends, the
  // spare is swapped out again and set back to the started screen.
  struct SpareInUse {
    Started& start;
    PcScreen& screen;
    SpareInUse(Started& s, PcScreen& into) : start(s), screen(into) {
      std::swap(screen, start.spare);
    }
    ~SpareInUse() {
      std::swap(screen, start.spare);
      start.spare.set_to(start.screen);
    }
  } spare_in_use(start, services.screen());
  Program program(services);
  program.commands = command_table();
  program.store = start.store;
  program.saved_fingerprint = start.saved_fingerprint;
  const PointerInput pointer(program);
  return run_command_loop(program, watcher);
}

}  // namespace orbiteka::hardening

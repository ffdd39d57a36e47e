#include "shell/lesson_watch.h"

namespace orbiteka {

LessonWatch::LessonWatch(Program& program) : m_program(program) {
  program.io.set_key_watcher(this);
}

LessonWatch::~LessonWatch() {
  m_program.io.set_key_watcher(nullptr);
}

void LessonWatch::before_key(const PcScreen& screen) {
  Services& io = m_program.io;
  const auto ticked = m_program.lessons.look(screen);
  // Ticks are told only where the panel shows; the panel itself goes to the
  // backend whenever it changes, so that it is up to date when room for it
  // comes (a terminal made wider).
  if (ticked && io.panel_shown()) io.notice(*ticked);
  SidePanel panel = m_program.lessons.panel();
  if (m_any_shown && panel == m_shown) return;
  io.show_panel(panel);
  m_shown = std::move(panel);
  m_any_shown = true;
}

bool LessonWatch::take_key(const KeyEvent& event) {
  return m_program.lessons.take_key(event);
}

}  // namespace orbiteka

// Keeps the program's lesson tracker in step with the keys and the screen
// while it lives: after every key the current step is compared with the
// screen, the panel handed to the backend anew when it changed, and a
// ticked step told in a notice where the panel shows.
#pragma once

#include "shell/program.h"

namespace orbiteka {

class LessonWatch : public KeyWatcher {
 public:
  explicit LessonWatch(Program& program);
  ~LessonWatch() override;
  LessonWatch(const LessonWatch&) = delete;
  LessonWatch& operator=(const LessonWatch&) = delete;

  void before_key(const PcScreen& screen) override;
  bool take_key(const KeyEvent& event) override;

 private:
  Program& m_program;
  SidePanel m_shown;
  bool m_any_shown = false;
};

}  // namespace orbiteka

// The lesson the student follows beside the PC screen: which lesson and
// step is current, which steps are ticked, and the panel that shows them.
// After every key the current step's quoted lines are compared with the
// screen; when its keys have been typed and the screen shows them all, the
// step is ticked and the next one becomes current. The tracker lives beside
// the undo history in the program context, never in the store, and its keys
// (F6, F7, F8, Shift-F6, Shift-F7, Shift-F8) are taken before the program
// reads them, so they change neither the molecule nor the 25 rows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/keys.h"
#include "platform/screen/backend.h"
#include "platform/screen/pc_screen.h"
#include "shell/lessons.h"

namespace orbiteka {

// The panel's keys, as PC scan codes of the function keys.
namespace lesson_key {
inline constexpr std::uint8_t kList = function_key_scan(6, KeyHeld::none);  // the lesson list
inline constexpr std::uint8_t kPreviousLesson = function_key_scan(7, KeyHeld::none);
inline constexpr std::uint8_t kNextLesson = function_key_scan(8, KeyHeld::none);
inline constexpr std::uint8_t kAnswer = function_key_scan(6, KeyHeld::shift);  // show, fold
inline constexpr std::uint8_t kPreviousStep = function_key_scan(7, KeyHeld::shift);
inline constexpr std::uint8_t kNextStep = function_key_scan(8, KeyHeld::shift);
}  // namespace lesson_key

class LessonTracker {
 public:
  // Starts on the first lesson of the book, nothing ticked.
  void load(LessonBook book);
  bool has_lessons() const { return !m_book.lessons.empty(); }

  // A key on its way to the program. The panel's own keys move through the
  // lessons and steps and are taken (true); any other key counts towards
  // the current step's keys when it is the next of them.
  bool take_key(const KeyEvent& event);

  // Compares the current step with the screen the student now sees. When
  // its keys are typed and its quoted lines all shown, ticks it, makes the
  // next step (or the next lesson's first) current and returns the notice
  // that says so.
  std::optional<std::string> look(const PcScreen& screen);

  // What the panel shows now: the lesson's title and text with its steps
  // marked, the current step set apart and kept in view, and the first
  // quoted line the screen does not show yet; or the lesson list; or, with
  // no lessons, the plain reason.
  SidePanel panel() const;

  std::size_t lesson() const { return m_lesson; }
  std::size_t step() const { return m_step; }
  bool ticked(std::size_t lesson, std::size_t step) const;
  // The first quoted line of the current step that the screen did not show
  // at the last look, if any.
  const std::string& missing() const { return m_missing; }

 private:
  const Lesson* current() const;
  std::vector<const LessonStep*> steps_of(std::size_t lesson) const;
  void go_to_lesson(std::size_t lesson);
  void go_to_step(std::size_t step);

  LessonBook m_book;
  std::size_t m_lesson = 0, m_step = 0;
  std::vector<std::vector<bool>> m_ticked;  // per lesson, per step (answer's after the body's)
  std::vector<bool> m_answer_open;
  bool m_list_shown = false;
  std::size_t m_typed = 0;    // how many of the current step's keys were typed, in order
  std::size_t m_pressed = 0;  // how many keys went to the program since the step became current
  std::string m_missing;
};

}  // namespace orbiteka

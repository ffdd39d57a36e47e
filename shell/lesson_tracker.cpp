/*
 * Follows a student through a LessonBook by matching typed keys and the screen against the steps
 * of the current lesson. take_key sees a key first and either moves about with it or counts it
 * towards the current step; look compares the screen, ticks a finished step and moves on; panel
 * draws the outcome from the same members without changing them. load fills the book and resets
 * the rest. Steps are numbered through the lesson's own and then its answer's, and m_ticked,
 * m_step and the panel share that numbering.
 */
#include "shell/lesson_tracker.h"

#include <algorithm>
#include <utility>

#include "platform/base/keys.h"

namespace orbiteka {

namespace {

using Style = SidePanel::Style;

// The result is a view into the text passed in, so that text must outlive it. Only blanks are cut:
// "  | 1  " gives "| 1".
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Whether a typed key is the key a step names: letters in either case.
bool same_key(const KeyEvent& typed, const KeyEvent& named) {
  if (typed.type != KeyEvent::Type::key || named.type != KeyEvent::Type::key) return false;
  // Keys without a character code, such as function keys, are told apart by scan code, and the
  // equal codes asked for here keep them from matching a character key. Between two characters the
  // scan code is ignored.
  if (typed.code == 0 || named.code == 0)
    return typed.code == named.code && typed.scan == named.scan;
  return fold_to_lower(typed.code) == fold_to_lower(named.code);
}

std::string number_of(std::size_t index, std::size_t count) {
  return std::to_string(index + 1) + " of " + std::to_string(count);
}

constexpr std::string_view kPanelKeys =
    "F6 lessons  F7 F8 lesson  Shift-F7 F8 step  Shift-F6 answer";

}  // namespace

void LessonTracker::load(LessonBook book) {
  m_book = std::move(book);
  m_ticked.assign(m_book.lessons.size(), {});
  m_answer_open.assign(m_book.lessons.size(), false);
  for (std::size_t i = 0; i < m_book.lessons.size(); ++i) {
    const Lesson& lesson = m_book.lessons[i];
    // Room is made for the answer's steps even while it is folded, so opening or folding it shifts
    // no tick. Four steps with an answer of two get six marks: 0 to 3 for the lesson, 4 and 5 for
    // the answer.
    m_ticked[i].assign(lesson.body.steps.size() + (lesson.answer ? lesson.answer->steps.size() : 0),
                       false);
  }
  m_list_shown = false;
  // Comes last because go_to_lesson reads the ticks and open answers set up above. With an empty
  // book steps_of gives nothing and the step becomes 0.
  go_to_lesson(0);
}

const Lesson* LessonTracker::current() const {
  return m_lesson < m_book.lessons.size() ? &m_book.lessons[m_lesson] : nullptr;
}

// The steps to follow in a lesson: its own, then its answer's while that is
// shown.
std::vector<const LessonStep*> LessonTracker::steps_of(std::size_t lesson) const {
  // The pointers lead into m_book and are good only until the next load.
  std::vector<const LessonStep*> steps;
  if (lesson >= m_book.lessons.size()) return steps;
  const Lesson& l = m_book.lessons[lesson];
  for (const LessonStep& step : l.body.steps) steps.push_back(&step);
  if (l.answer && m_answer_open[lesson])
    for (const LessonStep& step : l.answer->steps) steps.push_back(&step);
  return steps;
}

bool LessonTracker::ticked(std::size_t lesson, std::size_t step) const {
  return lesson < m_ticked.size() && step < m_ticked[lesson].size() && m_ticked[lesson][step];
}

void LessonTracker::go_to_lesson(std::size_t lesson) {
  m_lesson = lesson;
  // The lesson opens at its first step not ticked yet.
  const std::size_t count = steps_of(lesson).size();
  // With steps 0 and 1 of four ticked the lesson opens at 2; with all four ticked it opens at 4,
  // one past the last, where no step is current.
  std::size_t first = 0;
  while (first < count && ticked(lesson, first)) ++first;
  go_to_step(first);
}

void LessonTracker::go_to_step(std::size_t step) {
  m_step = step;
  // The key counts belong to one visit: a student who comes back to a step types its keys from the
  // first again, though a tick already given stays.
  m_typed = 0;
  m_pressed = 0;
  m_missing.clear();
}

bool LessonTracker::take_key(const KeyEvent& event) {
  if (event.type != KeyEvent::Type::key) return false;
  if (event.code == 0) {
    const std::size_t lessons = m_book.lessons.size();
    const std::size_t steps = steps_of(m_lesson).size();
    switch (event.scan) {
      case lesson_key::kList:
        m_list_shown = !m_list_shown;
        return true;
      // At either end of the book the lesson keys change nothing but are still taken. They leave
      // the list open for further choosing, while the step keys close it.
      case lesson_key::kPreviousLesson:
        if (m_lesson > 0) go_to_lesson(m_lesson - 1);
        return true;
      case lesson_key::kNextLesson:
        if (m_lesson + 1 < lessons) go_to_lesson(m_lesson + 1);
        return true;
      case lesson_key::kAnswer:
        if (const Lesson* lesson = current(); lesson && lesson->answer) {
          m_answer_open[m_lesson] = !m_answer_open[m_lesson];
          m_list_shown = false;
          // Folding takes the answer's steps away, so a position beyond the lesson's own is pulled
          // back: with three own steps and two in the answer, step 4 becomes 3.
          if (m_step > steps_of(m_lesson).size()) go_to_step(steps_of(m_lesson).size());
        }
        return true;
      case lesson_key::kPreviousStep:
        if (m_step > 0) go_to_step(m_step - 1);
        m_list_shown = false;
        return true;
      case lesson_key::kNextStep:
        if (m_step < steps) go_to_step(m_step + 1);
        m_list_shown = false;
        return true;
      default:
        break;
    }
  }
  const auto steps = steps_of(m_lesson);
  if (m_step < steps.size()) {
    const std::vector<KeyEvent>& keys = steps[m_step]->keys;
    // Counts slips too, unlike m_typed. For the keys B, 1, Enter, typing b, 2, 1, Enter takes
    // m_typed through 1, 1, 2, 3 while m_pressed reaches 4.
    ++m_pressed;
    // A key off the step (a slip, a correction) leaves the keys typed so
    // far standing: the screen decides whether the step is done.
    if (m_typed < keys.size() && same_key(event, keys[m_typed])) ++m_typed;
  }
  return false;
}

std::optional<std::string> LessonTracker::look(const PcScreen& screen) {
  const auto steps = steps_of(m_lesson);
  if (m_step >= steps.size()) return std::nullopt;
  const LessonStep& step = *steps[m_step];
  // Noted even while keys are still to be typed, because the panel shows it as a hint.
  const QuotedLine* missing = first_missing_line(screen, step);
  m_missing = missing ? missing->text : std::string();
  // The quotes alone are not enough, since the screen may show them before the student has typed
  // anything. A step without quotes is done as soon as its keys are typed.
  if (m_typed < step.keys.size() || missing) return std::nullopt;
  m_ticked[m_lesson][m_step] = true;
  const std::string& title = m_book.lessons[m_lesson].body.heading;
  // Put together before the moves below, which change m_step.
  std::string notice =
      "Step " + number_of(m_step, steps.size()) + " done: " + std::string(step.keys_text);
  // Looks forward only, so a step the student skipped earlier stays unticked and does not hold the
  // lesson back.
  std::size_t next = m_step + 1;
  while (next < steps.size() && ticked(m_lesson, next)) ++next;
  if (next < steps.size()) {
    go_to_step(next);
  } else if (m_lesson + 1 < m_book.lessons.size()) {
    notice = title + " done; on to " + m_book.lessons[m_lesson + 1].body.heading;
    go_to_lesson(m_lesson + 1);
  } else {
    notice = title + " done: that was the last lesson";
    // One past the last step: look returns at once and take_key counts nothing until the student
    // moves back.
    go_to_step(steps.size());
  }
  return notice;
}

SidePanel LessonTracker::panel() const {
  SidePanel panel;
  const auto add = [&panel](std::string text, Style style) {
    panel.lines.push_back({std::move(text), style});
  };
  if (!has_lessons()) {
    add("No lesson to show", Style::heading);
    add(m_book.problem, Style::text);
    add("F2 pages the tutorial as ever.", Style::text);
    return panel;
  }
  if (m_list_shown) {
    add("Lessons: F7 F8 choose, F6 goes back", Style::heading);
    panel.pinned = 1;
    for (std::size_t i = 0; i < m_book.lessons.size(); ++i) {
      const std::size_t count = m_ticked[i].size();
      // The total includes the steps of a folded answer: four own steps done and two answer steps
      // open read "(4/6)".
      const std::size_t done =
          static_cast<std::size_t>(std::count(m_ticked[i].begin(), m_ticked[i].end(), true));
      // The focus is the index the next added line will get, so it has to be taken before add.
      if (i == m_lesson) panel.focus = static_cast<int>(panel.lines.size());
      add((i == m_lesson ? "> " : "  ") + m_book.lessons[i].body.heading + "  (" +
              std::to_string(done) + "/" + std::to_string(count) + ")",
          i == m_lesson ? Style::current : Style::text);
    }
    return panel;
  }
  const Lesson& lesson = m_book.lessons[m_lesson];
  add(number_of(m_lesson, m_book.lessons.size()) + " in the lesson list (F6)", Style::help);
  panel.pinned = 2;  // with the lesson's title
  // Kept outside add_section so that the answer's steps go on counting where the lesson's own
  // stopped, as in m_ticked.
  std::size_t step_index = 0;
  const auto add_section = [&](const HelpSection& section) {
    bool blank = false, prose_before = false;
    for (std::size_t i = 0; i < section.lines.size(); ++i) {
      const std::string_view content = trim(section.lines[i]);
      if (i == 0) {
        add(std::string(content), Style::heading);
        continue;
      }
      if (content.empty()) {  // the pages' padding shows as one blank line
        blank = true;
        continue;
      }
      // Added only when more text follows, so blank lines at the end of a section leave no trace.
      if (blank && !panel.lines.empty()) add("", Style::text);
      // The lines of a paragraph run on as one, for the panel to wrap to
      // its own width; indented lines (tables, keys, quotes) stand alone.
      const bool prose = section.lines[i][0] != ' ';
      // Joining asks for a text line just above; after a line of keys or a quote a new paragraph
      // starts instead.
      if (prose && !blank && prose_before && panel.lines.back().style == Style::text) {
        std::string& text = panel.lines.back().text;
        text += ' ';
        text.append(content);
        continue;
      }
      prose_before = prose;
      blank = false;
      if (content.substr(0, 5) == "Keys:") {
        const bool is_current = step_index == m_step;
        const bool done = ticked(m_lesson, step_index);
        if (is_current) panel.focus = static_cast<int>(panel.lines.size());
        // Being current outranks being done, so a ticked step that is visited again shows ">" and
        // not "v".
        const Style style = is_current ? Style::current : done ? Style::done : Style::keys;
        const std::string_view mark = is_current ? "> " : done ? "v " : "  ";
        add(std::string(mark) + std::string(content), style);
        ++step_index;
      } else if (content.substr(0, 1) == "|") {
        add("    " + std::string(content), Style::quoted);
      } else if (prose) {
        add(std::string(content), Style::text);
      } else {  // a table keeps its columns
        const std::string& line = section.lines[i];
        add(line.substr(0, line.find_last_not_of(' ') + 1), Style::text);
      }
      // What the current step still waits for, under its keys and quotes.
      const bool next_is_quote =
          i + 1 < section.lines.size() && trim(section.lines[i + 1]).substr(0, 1) == "|";
      // step_index has already moved past the keys line, so with m_step 2 the hint belongs where
      // it is 3. It waits for the end of a run of quotes, and for a first key, so a fresh step
      // shows no complaint.
      if (step_index == m_step + 1 && !next_is_quote &&
          (content.substr(0, 5) == "Keys:" || content.substr(0, 1) == "|") && m_pressed > 0 &&
          !m_missing.empty())
        add("Not on the screen yet: " + m_missing, Style::missing);
    }
  };
  add_section(lesson.body);
  if (lesson.answer) {
    add("", Style::text);
    if (m_answer_open[m_lesson]) {
      add("The answer (Shift-F6 folds it):", Style::help);
      add_section(*lesson.answer);
    } else {
      add("The answer is folded: Shift-F6 shows it.", Style::help);
    }
  }
  add("", Style::text);
  add(std::string(kPanelKeys), Style::help);
  return panel;
}

}  // namespace orbiteka

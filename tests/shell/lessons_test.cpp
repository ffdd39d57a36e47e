// The lessons of the panel beside the screen: the help files read as lessons
// and steps (bad files give a plain "no lesson" and nothing else), the
// comparison of quoted lines with screen rows, and the tracker in the real
// program: typing a lesson's keys ticks its steps in order, a wrong key
// ticks nothing and the panel names what the screen lacks, and the panel's
// keys change neither the molecule nor the 25 rows.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/lesson_tracker.h"
#include "shell/lessons.h"
#include "tests/shell/script_run.h"

namespace orbiteka::testing {
namespace {

std::string help_file(const std::string& name) {
  std::ifstream in(std::filesystem::path(ORBITEKA_SOURCE_DIR) / "help" / name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string panel_text(const SidePanel& panel) {
  std::string text;
  for (const SidePanel::Line& line : panel.lines) text += line.text + "\n";
  return text;
}

const std::string kSmallTutorial = R"(A TUTORIAL IN SHORT

GETTING STARTED
  Keys: 3
  | Enter Letter for Command

LESSON 1  HYDROGEN, H2
Two atoms.
  Keys: A  H Enter  H Enter  Enter
  Keys: B  1 Enter  2 Enter  Enter
  | 1  sigma bond 1(1s1) and 2(1s1)
  |~ [  0,  0]  [  0,  0]
  Keys: F  W  "Two H" Enter
)";

TEST(Lessons, ReadAsLessonsStepsAndQuotedLines) {
  const LessonBook book = read_lessons(kSmallTutorial, std::nullopt);
  ASSERT_EQ(book.problem, "");
  ASSERT_EQ(book.lessons.size(), 2u);
  EXPECT_EQ(book.lessons[0].body.heading, "GETTING STARTED");
  const HelpSection& lesson = book.lessons[1].body;
  EXPECT_EQ(lesson.heading, "LESSON 1  HYDROGEN, H2");
  ASSERT_EQ(lesson.steps.size(), 3u);
  EXPECT_EQ(lesson.steps[0].script, "AH<cr>H<cr><cr>");
  EXPECT_EQ(lesson.steps[1].line, 10);
  ASSERT_EQ(lesson.steps[1].shown.size(), 2u);
  EXPECT_EQ(lesson.steps[1].shown[0].text, "1  sigma bond 1(1s1) and 2(1s1)");
  EXPECT_FALSE(lesson.steps[1].shown[0].loose);
  EXPECT_EQ(lesson.steps[1].shown[1].text, "[  0,  0]  [  0,  0]");
  EXPECT_TRUE(lesson.steps[1].shown[1].loose);
  EXPECT_EQ(lesson.steps[2].script, "FWTwo H<cr>");
  EXPECT_EQ(lesson.steps[2].keys.size(), 8u);
}

TEST(Lessons, FilesThatCannotBeFollowedGiveNoLessonAndSayWhy) {
  struct Case {
    const char* name;
    std::optional<std::string> tutorial;
    std::string says;
  };
  const std::string utf16("\xff\xfeL\0E\0S\0S\0O\0N\0", 14);
  const Case cases[] = {
      {"missing", std::nullopt, "not there"},
      {"empty", std::string(), "empty"},
      {"cut short before any keys", help_file("ORBA.TUT").substr(0, 700), "no keys"},
      {"cut short inside a quote", "LESSON 1  X\n  Keys: F W \"Two wat", "leave a quote open"},
      {"in UTF-16", utf16 + "\n  Keys: 3\n", "line 1: not plain ASCII"},
      {"in UTF-8", "LESSON 1  X\n  Keys: 3\n  | caf\xc3\xa9\n", "line 3: not plain ASCII"},
      {"an unknown function key", "LESSON 1  X\n  Keys: A  F13\n", "line 2: keys that name"},
      {"a key held with Ctrl", "LESSON 1  X\n  Keys: Ctrl-Q\n", "unknown key"},
      {"a quote wider than the screen", "LESSON 1  X\n  Keys: D\n  | " + std::string(81, 'x'),
       "wider than the screen"},
      {"a quote before any keys", "LESSON 1  X\n  | 1)  H\n  Keys: D\n", "before any keys"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LessonBook book =
        read_lessons(c.tutorial ? std::optional<std::string_view>(*c.tutorial) : std::nullopt,
                     help_file("ORBA.EXA"));
    EXPECT_TRUE(book.lessons.empty());
    EXPECT_NE(book.problem.find(c.says), std::string::npos) << book.problem;
    // The tracker shows the reason and takes its keys without moving.
    LessonTracker tracker;
    tracker.load(book);
    EXPECT_TRUE(tracker.take_key(KeyEvent::of_extended(lesson_key::kNextLesson)));
    EXPECT_FALSE(tracker.take_key(KeyEvent::of_char('a')));
    EXPECT_EQ(tracker.look(PcScreen()), std::nullopt);
    const std::string text = panel_text(tracker.panel());
    EXPECT_NE(text.find("No lesson to show"), std::string::npos) << text;
    EXPECT_NE(text.find(book.problem), std::string::npos) << text;
  }
}

TEST(Lessons, QuotedLinesAgainstScreenRows) {
  struct Case {
    const char* row;
    const char* quoted;
    bool loose;
    bool shows;
  };
  const Case cases[] = {
      {"  1  sigma bond 1(1s1) and 2(1s1)  [  0,  0]", "1  sigma bond 1(1s1)", false, true},
      // Not a part of a longer number or word.
      {" 11  sigma bond 1(sp2'1) and 2(sp2'1)", "1  sigma bond", false, false},
      {" 1)  CL[ -1] 3p(z)2", "1)  C", false, false},
      {"Water", "Water", false, true},
      // The tutorial paged on the screen quotes the line: not the program's.
      {"\xB3  | 1)  H     1s1,", "1)  H     1s1,", false, false},
      {"\xB3  |~ [  0,  0]", "[  0,  0]", true, false},
      {"\xB3 1)  H     1s1,", "1)  H     1s1,", false, true},
      {"", "Water", false, false},
      // Exact quotes keep their numbers.
      {"  1  sigma bond 1(sp3~1) and 2(1s1)  [270,-19]", "[  0, 90]", false, false},
      // Loose quotes take any number in place of theirs, however padded.
      {"  1  sigma bond 1(sp3~1) and 2(1s1)  [270,-19]", "[  0, 90]", true, true},
      {"  4  sigma bond 1(sp3'1) and 2(1s1)  [  0, 90]", "[270,-19]", true, true},
      {" Angle 12.5 degrees", "Angle 90 degrees", true, true},
      {" 12  pi bond", "3  pi bond", true, true},
      // but never other words.
      {"  1  sigma bond 1(sp3~1) and 2(1s1)", "1  pi bond 1(sp3~1)", true, false},
      {" Angle 12.5 degrees", "Angle 90 turns", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " / " + c.quoted);
    EXPECT_EQ(row_shows(c.row, {c.quoted, c.loose}), c.shows);
  }
}

TEST(Lessons, TheTutorialAndTheExercisesOfTheExamples) {
  const LessonBook book = read_lessons(help_file("ORBA.TUT"), help_file("ORBA.EXA"));
  ASSERT_EQ(book.problem, "");
  std::vector<std::string> titles;
  for (const Lesson& lesson : book.lessons) titles.push_back(lesson.body.heading);
  ASSERT_GE(titles.size(), 12u);
  EXPECT_EQ(titles[0], "GETTING STARTED");
  for (int n = 1; n <= 9; ++n)
    EXPECT_EQ(titles[n].rfind("LESSON " + std::to_string(n) + "  ", 0), 0u) << titles[n];
  EXPECT_EQ(titles[10], "FOR THE CLASS: CARBON DIOXIDE, CO2");
  EXPECT_EQ(titles[11], "FOR THE CLASS: ACETYLENE, C2H2");
  for (std::size_t i = 10; i < 12; ++i) {
    ASSERT_TRUE(book.lessons[i].answer.has_value()) << titles[i];
    EXPECT_TRUE(book.lessons[i].body.steps.empty());
    EXPECT_FALSE(book.lessons[i].answer->steps.empty());
  }
}

// The notices of the lesson among the program's: a step ticked, a lesson
// done.
std::vector<std::string> lesson_notices(const std::vector<std::string>& all) {
  std::vector<std::string> lesson;
  for (const std::string& notice : all)
    if (notice.rfind("Step ", 0) == 0 || notice.find(" done; on to ") != std::string::npos ||
        notice.find(" done: that was the last lesson") != std::string::npos)
      lesson.push_back(notice);
  return lesson;
}

// The real program on the headless screen with a panel beside it.
class LessonPanel : public ScriptRun {
 protected:
  struct Seen {
    PcScreen screen;
    SidePanel panel;
    std::vector<std::string> notices;  // the lesson's: the ticks and the lessons done
    std::string saved;  // TEMP.DAT after the keys, when they wrote it
  };
  Seen run_with_panel(const std::string& keys, bool panel = true) {
    KeyScript script = parse_key_script(keys);
    EXPECT_EQ(script.error, "");
    ScriptBackend backend(std::move(script.keys));
    backend.set_panel_shown(panel);
    Files files;
    Services services(backend, files);
    run_program(services);
    EXPECT_TRUE(backend.last_screen().has_value()) << "the program ended before the keys";
    Seen seen{backend.last_screen() ? *backend.last_screen() : services.screen(), backend.panel(),
              lesson_notices(backend.notices()), file_text("TEMP.DAT")};
    std::filesystem::remove(m_dir / "TEMP.DAT");
    return seen;
  }
  static const HelpSection& lesson_2() {
    static const LessonBook book = read_lessons(help_file("ORBA.TUT"), help_file("ORBA.EXA"));
    return book.lessons[2].body;
  }
  static std::string keys_of(const HelpSection& lesson, std::size_t steps) {
    std::string keys;
    for (std::size_t i = 0; i < steps; ++i) keys += lesson.steps[i].script;
    return keys;
  }
  static std::string line_of(const SidePanel& panel, SidePanel::Style style) {
    for (const SidePanel::Line& line : panel.lines)
      if (line.style == style) return line.text;
    return "(none)";
  }
};

TEST_F(LessonPanel, TypingLessonTwoTicksEachStepInOrder) {
  const HelpSection& lesson = lesson_2();
  // 3 ticks the first step and with it the start; F8 goes from lesson 1 to 2.
  const std::string to_lesson_2 = "3<f8>";
  const Seen opened = run_with_panel(to_lesson_2);
  EXPECT_EQ(opened.panel.lines.at(1).text, lesson.heading);
  EXPECT_EQ(line_of(opened.panel, SidePanel::Style::current), "> Keys: C");
  EXPECT_EQ(opened.panel.lines.at(opened.panel.focus).style, SidePanel::Style::current);

  const Seen seen = run_with_panel(to_lesson_2 + keys_of(lesson, lesson.steps.size()));
  std::vector<std::string> want = {"GETTING STARTED done; on to LESSON 1  HYDROGEN, H2"};
  for (std::size_t i = 0; i + 1 < lesson.steps.size(); ++i)
    want.push_back("Step " + std::to_string(i + 1) + " of " + std::to_string(lesson.steps.size()) +
                   " done: " + lesson.steps[i].keys_text);
  want.push_back(lesson.heading + " done; on to LESSON 3  WATER FROM P ORBITALS");
  EXPECT_EQ(seen.notices, want);
  EXPECT_EQ(seen.panel.lines.at(1).text, "LESSON 3  WATER FROM P ORBITALS");
  // The lesson list counts what was ticked.
  const Seen listed = run_with_panel(to_lesson_2 + keys_of(lesson, 3) + "<f6>");
  const std::string list = panel_text(listed.panel);
  const std::string count = "(3/" + std::to_string(lesson.steps.size()) + ")";
  EXPECT_NE(list.find("> LESSON 2  METHANE, CH4  " + count), std::string::npos) << list;
  EXPECT_NE(list.find("  GETTING STARTED  (1/1)"), std::string::npos) << list;
}

TEST_F(LessonPanel, AWrongKeyTicksNothingAndThePanelNamesTheMissingLine) {
  const HelpSection& lesson = lesson_2();
  ASSERT_EQ(lesson.steps[2].keys_text, "D");
  const std::string before = "3<f8>" + keys_of(lesson, 2);
  const Seen right = run_with_panel(before);
  EXPECT_EQ(line_of(right.panel, SidePanel::Style::missing), "(none)");
  // V instead of D: the listing the step quotes is not on the screen.
  const Seen wrong = run_with_panel(before + "v");
  EXPECT_EQ(wrong.notices, right.notices);
  EXPECT_EQ(line_of(wrong.panel, SidePanel::Style::current), "> Keys: D");
  EXPECT_EQ(line_of(wrong.panel, SidePanel::Style::missing),
            "Not on the screen yet: 1)  C     2s2,2p(x)1,2p(y)1,");
  // The step's own key after the slip still ticks it.
  const Seen mended = run_with_panel(before + "vd");
  ASSERT_EQ(mended.notices.size(), right.notices.size() + 1);
  EXPECT_EQ(mended.notices.back(), "Step 3 of " + std::to_string(lesson.steps.size()) + " done: D");
}

// The tutorial paged with F2 shows the step's quoted lines as the tutorial
// quotes them: that is not the program showing them, even with the step's
// key typed (D, here the key that turns F2's first page).
TEST_F(LessonPanel, TheTutorialPagedOnTheScreenTicksNothing) {
  const Seen paged = run_with_panel("3ah<cr>h<cr><cr><f2>d<sp><sp><sp>");
  ASSERT_NE(paged.screen.screen_text().find("| 1)  H     1s1,"), std::string::npos)
      << paged.screen.screen_text();
  EXPECT_EQ(paged.notices.back(), "Step 1 of 4 done: A  H Enter  H Enter  Enter");
  EXPECT_EQ(line_of(paged.panel, SidePanel::Style::current), "> Keys: D");
  EXPECT_EQ(line_of(paged.panel, SidePanel::Style::missing),
            "Not on the screen yet: 1)  H     1s1,");
}

TEST_F(LessonPanel, LessonsAndStepsMoveOnTheirKeysAlone) {
  struct Case {
    const char* keys;
    const char* heading;
    const char* current;
  };
  const Case cases[] = {
      {"3", "LESSON 1  HYDROGEN, H2", "> Keys: A  H Enter  H Enter  Enter"},
      {"3<f8><f8>", "LESSON 3  WATER FROM P ORBITALS", "> Keys: C"},
      {"3<f8><f8><f7>", "LESSON 2  METHANE, CH4", "> Keys: C"},
      {"3<f7><f7><f7>", "GETTING STARTED", "(none)"},  // all ticked, nothing current
      {"3<s-f8><s-f8>", "LESSON 1  HYDROGEN, H2", "> Keys: B  1 Enter  2 Enter  Enter"},
      {"3<s-f8><s-f8><s-f7>", "LESSON 1  HYDROGEN, H2", "> Keys: D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const Seen seen = run_with_panel(c.keys);
    EXPECT_EQ(seen.panel.lines.at(1).text, c.heading);
    EXPECT_EQ(line_of(seen.panel, SidePanel::Style::current), c.current);
  }
}

TEST_F(LessonPanel, TheAnswerStaysFoldedUntilAskedFor) {
  std::string keys = "3";
  for (int i = 0; i < 9; ++i) keys += "<f8>";  // lesson 1 to the first exercise
  const Seen folded = run_with_panel(keys);
  const std::string text = panel_text(folded.panel);
  EXPECT_NE(text.find("FOR THE CLASS: CARBON DIOXIDE, CO2"), std::string::npos) << text;
  EXPECT_NE(text.find("The answer is folded"), std::string::npos);
  EXPECT_EQ(text.find("ANSWER"), std::string::npos) << text;
  EXPECT_EQ(line_of(folded.panel, SidePanel::Style::current), "(none)");
  const Seen shown = run_with_panel(keys + "<s-f6>");
  const std::string answer = panel_text(shown.panel);
  EXPECT_NE(answer.find("ANSWER: CARBON DIOXIDE, CO2"), std::string::npos) << answer;
  EXPECT_EQ(line_of(shown.panel, SidePanel::Style::current), "> Keys: C");
  // Its keys are followed like a lesson's.
  const Seen followed = run_with_panel(keys + "<s-f6>c");
  ASSERT_FALSE(followed.notices.empty());
  EXPECT_EQ(followed.notices.back().rfind("Step 1 of ", 0), 0u) << followed.notices.back();
  EXPECT_EQ(run_with_panel(keys + "<s-f6><s-f6>").panel, folded.panel);
}

TEST_F(LessonPanel, ThePanelKeysChangeNeitherTheMoleculeNorTheScreen) {
  const HelpSection& lesson = lesson_2();
  const std::string keys = keys_of(lesson, lesson.steps.size());
  const std::string panel_keys = "<f6><f7><f8><s-f6><s-f7><s-f8><f6>";
  // Panel keys between commands and inside questions (the atom entry, the
  // bond's atom numbers, the candidate list).
  std::string mixed;
  for (char c : keys) {
    mixed += c;
    if (c == '>' || c == 'h') mixed += panel_keys;
  }
  for (const bool panel : {true, false}) {
    SCOPED_TRACE(panel ? "with a panel" : "without");
    const Seen plain = run_with_panel("3" + keys + "w");
    const Seen with_keys = run_with_panel("3" + panel_keys + mixed + "w" + panel_keys);
    EXPECT_EQ(with_keys.screen.screen_text(), plain.screen.screen_text());
    EXPECT_FALSE(plain.saved.empty());
    EXPECT_EQ(with_keys.saved, plain.saved);
  }
}

TEST_F(LessonPanel, WithoutRoomForThePanelNoStepIsTold) {
  const Seen seen = run_with_panel("3<f8>" + keys_of(lesson_2(), 3), false);
  EXPECT_TRUE(seen.notices.empty()) << seen.notices.front();
  // The panel is kept up to date for when room for it comes.
  EXPECT_EQ(seen.panel.lines.at(1).text, "LESSON 2  METHANE, CH4");
}

TEST_F(LessonPanel, ABrokenTutorialInTheFolderShowsNoLessonAndChangesNothing) {
  const Seen plain = run_with_panel("3" + keys_of(lesson_2(), 3));
  write_file("ORBA.TUT", "LESSON 1  X\n  Keys: A  F13\n");
  const Seen broken = run_with_panel("3" + keys_of(lesson_2(), 3) + "<f8><s-f8><f6>");
  EXPECT_EQ(broken.screen.screen_text(), plain.screen.screen_text());
  EXPECT_TRUE(broken.notices.empty());
  const std::string text = panel_text(broken.panel);
  EXPECT_NE(text.find("No lesson to show"), std::string::npos) << text;
  EXPECT_NE(text.find("ORBA.TUT line 2: keys that name an unknown key"), std::string::npos) << text;
}

}  // namespace
}  // namespace orbiteka::testing

// The help files as lessons: their sections, each with its lines of keys
// ("Keys: B  1 Enter  2 Enter  Enter") and the screen lines quoted after
// them ("| 1  sigma bond ..."), and the comparison of a quoted line with the
// 25 rows of the screen. The lesson panel follows the tutorial with them,
// and the help-text tests type every line of keys through them. Pure: a text
// in, data out; nothing is shown here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/backend.h"
#include "platform/screen/pc_screen.h"

namespace orbiteka {

// A screen line quoted in a help file. A quote written "|~" instead of "|"
// holds numbers that depend on the reader's own choices (an angle typed, a
// file chosen): it is compared loosely, any number standing for any number.
struct QuotedLine {
  std::string text;  // without the mark and the blanks around it
  bool loose = false;
};

// One line of keys with the screen lines quoted after it.
struct LessonStep {
  int line = 0;           // 1-based line of the file that holds the keys
  std::string keys_text;  // the keys as the file writes them, after "Keys:"
  std::string script;     // the same keys in the key-script notation
  std::vector<KeyEvent> keys;
  std::vector<QuotedLine> shown;
};

// A heading (a line starting in the first column, with capitals and no small
// letters) and the lines up to the next one.
struct HelpSection {
  std::string heading;             // empty for the lines before the first heading
  int first_line = 1;              // 1-based line of the heading
  std::vector<std::string> lines;  // the heading first
  std::vector<LessonStep> steps;
};

// A help file split into sections; `problem` says plainly what is wrong
// with the file when it cannot be followed (its sections are then empty).
struct HelpText {
  std::vector<HelpSection> sections;
  std::string problem;
};

// Splits a help file. Fails (a problem, no sections) on a byte that is not
// printable ASCII (another encoding), a quoted screen line before any keys
// or wider than the screen, a line of keys that names an unknown key (F13,
// Ctrl-Q) or leaves a quote open. Lines may end in LF or CR LF.
HelpText parse_help_text(std::string_view text);

// The key-script notation of the keys a help file writes ("B  1 Enter":
// "b1<cr>"): Enter, Esc, Space, the cursor keys, PgUp, PgDn, Home, End, F1
// to F10 by name, text in double quotes with its blanks, any other word
// typed as it stands. Fails on a word that names a key the program does
// not take (F11 and up, Ctrl-, Shift- and Alt- anything) and an open quote.
std::optional<std::string> key_script_of(std::string_view words);

// Whether a screen row shows the quoted text: the whole row, or a part of it
// that is not part of a longer word or number ("1  sigma" is not in
// "11  sigma") nor a help file's own quote of it ("  | 1)  H", the tutorial
// paged with F2). A loose quote matches whatever numbers the row has in
// place of its own, with the blanks that pad them.
bool row_shows(std::string_view row, const QuotedLine& quoted);

// Whether any of the 25 rows shows the quoted line.
bool screen_shows(const PcScreen& screen, const QuotedLine& quoted);

// The first of the step's quoted lines that the screen does not show, or
// none when it shows them all.
const QuotedLine* first_missing_line(const PcScreen& screen, const LessonStep& step);

// A lesson of the panel: a section of the tutorial with keys in it, or an
// exercise of the examples with its answer, which the panel keeps folded
// until it is asked for.
struct Lesson {
  HelpSection body;
  std::optional<HelpSection> answer;
};

// The lessons of the panel, or the plain reason there are none.
struct LessonBook {
  std::vector<Lesson> lessons;
  std::string problem;
};

// The tutorial's sections that hold keys, in order, then the exercises of
// the examples file ("FOR THE CLASS: X") each with its answer ("ANSWER: X").
// A tutorial that cannot be followed gives no lessons and says why, as does
// one without any keys; examples that cannot be followed are left out.
LessonBook read_lessons(std::optional<std::string_view> tutorial,
                        std::optional<std::string_view> examples);

}  // namespace orbiteka

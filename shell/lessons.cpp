/*
 * Turns help files into lessons and tells whether a screen shows a quoted line. parse_help_text
 * cuts a text into sections and gives each its steps, using key_script_of to rewrite the keys and
 * parse_key_script to make key events of them; read_lessons then picks and pairs the sections. On
 * the screen side first_missing_line asks screen_shows for each quote, which tries row_shows on
 * every row. The functions share no state, and a file that cannot be followed is reported as text
 * in a problem field.
 */
#include "shell/lessons.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "platform/screen/key_script.h"

namespace orbiteka {

namespace {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A heading starts in the first column and has capitals but no small letters.
bool is_heading(std::string_view line) {
  if (line.empty() || line[0] == ' ') return false;
  // A line of digits or dashes alone has no capital and so does not start a section.
  bool capital = false;
  for (char c : line) {
    if (c >= 'a' && c <= 'z') return false;
    capital = capital || (c >= 'A' && c <= 'Z');
  }
  return capital;
}

// "#" counts as a word character because numbers_as_marks writes it for a number: a loose "#" must
// not match inside "C#", just as "12" is not found in "C12". The cast is needed since isalnum is
// undefined for negative values.
bool is_word_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '#';
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A text with every number ("-19", "0.772", "270") as one "#" and the
// blanks that pad a number dropped, so that "[  0,  0]" and "[270,-19]"
// read alike.
std::string numbers_as_marks(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    // A sign belongs to the number only when no word character stands before it: "-19" becomes
    // "#", but "C1-2" becomes "C#-#".
    const bool sign = (text[at] == '-' || text[at] == '+') && at + 1 < text.size() &&
                      is_digit(text[at + 1]) && (at == 0 || !is_word_char(text[at - 1]));
    if (sign || is_digit(text[at])) {
      at += sign ? 1 : 0;
      // A point is taken only with a digit after it, so "0.772" is one "#" while the full stop in
      // "270." stays and gives "#.".
      while (at < text.size() && (is_digit(text[at]) || (text[at] == '.' && at + 1 < text.size() &&
                                                         is_digit(text[at + 1]))))
        ++at;
      while (!out.empty() && out.back() == ' ') out.pop_back();
      // Blanks go on both sides, before the mark by the pops and after it by the skip: "x = 0.77
      // A" becomes "x =#A".
      out += '#';
      while (at < text.size() && text[at] == ' ') ++at;
      continue;
    }
    out += text[at++];
  }
  return out;
}

// Whether the text before `at` in the row is a help file's quote mark ("|"
// or "|~" and blanks): a help file paged on the screen (F2) shows its
// quoted lines, which are then not what the program shows.
bool after_quote_mark(std::string_view row, std::size_t at) {
  // Only the nearest character that is not blank counts. In "  | 1)  H" the text "1)  H" starts at
  // 4 and the mark is found at 2.
  const std::size_t mark = row.substr(0, at).find_last_not_of(' ');
  if (mark == std::string_view::npos) return false;
  if (row[mark] == '|') return true;
  return row[mark] == '~' && mark > 0 && row[mark - 1] == '|';
}

bool shows_exactly(std::string_view row, std::string_view quoted) {
  // A bare quote mark leaves an empty text, which counts as shown. Returning here also keeps
  // front() and back() below off an empty view, where they are undefined.
  if (quoted.empty()) return true;
  for (std::size_t at = row.find(quoted); at != std::string_view::npos;
       at = row.find(quoted, at + 1)) {
    const std::size_t end = at + quoted.size();
    // An end of the match is refused only if word characters meet there: "1  sigma" is found at 1
    // in "11  sigma", but the "1" before it rules it out. The loop then tries the next place, as a
    // later one may stand alone.
    if ((at == 0 || !is_word_char(row[at - 1]) || !is_word_char(quoted.front())) &&
        (end == row.size() || !is_word_char(row[end]) || !is_word_char(quoted.back())) &&
        !after_quote_mark(row, at))
      return true;
  }
  return false;
}

struct NamedKey {
  std::string_view name, script;
};
// Names match by exact case, so "enter" is typed as five letters. F6, F7 and F8 are left out,
// being keys the lesson tracker takes for the panel; a line of keys that names them fails.
constexpr std::array<NamedKey, 18> kNamedKeys = {{
    {"Enter", "<cr>"},
    {"Esc", "<esc>"},
    {"Space", "<sp>"},
    {"Up", "<up>"},
    {"Down", "<down>"},
    {"Left", "<left>"},
    {"Right", "<right>"},
    {"PgUp", "<pgup>"},
    {"PgDn", "<pgdn>"},
    {"Home", "<home>"},
    {"End", "<end>"},
    {"F1", "<f1>"},
    {"F2", "<f2>"},
    {"F3", "<f3>"},
    {"F4", "<f4>"},
    {"F5", "<f5>"},
    {"F9", "<f9>"},
    {"F10", "<f10>"},
}};

// A word that names a key but none the program takes: F and a number not
// in the table, or a key held with Ctrl, Shift or Alt.
bool names_unknown_key(std::string_view word) {
  if (starts_with(word, "Ctrl-") || starts_with(word, "Shift-") || starts_with(word, "Alt-"))
    return true;
  // The length test matters: all_of is true for an empty range, so a lone "F" would otherwise
  // count as a key instead of a typed letter. "F2a" is typed as text too.
  return word.size() >= 2 && word[0] == 'F' && std::all_of(word.begin() + 1, word.end(), is_digit);
}

void add_typed(std::string& script, std::string_view text) {
  // "<" opens a key name in the script, so a typed one is spelled out: "<5" becomes "<lt>5".
  for (char c : text) script += c == '<' ? std::string("<lt>") : std::string(1, c);
}

}  // namespace

std::optional<std::string> key_script_of(std::string_view words) {
  std::string script;
  std::size_t at = 0;
  // Blanks between words only separate and are not typed: "B  1 Enter" gives "B1<cr>". No words at
  // all give an empty script, not a failure.
  while ((at = words.find_first_not_of(' ', at)) != std::string_view::npos) {
    // A quote opens only at the start of a word; further inside it is typed as it stands. Key
    // names within quotes are plain text, so "Enter" in quotes types its letters.
    if (words[at] == '"') {  // "Sodium chloride": typed with its blanks
      const std::size_t close = words.find('"', at + 1);
      if (close == std::string_view::npos) return std::nullopt;
      add_typed(script, words.substr(at + 1, close - at - 1));
      at = close + 1;
      continue;
    }
    // For the last word find gives npos, which min turns into the end of the text.
    const std::size_t end = std::min(words.find(' ', at), words.size());
    const std::string_view word = words.substr(at, end - at);
    const auto named = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                                    [&](const NamedKey& key) { return key.name == word; });
    if (named != kNamedKeys.end()) {
      script += named->script;
    } else if (names_unknown_key(word)) {
      return std::nullopt;
    } else {
      add_typed(script, word);
    }
    at = end;
  }
  return script;
}

bool row_shows(std::string_view row, const QuotedLine& quoted) {
  if (!quoted.loose) return shows_exactly(row, quoted.text);
  // Both sides are rewritten, so the word limits in shows_exactly are judged on the marks and not
  // on the digits.
  return shows_exactly(numbers_as_marks(row), numbers_as_marks(quoted.text));
}

bool screen_shows(const PcScreen& screen, const QuotedLine& quoted) {
  for (int row = 0; row < kScreenRows; ++row)
    if (row_shows(screen.row_text(row), quoted)) return true;
  return false;
}

// The result points into the step and lives no longer than it does.
const QuotedLine* first_missing_line(const PcScreen& screen, const LessonStep& step) {
  for (const QuotedLine& quoted : step.shown)
    if (!screen_shows(screen, quoted)) return &quoted;
  return nullptr;
}

HelpText parse_help_text(std::string_view text) {
  HelpText help;
  // The section for lines before the first heading always exists, so back() below has something to
  // return.
  help.sections.emplace_back();
  const auto fail = [&help](int line, std::string_view what) {
    help.sections.clear();
    help.problem = "line " + std::to_string(line) + ": " + std::string(what);
    return help;
  };
  int number = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // A last line without a line feed puts this past the end and stops the loop; a text that ends
    // in one gets no extra empty line.
    at = end + 1;
    ++number;
    // The CR has to go before the byte check, which would refuse it as a control character. Tabs
    // are refused there, so trim need only know blanks.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    for (char c : line)
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127)
        return fail(number, "not plain ASCII text");
    if (is_heading(line)) {
      help.sections.push_back({std::string(line), number, {}, {}});
    }
    // Taken after the push_back above, which may move the sections and leave an earlier reference
    // dangling. A heading is stored among the lines as well, where the panel expects it first.
    HelpSection& section = help.sections.back();
    section.lines.emplace_back(line);
    const std::string_view content = trim(line);
    if (starts_with(content, "Keys:")) {
      const std::string_view words = trim(content.substr(5));
      const auto script = key_script_of(words);
      if (!script) return fail(number, "keys that name an unknown key or leave a quote open");
      KeyScript keys = parse_key_script(*script);
      if (!keys.error.empty()) return fail(number, "keys that cannot be typed: " + keys.error);
      section.steps.push_back({number, std::string(words), *script, std::move(keys.keys), {}});
    } else if (starts_with(content, "|")) {
      const bool loose = starts_with(content, "|~");
      const std::string_view quoted = trim(content.substr(loose ? 2 : 1));
      // Looks at this section's steps only, so a quote right after a new heading cannot attach to
      // keys of the section before.
      if (section.steps.empty()) return fail(number, "a screen line quoted before any keys");
      // Measured without mark and padding: 80 characters pass, 81 fail.
      if (quoted.size() > static_cast<std::size_t>(kScreenColumns))
        return fail(number, "a screen line quoted wider than the screen");
      // Goes to the latest keys in the section, even when ordinary text stands between.
      section.steps.back().shown.push_back({std::string(quoted), loose});
    }
  }
  return help;
}

LessonBook read_lessons(std::optional<std::string_view> tutorial,
                        std::optional<std::string_view> examples) {
  LessonBook book;
  if (!tutorial) {
    book.problem = "the tutorial ORBA.TUT is not there or cannot be read";
    return book;
  }
  HelpText lessons = parse_help_text(*tutorial);
  if (!lessons.problem.empty()) {
    book.problem = "ORBA.TUT " + lessons.problem;
    return book;
  }
  for (HelpSection& section : lessons.sections)
    if (!section.steps.empty()) book.lessons.push_back({std::move(section), std::nullopt});
  if (book.lessons.empty()) {
    book.problem = tutorial->empty() ? "the tutorial ORBA.TUT is empty"
                                     : "the tutorial ORBA.TUT holds no keys to follow";
    return book;
  }
  if (!examples) return book;
  // A failed parse leaves no sections, so the loop below adds nothing and the tutorial's lessons
  // stand alone.
  HelpText more = parse_help_text(*examples);
  constexpr std::string_view kExercise = "FOR THE CLASS: ", kAnswer = "ANSWER: ";
  for (HelpSection& section : more.sections) {
    if (starts_with(section.heading, kExercise)) {
      book.lessons.push_back({std::move(section), std::nullopt});
    } else if (starts_with(section.heading, kAnswer)) {
      // The names must agree to the letter, and only exercises already in the book are searched,
      // so an answer has to come after its exercise in the file.
      const std::string_view name = std::string_view(section.heading).substr(kAnswer.size());
      for (Lesson& lesson : book.lessons)
        if (!lesson.answer && starts_with(lesson.body.heading, kExercise) &&
            std::string_view(lesson.body.heading).substr(kExercise.size()) == name)
          lesson.answer = std::move(section);
    }
  }
  // An exercise without its answer has nothing to follow.
  std::erase_if(book.lessons,
                [](const Lesson& lesson) { return lesson.body.steps.empty() && !lesson.answer; });
  // The book is not empty here: the tutorial's lessons all have steps, so the removal above keeps
  // them.
  return book;
}

}  // namespace orbiteka

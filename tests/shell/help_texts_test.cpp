// The manual, the tutorial and the examples are tried as a reader follows
// them. Every line of keys in them ("Keys: B  1 Enter  2 Enter  Enter") is
// typed into the real program, one file as one session from the monitor
// menu on; every screen line they quote ("| 1  sigma bond ...") must stand
// in the work window or on the status line after the keys before it; every
// section ends back at the command prompt; the bond lengths and angles the
// texts state are measured on the molecule the keys build; and an example
// saved under the name of one of molecules/ is that file byte for byte. The
// files also fit the viewer: plain ASCII, 73 columns, pages that start at a
// break.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/lessons.h"
#include "tests/shell/script_run.h"

namespace orbiteka::testing {
namespace {

const std::filesystem::path kHelp = std::filesystem::path(ORBITEKA_SOURCE_DIR) / "help";
const std::filesystem::path kExamples = std::filesystem::path(ORBITEKA_SOURCE_DIR) / "molecules";
const char* const kHelpFileNames[] = {"ORBA.DOC", "ORBA.TUT", "ORBA.EXA"};
constexpr int kPageLines = 18;
constexpr std::size_t kColumns = 73;
const std::string kPrompt = "    Enter Letter for Command, CR to repeat command, F1 for Help";

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> help_lines(const std::string& name) {
  std::vector<std::string> lines;
  std::istringstream in(read_all(kHelp / name));
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// One line of keys with the screen lines quoted after it, as the program
// reads them for the lesson panel.
struct Step {
  int line = 0;  // 1-based, in the help file
  std::string section;
  std::string script;
  std::vector<QuotedLine> shown;
};

std::vector<Step> steps_of(const std::string& name) {
  const HelpText help = parse_help_text(read_all(kHelp / name));
  EXPECT_EQ(help.problem, "") << name;
  std::vector<Step> steps;
  for (const HelpSection& section : help.sections)
    for (const LessonStep& step : section.steps)
      steps.push_back({step.line, section.heading, step.script, step.shown});
  return steps;
}

// The text of a section: its heading and the lines up to the next heading.
std::string section_text(const std::string& name, const std::string& heading) {
  std::string text;
  for (const HelpSection& section : parse_help_text(read_all(kHelp / name)).sections) {
    if (section.heading != heading) continue;
    for (const std::string& line : section.lines) text += line + "\n";
  }
  return text;
}

// How many key presses the steps before step `index` make.
std::size_t keys_before(const std::vector<Step>& steps, std::size_t index) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < index; ++i) count += parse_key_script(steps[i].script).keys.size();
  return count;
}

// Atom positions of a molecule file, in model units.
struct Point {
  double x, y, z;
};
std::map<int, Point> atom_places(const std::string& file) {
  std::map<int, Point> places;
  static const std::regex kPlace(R"(atomlocation\((\d+),l\((-?\d+),(-?\d+),(-?\d+),)");
  for (std::sregex_iterator it(file.begin(), file.end(), kPlace), end; it != end; ++it)
    places[std::stoi((*it)[1])] = {std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])};
  return places;
}

constexpr double kUnitsPerAngstrom = 1300.0;  // a bond is 1300 units per angstrom of radii

double distance(const Point& a, const Point& b) {
  return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

double angle_at(const Point& centre, const Point& a, const Point& b) {
  const double dot = (a.x - centre.x) * (b.x - centre.x) + (a.y - centre.y) * (b.y - centre.y) +
                     (a.z - centre.z) * (b.z - centre.z);
  return std::acos(std::clamp(dot / distance(centre, a) / distance(centre, b), -1.0, 1.0)) * 180.0 /
         std::acos(-1.0);
}

std::string format(const char* pattern, double a, double b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

// Plays a help file's keys once and keeps what the tests look at: the screen
// as the reader sees it after a given number of keys, and the molecule as it
// stands then (a W slipped in writes TEMP.DAT, which is read and removed at
// once, so that the session goes on as the reader's would).
class Recorder : public Backend {
 public:
  Recorder(std::vector<KeyEvent> keys, std::set<std::size_t> look, std::set<std::size_t> save)
      : m_keys(std::move(keys)), m_look(std::move(look)), m_save(std::move(save)) {}

  KeyEvent wait_key(const PcScreen& screen) override {
    if (m_saving) {
      m_saving = false;
      std::ifstream in("TEMP.DAT", std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      molecules[m_next] = text.str();
      std::filesystem::remove("TEMP.DAT");
    } else {
      if (m_look.count(m_next)) screens.emplace(m_next, screen);
      if (m_save.count(m_next)) {
        m_saving = true;
        return parse_key_script("w").keys.front();
      }
    }
    if (m_next < m_keys.size()) return m_keys[m_next++];
    all_keys_read = true;
    return KeyEvent{KeyEvent::Type::closed, 0, 0};
  }

  std::map<std::size_t, PcScreen> screens;
  std::map<std::size_t, std::string> molecules;
  bool all_keys_read = false;

 private:
  std::vector<KeyEvent> m_keys;
  std::size_t m_next = 0;
  std::set<std::size_t> m_look, m_save;
  bool m_saving = false;
};

class HelpTexts : public ScriptRun {
 protected:
  // The whole file's keys typed into a fresh program in an empty folder.
  std::unique_ptr<Recorder> play(const std::vector<Step>& steps, std::set<std::size_t> look,
                                 std::set<std::size_t> save = {}) {
    for (const auto& old : std::filesystem::directory_iterator(m_dir))
      std::filesystem::remove_all(old.path());
    auto recorder = std::make_unique<Recorder>(parse_key_script(keys_of(steps)).keys,
                                               std::move(look), std::move(save));
    Files files;
    Services services(*recorder, files);
    run_program(services);
    EXPECT_TRUE(recorder->all_keys_read) << "the program ended before the keys did";
    return recorder;
  }
  static std::string keys_of(const std::vector<Step>& steps) {
    std::string keys;
    for (const Step& step : steps) keys += step.script;
    return keys;
  }
};

TEST_F(HelpTexts, FitTheViewer) {
  for (const char* name : kHelpFileNames) {
    SCOPED_TRACE(name);
    const auto lines = help_lines(name);
    ASSERT_GT(lines.size(), 18u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      EXPECT_LE(line.size(), kColumns) << name << ":" << i + 1 << " is wider than the window";
      for (unsigned char c : line)
        EXPECT_TRUE(c >= 32 && c < 127) << name << ":" << i + 1 << " holds byte " << int(c);
      EXPECT_TRUE(line.empty() || line.back() != ' ') << name << ":" << i + 1 << " trailing blank";
    }
    // "page 5  Lesson 1": the lesson's heading is the first line of that page.
    static const std::regex kPageOfLesson(R"(page +(\d+) +Lesson (\d+))");
    for (const std::string& line : lines) {
      for (std::sregex_iterator it(line.begin(), line.end(), kPageOfLesson), end; it != end; ++it) {
        const std::size_t first = (std::stoul((*it)[1]) - 1) * kPageLines;
        ASSERT_LT(first, lines.size()) << line;
        EXPECT_EQ(lines[first].rfind("LESSON " + (*it)[2].str() + " ", 0), 0u)
            << "page " << (*it)[1] << " starts with: " << lines[first];
      }
    }
    // Each page after the first starts a paragraph: the page before it ends
    // with an empty line and the new page does not.
    for (std::size_t first = kPageLines; first < lines.size(); first += kPageLines) {
      EXPECT_EQ(lines[first - 1], "") << name << ": page ending at line " << first;
      EXPECT_NE(lines[first], "") << name << ": page starting at line " << first + 1;
    }
  }
}

TEST_F(HelpTexts, KeysDoWhatTheTextsSay) {
  for (const char* name : kHelpFileNames) {
    SCOPED_TRACE(name);
    const std::vector<Step> steps = steps_of(name);
    ASSERT_FALSE(steps.empty());
    std::set<std::size_t> look;
    for (std::size_t i = 0; i <= steps.size(); ++i) look.insert(keys_before(steps, i));
    const auto played = play(steps, look);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Step& step = steps[i];
      SCOPED_TRACE(std::string(name) + ":" + std::to_string(step.line) + " " + step.section);
      EXPECT_EQ(parse_key_script(step.script).error, "");
      const auto shown = played->screens.find(keys_before(steps, i + 1));
      ASSERT_NE(shown, played->screens.end()) << "the program ended before these keys";
      const PcScreen& screen = shown->second;
      for (const QuotedLine& quoted : step.shown)
        EXPECT_TRUE(screen_shows(screen, quoted))
            << "not on the screen: \"" << quoted.text << "\"\n"
            << screen.screen_text();
      const bool section_ends = i + 1 == steps.size() || steps[i + 1].section != step.section;
      if (section_ends) {
        EXPECT_EQ(screen.row_text(24), kPrompt) << "the section leaves a question open\n"
                                                << screen.screen_text();
      }
    }
  }
}

TEST_F(HelpTexts, ExamplesSaveTheMoleculesOfTheExampleFolder) {
  const std::vector<Step> steps = steps_of("ORBA.EXA");
  ASSERT_FALSE(steps.empty());
  play(steps, {});
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kExamples)) {
    if (entry.path().extension() != ".DAT") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ASSERT_TRUE(file_exists(entry.path().filename().string())) << "no example saves it";
    EXPECT_EQ(file_text(entry.path().filename().string()), read_all(entry.path()));
    ++compared;
  }
  EXPECT_GE(compared, 6);
}

// A figure a section states: the length of the bond a-b, or the angles at
// atom `at` between each two of `around`.
struct Figure {
  int a = 0, b = 0;  // a length when set
  int at = 0;
  std::vector<int> around;
};

struct SectionFigures {
  const char* file;
  const char* section;
  std::vector<Figure> figures;
};

Figure length(int a, int b) {
  return {a, b, 0, {}};
}
Figure angles(int at, std::vector<int> around) {
  return {0, 0, at, std::move(around)};
}

// How the texts write a figure: "0.75 A", "90.0 degrees", "109.3 to 109.7
// degrees" for the smallest and largest of several angles.
std::string stated(const Figure& figure, const std::map<int, Point>& places) {
  if (figure.a != 0) {
    if (!places.count(figure.a) || !places.count(figure.b)) return "(atom not placed)";
    return format("%.2f A", distance(places.at(figure.a), places.at(figure.b)) / kUnitsPerAngstrom);
  }
  double low = 360, high = 0;
  for (std::size_t i = 0; i < figure.around.size(); ++i)
    for (std::size_t j = i + 1; j < figure.around.size(); ++j) {
      if (!places.count(figure.at) || !places.count(figure.around[i]) ||
          !places.count(figure.around[j]))
        return "(atom not placed)";
      const double angle =
          angle_at(places.at(figure.at), places.at(figure.around[i]), places.at(figure.around[j]));
      low = std::min(low, angle);
      high = std::max(high, angle);
    }
  const std::string first = format("%.1f", low), last = format("%.1f", high);
  return first == last ? first + " degrees" : first + " to " + last + " degrees";
}

TEST_F(HelpTexts, StatedLengthsAndAnglesAreWhatTheProgramBuilds) {
  const SectionFigures checks[] = {
      {"ORBA.TUT", "LESSON 1  HYDROGEN, H2", {length(1, 2)}},
      {"ORBA.TUT", "LESSON 2  METHANE, CH4", {length(1, 2), angles(1, {2, 3, 4, 5})}},
      {"ORBA.TUT", "LESSON 3  WATER FROM P ORBITALS", {length(1, 2), angles(1, {2, 3})}},
      {"ORBA.TUT", "LESSON 4  WATER FROM AN SP HYBRID", {length(1, 2), angles(1, {2, 3})}},
      {"ORBA.TUT", "LESSON 5  AMMONIA, NH3", {length(1, 2), angles(1, {2, 3, 4})}},
      {"ORBA.TUT", "LESSON 6  ETHYLENE, C2H4", {length(1, 2), length(1, 3), angles(1, {2, 3, 4})}},
      {"ORBA.TUT", "LESSON 7  SODIUM CHLORIDE, NACL", {length(1, 2)}},
      {"ORBA.EXA", "HYDROGEN, H2", {length(1, 2)}},
      {"ORBA.EXA", "WATER, H2O", {length(1, 2), angles(1, {2, 3})}},
      {"ORBA.EXA", "AMMONIA, NH3", {length(1, 2), angles(1, {2, 3, 4})}},
      {"ORBA.EXA", "METHANE, CH4", {length(1, 2), angles(1, {2, 3, 4, 5})}},
      {"ORBA.EXA", "ETHYLENE, C2H4", {length(1, 2), length(1, 3), angles(1, {2, 3, 4})}},
      {"ORBA.EXA", "SODIUM CHLORIDE, NACL", {length(1, 2)}},
      {"ORBA.EXA", "ANSWER: CARBON DIOXIDE, CO2", {length(1, 2), angles(1, {2, 3})}},
      {"ORBA.EXA", "ANSWER: ACETYLENE, C2H2", {length(1, 2), length(1, 3), angles(1, {2, 3})}},
  };
  // Each file is played once, with the molecule written at the end of each
  // section that states figures.
  std::map<std::string, std::map<std::string, std::size_t>> section_end;  // file, section
  std::map<std::string, std::set<std::size_t>> save;
  for (const SectionFigures& check : checks) {
    const std::vector<Step> steps = steps_of(check.file);
    std::size_t end = 0;
    for (std::size_t i = 0; i < steps.size(); ++i)
      if (steps[i].section == check.section) end = keys_before(steps, i + 1);
    ASSERT_NE(end, 0u) << check.file << ": no keys in " << check.section;
    section_end[check.file][check.section] = end;
    save[check.file].insert(end);
  }
  std::map<std::string, std::map<std::size_t, std::string>> molecules;
  for (const auto& [file, points] : save)
    molecules[file] = play(steps_of(file), {}, points)->molecules;
  for (const SectionFigures& check : checks) {
    SCOPED_TRACE(std::string(check.file) + " " + check.section);
    const std::map<int, Point> places =
        atom_places(molecules[check.file][section_end[check.file][check.section]]);
    const std::string text = section_text(check.file, check.section);
    for (const Figure& figure : check.figures) {
      const std::string figure_text = stated(figure, places);
      EXPECT_NE(text.find(figure_text), std::string::npos)
          << "the program builds " << figure_text << "; the section says otherwise:\n"
          << text;
    }
  }
}

}  // namespace
}  // namespace orbiteka::testing

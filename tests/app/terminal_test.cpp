// orbiteka in a real terminal: a tmux pane of 80 x 25 runs a shell, the
// shell runs orbiteka, tmux types the keys and reads the pane back. Skipped
// when tmux is not installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "geometry/atom_entry.h"
#include "tests/app/app_run.h"

namespace orbiteka::testing {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kTimeout{15000};

// One tmux server of its own (-L) with one 80 x 25 pane running sh in a
// fresh folder; without a display and with a UTF-8 locale.
class TerminalRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_program("tmux")) GTEST_SKIP() << "tmux is not installed; the terminal test needs it";
    ASSERT_FALSE(m_dir.path().empty());
    static std::atomic<int> serial{0};
    m_socket = "orbiteka-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    const CommandResult started =
        tmux("new-session -d -x 80 -y 25 -c " + shell_quote(m_dir.path().string()) +
             " 'PS1=\"$ \" exec sh'");
    ASSERT_EQ(started.status, 0) << started.output;
  }
  void TearDown() override {
    if (!m_socket.empty()) tmux("kill-server");
  }

  // A tmux command for this test's server.
  CommandResult tmux(const std::string& arguments) {
    return run_command("env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 tmux -u -f /dev/null -L " +
                       m_socket + " " + arguments + " 2>&1");
  }
  std::vector<std::string> pane() { return split_lines(tmux("capture-pane -p").output); }
  bool pane_shows(const std::string& text) {
    for (const auto& line : pane()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  void type_line(const std::string& line) {
    tmux("send-keys -l " + shell_quote(line));
    tmux("send-keys Enter");
  }

  // Starts orbiteka from the pane's shell and waits for the text it shows
  // first; the terminal settings before and after go to files, its exit
  // status too (from a subshell: an interactive shell whose command ends by
  // SIGINT drops the rest of the line). The markers are echoed with quotes
  // inside so that the typed command line itself never shows them.
  // With `term`, orbiteka runs with TERM set to it; `arguments` follow its
  // name on the command line.
  void start_orbiteka(const std::string& first_text = "Select Monitor :",
                      const std::string& term = "", const std::string& arguments = "") {
    type_line(
        "clear; ulimit -c 0; rm -f stty-*.txt status.txt orbiteka.pid; stty -a > stty-before.txt; "
        "(sh -c 'echo $$ > orbiteka.pid; exec " +
        (term.empty() ? std::string() : "env TERM=" + term + " ") + program_path("orbiteka") +
        arguments +
        "'; echo $? > status.txt); stty -a > stty-after.txt; echo shell-is\"-\"back");
    ASSERT_TRUE(poll_until([&] { return pane_shows(first_text); }, kTimeout))
        << "the pane does not show " << first_text << ":\n"
        << tmux("capture-pane -p").output;
  }
  // The process number start_orbiteka wrote, once it is there (0 if never).
  pid_t orbiteka_pid() {
    pid_t pid = 0;
    poll_until(
        [&] {
          pid = std::atoi(read_file(m_dir.path() / "orbiteka.pid").c_str());
          return pid > 0;
        },
        kTimeout);
    return pid;
  }
  // Waits until orbiteka has ended and the shell has run the commands after it.
  void expect_terminal_restored(const std::string& how) {
    SCOPED_TRACE(how);
    ASSERT_TRUE(poll_until([&] { return pane_shows("shell-is-back"); }, kTimeout))
        << "the shell did not come back; the pane shows:\n"
        << tmux("capture-pane -p").output;
    const std::string before = terminal_settings("stty-before.txt");
    EXPECT_NE(before.find("icanon"), std::string::npos) << before;
    EXPECT_EQ(terminal_settings("stty-after.txt"), before);
    // The shell's echo works again: what we type shows up in the pane.
    type_line("echo typed-and\"-\"seen");
    EXPECT_TRUE(poll_until([&] { return pane_shows("typed-and-seen"); }, kTimeout));
  }
  // The settings that stty -a wrote, without the size (which a test may change).
  std::string terminal_settings(const std::string& file) {
    static const std::regex size("rows [0-9]+; columns [0-9]+;");
    return std::regex_replace(read_file(m_dir.path() / file), size, "");
  }
  int exit_status() { return std::stoi("0" + read_file(m_dir.path() / "status.txt")); }

  TempDir m_dir;
  std::string m_socket;
};

// The pane shows the same text as orbiteka-script for the same keys: the
// terminal's key sequences become the PC keys the script names. In a
// graphics mode, blank cells may show the drawing in braille.
TEST_F(TerminalRun, ShowsTheSameTextAsTheScriptRunner) {
  struct Case {
    const char* name;
    std::string tmux_keys;    // key names for tmux send-keys
    std::string script_keys;  // the same keys for orbiteka-script
    std::string leave_keys;   // back to the command loop, then Q
  };
  const Case cases[] = {
      {"text-only work screen", "4", "4", "q"},
      {"cursor keys, letters, Enter and Backspace", "4 Right Down a C Enter h BSpace o Enter",
       "4<right><down>aC<cr>h<bs>o<cr>", "Enter q"},
      // Home then Del leaves "C" only when Home arrives as Home; PgUp and
      // PgDn are no keys of the line editor and must not come as Esc and text.
      {"Home, End, PgUp and PgDn", "4 a x PPage C NPage Home DC End Enter",
       "4ax<pgup>C<pgdn><home><del><end><cr>", "Enter q"},
      {"graphics mode with a molecule read back", "3 r", "3r", "q"},
      // The file picker of the files menu: the bar moved down one name,
      // then a page down to the last name, which is read.
      {"file picker", "3 f r Down", "3fr<down>", "Escape q"},
      {"file picker reads the chosen file", "3 f r NPage Enter", "3fr<pgdn><cr>", "q"},
      // The move menu's marker walk and the positioning cross.
      {"marker walk", "3 r m m Space", "3rmm<sp>", "Enter Enter q"},
      {"positioning cross", "3 r m a Right Up", "3rma<right><up>", "Enter q"},
  };
  write_file(m_dir.path() / "TEMP.DAT", hydrogen_molecule());
  write_file(m_dir.path() / "A.DAT", hydrogen_molecule());
  write_file(m_dir.path() / "B.DAT", hydrogen_molecule());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_orbiteka();
    tmux("send-keys " + c.tmux_keys);
    const CommandResult script = run_command("cd " + shell_quote(m_dir.path().string()) + " && " +
                                             shell_quote(program_path("orbiteka-script")) + " " +
                                             shell_quote(c.script_keys));
    ASSERT_EQ(script.status, 0);
    const std::vector<std::string> want = split_lines(script.output);
    ASSERT_EQ(want.size(), 25u);
    std::vector<std::string> seen;
    const auto pane_shows_screen = [&] {
      seen = pane();
      if (seen.size() < want.size()) return false;
      for (std::size_t row = 0; row < want.size(); ++row) {
        if (!shows_row(seen[row], want[row])) return false;
      }
      return true;
    };
    EXPECT_TRUE(poll_until(pane_shows_screen, kTimeout));
    for (std::size_t row = 0; row < want.size(); ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      ASSERT_LT(row, seen.size());
      EXPECT_TRUE(shows_row(seen[row], want[row])) << seen[row] << "\n" << want[row];
    }
    tmux("send-keys " + c.leave_keys);
    expect_terminal_restored("after q");
  }
}

// One character of the pane with the colour it is shown in.
struct PaneCell {
  char32_t ch = U' ';
  int fg = -1;  // 0..255 as the terminal numbers its colours; -1 the default
  bool bold = false;
  // The bright white of PC colour 15, as 256, 16 or 8 colours show it.
  bool white() const { return fg == 231 || fg == 255 || fg == 15 || (fg == 7 && bold); }
};

// The pane row by row with the foreground colours, read from tmux's
// capture with its SGR escapes.
std::vector<std::vector<PaneCell>> parse_coloured_pane(const std::string& text) {
  std::vector<std::vector<PaneCell>> rows(1);
  int fg = -1;
  bool bold = false;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      // The final byte of a control sequence is one of 0x40..0x7E.
      std::size_t end = i + 2;
      while (end < text.size() && (text[end] < 0x40 || text[end] > 0x7E)) ++end;
      if (end >= text.size()) break;
      if (text[end] == 'm') {
        std::vector<int> params;
        std::istringstream in(text.substr(i + 2, end - i - 2));
        std::string param;
        while (std::getline(in, param, ';')) params.push_back(param.empty() ? 0 : std::stoi(param));
        if (params.empty()) params.push_back(0);
        for (std::size_t k = 0; k < params.size(); ++k) {
          const int p = params[k];
          if (p == 0) {
            fg = -1;
            bold = false;
          } else if (p == 1) {
            bold = true;
          } else if (p == 22) {
            bold = false;
          } else if (p >= 30 && p <= 37) {
            fg = p - 30;
          } else if (p == 39) {
            fg = -1;
          } else if (p >= 90 && p <= 97) {
            fg = p - 90 + 8;
          } else if ((p == 38 || p == 48) && k + 1 < params.size()) {
            const bool indexed = params[k + 1] == 5;
            if (p == 38) fg = indexed && k + 2 < params.size() ? params[k + 2] : -2;
            k += indexed ? 2 : 4;
          }
        }
      }
      i = end + 1;
      continue;
    }
    const std::size_t start = i;
    const auto lead = static_cast<unsigned char>(text[i]);
    i += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::u32string ch = utf32_of(text.substr(start, i - start));
    if (!ch.empty()) rows.back().push_back({ch[0], fg, bold});
  }
  return rows;
}

bool is_braille(char32_t ch) {
  return ch > 0x2800 && ch <= 0x28FF;
}

// A molecule of the examples as the backup file that R reads.
void put_example(const std::filesystem::path& dir, const std::string& name) {
  write_file(dir / "TEMP.DAT",
             read_file(std::filesystem::path(ORBITEKA_SOURCE_DIR) / "molecules" / name));
}

// Help text paged over a drawing reads in the terminal exactly as the
// script runner's rows give it, braille nowhere between its words, and as
// the text monitor shows it.
TEST_F(TerminalRun, HelpOverADrawingReadsAsOnTheTextMonitor) {
  put_example(m_dir.path(), "METHANE.DAT");
  const auto rows_of = [&](const std::string& keys) {
    const CommandResult script =
        run_command("cd " + shell_quote(m_dir.path().string()) + " && " +
                    shell_quote(program_path("orbiteka-script")) + " " + shell_quote(keys));
    EXPECT_EQ(script.status, 0);
    return split_lines(script.output);
  };
  const std::vector<std::string> want = rows_of("3r<f1>");
  const std::vector<std::string> text_monitor = rows_of("4r<f1>");
  ASSERT_EQ(want.size(), 25u);
  ASSERT_EQ(text_monitor.size(), 25u);
  for (int row = 4; row < 23; ++row) EXPECT_EQ(want[row], text_monitor[row]) << row;
  ASSERT_NE(want[4].find("ORBITEKA"), std::string::npos) << want[4];

  start_orbiteka();
  tmux("send-keys 3 r F1");
  std::vector<std::string> seen;
  EXPECT_TRUE(poll_until(
      [&] {
        seen = pane();
        seen.resize(25);
        return seen == want;
      },
      kTimeout));
  for (std::size_t row = 0; row < want.size(); ++row) {
    EXPECT_EQ(seen[row], want[row]) << "row " << row;
  }
  tmux("send-keys Escape q");
  expect_terminal_restored("after the help");
}

// Lines and dots drawn over fills reach the terminal as braille in their own
// colour: every blank cell of the work window that holds pixels of the
// case's colour shows braille dots in the terminal's form of that colour.
// Methane's bonds are white lines over the coloured atoms, from the front
// and from the top. In the orbital view ammonia's lone pair, a green lobe
// with a light green edge above the nitrogen when seen from the top, fills
// its cells' background, and its edge shows as light green braille where
// no white electron or bond, nor the nitrogen, shares the cell.
TEST_F(TerminalRun, LinesAndDotsShowInBrailleInTheirColour) {
  struct Case {
    const char* name;
    const char* example;
    std::string tmux_keys;
    std::string script_keys;
    int pc_colour;                   // the pixels sought in the script's picture
    std::size_t at_least;            // cells the picture must hold them in
    bool (*shown)(const PaneCell&);  // the terminal's colour for them
    // Colours a cell must not hold as well, whose lines the terminal might
    // show in its place.
    std::vector<int> not_with = {};
  };
  const Case cases[] = {
      {"methane bonds, front", "METHANE.DAT", "3 r", "3r", 15, 5,
       [](const PaneCell& cell) { return cell.white(); }},
      {"methane bonds, top", "METHANE.DAT", "3 r Down v", "3r<down>v", 15, 5,
       [](const PaneCell& cell) { return cell.white(); }},
      // The lone pair's light green edge as the terminal numbers it: 10 of
      // the sixteen, 83 of 256.
      {"ammonia's lone pair, orbital view from the top",
       "AMMONIA.DAT",
       "3 r F5 Down v",
       "3r<f5><down>v",
       10,
       2,
       [](const PaneCell& cell) { return cell.fg == 10 || cell.fg == 83; },
       {15, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_example(m_dir.path(), c.example);
    const CommandResult script = run_command("cd " + shell_quote(m_dir.path().string()) + " && " +
                                             shell_quote(program_path("orbiteka-script")) +
                                             " --png shot.png " + shell_quote(c.script_keys));
    ASSERT_EQ(script.status, 0);
    const std::vector<std::string> want = split_lines(script.output);
    ASSERT_EQ(want.size(), 25u);
    const std::optional<Image> picture = read_png(m_dir.path() / "shot.png");
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->height, 350);
    // The work window's blank cells that hold pixels of the case's colour.
    std::vector<std::pair<int, int>> drawn_cells;
    for (int row = 4; row < 23; ++row) {
      const std::u32string text = utf32_of(want[static_cast<std::size_t>(row)]);
      for (int col = 1; col < 74; ++col) {
        if (static_cast<std::size_t>(col) < text.size() &&
            text[static_cast<std::size_t>(col)] != U' ')
          continue;
        bool drawn = false, other = false;
        for (int y = row * 14; y < row * 14 + 14; ++y) {
          for (int x = col * 8; x < col * 8 + 8; ++x) {
            drawn |= picture->at(x, y) == pc_colour(c.pc_colour);
            for (const int not_with : c.not_with) other |= picture->at(x, y) == pc_colour(not_with);
          }
        }
        if (drawn && !other) drawn_cells.emplace_back(row, col);
      }
    }
    ASSERT_GE(drawn_cells.size(), c.at_least) << "the lines or dots are missing from the picture";

    start_orbiteka();
    tmux("send-keys " + c.tmux_keys);
    ASSERT_TRUE(poll_until(
        [&] {
          const std::vector<std::string> seen = pane();
          if (seen.size() < want.size()) return false;
          for (std::size_t row = 0; row < want.size(); ++row) {
            if (!shows_row(seen[row], want[row])) return false;
          }
          return true;
        },
        kTimeout));
    const auto cells = parse_coloured_pane(tmux("capture-pane -p -e").output);
    ASSERT_GE(cells.size(), 23u);
    for (const auto& [row, col] : drawn_cells) {
      SCOPED_TRACE("cell " + std::to_string(row) + ", " + std::to_string(col));
      const auto& line = cells[static_cast<std::size_t>(row)];
      ASSERT_LT(static_cast<std::size_t>(col), line.size());
      const PaneCell& cell = line[static_cast<std::size_t>(col)];
      EXPECT_TRUE(is_braille(cell.ch)) << static_cast<unsigned>(cell.ch);
      EXPECT_TRUE(c.shown(cell)) << "colour " << cell.fg;
    }
    tmux("send-keys q");
    expect_terminal_restored("after q");
  }
}

TEST_F(TerminalRun, CtrlCEndsTheProgramAndRestoresTheTerminal) {
  start_orbiteka();
  tmux("send-keys 4");
  ASSERT_TRUE(poll_until([&] { return pane_shows("Enter Letter for Command"); }, kTimeout));
  tmux("send-keys C-c");
  expect_terminal_restored("after Ctrl-C");
}

TEST_F(TerminalRun, SigtermRestoresTheTerminalAndEndsAsTheSignalWould) {
  start_orbiteka();
  const pid_t pid = orbiteka_pid();
  ASSERT_GT(pid, 0) << "orbiteka.pid was never written";
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  expect_terminal_restored("after SIGTERM");
  EXPECT_EQ(exit_status(), 128 + SIGTERM);
}

// Every signal that asks the program to end keeps the unsaved molecule in
// LASTRUN.DAT, gives the terminal back and then ends the process as the
// signal would (Ctrl-C and Ctrl-\ are keys in the raw terminal; as signals
// they come from kill).
TEST_F(TerminalRun, EveryEndingSignalKeepsTheUnsavedMolecule) {
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal_number));
    std::filesystem::remove(m_dir.path() / "LASTRUN.DAT");
    start_orbiteka();
    const pid_t pid = orbiteka_pid();
    ASSERT_GT(pid, 0) << "orbiteka.pid was never written";
    tmux("send-keys 4");
    ASSERT_TRUE(poll_until([&] { return pane_shows("Enter Letter for Command"); }, kTimeout));
    tmux("send-keys a");
    ASSERT_TRUE(poll_until([&] { return pane_shows("Enter element letters"); }, kTimeout));
    tmux("send-keys h Enter Enter");
    ASSERT_TRUE(poll_until([&] { return pane_shows("Enter Letter for Command"); }, kTimeout));
    ASSERT_EQ(::kill(pid, signal_number), 0);
    expect_terminal_restored(strsignal(signal_number));
    EXPECT_EQ(exit_status(), 128 + signal_number);
    EXPECT_NE(read_file(m_dir.path() / "LASTRUN.DAT").find("chemical(a(1,\"H\""),
              std::string::npos);
  }
}

// Closing the terminal while the program asks for a file name: the program
// is hung up and ends; nothing is written and the old backup stays whole.
TEST_F(TerminalRun, ClosedTerminalAtAPromptLeavesTheFilesWhole) {
  write_file(m_dir.path() / "TEMP.DAT", "old\r\n");
  start_orbiteka();
  const pid_t pid = orbiteka_pid();
  ASSERT_GT(pid, 0) << "orbiteka.pid was never written";
  tmux("send-keys 4");
  ASSERT_TRUE(poll_until([&] { return pane_shows("Enter Letter for Command"); }, kTimeout));
  tmux("send-keys f w");
  ASSERT_TRUE(poll_until([&] { return pane_shows("Enter Name of File"); }, kTimeout));
  tmux("send-keys -l NEW");
  ASSERT_TRUE(poll_until([&] { return pane_shows("NEW"); }, kTimeout));
  tmux("kill-server");
  // Gone, or a zombie waiting for a parent that reaps it.
  const auto ended = [pid] {
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const auto state = stat.find(") ");
    return stat.empty() || (state != std::string::npos && stat[state + 2] == 'Z');
  };
  EXPECT_TRUE(poll_until(ended, kTimeout)) << "orbiteka did not end when its terminal closed";
  EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "NEW.DAT"));
  EXPECT_EQ(read_file(m_dir.path() / "TEMP.DAT"), "old\r\n");
  for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
    EXPECT_EQ(entry.path().filename().string().rfind(".orbiteka-", 0), std::string::npos);
}

// A pane too small for the screen gets a request instead of a broken
// picture; keys wait (the invalid monitor choice "7" would end the program)
// until the pane is large enough.
TEST_F(TerminalRun, SmallTerminalAsksForALargerOne) {
  ASSERT_EQ(tmux("resize-window -x 60 -y 20").status, 0);
  start_orbiteka("ORBITEKA needs a terminal of at least 80 x 25 characters.");
  EXPECT_TRUE(pane_shows("This one has 60 x 20."));
  tmux("send-keys 7");
  // Give the program time to take the key before the pane grows.
  std::this_thread::sleep_for(milliseconds(500));
  ASSERT_EQ(tmux("resize-window -x 80 -y 25").status, 0);
  ASSERT_TRUE(poll_until([&] { return pane_shows("Select Monitor :"); }, kTimeout))
      << tmux("capture-pane -p").output;
  tmux("send-keys 4");
  EXPECT_TRUE(poll_until([&] { return pane_shows("Enter Letter for Command"); }, kTimeout));
  tmux("send-keys q");
  expect_terminal_restored("after q in a resized pane");
}

// Notices: on the row under the screen when the terminal has one; undo
// with Ctrl-Z; a kill with an unsaved molecule keeps it in LASTRUN.DAT.
TEST_F(TerminalRun, NoticesOnTheRowUnderTheScreenAndUndo) {
  tmux("resize-window -x 80 -y 26");
  start_orbiteka();
  const pid_t pid = orbiteka_pid();
  ASSERT_GT(pid, 0) << "orbiteka.pid was never written";
  tmux("send-keys 3");
  ASSERT_TRUE(poll_until([&] { return pane_shows("Enter Letter for Command"); }, kTimeout));
  const auto last_row_shows = [&](const std::string& text) {
    const bool shown = poll_until(
        [&] {
          const std::vector<std::string> rows = pane();
          return rows.size() >= 26 && rows[25].find(text) != std::string::npos;
        },
        kTimeout);
    EXPECT_TRUE(shown) << "the row under the screen does not show " << text << ":\n"
                       << tmux("capture-pane -p").output;
  };
  tmux("send-keys w");
  last_row_shows("Saved TEMP.DAT");
  tmux("send-keys a h Enter h Enter Enter b 1 Enter 1 Enter Enter Enter");
  last_row_shows("An atom cannot bond to itself");
  tmux("send-keys b 1 Enter 2 Enter Enter 1 Enter");
  tmux("send-keys C-z");
  last_row_shows("Undone: Bond 1-2 (Ctrl-Y redoes)");
  tmux("send-keys C-y");
  last_row_shows("Redone: Bond 1-2 (Ctrl-Z undoes)");

  // The molecule is unsaved: a kill keeps it, then ends as the signal would.
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  expect_terminal_restored("after SIGTERM");
  EXPECT_EQ(exit_status(), 128 + SIGTERM);
  EXPECT_NE(read_file(m_dir.path() / "LASTRUN.DAT").find("chemical(a(2,\"H\""), std::string::npos);
}

// The lesson panel: at 120 columns and more, the lesson stands to the right
// of the screen; typing lesson 2's keys ticks its steps, a wrong key names
// the line the screen lacks, F7 and F8 go to the lessons before and after;
// at 80 columns the screen shows alone, as the script runner shows it.
TEST_F(TerminalRun, TheLessonPanelBesideTheScreenAt120Columns) {
  ASSERT_EQ(tmux("resize-window -x 120 -y 26").status, 0);
  start_orbiteka();
  // The columns right of the screen, its rows run together and each run of
  // blanks as one, so that a line the panel wraps reads as one.
  const auto collapsed = [](const std::string& text) {
    std::string out;
    for (char c : text)
      if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    return out;
  };
  const auto panel = [&] {
    std::string text;
    for (const std::string& row : pane()) {
      const std::u32string wide = utf32_of(row);
      for (std::size_t i = 81; i < wide.size(); ++i) text += wide[i] < 128 ? char(wide[i]) : '?';
      text += " ";
    }
    return collapsed(text);
  };
  const auto panel_shows = [&](const std::string& text) {
    const bool shown =
        poll_until([&] { return panel().find(collapsed(text)) != std::string::npos; }, kTimeout);
    EXPECT_TRUE(shown) << "the panel does not show " << text << ":\n"
                       << tmux("capture-pane -p").output;
    return shown;
  };
  panel_shows("GETTING STARTED");
  tmux("send-keys 3");
  panel_shows("LESSON 1  HYDROGEN, H2");
  tmux("send-keys F8");
  panel_shows("LESSON 2  METHANE, CH4");
  panel_shows("> Keys: C");
  struct Step {
    const char* keys;  // for tmux send-keys
    const char* ticked;
  };
  const Step steps[] = {
      {"c", "v Keys: C"},
      {"a c Enter h Enter h Enter h Enter h Enter Enter",
       "v Keys: A  C Enter  H Enter  H Enter  H Enter"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys);
    tmux(std::string("send-keys ") + step.keys);
    panel_shows(step.ticked);
  }
  panel_shows("> Keys: D");
  // V instead of D: the listing is not there, and the panel says so.
  tmux("send-keys v");
  panel_shows("Not on the screen yet:");
  panel_shows("2s2,2p(x)1,2p(y)1,");
  EXPECT_TRUE(pane_shows("Step 2 of 12 done"));
  tmux("send-keys d");
  panel_shows("v Keys: D");
  panel_shows("> Keys: H  1 Enter");
  // Below 120 columns the screen stands alone, centred as ever, and the
  // lesson goes on being followed; back at 120 the panel is up to date.
  ASSERT_EQ(tmux("resize-window -x 100 -y 26").status, 0);
  ASSERT_TRUE(poll_until([&] { return !pane_shows("Keys:"); }, kTimeout))
      << tmux("capture-pane -p").output;
  tmux("send-keys h 1 Enter");
  ASSERT_EQ(tmux("resize-window -x 120 -y 26").status, 0);
  panel_shows("v Keys: H  1 Enter");
  tmux("send-keys F7");
  panel_shows("LESSON 1  HYDROGEN, H2");
  tmux("send-keys F8 F8");
  panel_shows("LESSON 3  WATER FROM P ORBITALS");
  ASSERT_EQ(tmux("resize-window -x 80 -y 25").status, 0);
  const CommandResult script = run_command("cd " + shell_quote(m_dir.path().string()) + " && " +
                                           shell_quote(program_path("orbiteka-script")) + " " +
                                           shell_quote("3cac<cr>h<cr>h<cr>h<cr>h<cr><cr>vdh1<cr>"));
  const std::vector<std::string> want = split_lines(script.output);
  ASSERT_EQ(want.size(), 25u);
  const auto same_screen = [&] {
    const std::vector<std::string> seen = pane();
    if (seen.size() < want.size()) return false;
    for (std::size_t row = 0; row < want.size(); ++row)
      if (!shows_row(seen[row], want[row])) return false;
    return true;
  };
  EXPECT_TRUE(poll_until(same_screen, kTimeout)) << tmux("capture-pane -p").output;
  tmux("send-keys 5 Enter q");
  expect_terminal_restored("after q");
}

// Where the terminal reports the mouse (xterm's SGR reports, which tmux
// passes on as typed), a click on an element of the Atom command's chart
// types its symbol and Enter: water's atoms clicked, then listed, read as
// the script runner's typed symbols.
TEST_F(TerminalRun, ClicksOnTheChartTypeTheSymbols) {
  start_orbiteka("Select Monitor :", "xterm-256color");
  tmux("send-keys 3 a");
  ASSERT_TRUE(poll_until([&] { return pane_shows("Selected Atoms"); }, kTimeout));
  // A press and a release at text column `col`, row `row` (1-based in the report).
  // Each waits until the program has taken it, seen as one more line on
  // the screen with the symbol.
  int typed = 0;
  const auto click = [&](int col, int row) {
    for (const char end : {'M', 'm'})
      tmux("send-keys -l " + shell_quote("\x1b[<0;" + std::to_string(col + 1) + ";" +
                                         std::to_string(row + 1) + end));
    ++typed;
    const auto symbols = [&] {
      int count = 0;
      for (const std::string& line : pane())
        count += line.find("\u2551  O ") != std::string::npos ||
                 line.find("\u2551  H ") != std::string::npos;
      return count;
    };
    EXPECT_TRUE(poll_until([&] { return symbols() >= typed; }, kTimeout))
        << tmux("capture-pane -p").output;
  };
  // The boxes of O (the chart's fourth line) and H (its second), as the
  // screen shows the chart from row 4 and column 1.
  const int o_col = 1 + static_cast<int>(periodic_chart()[3].find("\xB3 O \xB3")) + 2;
  const int h_col = 1 + static_cast<int>(periodic_chart()[1].find("\xB3 H \xB3")) + 2;
  click(o_col, 7);
  click(h_col, 5);
  click(h_col, 5);
  tmux("send-keys Enter d");
  const CommandResult script =
      run_command("cd " + shell_quote(m_dir.path().string()) + " && " +
                  shell_quote(program_path("orbiteka-script")) + " " +
                  shell_quote("3aO<cr>H<cr>H<cr><cr>d"));
  const std::vector<std::string> want = split_lines(script.output);
  ASSERT_EQ(want.size(), 25u);
  const auto same_screen = [&] {
    const std::vector<std::string> seen = pane();
    if (seen.size() < want.size()) return false;
    for (std::size_t row = 0; row < want.size(); ++row)
      if (!shows_row(seen[row], want[row])) return false;
    return true;
  };
  EXPECT_TRUE(poll_until(same_screen, kTimeout)) << tmux("capture-pane -p").output;
  tmux("send-keys q");
  expect_terminal_restored("after q");
}

// A notice shows in the characters the rows use: the angstrom sign of a
// bond's notice is the same letter the pane shows, not a PC byte.
TEST_F(TerminalRun, NoticesShowInTheRowsCharacters) {
  tmux("resize-window -x 80 -y 26");
  start_orbiteka();
  tmux("send-keys 3");
  ASSERT_TRUE(poll_until([&] { return pane_shows("Enter Letter for Command"); }, kTimeout));
  // Three plain carbons; the pi bond of p(y) puts atom 3 on atom 2.
  tmux("send-keys a c Enter c Enter c Enter Enter b 1 Enter 2 Enter d Space 1 2 Enter");
  tmux("send-keys b 1 Enter 3 Enter Enter 6 Enter");
  const std::string notice = "Atom 3 lies 0.00 \u00C5 from atom 2: Ctrl-Z undoes the bond";
  EXPECT_TRUE(poll_until(
      [&] {
        const std::vector<std::string> rows = pane();
        return rows.size() >= 26 && rows[25].find(notice) != std::string::npos;
      },
      kTimeout))
      << "the row under the screen does not show " << notice << ":\n"
      << tmux("capture-pane -p").output;
  tmux("send-keys q");
  expect_terminal_restored("after q");
}

// A key other than 1 to 4 at the monitor menu ends the program; the
// terminal, given back, says which keys choose a monitor.
TEST_F(TerminalRun, AnInvalidMonitorKeySaysWhichKeysChoose) {
  start_orbiteka();
  tmux("send-keys 7");
  expect_terminal_restored("after 7");
  EXPECT_EQ(exit_status(), 0);
  EXPECT_TRUE(pane_shows("orbiteka: the monitor menu takes 1 (CGA 640 x 200)"))
      << tmux("capture-pane -p").output;
}

// The program started with an exercise: K answers on the row under the
// screen, and a bad exercise stops the start with one line.
TEST_F(TerminalRun, TheCheckKeyAnswersOnTheRowUnderTheScreen) {
  std::filesystem::copy_file(std::string(ORBITEKA_SOURCE_DIR) + "/molecules/WATER.DAT",
                             m_dir.path() / "WATER.DAT");
  write_file(m_dir.path() / "BAD.EXR", "title: Water\nanswer: GONE.DAT\n");
  start_orbiteka("orbiteka: BAD.EXR: the answer GONE.DAT is not there", "", " BAD.EXR");
  EXPECT_TRUE(poll_until([&] { return pane_shows("shell-is-back"); }, kTimeout));
  EXPECT_EQ(exit_status(), 1);

  tmux("resize-window -x 80 -y 26");
  tmux("send-keys clear Enter");
  start_orbiteka("Select Monitor :", "", " WATER.DAT");
  tmux("send-keys 3");
  ASSERT_TRUE(poll_until([&] { return pane_shows("Enter Letter for Command"); }, kTimeout));
  const auto last_row_shows = [&](const std::string& text) {
    const bool shown = poll_until(
        [&] {
          const std::vector<std::string> rows = pane();
          return rows.size() >= 26 && rows[25].find(text) != std::string::npos;
        },
        kTimeout);
    EXPECT_TRUE(shown) << "the row under the screen does not show " << text << ":\n"
                       << tmux("capture-pane -p").output;
  };
  tmux("send-keys k");
  last_row_shows("Not yet: the molecule has no atoms yet");
  tmux("send-keys a o Enter h Enter h Enter Enter b 1 Enter 2 Enter Enter 1 Enter k");
  last_row_shows("Not yet: an O-H bond of the answer is missing");
  tmux("send-keys q");
  expect_terminal_restored("after q");
}

}  // namespace
}  // namespace orbiteka::testing

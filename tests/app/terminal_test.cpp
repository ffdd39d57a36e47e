// orbiteka in a real terminal: a tmux pane of 80 x 25 runs a shell, the
// shell runs orbiteka, tmux types the keys and reads the pane back. Skipped
// when tmux is not installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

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
  // status too. The markers are echoed with quotes inside so that the
  // typed command line itself never shows them.
  void start_orbiteka(const std::string& first_text = "Select Monitor :") {
    type_line(
        "clear; rm -f stty-*.txt status.txt orbiteka.pid; stty -a > stty-before.txt; "
        "sh -c 'echo $$ > orbiteka.pid; exec " +
        program_path("orbiteka") +
        "'; echo $? > status.txt; stty -a > stty-after.txt; echo shell-is\"-\"back");
    ASSERT_TRUE(poll_until([&] { return pane_shows(first_text); }, kTimeout))
        << "the pane does not show " << first_text << ":\n"
        << tmux("capture-pane -p").output;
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

TEST_F(TerminalRun, CtrlCEndsTheProgramAndRestoresTheTerminal) {
  start_orbiteka();
  tmux("send-keys 4");
  ASSERT_TRUE(poll_until([&] { return pane_shows("Enter Letter for Command"); }, kTimeout));
  tmux("send-keys C-c");
  expect_terminal_restored("after Ctrl-C");
}

TEST_F(TerminalRun, SigtermRestoresTheTerminalAndEndsAsTheSignalWould) {
  start_orbiteka();
  pid_t pid = 0;
  ASSERT_TRUE(poll_until(
      [&] {
        pid = std::atoi(read_file(m_dir.path() / "orbiteka.pid").c_str());
        return pid > 0;
      },
      kTimeout));
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  expect_terminal_restored("after SIGTERM");
  EXPECT_EQ(exit_status(), 128 + SIGTERM);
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

}  // namespace
}  // namespace orbiteka::testing

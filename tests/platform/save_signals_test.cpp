// A signal that ends the program (kill, a closed terminal, Ctrl-C where it
// is a signal) while a molecule is being saved: the program ends once the
// save is over, so the target file is whole and no temporary file is left.
// The save runs in a child process and pauses at each of its steps while
// the test sends the signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "tests/platform/scratch_directory.h"

namespace orbiteka::testing {
namespace {

using SaveFiles = ScratchDirectoryTest;

const std::string kOld = "the old molecule\r\n";

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> names_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  return names;
}

// The new file is written in three pieces, so a signal can also arrive
// between pieces.
const std::vector<std::string> kPieces = {"first piece\r\n", std::string(70000, 'x'),
                                          "\r\nlast\r\n"};

struct Pause {
  const char* name;
  bool at_step;          // pause at a save step, else after the first piece
  Files::SaveStep step;  // the step, when at_step
};
const Pause kPauses[] = {
    {"temporary file made", true, Files::SaveStep::temporary_made},
    {"between two pieces", false, Files::SaveStep::temporary_made},
    {"all written", true, Files::SaveStep::written},
    {"flushed", true, Files::SaveStep::flushed},
    {"renamed", true, Files::SaveStep::replaced},
};

// In the child: tells the parent it has reached the pause and waits for
// its word to go on.
void pause_here(int ready, int go) {
  char byte = 'r';
  if (::write(ready, &byte, 1) != 1) std::_Exit(10);
  if (::read(go, &byte, 1) != 1) std::_Exit(11);
}

// Runs `save` in a child process, which calls pause_here(ready, go) where
// the signal is to come; sends the signal there, lets the child go on after
// a moment in which a signal not held back would have taken effect, and
// gives the child's end status.
void signal_during(int signal_number, const std::function<void(int ready, int go)>& save,
                   int& status) {
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    save(ready[1], go[0]);
    // Reached only if the signal did not end the process.
    std::_Exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(::kill(child, signal_number), 0);
  ::usleep(50 * 1000);
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  for (const int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

TEST_F(SaveFiles, AnEndingSignalDuringASaveLeavesNoDebris) {
  const std::string expected_new = kPieces[0] + kPieces[1] + kPieces[2];
  for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    for (const Pause& pause : kPauses) {
      SCOPED_TRACE(std::string(strsignal(signal_number)) + ", " + pause.name);
      { std::ofstream(m_dir / "MOL.DAT", std::ios::binary) << kOld; }
      int status = 0;
      ASSERT_NO_FATAL_FAILURE(signal_during(
          signal_number,
          [&](int ready, int go) {
            Files files;
            if (pause.at_step)
              files.watch_save_steps([&](Files::SaveStep step) {
                if (step == pause.step) pause_here(ready, go);
              });
            files.replace_file_in_pieces("MOL.DAT", [&](const Files::PieceWriter& write) {
              for (std::size_t i = 0; i < kPieces.size(); ++i) {
                if (!write(kPieces[i])) return false;
                if (i == 0 && !pause.at_step) pause_here(ready, go);
              }
              return true;
            });
          },
          status));

      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
          << "the signal did not end the program";
      EXPECT_EQ(names_in(m_dir), std::vector<std::string>{"MOL.DAT"});
      EXPECT_EQ(contents(m_dir / "MOL.DAT"), expected_new);
    }
  }
}

// SIGKILL (or a power cut) cannot be held back: a save it ends leaves its
// temporary file, named after the ended process, beside a whole old file.
// The next save into that folder, by any program, removes it.
TEST_F(SaveFiles, TheTemporaryFileOfAKilledSaveGoesAtTheNextSave) {
  for (const Pause& pause : kPauses) {
    if (pause.at_step && pause.step == Files::SaveStep::replaced) continue;  // nothing left
    SCOPED_TRACE(pause.name);
    { std::ofstream(m_dir / "MOL.DAT", std::ios::binary) << kOld; }
    int status = 0;
    ASSERT_NO_FATAL_FAILURE(signal_during(
        SIGKILL,
        [&](int ready, int go) {
          Files files;
          if (pause.at_step)
            files.watch_save_steps([&](Files::SaveStep step) {
              if (step == pause.step) pause_here(ready, go);
            });
          files.replace_file_in_pieces("MOL.DAT", [&](const Files::PieceWriter& write) {
            for (std::size_t i = 0; i < kPieces.size(); ++i) {
              if (!write(kPieces[i])) return false;
              if (i == 0 && !pause.at_step) pause_here(ready, go);
            }
            return true;
          });
        },
        status));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    std::vector<std::string> left = names_in(m_dir);
    std::sort(left.begin(), left.end());
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[1], "MOL.DAT");
    EXPECT_TRUE(left[0].starts_with(".orbiteka-")) << left[0];
    EXPECT_EQ(contents(m_dir / "MOL.DAT"), kOld);

    Files files;
    ASSERT_TRUE(files.replace_file("OTHER.DAT", "other\r\n"));
    std::vector<std::string> after = names_in(m_dir);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, (std::vector<std::string>{"MOL.DAT", "OTHER.DAT"}));
    std::filesystem::remove(m_dir / "OTHER.DAT");
  }
}

// A save that fails meanwhile (here: the maker of the pieces gives up) also
// leaves the old file and nothing else before the signal ends the program.
TEST_F(SaveFiles, AnEndingSignalDuringAFailedSaveKeepsTheOldFile) {
  { std::ofstream(m_dir / "MOL.DAT", std::ios::binary) << kOld; }
  int status = 0;
  ASSERT_NO_FATAL_FAILURE(signal_during(
      SIGTERM,
      [&](int ready, int go) {
        Files files;
        files.replace_file_in_pieces("MOL.DAT", [&](const Files::PieceWriter& write) {
          write(kPieces[0]);
          pause_here(ready, go);
          return false;
        });
      },
      status));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_EQ(names_in(m_dir), std::vector<std::string>{"MOL.DAT"});
  EXPECT_EQ(contents(m_dir / "MOL.DAT"), kOld);
}

// Once the save is over the signals are what they were: a save does not
// leave them held.
TEST_F(SaveFiles, ASaveGivesTheSignalsBack) {
  sigset_t before, after;
  ASSERT_EQ(::sigprocmask(SIG_BLOCK, nullptr, &before), 0);
  Files files;
  ASSERT_TRUE(files.replace_file("MOL.DAT", "new\r\n"));
  ASSERT_EQ(::sigprocmask(SIG_BLOCK, nullptr, &after), 0);
  for (const int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
    EXPECT_EQ(sigismember(&after, signal_number), sigismember(&before, signal_number));
}

}  // namespace
}  // namespace orbiteka::testing

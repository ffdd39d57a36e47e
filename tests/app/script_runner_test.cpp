// orbiteka-script from the outside: its arguments, the screen it prints,
// the picture it writes and the files the program leaves in the current
// directory.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/app_run.h"

namespace orbiteka::testing {
namespace {

// Builds a shell line that enters the test's folder first, so relative names such as keys or
// shot.png resolve there. The arguments go in unquoted, which lets callers add redirections or a
// second command after &&; key strings holding < or > must therefore bring their own quotes.
std::string script(const TempDir& dir, const std::string& arguments) {
  return "cd " + shell_quote(dir.path().string()) + " && " +
         shell_quote(program_path("orbiteka-script")) + " " + arguments;
}

TEST(ScriptRunner, PrintsTheTwentyFiveRows) {
  TempDir dir;
  const CommandResult result = run_command(script(dir, "4 2>&1"));
  EXPECT_EQ(result.status, 0);
  int rows = 0;
  // Counts line ends, not lines, so the last row must end in a newline too.
  for (char c : result.output) rows += c == '\n';
  EXPECT_EQ(rows, 25);
  EXPECT_EQ(result.output.substr(0, result.output.find('\n')),
            "┌──────────────────────────────Command Menu───────────────────────────────┐─");
  EXPECT_NE(result.output.find("    Enter Letter for Command, CR to repeat command, F1 for Help\n"),
            std::string::npos);
}

// A signal that asks the script runner to end keeps the unsaved molecule,
// as the window and the terminal do, then ends the process as the signal
// would. The keys redraw a molecule for far longer than the test waits.
TEST(ScriptRunner, EveryEndingSignalKeepsTheUnsavedMolecule) {
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal_number));
    TempDir dir;
    std::string keys = "3aH<cr><cr>waO<cr><cr>";
    for (int i = 0; i < 200000; ++i) keys += 'v';
    write_file(dir.path() / "many.keys", keys);
    Background::Options options;
    options.dir = dir.path();
    options.quiet = true;
    Background runner({"/bin/sh", "-c",
                       "ulimit -c 0; exec " + shell_quote(program_path("orbiteka-script")) +
                           " --keys-file many.keys >/dev/null"},
                      options);
    ASSERT_TRUE(runner.started());
    // The backup written, then a moment for the oxygen.
    ASSERT_TRUE(poll_until([&] { return std::filesystem::exists(dir.path() / "TEMP.DAT"); },
                           std::chrono::seconds(30)));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(runner.running()) << "the keys ran out before the signal";
    ASSERT_EQ(::kill(runner.pid(), signal_number), 0);
    ASSERT_TRUE(poll_until([&] { return !runner.running(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(WIFSIGNALED(runner.wait_status()) &&
                WTERMSIG(runner.wait_status()) == signal_number)
        << "wait status " << runner.wait_status();
    EXPECT_NE(read_file(dir.path() / "LASTRUN.DAT").find("chemical(a(2,\"O\""), std::string::npos);
  }
}

TEST(ScriptRunner, UsageErrorsExitWithTwo) {
  TempDir dir;
  for (const char* arguments : {"'4<bogus>'", "'4<cr'", "--frobnicate 4", "--png", "4 5",
                                "--keys-file /nonexistent/keys", "--aspect 4", "--where",
                                "--where x 4", "--where 0:1s 4", "--where 1: 4", "--where :1s 4"}) {
    SCOPED_TRACE(arguments);
    const CommandResult result = run_command(script(dir, std::string(arguments) + " 2>&1"));
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.output.find("usage: orbiteka-script"), std::string::npos);
  }
}

// --where tells where the orbital view drew an orbital, at a pixel that a
// click then takes as that orbital; an orbital not drawn is "none".
TEST(ScriptRunner, WhereTellsTheOrbitalsPixel) {
  TempDir dir;
  const std::string atoms = "3ao<cr>h<cr>h<cr><cr><f5>";
  const CommandResult result =
      run_command(script(dir, "--where '1:2p(y)' --where 2:1s --where 9:1s --where '1:2p(y)' '" +
                                  atoms + "' | tail -n 4"));
  ASSERT_EQ(result.status, 0);
  const std::vector<std::string> lines = split_lines(result.output);
  ASSERT_EQ(lines.size(), 4u) << result.output;
  EXPECT_EQ(lines[0].rfind("1:2p(y) ", 0), 0u);
  EXPECT_EQ(lines[1].rfind("2:1s ", 0), 0u);
  EXPECT_EQ(lines[2], "9:1s none");
  EXPECT_EQ(lines[3], lines[0]);
  // A click there and one on the hydrogen make that bond: the pixel is the
  // orbital's.
  const std::string at_o = lines[0].substr(8), at_h = lines[1].substr(5);
  const CommandResult clicked =
      run_command(script(dir, "--notices '" + atoms + "<click " + at_o + "><release " + at_o +
                                  "><click " + at_h + "><release " + at_h + ">' | tail -n 1"));
  EXPECT_EQ(clicked.output, "Sigma bond 1-2: 2p(y) and 1s, candidate 1\n");
}

TEST(ScriptRunner, KeysFileIgnoresNewlinesAndRunsInTheCurrentDirectory) {
  TempDir dir;
  // The newlines separate the keys only for the reader; the closing w is the key that writes
  // TEMP.DAT.
  write_file(dir.path() / "keys", "4\n<right>\n<right>\nw\n");
  EXPECT_EQ(run_command(script(dir, "--keys-file keys >/dev/null")).status, 0);
  EXPECT_EQ(read_file(dir.path() / "TEMP.DAT"),
            "chemical_name(\"  \")\r\ncommandactive(\"Hybrd\")\r\nviewshown(\"Fnt\")\r\n"
            "grid(0)\r\natom_count(1)\r\n");
}

TEST(ScriptRunner, WritesThePictureAsPng) {
  struct Case {
    const char* keys;
    unsigned width, height;
  };
  const Case cases[] = {{"4", 640, 350}, {"1", 640, 200}, {"2", 640, 200}, {"3", 640, 350}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // A fresh folder for each case, so a shot.png left by the case before cannot pass for this
    // one's.
    TempDir dir;
    ASSERT_EQ(
        run_command(script(dir, std::string("--png shot.png ") + c.keys + " >/dev/null")).status,
        0);
    const std::string png = read_file(dir.path() / "shot.png");
    // A PNG starts with an 8-byte signature, then the IHDR chunk's length and type, 4 bytes each;
    // width follows at 16 and height at 20, so both reads end within 24 bytes.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto be32 = [&](std::size_t at) {
      unsigned v = 0;
      // Most significant byte first: 640 is stored as 00 00 02 80, giving 2, then 2 * 256 + 128.
      // Without the cast a signed char 0x80 would be sign-extended and overwrite the upper bits.
      for (std::size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(png[at + k]);
      return v;
    };
    EXPECT_EQ(be32(16), c.width);
    EXPECT_EQ(be32(20), c.height);
  }
}

// --aspect: the same screen at the monitor's 4:3, 640x480, for every monitor;
// the plain PNG stays one pixel for each PC pixel.
TEST(ScriptRunner, TrueShapeOptionWritesTheFourByThreePicture) {
  for (const char* keys : {"4", "1", "2", "3r"}) {
    SCOPED_TRACE(keys);
    TempDir dir;
    write_file(dir.path() / "TEMP.DAT", hydrogen_molecule());
    // The second run inherits the folder from the cd in script, and && makes the one status
    // checked below cover both runs.
    const std::string run = std::string("--png plain.png ") + keys + " >/dev/null && " +
                            shell_quote(program_path("orbiteka-script")) +
                            " --aspect --png shaped.png " + keys + " >/dev/null";
    ASSERT_EQ(run_command(script(dir, run)).status, 0);
    const std::optional<Image> plain = read_png(dir.path() / "plain.png");
    const std::optional<Image> shaped = read_png(dir.path() / "shaped.png");
    ASSERT_TRUE(plain && shaped);
    EXPECT_EQ(plain->width, 640);
    ASSERT_EQ(shaped->width, 640);
    ASSERT_EQ(shaped->height, 480);
    // The expected pixels are computed from the plain picture, so both runs must also have drawn
    // the same screen.
    EXPECT_TRUE(shaped->pixels == fit_four_by_three(*plain, 640, 480).pixels);
  }
}

TEST(ScriptRunner, QuitPrintsTheEndScreen) {
  TempDir dir;
  // Leaving with q counts as success, status 0, although the end screen speaks of an interruption.
  const CommandResult result = run_command(script(dir, "3q"));
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find("Program interrupted"), std::string::npos);
}

// --notices prints the notices after the rows, and in the rows' encoding:
// the angstrom sign of a bond's notice is UTF-8, as the rows' box lines are,
// not the PC character set's byte.
TEST(ScriptRunner, NoticesFollowTheRowsInUtf8) {
  TempDir dir;
  // Three plain carbons; the pi bond of p(y) puts atom 3 on atom 2.
  const CommandResult result = run_command(
      script(dir, "--notices '3ac<cr>c<cr>c<cr><cr>b1<cr>2<cr>d<sp>12<cr>b1<cr>3<cr><cr>6<cr>'"));
  EXPECT_EQ(result.status, 0);
  const std::vector<std::string> lines = split_lines(result.output);
  ASSERT_EQ(lines.size(), 27u) << result.output;
  EXPECT_EQ(lines[25], "Candidates 1, 2 and 6 put an atom on top of another");
  EXPECT_EQ(lines[26], "Atom 3 lies 0.00 \u00C5 from atom 2: Ctrl-Z undoes the bond");
}

}  // namespace
}  // namespace orbiteka::testing

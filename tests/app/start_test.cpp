// How orbiteka starts when it gets arguments, or finds neither a display
// nor a terminal.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/app_run.h"

namespace orbiteka::testing {
namespace {

TEST(Start, ArgumentsAndMissingScreen) {
  struct Case {
    const char* name;
    std::string arguments;
    int want_status;
    const char* want_in_output;
  };
  const Case cases[] = {
      {"no display, no terminal", "", 1,
       "orbiteka: needs a graphical display or a terminal to run in; use orbiteka-script to run "
       "it with a key script\n"},
      {"help", "--help", 0, "usage: orbiteka [EXERCISE]\n"},
      {"unknown option", "--fast", 2,
       "orbiteka: unexpected argument --fast\nusage: orbiteka [EXERCISE]\n"},
      {"help with more", "--help x", 2, "orbiteka: unexpected argument --help\n"},
      // One exercise at most, read before any screen opens.
      {"two exercises", "A.EXR B.EXR", 2, "orbiteka: unexpected argument B.EXR\n"},
      {"an exercise that is not there", "A.EXR", 1, "orbiteka: A.EXR is not there\n"},
      {"a molecule file that is not there", "A.DAT", 1, "orbiteka: A.DAT is not there\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Standard input from /dev/null and output into a pipe: no terminal; no
    // display variables: no window.
    const CommandResult result = run_command(
        "cd " + shell_quote(dir.path().string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY " +
        shell_quote(program_path("orbiteka")) + " " + c.arguments + " </dev/null 2>&1");
    EXPECT_EQ(result.status, c.want_status);
    EXPECT_NE(result.output.find(c.want_in_output), std::string::npos) << result.output;
    // Nothing is written into the folder it was started in.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

TEST(Start, NoScreenMessageIsOneLineOnStandardError) {
  const CommandResult result =
      run_command("env -u DISPLAY -u WAYLAND_DISPLAY " + shell_quote(program_path("orbiteka")) +
                  " </dev/null 2>&1 >/dev/null");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
}

}  // namespace
}  // namespace orbiteka::testing

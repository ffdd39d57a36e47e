// The fuzzing tools run every input on a copy of a program started once.
// That copy must behave as a program started afresh, whatever the input
// before it did: here each probe is played once into a new program and once
// into a copy after another input, and the screens, the stores after every
// command and the files left in the folder must be the same.
#include "tests/hardening/harness/started_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "platform/screen/key_script.h"
#include "platform/screen/services.h"
#include "store/molecule_file.h"
#include "tests/hardening/harness/scratch_folder.h"

namespace orbiteka::hardening {
namespace {

std::vector<KeyEvent> keys_of(const std::string& script) {
  const KeyScript parsed = parse_key_script(script);
  EXPECT_TRUE(parsed.error.empty()) << script;
  return parsed.keys;
}

// The store's text after every command.
class StoreLog : public CommandWatcher {
 public:
  void after_command(const Program& program, const Key&) override {
    texts.push_back(format_store(program.store));
  }
  std::vector<std::string> texts;
};

// What a run leaves: its exit status, the stores after every command, the
// last screen (text, colours and pixels) and every file of the folder.
struct Outcome {
  int status = 0;
  std::vector<std::string> stores;
  std::string screen;
  std::map<std::string, std::string> files;
};

std::string screen_dump(const PcScreen& screen) {
  std::string out = screen.screen_text();
  for (int r = 0; r < PcScreen::kRows; ++r)
    for (int c = 0; c < PcScreen::kCols; ++c) {
      out += static_cast<char>(screen.cell(r, c).attr);
      out += static_cast<char>(screen.drawn_colour(r, c));
    }
  out += std::to_string(screen.video_mode()) + " " +
         std::to_string(screen.current_window_number()) + " " +
         std::to_string(screen.cursor_screen_row()) + " " +
         std::to_string(screen.cursor_screen_col()) + "\n";
  if (screen.in_graphics())
    for (int y = 0; y < screen.height_px(); ++y)
      for (int x = 0; x < screen.width_px(); ++x) out += static_cast<char>(screen.pixel(x, y));
  return out;
}

std::map<std::string, std::string> folder_files() {
  const std::filesystem::path root = ScratchFolder::shared().path();
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = std::filesystem::relative(entry.path(), root).string();
    if (!entry.is_regular_file()) {
      files[name] = "(folder)";
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    files[name] = text.str();
  }
  return files;
}

// The probe in a program started afresh, as orbiteka-script starts one.
Outcome fresh_run(char monitor, const std::string& probe) {
  ScratchFolder& scratch = ScratchFolder::shared();
  scratch.enter_with_molecules();
  std::vector<KeyEvent> keys = {KeyEvent::of_char(static_cast<std::uint8_t>(monitor))};
  for (const KeyEvent& key : keys_of(probe)) keys.push_back(key);
  ScriptBackend backend(std::move(keys));
  Files files;
  Services services(backend, files);
  StoreLog log;
  Outcome out;
  out.status = run_program(services, &log);
  out.stores = log.texts;
  out.screen = screen_dump(backend.last_screen() ? *backend.last_screen() : services.screen());
  out.files = folder_files();
  scratch.leave();
  return out;
}

// The probe in a copy of the started program, right after `before` ran in
// another copy.
Outcome copied_run(char monitor, const std::string& before, const std::string& probe) {
  ScratchFolder& scratch = ScratchFolder::shared();
  StartedPrograms& programs = StartedPrograms::shared();
  scratch.enter_with_molecules();
  programs.run(static_cast<std::uint8_t>(monitor), keys_of(before));
  scratch.enter_with_molecules();
  StoreLog log;
  PcScreen last;
  Outcome out;
  out.status = programs.run(static_cast<std::uint8_t>(monitor), keys_of(probe), &log, &last);
  out.stores = log.texts;
  out.screen = screen_dump(last);
  out.files = folder_files();
  scratch.leave();
  return out;
}

// Inputs that leave as much behind as a program can: a molecule, groups,
// switches, another view and command, written files, another folder, an
// open help file, a prompt or a picker left halfway, undone steps, the
// program ended by Q or Ctrl-Break, the orbital view zoomed and the files
// menu left open over it (the windows it took down and the ones it put up
// leave their saved pixels behind).
const char* const kBefore[] = {
    "ah<cr>o<cr>h<cr><cr>b1<cr>2<cr><cr>1<cr>w",
    "ac<cr><cr>eh1<cr>ss<cr>sn<cr><down><down><right>wfwKEEP<cr>kept<cr>",
    "gH2.DAT<cr>gWATER<cr><cr>10<cr>10<cr>10<cr>",
    "fpSUB<cr>ah<cr><cr>w",
    "<f1><pgdn>",
    "ah<cr>o<cr><cr><^z><^z><^y>",
    "ah<cr><cr>fr<down>",
    "ana<cr>cl<cr><cr>i1<cr>",
    "ah<cr><cr>q",
    "ah<cr><cr>md1<cr><break>",
    "ah<cr>o<cr><cr><f5>+f",
};

// Probes that show the state a program carries: the repeated command, the
// listing, the switches, the redo and undo keys, a save and the picker.
const char* const kProbes[] = {
    "<cr><esc>dw",
    "<^y><^z>d<esc>s<esc><f9>w",
    "r<cr>fr<cr>v",
};

TEST(StartedPrograms, ACopyRunsAsAFreshProgram) {
  for (char monitor : {'1', '3', '4'}) {
    for (const char* probe : kProbes) {
      const Outcome fresh = fresh_run(monitor, probe);
      for (const char* before : kBefore) {
        SCOPED_TRACE(std::string("monitor ") + monitor + ", after " + before + ", probe " + probe);
        const Outcome copied = copied_run(monitor, before, probe);
        EXPECT_EQ(copied.status, fresh.status);
        EXPECT_EQ(copied.stores, fresh.stores);
        EXPECT_TRUE(copied.screen == fresh.screen) << "the screens differ";
        EXPECT_EQ(copied.files, fresh.files);
      }
    }
  }
}

// The copies must see what the inputs do: a probe that changes the
// molecule leaves another store and another screen than one that does not.
TEST(StartedPrograms, TheProbesSeeTheProgram) {
  const Outcome empty = copied_run('3', "", "w");
  const Outcome hydrogen = copied_run('3', "", "ah<cr>h<cr><cr>b1<cr>2<cr><cr>1<cr>w");
  EXPECT_NE(empty.files.at("TEMP.DAT"), hydrogen.files.at("TEMP.DAT"));
  EXPECT_FALSE(empty.screen == hydrogen.screen);
}

}  // namespace
}  // namespace orbiteka::hardening

// Runs the real program on the headless screen with a key script, inside a
// fresh temporary directory, and keeps what a test wants to look at.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/cp437.h"
#include "platform/screen/key_script.h"
#include "platform/screen/services.h"
#include "shell/commands/commands.h"

namespace orbiteka::testing {

// The row of the work window (0 = its first inner row) as UTF-8 without the
// frame and without trailing blanks.
inline std::string work_row(const PcScreen& screen, int row) {
  std::string out;
  for (int c = 1; c < 74; ++c) out += static_cast<char>(screen.cell(4 + row, c).ch);
  const std::string text = cp437_to_utf8(out);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// A file of tests/data as it stands.
inline std::string data_file(const std::string& name) {
  std::ifstream in(std::string(ORBITEKA_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The lines of a molecule file that start with the prefix, CR LF removed.
inline std::vector<std::string> lines_of(const std::string& text, const std::string& prefix = "") {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  }
  return out;
}

// How many pixels are lit in the work window's inside, left of the molecule
// name at column 50: how much of a molecule is drawn.
inline int lit_work_pixels(const PcScreen& screen) {
  int lit = 0;
  for (int y = 60; y < 330; ++y)
    for (int x = 9; x < 400; ++x) lit += screen.pixel(x, y) != 0;
  return lit;
}

class ScriptRun : public ::testing::Test {
 protected:
  void SetUp() override {
    m_old = std::filesystem::current_path();
    char pattern[] = "/tmp/orbiteka-shell-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    std::filesystem::current_path(m_dir);
  }
  void TearDown() override {
    std::filesystem::current_path(m_old);
    std::filesystem::remove_all(m_dir);
  }

  // Runs the keys; returns the screen the user saw when the keys ran out
  // (or the last screen when the program ended first).
  PcScreen run(const std::string& keys, std::optional<LoadedExercise> exercise = std::nullopt) {
    KeyScript script = parse_key_script(keys);
    EXPECT_EQ(script.error, "");
    ScriptBackend backend(std::move(script.keys));
    // The program reads and writes only in the test's folder and below it
    // (and reads the help files), whatever the keys name.
    Files files;
    EXPECT_TRUE(files.confine_to(m_dir.string(), {std::string(ORBITEKA_SOURCE_DIR) + "/help"}));
    Services services(backend, files);
    m_exit = run_program(services, nullptr, m_import_reader, std::move(exercise));
    m_ended_early = !backend.last_screen().has_value();
    m_notices = backend.notices();
    m_drags = backend.drags_told();
    return backend.last_screen() ? *backend.last_screen() : services.screen();
  }

  std::string file_text(const std::string& name) const {
    std::ifstream in(m_dir / name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  void write_file(const std::string& name, const std::string& text) const {
    std::ofstream(m_dir / name, std::ios::binary) << text;
  }
  bool file_exists(const std::string& name) const { return std::filesystem::exists(m_dir / name); }

  std::filesystem::path m_dir;
  std::filesystem::path m_old;
  int m_exit = -1;
  bool m_ended_early = false;
  std::vector<std::string> m_notices;  // the notices of the last run, in order
  std::vector<ScreenDrags> m_drags;    // each change of whose a drag is, in order
  // What F R reads a molecule of another format with; none by default.
  std::function<ImportedMolecule(const std::string&)> m_import_reader;
};

}  // namespace orbiteka::testing

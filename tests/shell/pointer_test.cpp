// The mouse in the program: clicks on numbered lines and drawn atoms type
// their numbers at prompts, hovering gives a notice about the atom, the
// wheel zooms; none of it changes the store.
#include "shell/pointer_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/shell/script_run.h"

namespace orbiteka::testing {
namespace {

// Pixel rows of the work window's text rows on the 640x350 monitor (cells
// 14 pixels high, the window's first inner row is screen row 4).
int row_y(int screen_row) {
  return screen_row * 14 + 7;
}

// The script runner keeps the notices of each run in m_notices.
using Pointer = ScriptRun;

// Methane's four bonds made with clicks alone: the carbon's and a
// hydrogen's lines of the listing, then the first candidate line (the
// "Select a, d, or cr" letter stays a key).
std::string methane_by_clicks() {
  std::string keys = "3ac<cr>h<cr>h<cr>h<cr>h<cr><cr>h1<cr>5<cr>";
  for (int h = 2; h <= 5; ++h)
    keys += "b<click 12," + std::to_string(row_y(6)) + "><click 12," +
            std::to_string(row_y(4 + h + 1)) + "><cr><click 40," + std::to_string(row_y(15)) + ">";
  return keys;
}

TEST_F(Pointer, ClicksBondMethaneWithoutTypingANumber) {
  const std::string typed =
      "3ac<cr>h<cr>h<cr>h<cr>h<cr><cr>h1<cr>5<cr>"
      "b1<cr>2<cr><cr>1<cr>b1<cr>3<cr><cr>1<cr>"
      "b1<cr>4<cr><cr>1<cr>b1<cr>5<cr><cr>1<cr>";
  run(typed + "fwTYPED<cr>M<cr>");
  run(methane_by_clicks() + "fwCLICKED<cr>M<cr>");
  ASSERT_TRUE(file_exists("CLICKED.DAT"));
  EXPECT_EQ(file_text("CLICKED.DAT"), file_text("TYPED.DAT"));
  EXPECT_EQ(lines_of(file_text("CLICKED.DAT"), "atomlocation").size(), 5u);
}

// Hovering over the drawn carbon, in either picture, tells its bonds'
// lengths and angles; over empty space or the same atom again, nothing new.
TEST_F(Pointer, HoveringAnAtomGivesItsBondsInANotice) {
  std::filesystem::copy_file(std::filesystem::path(ORBITEKA_SOURCE_DIR) / "molecules/METHANE.DAT",
                             m_dir / "TEMP.DAT");
  // The specified picture puts the carbon at H = 12600, row 26880 - 1.3 V:
  // pixel 8 + 12600 / 50 across, 56 + (26880 - 1.3 * 12600) / 92 down.
  // The read and F5 give notices of their own; the hover notices are the
  // ones about an atom.
  const auto atom_notices = [this] {
    std::vector<std::string> atoms;
    for (const std::string& notice : m_notices)
      if (notice.rfind("Atom ", 0) == 0) atoms.push_back(notice);
    return atoms;
  };
  run("3r<move 260,173><move 261,174><move 5,340>");
  std::vector<std::string> atoms = atom_notices();
  ASSERT_EQ(atoms.size(), 1u);
  EXPECT_EQ(atoms[0].rfind("Atom 1: C, charge 0, sp3; bonds 1-", 0), 0u) << atoms[0];
  EXPECT_NE(atoms[0].find("C-H 1.07 \x8F"), std::string::npos) << atoms[0];
  EXPECT_NE(atoms[0].find("109."), std::string::npos) << atoms[0];
  // The real methane beside it: its C-H length and H-C-H angle.
  const std::string real = "; in real methane H-C-H 109.5\xF8, C-H 1.087 \x8F";
  EXPECT_EQ(atoms[0].substr(atoms[0].size() - std::min(atoms[0].size(), real.size())), real)
      << atoms[0];
  // In the orbital view the molecule is fitted to the window, centred.
  run("3r<f5><move 300,190>");
  atoms = atom_notices();
  ASSERT_GE(atoms.size(), 1u);
  EXPECT_EQ(atoms.back().rfind("Atom 1: C", 0), 0u) << atoms.back();
}

TEST_F(Pointer, TheStoreStaysAsItWas) {
  std::filesystem::copy_file(std::filesystem::path(ORBITEKA_SOURCE_DIR) / "molecules/METHANE.DAT",
                             m_dir / "TEMP.DAT");
  run("3rw");
  const std::string before = file_text("TEMP.DAT");
  std::filesystem::copy_file(std::filesystem::path(ORBITEKA_SOURCE_DIR) / "molecules/METHANE.DAT",
                             m_dir / "TEMP.DAT", std::filesystem::copy_options::overwrite_existing);
  run("3r<move 260,173><click 260,173><wheelup 300,190><wheeldown 300,190><f5>"
      "<move 300,190><click 300,190><click 5,5>w");
  EXPECT_EQ(file_text("TEMP.DAT"), before);
}

TEST_F(Pointer, TheWheelZoomsAtTheCommandLoopOnly) {
  std::filesystem::copy_file(std::filesystem::path(ORBITEKA_SOURCE_DIR) / "molecules/METHANE.DAT",
                             m_dir / "TEMP.DAT");
  const PcScreen wheeled = run("3r<wheelup 300,190>");
  const PcScreen keyed = run("3r+");
  for (int y = 0; y < keyed.height_px(); ++y)
    for (int x = 0; x < keyed.width_px(); ++x)
      ASSERT_EQ(wheeled.pixel(x, y), keyed.pixel(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace orbiteka::testing

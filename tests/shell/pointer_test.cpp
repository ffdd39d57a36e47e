// The mouse in the program: clicks on numbered lines and drawn atoms type
// their numbers at prompts, hovering gives a notice about the atom, the
// wheel zooms; none of it changes the store.
#include "shell/pointer_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/atom_entry.h"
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

// A click on the middle of an element's box of the Atom command's chart
// (found in the chart itself: the letters between two box lines).
std::string click_on_chart(const std::string& symbol) {
  const std::string box =
      "\xB3" + (symbol.size() == 1 ? " " + symbol + " " : " " + symbol) + "\xB3";
  for (int line = 0; line < kChartLines; ++line) {
    const std::string& text = periodic_chart()[static_cast<std::size_t>(line)];
    const std::size_t at = text.find(box);
    if (at == std::string::npos) continue;
    const int col = 1 + static_cast<int>(at) + 2;  // the work window's first column is 1
    return "<click " + std::to_string(col * 8 + 4) + "," + std::to_string(row_y(4 + line)) + ">";
  }
  ADD_FAILURE() << "no " << symbol << " in the chart";
  return "";
}

TEST_F(Pointer, ClicksOnTheChartTypeTheSymbolAndEnter) {
  struct Case {
    const char* name;
    std::vector<std::string> elements;
  };
  const Case cases[] = {
      {"methane", {"C", "H", "H", "H", "H"}},
      {"water", {"O", "H", "H"}},
      {"sodium chloride", {"Na", "Cl"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string typed = "3a", clicked = "3a";
    for (const std::string& element : c.elements) {
      typed += element + "<cr>";
      clicked += click_on_chart(element);
    }
    run(typed + "<cr>fwTYPED<cr>M<cr>");
    run(clicked + "<cr>fwCLICKED<cr>M<cr>");
    ASSERT_TRUE(file_exists("CLICKED.DAT"));
    EXPECT_EQ(file_text("CLICKED.DAT"), file_text("TYPED.DAT"));
  }
  // Off the symbols (a box line, the Selected Atoms box, the window's
  // frame) and at the command prompt a click types nothing.
  const std::string h = click_on_chart("H");
  const std::string misses = "<click 12," + std::to_string(row_y(5)) + "><click 300," +
                             std::to_string(row_y(6)) + "><click 4," + std::to_string(row_y(5)) +
                             ">";
  const PcScreen with_misses = run("3" + h + "a" + misses + "<cr>d");
  const PcScreen without = run("3a<cr>d");
  EXPECT_EQ(with_misses.screen_text(), without.screen_text());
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

// A drag on the screen is the program's in the orbital view of a graphics
// monitor (it turns the view or points a bond) and the device's elsewhere,
// where a touch screen pans and zooms the page with it; the backend hears
// of each change before the next key is waited for.
TEST_F(Pointer, DragsAreTheProgramsInTheOrbitalViewAlone) {
  const std::string water = "ao<cr>h<cr>h<cr><cr>";
  struct Case {
    const char* name;
    std::string keys;
    std::vector<ScreenDrags> want;
  } cases[] = {
      {"the molecule drawn", "3" + water, {}},
      {"the orbital view", "3" + water + "<f5>", {ScreenDrags::program}},
      {"turned in it", "3" + water + "<f5>66", {ScreenDrags::program}},
      {"and back", "3" + water + "<f5><f5>", {ScreenDrags::program, ScreenDrags::device}},
      {"the text monitor", "4" + water + "<f5>", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(c.keys);
    EXPECT_EQ(m_drags, c.want);
  }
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

// Whole pictures compared pixel for pixel with reviewed golden PNG files in
// tests/golden. A missing golden is written there as a candidate (review it
// by eye, then commit it) and the test fails; a mismatch leaves
// NAME-ACTUAL.png beside the golden and fails.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "tests/app/app_run.h"

namespace orbiteka::testing {
namespace {

const std::filesystem::path kGolden = std::filesystem::path(ORBITEKA_SOURCE_DIR) / "tests/golden";
const std::filesystem::path kExamples = std::filesystem::path(ORBITEKA_SOURCE_DIR) / "molecules";

// Runs orbiteka-script with the keys in dir and returns its picture.
std::optional<Image> picture(const TempDir& dir, const std::string& keys,
                             const std::string& options = "") {
  const CommandResult run =
      run_command("cd " + shell_quote(dir.path().string()) + " && " +
                  shell_quote(program_path("orbiteka-script")) + " " + options +
                  " --png shot.png " + shell_quote(keys) + " >/dev/null");
  EXPECT_EQ(run.status, 0);
  return read_png(dir.path() / "shot.png");
}

std::string lower_case(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Golden files are named in lower case.
void expect_golden(const TempDir& dir, std::string name) {
  name = lower_case(std::move(name));
  const std::filesystem::path golden = kGolden / (name + ".png");
  const std::filesystem::path shot = dir.path() / "shot.png";
  if (!std::filesystem::exists(golden)) {
    std::filesystem::copy_file(shot, golden);
    FAIL() << "no golden picture yet: wrote " << golden << "; look at it, then commit it";
  }
  const std::optional<Image> want = read_png(golden);
  const std::optional<Image> got = read_png(shot);
  ASSERT_TRUE(want && got);
  if (want->width != got->width || want->height != got->height || want->pixels != got->pixels) {
    const std::filesystem::path actual = kGolden / (name + "-ACTUAL.png");
    std::filesystem::copy_file(shot, actual, std::filesystem::copy_options::overwrite_existing);
    FAIL() << name << " differs from its golden picture; see " << actual;
  }
}

// Water attached as a second group above methane's top hydrogen: both groups
// drawn, and the saved structure read back draws the very same picture.
TEST(GoldenPicture, TwoGroupsFromTheExamples) {
  TempDir dir;
  for (const char* name : {"METHANE.DAT", "WATER.DAT"})
    std::filesystem::copy_file(kExamples / name, dir.path() / name);
  // Group 1 methane; group 2 water, unturned, its oxygen (atom 1) joined on
  // top (T) of methane's atom 5, the hydrogen along +Y.
  const auto built = picture(dir, "3g<cr>g<down><cr>0<cr>0<cr>0<cr><cr><cr><sp><sp><sp><sp><cr>tw");
  ASSERT_TRUE(built);
  expect_golden(dir, "two_groups");
  const auto read_back = picture(dir, "3r");
  ASSERT_TRUE(read_back);
  EXPECT_TRUE(built->pixels == read_back->pixels);
}

// Every example molecule read with R on each graphics monitor. The examples
// are those the golden pictures show: a molecule lost from molecules/ (or
// all of them) fails here rather than leaving its pictures unchecked.
TEST(GoldenPicture, ExamplesOnTheGraphicsMonitors) {
  std::set<std::string> examples, pictured;
  for (const auto& entry : std::filesystem::directory_iterator(kExamples))
    if (entry.path().extension() == ".DAT") examples.insert(lower_case(entry.path().stem()));
  const std::string prefix = "example_", suffix = "_monitor1.png";
  for (const auto& entry : std::filesystem::directory_iterator(kGolden)) {
    const std::string file = entry.path().filename();
    if (file.size() > prefix.size() + suffix.size() && file.starts_with(prefix) &&
        file.ends_with(suffix))
      pictured.insert(file.substr(prefix.size(), file.size() - prefix.size() - suffix.size()));
  }
  ASSERT_FALSE(pictured.empty());
  EXPECT_EQ(examples, pictured);
  for (const auto& entry : std::filesystem::directory_iterator(kExamples)) {
    if (entry.path().extension() != ".DAT") continue;
    const std::string name = entry.path().stem().string();
    for (const char monitor : {'1', '2', '3'}) {
      SCOPED_TRACE(name + " on monitor " + monitor);
      TempDir dir;
      std::filesystem::copy_file(entry.path(), dir.path() / "TEMP.DAT");
      ASSERT_TRUE(picture(dir, std::string(1, monitor) + "r"));
      expect_golden(dir, "example_" + name + "_monitor" + monitor);
    }
  }
}

// A page of help text paged over methane on the 640x350 monitor: the text
// covers the drawing cell by cell. The page is a fixed one of the current
// folder, which the viewer takes before the manual, so that the picture
// does not change with the manual's wording.
TEST(GoldenPicture, HelpTextOverAMolecule) {
  TempDir dir;
  std::filesystem::copy_file(kExamples / "METHANE.DAT", dir.path() / "TEMP.DAT");
  std::filesystem::copy_file(std::filesystem::path(ORBITEKA_TEST_DATA_DIR) / "help_page.txt",
                             dir.path() / "ORBA.DOC");
  ASSERT_TRUE(picture(dir, "3r<f1>"));
  expect_golden(dir, "methane_help_monitor3");
}

// Molecules at the monitors' true 4:3 shape, from the front and the top, on
// the sixteen-colour 640x350 and the two-colour 640x200 monitor.
TEST(GoldenPicture, TrueShapeInTwoViews) {
  for (const char* molecule : {"METHANE", "WATER", "AMMONIA"}) {
    for (const auto& [view, keys] :
         {std::pair<std::string, std::string>{"front", "r"}, {"top", "r<down>v"}}) {
      for (const char monitor : {'3', '1'}) {
        const std::string name =
            std::string("true_shape_") + molecule + "_" + view + "_monitor" + monitor;
        SCOPED_TRACE(name);
        TempDir dir;
        std::filesystem::copy_file(kExamples / (std::string(molecule) + ".DAT"),
                                   dir.path() / "TEMP.DAT");
        ASSERT_TRUE(picture(dir, std::string(1, monitor) + keys, "--aspect"));
        expect_golden(dir, name);
      }
    }
  }
}

// The orbital view (F5) of eight molecules from the front and the top, on
// the sixteen-colour 640x350 monitor in the dark and the light style (L)
// and on the two-colour 640x200 monitor, at the true shape: every pair as
// two dots side by side (water from p orbitals: the 2p(x) pair on the half
// nearer the viewer and the 2s pair on its ring; ammonia's and water sp_5's
// lone pairs in their lobes), the p orbital beside sp2 lobes square to their
// plane, a pi bond as two lobes beside the bond line (acetylene's two at
// right angles), an ionic bond dashed and no 2p shell on Na+.
TEST(GoldenPicture, OrbitalViewInTwoViews) {
  struct Molecule {
    const char* name;
    const char* file;  // read with R, or built with the keys
    const char* keys;
  };
  const Molecule molecules[] = {
      {"methane", "METHANE.DAT", "r"},
      {"water", "WATER.DAT", "r"},
      {"formaldehyde", nullptr,
       "ac<cr>o<cr>h<cr>h<cr><cr>h1<cr>7<cr>b1<cr>2<cr><cr>5<cr>b1<cr>2<cr><cr>1<cr>"
       "b1<cr>3<cr><cr>1<cr>b1<cr>4<cr><cr>1<cr>v"},
      {"ammonia", "AMMONIA.DAT", "r"},
      {"ethylene", "ETHYLENE.DAT", "r"},
      {"nacl", "NACL.DAT", "r"},
      {"water_sp5", nullptr,
       "ao<cr>h<cr>h<cr><cr>h1<cr>1<cr>b1<cr>2<cr><cr>1<cr>b1<cr>3<cr><cr>1<cr>v"},
      {"acetylene", nullptr,
       "ac<cr>c<cr>h<cr>h<cr><cr>h1<cr>9<cr>h2<cr>9<cr>b1<cr>2<cr><cr><sp>5<cr>"
       "b1<cr>2<cr><cr>1<cr>b1<cr>2<cr><cr>1<cr>b1<cr>3<cr><cr>1<cr>b2<cr>4<cr><cr>1<cr>v"},
  };
  for (const Molecule& m : molecules) {
    for (const auto& [view, keys] :
         {std::pair<std::string, std::string>{"front", "<f5>"}, {"top", "<down>v<f5>"}}) {
      for (const auto& [monitor, light] :
           {std::pair<char, bool>{'3', false}, {'3', true}, {'1', false}}) {
        const std::string name = std::string("orbital_") + m.name + "_" + view +
                                 (light ? "_light" : "") + "_monitor" + monitor;
        SCOPED_TRACE(name);
        TempDir dir;
        if (m.file) std::filesystem::copy_file(kExamples / m.file, dir.path() / "TEMP.DAT");
        ASSERT_TRUE(picture(dir, std::string(1, monitor) + m.keys + keys + (light ? "l" : ""),
                            "--aspect"));
        expect_golden(dir, name);
      }
    }
  }
}

}  // namespace
}  // namespace orbiteka::testing

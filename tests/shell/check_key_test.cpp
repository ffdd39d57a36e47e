// K, the check: the molecule in memory against the exercise's answer, told
// in notices, with nothing changed in the store or the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "exercise/exercise_file.h"
#include "tests/shell/script_run.h"

namespace orbiteka::testing {
namespace {

const std::string kAtoms = "3ao<cr>h<cr>h<cr><cr>";
const std::string kFirstBond = "b1<cr>2<cr><cr>1<cr>";
const std::string kSecondBond = "b1<cr>3<cr><cr>1<cr>";

class CheckKey : public ScriptRun {
 protected:
  void SetUp() override {
    ScriptRun::SetUp();
    std::filesystem::copy_file(std::string(ORBITEKA_SOURCE_DIR) + "/molecules/WATER.DAT",
                               m_dir / "WATER.DAT");
    write_file("WATER.EXR",
               "title: Water\ntask: Bond two hydrogens to the oxygen.\nanswer: WATER.DAT\n"
               "hint: Oxygen has two half-filled p orbitals.\n");
  }
  LoadedExercise water() {
    Files files;
    ExerciseLoad load = load_exercise(files, "WATER.EXR");
    EXPECT_TRUE(load.loaded) << load.failure;
    return std::move(*load.loaded);
  }
  // The notices after the start's, from the first that starts with `from`.
  std::vector<std::string> notices_from(const std::string& from) const {
    const auto first = std::find_if(m_notices.begin(), m_notices.end(),
                                    [&](const std::string& n) { return n.rfind(from, 0) == 0; });
    return {first, m_notices.end()};
  }
  std::map<std::string, std::string> folder() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
      files[entry.path().filename().string()] = file_text(entry.path().filename().string());
    return files;
  }
};

// The verdict comes last: the window and the terminal keep the last notice
// in view.
TEST_F(CheckKey, TellsTheTaskThenWhatIsRightAndTheFirstDifference) {
  run(kAtoms + kFirstBond + "k" + kSecondBond + "k", water());
  EXPECT_EQ(m_notices, (std::vector<std::string>{
                           "Exercise: Water",
                           "Bond two hydrogens to the oxygen.",
                           "K checks the molecule against the answer",
                           // With an exercise open, each candidate list names
                           // the candidate of the answer's bond.
                           "Hint: candidate 1 joins 2p(y) of atom 1 with 1s of atom 2",
                           "Right: atoms, charges, hybrids, lone-pairs",
                           "Hint: Oxygen has two half-filled p orbitals.",
                           "Not yet: an O-H bond of the answer is missing",
                           "Hint: candidate 1 joins 2p(z) of atom 1 with 1s of atom 3",
                           "H-O-H 90.0 degrees here, 104.5 in water; O-H 1.075 angstrom here, "
                           "0.958 (experiment)",
                           "All right: atoms, bonds, charges, hybrids, lone-pairs, geometry",
                       }));
}

// The answer's file is named only when the exercise allows it, and only
// while the molecule is not right.
TEST_F(CheckKey, TheAnswerIsNamedOnlyWhereTheExerciseSaysSo) {
  run("3k", water());
  for (const std::string& notice : m_notices)
    EXPECT_EQ(notice.find("The answer is"), std::string::npos);
  write_file("SHOWN.EXR", "title: Water\nanswer: WATER.DAT\nshow-answer: yes\n");
  Files files;
  ExerciseLoad load = load_exercise(files, "SHOWN.EXR");
  ASSERT_TRUE(load.loaded) << load.failure;
  run("3k" + kAtoms + kFirstBond + kSecondBond + "k", std::move(*load.loaded));
  EXPECT_EQ(std::count(m_notices.begin(), m_notices.end(), "The answer is WATER.DAT: F R reads it"),
            1);
}

TEST_F(CheckKey, AMoleculeFileIsTheAnswerAndTheEmptyMoleculeIsChecked) {
  Files files;
  ExerciseLoad load = load_exercise(files, "WATER.DAT");
  ASSERT_TRUE(load.loaded) << load.failure;
  run("3k", std::move(*load.loaded));
  EXPECT_EQ(notices_from("Not yet"),
            std::vector<std::string>{"Not yet: the molecule has no atoms yet"});
}

TEST_F(CheckKey, WithoutAnExerciseItSaysSoAndStillGivesTheRealValues) {
  std::filesystem::copy_file(std::string(ORBITEKA_SOURCE_DIR) + "/molecules/AMMONIA.DAT",
                             m_dir / "AMMONIA.DAT");
  run("3kfrAMMONIA.DAT<cr>k");
  const std::string none = "No exercise is open: X opens one of this folder's";
  EXPECT_EQ(std::count(m_notices.begin(), m_notices.end(), none), 2);
  EXPECT_EQ(m_notices.back(),
            "H-N-H 109.4 degrees here, 106.7 in ammonia; N-H 1.075 angstrom here, 1.012 "
            "(experiment)");
}

// A thousand checks: each answers, and neither the store nor a file changes;
// no undo step is made, so Ctrl-Z still takes back the last bond.
TEST_F(CheckKey, AThousandChecksChangeNothing) {
  std::string checks;
  for (int i = 0; i < 1000; ++i) checks += "k";
  const std::string build = kAtoms + kFirstBond + kSecondBond;
  run(build + "fwPLAIN<cr>Water<cr>");
  const std::string plain = file_text("PLAIN.DAT");
  std::filesystem::remove(m_dir / "PLAIN.DAT");
  const auto before = folder();
  run(build + checks, water());
  EXPECT_EQ(std::count(m_notices.begin(), m_notices.end(),
                       "All right: atoms, bonds, charges, hybrids, lone-pairs, geometry"),
            1000);
  EXPECT_EQ(folder(), before);
  run(build + checks + "fwCHECKED<cr>Water<cr>", water());
  EXPECT_EQ(file_text("CHECKED.DAT"), plain);
  run(build + "k<^z>", water());
  EXPECT_EQ(m_notices.back().rfind("Undone: Bond", 0), 0u) << m_notices.back();
}

// X lists the folder's exercises; the one chosen is the one K checks.
TEST_F(CheckKey, AnExerciseChosenFromTheListIsChecked) {
  std::filesystem::remove(m_dir / "WATER.EXR");
  run("3x");
  EXPECT_EQ(notices_from("There"),
            std::vector<std::string>{"There is no exercise file (.EXR) in this folder"});
  write_file("ZZ.EXR", "title: H2\nanswer: H2.DAT\n");
  write_file("BAD.EXR", "title: Bad\nanswer WATER.DAT\n");
  run("3x<cr>x<down><cr>");
  EXPECT_EQ(
      notices_from("BAD.EXR"),
      (std::vector<std::string>{"BAD.EXR line 2: \"answer WATER.DAT\" is not a key: value line",
                                "ZZ.EXR: the answer H2.DAT is not there"}));
  std::filesystem::copy_file(std::string(ORBITEKA_SOURCE_DIR) + "/molecules/H2.DAT",
                             m_dir / "H2.DAT");
  run("3x<down><cr>kx<esc>ah<cr>h<cr><cr>b1<cr>2<cr><cr>1<cr>k");
  EXPECT_EQ(notices_from("Exercise"),
            (std::vector<std::string>{
                "Exercise: H2", "K checks the molecule against the answer",
                "Not yet: the molecule has no atoms yet",
                // The Bond command's candidate list names the answer's bond.
                "Hint: candidate 1 joins 1s of atom 1 with 1s of atom 2",
                "H-H 0.750 angstrom here, 0.737 in hydrogen (G2/97 set)",
                "All right: atoms, bonds, charges, hybrids, lone-pairs, geometry"}));
}

TEST_F(CheckKey, AMoleculeOfGroupsIsNotCompared) {
  // The group command, WATER.DAT as the first group.
  run("3g<cr>k", water());
  EXPECT_EQ(notices_from("The molecule"),
            std::vector<std::string>{
                "The molecule is made of groups: the check compares a molecule without groups"});
}

}  // namespace
}  // namespace orbiteka::testing

// The hint key with an exercise open: the next step towards the exercise's
// answer in the student's own atom numbers, the candidate that joins the
// intended orbitals at the candidate prompt, and what differs where the
// molecule has gone another way; the hint only tells.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chemistry/molecule_builder.h"
#include "exercise/exercise_file.h"
#include "tests/shell/script_run.h"

namespace orbiteka::testing {
namespace {

class ExerciseHint : public ScriptRun {
 protected:
  void SetUp() override {
    ScriptRun::SetUp();
    for (const char* name : {"WATERP", "WATERSP", "ETHYLENE", "NACL"})
      for (const char* extension : {".EXR", ".DAT"})
        std::filesystem::copy_file(
            std::string(ORBITEKA_SOURCE_DIR) + "/exercises/" + name + extension,
            m_dir / (std::string(name) + extension));
  }
  LoadedExercise exercise(const std::string& name) {
    Files files;
    ExerciseLoad load = load_exercise(files, name + ".EXR");
    EXPECT_TRUE(load.loaded) << load.failure;
    return std::move(*load.loaded);
  }
  bool noticed(const std::string& line) const {
    return std::find(m_notices.begin(), m_notices.end(), line) != m_notices.end();
  }
};

const std::string kWater = "ao<cr>h<cr>h<cr><cr>";
// Water with the oxygen as atom 2: the answer's atom 1.
const std::string kWaterOxygenSecond = "ah<cr>o<cr>h<cr><cr>";
const std::string kEthylene = "ah<cr>c<cr>h<cr>c<cr>h<cr>h<cr><cr>";  // carbons 2 and 4
const std::string kEthyleneSp2 = kEthylene + "h2<cr>7<cr>h4<cr>7<cr>";
const std::string kEthyleneSigma = kEthyleneSp2 +
                                   "b2<cr>4<cr><cr>1<cr>b2<cr>1<cr><cr>1<cr>b2<cr>3<cr><cr>1<cr>" +
                                   "b4<cr>5<cr><cr>1<cr>b4<cr>6<cr><cr>1<cr>";

// Partial molecules of three exercises and the hint each gives: the last
// notice after ?.
TEST_F(ExerciseHint, NamesTheNextStepOrWhatDiffers) {
  struct Case {
    const char* name;
    const char* exercise;
    std::string keys;  // after the monitor's choice, before ?
    const char* hint;
  };
  const std::vector<Case> cases = {
      {"no atoms yet", "WATERP", "",
       "next: the atoms: A, then O, H, H, each with Enter, and Enter once more"},
      {"atoms missing", "WATERP", "ao<cr><cr>",
       "next: more atoms: A, then H, H, each with Enter, and Enter once more"},
      {"an atom too many", "WATERP", "ao<cr>h<cr>h<cr>h<cr><cr>",
       "More hydrogen atoms here than the answer has: Ctrl-Z undoes steps"},
      // No hybrid: the answer bonds oxygen's p orbitals, however the atoms
      // are numbered.
      {"numbered otherwise", "WATERP", kWaterOxygenSecond,
       "next: a sigma bond between atoms 2 and 1, 2p(y) with 1s (B)"},
      // The first bond took the planned 2p(y): the second gets the free 2p(z).
      {"the planned orbital taken", "WATERP", kWaterOxygenSecond + "b2<cr>3<cr><cr>1<cr>",
       "next: a sigma bond between atoms 2 and 1, 2p(z) with 1s (B)"},
      {"every step made", "WATERP", kWater + "b1<cr>2<cr><cr>1<cr>b1<cr>3<cr><cr>1<cr>",
       "Every step of the answer is made: K checks the molecule"},
      {"a hybrid the answer does not have", "WATERP", kWater + "h1<cr>5<cr>",
       "Atom 1 (oxygen) has sp lobes, unlike the answer's: Ctrl-Z undoes steps"},
      {"a bond the answer does not have", "WATERP", "ah<cr>h<cr>o<cr><cr>b1<cr>2<cr><cr>1<cr>",
       "The answer has no bond like that of atoms 1 and 2: Ctrl-Z undoes steps"},
      // The answer's own row, not the tetrahedral one a textbook would give.
      {"the answer's hybrid row", "WATERSP", kWater, "next: hybridize atom 1 with row 1, sp_5 (H)"},
      {"one carbon hybridized", "ETHYLENE", kEthylene + "h2<cr>7<cr>",
       "next: hybridize atom 4 with row 7, sp2 (H)"},
      {"the carbons joined", "ETHYLENE", kEthyleneSp2 + "b2<cr>4<cr><cr>1<cr>",
       "next: a sigma bond between atoms 2 and 1, sp2` with 1s (B)"},
      {"the pi bond last", "ETHYLENE", kEthyleneSigma,
       "next: a pi bond between atoms 2 and 4, 2p(z) with 2p(z) (B)"},
      {"bonded without the hybrid", "ETHYLENE", kEthylene + "b2<cr>4<cr><cr>1<cr>",
       "Atom 2 (carbon) is bonded without the answer's hybrid: Ctrl-Z undoes steps"},
      {"the ions first", "NACL", "acl<cr>na<cr><cr>", "next: ionize atom 2 with row 1 (I)"},
      {"then the ionic bond", "NACL", "acl<cr>na<cr><cr>i2<cr>1<cr>i1<cr>1<cr>",
       "next: the ionic bond between atoms 2 and 1 (B)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run("3" + c.keys + "?", exercise(c.exercise));
    ASSERT_FALSE(m_notices.empty());
    EXPECT_EQ(m_notices.back(), c.hint);
    // Whole on the terminal's notice row.
    EXPECT_LE(m_notices.back().size(), 80u);
  }
}

// At the candidate prompt the hint names the candidate that joins the
// orbitals the answer bonds the two atoms through, among those listed.
TEST_F(ExerciseHint, NamesTheCandidateOfTheIntendedOrbitals) {
  struct Case {
    const char* name;
    const char* exercise;
    std::string keys;  // up to the candidate prompt
    const char* hint;
  };
  const std::vector<Case> cases = {
      {"oxygen's p orbital", "WATERP", kWaterOxygenSecond + "b1<cr>2<cr><cr>",
       "Hint: candidate 1 joins 1s of atom 1 with 2p(y) of atom 2"},
      {"the sigma bond of the lobes", "ETHYLENE", kEthyleneSp2 + "b2<cr>4<cr><cr>",
       "Hint: candidate 1 joins sp2^ of atom 2 with sp2^ of atom 4"},
      // Sigma and pi candidates join the same p orbitals: the pi one is meant.
      {"the pi bond", "ETHYLENE", kEthyleneSigma + "b2<cr>4<cr><cr>",
       "Hint: candidate 1 joins 2p(z) of atom 2 with 2p(z) of atom 4"},
      {"the ions", "NACL", "acl<cr>na<cr><cr>i2<cr>1<cr>i1<cr>1<cr>b1<cr>2<cr><cr>",
       "Hint: candidate 1 joins ion of atom 1 with ion of atom 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run("3" + c.keys, exercise(c.exercise));
    EXPECT_TRUE(noticed(c.hint)) << ::testing::PrintToString(m_notices);
  }
  // Two atoms the answer does not bond get no candidate named.
  run("3" + kEthyleneSp2 + "b3<cr>5<cr><cr>", exercise("ETHYLENE"));
  for (const std::string& notice : m_notices)
    EXPECT_EQ(notice.rfind("Hint: candidate", 0), std::string::npos);
}

// An exercise that says step-hints: no gives no step and no candidate.
TEST_F(ExerciseHint, AnExerciseWithoutStepHintsGivesNone) {
  std::ofstream(m_dir / "QUIZ.EXR") << "title: Water\nanswer: WATERP.DAT\nstep-hints: no\n";
  run("3" + kWater + "?b1<cr>2<cr><cr>", exercise("QUIZ"));
  EXPECT_TRUE(noticed("This exercise is done without step hints: K checks the molecule"))
      << ::testing::PrintToString(m_notices);
  for (const std::string& notice : m_notices) {
    EXPECT_EQ(notice.rfind("next:", 0), std::string::npos);
    EXPECT_EQ(notice.rfind("Hint: candidate", 0), std::string::npos);
  }
}

// A long list of atoms to enter is told as each element's count.
TEST_F(ExerciseHint, ManyAtomsAreCounted) {
  // Propane, as the builder builds it, saved as the answer.
  MolecularGraph propane;
  for (const char* element : {"C", "C", "C", "H", "H", "H", "H", "H", "H", "H", "H"})
    propane.atoms.push_back(GraphAtom{element, 0, std::nullopt});
  propane.bonds = {{0, 1, 1}, {1, 2, 1}, {0, 3, 1}, {0, 4, 1}, {0, 5, 1},
                   {1, 6, 1}, {1, 7, 1}, {2, 8, 1}, {2, 9, 1}, {2, 10, 1}};
  const BuildResult built = plan_build(propane);
  ASSERT_TRUE(built.plan) << built.refusal.text();
  run("3" + built.plan->keys() + "fwPROPANE<cr>Propane<cr>");
  std::ofstream(m_dir / "PROPANE.EXR") << "title: Propane\nanswer: PROPANE.DAT\n";
  run("3?", exercise("PROPANE"));
  EXPECT_EQ(m_notices.back(),
            "next: the atoms: A, then 3 C, 8 H, each with Enter, and Enter once more");
}

// The exercise opened with X leads the hint; the hint changes neither the
// molecule nor the folder, and makes no undo step.
TEST_F(ExerciseHint, OpenedWithXAndOnlyTells) {
  for (const char* other : {"WATERSP.EXR", "ETHYLENE.EXR", "NACL.EXR"})
    std::filesystem::remove(m_dir / other);
  run("3" + kWater + "x<cr>?w");
  EXPECT_TRUE(noticed("next: a sigma bond between atoms 1 and 2, 2p(y) with 1s (B)"))
      << ::testing::PrintToString(m_notices);
  const std::string with_hint = file_text("TEMP.DAT");
  run("3" + kWater + "x<cr>w");
  EXPECT_EQ(file_text("TEMP.DAT"), with_hint);
  // Ctrl-Z after the hint undoes the atoms, the last step that changed them.
  run("3" + kWater + "x<cr>?<^z>");
  EXPECT_TRUE(noticed("Undone: Atoms 1-3 (Ctrl-Y redoes)")) << ::testing::PrintToString(m_notices);
}

}  // namespace
}  // namespace orbiteka::testing

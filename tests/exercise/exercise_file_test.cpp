/*
 * Checks exercise texts in two stages: parsing from memory, which gives either an exercise or a
 * fault with its line, and loading from disk, which also reads the answer molecule the exercise
 * names. The parsing tests need no files, since the answer is only a name at that stage. The
 * loading tests work in a scratch folder and then on the exercises in the source tree, where each
 * answer is run through the molecule check against itself and against the other answers.
 */
#include "exercise/exercise_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/platform/scratch_directory.h"

namespace orbiteka {
namespace {

// Mixes the forms the parser has to accept: a comment line, a repeated task key, criteria parted
// by commas or by spaces alone, and a "No" with a capital.
constexpr const char* kWater = R"(# Water, checked on everything but the geometry.
title: Water from p orbitals
task: Bond two hydrogens to the oxygen's half-filled p orbitals.
task: Leave the oxygen unhybridized.
answer: WATER.DAT
compare: atoms, bonds hybrids lone-pairs
angle-tolerance: 3.5
length-tolerance: 0.05
hint: Oxygen has two half-filled p orbitals.
show-answer: yes
step-hints: No
)";

TEST(ExerciseFile, ReadsEveryKey) {
  const ExerciseParse parsed = parse_exercise(kWater);
  ASSERT_TRUE(parsed.exercise) << parsed.fault.what;
  const Exercise& e = *parsed.exercise;
  EXPECT_EQ(e.title, "Water from p orbitals");
  // Repeated task lines add up in file order, unlike title, where a second line is a fault.
  EXPECT_EQ(e.task,
            (std::vector<std::string>{"Bond two hydrogens to the oxygen's half-filled p orbitals.",
                                      "Leave the oxygen unhybridized."}));
  EXPECT_EQ(e.answer_file, "WATER.DAT");
  EXPECT_EQ(e.compared, (std::vector<Criterion>{Criterion::atoms, Criterion::bonds,
                                                Criterion::hybrids, Criterion::lone_pairs}));
  EXPECT_EQ(e.tolerance, (Tolerance{3.5, 0.05}));
  EXPECT_EQ(e.hints, std::vector<std::string>{"Oxygen has two half-filled p orbitals."});
  EXPECT_TRUE(e.show_answer);
  EXPECT_FALSE(e.step_hints);
}

TEST(ExerciseFile, LeftOutKeysTakeTheirDefaults) {
  // The CR LF line ends are deliberate: the other parsing texts here end their lines with LF
  // alone.
  const ExerciseParse parsed = parse_exercise("title: H2\r\nanswer: H2.DAT\r\n");
  ASSERT_TRUE(parsed.exercise) << parsed.fault.what;
  // Without a compare line every criterion is compared, in the order of kCriteria.
  EXPECT_EQ(parsed.exercise->compared, std::vector<Criterion>(kCriteria.begin(), kCriteria.end()));
  EXPECT_EQ(parsed.exercise->tolerance, Tolerance{});
  EXPECT_FALSE(parsed.exercise->show_answer);
  EXPECT_TRUE(parsed.exercise->step_hints);
}

TEST(ExerciseFile, ABadLineIsRefusedWithItsNumberAndWhatIsWrong) {
  struct Case {
    const char* text;
    const char* fault;
  };
  const Case cases[] = {
      {"title: A\nanswer: A.DAT\nsolution: B.DAT\n",
       "X.EXR line 3: \"solution\" is no exercise key (title, task, answer, compare, "
       "angle-tolerance, length-tolerance, hint, show-answer, step-hints)"},
      {"title: A\njust words\n", "X.EXR line 2: \"just words\" is not a key: value line"},
      {"title: A\ntitle: B\nanswer: A.DAT\n", "X.EXR line 2: a second title line"},
      {"title:\nanswer: A.DAT\n", "X.EXR line 1: the title is empty"},
      {"title: A\nanswer:\n", "X.EXR line 2: the answer names no file"},
      {"title: A\nanswer: A.DAT\ncompare: atoms bond\n",
       "X.EXR line 3: \"bond\" is no criterion (atoms, bonds, charges, hybrids, lone-pairs, "
       "geometry)"},
      {"title: A\nanswer: A.DAT\ncompare: ,\n",
       "X.EXR line 3: compare names no criterion (atoms, bonds, charges, hybrids, lone-pairs, "
       "geometry)"},
      {"title: A\nanswer: A.DAT\n\n# tight\nangle-tolerance: -1\n",
       "X.EXR line 5: the angle tolerance must be a number of degrees from 0 to 180"},
      {"title: A\nanswer: A.DAT\nangle-tolerance: 2 degrees\n",
       "X.EXR line 3: the angle tolerance must be a number of degrees from 0 to 180"},
      {"title: A\nanswer: A.DAT\nlength-tolerance: nan\n",
       "X.EXR line 3: the length tolerance must be a number of angstrom from 0 to 10"},
      {"title: A\nanswer: A.DAT\nshow-answer: maybe\n",
       "X.EXR line 3: show-answer must be yes or no"},
      {"title: A\nanswer: A.DAT\nstep-hints: off\n", "X.EXR line 3: step-hints must be yes or no"},
      {"title: A\nanswer: A.DAT\nstep-hints: no\nstep-hints: no\n",
       "X.EXR line 4: a second step-hints line"},
      {"title: A\nhint:\nanswer: A.DAT\n", "X.EXR line 2: the hint is empty"},
      {"answer: A.DAT\n", "X.EXR: there is no title line"},
      {"title: A\n", "X.EXR: there is no answer line"},
      {"", "X.EXR: there is no title line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ExerciseParse parsed = parse_exercise(c.text);
    EXPECT_FALSE(parsed.exercise);
    // The parser never learns the file name; it is put in front only when the fault is described.
    EXPECT_EQ(describe_exercise_fault("X.EXR", parsed.fault), c.fault);
  }
}

class ExerciseLoading : public testing::ScratchDirectoryTest {};

TEST_F(ExerciseLoading, TheAnswerIsReadFromTheExercisesFolder) {
  // WATER.DAT is copied into class alone, while the exercise names it without a folder, so the
  // load depends on the answer being looked up beside the exercise.
  std::filesystem::create_directory("class");
  std::filesystem::copy_file(std::string(ORBITEKA_SOURCE_DIR) + "/molecules/WATER.DAT",
                             "class/WATER.DAT");
  // The unnamed stream is destroyed at the end of this statement, which writes out and closes the
  // file before load_exercise opens it.
  std::ofstream("class/WATER.exr") << kWater;
  Files files;
  const ExerciseLoad load = load_exercise(files, "class/WATER.exr");
  ASSERT_TRUE(load.loaded) << load.failure;
  // Water: one oxygen and two hydrogens.
  EXPECT_EQ(load.loaded->answer.atoms.size(), 3u);
  // A molecule file as the exercise: every criterion, titled by its name.
  const ExerciseLoad plain = load_exercise(files, "class/WATER.DAT");
  ASSERT_TRUE(plain.loaded) << plain.failure;
  EXPECT_EQ(plain.loaded->exercise.title, "Water");
  EXPECT_EQ(plain.loaded->exercise.compared.size(), kCriteria.size());
  // Both routes must give an equal structure, since both read the same WATER.DAT.
  EXPECT_EQ(plain.loaded->answer, load.loaded->answer);
}

}  // namespace
}  // namespace orbiteka

namespace orbiteka {
namespace {

// Built from the source folder, so the test does not depend on the directory it is started in.
const std::filesystem::path kExercises = std::filesystem::path(ORBITEKA_SOURCE_DIR) / "exercises";

// The exercises that come with the program: each reads with its answer, the
// answer passes its own check, and no two answers are the same molecule.
TEST(ExercisesThatComeWithTheProgram, EachReadsAndItsAnswerPasses) {
  Files files;
  std::vector<LoadedExercise> all;
  for (const auto& entry : std::filesystem::directory_iterator(kExercises)) {
    // load_exercise takes plain molecule files as well, so a successful load could not tell an
    // exercise from an answer lying in the same folder; the name has to decide.
    if (!is_exercise_file_name(entry.path().string())) continue;
    SCOPED_TRACE(entry.path().filename().string());
    ExerciseLoad load = load_exercise(files, entry.path().string());
    // A failed load ends the whole test here, so exercises not yet visited go unchecked in that
    // run.
    ASSERT_TRUE(load.loaded) << load.failure;
    const LoadedExercise& e = *load.loaded;
    EXPECT_FALSE(e.exercise.task.empty());
    EXPECT_FALSE(e.exercise.hints.empty());
    EXPECT_TRUE(
        check_molecule(e.answer, e.answer, e.exercise.compared, e.exercise.tolerance).passed());
    // Moves the exercise out from under e, so it has to stay the last step of the loop body.
    all.push_back(std::move(*load.loaded));
  }
  // Adding or removing an exercise means changing this number. It also keeps the test from passing
  // on an empty folder, where the loops would check nothing.
  ASSERT_EQ(all.size(), 10u);
  const std::vector<Criterion> every(kCriteria.begin(), kCriteria.end());
  // Starting j at i + 1 takes each pair once and never an answer with itself: 45 pairs for 10
  // exercises.
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      SCOPED_TRACE(all[i].exercise.title + " and " + all[j].exercise.title);
      // Compares on every criterion with the default tolerance, not on those of either exercise,
      // so two answers may agree in some criteria as long as at least one tells them apart.
      EXPECT_FALSE(check_molecule(all[i].answer, all[j].answer, every).passed());
    }
}

}  // namespace
}  // namespace orbiteka

// orbiteka-check on a class: thirty molecule files built by the program from
// key scripts, right ones and wrong ones of each kind, checked against the
// water exercise; the table on standard output, the page and the exit
// status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/app_run.h"

namespace orbiteka::testing {
namespace {

// The leading 3 picks the monitor, as in the picture tests' scripts, then the atoms are typed in
// turn and an empty entry ends the list. Oxygen so becomes atom 1 and the hydrogens atoms 2 and 3,
// the numbers kBonds relies on.
const std::string kBuild = "3ao<cr>h<cr>h<cr><cr>";
// Joins atom 1 to atom 2 and then atom 1 to atom 3, by number and not by element. It only makes
// water after a build that enters the oxygen first, so R03 and R04, which enter it second and
// third, spell out their own bond keys.
const std::string kBonds = "b1<cr>2<cr><cr>1<cr>b1<cr>3<cr><cr>1<cr>";

// One file of the class and the result expected for it. A file comes either from keys or from
// text, and keys win: text is used only when keys is empty, and when both are empty (W18) the file
// is written with nothing in it.
struct Student {
  const char* file;
  std::string keys;  // the keys that build it and write it (empty: `text` is the file)
  // Holds passed, the six criteria and the first difference. A dash marks a criterion that was not
  // compared: wrong atoms leave the other five dashed, wrong bonds only the geometry. A file that
  // cannot be compared at all has empty fields there. A difference that contains a comma stands in
  // CSV quotes.
  const char* row;   // the CSV row after the file's name
  std::string text = {};
};

// The order here is the order of the rows in the table. Each name needs exactly three characters
// before .DAT, because SetUp cuts the name to save under from them. Adding or removing an entry
// also changes the "9 of 30 files right." that the page is searched for. W19 names R02.DAT as its
// group, and other tests use several entries by name, so renaming one reaches further than this
// list.
std::vector<Student> the_class() {
  return {
      {"R01.DAT", kBuild + kBonds + "my90<cr>", "yes,right,right,right,right,right,right,"},
      {"R02.DAT", kBuild + kBonds, "yes,right,right,right,right,right,right,"},
      {"R03.DAT", "3ah<cr>o<cr>h<cr><cr>b2<cr>1<cr><cr>1<cr>b2<cr>3<cr><cr>1<cr>",
       "yes,right,right,right,right,right,right,"},
      {"R04.DAT", "3ah<cr>h<cr>o<cr><cr>b3<cr>2<cr><cr>1<cr>b3<cr>1<cr><cr>1<cr>mx45<cr>",
       "yes,right,right,right,right,right,right,"},
      {"R05.DAT", kBuild + kBonds + "mz30<cr>mx20<cr>", "yes,right,right,right,right,right,right,"},
      {"R06.DAT", kBuild + kBonds + "e", "yes,right,right,right,right,right,right,"},
      {"R07.DAT", kBuild + kBonds + "ma<right><right><up><cr>",
       "yes,right,right,right,right,right,right,"},
      {"R08.DAT", kBuild + kBonds + "my-90<cr>mz90<cr>",
       "yes,right,right,right,right,right,right,"},
      {"W01.DAT", "3ao<cr>f<cr>h<cr><cr>" + kBonds,
       "no,wrong,-,-,-,-,-,there are fewer hydrogen atoms than in the answer"},
      {"W02.DAT", "3as<cr>h<cr>h<cr><cr>" + kBonds,
       "no,wrong,-,-,-,-,-,there are fewer oxygen atoms than in the answer"},
      {"W03.DAT", "3ao<cr>h<cr>h<cr>h<cr><cr>" + kBonds,
       "no,wrong,-,-,-,-,-,there are more hydrogen atoms than in the answer"},
      {"W04.DAT", "3ao<cr>h<cr><cr>b1<cr>2<cr><cr>1<cr>",
       "no,wrong,-,-,-,-,-,there are fewer hydrogen atoms than in the answer"},
      {"W05.DAT", "3", "no,wrong,-,-,-,-,-,the molecule has no atoms yet"},
      {"W06.DAT", kBuild + "b1<cr>2<cr><cr>1<cr>",
       "no,right,wrong,right,right,right,-,an O-H bond of the answer is missing"},
      {"W07.DAT", kBuild,
       "no,right,wrong,right,right,right,-,an O-H bond of the answer is missing"},
      {"W08.DAT", kBuild + "b1<cr>2<cr><cr>1<cr>b2<cr>3<cr><cr>1<cr>",
       "no,right,wrong,right,right,right,-,an O-H bond of the answer is missing"},
      // A hybrid the table names but that cannot be made leaves no lobes.
      {"R09.DAT", kBuild + "h1<cr>3<cr>" + kBonds, "yes,right,right,right,right,right,right,"},
      {"W10.DAT", kBuild + "i1<cr>1<cr>" + kBonds,
       "no,right,wrong,wrong,right,wrong,-,an O-H bond of the answer is missing"},
      {"W11.DAT", kBuild + "h1<cr>5<cr>" + kBonds,
       "no,right,right,right,wrong,right,wrong,one oxygen has sp lobes where the answer has "
       "another hybrid"},
      {"W12.DAT", kBuild + "h1<cr>1<cr>" + kBonds,
       "no,right,right,right,wrong,right,wrong,one oxygen has sp_5 lobes where the answer has "
       "another hybrid"},
      {"W13.DAT", kBuild + "b1<cr>2<cr>a2<cr>b1<cr>3<cr><cr>1<cr>",
       "no,right,right,right,right,wrong,right,one oxygen has 1 free electron pair where the "
       "answer has another number"},
      {"W14.DAT", kBuild + "b1<cr>2<cr>a1<cr>b1<cr>3<cr><cr>1<cr>",
       "no,right,right,right,right,wrong,right,one oxygen has 1 free electron pair where the "
       "answer has another number"},
      {"W15.DAT", kBuild + kBonds + "mm<sp><sp><cr><right><right><right><cr>",
       "no,right,right,right,right,right,wrong,\"one O-H bond is 1.238 angstrom long, more than "
       "0.02 angstrom from the answer's\""},
      {"W16.DAT", kBuild + kBonds + "mm<cr><up><up><cr>",
       "no,right,right,right,right,right,wrong,\"one O-H bond is 0.782 angstrom long, more than "
       "0.02 angstrom from the answer's\""},
      {"W17.DAT", "", "no,,,,,,,W17.DAT line 2: not a molecule file record",
       "chemical_name(\"Water\")\r\nthis is no record\r\n"},
      {"W18.DAT", "", "no,,,,,,,W18.DAT holds no molecule", ""},
      {"W19.DAT", "", "no,,,,,,,W19.DAT holds groups: a check compares a molecule without groups",
       "addfile(1,\"R02.DAT\",0,0,0,0,0,0,0)\r\n"},
      {"W20.DAT", kBuild + kBonds + "mm<sp><cr><down><down><down><cr>",
       "no,right,right,right,right,right,wrong,\"one O-H bond is 0.632 angstrom long, more than "
       "0.02 angstrom from the answer's\""},
      {"W21.DAT", kBuild + "i2<cr>1<cr>" + kBonds,
       "no,right,wrong,wrong,right,wrong,-,an O-H bond of the answer is missing"},
      {"W22.DAT", "3ao<cr>h<cr><cr>",
       "no,wrong,-,-,-,-,-,there are fewer hydrogen atoms than in the answer"},
  };
}

class ClassCheck : public ::testing::Test {
 protected:
  // Runs before each test, so every test builds the whole class anew. A failed ASSERT here leaves
  // SetUp at once, and gtest then skips the test body instead of checking a half-built class.
  void SetUp() override {
    ASSERT_FALSE(m_dir.path().empty());
    std::filesystem::copy_file(std::string(ORBITEKA_SOURCE_DIR) + "/molecules/WATER.DAT",
                               m_dir.path() / "WATER.DAT");
    // Has no compare or tolerance line, so the checker's defaults apply: all six criteria get a
    // column, and the expected rows quote a length tolerance of 0.02 angstrom.
    write_file(m_dir.path() / "WATER.EXR",
               "title: Water\ntask: Build water: two O-H sigma bonds.\nanswer: WATER.DAT\n");
    for (const Student& student : the_class()) {
      SCOPED_TRACE(student.file);
      if (student.keys.empty()) {
        write_file(m_dir.path() / student.file, student.text);
        continue;
      }
      // "R01.DAT" gives "R01". The name is typed without its extension, and the check below
      // expects the program to have added .DAT.
      const std::string name = std::string(student.file).substr(0, 3);
      // The keys are quoted because the shell would otherwise take the < and > of <cr> as
      // redirections. The cd makes the program save into the test's folder.
      const CommandResult built =
          run_command("cd " + shell_quote(m_dir.path().string()) + " && " +
                      shell_quote(program_path("orbiteka-script")) + " " +
                      shell_quote(student.keys + "fw" + name + "<cr>Water<cr>") + " >/dev/null");
      ASSERT_EQ(built.status, 0);
      // The exit status alone does not prove the save: orbiteka-script also ends with 0 when a
      // file could not be written, as the save fault tests expect.
      ASSERT_TRUE(std::filesystem::exists(m_dir.path() / student.file));
    }
  }

  // The arguments go to the shell unquoted so that one string can carry several of them, which
  // means file names in them must not contain spaces. Standard error is merged into the output, so
  // comparing the output covers messages and table alike.
  CommandResult check(const std::string& arguments) {
    return run_command("cd " + shell_quote(m_dir.path().string()) + " && " +
                       shell_quote(program_path("orbiteka-check")) + " " + arguments + " 2>&1");
  }

  TempDir m_dir;
};

TEST_F(ClassCheck, EachFileGetsItsRowAndTheFirstDifference) {
  std::string files, want =
                         "file,passed,atoms,bonds,charges,hybrids,lone-pairs,geometry,"
                         "first difference\n";
  // Each name brings its own leading space, so the list can follow the exercise's name directly.
  for (const Student& student : the_class()) {
    files += std::string(" ") + student.file;
    want += std::string(student.file) + "," + student.row + "\n";
  }
  // The exercise file, and the answer itself taken as the exercise.
  for (const std::string exercise : {"WATER.EXR", "WATER.DAT"}) {
    SCOPED_TRACE(exercise);
    const CommandResult result = check(exercise + files + " --html class.html");
    // One wrong file is enough for status 1, while the two right files checked at the end of this
    // test give 0.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, want);
    // Read inside the loop because the second run writes the same page name again.
    const std::string page = read_file(m_dir.path() / "class.html");
    EXPECT_NE(page.find("<h1>Water</h1>"), std::string::npos);
    EXPECT_NE(page.find("9 of 30 files right."), std::string::npos);
    EXPECT_NE(
        page.find(
            "<tr class=\"wrong\"><td>W16.DAT</td><td>no</td><td>right</td><td>right</td>"
            "<td>right</td><td>right</td><td>right</td><td>wrong</td><td>one O-H bond "
            "is 0.782 angstrom long, more than 0.02 angstrom from the answer&#39;s</td></tr>"),
        std::string::npos)
        << page;
  }
  // The class's files are as they were.
  EXPECT_EQ(check("WATER.EXR R01.DAT R02.DAT").status, 0);
}

// The exercise's own criteria and tolerances: lengths let through, the
// angle the moved atom made is told.
TEST_F(ClassCheck, TheExerciseSaysWhatIsComparedAndHowClosely) {
  // Only geometry is compared, so the table has that single criterion column. With a length
  // tolerance of 1 angstrom, W16's 0.782 angstrom bond passes and its 103.9 degree angle is
  // reported instead. W11, told apart by its hybrid in the full check, now fails on its angle of
  // 180.0 degrees.
  write_file(m_dir.path() / "ANGLES.EXR",
             "title: Angles\nanswer: WATER.DAT\ncompare: geometry\nlength-tolerance: 1\n"
             "angle-tolerance: 5\n");
  const CommandResult result = check("ANGLES.EXR R02.DAT W16.DAT W11.DAT");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output,
            "file,passed,geometry,first difference\nR02.DAT,yes,right,\n"
            "W16.DAT,no,wrong,\"one H-O-H angle is 103.9 degrees, more than 5 "
            "degrees from the answer's\"\nW11.DAT,no,wrong,\"one H-O-H angle is "
            "180.0 degrees, more than 5 degrees from the answer's\"\n");
}

// Mistakes in the command line itself end with status 2, and an exercise that is absent or
// unusable with status 1. The whole output is compared, so these runs must print the message and
// no table.
TEST_F(ClassCheck, WrongCommandLinesAndBadExercises) {
  struct Case {
    const char* arguments;
    int status;
    const char* error;
  };
  const Case cases[] = {
      {"", 2, "orbiteka-check: give an exercise and at least one molecule file (see --help)\n"},
      {"WATER.EXR", 2,
       "orbiteka-check: give an exercise and at least one molecule file (see --help)\n"},
      {"--colour WATER.EXR R01.DAT", 2, "orbiteka-check: unknown option --colour (see --help)\n"},
      {"WATER.EXR R01.DAT --html", 2, "orbiteka-check: --html needs a file name (see --help)\n"},
      {"NONE.EXR R01.DAT", 1, "orbiteka-check: NONE.EXR is not there\n"},
      {"NONE.DAT R01.DAT", 1, "orbiteka-check: NONE.DAT is not there\n"},
      {"BAD.EXR R01.DAT", 1,
       "orbiteka-check: BAD.EXR line 2: \"anser\" is no exercise key (title, task, answer, "
       "compare, "
       "angle-tolerance, length-tolerance, hint, show-answer, step-hints)\n"},
      {"LOST.EXR R01.DAT", 1, "orbiteka-check: LOST.EXR: the answer GONE.DAT is not there\n"},
      {"GROUPS.EXR R01.DAT", 1,
       "orbiteka-check: GROUPS.EXR: the answer W19.DAT holds groups: a check compares a molecule "
       "without groups\n"},
      {"EMPTY.EXR R01.DAT", 1, "orbiteka-check: EMPTY.EXR: the answer W05.DAT holds no atoms\n"},
      {"W18.DAT R01.DAT", 1, "orbiteka-check: W18.DAT holds no molecule\n"},
  };
  write_file(m_dir.path() / "BAD.EXR", "title: Water\nanser: WATER.DAT\n");
  // GONE.DAT is never created, so the exercise itself reads well and only its answer is absent.
  write_file(m_dir.path() / "LOST.EXR", "title: Lost\nanswer: GONE.DAT\n");
  // W19.DAT and W05.DAT come from the class that SetUp built: the first holds a group, the second
  // a molecule without atoms.
  write_file(m_dir.path() / "GROUPS.EXR", "title: Groups\nanswer: W19.DAT\n");
  write_file(m_dir.path() / "EMPTY.EXR", "title: Nothing\nanswer: W05.DAT\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const CommandResult result = check(c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.output, c.error);
  }
}

}  // namespace
}  // namespace orbiteka::testing

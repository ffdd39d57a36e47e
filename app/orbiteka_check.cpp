// orbiteka-check: a class's molecule files checked against an exercise, one
// CSV row per file on standard output and, with --html, a page for the
// teacher. The same check as the program's; it reads the files and never
// changes them.
#include <iostream>
#include <string>
#include <vector>

#include "exercise/check_report.h"
#include "exercise/exercise_file.h"
#include "platform/base/files.h"

namespace {

using namespace orbiteka;

constexpr const char* kUsage =
    "usage: orbiteka-check [--html OUT.html] EXERCISE FILE...\n"
    "Checks each molecule FILE against the EXERCISE (an exercise file, or a\n"
    "molecule file taken as the answer, compared on every criterion with the\n"
    "default tolerances) and writes one CSV row per file: each criterion\n"
    "right or not, and the first difference. --html also writes the table as\n"
    "a page. Exit status 0 when every file passes, 1 when some do not or the\n"
    "exercise cannot be read, 2 for a wrong command line.\n";

// Hands the status back so that a caller can print and leave in one statement, as in return
// fail(why). The message goes to standard error, apart from the CSV on standard output.
int fail(const std::string& why, int status = 1) {
  std::cerr << "orbiteka-check: " << why << "\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::string html;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--html") {
      if (i + 1 >= argc) return fail("--html needs a file name (see --help)", 2);
      // The next argument is taken as the page's name whatever it looks like, and a later --html
      // replaces an earlier one.
      html = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is one character long, so it passes this test and counts as a file name.
      return fail("unknown option " + arg + " (see --help)", 2);
    } else {
      names.push_back(arg);
    }
  }
  // The first name is the exercise and the rest are molecules, so two names are the least that
  // gives a row.
  if (names.size() < 2)
    return fail("give an exercise and at least one molecule file (see --help)", 2);

  Files files;
  const ExerciseLoad load = load_exercise(files, names.front());
  if (!load.loaded) return fail(load.failure);
  // A reference into load, which has to outlive the loop and both reports below.
  const LoadedExercise& exercise = *load.loaded;

  std::vector<ClassRow> rows;
  for (std::size_t i = 1; i < names.size(); ++i) {
    ClassRow row;
    row.file = names[i];
    const CheckedMolecule model = read_checked_molecule(files, names[i]);
    // A file that gives no facts still gets its row, with the reason in it, and the files after it
    // are checked as usual.
    if (model.facts)
      row.result = check_molecule(*model.facts, exercise.answer, exercise.exercise.compared,
                                  exercise.exercise.tolerance);
    else
      row.failure = model.failure;
    rows.push_back(std::move(row));
  }
  // Flushed before the page is tried, so the rows are already out when writing the page fails.
  std::cout << class_csv(exercise.exercise, rows) << std::flush;
  if (!html.empty() && !files.replace_file(html, class_html(exercise.exercise, rows)))
    return fail("cannot write " + html);
  for (const ClassRow& row : rows)
    if (!row.passed()) return 1;
  return 0;
}

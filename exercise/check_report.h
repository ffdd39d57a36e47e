// A check told as text: the few lines the program shows after a check, and
// a class's checks as a CSV table (one row per student's file) or as an
// HTML page a teacher opens. Pure text from results; reads and writes no
// file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "exercise/exercise_file.h"
#include "exercise/molecule_check.h"

namespace orbiteka {

// One student's file: its check, or why it could not be checked.
struct ClassRow {
  std::string file;
  std::optional<CheckResult> result;
  std::string failure;  // when there is no result
  bool passed() const { return result && result->passed(); }
};

// The lines of a check in the program: "Right: atoms, bonds" and either
// "All right" or "Not yet: <first difference>".
std::vector<std::string> check_lines(const CheckResult& result);

// The header and one row per file: file, passed (yes/no), one column per
// criterion compared (right, wrong, -, too large; empty for a file that
// could not be read), and the first difference or why the file could not
// be read. Lines end in LF; fields with a comma, a quote or a line end are
// quoted.
std::string class_csv(const Exercise& exercise, const std::vector<ClassRow>& rows);
// The same table as a page of its own, with the exercise's title and task.
std::string class_html(const Exercise& exercise, const std::vector<ClassRow>& rows);

}  // namespace orbiteka

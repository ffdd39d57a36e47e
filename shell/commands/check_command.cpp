// The check key: the molecule in memory compared with the exercise's
// answer, told in notices. It reads the store and writes nothing.
#include "exercise/check_report.h"
#include "exercise/molecule_check.h"
#include "exercise/reference_geometry.h"
#include "shell/commands/commands.h"
#include "shell/file_picker.h"

namespace orbiteka {

void tell_exercise(Program& program) {
  const Exercise& exercise = program.exercise->exercise;
  program.io.notice("Exercise: " + exercise.title);
  for (const std::string& line : exercise.task) program.io.notice(line);
  program.io.notice("K checks the molecule against the answer");
}

bool open_exercise_command(Program& program) {
  if (program.io.files().list_files("*.EXR").empty()) {
    program.io.notice("There is no exercise file (.EXR) in this folder");
    return false;
  }
  // The path names no directory: the list is the current one's.
  const std::optional<std::string> chosen = choose_file(program.io, "", "*.EXR");
  if (!chosen) return false;
  ExerciseLoad load = load_exercise(program.io.files(), *chosen);
  if (!load.loaded) {
    program.io.notice(load.failure);
    return false;
  }
  program.exercise = std::move(load.loaded);
  // The hint key now leads towards this exercise's answer, not towards a
  // molecule imported before.
  program.target.reset();
  tell_exercise(program);
  return true;
}

bool check_command(Program& program) {
  if (!program.store.addfile.empty()) {
    program.io.notice(
        "The molecule is made of groups: the check compares a molecule without groups");
    return true;
  }
  const MoleculeFacts facts = facts_of(program.store);
  const auto real = compare_with_reference(facts);
  if (!program.exercise) {
    program.io.notice("No exercise is open: X opens one of this folder's");
    if (real) program.io.notice(reference_line(*real));
    return true;
  }
  // The window and the terminal show the last notice: the verdict comes
  // last, the real molecule first.
  if (real) program.io.notice(reference_line(*real));
  const LoadedExercise& exercise = *program.exercise;
  const CheckResult result = check_molecule(facts, exercise.answer, exercise.exercise.compared,
                                            exercise.exercise.tolerance);
  const std::vector<std::string> lines = check_lines(result);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) program.io.notice(lines[i]);
  if (!result.passed()) {
    for (const std::string& hint : exercise.exercise.hints) program.io.notice("Hint: " + hint);
    if (exercise.exercise.show_answer)
      program.io.notice("The answer is " + exercise.exercise.answer_file + ": F R reads it");
  }
  program.io.notice(lines.back());
  return true;
}

}  // namespace orbiteka

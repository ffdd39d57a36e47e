// The check key: the molecule in memory compared with the exercise's
// answer, told in notices. It reads the store and writes nothing.
#include "exercise/check_report.h"
#include "exercise/molecule_check.h"
#include "exercise/reference_geometry.h"
#include "shell/commands/commands.h"

namespace orbiteka {

void tell_exercise(Program& program) {
  const Exercise& exercise = program.exercise->exercise;
  program.io.notice("Exercise: " + exercise.title);
  for (const std::string& line : exercise.task) program.io.notice(line);
  program.io.notice("F6 checks the molecule against the answer");
}

bool check_command(Program& program) {
  if (!program.store.addfile.empty()) {
    program.io.notice("The molecule is made of groups: the check compares a molecule without groups");
    return true;
  }
  const MoleculeFacts facts = facts_of(program.store);
  if (!program.exercise) {
    program.io.notice("No exercise is open: start the program with an exercise file to check against");
  } else {
    const LoadedExercise& exercise = *program.exercise;
    const CheckResult result = check_molecule(facts, exercise.answer, exercise.exercise.compared,
                                              exercise.exercise.tolerance);
    for (const std::string& line : check_lines(result)) program.io.notice(line);
    if (!result.passed())
      for (const std::string& hint : exercise.exercise.hints) program.io.notice("Hint: " + hint);
  }
  if (const auto real = compare_with_reference(facts)) program.io.notice(reference_line(*real));
  return true;
}

}  // namespace orbiteka

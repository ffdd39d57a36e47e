// Molecules of other formats read with F R, built the program's way, and the
// hint key that names the next step towards the molecule last imported, or
// towards the open exercise's answer.
#include "chemistry/molecule_builder.h"
#include "exercise/step_hint.h"
#include "shell/commands/build_run.h"
#include "shell/commands/commands.h"
#include "shell/screen_layout.h"
#include "store/molecule_store.h"

namespace orbiteka {

bool import_molecule(Program& program, const std::string& file_name) {
  Services& io = program.io;
  const ImportedMolecule read = program.import_reader(file_name);
  if (!read.graph) {
    io.notice(file_name + ": " + read.why);
    return false;
  }
  const BuildResult built = plan_build(*read.graph);
  if (!built.plan) {
    io.notice(file_name + " cannot be built: " + built.refusal.text());
    return false;
  }
  std::string why;
  std::optional<MoleculeStore> store = run_build_keys(built.plan->keys(), &why);
  if (!store) {
    io.notice(file_name + " cannot be built: " + why);
    return false;
  }
  // The name of the molecule is the source's, or the file's without its
  // extension.
  std::string name = read.title;
  if (name.find_first_not_of(' ') == std::string::npos)
    name = file_name.substr(0, file_name.rfind('.'));
  store->chemical_name.replace({name});
  // The build's keys leave its last command (Bond) active; the student typed
  // F R, and after a read the Files command is the active one, as a file F W
  // wrote and F R read back holds it: Enter opens the files menu again.
  store->commandactive.replace({active_command(program.store)});
  program.target = import_target(*store, *built.plan);
  program.store = std::move(*store);
  show_view_bar(program);
  for (const std::string& warning : read.warnings) io.notice(file_name + ": " + warning);
  io.notice("Imported " + file_name + ": " +
            format_integer(static_cast<long>(read.graph->atoms.size())) + " atoms built in " +
            format_integer(static_cast<long>(program.target->plan.steps.size())) +
            " steps; ? names them one by one after C");
  return true;
}

bool hint_command(Program& program) {
  if (program.target) {
    program.io.notice(import_step_hint(program.store, *program.target));
    return true;
  }
  if (program.exercise) {
    const LoadedExercise& exercise = *program.exercise;
    if (!exercise.exercise.step_hints) {
      program.io.notice("This exercise is done without step hints: K checks the molecule");
      return true;
    }
    program.io.notice(exercise_step_hint(
        program.store, exercise.answer, plan_answer(exercise.answer, exercise.answer_hybrid_rows)));
    return true;
  }
  program.io.notice(
      "No hint: X opens an exercise, F R imports a molecule (a .smi, .sdf, .mol or .xyz file)");
  return false;
}

}  // namespace orbiteka

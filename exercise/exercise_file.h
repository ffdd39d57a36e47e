// An exercise: a small text file beside molecule files that names a task,
// the answer (a molecule file the teacher built with the program), what a
// check compares and how closely, and hints. Read all or nothing: a bad
// line is refused with its number and what is wrong with it. A molecule
// file may stand for an exercise: it is then the answer, compared on every
// criterion with the default tolerances.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exercise/molecule_check.h"
#include "exercise/molecule_facts.h"
#include "platform/base/files.h"

namespace orbiteka {

struct Exercise {
  std::string title;
  std::vector<std::string> task;  // the task's lines, as the student reads them
  std::string answer_file;        // relative names are taken from the exercise's folder
  std::vector<Criterion> compared;
  Tolerance tolerance;
  std::vector<std::string> hints;
  // Whether a check that is not right may name the answer's file, for the
  // student to read; never otherwise.
  bool show_answer = false;
  // Whether the hint key names the next step towards the answer; a teacher
  // who wants the exercise done without it says no.
  bool step_hints = true;
  bool operator==(const Exercise&) const = default;
};

// Exercise files end in this (any case); others are taken as molecule files.
inline constexpr std::string_view kExerciseExtension = ".EXR";
bool is_exercise_file_name(std::string_view name);

// What is wrong with an exercise text: `line` counts from 1 (0 when the
// fault is the whole file's, such as a missing answer line).
struct ExerciseFault {
  std::size_t line = 0;
  std::string what;
};
struct ExerciseParse {
  std::optional<Exercise> exercise;
  ExerciseFault fault;
};
// Parses an exercise text. Each line is `key: value`, or blank, or a
// comment starting with "#"; title and answer are needed once each, task
// and hint lines add up, compare names criteria (all when left out).
ExerciseParse parse_exercise(std::string_view text);
// "WATER.EXR line 3: ..." or "WATER.EXR: ...".
std::string describe_exercise_fault(const std::string& file_name, const ExerciseFault& fault);

// A molecule read for a check: its facts, or why it cannot be checked.
struct CheckedMolecule {
  std::optional<MoleculeFacts> facts;
  std::string name;     // the molecule name, without blanks at either end
  std::string failure;  // one line, naming the file ("X.DAT line 3: ...")
};
// Reads a molecule file for a check. A file that cannot be read, has a bad
// line or holds groups fails. Reads only.
CheckedMolecule read_checked_molecule(Files& files, const std::string& file_name);

// An exercise with its answer read.
struct LoadedExercise {
  Exercise exercise;
  MoleculeFacts answer;
  // For each atom of the answer (in its facts' order), the row of its
  // element's hybrid table the answer's file records (0: none), for the hint
  // key's plan; empty when not known, and the hint then goes by the hybrid
  // names of the facts.
  std::vector<int> answer_hybrid_rows = {};
};
struct ExerciseLoad {
  std::optional<LoadedExercise> loaded;
  std::string failure;  // one line, naming the file and what is wrong
};
// Reads the exercise file and its answer (or a molecule file as an exercise,
// titled by its molecule name or else its file name). Fails, saying why,
// when the exercise has a bad line, or its answer is missing, unreadable,
// has a bad line, holds groups or has no atoms. Reads only.
ExerciseLoad load_exercise(Files& files, const std::string& file_name);

}  // namespace orbiteka

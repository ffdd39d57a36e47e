/*
 * Turns an exercise text into an Exercise and pairs it with the facts of its answer molecule.
 * load_exercise is the main path: it parses the text, works out the answer's path, loads that file
 * into a temporary MoleculeStore and keeps the facts, name and hybrid rows drawn from it. A
 * molecule file given in place of an exercise skips the parsing and serves as its own answer.
 * Failures come back as one line of text, and the first one found ends the work.
 */
#include "exercise/exercise_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "chemistry/hybridization.h"
#include "store/molecule_file.h"
#include "store/tables.h"

namespace orbiteka {

namespace {

// Exercise files are small; anything larger is no exercise.
constexpr std::size_t kMaxExerciseBytes = 64 * 1024;
// The refusals in parse_exercise spell these limits out as 180 and 10, so a change here needs the
// same change in those texts.
constexpr double kMaxAngleToleranceDeg = 180;
constexpr double kMaxLengthToleranceAngstrom = 10;

// Gives a view into the caller's characters, so the result lives no longer than they do. A
// carriage return is dropped at the end only, which lets lines ending in CR LF read the same as
// lines ending in LF.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

std::string lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values other than EOF, and a plain char can be negative
  // for a byte above 127, hence the cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Takes the text only if std::from_chars uses up all of it: "5" passes, while "5 deg", "+5" and an
// empty text do not. from_chars also reads "nan", which would slip through both range comparisons,
// so finiteness is tested on its own. Both 0 and `largest` are allowed.
std::optional<double> number_in(std::string_view text, double largest) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      value < 0 || value > largest)
    return std::nullopt;
  return value;
}

// Keeps the slash, so a name can be appended directly: "LESSON/WATER.EXR" gives "LESSON/". Without
// a slash the folder is empty and the appended name stays as it is.
std::string folder_of(const std::string& file_name) {
  const auto slash = file_name.find_last_of('/');
  return slash == std::string::npos ? std::string() : file_name.substr(0, slash + 1);
}

std::string base_name(const std::string& file_name) {
  const auto slash = file_name.find_last_of('/');
  return slash == std::string::npos ? file_name : file_name.substr(slash + 1);
}

std::string all_criteria() {
  std::string names;
  for (const Criterion c : kCriteria) {
    if (!names.empty()) names += ", ";
    names += criterion_name(c);
  }
  return names;
}

// Kept by hand for the unknown-key message; a key added to the chain in parse_exercise has to be
// added here as well.
constexpr std::string_view kKeys =
    "title, task, answer, compare, angle-tolerance, "
    "length-tolerance, hint, show-answer, step-hints";

}  // namespace

bool is_exercise_file_name(std::string_view name) {
  // The strict comparison turns away a name that is nothing but the extension, and keeps the
  // subtraction below from wrapping round for shorter names.
  return name.size() > kExerciseExtension.size() &&
         lower(name.substr(name.size() - kExerciseExtension.size())) == lower(kExerciseExtension);
}

// Stops at the first bad line, so a caller gets either a whole exercise or one fault. Optional
// lines that are left out keep the defaults of Exercise, except `compared`, which is filled in at
// the end.
ExerciseParse parse_exercise(std::string_view text) {
  Exercise exercise;
  bool have_title = false, have_answer = false, have_compare = false, have_angle = false,
       have_length = false, have_show = false, have_steps = false;
  std::size_t line_no = 0;
  // Holds line_no by reference, so a fault carries the number of the line being read at the moment
  // of the call.
  const auto fail = [&](std::string what) {
    return ExerciseParse{std::nullopt, ExerciseFault{line_no, std::move(what)}};
  };
  while (!text.empty()) {
    ++line_no;
    const auto end = text.find('\n');
    std::string_view line = trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    // Only the first colon separates, so a value may hold more of them: "task: Note: use O" has
    // the value "Note: use O".
    const auto colon = line.find(':');
    if (colon == std::string_view::npos)
      return fail("\"" + std::string(line.substr(0, 40)) + "\" is not a key: value line");
    const std::string key = lower(trimmed(line.substr(0, colon)));
    const std::string_view value = trimmed(line.substr(colon + 1));
    const auto once = [&](bool& seen) {
      if (seen) return false;
      seen = true;
      return true;
    };
    if (key == "title") {
      if (!once(have_title)) return fail("a second title line");
      if (value.empty()) return fail("the title is empty");
      exercise.title = value;
    } else if (key == "task") {
      // An empty value is kept here, unlike for a hint, so a bare "task:" puts a blank line into
      // the task.
      exercise.task.emplace_back(value);
    } else if (key == "hint") {
      if (value.empty()) return fail("the hint is empty");
      exercise.hints.emplace_back(value);
    } else if (key == "answer") {
      if (!once(have_answer)) return fail("a second answer line");
      if (value.empty()) return fail("the answer names no file");
      exercise.answer_file = value;
    } else if (key == "compare") {
      if (!once(have_compare)) return fail("a second compare line");
      std::string_view rest = value;
      while (!rest.empty()) {
        const auto space = rest.find_first_of(" ,\t");
        const std::string_view word = rest.substr(0, space);
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        // Each separator ends a word, so "atoms, bonds" splits into "atoms", an empty word and
        // "bonds"; the empty one is passed over.
        if (word.empty()) continue;
        const auto criterion = criterion_named(lower(word));
        if (!criterion)
          return fail("\"" + std::string(word.substr(0, 20)) + "\" is no criterion (" +
                      all_criteria() + ")");
        if (std::find(exercise.compared.begin(), exercise.compared.end(), *criterion) ==
            exercise.compared.end())
          exercise.compared.push_back(*criterion);
      }
      // Reached by a bare "compare:" or one with separators alone. It is refused, since only a
      // missing compare line stands for every criterion.
      if (exercise.compared.empty())
        return fail("compare names no criterion (" + all_criteria() + ")");
    } else if (key == "angle-tolerance") {
      if (!once(have_angle)) return fail("a second angle-tolerance line");
      const auto degrees = number_in(value, kMaxAngleToleranceDeg);
      if (!degrees) return fail("the angle tolerance must be a number of degrees from 0 to 180");
      exercise.tolerance.angle_deg = *degrees;
    } else if (key == "length-tolerance") {
      if (!once(have_length)) return fail("a second length-tolerance line");
      const auto angstrom = number_in(value, kMaxLengthToleranceAngstrom);
      if (!angstrom) return fail("the length tolerance must be a number of angstrom from 0 to 10");
      exercise.tolerance.length_angstrom = *angstrom;
    } else if (key == "show-answer") {
      if (!once(have_show)) return fail("a second show-answer line");
      const std::string answer = lower(value);
      if (answer != "yes" && answer != "no") return fail("show-answer must be yes or no");
      exercise.show_answer = answer == "yes";
    } else if (key == "step-hints") {
      if (!once(have_steps)) return fail("a second step-hints line");
      const std::string answer = lower(value);
      if (answer != "yes" && answer != "no") return fail("step-hints must be yes or no");
      exercise.step_hints = answer == "yes";
    } else {
      return fail("\"" + key.substr(0, 20) + "\" is no exercise key (" + std::string(kKeys) + ")");
    }
  }
  line_no = 0;
  if (!have_title) return fail("there is no title line");
  if (!have_answer) return fail("there is no answer line");
  if (!have_compare) exercise.compared.assign(kCriteria.begin(), kCriteria.end());
  // Told in their fixed order, however the line lists them.
  std::sort(exercise.compared.begin(), exercise.compared.end());
  return {exercise, {}};
}

std::string describe_exercise_fault(const std::string& file_name, const ExerciseFault& fault) {
  if (fault.line == 0) return file_name + ": " + fault.what;
  return file_name + " line " + std::to_string(fault.line) + ": " + fault.what;
}

namespace {

// Reads the molecule file into `store` for a check; the failure line, or
// empty when it was read.
std::string read_for_check(Files& files, const std::string& file_name, MoleculeStore& store) {
  insert_startup_records(store);
  ReadFault fault;
  if (!load_molecule(files, file_name, store, &fault)) return describe_read_fault(file_name, fault);
  // A file can load without fault and still be refused here, so callers must go by the returned
  // text and not by the state of the store.
  if (!store.addfile.empty())
    return file_name + " holds groups: a check compares a molecule without groups";
  return {};
}

// The hybrid row each atom of the facts took, as its valence record names
// it: the row of the element's table of that order and valence whose lobes
// are the atom's (0 when the atom has no valence record).
std::vector<int> hybrid_rows_of(const MoleculeStore& store, const MoleculeFacts& facts) {
  std::vector<int> rows;
  for (const AtomFacts& atom : facts.atoms) {
    int found = 0;
    const auto valence = store.valencelist.find_first_of_atom(atom.number);
    if (valence) {
      const ValenceList& record = store.valencelist.at(*valence);
      const std::vector<HybridRow> table = hybrids_of(atom.element);
      // Rows count from 1 because 0 stands for none. The first row of the record's order and
      // valence is a fallback; a later one replaces it if its name has a lobe build and equals the
      // atom's hybrid. With rows 2 and 3 both fitting and only row 3 named like the atom, `found`
      // goes from 2 to 3.
      for (std::size_t k = 0; k < table.size(); ++k) {
        if (table[k].order != record.order || table[k].valence != record.valence) continue;
        const bool lobes = find_hybrid_build(table[k].name) != nullptr;
        if (!found || (lobes && table[k].name == atom.hybrid)) found = static_cast<int>(k + 1);
      }
    }
    // Pushed for every atom, found or not, to keep the result index for index with facts.atoms.
    rows.push_back(found);
  }
  return rows;
}

}  // namespace

CheckedMolecule read_checked_molecule(Files& files, const std::string& file_name) {
  MoleculeStore store;
  if (std::string failure = read_for_check(files, file_name, store); !failure.empty())
    return {std::nullopt, {}, failure};
  return {facts_of(store), std::string(trimmed(molecule_name(store))), {}};
}

ExerciseLoad load_exercise(Files& files, const std::string& file_name) {
  Exercise exercise;
  std::string answer_path;
  if (is_exercise_file_name(file_name)) {
    const std::optional<std::string> text = files.read_file(file_name, kMaxExerciseBytes);
    if (!text)
      return {std::nullopt, files.name_exists(file_name)
                                ? file_name + " cannot be read, or is not a small exercise file"
                                : file_name + " is not there"};
    ExerciseParse parsed = parse_exercise(*text);
    if (!parsed.exercise) return {std::nullopt, describe_exercise_fault(file_name, parsed.fault)};
    exercise = std::move(*parsed.exercise);
    // front() relies on parse_exercise having refused an empty answer. For "LESSON/WATER.EXR" with
    // the answer "WATER.DAT" the path becomes "LESSON/WATER.DAT"; a leading slash leaves the name
    // untouched.
    answer_path = exercise.answer_file.front() == '/' ? exercise.answer_file
                                                      : folder_of(file_name) + exercise.answer_file;
  } else {
    exercise.compared.assign(kCriteria.begin(), kCriteria.end());
    exercise.answer_file = base_name(file_name);
    answer_path = file_name;
  }
  MoleculeStore answer_store;
  CheckedMolecule answer;
  answer.failure = read_for_check(files, answer_path, answer_store);
  if (!answer.failure.empty()) {
    const std::string why = "the answer " + answer.failure;
    // The failure already names the molecule file, so the exercise's name is put in front only
    // when the two names differ.
    return {std::nullopt, answer_path == file_name ? answer.failure : file_name + ": " + why};
  }
  answer.facts = facts_of(answer_store);
  answer.name = std::string(trimmed(molecule_name(answer_store)));
  if (answer.facts->atoms.empty())
    return {std::nullopt, answer_path == file_name
                              ? file_name + " holds no atoms to compare with"
                              : file_name + ": the answer " + answer_path + " holds no atoms"};
  // Can hold only for a molecule file, as the parser insists on a title that is not empty.
  if (exercise.title.empty())
    exercise.title = answer.name.empty() ? base_name(file_name) : answer.name;
  // Worked out before the return, which moves the facts away.
  std::vector<int> rows = hybrid_rows_of(answer_store, *answer.facts);
  return {LoadedExercise{std::move(exercise), std::move(*answer.facts), std::move(rows)}, {}};
}

}  // namespace orbiteka

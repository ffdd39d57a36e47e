// The Bond command: the user picks two atoms from the listing and a bond key,
// the bonds they can form are listed as numbered candidates, and the chosen
// one is made, its atoms placed in space and the views redrawn.
#include <string>
#include <vector>

#include "chemistry/bond_placement.h"
#include "chemistry/bonding.h"
#include "chemistry/orbitals.h"
#include "chemistry/placement.h"
#include "exercise/step_hint.h"
#include "shell/commands/commands.h"
#include "shell/display.h"
#include "shell/listing.h"
#include "shell/screen_layout.h"

namespace orbiteka {

namespace {

// After an import, or with an exercise open, the candidate that joins the
// orbitals the molecule aimed at bonds these two atoms through, in a notice.
void hint_candidate(Program& program, const std::vector<ListedCandidate>& lines, Int16 a1,
                    Int16 a2) {
  if (a1 < 1 || a2 < 1) return;
  std::optional<std::pair<std::string, std::string>> orbitals;
  std::optional<Symbol> mark;
  std::optional<IntendedBond> intended;
  if (program.target) {
    intended = import_intended_bond(program.store, *program.target, a1, a2);
  } else if (program.exercise && program.exercise->exercise.step_hints) {
    const LoadedExercise& exercise = *program.exercise;
    intended =
        exercise_intended_bond(program.store, exercise.answer,
                               plan_answer(exercise.answer, exercise.answer_hybrid_rows), a1, a2);
  }
  if (intended) {
    orbitals = std::make_pair(intended->orbital1, intended->orbital2);
    mark = intended->mark;
  }
  if (!orbitals) return;
  for (const ListedCandidate& line : lines) {
    if (line.bond.orbital1 != orbitals->first || line.bond.orbital2 != orbitals->second) continue;
    if (mark && line.bond.mark != *mark) continue;
    program.io.notice("Hint: candidate " + format_integer(line.number) + " joins " +
                      orbitals->first + " of atom " + format_integer(a1) + " with " +
                      orbitals->second + " of atom " + format_integer(a2));
    return;
  }
}

// The longest notice the terminal's row under the screen shows whole.
constexpr std::size_t kNoticeWidth = 80;

// The numbers as a list to read: "2", "2 and 4", "2, 4 and 5", with three
// or more in a row as one range ("1 to 8, 12 and 17").
std::vector<std::string> number_items(const std::vector<Int16>& numbers) {
  std::vector<std::string> items;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    if (j - i >= 2) {
      items.push_back(format_integer(numbers[i]) + " to " + format_integer(numbers[j]));
      i = j + 1;
    } else {
      items.push_back(format_integer(numbers[i]));
      ++i;
    }
  }
  return items;
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
    out += items[i];
  }
  return out;
}

// Tells which candidates would lay an atom on top of another, before the
// user chooses: their bond is tried on a copy of the store. A list too long
// for one line names the first ones and counts the rest.
void warn_of_collisions(Program& program, const std::vector<ListedCandidate>& lines) {
  const std::vector<Int16> colliding = colliding_candidates(program.store, lines);
  if (colliding.empty()) return;
  const std::string head = colliding.size() == 1 ? "Candidate " : "Candidates ";
  const std::string tail =
      std::string(colliding.size() == 1 ? " puts" : " put") + " an atom on top of another";
  std::vector<std::string> items = number_items(colliding);
  std::string text = head + joined(items) + tail;
  for (std::size_t shown = items.size(); text.size() > kNoticeWidth && shown > 1;) {
    --shown;
    std::vector<std::string> first(items.begin(), items.begin() + static_cast<long>(shown));
    first.push_back("others");
    text = head + joined(first) + tail;
  }
  program.io.notice(text);
}

// After a bond that laid an atom on top of another: which, how close, and
// the way back.
void tell_of_collision(Program& program, const Collision& c) {
  const FormatArg distance = c.distance_units / kUnitsPerAngstrom;
  // The angstrom sign in the PC character set, as every notice writes it.
  program.io.notice("Atom " + format_integer(c.atom) + " lies " +
                    format_fields("%.2f", {&distance, 1}) + " \x8F from atom " +
                    format_integer(c.other) + ": Ctrl-Z undoes the bond");
}

// Lists the candidate bonds of two atoms the user names. False when an atom
// number is not an integer or no pair of orbitals can even be looked at.
bool make_bond_candidates(Program& program) {
  Services& io = program.io;
  MoleculeStore& store = program.store;
  if (store.chemical.empty()) {
    io.notice("There are no atoms to bond: A enters atoms");
    return true;
  }

  list_atoms(program, 0);
  io.new_line();
  io.new_line();
  io.write_text("Enter number of 1st atom to bond: ");
  const auto a1 = io.read_integer();
  if (!a1) return false;
  io.write_text("Enter number of 2nd atom to bond: ");
  const auto a2 = io.read_integer();
  if (!a2) return false;
  // Told at once; the candidate list comes out empty or fails for these.
  bool told = false;
  if (*a1 == *a2) {
    io.notice("An atom cannot bond to itself");
    told = true;
  } else {
    for (const Int16 atom : {*a1, *a2})
      if (!first_record_of_atom(store, atom)) {
        io.notice("There is no atom " + format_integer(atom));
        told = true;
        break;
      }
  }

  show_status(program, "a : AntiBond,  d : Dative Bond,  cr : One Elec from each atom");
  io.write_text("Select a, d, or cr  : ");
  io.new_line();
  const std::string key = read_letter(program);

  const auto lines = make_candidates(store, *a1, *a2, key);
  if (!lines) {
    if (!told)
      io.notice("Atoms " + format_integer(*a1) + " and " + format_integer(*a2) +
                " have no orbitals that can bond");
    return false;
  }
  for (const ListedCandidate& line : *lines) {
    io.write_text(candidate_text(line));
    io.new_line();
    if (line.pauses) pause_every_page(program, line.number);
  }
  warn_of_collisions(program, *lines);
  if (program.target || program.exercise) hint_candidate(program, *lines, *a1, *a2);
  return true;
}

// Makes the candidate bond the user picks and places its atoms.
void select_bond(Program& program) {
  Services& io = program.io;
  MoleculeStore& store = program.store;
  io.write_text("Select Bond (use return for none) : ");
  const auto number = io.read_integer();
  if (!number) {
    remove_candidates(store);
    return;
  }
  const auto bond = make_chosen_bond(store, *number);
  if (!bond) {
    io.notice("There is no bond numbered " + format_integer(*number));
    return;
  }
  program.step_label = "Bond " + format_integer(bond->atom1) + "-" + format_integer(bond->atom2);

  const PlacesBefore before = places_before(store, *bond);
  const BondPlacement placement = place_bond(store, *bond);
  for (int i = 0; i < placement.placed; ++i) io.new_line();
  if (placement.failed) return;
  const std::optional<Collision> laid = bond_collision(store, *bond, before);
  refresh_display(program);
  if (laid) tell_of_collision(program, *laid);
}

}  // namespace

bool bond_atoms(Program& program) {
  show_status(program, "Select two atoms to bond");
  if (!make_bond_candidates(program)) return false;
  select_bond(program);
  show_status(program, "     use W and C,R to write/read backup file");
  return true;
}

}  // namespace orbiteka

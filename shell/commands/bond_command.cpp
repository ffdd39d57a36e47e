// The Bond command: the user picks two atoms from the listing and a bond key,
// the bonds they can form are listed as numbered candidates, and the chosen
// one is made, its atoms placed in space and the views redrawn.
#include "chemistry/bonding.h"
#include "chemistry/orbitals.h"
#include "chemistry/placement.h"
#include "shell/commands/commands.h"
#include "shell/display.h"
#include "shell/listing.h"
#include "shell/screen_layout.h"

namespace orbiteka {

namespace {

// After an import, the candidate that joins the orbitals the imported
// molecule bonds these two atoms through, in a notice.
void hint_candidate(Program& program, const std::vector<ListedCandidate>& lines, Int16 a1,
                    Int16 a2) {
  if (a1 < 1 || a2 < 1) return;
  const auto orbitals = planned_orbitals(program.store, *program.target,
                                         static_cast<std::size_t>(a1),
                                         static_cast<std::size_t>(a2));
  if (!orbitals) return;
  for (const ListedCandidate& line : lines) {
    if (line.bond.orbital1 != orbitals->first || line.bond.orbital2 != orbitals->second) continue;
    program.io.notice("Hint: candidate " + format_integer(line.number) + " joins " +
                      orbitals->first + " of atom " + format_integer(a1) + " with " +
                      orbitals->second + " of atom " + format_integer(a2));
    return;
  }
}

// Lists the candidate bonds of two atoms the user names. False when an atom
// number is not an integer or no pair of orbitals can even be looked at.
bool make_bond_candidates(Program& program) {
  Services& io = program.io;
  MoleculeStore& store = program.store;
  if (store.chemical.empty()) return true;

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
  if (program.target) hint_candidate(program, *lines, *a1, *a2);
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

  // The first call starts an empty drawing at the first atom, the second
  // places the second atom from the first, the third the first from the
  // second when only the second had a place.
  const auto place = [&](Int16 a, const Symbol& o, Int16 b, const Symbol& p) {
    const PlaceOutcome outcome = place_bonded_atom(store, a, o, b, p, bond->mark);
    if (outcome == PlaceOutcome::placed) io.new_line();
    return outcome != PlaceOutcome::failed;
  };
  if (!place(bond->atom1, bond->orbital1, bond->atom2, bond->orbital2)) return;
  if (!place(bond->atom1, bond->orbital1, bond->atom2, bond->orbital2)) return;
  if (!place(bond->atom2, bond->orbital2, bond->atom1, bond->orbital1)) return;
  refresh_display(program);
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

// The Ioniz command: the user picks an atom from the listing and one of its
// element's ions, and electrons are taken from or added to the atom's free
// orbitals until it carries that charge.
#include "chemistry/ionization.h"
#include "chemistry/orbitals.h"
#include "shell/commands/commands.h"
#include "shell/listing.h"
#include "shell/screen_layout.h"
#include "store/tables.h"

namespace orbiteka {

bool ionize_atom(Program& program) {
  Services& io = program.io;
  MoleculeStore& store = program.store;
  if (store.chemical.empty()) {
    io.notice("There are no atoms to ionize: A enters atoms");
    return false;
  }

  const auto chosen =
      choose_listed_atom(program, "Select Atom to Ionize : ", "Use 0 for no selection");
  if (!chosen) return false;
  const Int16 atom = chosen->atom_no;

  const std::vector<IonRow> rows = ions_of(chosen->first.element);
  io.write_text("     Valence       Radius");
  io.new_line();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    io.write_integer(static_cast<long>(i + 1));
    io.write_text("      ");
    io.write_integer(rows[i].charge);
    io.write_text("       ");
    io.write_real(rows[i].radius);
    io.new_line();
  }
  show_status(program, "Select Ion (use return for no selection)");
  io.write_text("Select Ion : ");
  const auto choice = io.read_integer();
  if (!choice) return false;
  if (*choice < 1 || static_cast<std::size_t>(*choice) > rows.size()) {
    io.notice("There is no ion row " + format_integer(*choice) + ": rows 1 to " +
              format_integer(static_cast<long>(rows.size())));
    return false;
  }

  // An ionization that would run out of free orbitals part way is refused
  // before any electron moves.
  const Int16 charge = rows[*choice - 1].charge;
  program.step_label = "Ionize atom " + format_integer(atom);
  if (!ionize(store, atom, charge)) {
    io.notice("Atom " + format_integer(atom) + " has too few free orbitals for that charge");
    return false;
  }
  io.write_text("Atom Ionized");
  return true;
}

}  // namespace orbiteka

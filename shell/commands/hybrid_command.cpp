// The Hybrd command: the user picks an atom from the listing and one of its
// element's hybrid rows, and the atom's orbitals are made into the lobes of
// that hybrid.
#include "chemistry/hybridization.h"
#include "chemistry/orbitals.h"
#include "shell/commands/commands.h"
#include "shell/listing.h"
#include "shell/screen_layout.h"
#include "store/tables.h"

namespace orbiteka {

namespace {

constexpr int kValenceColumn = 12;
constexpr int kRadiusColumn = 26;

// The element's hybrid rows, numbered from 1, with valence, order and radius
// in columns.
void show_hybrid_rows(Services& io, const std::vector<HybridRow>& rows) {
  io.write_text("   Name  Valence  Order  Radius");
  io.new_line();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const HybridRow& row = rows[i];
    io.write_integer(static_cast<long>(i + 1));
    io.write_text("  ");
    io.write_text(row.name);
    io.set_cursor(io.screen().cursor_row(), kValenceColumn);
    io.write_integer(row.valence);
    io.write_text("       ");
    io.write_integer(row.order);
    io.set_cursor(io.screen().cursor_row(), kRadiusColumn);
    io.write_real(row.radius);
    io.new_line();
  }
}

}  // namespace

bool hybridize_atom(Program& program) {
  Services& io = program.io;
  MoleculeStore& store = program.store;
  if (store.chemical.empty()) {
    io.notice("There are no atoms to hybridize: A enters atoms");
    return false;
  }

  const auto chosen =
      choose_listed_atom(program, "Select Atom: ", "Select Atom (use return to skip)");
  if (!chosen) return false;
  const Int16 atom = chosen->atom_no;

  const std::vector<HybridRow> rows = hybrids_of(chosen->first.element);
  show_hybrid_rows(io, rows);
  io.write_text("Select Hybrid : ");
  show_status(program, "Select Hybrid (use return for no selection)");
  const auto choice = io.read_integer();
  if (!choice) return false;
  if (*choice < 1 || static_cast<std::size_t>(*choice) > rows.size()) {
    io.notice("There is no hybrid row " + format_integer(*choice) + ": rows 1 to " +
              format_integer(static_cast<long>(rows.size())));
    return false;
  }

  // A name without a build leaves its valence record; a build that cannot
  // complete is refused before anything changes.
  const HybridRow& row = rows[*choice - 1];
  program.step_label = "Hybrid " + std::string(row.name) + " on atom " + format_integer(atom);
  if (hybridize(store, atom, row) != HybridOutcome::built) {
    io.write_text(" Can not make hybrid");
    io.notice("Atom " + format_integer(atom) + " cannot make the hybrid " + std::string(row.name));
  }
  return true;
}

}  // namespace orbiteka

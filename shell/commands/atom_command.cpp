// The Atom command: the periodic chart, then one element symbol per line in
// the entry field inside the chart's "Selected Atoms" box; every accepted
// symbol becomes the next atom.
#include <limits>

#include "geometry/atom_entry.h"
#include "shell/commands/commands.h"
#include "shell/screen_layout.h"

namespace orbiteka {

namespace {

constexpr Int16 kLastNumber = std::numeric_limits<Int16>::max();

}  // namespace

bool enter_atoms(Program& program) {
  Services& io = program.io;
  MoleculeStore& store = program.store;
  // Each chart line fills one row of the work window exactly, so the lines
  // follow each other without line ends.
  for (const std::string& line : periodic_chart()) io.write_text(line);
  io.shift_window(window::kStatus);
  io.clear_window();
  io.write_text("Enter element letters followed by return. Return only returns to main menu");
  io.shift_window(window::kEntry);
  io.clear_window();

  // A failed read (end of input) ends the entry like an empty line.
  const Int16 first_atom = next_atom_number(store);
  std::optional<std::string> line = io.read_line();
  while (line && !line->empty()) {
    const Int16 atom = next_atom_number(store);
    // Atom numbers are 16-bit: the last number cannot be handed out, since
    // the count after it would not fit.
    if (atom == kLastNumber || !append_atom_orbitals(store, atom, to_capitals(*line))) {
      io.write_text("illegal entry");
      io.notice("There is no element " + to_capitals(*line));
      io.new_line();
      line = io.read_line();
      continue;
    }
    line = io.read_line();
    store.atom_count.replace({static_cast<Int16>(atom + 1)});
  }
  io.shift_window(window::kWork);
  io.clear_window();
  const Int16 last_atom = static_cast<Int16>(next_atom_number(store) - 1);
  program.step_label = last_atom == first_atom ? "Atom " + format_integer(first_atom)
                                               : "Atoms " + format_integer(first_atom) + "-" +
                                                     format_integer(last_atom);
  return true;
}

}  // namespace orbiteka

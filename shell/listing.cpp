/*
 * Writes the element and orbital listing into the current window and builds the text lines of the
 * bond candidate listing. For each atom number list_atoms settles the colour first, then writes
 * number and element, and leaves the rest of the line to write_charge and write_orbitals, which
 * both read the atom's orbital records. choose_listed_atom puts a prompt under that listing and
 * checks the answer against the store. The start of each numbered line is read back from the
 * screen by the pointer code, so its layout is more than looks.
 */
#include "shell/listing.h"

#include "chemistry/orbitals.h"
#include "platform/base/number_format.h"
#include "shell/screen_layout.h"
#include "store/tables.h"

namespace orbiteka {

namespace {

constexpr int kGroupOffset = kModelCentre;

// The pointer refers to the record inside the table, not to a copy, so use it before the table
// changes.
const Group* find_group(const MoleculeStore& store, int group_no) {
  const auto ref =
      store.addfile.find_first([&](const Group& group) { return group.group_no == group_no; });
  return ref ? &store.addfile.at(*ref) : nullptr;
}

void write_group_line(Services& io, int group_no, const Group& group) {
  auto centred = [](Int16 offset) { return static_cast<Int16>(offset + kGroupOffset); };
  io.write_integer(group_no);
  io.write_text("  ");
  io.write_text(group.file_name);
  io.write_text("  [");
  io.write_integer(centred(group.x));
  io.write_text(" ");
  io.write_integer(centred(group.y));
  io.write_text(" ");
  io.write_integer(centred(group.z));
  io.write_text("]");
  io.new_line();
}

}  // namespace

// The element comes from the atom's first orbital record, so an atom with a position but no
// orbital record still has a colour here; list_atoms then stops at its own record check.
std::optional<std::uint8_t> atom_colour(const MoleculeStore& store, Int16 atom_no) {
  if (const auto place = store.atomlocation.find_first_of_atom(atom_no))
    return static_cast<std::uint8_t>(store.atomlocation.at(*place).location.colour);
  const auto first = first_record_of_atom(store, atom_no);
  if (!first) return std::nullopt;
  const auto element = find_element(first->element);
  if (!element) return std::nullopt;
  return static_cast<std::uint8_t>(element->colour);
}

void write_charge(Program& program, Int16 atom_no) {
  const MoleculeStore& store = program.store;
  // Searches the atom's free ion records with the given sign test. A record with charge 0 passes
  // neither test and so ends in the blanks; if both signs were present, the negative one would be
  // shown.
  auto charge_where = [&](auto&& sign_test) -> std::optional<Int16> {
    const auto ref = store.chemical.find_first_of_atom(atom_no, [&](const Chemical& record) {
      return record.orbital.name == kIonRecordName && record.orbital.mark == kFreeMark &&
             sign_test(record.orbital.electrons);
    });
    if (!ref) return std::nullopt;
    return store.chemical.at(*ref).orbital.electrons;
  };
  Services& io = program.io;
  if (const auto negative = charge_where([](Int16 q) { return q < 0; })) {
    io.write_text("[ ");
    io.write_integer(*negative);
    io.write_text("] ");
  } else if (const auto positive = charge_where([](Int16 q) { return q > 0; })) {
    io.write_text("[+");
    io.write_integer(*positive);
    io.write_text("] ");
  } else {
    io.write_text("     ");
  }
}

// The mark is tested before the name, so only free records are judged by name and electron count.
// For example a free "1s" with 1 electron gives "1s1," and an empty lobe "sp3'" gives "sp3'0,".
void write_orbitals(Program& program, Int16 atom_no) {
  Services& io = program.io;
  for (const Chemical& record : records_of_atom(program.store, atom_no)) {
    const Orbital& orbital = record.orbital;
    if (orbital.mark != kFreeMark) {
      io.write_text(orbital.mark);
      io.write_integer(orbital.partner);
      io.write_text(",");
    } else if (orbital.name == kIonRecordName) {
      // write_charge shows this record; without the skip a positive charge would be printed again
      // below as if it were an electron count.
      continue;
    } else if (orbital.electrons == 0 && is_lobe_name(orbital.name)) {
      io.write_text(orbital.name);
      io.write_text("0,");
    } else if (orbital.electrons > 0) {
      io.write_text(orbital.name);
      io.write_integer(orbital.electrons);
      io.write_text(",");
    }
  }
}

bool list_atoms(Program& program, int first) {
  Services& io = program.io;
  const MoleculeStore& store = program.store;
  if (first == 0) {
    io.shift_window(window::kWork);
    io.clear_window();
    io.write_text("Element   Orbitals");
    io.new_line();
    first = 1;
  }
  bool wrote_atom = false;
  for (int n = first;; ++n) {
    // Group numbers must follow one another without a gap: the first number without a group falls
    // through to the atom checks, and with no orbital records in the store one of those ends the
    // listing.
    if (store.chemical.empty()) {
      if (const Group* group = find_group(store, n)) {
        write_group_line(io, n, *group);
        continue;
      }
    }
    if (n == next_atom_number(store)) {
      // Every atom line leaves its colour set; the end of the listing puts
      // the text attribute back.
      if (wrote_atom) io.set_attribute(kBrightWhite);
      return true;
    }
    const Int16 atom = static_cast<Int16>(n);
    const auto colour = atom_colour(store, atom);
    if (!colour) return false;
    io.set_attribute(*colour);
    const auto record = first_record_of_atom(store, atom);
    if (!record) return false;
    io.new_line();
    io.write_integer(n);
    // numbered_line in shell/pointer_input.cpp recognises an atom line by the ")" straight after a
    // number in the window's first column; keep that form or pointing at a line stops working.
    io.write_text(")  ");
    io.write_text(record->element);
    write_charge(program, atom);
    write_orbitals(program, atom);
    wrote_atom = true;
  }
}

std::optional<ListedAtom> choose_listed_atom(Program& program, std::string_view prompt,
                                             std::string_view hint) {
  Services& io = program.io;
  list_atoms(program, 0);
  // The first line end closes the last atom line, which list_atoms leaves open; the second leaves
  // a blank line above the prompt.
  io.new_line();
  io.new_line();
  io.write_text(prompt);
  show_status(program, hint);
  const auto atom = io.read_integer();
  if (!atom) return std::nullopt;
  // The answer is checked against the store, not the screen, so an atom beyond the point where the
  // listing ended early can still be chosen.
  const auto first = first_record_of_atom(program.store, *atom);
  if (!first) {
    // 0 is how the user chooses none.
    if (*atom != 0) io.notice("There is no atom " + format_integer(*atom));
    return std::nullopt;
  }
  return ListedAtom{*atom, *first};
}

namespace {

// The program's degrees per radian in the candidate listing.
constexpr double kListingDegreesPerRadian = 57.3;

std::string orbital_text(Int16 atom, std::string_view name, Int16 electrons) {
  return format_integer(atom) + "(" + std::string(name) + format_integer(electrons) + ")";
}

}  // namespace

// lobe_direction is given the name without its first character, "p3'" for "sp3'". An empty name is
// passed on as it is, because substr(1) on it would throw. An angle of pi/2 times 57.3 is 90.007,
// shown as 90.
std::string direction_text(std::string_view mark, std::string_view orbital) {
  const LobeAngles angles = lobe_direction(mark, orbital.empty() ? orbital : orbital.substr(1));
  const FormatArg args[] = {angles.angle1 * kListingDegreesPerRadian,
                            angles.angle2 * kListingDegreesPerRadian};
  return format_fields("  [%3.0,%3.0]", args);
}

// The number and two blanks open both forms because numbered_line takes exactly that as a row to
// choose. A mark that is neither ionic nor sigma is worded as a pi bond.
std::string candidate_text(const ListedCandidate& c) {
  const BondCandidate& b = c.bond;
  if (b.mark == kIonMark) {
    return format_integer(c.number) + "  ionic bond " + format_integer(b.atom1) + "(" +
           format_integer(c.electrons1) + " ion) and " + format_integer(b.atom2) + "(" +
           format_integer(c.electrons2) + " ion)";
  }
  return format_integer(c.number) + "  " + (b.mark == kSigmaMark ? "sigma bond " : "pi bond ") +
         orbital_text(b.atom1, b.orbital1, c.electrons1) + " and " +
         orbital_text(b.atom2, b.orbital2, c.electrons2) + direction_text(b.mark, b.orbital1) +
         direction_text(b.mark, b.orbital2);
}

}  // namespace orbiteka

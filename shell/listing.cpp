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

std::optional<std::uint8_t> atom_colour(const MoleculeStore& store, Int16 atom_no) {
  if (const auto place = store.atomlocation.find_first_of_atom(atom_no))
    return static_cast<std::uint8_t>(store.atomlocation.at(*place).location.colour);
  const Chemical* first = store.chemical.first_of_atom(atom_no);
  if (!first) return std::nullopt;
  const auto element = find_element(first->element);
  if (!element) return std::nullopt;
  return static_cast<std::uint8_t>(element->colour);
}

namespace {

// The texts write_charge and write_orbitals write.
std::string charge_text(const MoleculeStore& store, Int16 atom_no) {
  auto charge_where = [&](auto&& sign_test) -> std::optional<Int16> {
    const auto ref = store.chemical.find_first_of_atom(atom_no, [&](const Chemical& record) {
      return record.orbital.name == kIonRecordName && record.orbital.mark == kFreeMark &&
             sign_test(record.orbital.electrons);
    });
    if (!ref) return std::nullopt;
    return store.chemical.at(*ref).orbital.electrons;
  };
  if (const auto negative = charge_where([](Int16 q) { return q < 0; }))
    return "[ " + format_integer(*negative) + "] ";
  if (const auto positive = charge_where([](Int16 q) { return q > 0; }))
    return "[+" + format_integer(*positive) + "] ";
  return "     ";
}

void append_orbitals(std::string& out, const MoleculeStore& store, Int16 atom_no) {
  // A test that never holds visits every record of the atom in list order,
  // in place (a listing visits every orbital of the molecule).
  store.chemical.first_of_atom(atom_no, [&](const Chemical& record) {
    const Orbital& orbital = record.orbital;
    if (orbital.mark != kFreeMark) {
      out += orbital.mark.view();
      out += format_integer(orbital.partner);
      out += ',';
    } else if (orbital.name == kIonRecordName) {
      return false;
    } else if (orbital.electrons == 0 && is_lobe_name(orbital.name)) {
      out += orbital.name.view();
      out += "0,";
    } else if (orbital.electrons > 0) {
      out += orbital.name.view();
      out += format_integer(orbital.electrons);
      out += ',';
    }
    return false;
  });
}

// One atom's line of the listing, after its line end.
std::string atom_line(const MoleculeStore& store, int n, const Chemical& first) {
  std::string line = format_integer(n) + ")  ";
  line += first.element.view();
  line += charge_text(store, static_cast<Int16>(n));
  append_orbitals(line, store, static_cast<Int16>(n));
  return line;
}

// The rows of the window a line takes when written from its first column:
// one, and one more each time it reaches the window's edge; nullopt for a
// line whose characters do not each take one cell (a tab, a line end).
std::optional<int> rows_of(std::string_view line, int width) {
  if (width <= 0 || line.find_first_of("\r\n\t") != std::string_view::npos) return std::nullopt;
  return static_cast<int>(line.size()) / width + 1;
}

}  // namespace

void write_charge(Program& program, Int16 atom_no) {
  program.io.write_text(charge_text(program.store, atom_no));
}

void write_orbitals(Program& program, Int16 atom_no) {
  std::string text;
  append_orbitals(text, program.store, atom_no);
  program.io.write_text(text);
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
  int n = first;
  if (store.chemical.empty())
    for (const Group* group; (group = find_group(store, n)) != nullptr; ++n)
      write_group_line(io, n, *group);
  // The atoms' lines, up to the first atom number without a colour or an
  // orbital record, where the listing ends early (the colour of an atom
  // that has one but no orbital record still set).
  struct Line {
    std::uint8_t colour;
    std::string text;
  };
  std::vector<Line> lines;
  bool complete = false;
  std::optional<std::uint8_t> colour_at_end;
  for (const Int16 next = next_atom_number(store);; ++n) {
    if (n == next) {
      complete = true;
      break;
    }
    const Int16 atom = static_cast<Int16>(n);
    const auto colour = atom_colour(store, atom);
    if (!colour) break;
    const Chemical* record = store.chemical.first_of_atom(atom);
    if (!record) {
      colour_at_end = colour;
      break;
    }
    lines.push_back({*colour, atom_line(store, n, *record)});
  }
  // Each line ends the row before it and writes its own rows, so what the
  // window shows after the listing (and the rows written under it) is made
  // by the lines that end it alone: the lines whose rows have scrolled out
  // of the window by then are not written at all. Every row that stays is
  // written and its end cleared exactly as in a listing written whole.
  const int height = io.screen().inner_height();
  const int width = io.screen().inner_width();
  std::size_t from = 0;
  for (std::size_t k = lines.size(), rows = 0; k > 0; --k) {
    const auto taken = rows_of(lines[k - 1].text, width);
    if (!taken) {
      from = 0;
      break;
    }
    rows += static_cast<std::size_t>(*taken);
    if (rows >= static_cast<std::size_t>(height)) {
      from = k - 1;
      break;
    }
  }
  for (std::size_t k = from; k < lines.size(); ++k) {
    io.set_attribute(lines[k].colour);
    io.new_line();
    io.write_text(lines[k].text);
  }
  if (colour_at_end) io.set_attribute(*colour_at_end);
  if (!complete) return false;
  // Every atom line leaves its colour set; the end of the listing puts the
  // text attribute back.
  if (!lines.empty()) io.set_attribute(kBrightWhite);
  return true;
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

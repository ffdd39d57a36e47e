#include "shell/pointer_input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "chemistry/element_names.h"
#include "chemistry/orbital_lobes.h"
#include "chemistry/orbitals.h"
#include "exercise/molecule_facts.h"
#include "exercise/reference_geometry.h"
#include "geometry/atom_entry.h"
#include "geometry/virtual_space.h"
#include "platform/base/number_format.h"
#include "scene/orbital_view.h"
#include "store/tables.h"

namespace orbiteka {

namespace {

// The work window's inner area in text cells (window 3 of the layout).
constexpr int kWorkTop = 4, kWorkLeft = 1, kWorkRows = 19, kWorkColumns = 73;
constexpr int kCellWidthPx = PcScreen::kCellWidthPx;

// What a numbered line of the work window begins with: "N)" for an atom of
// the listing, "N  " for a row to choose (a bond candidate, a hybrid, an
// ion).
struct NumberedLine {
  int number = 0;
  bool atom = false;
};

// Reads the row as displayed, so it works for whatever text is there. "12)" gives 12 as an atom,
// "3  ionic" gives 3 as a row to choose, and "1 2" gives nothing, since one blank is not enough.
std::optional<NumberedLine> numbered_line(const PcScreen& screen, int row) {
  if (row < kWorkTop || row >= kWorkTop + kWorkRows) return std::nullopt;
  int col = kWorkLeft;
  int number = 0, digits = 0;
  // Five digits at most keep the number within int; a sixth digit is then neither ")" nor a blank,
  // and the row is refused.
  while (col < kWorkLeft + kWorkColumns && digits < 5) {
    const std::uint8_t ch = screen.cell(row, col).ch;
    if (ch < '0' || ch > '9') break;
    number = number * 10 + (ch - '0');
    ++digits;
    ++col;
  }
  if (digits == 0 || col + 1 >= kWorkLeft + kWorkColumns) return std::nullopt;
  const std::uint8_t next = screen.cell(row, col).ch;
  if (next == ')') return NumberedLine{number, true};
  if (next == ' ' && screen.cell(row, col + 1).ch == ' ') return NumberedLine{number, false};
  return std::nullopt;
}

// The element symbol of the periodic chart under a cell, when the work
// window shows the chart there (the Atom command's question): the letters
// between the two box lines around the cell.
std::optional<std::string> chart_symbol_at(const PcScreen& screen, int row, int col) {
  constexpr std::uint8_t kBoxLine = 0xB3;  // the chart's single vertical line
  const int line = row - kWorkTop, at = col - kWorkLeft;
  if (line < 0 || line >= kChartLines || at < 0 || at >= kChartWidth) return std::nullopt;
  const std::string& chart = periodic_chart()[static_cast<std::size_t>(line)];
  const auto is_box = [&](int c) { return static_cast<std::uint8_t>(chart[c]) == kBoxLine; };
  if (is_box(at)) return std::nullopt;
  int left = at, right = at;
  while (left > 0 && !is_box(left - 1)) --left;
  while (right + 1 < kChartWidth && !is_box(right + 1)) ++right;
  if (left == 0 || right + 1 >= kChartWidth || right - left > 3) return std::nullopt;
  // The element's box must stand on the screen as the chart draws it (the
  // entry field beside it on the same rows changes as symbols are typed).
  for (int c = left - 1; c <= right + 1; ++c)
    if (screen.cell(row, kWorkLeft + c).ch != static_cast<std::uint8_t>(chart[c]))
      return std::nullopt;
  std::string symbol;
  for (int c = left; c <= right; ++c)
    if (chart[c] != ' ') symbol += chart[c];
  const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  if (symbol.empty() || symbol.size() > 2 || !std::all_of(symbol.begin(), symbol.end(), letter))
    return std::nullopt;
  return symbol;
}

// The drawn atom under the pixel: the front one where discs overlap.
std::optional<Int16> atom_at(const Program& program, int x, int y) {
  const PcScreen& screen = program.io.screen();
  if (!screen.in_graphics() || program.drawn_atoms.empty()) return std::nullopt;
  const int cell = screen.cell_height_px();
  // Moves the pixel's centre (hence 0.5) from screen coordinates to the virtual coordinates of the
  // work window, the units in which the drawn atoms' centres and half sizes are given.
  const double col = (x - kWorkLeft * kCellWidthPx + 0.5) * screen.virtual_columns_per_pixel();
  const double row = (y - kWorkTop * cell + 0.5) * screen.virtual_rows_per_pixel();
  // Goes from the last drawn atom to the first, as a later disc covers an earlier one.
  for (auto spot = program.drawn_atoms.rbegin(); spot != program.drawn_atoms.rend(); ++spot) {
    if (spot->half_rows <= 0 || spot->half_cols <= 0) continue;
    // Offsets are measured in half sizes, which makes the ellipse a unit circle: 0.6 and 0.6 give
    // 0.72, a hit; 0.8 and 0.8 give 1.28, a miss.
    const double dr = (row - spot->centre.row) / spot->half_rows;
    const double dc = (col - spot->centre.col) / spot->half_cols;
    if (dr * dr + dc * dc <= 1) return spot->atom_no;
  }
  return std::nullopt;
}

std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The hybrid an atom is made of: the name of its first lobe without the
// lobe mark, or "no hybrid".
std::string hybrid_of(const MoleculeStore& store, Int16 atom_no) {
  const Chemical* lobe = store.chemical.first_of_atom(atom_no, [](const Chemical& r) {
    return is_lobe_name(r.orbital.name) && !is_ion_record(r.orbital.name);
  });
  if (!lobe) return "no hybrid";
  std::string name = lobe->orbital.name;
  while (!name.empty() &&
         std::find(kLobeMarks.begin(), kLobeMarks.end(), name.back()) != kLobeMarks.end())
    name.pop_back();
  return name;
}

// Keeps the first letter and lowers the rest, so "CL" becomes "Cl". The cast to unsigned char is
// needed because tolower is undefined for negative values other than EOF.
std::string element_name(std::string_view element) {
  std::string out(element);
  for (std::size_t i = 1; i < out.size(); ++i)
    out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
  return out;
}

}  // namespace

std::string atom_notice(const MoleculeStore& store, Int16 atom_no) {
  const Chemical* first = store.chemical.first_of_atom(atom_no);
  if (!first) return "";
  const std::string element = element_name(first->element);
  const int charge = ion_charge(store, atom_no);
  // Built with appends throughout: "text" + string makes GCC 12 warn
  // falsely in optimized builds.
  std::string text = "Atom ";
  text += format_integer(atom_no);
  text += ": ";
  text += element;
  text += ", charge ";
  if (charge > 0) text += "+";
  text += format_integer(charge);
  text += ", ";
  text += hybrid_of(store, atom_no);
  const AtomLocation* at = store.atomlocation.first_of_atom(atom_no);
  // Each partner once, in the order of the atom's records.
  std::vector<Int16> partners;
  store.chemical.first_of_atom(atom_no, [&](const Chemical& r) {
    const Int16 p = r.orbital.partner;
    if (p != 0 && p != atom_no && std::find(partners.begin(), partners.end(), p) == partners.end())
      partners.push_back(p);
    return false;
  });
  struct Arm {
    Int16 partner;
    double x, y, z;
  };
  std::vector<Arm> arms;
  std::string bonds;
  for (const Int16 p : partners) {
    const Chemical* other = store.chemical.first_of_atom(p);
    const AtomLocation* there = store.atomlocation.first_of_atom(p);
    std::string bond = format_integer(atom_no);
    bond += "-";
    bond += format_integer(p);
    bond += " ";
    bond += element;
    bond += "-";
    bond += other ? element_name(other->element) : std::string("?");
    if (at && there) {
      const Location& a = at->location;
      const Location& b = there->location;
      const Arm arm{p, double(b.x - a.x), double(b.y - a.y), double(b.z - a.z)};
      arms.push_back(arm);
      bond += " ";
      bond +=
          fixed(std::sqrt(arm.x * arm.x + arm.y * arm.y + arm.z * arm.z) / kUnitsPerAngstrom, 2);
      bond += " \x8F";  // the angstrom sign (the PC character set)
    }
    if (!bonds.empty()) bonds += ", ";
    bonds += bond;
  }
  if (!bonds.empty()) {
    text += "; bonds ";
    text += bonds;
  }
  std::string angles;
  for (std::size_t i = 0; i < arms.size(); ++i)
    for (std::size_t j = i + 1; j < arms.size(); ++j) {
      const Arm& u = arms[i];
      const Arm& v = arms[j];
      const double lu = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
      const double lv = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      if (lu == 0 || lv == 0) continue;
      const double c = std::clamp((u.x * v.x + u.y * v.y + u.z * v.z) / (lu * lv), -1.0, 1.0);
      if (!angles.empty()) angles += ", ";
      angles += format_integer(u.partner);
      angles += "-";
      angles += format_integer(atom_no);
      angles += "-";
      angles += format_integer(v.partner);
      angles += " ";
      angles += fixed(std::acos(c) * kDegreesPerRadian, 1);
      angles += "\xF8";  // the degree sign (the PC character set)
    }
  if (!angles.empty()) {
    text += "; angles ";
    text += angles;
  }
  // The real molecule's values of the kinds of bond and angle this atom
  // has, when the molecule is one of the reference molecules (a larger
  // molecule is spared the match).
  if (store.atomlocation.size() <= most_reference_atoms()) {
    if (const auto real = compare_with_reference(facts_of(store))) {
      const std::string symbol = chemists_symbol(std::string(first->element));
      std::string values;
      for (const ReferenceValue& v : real->values) {
        const auto dash = v.name.find('-');
        const auto last = v.name.rfind('-');
        const bool mine =
            v.angle ? v.name.substr(dash + 1, last - dash - 1) == symbol
                    : v.name.substr(0, dash) == symbol || v.name.substr(last + 1) == symbol;
        if (!mine) continue;
        values += values.empty() ? "" : ", ";
        values += v.name;
        values += " ";
        values += fixed(v.reference, v.angle ? 1 : 3);
        values += v.angle ? "\xF8" : " \x8F";
      }
      if (!values.empty()) {
        text += "; in real ";
        text += real->molecule;
        text += " ";
        text += values;
      }
    }
  }
  return text;
}

std::string keys_for_pointer(Program& program, const KeyEvent& event, bool reading_line,
                             PointerState& state) {
  if (reading_line) {
    state.start.reset();
  } else if (auto keys = keys_for_pointing(program, event, state)) {
    return *keys;
  }
  int& last_atom = state.last_atom;
  const PcScreen& screen = program.io.screen();
  const int row = event.y / screen.cell_height_px();
  // A click on an element of the Atom command's chart types its symbol.
  if (event.action == PointerAction::click && reading_line)
    if (const auto symbol = chart_symbol_at(screen, row, event.x / kCellWidthPx))
      return *symbol + "\r";
  const std::optional<NumberedLine> line = numbered_line(screen, row);
  std::optional<Int16> atom;
  if (line && line->atom) atom = static_cast<Int16>(line->number);
  if (!line) atom = atom_at(program, event.x, event.y);
  if (atom && !program.store.chemical.first_of_atom(*atom)) atom.reset();

  switch (event.action) {
    case PointerAction::click:
      if (reading_line) {
        if (line) return format_integer(line->number) + "\r";
        if (atom) return format_integer(*atom) + "\r";
        return "";
      }
      if (atom) {
        last_atom = *atom;
        program.io.notice(atom_notice(program.store, *atom));
      }
      return "";
    case PointerAction::move:
      if (!atom) {
        last_atom = 0;
        return "";
      }
      if (*atom != last_atom) {
        last_atom = *atom;
        program.io.notice(atom_notice(program.store, *atom));
      }
      return "";
    case PointerAction::release:
    case PointerAction::drag:
      return "";
    case PointerAction::wheel_up:
      return reading_line ? "" : "+";
    case PointerAction::wheel_down:
      return reading_line ? "" : "-";
  }
  return "";
}

PointerInput::PointerInput(Program& program) : m_program(program) {
  program.io.set_pointer_handler([this](const KeyEvent& event, bool reading_line) {
    return keys_for_pointer(m_program, event, reading_line, m_state);
  });
  program.io.set_drag_owner([this] { return screen_drags(m_program); });
}

PointerInput::~PointerInput() {
  m_program.io.set_pointer_handler(nullptr);
  m_program.io.set_drag_owner(nullptr);
}

}  // namespace orbiteka

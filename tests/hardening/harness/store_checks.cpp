#include "tests/hardening/harness/store_checks.h"

#include <bitset>
#include <cstdint>

#include "store/molecule_file.h"

namespace orbiteka::hardening {

namespace {

constexpr std::size_t kMaxFileBytes = 64u << 20;

using AtomNumbers = std::bitset<65536>;

std::size_t bit_of(Int16 atom_no) {
  return static_cast<std::uint16_t>(atom_no);
}

std::string number_text(long value) {
  return std::to_string(value);
}

}  // namespace

std::string store_fault(const MoleculeStore& store) {
  std::string fault;
  auto one = [&](const char* kind, std::size_t size) {
    if (size != 1 && fault.empty())
      fault = std::string(kind) + " has " + number_text(static_cast<long>(size)) + " records";
  };
  one("chemical_name", store.chemical_name.size());
  one("commandactive", store.commandactive.size());
  one("viewshown", store.viewshown.size());
  one("grid", store.grid.size());
  one("atom_count", store.atom_count.size());
  if (!fault.empty()) return fault;

  // Which atom numbers have orbitals, a bit a number: the check runs after
  // every command of a fuzzing input, so it takes no allocation a record.
  AtomNumbers atoms;
  for (const Chemical& c : store.chemical) atoms.set(bit_of(c.atom_no));
  for (const Chemical& c : store.chemical) {
    if (c.orbital.partner != 0 && !atoms.test(bit_of(c.orbital.partner)))
      return "orbital " + c.orbital.name + " of atom " + number_text(c.atom_no) +
             " names partner " + number_text(c.orbital.partner) + ", which is no atom";
  }
  // A valence record names an atom with orbitals: minimizing a file drops
  // the valences of the atoms it leaves without orbitals, deleting an atom
  // takes its valences and renumbers the others.
  for (const ValenceList& v : store.valencelist) {
    if (!atoms.test(bit_of(v.atom_no)))
      return "valence record of atom " + number_text(v.atom_no) + ", which is no atom";
  }
  for (const AtomLocation& a : store.atomlocation) {
    const Location& at = a.location;
    for (const Int16 coordinate : {at.x, at.y, at.z})
      if (coordinate < -32767)
        return "atom " + number_text(a.atom_no) + " placed at " + number_text(coordinate);
  }
  return "";
}

std::string saved_file_fault(Files& files, const std::string& file_name,
                             const MoleculeStore& store) {
  const auto text = files.read_file(file_name, kMaxFileBytes);
  if (!text) return file_name + " cannot be read";
  MoleculeStore back;
  const ParseResult parsed = parse_store_text(*text, back);
  if (!parsed.ok)
    return file_name + " breaks off after " + number_text(static_cast<long>(parsed.lines_read)) +
           " records";
  std::string fault;
  for_each_kind([&](const auto& kind) {
    if (fault.empty() && (back.*kind.list).size() != (store.*kind.list).size())
      fault = file_name + " holds " + number_text(static_cast<long>((back.*kind.list).size())) +
              " " + std::string(kind.name) + " records, the store " +
              number_text(static_cast<long>((store.*kind.list).size()));
  });
  if (!fault.empty()) return fault;
  const std::string written = format_store(store);
  if (format_store(back) != written) return file_name + " reads back into a different store";
  if (*text != written) return file_name + " is not the text of the store";
  return "";
}

}  // namespace orbiteka::hardening

#include "exchange/structure.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "chemistry/orbitals.h"
#include "chemistry/placement.h"
#include "geometry/coordinates.h"
#include "scene/scene.h"
#include "store/molecule_file.h"

namespace orbiteka {

namespace {

// Strips spaces only; tabs stay. Text of nothing but spaces gives an empty string, and "  AB "
// gives first 2, last 3 and so a length of 2.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// The folder part of a file name, with its slash ("" for a bare name).
std::string folder_of(const std::string& file_name) {
  const auto slash = file_name.find_last_of('/');
  return slash == std::string::npos ? std::string() : file_name.substr(0, slash + 1);
}

// A text from a file as a message may quote it: printable ASCII as it is,
// every other byte (a terminal's escape, a line end, a PC letter) as \xHH,
// and a backslash as two.
std::string shown_escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7f) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    }
  }
  return out;
}

template <class Record>
void append_default(RecordList<Record>& list) {
  list.append_back(Record{});
}

// A record of the named kind as the file writes it, with every field at its
// default: what a line of that kind must look like.
std::optional<std::string> example_line(std::string_view kind_name) {
  std::optional<std::string> line;
  for_each_kind([&](const auto& kind) {
    if (line || kind.name != kind_name) return;
    MoleculeStore one;
    append_default(one.*kind.list);
    std::string text = format_store(one);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    line = text;
  });
  return line;
}

// What is wrong with the line: no record kind, or a record that breaks its
// kind's layout.
std::string why_line_is_bad(std::string_view line) {
  const auto open = line.find('(');
  const std::string_view kind = line.substr(0, open);
  const auto example = example_line(kind);
  if (!example) {
    if (line.empty()) return "an empty line, where a record must stand";
    return "\"" + shown_escaped(kind.substr(0, 40)) + "\" is no record kind";
  }
  return "this " + std::string(kind) + " record does not read like " + *example;
}

std::string describe_parse_failure(std::string_view text, std::size_t lines_read) {
  if (text.empty()) return "the file is empty";
  std::size_t start = 0;
  for (std::size_t n = 0; n < lines_read; ++n) start = text.find('\n', start) + 1;
  const auto end = text.find('\n', start);
  std::string line(text.substr(start, end == std::string_view::npos ? end : end - start));
  std::erase(line, '\r');
  return "line " + std::to_string(lines_read + 1) + ": " + why_line_is_bad(line);
}

// The group records in order of group number (records of one number in list
// order).
std::vector<Group> groups_in_order(const MoleculeStore& store) {
  std::vector<Group> groups = store.addfile.records();
  std::stable_sort(groups.begin(), groups.end(),
                   [](const Group& a, const Group& b) { return a.group_no < b.group_no; });
  return groups;
}

void append_structure(Structure& to, const Structure& part) {
  // Taken before the insert, as it is the position the part's first atom will get: with 3 atoms
  // already there, a bond 0-1 becomes 3-4.
  const std::size_t offset = to.atoms.size();
  to.atoms.insert(to.atoms.end(), part.atoms.begin(), part.atoms.end());
  for (StructureBond bond : part.bonds) {
    bond.first += offset;
    bond.second += offset;
    to.bonds.push_back(bond);
  }
  to.unplaced += part.unplaced;
}

}  // namespace

int formal_charge(const MoleculeStore& store, Int16 atom_no) {
  int held_by_ion_records = 0;
  bool ion = false;
  // The callback returns false for each record, so the search does not stop early and serves as a
  // loop over the atom's records.
  store.chemical.find_first_of_atom(atom_no, [&](const Chemical& record) {
    if (is_ion_record(record.orbital.name)) {
      ion = true;
      if (record.orbital.mark == kFreeMark) held_by_ion_records += record.orbital.electrons;
    }
    return false;
  });
  if (!ion) return 0;
  int moved = 0;
  bool counted = false;
  for (const ValenceList& valence : store.valencelist) {
    if (valence.atom_no != atom_no || valence.order != 0 || valence.valence == 0) continue;
    // Only the sign counts, since each record stands for one electron: two records of valence 2
    // give 2, not 4.
    moved += valence.valence > 0 ? 1 : -1;
    // Kept apart from moved, because a sum of 0 from opposite signs must still win over the ion
    // records.
    counted = true;
  }
  // A file without the valence records still holds the charge in a free ion
  // record.
  return counted ? moved : held_by_ion_records;
}

Structure structure_of(const MoleculeStore& store) {
  Structure out;
  out.title = trimmed(molecule_name(store));

  std::vector<Int16> numbers;
  // An atom can have several chemical records, so its number may repeat here; unique drops the
  // copies, but only if they are sorted.
  for (const Chemical& record : store.chemical) numbers.push_back(record.atom_no);
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

  std::map<Int16, std::size_t> index_of;
  for (const Int16 number : numbers) {
    const auto place = store.atomlocation.find_first_of_atom(number);
    if (!place) {
      ++out.unplaced;
      continue;
    }
    const Location& at = store.atomlocation.at(*place).location;
    // The number was taken from a chemical record, so the atom has at least one and first is used
    // without a check.
    const auto first = first_record_of_atom(store, number);
    StructureAtom atom;
    atom.number = number;
    atom.element = chemists_symbol(first->element);
    atom.x_angstrom = at.x / kUnitsPerAngstrom;
    atom.y_angstrom = at.y / kUnitsPerAngstrom;
    atom.z_angstrom = at.z / kUnitsPerAngstrom;
    atom.charge = formal_charge(store, number);
    index_of[number] = out.atoms.size();
    out.atoms.push_back(atom);
  }

  // For each pair of placed atoms (lower number first): whether either side
  // holds a sigma bond to the other, and each side's count of pi bonds.
  struct Pair {
    bool sigma = false;
    int pi_from_lower = 0, pi_from_higher = 0;
  };
  std::map<std::pair<Int16, Int16>, Pair> pairs;
  for (const Chemical& record : store.chemical) {
    const Int16 self = record.atom_no, partner = record.orbital.partner;
    const bool sigma = record.orbital.mark == kSigmaMark;
    const bool pi = record.orbital.mark == kPiMark;
    if ((!sigma && !pi) || partner == self) continue;
    // Pairs with an unplaced atom stop here, so the index_of lookups for the bonds find existing
    // entries and add none.
    if (!index_of.contains(self) || !index_of.contains(partner)) continue;
    Pair& pair = pairs[{std::min(self, partner), std::max(self, partner)}];
    if (sigma) pair.sigma = true;
    if (pi) ++(self < partner ? pair.pi_from_lower : pair.pi_from_higher);
  }
  for (const auto& [atoms, pair] : pairs) {
    if (!pair.sigma) continue;
    // A double bond recorded by both atoms has one pi record on each side: 1 + max(1, 1) is 2,
    // where a sum would give 3. Positions follow ascending atom numbers, so the lower number also
    // has the lower index.
    out.bonds.push_back(StructureBond{index_of[atoms.first], index_of[atoms.second],
                                      1 + std::max(pair.pi_from_lower, pair.pi_from_higher)});
  }
  return out;
}

std::optional<ReadFailure> read_molecule_file(Files& files, const std::string& file_name,
                                              MoleculeStore& store) {
  const std::string shown = shown_escaped(file_name);
  const std::optional<std::string> text = files.read_file(file_name, kMaxFileBytes);
  if (!text) return ReadFailure{"cannot read " + shown};
  MoleculeStore scratch;
  const ParseResult parsed = parse_store_text(*text, scratch);
  if (!parsed.ok)
    return ReadFailure{shown + ": " + describe_parse_failure(*text, parsed.lines_read)};
  if (!load_molecule(files, file_name, store)) return ReadFailure{"cannot read " + shown};
  return std::nullopt;
}

StructureResult read_structure(Files& files, const std::string& file_name) {
  MoleculeStore store;
  insert_startup_records(store);
  if (auto failure = read_molecule_file(files, file_name, store)) return {std::nullopt, *failure};
  if (store.addfile.empty()) return {structure_of(store), {}};

  Structure composed;
  composed.title = trimmed(molecule_name(store));
  // The groups' files come from the folder of the file that names them and
  // the folders below it, whatever their names say (links included).
  Files folder_files;
  const std::string folder = folder_of(file_name);
  if (!folder_files.confine_to(folder.empty() ? "." : folder))
    return {std::nullopt, ReadFailure{"cannot read the folder of " + shown_escaped(file_name)}};
  const FolderGroupFiles group_files(folder_files, folder);
  for (const Group& group : groups_in_order(store)) {
    ReadFault fault;
    std::optional<MoleculeStore> group_file = group_files.read(group.file_name, fault);
    if (!group_file) {
      const std::string group_no = "group " + std::to_string(group.group_no) + ": ";
      const std::string path = group_files.path_of(group.file_name);
      if (fault.kind == ReadFault::Kind::outside)
        return {std::nullopt, ReadFailure{group_no + "\"" + shown_escaped(group.file_name) +
                                          "\" is not in the folder of " + shown_escaped(file_name) +
                                          " or below it"}};
      // Read again to say which line is bad and why.
      MoleculeStore check = store;
      const auto failure = read_molecule_file(folder_files, path, check);
      return {
          std::nullopt,
          ReadFailure{group_no + (failure ? failure->why : "cannot read " + shown_escaped(path))}};
    }
    append_structure(composed, structure_of(lay_out_group(store, group, std::move(*group_file))));
  }
  return {composed, {}};
}

}  // namespace orbiteka

#include "chemistry/orbitals.h"

#include "store/tables.h"

namespace orbiteka {

bool is_atomic_orbital_of(std::string_view name, char letter, char last_digit) {
  return name.size() >= 2 && name[0] >= '1' && name[0] <= last_digit && name[1] == letter;
}

bool is_lobe_name(std::string_view name) {
  return !name.empty() && name[0] > 'a' && name[0] < 'z';
}

bool is_d_orbital(std::string_view name) {
  return name.size() >= 2 && name[1] == 'd';
}

bool begins_with(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() && name.substr(0, prefix.size()) == prefix;
}

std::optional<Chemical> first_record_of_atom(const MoleculeStore& store, Int16 atom_no) {
  const auto ref = store.chemical.find_first_of_atom(atom_no);
  if (!ref) return std::nullopt;
  return store.chemical.at(*ref);
}

std::vector<Chemical> records_of_atom(const MoleculeStore& store, Int16 atom_no) {
  std::vector<Chemical> out;
  out.reserve(16);  // an atom's orbitals, in one allocation as a rule
  // A search that never matches visits every record of the atom in order.
  store.chemical.find_first_of_atom(atom_no, [&](const Chemical& record) {
    out.push_back(record);
    return false;
  });
  return out;
}

MoleculeStore scratch_copy_of_atom(const MoleculeStore& store, Int16 atom_no) {
  MoleculeStore scratch;
  for (Chemical& record : records_of_atom(store, atom_no))
    scratch.chemical.append_back(std::move(record));
  return scratch;
}

ChemicalRef set_electrons(MoleculeStore& store, ChemicalRef ref, Int16 electrons, Insert where) {
  Chemical changed = store.chemical.at(ref);
  changed.orbital.electrons = electrons;
  store.chemical.remove_record(ref);
  return where == Insert::front ? store.chemical.insert_front(std::move(changed))
                                : store.chemical.append_back(std::move(changed));
}

namespace {

// The radius of the first row among `rows` whose hybrid name the orbital
// name begins with.
std::optional<double> first_prefix_radius(const std::vector<HybridRow>& rows,
                                          std::string_view orbital) {
  for (const HybridRow& row : rows)
    if (begins_with(orbital, row.name)) return row.radius;
  return std::nullopt;
}

std::vector<ValenceList> valence_records_of(const MoleculeStore& store, Int16 atom_no) {
  std::vector<ValenceList> out;
  store.valencelist.find_first_of_atom(atom_no, [&](const ValenceList& record) {
    out.push_back(record);
    return false;
  });
  return out;
}

}  // namespace

double bond_radius(const MoleculeStore& store, Int16 atom_no, std::string_view element,
                   std::string_view orbital) {
  const std::vector<ValenceList> valences = valence_records_of(store, atom_no);
  const bool ionized = store.chemical
                           .find_first_of_atom(atom_no,
                                               [&](const Chemical& record) {
                                                 return record.element == element &&
                                                        record.orbital.name == kIonRecordName;
                                               })
                           .has_value();
  if (ionized) {
    // An ion: the radius of the ion its valence records name, else of the
    // element's first ion.
    for (const ValenceList& valence : valences)
      if (const auto radius = find_ion(element, valence.valence)) return *radius;
    if (!valences.empty()) {
      const std::vector<IonRow> ions = ions_of(element);
      if (!ions.empty()) return ions.front().radius;
    }
  }
  // A hybridized atom: the hybrid rows its valence records name, in the
  // order of those records.
  for (const ValenceList& valence : valences) {
    std::vector<HybridRow> rows;
    for (const HybridRow& row : hybrids_of(element))
      if (row.valence == valence.valence && row.order == valence.order) rows.push_back(row);
    if (const auto radius = first_prefix_radius(rows, orbital)) return *radius;
  }
  const std::vector<HybridRow> rows = hybrids_of(element);
  if (const auto radius = first_prefix_radius(rows, orbital)) return *radius;
  if (!rows.empty()) return rows.front().radius;
  return 1.0;
}

}  // namespace orbiteka

// The orbital records of an atom as the chemistry commands see them: which
// records are free, the tests on orbital names that pick records for a
// change, the first-record searches that every change starts from, the
// remove-and-reinsert that is the only way a record changes, and the bonding
// radius an atom's orbital gets.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "store/molecule_store.h"

namespace orbiteka {

using ChemicalRef = RecordList<Chemical>::Ref;

// Where a changed record goes back into its list.
enum class Insert { front, back };

// The orbital name of the record that holds an ion's charge.
inline const Symbol kIonRecordName = "ion";

// The record that holds an ion's charge in its electron field: it is no
// orbital, so it takes no electrons and forms no sigma or pi bond.
inline bool is_ion_record(std::string_view name) {
  return name == kIonRecordName;
}

// A record takes part in no bond: mark "no" and partner 0.
inline bool is_free(const Orbital& orbital) {
  return orbital.mark == kFreeMark && orbital.partner == 0;
}

// --- Tests on the characters of an orbital name.

// An atomic orbital of the letter: the first character is a digit from "1"
// to last_digit and the second is the letter ("2p(x)" for 'p').
bool is_atomic_orbital_of(std::string_view name, char letter, char last_digit);
// A lobe: the first character lies strictly between "a" and "z". Every lobe
// name starts with "s", "p" or "d" (and so does not start with a digit).
// The ion record's name passes as well: callers that mean orbitals leave it
// out with is_ion_record.
bool is_lobe_name(std::string_view name);
// A d orbital: the second character is "d", whatever the first.
bool is_d_orbital(std::string_view name);
// The first prefix.size() characters of the name equal the prefix; a name
// shorter than the prefix never begins with it.
bool begins_with(std::string_view name, std::string_view prefix);

// --- Searches, from the front of the atom's records.

// The first orbital record of the atom; nullopt when it has none.
std::optional<Chemical> first_record_of_atom(const MoleculeStore& store, Int16 atom_no);

// The first free record of the atom whose orbital passes the test.
template <class Match>
std::optional<ChemicalRef> find_free_record(const MoleculeStore& store, Int16 atom_no,
                                            Match&& match) {
  return store.chemical.find_first_of_atom(atom_no, [&](const Chemical& record) {
    return is_free(record.orbital) && match(record.orbital);
  });
}

// The atom's orbital records in list order.
std::vector<Chemical> records_of_atom(const MoleculeStore& store, Int16 atom_no);

// A store that holds only the atom's orbital records, in the same order: a
// change that reads and writes nothing but those records behaves there
// exactly as it would in the whole store, so it can be tried out first.
MoleculeStore scratch_copy_of_atom(const MoleculeStore& store, Int16 atom_no);

// Removes the record and inserts it again at the given end with a new
// electron count; returns the reference of the new record.
ChemicalRef set_electrons(MoleculeStore& store, ChemicalRef ref, Int16 electrons, Insert where);

// --- Bonding radius.

// The bonding radius in angstrom of the orbital named `orbital` of atom
// `atom_no` of element `element`, taken from the atom's ion and valence
// records and the ion and hybrid tables; 1.0 when nothing fits. Never fails.
double bond_radius(const MoleculeStore& store, Int16 atom_no, std::string_view element,
                   std::string_view orbital);

}  // namespace orbiteka

// The molecule store: eleven ordered record lists, one per record kind, that
// hold the molecule and the settings. Records enter only at the front or the
// back of their list and leave by removal; searches take records from the
// front, so the end at which a record was inserted decides what later
// searches find.
//
// How a list keeps its records in order and finds them fast is the record
// list's (store/record_list.h).
#pragma once

#include <string_view>
#include <tuple>

#include "store/record_list.h"
#include "store/shared_types.h"

namespace orbiteka {

// What the chemical list's index keeps of each orbital beside its key: a
// pass over the bonds reads these and not the records.
struct OrbitalSummary {
  Int16 atom_no = 0;
  Int16 partner = 0;
};
inline OrbitalSummary index_summary(const Chemical& orbital) {
  return {orbital.atom_no, orbital.orbital.partner};
}

// The lists of the eleven record kinds are compiled once, in
// molecule_store.cpp; every other file uses those.
extern template class RecordList<ChemicalName>;
extern template class RecordList<Chemical>;
extern template class RecordList<AtomLocation>;
extern template class RecordList<CommandActive>;
extern template class RecordList<ViewShown>;
extern template class RecordList<DisplaySwitches>;
extern template class RecordList<CandidateCounter>;
extern template class RecordList<AtomCount>;
extern template class RecordList<BondCandidate>;
extern template class RecordList<ValenceList>;
extern template class RecordList<Group>;

// The whole store: the eleven lists in kind order.
struct MoleculeStore {
  RecordList<ChemicalName> chemical_name;
  RecordList<Chemical> chemical;
  RecordList<AtomLocation> atomlocation;
  RecordList<CommandActive> commandactive;
  RecordList<ViewShown> viewshown;
  RecordList<DisplaySwitches> grid;
  RecordList<CandidateCounter> number;
  RecordList<AtomCount> atom_count;
  RecordList<BondCandidate> bondlist;
  RecordList<ValenceList> valencelist;
  RecordList<Group> addfile;

  // Calls fn(list) for each of the eleven lists in kind order.
  template <class Fn>
  void for_each_list(Fn&& fn);
  template <class Fn>
  void for_each_list(Fn&& fn) const;

  bool operator==(const MoleculeStore& other) const;
};

// Makes `copy` hold the records of `store`, in the same order, by copying
// only the lists whose records differ: a copy taken a command ago mostly
// needs none. Returns whether every list was already the same.
bool bring_up_to_date(MoleculeStore& copy, const MoleculeStore& store);

// One record kind: the name its records have in a molecule file, and its
// list in the store.
template <class Record>
struct RecordKind {
  std::string_view name;
  RecordList<Record> MoleculeStore::*list;
};

// The eleven kinds in kind order: the one place that names them. The file
// format, the store's equality and the merge of a file all follow it.
inline constexpr auto kRecordKinds =
    std::make_tuple(RecordKind<ChemicalName>{"chemical_name", &MoleculeStore::chemical_name},
                    RecordKind<Chemical>{"chemical", &MoleculeStore::chemical},
                    RecordKind<AtomLocation>{"atomlocation", &MoleculeStore::atomlocation},
                    RecordKind<CommandActive>{"commandactive", &MoleculeStore::commandactive},
                    RecordKind<ViewShown>{"viewshown", &MoleculeStore::viewshown},
                    RecordKind<DisplaySwitches>{"grid", &MoleculeStore::grid},
                    RecordKind<CandidateCounter>{"number", &MoleculeStore::number},
                    RecordKind<AtomCount>{"atom_count", &MoleculeStore::atom_count},
                    RecordKind<BondCandidate>{"bondlist", &MoleculeStore::bondlist},
                    RecordKind<ValenceList>{"valencelist", &MoleculeStore::valencelist},
                    RecordKind<Group>{"addfile", &MoleculeStore::addfile});

// Calls fn(kind) for each record kind in kind order.
template <class Fn>
void for_each_kind(Fn&& fn) {
  std::apply([&](const auto&... kind) { (fn(kind), ...); }, kRecordKinds);
}

template <class Fn>
void MoleculeStore::for_each_list(Fn&& fn) {
  for_each_kind([&](const auto& kind) { fn(this->*kind.list); });
}
template <class Fn>
void MoleculeStore::for_each_list(Fn&& fn) const {
  for_each_kind([&](const auto& kind) { fn(this->*kind.list); });
}

// Sets the molecule name to "  " (two blanks) and removes every chemical,
// atomlocation, valencelist and number record: the molecule is gone, the
// settings, the groups and the bond candidates stay.
void clear_molecule(MoleculeStore& store);
// Removes every group record.
void clear_groups(MoleculeStore& store);
// Puts every group collected by a refresh (state 1) back to state 0, each
// re-inserted at the front of the group list.
void reset_group_states(MoleculeStore& store);

// Fills an empty store with the five start-up settings, each inserted at the
// front: commandactive("Atom "), viewshown("Fnt"), atom_count(1),
// chemical_name("  "), grid(0).
void insert_startup_records(MoleculeStore& store);

// Settings read by most commands; each store holds exactly one record of these
// kinds after start-up. The getters fall back to the start-up value.
Symbol active_command(const MoleculeStore& store);
Symbol shown_view(const MoleculeStore& store);
Int16 display_flags(const MoleculeStore& store);
Int16 next_atom_number(const MoleculeStore& store);
Symbol molecule_name(const MoleculeStore& store);

}  // namespace orbiteka

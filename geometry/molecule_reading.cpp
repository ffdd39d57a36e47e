#include "geometry/molecule_reading.h"

#include "geometry/molecule_reset.h"
#include "store/molecule_file.h"

namespace orbiteka {

namespace {

template <class Record>
void append_all(RecordList<Record>& to, const RecordList<Record>& from) {
  for (const Record& record : from) to.append_back(record);
}

// A settings kind the file supplies gives up its current record first.
template <class Record>
void take_setting(RecordList<Record>& to, const RecordList<Record>& from) {
  if (!from.empty()) to.remove_first();
}

}  // namespace

bool read_molecule_records(MoleculeStore& store, Files& files, const std::string& file_name) {
  MoleculeStore file;
  if (!load_store(files, file_name, file)) return false;

  clear_molecule(store);
  take_setting(store.commandactive, file.commandactive);
  take_setting(store.viewshown, file.viewshown);
  take_setting(store.chemical_name, file.chemical_name);
  take_setting(store.atom_count, file.atom_count);
  take_setting(store.grid, file.grid);

  append_all(store.chemical_name, file.chemical_name);
  append_all(store.chemical, file.chemical);
  append_all(store.atomlocation, file.atomlocation);
  append_all(store.commandactive, file.commandactive);
  append_all(store.viewshown, file.viewshown);
  append_all(store.grid, file.grid);
  append_all(store.number, file.number);
  append_all(store.atom_count, file.atom_count);
  append_all(store.bondlist, file.bondlist);
  append_all(store.valencelist, file.valencelist);
  append_all(store.addfile, file.addfile);
  return true;
}

void reset_group_states(MoleculeStore& store) {
  // The record put back is always the collected one itself: with two groups
  // of the same number and file (a file read twice), taking "the first record
  // of that group" could put back a record that was never collected and loop
  // for ever.
  for (;;) {
    const auto collected = store.addfile.find_first([](const AddFile& g) { return g.state == 1; });
    if (!collected) return;
    AddFile reset = store.addfile.at(*collected);
    store.addfile.remove_record(*collected);
    reset.state = 0;
    store.addfile.insert_front(std::move(reset));
  }
}

}  // namespace orbiteka

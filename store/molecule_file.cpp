// Reading a molecule or a group: a file read whole, then merged into the
// store in place of the molecule, with the settings it supplies.
#include "store/molecule_file.h"

#include <new>
#include <utility>

namespace orbiteka {

namespace {

// A settings kind the file supplies gives up its current record first.
template <class Record>
void take_setting(RecordList<Record>& to, const RecordList<Record>& from) {
  if (!from.empty()) to.remove_first();
}

}  // namespace

namespace {

// Whose groups a read keeps.
enum class Groups { from_file, in_memory };

void merge_file_records(MoleculeStore& store, MoleculeStore& file, Groups groups) {
  clear_molecule(store);
  // A molecule read replaces the groups; a group's file adds none, so that
  // groups never pile up by reading a file twice or by composing a group
  // whose file holds groups of its own.
  if (groups == Groups::from_file)
    clear_groups(store);
  else
    clear_groups(file);
  take_setting(store.commandactive, file.commandactive);
  take_setting(store.viewshown, file.viewshown);
  take_setting(store.chemical_name, file.chemical_name);
  take_setting(store.atom_count, file.atom_count);
  take_setting(store.grid, file.grid);
  // The file's records move over, not copied: a large molecule is never
  // held twice.
  for_each_kind(
      [&](const auto& kind) { (store.*kind.list).append_all(std::move(file.*kind.list)); });
}

// Reads the file into `file`, and makes the room its merge into `store`
// takes, so that the merge itself needs no memory: running out of memory
// for that room fails the read as one too large for the memory there is,
// the store as it was (load_store fails the same way when the file's own
// records do not fit).
bool read_for_merge(Files& files, const std::string& file_name, MoleculeStore& file,
                    MoleculeStore& store, ReadFault* fault) {
  if (!load_store(files, file_name, file, fault)) return false;
  // Every list but the bond candidates is empty when the file's records
  // come (the molecule cleared, a setting's one record removed), and takes
  // the file's list over as it stands.
  if (store.bondlist.empty()) return true;
  try {
    store.bondlist.reserve_back(file.bondlist.size());
    return true;
  } catch (const std::bad_alloc&) {
    if (fault) *fault = {ReadFault::Kind::too_large, 0};
    return false;
  }
}

bool merge_molecule_file(Files& files, const std::string& file_name, MoleculeStore& store,
                         ReadFault* fault, Groups groups) {
  MoleculeStore file;
  if (!read_for_merge(files, file_name, file, store, fault)) return false;
  merge_file_records(store, file, groups);
  return true;
}

}  // namespace

bool load_molecule(Files& files, const std::string& file_name, MoleculeStore& store,
                   ReadFault* fault) {
  return merge_molecule_file(files, file_name, store, fault, Groups::from_file);
}

bool load_molecule_keeping_settings(Files& files, const std::string& file_name,
                                    MoleculeStore& store, ReadFault* fault) {
  MoleculeStore file;
  if (!read_for_merge(files, file_name, file, store, fault)) return false;
  merge_group_file(store, std::move(file));
  return true;
}

void merge_group_file(MoleculeStore& store, MoleculeStore file) {
  // The settings put back are made before the merge, and each takes the
  // place its removed record leaves: the merge and what follows it need no
  // memory.
  CommandActive command{active_command(store)};
  ViewShown view{shown_view(store)};
  ChemicalName name{molecule_name(store)};
  const DisplaySwitches flags{display_flags(store)};
  merge_file_records(store, file, Groups::in_memory);
  store.commandactive.replace(std::move(command));
  store.viewshown.replace(std::move(view));
  store.chemical_name.replace(std::move(name));
  store.grid.replace(flags);
}

}  // namespace orbiteka

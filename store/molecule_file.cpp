// Reading a molecule or a group: a file read whole, then merged into the
// store in place of the molecule, with the settings it supplies.
#include "store/molecule_file.h"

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

bool merge_molecule_file(Files& files, const std::string& file_name, MoleculeStore& store,
                         ReadFault* fault, Groups groups) {
  MoleculeStore file;
  if (!load_store(files, file_name, file, fault)) return false;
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
  if (!load_store(files, file_name, file, fault)) return false;
  merge_group_file(store, std::move(file));
  return true;
}

void merge_group_file(MoleculeStore& store, MoleculeStore file) {
  const Symbol command = active_command(store);
  const Symbol view = shown_view(store);
  const Symbol name = molecule_name(store);
  const Int16 flags = display_flags(store);
  merge_file_records(store, file, Groups::in_memory);
  store.commandactive.replace({command});
  store.viewshown.replace({view});
  store.chemical_name.replace({name});
  store.grid.replace({flags});
}

}  // namespace orbiteka

#include "store/molecule_store.h"

namespace orbiteka {

namespace {

template <class Record>
bool same_list(const RecordList<Record>& a, const RecordList<Record>& b) {
  if (a.size() != b.size()) return false;
  auto j = b.begin();
  for (auto i = a.begin(); i != a.end(); ++i, ++j)
    if (!(*i == *j)) return false;
  return true;
}

}  // namespace

bool MoleculeStore::operator==(const MoleculeStore& o) const {
  return same_list(chemical_name, o.chemical_name) && same_list(chemical, o.chemical) &&
         same_list(atomlocation, o.atomlocation) && same_list(commandactive, o.commandactive) &&
         same_list(viewshown, o.viewshown) && same_list(grid, o.grid) &&
         same_list(number, o.number) && same_list(atom_count, o.atom_count) &&
         same_list(bondlist, o.bondlist) && same_list(valencelist, o.valencelist) &&
         same_list(addfile, o.addfile);
}

void insert_startup_records(MoleculeStore& store) {
  store.commandactive.insert_front({"Atom "});
  store.viewshown.insert_front({"Fnt"});
  store.atom_count.insert_front({1});
  store.chemical_name.insert_front({"  "});
  store.grid.insert_front({0});
}

Symbol active_command(const MoleculeStore& store) {
  const auto* r = store.commandactive.first();
  return r ? r->command : Symbol("Atom ");
}

Symbol shown_view(const MoleculeStore& store) {
  const auto* r = store.viewshown.first();
  return r ? r->view : Symbol("Fnt");
}

Int16 display_flags(const MoleculeStore& store) {
  const auto* r = store.grid.first();
  return r ? r->flags : Int16(0);
}

Int16 next_atom_number(const MoleculeStore& store) {
  const auto* r = store.atom_count.first();
  return r ? r->next : Int16(1);
}

Symbol molecule_name(const MoleculeStore& store) {
  const auto* r = store.chemical_name.first();
  return r ? r->name : Symbol("  ");
}

}  // namespace orbiteka

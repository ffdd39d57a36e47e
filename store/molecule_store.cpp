/*
 * Compares, copies, resets and reads the record lists of a molecule store. Whole-store comparison
 * and copying walk the kinds table through for_each_kind, so a kind listed there is covered
 * without a change here. The resets name their lists one by one, and the setting getters read the
 * first record of a list, which makes front insertion decide the value they return.
 */
#include "store/molecule_store.h"

#include <ostream>

namespace orbiteka {

std::ostream& operator<<(std::ostream& out, const ShortText& text) {
  return out << text.view();
}

// These definitions pair with the extern template declarations in the header; a kind declared
// there but not instantiated here would fail to link.
template class RecordList<ChemicalName>;
template class RecordList<Chemical>;
template class RecordList<AtomLocation>;
template class RecordList<CommandActive>;
template class RecordList<ViewShown>;
template class RecordList<DisplaySwitches>;
template class RecordList<CandidateCounter>;
template class RecordList<AtomCount>;
template class RecordList<BondCandidate>;
template class RecordList<ValenceList>;
template class RecordList<Group>;

namespace {

template <class Record>
bool same_list(const RecordList<Record>& a, const RecordList<Record>& b) {
  // The loop tests only the end of a, so equal sizes are what keep j from running past the end of
  // b.
  if (a.size() != b.size()) return false;
  auto j = b.begin();
  for (auto i = a.begin(); i != a.end(); ++i, ++j)
    if (!(*i == *j)) return false;
  return true;
}

}  // namespace

bool MoleculeStore::operator==(const MoleculeStore& o) const {
  bool same = true;
  // After the first difference the remaining kinds are still visited, but && skips their record
  // comparison.
  for_each_kind(
      [&](const auto& kind) { same = same && same_list(this->*kind.list, o.*kind.list); });
  return same;
}

bool bring_up_to_date(MoleculeStore& copy, const MoleculeStore& store) {
  bool same = true;
  for_each_kind([&](const auto& kind) {
    // Leaves only the lambda, so the walk goes on to the next kind.
    if (same_list(copy.*kind.list, store.*kind.list)) return;
    copy.*kind.list = store.*kind.list;
    same = false;
  });
  return same;
}

// atom_count is untouched: if the next number was 8, it is still 8 afterwards.
void clear_molecule(MoleculeStore& store) {
  store.chemical_name.replace({"  "});
  store.chemical.clear();
  store.atomlocation.clear();
  store.valencelist.clear();
  store.number.clear();
}

void clear_groups(MoleculeStore& store) {
  store.addfile.clear();
}

void reset_group_states(MoleculeStore& store) {
  store.addfile.requeue_matching([](const Group& g) { return g.state == kGroupCollected; },
                                 [](Group& g) { g.state = kGroupWaiting; }, End::front);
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

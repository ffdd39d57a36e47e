#include "geometry/molecule_editing.h"

#include <algorithm>
#include <vector>

namespace orbiteka {

namespace {

// Moves every record of atom `from` in the list to number `to`, each taken
// out and inserted at the front.
template <class Record>
void renumber_to_front(RecordList<Record>& list, Int16 from, Int16 to) {
  while (const auto ref = list.find_first_of_atom(from)) {
    Record moved = list.at(*ref);
    list.remove_record(*ref);
    moved.atom_no = to;
    list.insert_front(std::move(moved));
  }
}

// Lowers by one, in place, every number in first..last that `number_of`
// reads from a record, using `with_number` to write it back.
template <class Record, class Get, class Set>
void lower_in_place(RecordList<Record>& list, int first, int last, Get number_of, Set with_number) {
  std::vector<std::pair<typename RecordList<Record>::Ref, Record>> changed;
  list.walk([&](auto ref, const Record& record) {
    const int n = number_of(record);
    if (n >= first && n <= last) changed.emplace_back(ref, with_number(record, n - 1));
    return Walk::next;
  });
  for (auto& [ref, record] : changed) list.rewrite(ref, std::move(record));
}

}  // namespace

bool delete_atom(MoleculeStore& store, Int16 n) {
  if (!store.atomlocation.find_first_of_atom(n) && !store.chemical.find_first_of_atom(n))
    return false;

  while (const auto ref = store.atomlocation.find_first_of_atom(n))
    store.atomlocation.remove_record(*ref);
  while (const auto ref = store.chemical.find_first_of_atom(n)) store.chemical.remove_record(*ref);
  while (const auto ref = store.valencelist.find_first_of_atom(n))
    store.valencelist.remove_record(*ref);
  // A bond candidate to the deleted atom offers a bond that can no longer
  // be made: it goes with the atom.
  store.bondlist.walk([&](auto ref, const BondCandidate& c) {
    if (c.atom1 == n || c.atom2 == n) store.bondlist.remove_record(ref);
    return Walk::next;
  });
  // The bonds to the deleted atom are broken: each orbital becomes free and
  // goes to the front, as when taken one by one from the front of the list.
  store.chemical.requeue_matching([n](const Chemical& c) { return c.orbital.partner == n; },
                                  [](Chemical& c) {
                                    c.orbital.mark = kFreeMark;
                                    c.orbital.partner = 0;
                                  },
                                  End::front);

  // Atoms n + 1 ... last move down one number: always atom n + 1, then each
  // following atom as long as it has orbital records.
  int last = n + 1;
  while (last < 32767 && store.chemical.find_first_of_atom(static_cast<Int16>(last + 1))) ++last;
  if (n < 32767) {
    for (int k = n; k < last; ++k) {
      renumber_to_front(store.atomlocation, static_cast<Int16>(k + 1), static_cast<Int16>(k));
      renumber_to_front(store.chemical, static_cast<Int16>(k + 1), static_cast<Int16>(k));
    }
    // Bonds and valences of the moved atoms follow them, where they stand.
    lower_in_place(
        store.chemical, n + 1, last, [](const Chemical& c) { return int{c.orbital.partner}; },
        [](Chemical c, int to) {
          c.orbital.partner = static_cast<Int16>(to);
          return c;
        });
    lower_in_place(
        store.valencelist, n + 1, last, [](const ValenceList& v) { return int{v.atom_no}; },
        [](ValenceList v, int to) {
          v.atom_no = static_cast<Int16>(to);
          return v;
        });
    // So do the other bond candidates' atom numbers.
    lower_in_place(
        store.bondlist, n + 1, last, [](const BondCandidate& c) { return int{c.atom1}; },
        [](BondCandidate c, int to) {
          c.atom1 = static_cast<Int16>(to);
          return c;
        });
    lower_in_place(
        store.bondlist, n + 1, last, [](const BondCandidate& c) { return int{c.atom2}; },
        [](BondCandidate c, int to) {
          c.atom2 = static_cast<Int16>(to);
          return c;
        });
  }

  store.atom_count.replace({static_cast<Int16>(next_atom_number(store) - 1)});
  return true;
}

void recolour_element(MoleculeStore& store, const Symbol& element, Int16 colour) {
  for (int n = 1; n <= 32767; ++n) {
    const Int16 atom = static_cast<Int16>(n);
    if (!store.chemical.find_first_of_atom(atom)) return;
    const bool of_element =
        store.chemical
            .find_first_of_atom(atom, [&](const Chemical& c) { return c.element == element; })
            .has_value();
    if (!of_element) continue;
    const auto ref = store.atomlocation.find_first_of_atom(atom);
    if (!ref) return;
    AtomLocation recoloured = store.atomlocation.at(*ref);
    store.atomlocation.remove_record(*ref);
    recoloured.location.colour = colour;
    store.atomlocation.insert_front(std::move(recoloured));
  }
}

void drop_unbonded_orbitals(MoleculeStore& store) {
  store.chemical.walk([&](auto ref, const Chemical& c) {
    if (c.orbital.mark == kFreeMark && c.orbital.partner == 0) store.chemical.remove_record(ref);
    return Walk::next;
  });
  // A damaged file may hold a bond that only one side records: the other
  // atom's orbitals may all be free and go above, and the orbital that names
  // it would name no atom. Such an orbital takes part in no bond either and
  // goes too, and so on for the orbitals that name its atom should that be
  // left without orbitals; each orbital is looked at once.
  struct Naming {
    Int16 partner;
    Int16 atom;
    RecordList<Chemical>::Ref ref;
  };
  std::vector<Naming> naming;
  std::vector<Int16> emptied;
  store.chemical.walk([&](auto ref, const Chemical& c) {
    if (c.orbital.partner == 0) return Walk::next;
    naming.push_back({c.orbital.partner, c.atom_no, ref});
    if (!store.chemical.first_of_atom(c.orbital.partner)) emptied.push_back(c.orbital.partner);
    return Walk::next;
  });
  if (!emptied.empty()) {
    std::stable_sort(naming.begin(), naming.end(),
                     [](const Naming& a, const Naming& b) { return a.partner < b.partner; });
    std::sort(emptied.begin(), emptied.end());
    emptied.erase(std::unique(emptied.begin(), emptied.end()), emptied.end());
    while (!emptied.empty()) {
      const Int16 gone = emptied.back();
      emptied.pop_back();
      auto it = std::lower_bound(naming.begin(), naming.end(), gone,
                                 [](const Naming& n, Int16 p) { return n.partner < p; });
      for (; it != naming.end() && it->partner == gone; ++it)
        if (store.chemical.remove_record(it->ref) && !store.chemical.first_of_atom(it->atom))
          emptied.push_back(it->atom);
    }
  }
  // An atom left without orbitals has no hybrid either: a valence record
  // kept for it would pass to the next atom given its number.
  store.valencelist.walk([&](auto ref, const ValenceList& v) {
    if (!store.chemical.first_of_atom(v.atom_no)) store.valencelist.remove_record(ref);
    return Walk::next;
  });
}

}  // namespace orbiteka

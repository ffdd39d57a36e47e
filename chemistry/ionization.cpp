/*
 * Moves electrons one at a time into or out of an atom's free records until the charge is used up,
 * then adds an ion record. ionize runs the steps on a scratch copy first and repeats them on the
 * store only if all succeeded.
 */
#include "chemistry/ionization.h"

#include "chemistry/orbitals.h"

namespace orbiteka {

bool run_ionization(MoleculeStore& store, Int16 atom_no, Int16 charge) {
  // Counts towards zero from either side. For charge 2, a first record holding 2 electrons goes to
  // 1 and then 0, because it returns to the front after each step.
  for (int remaining = charge; remaining != 0;) {
    const bool adding = remaining < 0;
    const auto ref = find_free_record(store, atom_no, [&](const Orbital& orbital) {
      return adding ? orbital.electrons < 2 : orbital.electrons > 0;
    });
    if (!ref) return false;
    Chemical changed = store.chemical.at(*ref);
    store.chemical.remove_record(*ref);
    store.valencelist.insert_front({atom_no, 0, charge});
    changed.orbital.electrons = static_cast<Int16>(changed.orbital.electrons + (adding ? 1 : -1));
    store.chemical.insert_front(std::move(changed));
    remaining += adding ? 1 : -1;
  }
  const auto first = first_record_of_atom(store, atom_no);
  if (!first) return false;
  store.chemical.insert_front(
      Chemical{atom_no, first->element, Orbital{kIonRecordName, charge, kFreeMark, 0}});
  return true;
}

bool can_ionize(const MoleculeStore& store, Int16 atom_no, Int16 charge) {
  // The steps read only the atom's orbital records; the valence records
  // they write are never searched here.
  MoleculeStore trial = scratch_copy_of_atom(store, atom_no);
  return run_ionization(trial, atom_no, charge);
}

bool ionize(MoleculeStore& store, Int16 atom_no, Int16 charge) {
  if (!can_ionize(store, atom_no, charge)) return false;
  return run_ionization(store, atom_no, charge);
}

}  // namespace orbiteka

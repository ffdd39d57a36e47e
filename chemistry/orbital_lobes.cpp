#include "chemistry/orbital_lobes.h"

#include "chemistry/orbitals.h"
#include "chemistry/placement.h"

namespace orbiteka {

std::vector<FreeLobe> free_lobes(const MoleculeStore& store, Int16 atom_no, const Location& at) {
  std::vector<FreeLobe> lobes;
  // first_of_atom with a test that never holds visits every record of the
  // atom in list order.
  store.chemical.first_of_atom(atom_no, [&](const Chemical& record) {
    const Orbital& o = record.orbital;
    if (!is_free(o) || is_ion_record(o.name)) return false;
    const bool lobe = is_lobe_name(o.name);
    if (o.electrons <= 0 && !lobe) return false;
    FreeLobe free;
    free.name = o.name;
    free.electrons = o.electrons;
    free.direction = bonding_direction(at, kSigmaMark, o.name);
    free.shape = is_atomic_orbital_of(o.name, 'p', '9') ? LobeShape::two_halves : LobeShape::single;
    lobes.push_back(free);
    return false;
  });
  return lobes;
}

int ion_charge(const MoleculeStore& store, Int16 atom_no) {
  const bool ion = store.chemical.first_of_atom(atom_no, [](const Chemical& r) {
    return is_ion_record(r.orbital.name);
  }) != nullptr;
  if (!ion) return 0;
  const ValenceList* valence =
      store.valencelist.first_of_atom(atom_no, [](const ValenceList& v) { return v.order == 0; });
  return valence ? valence->valence : 0;
}

}  // namespace orbiteka

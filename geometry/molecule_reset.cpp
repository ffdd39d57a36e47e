/*
 * Empties molecule records and groups separately; neither function touches bondlist.
 */
#include "geometry/molecule_reset.h"

namespace orbiteka {

void clear_molecule(MoleculeStore& store) {
  // A blank name remains, which take_setting removes when a file supplies one.
  store.chemical_name.replace({"  "});
  store.chemical.clear();
  store.atomlocation.clear();
  store.valencelist.clear();
  store.number.clear();
}

void clear_groups(MoleculeStore& store) {
  store.addfile.clear();
}

}  // namespace orbiteka

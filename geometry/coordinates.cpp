#include "geometry/coordinates.h"

namespace orbiteka {

namespace {

Int16 add16(Int16 a, int d) {
  return static_cast<Int16>(static_cast<std::uint16_t>(a + d));
}

}  // namespace

void shift_atoms(MoleculeStore& store, int dx, int dy, int dz, Int16 first) {
  for (int n = first; n <= 32767; ++n) {
    const auto ref = store.atomlocation.find_first_of_atom(static_cast<Int16>(n));
    if (!ref) return;
    AtomLocation moved = store.atomlocation.at(*ref);
    store.atomlocation.remove_record(*ref);
    moved.location.x = add16(moved.location.x, dx);
    moved.location.y = add16(moved.location.y, dy);
    moved.location.z = add16(moved.location.z, dz);
    store.atomlocation.insert_front(std::move(moved));
  }
}

}  // namespace orbiteka

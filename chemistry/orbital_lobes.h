// The orbitals an atom shows around it: every orbital or lobe that takes
// part in no bond and holds electrons, and every empty hybrid lobe, each
// with the direction a sigma bond through it would leave the atom, which is
// where the Bond command would place the partner.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/coordinates.h"
#include "store/molecule_store.h"

namespace orbiteka {

class AtomFrame;
enum class Directions;

// How a free orbital is shown: one lobe along its direction, or (an
// atomic p orbital) two halves along its axis, the direction and its
// opposite.
enum class LobeShape { single, two_halves };

struct FreeLobe {
  Symbol name;
  Int16 electrons = 0;
  Vector3 direction;  // unit, in the common (model) frame
  LobeShape shape = LobeShape::single;
};

// The free orbitals of the atom placed at `at`, in the order of its records.
// The ion record and empty orbitals that are no hybrid lobe (an empty d or
// p orbital) are left out.
std::vector<FreeLobe> free_lobes(const MoleculeStore& store, Int16 atom_no, const Location& at);

// free_lobes for many atoms, as a picture of the whole molecule asks: an
// orbital's direction in its atom's own frame is worked out once per name
// (atoms share their orbitals' names), each atom's orientation once.
class FreeLobeFinder {
 public:
  explicit FreeLobeFinder(const MoleculeStore& store);
  ~FreeLobeFinder();
  // free_lobes(store, atom_no, at), into `lobes` (emptied first, so that
  // its room serves atom after atom).
  void find(Int16 atom_no, const Location& at, std::vector<FreeLobe>& lobes);

 private:
  struct Known {
    std::string name;
    Directions directions{};
    Vector3 own;  // in the atom's own frame
  };
  Vector3 own_direction(Directions directions, std::string_view name);
  const AtomFrame& frame_for(Int16 atom_no, const Location& at);

  const MoleculeStore& m_store;
  std::vector<Known> m_known;
  // The last atom's frame: the next atom turned the same way (as the atoms
  // of a molecule built from one start often are) takes its orientation as
  // it is.
  std::unique_ptr<AtomFrame> m_frame;
};

// The charge of an ion: the valence of the atom's first valence record of
// order 0 when the atom has an ion record; 0 otherwise.
int ion_charge(const MoleculeStore& store, Int16 atom_no);

}  // namespace orbiteka

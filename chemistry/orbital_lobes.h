// The orbitals an atom shows around it: every orbital or lobe of its valence
// shell that takes part in no bond and holds electrons, and every empty
// hybrid lobe. Each has the direction a sigma bond through it would leave
// the atom, which is where the Bond command would place the partner, and
// the axis it is drawn along: a hybrid lobe along that direction, a p
// orbital the way chemistry has it stand beside the atom's lobes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/coordinates.h"
#include "store/molecule_store.h"

namespace orbiteka {

class AtomFrame;
enum class Directions;

// How a free orbital is shown: one lobe along its axis, two halves along
// its axis and the opposite way (an atomic p or d orbital), or a ring round
// the atom (an atomic s orbital, which has no direction).
enum class LobeShape { single, two_halves, ring };

struct FreeLobe {
  ShortText name;  // in place, as the record holds it: no copy to the heap
  Int16 electrons = 0;
  // Unit, in the common (model) frame: where a sigma bond through the
  // orbital leaves the atom, as the direction table has it.
  Vector3 direction;
  // Unit, in the common frame: the axis the orbital is drawn along. A p
  // orbital of an atom with hybrid lobes stands perpendicular to them (to
  // the plane of three sp2 lobes, to the axis of two sp lobes) and to the
  // atom's other p orbitals; on an atom without lobes it lies along x, y
  // or z of the atom's frame, which is its direction. Any other orbital is
  // drawn along its direction.
  Vector3 axis;
  LobeShape shape = LobeShape::single;
};

// The free orbitals of the atom placed at `at`, in the order of its records.
// The ion record, empty orbitals that are no hybrid lobe (an empty d or p
// orbital) and the orbitals of the shells below the valence shell (the 2p
// of Na+) are left out.
std::vector<FreeLobe> free_lobes(const MoleculeStore& store, Int16 atom_no, const Location& at);

// Whether an atomic orbital of the element lies below its valence shell: an
// s or p orbital of a shell below the element's outer s shell, a d orbital
// more than one shell below it (the d shell just below is a transition
// metal's valence shell). Lobes and unknown elements are never below.
bool below_valence_shell(std::string_view element, std::string_view orbital);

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
  // The drawn axis (see FreeLobe::axis) of the atom's orbital `orbital`,
  // free or bonded; its bonding direction when the atom has no such
  // orbital. A pi bond is drawn along the axes of its two p orbitals.
  Vector3 axis_of(Int16 atom_no, const Location& at, std::string_view orbital);

 private:
  struct Known {
    std::string name;
    std::uint64_t key;  // see short_key
    Directions directions{};
    Vector3 own;  // in the atom's own frame
  };
  // One orbital record of the atom being looked at, with its axis in the
  // atom's own frame.
  struct Own {
    const Chemical* record;
    Vector3 axis;
    bool known;  // whether the axis is worked out (a lobe's or a p orbital's)
  };
  Vector3 own_direction(Directions directions, std::string_view name);
  // A name of one to seven bytes as one integer (its length above its
  // bytes), which no other name shares; 0 for a longer or empty name, which
  // is compared as a text.
  static std::uint64_t short_key(std::string_view name);
  const AtomFrame& frame_for(Int16 atom_no, const Location& at);
  // The frame of the atom own_axes last looked at, made once for it.
  const AtomFrame& atom_frame(Int16 atom_no, const Location& at) {
    if (!m_atom_frame) m_atom_frame = &frame_for(atom_no, at);
    return *m_atom_frame;
  }
  // The atom's orbital records in list order into m_own, with the
  // own-frame axes of its lobes and p orbitals when it has both (those of
  // the others are their own directions, worked out when they are shown).
  void own_axes(Int16 atom_no, const Location& at);

  const MoleculeStore& m_store;
  std::vector<Known> m_known;
  std::vector<Own> m_own;
  std::vector<Vector3> m_basis;
  const AtomFrame* m_atom_frame = nullptr;
  // The last atom's frame: the next atom turned the same way (as the atoms
  // of a molecule built from one start often are) takes its orientation as
  // it is.
  std::unique_ptr<AtomFrame> m_frame;
};

// The charge of an ion: the valence of the atom's first valence record of
// order 0 when the atom has an ion record; 0 otherwise.
int ion_charge(const MoleculeStore& store, Int16 atom_no);

}  // namespace orbiteka

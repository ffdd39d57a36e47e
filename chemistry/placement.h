// Where a newly bonded atom goes in space: the first atom of an empty drawing
// gets the start position, and an atom without a place is put next to its
// bonded partner, along the direction of the partner's bonding orbital, at the
// sum of the two bonding radii, turned so that its own bonding orbital points
// back along the bond. Atoms that already have a place never move here.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "geometry/coordinates.h"
#include "geometry/orientation.h"
#include "geometry/virtual_space.h"
#include "store/molecule_store.h"

namespace orbiteka {

// What place_bonded_atom did.
enum class PlaceOutcome {
  started,    // no atom had a place: the first atom got the start position
  placed,     // the second atom was placed next to the first
  unchanged,  // the second atom already had a place
  failed,     // the first atom has no place, a record is missing, or the
              // second atom would lie outside the coordinate range
};

// The start position of the first atom on each axis: 12600, or 0 with the
// expand-view switch on.
int start_coordinate(const MoleculeStore& store);

// The unit direction of the angles: (cos a cos b, sin a, cos a sin b).
Vector3 direction_of(double a, double b);

// The vector turned from an atom's own frame into the common frame by its
// orientation angles (see Orientation).
Vector3 turn_by_orientation(const Location& orientation, Vector3 v);

// How an atom's orbital directions are taken before its orientation turns
// them: as the direction table gives them, or turned half round (an atom
// placed from a partner points its orbitals back along that bond).
enum class Directions { as_listed, reversed };

// Whether the orbital directions of atom `atom_no`, placed at `at`, are
// taken reversed (turned half round) before its orientation turns them.
// Decided from its sigma bonds whose partner has a place on the line of the
// bonding orbital: the orbital's direction, turned by the atom's orientation,
// and the vector to the partner have a cosine of at least 0.999 in size.
// When every such partner lies ahead of its orbital, the atom points its
// orbitals at the atoms it placed: not reversed. When every one lies behind,
// the atom was placed from a partner and its frame points its bonding
// orbital away from it: reversed. With none, or some of each, an atom away
// from the start position is reversed. A move or a turn of the molecule
// keeps every bond on its orbital's line, so it never changes the decision
// of an atom that has such a bond.
bool reverses_directions(const MoleculeStore& store, Int16 atom_no, const Location& at,
                         const Orientation& orientation);

// The direction of a sigma bond through the named orbital in an atom's own
// frame, as the direction table gives it: own_frame_direction with the
// sigma mark, or the same from a caller's store of them.
using SigmaDirection = std::function<Vector3(std::string_view orbital)>;
// Where an atom's first place record puts it, or nullptr when it has none:
// the store's own record, or the same from a caller's table of them (a
// picture of the whole molecule has every atom's place at hand). Left
// empty, the store is asked.
using PartnerPlace = std::function<const Location*(Int16 atom_no)>;
bool reverses_directions(const MoleculeStore& store, Int16 atom_no, const Location& at,
                         const Orientation& orientation, const SigmaDirection& sigma_direction,
                         const PartnerPlace& partner_place = {});

// Where a bond through each of one atom's orbitals leaves it, in the common
// frame: the direction table's angles for the orbital, reversed or not (see
// reverses_directions), turned by the atom's orientation. This is where
// place_bonded_atom puts the partner, and where the orbital view draws a free
// lobe, so that both always agree.
class AtomFrame {
 public:
  AtomFrame(const MoleculeStore& store, Int16 atom_no, const Location& at);
  // The same with the orientation already made from the angles of `at`
  // (many atoms of a molecule share their angles) and the sigma directions
  // from the caller's store of them.
  AtomFrame(const MoleculeStore& store, Int16 atom_no, const Location& at,
            const Orientation& orientation, const SigmaDirection& sigma_direction,
            const PartnerPlace& partner_place = {});
  Directions directions() const { return m_directions; }
  const Orientation& orientation() const { return m_orientation; }
  // The direction in the atom's own frame turned into the common frame.
  Vector3 turn(Vector3 v) const { return m_orientation.turn(v); }
  // The unit direction in which a bond of the mark through the orbital
  // leaves the atom.
  Vector3 bonding_direction(std::string_view mark, std::string_view orbital) const;

 private:
  Orientation m_orientation;
  Directions m_directions = Directions::as_listed;
};

// The direction of the orbital in the atom's own frame before its
// orientation turns it: the direction table's angles, turned half round
// when the directions are reversed.
Vector3 own_frame_direction(Directions directions, std::string_view mark, std::string_view orbital);

// The place of an atom bonded to the atom at `partner`: `distance` model
// units from it along the unit direction `bond`, turned so that its own
// bonding orbital, of direction `own` in its own frame, points back along the
// bond. When align_angles finds no turn angles they are 0, 0, 0, and the atom
// is placed all the same: its position does not depend on them, and an atom
// without a place would never be drawn. Radius and colour are left 0.
// nullopt when a coordinate falls outside -32767..32767: wrapped to 16 bits,
// the atom would land on the far side of the model.
std::optional<Location> place_along_bond(const Location& partner, Vector3 bond, Vector3 own,
                                         double distance);

// Places the atoms of the bond just made between orbital o1 of atom a1 and
// orbital o2 of atom a2 with the bond mark. Location records are inserted at
// the front with draw state 1. The caller writes a line end when the outcome
// is `placed`.
PlaceOutcome place_bonded_atom(MoleculeStore& store, Int16 a1, std::string_view o1, Int16 a2,
                               std::string_view o2, std::string_view mark);

}  // namespace orbiteka

// Where a newly bonded atom goes in space: the first atom of an empty drawing
// gets the start position, and an atom without a place is put next to its
// bonded partner, along the direction of the partner's bonding orbital, at the
// sum of the two bonding radii, turned so that its own bonding orbital points
// back along the bond. Atoms that already have a place never move here.
#pragma once

#include <optional>
#include <string_view>

#include "geometry/coordinates.h"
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
// orientation angles: Y, X, raised Y, Z, twice-raised Y (only one of the three
// Y turns takes effect, see align_angles).
Vector3 turn_by_orientation(const Location& orientation, Vector3 v);

// The unit direction, in the common frame, in which a bond of the mark
// through the atom's orbital `orbital` leaves the atom at `at`: the
// direction table's angles for the orbital, taken reversed when the atom is
// away from the start position (it was placed from a partner, so its frame
// points back along that bond), turned by the atom's orientation. This is
// where place_bonded_atom puts the partner, and where a free lobe points.
Vector3 bonding_direction(const Location& at, std::string_view mark, std::string_view orbital);

// The bonding directions of one atom's orbitals, many at a time: the sines
// and cosines of the atom's orientation are worked out once, and each
// direction is exactly what bonding_direction gives.
class AtomFrame {
 public:
  explicit AtomFrame(const Location& at);
  // Whether the atom sits at the start position: its orbitals are then
  // taken as the direction table gives them, not reversed.
  bool at_start() const { return m_start; }
  // The direction in the atom's own frame turned into the common frame,
  // as turn_by_orientation does.
  Vector3 turn(Vector3 v) const;
  // bonding_direction(at, mark, orbital).
  Vector3 bonding_direction(std::string_view mark, std::string_view orbital) const;
  // Whether the frame of `at` is this one: the same start position and
  // turn angles (bit for bit), which give the same sines and cosines.
  bool made_for(const Location& at) const;

 private:
  // One turn about an axis: its sine and cosine, or none at all (a Y turn
  // whose angle is a marker).
  struct Turn {
    double sin = 0, cos = 1;
    bool skip = false;
  };
  bool m_start = false;
  double m_rx = 0, m_ry = 0, m_rz = 0;  // the turn angles it was made from
  Turn m_y1, m_x, m_y2, m_z, m_y3;
};
// The direction of the orbital in the atom's own frame before its
// orientation turns it: the direction table's angles, reversed unless the
// atom is at the start position.
Vector3 own_frame_direction(bool at_start, std::string_view mark, std::string_view orbital);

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

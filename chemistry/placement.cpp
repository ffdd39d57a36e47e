/*
 * Works out where the second atom of a new bond goes and how it is turned. place_bonded_atom looks
 * up elements and radii, asks an AtomFrame for the direction in which the first atom's orbital
 * leaves it, and hands that to place_along_bond for the position and turn angles. AtomFrame
 * settles once, in its constructor, whether directions are reversed, from the sigma bonds and
 * places in the store at that moment. The store is written only after every lookup has succeeded,
 * so a failed outcome leaves it as it was.
 */
#include "chemistry/placement.h"

#include <cmath>
#include <optional>

#include "chemistry/orbitals.h"
#include "store/tables.h"

namespace orbiteka {

namespace {

// How nearly a bonded partner must lie on the line of the bonding orbital
// for the bond to tell which way the atom's frame points.
constexpr double kOnTheLine = 0.999;
// Half a turn, to five decimals: the reversed direction of a placed atom.
constexpr double kHalfTurn = 3.14159;

std::optional<AtomLocation> location_of(const MoleculeStore& store, Int16 atom_no) {
  const auto ref = store.atomlocation.find_first_of_atom(atom_no);
  if (!ref) return std::nullopt;
  // Returned as a copy, so the value stays good when records are inserted into the list later.
  return store.atomlocation.at(*ref);
}

// The element of the atom's first orbital record with that name.
std::optional<Symbol> element_of(const MoleculeStore& store, Int16 atom_no,
                                 std::string_view orbital) {
  const auto ref = store.chemical.find_first_of_atom(
      atom_no, [&](const Chemical& record) { return record.orbital.name == orbital; });
  if (!ref) return std::nullopt;
  return store.chemical.at(*ref).element;
}

// The name without its first character: the key of the direction table.
std::string_view tail_of(std::string_view name) {
  return name.empty() ? name : name.substr(1);
}

bool is_start_position(const Location& l) {
  // Both start positions count whatever the expand-view switch says now, so an atom started under
  // the other setting is still recognised.
  return (l.x == kModelCentre && l.y == kModelCentre && l.z == kModelCentre) ||
         (l.x == 0 && l.y == 0 && l.z == 0);
}

}  // namespace

int start_coordinate(const MoleculeStore& store) {
  return rotation_centre(store);
}

Vector3 direction_of(double a, double b) {
  // The squares add up to 1 for any angles, so the result needs no normalizing; a = b = 0 gives
  // (1, 0, 0).
  return {std::cos(a) * std::cos(b), std::sin(a), std::cos(a) * std::sin(b)};
}

Vector3 turn_by_orientation(const Location& orientation, Vector3 v) {
  return Orientation(orientation).turn(v);
}

bool reverses_directions(const MoleculeStore& store, Int16 atom_no, const Location& at,
                         const Orientation& orientation) {
  // The directions must be the listed ones here: whether to reverse them is what is being decided.
  return reverses_directions(store, atom_no, at, orientation, [](std::string_view orbital) {
    return own_frame_direction(Directions::as_listed, kSigmaMark, orbital);
  });
}

bool reverses_directions(const MoleculeStore& store, Int16 atom_no, const Location& at,
                         const Orientation& orientation, const SigmaDirection& sigma_direction,
                         const PartnerPlace& partner_place) {
  bool ahead = false, behind = false;
  // first_of_atom with a test that never holds visits every record of the
  // atom in list order.
  store.chemical.first_of_atom(atom_no, [&](const Chemical& record) {
    const Orbital& o = record.orbital;
    if (o.partner == 0 || o.mark != kSigmaMark) return false;
    // The partner's first place record from the caller's table, or
    // straight from its atom's entries, without looking its key up again.
    const Location* place = nullptr;
    // A caller's table replaces the store entirely: a nullptr from it means no place, with no
    // second look in the store.
    if (partner_place) {
      place = partner_place(o.partner);
    } else if (const AtomLocation* partner = store.atomlocation.first_of_atom(o.partner)) {
      place = &partner->location;
    }
    // A partner without a place tells nothing, as with the atom that place_bonded_atom is about to
    // place.
    if (!place) return false;
    const Location& p = *place;
    const double vx = p.x - at.x, vy = p.y - at.y, vz = p.z - at.z;
    const double length = std::sqrt(vx * vx + vy * vy + vz * vz);
    // A partner on the very same point has no direction, and the division below would be by zero.
    if (length == 0) return false;
    const Vector3 u = orientation.turn(sigma_direction(o.name));
    const double cosine = (u.x * vx + u.y * vy + u.z * vz) / length;
    // 0.999 allows about 2.6 degrees off the line, which leaves room for coordinates rounded to
    // whole units.
    if (cosine >= kOnTheLine) ahead = true;
    if (cosine <= -kOnTheLine) behind = true;
    return false;
  });
  // Unequal flags mean that all the telling bonds agree; when both or neither are set, the
  // position decides.
  if (ahead != behind) return behind;
  return !is_start_position(at);
}

AtomFrame::AtomFrame(const MoleculeStore& store, Int16 atom_no, const Location& at)
    : m_orientation(at),
      m_directions(reverses_directions(store, atom_no, at, m_orientation) ? Directions::reversed
                                                                          : Directions::as_listed) {
}

AtomFrame::AtomFrame(const MoleculeStore& store, Int16 atom_no, const Location& at,
                     const Orientation& orientation, const SigmaDirection& sigma_direction,
                     const PartnerPlace& partner_place)
    : m_orientation(orientation),
      m_directions(
          reverses_directions(store, atom_no, at, orientation, sigma_direction, partner_place)
              ? Directions::reversed
              : Directions::as_listed) {}

Vector3 own_frame_direction(Directions directions, std::string_view mark,
                            std::string_view orbital) {
  // Without the shell digit "2p(x)" and "3p(x)" share the key "p(x)", and so one direction.
  const LobeAngles d = lobe_direction(mark, tail_of(orbital));
  // Negating one angle and adding half a turn to the other flips all three components: angles 0, 0
  // give (1, 0, 0) as listed and, but for the rounded half turn, (-1, 0, 0) reversed.
  return directions == Directions::reversed ? direction_of(-d.angle2, d.angle1 + kHalfTurn)
                                            : direction_of(d.angle2, d.angle1);
}

Vector3 AtomFrame::bonding_direction(std::string_view mark, std::string_view orbital) const {
  return turn(own_frame_direction(m_directions, mark, orbital));
}

std::optional<Location> place_along_bond(const Location& partner, Vector3 bond, Vector3 own,
                                         double distance) {
  // One coordinate, or nullopt outside the range (a NaN direction included).
  const auto coordinate = [distance](Int16 from, double along) -> std::optional<Int16> {
    const int c = round_half_up(from + distance * along);
    // Tested while still an int, before the narrowing: 32000 + 1000 * 1.0 gives 33000 and is
    // rejected.
    if (c < -32767 || c > 32767) return std::nullopt;
    return static_cast<Int16>(c);
  };
  const auto x = coordinate(partner.x, bond.x);
  const auto y = coordinate(partner.y, bond.y);
  const auto z = coordinate(partner.z, bond.z);
  if (!x || !y || !z) return std::nullopt;

  Location place;
  place.x = *x;
  place.y = *y;
  place.z = *z;
  if (const auto angles = align_angles(own, bond)) {
    place.turn_x = normalize_angle(angles->rx);
    place.turn_y = angles->ry;
    place.turn_z = normalize_angle(angles->rz);
  }
  return place;
}

PlaceOutcome place_bonded_atom(MoleculeStore& store, Int16 a1, std::string_view o1, Int16 a2,
                               std::string_view o2, std::string_view mark) {
  // Only a1 is placed in an empty drawing; another call with the same arguments then finds it and
  // goes on to a2.
  if (store.atomlocation.empty()) {
    const auto e1 = element_of(store, a1, o1);
    if (!e1) return PlaceOutcome::failed;
    const auto row = find_element(*e1);
    if (!row) return PlaceOutcome::failed;
    const auto c = static_cast<Int16>(start_coordinate(store));
    Location place;
    place.x = place.y = place.z = c;
    place.radius = bond_radius(store, a1, *e1, o1);
    place.colour = row->colour;
    store.atomlocation.insert_front({a1, place, 1});
    return PlaceOutcome::started;
  }
  // Comes before a1 is looked up, so a bond that closes a ring moves neither atom.
  if (location_of(store, a2)) return PlaceOutcome::unchanged;

  const auto first = location_of(store, a1);
  if (!first) return PlaceOutcome::failed;
  const Location& l1 = first->location;
  const auto e1 = element_of(store, a1, o1);
  const auto e2 = element_of(store, a2, o2);
  if (!e1 || !e2) return PlaceOutcome::failed;
  const double r1 = bond_radius(store, a1, *e1, o1);
  const double r2 = bond_radius(store, a2, *e2, o2);
  const auto row2 = find_element(*e2);
  if (!row2) return PlaceOutcome::failed;

  const Vector3 w = AtomFrame(store, a1, l1).bonding_direction(mark, o1);
  // Taken as listed, since a2 has no orientation yet: its turn angles are worked out from this
  // direction.
  const LobeAngles d2 = lobe_direction(mark, tail_of(o2));
  const double distance = (r1 + r2) * kUnitsPerAngstrom;

  const Vector3 v2 = direction_of(d2.angle2, d2.angle1);
  auto place = place_along_bond(l1, w, v2, distance);
  if (!place) return PlaceOutcome::failed;
  place->radius = r2;
  place->colour = row2->colour;
  store.atomlocation.insert_front({a2, *place, 1});
  return PlaceOutcome::placed;
}

}  // namespace orbiteka

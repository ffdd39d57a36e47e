#include "chemistry/placement.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "chemistry/orbitals.h"
#include "store/tables.h"

namespace orbiteka {

namespace {

// The raise that align_angles puts on ry to move the Y turn behind the X turn.
constexpr double kYTurnRaise = 31.41592654;
// Half a turn, to five decimals: the reversed direction of a placed atom.
constexpr double kHalfTurn = 3.14159;

std::optional<AtomLocation> location_of(const MoleculeStore& store, Int16 atom_no) {
  const auto ref = store.atomlocation.find_first_of_atom(atom_no);
  if (!ref) return std::nullopt;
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
  return (l.x == kModelCentre && l.y == kModelCentre && l.z == kModelCentre) ||
         (l.x == 0 && l.y == 0 && l.z == 0);
}

}  // namespace

int start_coordinate(const MoleculeStore& store) {
  return rotation_centre(store);
}

Vector3 direction_of(double a, double b) {
  return {std::cos(a) * std::cos(b), std::sin(a), std::cos(a) * std::sin(b)};
}

Vector3 turn_by_orientation(const Location& orientation, Vector3 v) {
  return AtomFrame(orientation).turn(v);
}

AtomFrame::AtomFrame(const Location& at)
    : m_start(is_start_position(at)), m_rx(at.turn_x), m_ry(at.turn_y), m_rz(at.turn_z) {
  const double rx = at.turn_x;
  const double ry = at.turn_y;
  const double rz = at.turn_z;
  // As rotate_about_x, _y and _z turn: a Y angle of magnitude 10 or more
  // is a marker, not a rotation.
  const auto make = [](double angle, bool y_turn) {
    Turn t;
    if (y_turn && !(angle > -10 && angle < 10)) {
      t.skip = true;
      return t;
    }
    t.sin = std::sin(angle);
    t.cos = std::cos(angle);
    return t;
  };
  m_y1 = make(ry, true);
  m_x = make(rx, false);
  m_y2 = make(ry - kYTurnRaise, true);
  m_z = make(rz, false);
  m_y3 = make((ry - kYTurnRaise) - kYTurnRaise, true);
}

bool AtomFrame::made_for(const Location& at) const {
  const auto same = [](double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  };
  return m_start == is_start_position(at) && same(m_rx, at.turn_x) && same(m_ry, at.turn_y) &&
         same(m_rz, at.turn_z);
}

Vector3 AtomFrame::turn(Vector3 v) const {
  // The same products, in the same order, as rotate_about_y, _x and _z.
  const auto about_y = [](const Turn& t, Vector3 u) {
    if (t.skip) return u;
    return Vector3{u.x * t.cos + u.z * t.sin, u.y, u.z * t.cos - u.x * t.sin};
  };
  v = about_y(m_y1, v);
  v = {v.x, v.y * m_x.cos - v.z * m_x.sin, v.y * m_x.sin + v.z * m_x.cos};
  v = about_y(m_y2, v);
  v = {v.x * m_z.cos - v.y * m_z.sin, v.x * m_z.sin + v.y * m_z.cos, v.z};
  return about_y(m_y3, v);
}

Vector3 own_frame_direction(bool at_start, std::string_view mark, std::string_view orbital) {
  const LobeAngles d = lobe_direction(mark, tail_of(orbital));
  // An atom away from the start was itself placed from its partner, so its
  // frame points back along that bond: its orbitals are taken reversed.
  return at_start ? direction_of(d.angle2, d.angle1)
                  : direction_of(-d.angle2, d.angle1 + kHalfTurn);
}

Vector3 AtomFrame::bonding_direction(std::string_view mark, std::string_view orbital) const {
  return turn(own_frame_direction(m_start, mark, orbital));
}

Vector3 bonding_direction(const Location& at, std::string_view mark, std::string_view orbital) {
  return AtomFrame(at).bonding_direction(mark, orbital);
}

std::optional<Location> place_along_bond(const Location& partner, Vector3 bond, Vector3 own,
                                         double distance) {
  // One coordinate, or nullopt outside the range (a NaN direction included).
  const auto coordinate = [distance](Int16 from, double along) -> std::optional<Int16> {
    const int c = round_half_up(from + distance * along);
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

  const Vector3 w = bonding_direction(l1, mark, o1);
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

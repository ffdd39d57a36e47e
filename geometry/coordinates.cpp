#include "geometry/coordinates.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/orientation.h"

namespace orbiteka {

namespace {

// Angle constants as the program stores them.
constexpr double kNearZero = 0.0001;
constexpr double kQuarterTurn = 1.57079633;
constexpr double kHalfTurn = 3.14159265;
constexpr double kThreeQuarterTurn = 4.71238898;
constexpr double kFullTurn = 6.28318531;
constexpr double kTurnAndHalf = 9.42477796;
// The period normalize_angle uses; it is a hair under 2 pi on purpose.
constexpr double kNormalizePeriod = 6.283183531;
// Added to the Y angle of align_angles to say "apply after X" (10 pi) or
// "apply after X and Z" (20 pi); rotate_about_y ignores such angles.
constexpr double kYAfterX = 31.41592654;
constexpr double kYAfterXAndZ = 62.83185308;

bool near_zero(double v) {
  // NaN gives false here, so angle_of has its own test for it.
  return v > -kNearZero && v < kNearZero;
}

}  // namespace

Int16 wrap16(long v) {
  // The unsigned steps keep just the low 16 bits: 40000 becomes -25536.
  return static_cast<Int16>(static_cast<std::uint16_t>(static_cast<unsigned long>(v)));
}

int rotation_centre(const MoleculeStore& store) {
  return (display_flags(store) & kExpandView) != 0 ? 0 : kModelCentre;
}

bool in_coordinate_range(long v) {
  // Symmetric on purpose of the limit: -32768 is refused although 16 bits could hold it.
  return v >= -kCoordinateLimit && v <= kCoordinateLimit;
}

namespace {

bool in_range(long x, long y, long z) {
  return in_coordinate_range(x) && in_coordinate_range(y) && in_coordinate_range(z);
}

// The position records of atoms first, first + 1, ... up to the first
// missing number, each the first record of its atom.
std::vector<RecordList<AtomLocation>::Ref> atoms_from(const MoleculeStore& store, Int16 first) {
  std::vector<RecordList<AtomLocation>::Ref> refs;
  // The counter is an int so that it can pass 32767 and end the loop. With atoms 1, 2 and 4
  // stored, a start at 1 gives only 1 and 2.
  for (int n = first; n <= 32767; ++n) {
    const auto ref = store.atomlocation.find_first_of_atom(static_cast<Int16>(n));
    if (!ref) break;
    refs.push_back(*ref);
  }
  return refs;
}

// Takes each record out and puts it back at the front with its new place
// (and its new turn angles, when there are any), in atom-number order.
void move_atoms(MoleculeStore& store, const std::vector<RecordList<AtomLocation>::Ref>& refs,
                const std::vector<Point3>& places, const std::vector<Angles3>& frames = {}) {
  for (std::size_t i = 0; i < refs.size(); ++i) {
    AtomLocation moved = store.atomlocation.at(refs[i]);
    store.atomlocation.remove_record(refs[i]);
    moved.location.x = static_cast<Int16>(places[i].x);
    moved.location.y = static_cast<Int16>(places[i].y);
    moved.location.z = static_cast<Int16>(places[i].z);
    if (!frames.empty()) {
      moved.location.turn_x = frames[i].rx;
      moved.location.turn_y = frames[i].ry;
      moved.location.turn_z = frames[i].rz;
    }
    store.atomlocation.insert_front(std::move(moved));
  }
}

}  // namespace

bool shift_atoms(MoleculeStore& store, int dx, int dy, int dz, Int16 first) {
  const auto refs = atoms_from(store, first);
  std::vector<Point3> places;
  places.reserve(refs.size());
  for (const auto& ref : refs) {
    const Location& at = store.atomlocation.at(ref).location;
    // Summed in a wider type and checked before narrowing: 32000 + 1000 is seen as 33000 and
    // refused, not wrapped.
    const long x = long{at.x} + dx, y = long{at.y} + dy, z = long{at.z} + dz;
    if (!in_range(x, y, z)) return false;
    places.push_back({static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)});
  }
  move_atoms(store, refs, places);
  return true;
}

bool shift_groups(MoleculeStore& store, int dx, int dy, int dz, Int16 first) {
  std::vector<RecordList<Group>::Ref> refs;
  for (int n = first; n <= 32767; ++n) {
    const auto ref =
        store.addfile.find_first([n](const Group& group) { return group.group_no == n; });
    if (!ref) break;
    const Group& group = store.addfile.at(*ref);
    if (!in_range(long{group.x} + dx, long{group.y} + dy, long{group.z} + dz)) return false;
    refs.push_back(*ref);
  }
  // Runs only once all the groups found have passed the check, so the casts below lose nothing.
  for (const auto& ref : refs) {
    Group moved = store.addfile.at(ref);
    store.addfile.remove_record(ref);
    moved.x = static_cast<Int16>(moved.x + dx);
    moved.y = static_cast<Int16>(moved.y + dy);
    moved.z = static_cast<Int16>(moved.z + dz);
    store.addfile.insert_front(std::move(moved));
  }
  return true;
}

void place_group_atoms(MoleculeStore& store, const Group& group) {
  // Turns about different axes do not commute, so X, Y, Z must keep this order. The shift comes
  // last because the turns go about the fixed rotation centre; shifting first would swing the
  // group's offset round with it.
  rotate_atoms(store, 'X', group.angle_x, 1);
  rotate_atoms(store, 'Y', group.angle_y, 1);
  rotate_atoms(store, 'Z', group.angle_z, 1);
  shift_atoms(store, group.x, group.y, group.z, 1);
}

std::optional<Point3> rotate_point(char axis, int c, double angle_rad, Point3 p) {
  const auto [x, y, z] = p;
  const double dx = x - c;
  const double dy = y - c;
  const double dz = z - c;
  const double s = std::sin(angle_rad);
  const double k = std::cos(angle_rad);
  // Rounds the whole coordinate, centre included. A quarter turn about Z with centre 12600 takes x
  // 12700, y 12600 to x 12600, y 12700.
  const auto turned = [c](double offset) { return round_half_up(c + offset); };
  switch (axis) {
    case 'X':
      return Point3{x, turned(dy * k - dz * s), turned(dy * s + dz * k)};
    case 'Y':
      return Point3{turned(dz * s + dx * k), y, turned(dz * k - dx * s)};
    case 'Z':
      return Point3{turned(dx * k - dy * s), turned(dx * s + dy * k), z};
    default:
      return std::nullopt;
  }
}

bool rotate_atoms(MoleculeStore& store, char axis, double degrees, Int16 first) {
  const double angle = degrees / kDegreesPerRadian;
  const int c = rotation_centre(store);
  // Each atom's frame turns with its position, so that its orbitals point
  // where they pointed before, relative to the molecule. A turn by 0 leaves
  // the angles exactly as they are.
  const std::optional<Matrix3> turn = angle != 0 ? axis_turn(axis, angle) : std::nullopt;
  std::vector<RecordList<AtomLocation>::Ref> refs;
  std::vector<Point3> places;
  std::vector<Angles3> frames;
  for (const auto& ref : atoms_from(store, first)) {
    const Location& at = store.atomlocation.at(ref).location;
    const auto p = rotate_point(axis, c, angle, point_of(at));
    if (!p) continue;  // an unknown axis leaves the atom where it is
    if (!in_range(p->x, p->y, p->z)) return false;
    refs.push_back(ref);
    places.push_back(*p);
    if (turn) frames.push_back(turned_frame(at, *turn));
  }
  move_atoms(store, refs, places, frames);
  return true;
}

Vector3 rotate_about_x(double angle_rad, Vector3 v) {
  const double s = std::sin(angle_rad);
  const double k = std::cos(angle_rad);
  return {v.x, v.y * k - v.z * s, v.y * s + v.z * k};
}

Vector3 rotate_about_y(double angle_rad, Vector3 v) {
  // Angles of magnitude 10 or more are markers, not rotations.
  if (!(angle_rad > -10 && angle_rad < 10)) return v;
  const double s = std::sin(angle_rad);
  const double k = std::cos(angle_rad);
  return {v.x * k + v.z * s, v.y, v.z * k - v.x * s};
}

Vector3 rotate_about_z(double angle_rad, Vector3 v) {
  const double s = std::sin(angle_rad);
  const double k = std::cos(angle_rad);
  return {v.x * k - v.y * s, v.x * s + v.y * k, v.z};
}

std::optional<double> angle_of(double x, double y) {
  const bool x0 = near_zero(x);
  const bool y0 = near_zero(y);
  if (x0 && y0) return 0.0;
  if (x0) return y > 0 ? kQuarterTurn : -kQuarterTurn;
  if (y0) return x > 0 ? 0.0 : kHalfTurn;
  if (std::isnan(x) || std::isnan(y)) return std::nullopt;

  // The quadrant's window [low, high).
  double low = 0, high = kQuarterTurn;
  if (x < 0 && y > 0) {
    low = kQuarterTurn, high = kHalfTurn;
  } else if (x < 0 && y < 0) {
    low = kHalfTurn, high = kThreeQuarterTurn;
  } else if (x > 0 && y < 0) {
    low = kThreeQuarterTurn, high = kFullTurn;
  }
  // The arctangent cannot tell opposite quadrants apart, so the candidate inside the window is
  // taken: (-1, 1) gives -0.785, and adding half a turn gives 2.356, within 1.571 to 3.142.
  const double a = std::atan(y / x);
  for (const double r : {a, a - kHalfTurn, a + kHalfTurn, a + kFullTurn, a + kTurnAndHalf})
    if (r >= low && r < high) return r;
  // The constants are rounded, so a candidate can just miss its window: (-0.001, 1e9) gives
  // 1.5707963232, below the stored quarter turn 1.57079633.
  return std::nullopt;
}

double normalize_angle(double angle_rad) {
  double a = angle_rad;
  // An infinite angle would never leave the loops below.
  if (!std::isfinite(a)) return a;
  // Bring far-off values near the range first so the loops stay short.
  if (std::fabs(a) > 1e6) a = std::fmod(a, kNormalizePeriod);
  while (a < 0) a += kNormalizePeriod;
  while (a > kNormalizePeriod) a -= kNormalizePeriod;
  return a;
}

std::optional<Angles3> align_angles(Vector3 p, Vector3 q) {
  // A(u, v) - A(s, t), failing when either angle has no value.
  const auto turn = [](double u, double v, double s, double t) -> std::optional<double> {
    const auto from = angle_of(u, v);
    const auto to = angle_of(s, t);
    if (!from || !to) return std::nullopt;
    // The arguments are paired so that a positive turn lowers the measured angle, hence old minus
    // new. Turning x onto z about Y gives 0 - 1.571, and rotate_about_y with that angle does take
    // (1, 0, 0) to (0, 0, 1).
    return *from - *to;
  };
  const double a1 = std::fabs(p.x), a2 = std::fabs(p.y), a3 = std::fabs(p.z);
  Angles3 r;
  // On a tie x wins over y and z, and y over z.
  if (a1 >= a2 && a1 >= a3) {
    // About Y, then X, then Z.
    const auto ry = turn(p.x, p.z, q.x, q.z);
    if (!ry) return std::nullopt;
    const Vector3 p1 = rotate_about_y(*ry, p);
    const auto rx = turn(p1.z, p1.y, q.z, q.y);
    if (!rx) return std::nullopt;
    const Vector3 p2 = rotate_about_x(*rx, p1);
    const auto rz = turn(p2.y, p2.x, q.y, q.x);
    if (!rz) return std::nullopt;
    r = {*rx, *ry, *rz};
  } else if (a2 >= a3 && a2 >= a1) {
    // About X, then Y, then Z.
    const auto rx = turn(p.z, p.y, q.z, q.y);
    if (!rx) return std::nullopt;
    const Vector3 p1 = rotate_about_x(*rx, p);
    const auto t = turn(p1.x, p1.z, q.x, q.z);
    if (!t) return std::nullopt;
    // Uses the bare angle; with the mark added, rotate_about_y would return the vector unturned
    // and the Z angle would be measured from the wrong place.
    const Vector3 p2 = rotate_about_y(*t, p1);
    const auto rz = turn(p2.y, p2.x, q.y, q.x);
    if (!rz) return std::nullopt;
    r = {*rx, *t + kYAfterX, *rz};
  } else {
    // About X, then Z, then Y.
    const auto rx = turn(p.z, p.y, q.z, q.y);
    if (!rx) return std::nullopt;
    const Vector3 p1 = rotate_about_x(*rx, p);
    const auto rz = turn(p1.y, p1.x, q.y, q.x);
    if (!rz) return std::nullopt;
    const Vector3 p2 = rotate_about_z(*rz, p1);
    const auto t = turn(p2.x, p2.z, q.x, q.z);
    if (!t) return std::nullopt;
    // The fields stay in axis order whatever order the turns were made in; only the mark on the Y
    // angle records it.
    r = {*rx, *t + kYAfterXAndZ, *rz};
  }
  return r;
}

}  // namespace orbiteka

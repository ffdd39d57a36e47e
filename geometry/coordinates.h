// Three-dimensional coordinates of the model: moving and rotating atoms and
// groups, and the vector geometry used to place and align bonded atoms.
// Every changed position record is taken out and put back at the front of
// its list, so one pass over atoms 1..n leaves the list in the order n, ..., 1.
#pragma once

#include <cstdint>
#include <optional>

#include "store/molecule_store.h"

namespace orbiteka {

// A model point: integer virtual coordinates, the drawing centre at 12600.
struct Point3 {
  int x = 0, y = 0, z = 0;
  bool operator==(const Point3&) const = default;
};

// Where a position record puts its atom.
inline Point3 point_of(const Location& at) {
  return {at.x, at.y, at.z};
}

// A real direction or point.
struct Vector3 {
  double x = 0, y = 0, z = 0;
};

// Real angles in radians about the three axes.
struct Angles3 {
  double rx = 0, ry = 0, rz = 0;
};

// Degrees at the user interface, radians inside.
inline constexpr double kDegreesPerRadian = 57.29578;

// How a real becomes a coordinate: the largest integer not greater than
// v + 0.5 (2.5 gives 3, -2.5 gives -2, -2.7 gives -3). Far outside the 16-bit
// range the result is meaningless anyway: INT32_MIN below -2147483647 (and
// for NaN), INT32_MAX from 2147483647 on. Inline, without a call to floor:
// it runs for every atom and bond drawn.
inline int round_half_up(double v) {
  const double shifted = v + 0.5;
  if (!(shifted >= -2147483647.0)) return INT32_MIN;
  if (!(shifted < 2147483647.0)) return INT32_MAX;
  // Truncation, one less for a negative number with a fraction: the floor.
  const auto whole = static_cast<long long>(shifted);
  return static_cast<int>(static_cast<double>(whole) > shifted ? whole - 1 : whole);
}
// The value as the program's 16-bit integer, wrapping modulo 65536.
Int16 wrap16(long v);

// The model point shown at the middle of the drawing, on each axis: 12600,
// or 0 with the expand-view switch (which halves the picture about 12600).
int rotation_centre(const MoleculeStore& store);

// Coordinates and offsets stay within -32767..32767: an operation that
// would take any of them outside leaves every position as it was.
inline constexpr int kCoordinateLimit = 32767;
bool in_coordinate_range(long v);

// Adds the offset to the positions of atoms first, first + 1, ... up to the
// first missing atom number. False, with nothing moved, when a coordinate
// would leave the 16-bit range.
bool shift_atoms(MoleculeStore& store, int dx, int dy, int dz, Int16 first);
// The same for the group records, keyed by group number.
bool shift_groups(MoleculeStore& store, int dx, int dy, int dz, Int16 first);
// Rotates the positions of atoms first, first + 1, ... (up to the first
// missing number) about the axis ('X', 'Y' or 'Z') through the rotation
// centre by the angle in degrees. The centre is (12600, 12600, 12600), or the
// origin with the expand-view switch on: either way the point shown at the
// middle of the drawing. Each atom's turn angles are turned by the same
// rotation (see turned_frame), so its orbitals keep their directions in the
// molecule; a turn by 0 leaves them as they are. An unknown axis leaves the
// atoms where they are. False, with nothing moved, when a coordinate would
// leave the 16-bit range.
bool rotate_atoms(MoleculeStore& store, char axis, double degrees, Int16 first);
// Lays a group's molecule, just read from its file into the store, where
// the group stands: its atoms turned about X, then Y, then Z by the group's
// angles, then shifted by its offset, each step as rotate_atoms and
// shift_atoms do it (a step that would leave the coordinate range moves
// nothing and the next still runs). How the refresh, the group command and
// the exports place a group.
void place_group_atoms(MoleculeStore& store, const Group& group);
// The integer point (x, y, z) rotated about the axis through the centre c
// by the angle in radians; nullopt for an axis other than 'X', 'Y', 'Z'. The
// result is not limited to the 16-bit range.
std::optional<Point3> rotate_point(char axis, int c, double angle_rad, Point3 p);

// Real vector rotations about the origin.
Vector3 rotate_about_x(double angle_rad, Vector3 v);
Vector3 rotate_about_y(double angle_rad, Vector3 v);
Vector3 rotate_about_z(double angle_rad, Vector3 v);
// The direction angle of the plane vector (x, y): 0 .. 2 pi away from the
// axes, -pi/2 on the negative y axis, 0 for a vector near zero. nullopt for a
// vector within rounding distance of a quadrant boundary.
std::optional<double> angle_of(double x, double y);
// The angle brought into 0 .. 6.283183531 by adding or subtracting that
// period (a hair under 2 pi).
double normalize_angle(double angle_rad);
// Angles that turn direction p onto direction q, one coordinate plane after
// another; the plane order follows p's largest component. ry is raised by
// 31.41592654 when the Y turn belongs after the X turn, and by 62.83185308
// when it belongs after the X and Z turns (rotate_about_y ignores such
// angles). nullopt when an angle cannot be found.
std::optional<Angles3> align_angles(Vector3 p, Vector3 q);

}  // namespace orbiteka

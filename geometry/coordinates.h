// Three-dimensional coordinates of the model: moving and rotating atoms and
// groups, and the vector geometry used to place and align bonded atoms.
// Every changed position record is taken out and put back at the front of
// its list, so one pass over atoms 1..n leaves the list in the order n, ..., 1.
#pragma once

#include <optional>

#include "store/molecule_store.h"

namespace orbiteka {

// A model point: integer virtual coordinates, the drawing centre at 12600.
struct Point3 {
  int x = 0, y = 0, z = 0;
  bool operator==(const Point3&) const = default;
};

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

// Adds the offset to the positions of atoms first, first + 1, ... up to the
// first missing atom number. Coordinates wrap as the program's 16-bit
// integers do.
void shift_atoms(MoleculeStore& store, int dx, int dy, int dz, Int16 first);
// The same for the group records, keyed by group number.
void shift_groups(MoleculeStore& store, int dx, int dy, int dz, Int16 first);
// Rotates the positions of atoms first, first + 1, ... (up to the first
// missing number) about the axis ('X', 'Y' or 'Z') through the rotation
// centre by the angle in degrees. Never fails.
void rotate_atoms(MoleculeStore& store, char axis, double degrees, Int16 first);
// The integer point (x, y, z) rotated about the axis through the centre c
// by the angle in radians; nullopt for an axis other than 'X', 'Y', 'Z'.
std::optional<Point3> rotate_point(char axis, int c, double angle_rad, int x, int y, int z);

// Real vector rotations about the origin.
Vector3 rotate_about_x(double angle_rad, Vector3 v);
Vector3 rotate_about_y(double angle_rad, Vector3 v);
Vector3 rotate_about_z(double angle_rad, Vector3 v);
// The direction angle of the plane vector (x, y), 0 .. 2 pi; nullopt when no
// case applies.
std::optional<double> angle_of(double x, double y);
// The angle brought into the program's range.
double normalize_angle(double angle_rad);
// Angles that turn direction p onto direction q; nullopt when an angle
// cannot be found.
std::optional<Angles3> align_angles(Vector3 p, Vector3 q);

}  // namespace orbiteka

// How an atom's own frame lies in the model. A placed atom's position record
// holds three turn angles; its orbital directions, given in its own frame,
// are turned into the common frame by them: about Y, X, Y raised once, Z and
// Y raised twice (only one of the three Y turns takes effect, see
// align_angles). A turn of the molecule turns the frame with the positions:
// the frame as a matrix, the turn applied after it, and the result written
// back as three ordinary angles.
#pragma once

#include <array>
#include <optional>

#include "geometry/coordinates.h"
#include "store/molecule_store.h"

namespace orbiteka {

// A 3 x 3 matrix; m[i][j] is row i, column j. A frame's column j is its
// j-th unit vector turned into the common frame.
struct Matrix3 {
  std::array<std::array<double, 3>, 3> m{};
};

Matrix3 operator*(const Matrix3& a, const Matrix3& b);
Vector3 operator*(const Matrix3& a, Vector3 v);

// The turn of an atom's own frame by its three angles, with the sines and
// cosines worked out once for the many directions of one atom.
class Orientation {
 public:
  Orientation() = default;  // no turn at all
  Orientation(double rx, double ry, double rz);
  explicit Orientation(const Location& at) : Orientation(at.turn_x, at.turn_y, at.turn_z) {}
  // The vector turned from the atom's own frame into the common frame, with
  // the products of rotate_about_y, _x and _z in their order, so a direction
  // comes out bit for bit as those rotations give it.
  Vector3 turn(Vector3 v) const;
  // The turn as a matrix: column j is turn() of the j-th unit vector.
  Matrix3 matrix() const;
  // Whether it was made from exactly these angles (bit for bit).
  bool made_from(const Location& at) const;

 private:
  // One turn about an axis: its sine and cosine, or none at all (a Y turn
  // whose angle is a marker).
  struct Turn {
    double sin = 0, cos = 1;
    bool skip = false;
  };
  double m_rx = 0, m_ry = 0, m_rz = 0;
  Turn m_y1, m_x, m_y2{0, 1, true}, m_z, m_y3{0, 1, true};
};

// Three ordinary angles (no raised Y) whose turn is the matrix, which must be
// a rotation: rx = asin(m[2][1]), ry = atan2(-m[2][0], m[2][2]),
// rz = atan2(-m[0][1], m[1][1]); where cos rx is below 1e-9, ry = 0 and
// rz = atan2(m[1][0], m[0][0]). Each is worked out in the form that keeps
// its digits near a quarter turn about X. The angles are left as the
// formulas give them, within -pi .. pi (rx within -pi/2 .. pi/2), never
// brought into 0 .. 2 pi, so no direction moves by more than rounding.
Angles3 angles_of_frame(const Matrix3& frame);

// The rotation that rotate_point makes about the axis ('X', 'Y' or 'Z') by
// the angle in radians, without the centre; nullopt for another axis.
std::optional<Matrix3> axis_turn(char axis, double angle_rad);

// The atom's turn angles after the whole molecule is turned by `turn`: its
// frame followed by the turn, as three ordinary angles.
Angles3 turned_frame(const Location& at, const Matrix3& turn);

}  // namespace orbiteka

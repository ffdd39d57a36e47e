#include "geometry/orientation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace orbiteka {

namespace {

// The raise that align_angles puts on ry to move the Y turn behind the X turn.
constexpr double kYTurnRaise = 31.41592654;
// Below this cos rx the frame's X angle is a quarter turn and its Y and Z
// turns are about the same axis: the Y angle is taken as 0.
constexpr double kGimbalCos = 1e-9;
// Above this cos rx the Z angle is read from the middle column.
constexpr double kSteepCos = 0.7;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

Matrix3 operator*(const Matrix3& a, const Matrix3& b) {
  Matrix3 c;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      c.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
  return c;
}

Vector3 operator*(const Matrix3& a, Vector3 v) {
  return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z,
          a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
          a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z};
}

Orientation::Orientation(double rx, double ry, double rz) : m_rx(rx), m_ry(ry), m_rz(rz) {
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

Vector3 Orientation::turn(Vector3 v) const {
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

Matrix3 Orientation::matrix() const {
  const Vector3 columns[3] = {turn({1, 0, 0}), turn({0, 1, 0}), turn({0, 0, 1})};
  Matrix3 frame;
  for (int j = 0; j < 3; ++j) {
    frame.m[0][j] = columns[j].x;
    frame.m[1][j] = columns[j].y;
    frame.m[2][j] = columns[j].z;
  }
  return frame;
}

bool Orientation::made_from(const Location& at) const {
  const auto same = [](double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  };
  return same(m_rx, at.turn_x) && same(m_ry, at.turn_y) && same(m_rz, at.turn_z);
}

Angles3 angles_of_frame(const Matrix3& frame) {
  const auto& m = frame.m;
  // The matrix of (rx, ry, rz) is Z(rz) X(rx) Y(ry): its last row is
  // (-cos rx sin ry, sin rx, cos rx cos ry), its middle column
  // (-sin rz cos rx, cos rz cos rx, sin rx).
  Angles3 a;
  const double cos_rx = std::hypot(m[2][0], m[2][2]);
  // asin(m[2][1]) in exact arithmetic; near a quarter turn asin loses half
  // the digits, atan2 none.
  a.rx = std::atan2(std::clamp(m[2][1], -1.0, 1.0), cos_rx);
  a.ry = cos_rx < kGimbalCos ? 0.0 : std::atan2(-m[2][0], m[2][2]);
  if (cos_rx > kSteepCos) {
    a.rz = std::atan2(-m[0][1], m[1][1]);
  } else {
    // Steep frames: the middle column's entries shrink with cos rx, while the
    // first column's, (cos rz, sin rz) times (cos ry, sin rx sin ry) as
    // complex numbers, keep their size; this gives the same angle, exactly
    // atan2(m[1][0], m[0][0]) once ry is 0.
    const double sin_rx = std::sin(a.rx);
    a.rz = std::atan2(m[1][0], m[0][0]) - std::atan2(sin_rx * std::sin(a.ry), std::cos(a.ry));
    if (a.rz > kPi) a.rz -= 2 * kPi;
    if (a.rz < -kPi) a.rz += 2 * kPi;
  }
  return a;
}

std::optional<Matrix3> axis_turn(char axis, double angle_rad) {
  const double s = std::sin(angle_rad);
  const double k = std::cos(angle_rad);
  switch (axis) {
    case 'X':
      return Matrix3{{{{1, 0, 0}, {0, k, -s}, {0, s, k}}}};
    case 'Y':
      return Matrix3{{{{k, 0, s}, {0, 1, 0}, {-s, 0, k}}}};
    case 'Z':
      return Matrix3{{{{k, -s, 0}, {s, k, 0}, {0, 0, 1}}}};
    default:
      return std::nullopt;
  }
}

Angles3 turned_frame(const Location& at, const Matrix3& turn) {
  return angles_of_frame(turn * Orientation(at).matrix());
}

}  // namespace orbiteka

// Tests of an atom's frame: its turn as a matrix, the angles read back from a
// matrix, and a turn of the molecule that turns every frame with the
// positions, so that an orbital keeps its direction in the molecule.
#include "geometry/orientation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "store/tables.h"

namespace orbiteka {
namespace {

constexpr int kCentre = 12600;
constexpr double kRaise = 31.41592654;

Vector3 dir(double a, double b) {
  return {std::cos(a) * std::cos(b), std::sin(a), std::cos(a) * std::sin(b)};
}

// Every direction of the direction table, and each reversed as placement
// takes it for an atom placed from a partner.
std::vector<Vector3> table_directions() {
  std::vector<Vector3> out;
  for (const LobeAngles& a : direction_angles()) {
    out.push_back(dir(a.angle2, a.angle1));
    out.push_back(dir(-a.angle2, a.angle1 + 3.14159));
  }
  return out;
}

Location frame_of(double rx, double ry, double rz) {
  Location l;
  l.turn_x = rx, l.turn_y = ry, l.turn_z = rz;
  return l;
}

void expect_near(Vector3 got, Vector3 want, double within) {
  EXPECT_NEAR(got.x, want.x, within);
  EXPECT_NEAR(got.y, want.y, within);
  EXPECT_NEAR(got.z, want.z, within);
}

// Frames of every kind placement writes: ordinary angles, the raised Y of
// align_angles' second and third cases, align_angles of random directions,
// and the quarter turns about X where Y and Z turn about the same axis.
std::vector<Location> sample_frames(std::mt19937& random) {
  std::uniform_real_distribution<double> angle(-7, 7);
  std::normal_distribution<double> component(0, 1);
  std::vector<Location> frames = {
      frame_of(0, 0, 0),
      frame_of(1.57079633, 0.3, 0.2),
      frame_of(-1.5707963267948966, 1.1, -0.4),
      frame_of(1.5707963267948966, 0.0, 2.0),
      frame_of(0.5, 0.25 + kRaise, 6.0),
      frame_of(0.5, 0.25 + 2 * kRaise, 6.0),
  };
  for (int i = 0; i < 60; ++i) {
    const double raise = (i % 3) * kRaise;
    frames.push_back(frame_of(angle(random), angle(random) + raise, angle(random)));
  }
  for (int i = 0; i < 60; ++i) {
    const Vector3 p{component(random), component(random), component(random)};
    const Vector3 q{component(random), component(random), component(random)};
    if (const auto a = align_angles(p, q)) frames.push_back(frame_of(a->rx, a->ry, a->rz));
  }
  return frames;
}

TEST(Orientation, TheMatrixTurnsAsTheFrameDoes) {
  std::mt19937 random(7);
  for (const Location& f : sample_frames(random)) {
    SCOPED_TRACE(std::to_string(f.turn_x) + " " + std::to_string(f.turn_y) + " " +
                 std::to_string(f.turn_z));
    const Orientation o(f);
    const Matrix3 m = o.matrix();
    for (const Vector3& d : table_directions()) expect_near(m * d, o.turn(d), 1e-12);
  }
}

// The heart of a turn of the molecule: every direction turned by the old
// frame and then the turn is the same direction turned by the new frame, for
// frames of every kind and turns of every size, 10 radians and more included.
TEST(Orientation, ATurnedFrameTurnsEveryDirectionAsTheTurnDoes) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> degrees(-1080, 1080);
  const std::vector<Location> frames = sample_frames(random);
  std::vector<double> turns = {0, 90, -90, 180, 360, -720, 600, 1e-7};
  for (int i = 0; i < 12; ++i) turns.push_back(degrees(random));
  for (const char axis : {'X', 'Y', 'Z'}) {
    for (const double deg : turns) {
      const auto turn = axis_turn(axis, deg / kDegreesPerRadian);
      ASSERT_TRUE(turn.has_value());
      for (const Location& f : frames) {
        SCOPED_TRACE(std::string(1, axis) + " " + std::to_string(deg) + " of " +
                     std::to_string(f.turn_x) + " " + std::to_string(f.turn_y) + " " +
                     std::to_string(f.turn_z));
        const Angles3 a = turned_frame(f, *turn);
        // Ordinary angles: no raise, so the first Y turn is the one applied.
        EXPECT_LE(std::fabs(a.rx), 1.5707963267948966 + 1e-12);
        EXPECT_LE(std::fabs(a.ry), 3.1415926535897932 + 1e-12);
        EXPECT_LE(std::fabs(a.rz), 3.1415926535897932 + 1e-12);
        const Orientation before(f);
        const Orientation after(a.rx, a.ry, a.rz);
        for (const Vector3& d : table_directions())
          expect_near(after.turn(d), *turn * before.turn(d), 1e-9);
      }
    }
  }
}

TEST(Orientation, AxisTurnsAreThoseOfThePositions) {
  // A point 1000 units out on one axis, turned a quarter about each axis as
  // rotate_point turns it.
  struct Case {
    char axis;
    Vector3 from, to;
  };
  for (const Case& c : {Case{'X', {0, 1, 0}, {0, 0, 1}}, Case{'Y', {0, 0, 1}, {1, 0, 0}},
                        Case{'Z', {1, 0, 0}, {0, 1, 0}}}) {
    SCOPED_TRACE(std::string(1, c.axis));
    const auto m = axis_turn(c.axis, 90 / kDegreesPerRadian);
    ASSERT_TRUE(m.has_value());
    expect_near(*m * c.from, c.to, 1e-7);
    const auto p = rotate_point(c.axis, 0, 90 / kDegreesPerRadian,
                                {int(c.from.x * 1000), int(c.from.y * 1000), int(c.from.z * 1000)});
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, (Point3{int(c.to.x * 1000), int(c.to.y * 1000), int(c.to.z * 1000)}));
  }
  EXPECT_FALSE(axis_turn('Q', 1).has_value());
}

class TurnedAtoms : public ::testing::Test {
 protected:
  void SetUp() override { insert_startup_records(store); }
  void put(Int16 n, int x, int y, int z, double rx, double ry, double rz) {
    Location l = frame_of(rx, ry, rz);
    l.x = static_cast<Int16>(x), l.y = static_cast<Int16>(y), l.z = static_cast<Int16>(z);
    l.radius = 0.77;
    l.colour = 5;
    store.atomlocation.insert_front({n, l, 1});
  }
  const Location& at(Int16 n) const {
    return store.atomlocation.at(*store.atomlocation.find_first_of_atom(n)).location;
  }
  MoleculeStore store;
};

// The direction from the centre to the atom, in the atom's own frame.
Vector3 centre_in_frame(const Location& l) {
  const Vector3 v{double(l.x - kCentre), double(l.y - kCentre), double(l.z - kCentre)};
  const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  const Orientation o(l);
  const auto along = [&](Vector3 axis) {
    const Vector3 u = o.turn(axis);
    return (u.x * v.x + u.y * v.y + u.z * v.z) / length;
  };
  return {along({1, 0, 0}), along({0, 1, 0}), along({0, 0, 1})};
}

// rotate_atoms turns each frame with its atom: seen from the atom's own
// frame, the centre lies where it did before the turn, whatever the angle (a
// whole number of turns, more than 10 radians, negative); radius, colour and
// draw state stay.
TEST_F(TurnedAtoms, RotateAtomsTurnsTheFramesWithThePositions) {
  struct Case {
    char axis;
    double degrees;
  };
  for (const Case& c : {Case{'X', 90}, Case{'Y', -90}, Case{'Y', 600}, Case{'Z', 45},
                        Case{'Y', -720}, Case{'X', 360}, Case{'Z', -1000}}) {
    SCOPED_TRACE(std::string(1, c.axis) + " " + std::to_string(c.degrees));
    store.atomlocation.clear();
    put(1, kCentre + 3000, kCentre, kCentre, 0, 0, 0);
    put(2, kCentre, kCentre + 3000, kCentre, 1.57079633, 0.5 + kRaise, 0.2);
    put(3, kCentre, kCentre, kCentre - 3000, 0.3, 0.4 + 2 * kRaise, 5.9);
    put(4, kCentre + 1732, kCentre + 1732, kCentre + 1732, 2.0, -1.0, 4.0);
    std::vector<Vector3> before;
    for (Int16 n = 1; n <= 4; ++n) before.push_back(centre_in_frame(at(n)));
    ASSERT_TRUE(rotate_atoms(store, c.axis, c.degrees, 1));
    for (Int16 n = 1; n <= 4; ++n) {
      SCOPED_TRACE(n);
      const Location& l = at(n);
      expect_near(centre_in_frame(l), before[static_cast<std::size_t>(n - 1)], 1e-3);
      EXPECT_LT(std::fabs(l.turn_y), 10);  // written as ordinary angles
      EXPECT_EQ(l.radius, 0.77);
      EXPECT_EQ(l.colour, 5);
      EXPECT_EQ(store.atomlocation.at(*store.atomlocation.find_first_of_atom(n)).state, 1);
    }
  }
}

TEST_F(TurnedAtoms, TurningByNothingKeepsEveryAngle) {
  put(1, kCentre, kCentre, kCentre, 5.5, 0.25 + kRaise, 6.0);
  put(2, kCentre + 100, kCentre, kCentre, 0.1, 0.2 + 2 * kRaise, 0.3);
  const auto before = store.atomlocation.records();
  for (const char axis : {'X', 'Y', 'Z'}) ASSERT_TRUE(rotate_atoms(store, axis, 0, 1));
  for (const AtomLocation& a : before) EXPECT_EQ(at(a.atom_no), a.location);
}

}  // namespace
}  // namespace orbiteka

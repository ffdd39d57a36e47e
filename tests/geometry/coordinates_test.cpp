// Tests of the coordinate model: rounding, integer rotation about the drawing
// centre, moving and turning atoms and groups with the front-insert rule, and
// the real vector geometry used to align bonded atoms.
#include "geometry/coordinates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace orbiteka {
namespace {

// rotate_atoms turns about this value on each axis, unless expand view is on, when it turns about
// 0.
constexpr int kCentre = 12600;

// The fields besides the position get nonzero values, and the last one changes with n, so that a
// move which loses or mixes them up shows when whole records are compared.
AtomLocation atom_at(Int16 n, int x, int y, int z) {
  AtomLocation a;
  a.atom_no = n;
  a.location = {
      static_cast<Int16>(x),    static_cast<Int16>(y), static_cast<Int16>(z), 0.77, 0.1, 0.2, 0.3,
      static_cast<Int16>(n + 3)};
  a.state = 1;
  return a;
}

std::vector<Int16> atom_order(const MoleculeStore& store) {
  std::vector<Int16> out;
  for (const AtomLocation& a : store.atomlocation) out.push_back(a.atom_no);
  return out;
}

const Location& location_of(const MoleculeStore& store, Int16 n) {
  // Atom n must be in the store, since the search result is dereferenced directly. If several
  // records carry the number, the first one counts. Use the reference before the table is changed
  // again.
  return store.atomlocation.at(*store.atomlocation.find_first_of_atom(n)).location;
}

Point3 point_of(const MoleculeStore& store, Int16 n) {
  const Location& l = location_of(store, n);
  return {l.x, l.y, l.z};
}

void set_expand_view(MoleculeStore& store, bool on) {
  // The switches are set as a whole, to kExpandView or to 0, so any other switch that was on is
  // cleared.
  store.grid.replace(DisplaySwitches{static_cast<Int16>(on ? kExpandView : 0)});
}

TEST(Rounding, HalvesGoUpwards) {
  struct Case {
    double v;
    int want;
  };
  // Halves go towards plus infinity, not away from zero as with std::round: -2.5 gives -2 and -0.5
  // gives 0, while -0.51 is past the half and gives -1.
  const Case cases[] = {{2.5, 3},    {-2.5, -2},       {-2.7, -3},       {0.49999, 0},    {-0.5, 0},
                        {-0.51, -1}, {13880.0, 13880}, {26878.8, 26879}, {-3937.5, -3937}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(round_half_up(c.v), c.want);
  }
}

// Against the floor of v + 0.5 itself, on reals with every fraction near
// the halves and the ends of the int range, where the result is pinned.
TEST(Rounding, IsTheFloorOfTheRealPlusAHalf) {
  // The limits come before the cast, because converting a double outside the int range is
  // undefined. They are written as negated comparisons for the sake of NaN: every comparison with
  // it is false, so it ends in the first branch and gives INT32_MIN.
  const auto reference = [](double v) {
    const double r = std::floor(v + 0.5);
    if (!(r > -2147483648.0)) return INT32_MIN;
    if (!(r < 2147483647.0)) return INT32_MAX;
    return static_cast<int>(r);
  };
  std::vector<double> values = {0.0,           -0.0,          0.5,           -0.5,
                                1e-300,        -1e-300,       2147483646.4,  2147483646.5,
                                2147483647.0,  2147483647.5,  -2147483647.5, -2147483647.6,
                                -2147483648.5, -2147483649.0, 1e12,          -1e12,
                                std::nan(""),  INFINITY,      -INFINITY};
  for (int i = -2000; i <= 2000; ++i) {
    // Steps of 16.25 run through quarters from -32500 to 32500, so with the fractions added, both
    // signs meet values on a half and just beside it.
    const double whole = i * 16.25;
    for (const double fraction : {0.0, 0.4999999999, 0.5, 0.5000000001, 0.7, -0.5, -0.51})
      values.push_back(whole + fraction);
    // A second series in steps of 14.3, from 55480 down to -1720.
    values.push_back(26880 - 1.3 * i * 11);
  }
  for (const double v : values) {
    SCOPED_TRACE(v);
    EXPECT_EQ(round_half_up(v), reference(v));
  }
}

// Values wrap modulo 65536: 70000 - 65536 = 4464, and 32768 - 65536 = -32768.
TEST(Rounding, SixteenBitWrap) {
  EXPECT_EQ(wrap16(32767), 32767);
  EXPECT_EQ(wrap16(32768), -32768);
  EXPECT_EQ(wrap16(-32769), 32767);
  EXPECT_EQ(wrap16(70000), 4464);
}

TEST(RotatePoint, QuarterTurnsAboutEachAxis) {
  // rotate_point takes radians, whereas rotate_atoms below takes degrees.
  const double quarter = 90 / kDegreesPerRadian;
  struct Case {
    char axis;
    Point3 from, want;
  };
  // Positive angles turn Y towards Z about X, Z towards X about Y and X
  // towards Y about Z; the axis coordinate itself is kept as given.
  const Case cases[] = {
      {'X', {5, kCentre + 1000, kCentre}, {5, kCentre, kCentre + 1000}},
      {'Y', {kCentre, 7, kCentre + 1000}, {kCentre + 1000, 7, kCentre}},
      {'Z', {kCentre + 1000, kCentre, 500}, {kCentre, kCentre + 1000, 500}},
      {'Z', {kCentre, kCentre - 300, -9}, {kCentre + 300, kCentre, -9}},
  };
  // The rows are easiest to follow as offsets from the centre. In the last one (0, -300) turns to
  // (300, 0) about Z, and z stays -9.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.axis));
    EXPECT_EQ(rotate_point(c.axis, kCentre, quarter, c.from), c.want);
  }
}

TEST(RotatePoint, RoundsHalfUpAboutTheCentre) {
  // 45 degrees: 1000 * cos = 707.1 each way.
  EXPECT_EQ(rotate_point('Z', 0, 45 / kDegreesPerRadian, {1000, 0, 3}), (Point3{707, 707, 3}));
  // 1000 * cos 135 is -707.1; adding a half and taking the floor gives -707.
  EXPECT_EQ(rotate_point('Z', 0, 135 / kDegreesPerRadian, {1000, 0, 3}), (Point3{-707, 707, 3}));
  // Angle 0 keeps the point.
  EXPECT_EQ(rotate_point('X', kCentre, 0, {-30000, 30000, -2}), (Point3{-30000, 30000, -2}));
}

TEST(RotatePoint, UnknownAxisHasNoResult) {
  // Axis letters are capitals, so 'x' is as unknown as 'W'. The result is then empty, not the
  // unchanged point.
  for (char axis : {'x', 'W', '\0', ' '}) {
    SCOPED_TRACE(static_cast<int>(axis));
    EXPECT_FALSE(rotate_point(axis, kCentre, 1.0, {1, 2, 3}));
  }
}

// GoogleTest builds a new fixture for every test, so each starts with its own store holding just
// the startup records.
class AtomsFixture : public ::testing::Test {
 protected:
  void SetUp() override { insert_startup_records(store); }
  MoleculeStore store;
};

// The turn angles turn with the position (tests/geometry/orientation_test);
// the rest of the record stays.
TEST_F(AtomsFixture, RotateQuarterTurnAboutZKeepsTheRestOfTheRecord) {
  store.atomlocation.append_back(atom_at(1, kCentre + 1000, kCentre, 5000));
  AtomLocation want = atom_at(1, kCentre, kCentre + 1000, 5000);
  rotate_atoms(store, 'Z', 90, 1);
  ASSERT_EQ(store.atomlocation.size(), 1u);
  AtomLocation got = *store.atomlocation.first();
  // turn_z has to change along with the position. The three turns are then copied from want, so
  // that the last comparison covers all the other fields.
  EXPECT_NE(got.location.turn_z, want.location.turn_z);
  got.location.turn_x = want.location.turn_x;
  got.location.turn_y = want.location.turn_y;
  got.location.turn_z = want.location.turn_z;
  EXPECT_EQ(got, want);
}

TEST_F(AtomsFixture, RotationCentreIsTheOriginWithExpandView) {
  set_expand_view(store, true);
  store.atomlocation.append_back(atom_at(1, 1000, 0, 7));
  rotate_atoms(store, 'Z', 90, 1);
  EXPECT_EQ(point_of(store, 1), (Point3{0, 1000, 7}));
}

TEST_F(AtomsFixture, FullTurnReturnsEveryAtom) {
  // The sine and cosine of 360 degrees in radians are not exactly 0 and 1. Even for points far
  // from the centre, rounding to whole coordinates has to absorb that error.
  const std::vector<Point3> points = {
      {0, 0, 0}, {31999, 5000, -2000}, {kCentre + 1, 30000, 100}, {-3000, kCentre, 20000}};
  for (const bool expand : {false, true}) {
    for (const char axis : {'X', 'Y', 'Z'}) {
      SCOPED_TRACE(std::string(1, axis) + (expand ? " expand" : ""));
      set_expand_view(store, expand);
      // Each pass needs the original points in a fresh table, as the pass before has rewritten and
      // reordered the records.
      store.atomlocation.clear();
      for (std::size_t i = 0; i < points.size(); ++i)
        store.atomlocation.append_back(
            atom_at(static_cast<Int16>(i + 1), points[i].x, points[i].y, points[i].z));
      rotate_atoms(store, axis, 360, 1);
      for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(point_of(store, static_cast<Int16>(i + 1)), points[i]) << i + 1;
    }
  }
}

TEST_F(AtomsFixture, LoopsStopAtTheFirstMissingAtom) {
  store.atomlocation.append_back(atom_at(1, 100, 100, 100));
  store.atomlocation.append_back(atom_at(2, 200, 200, 200));
  store.atomlocation.append_back(atom_at(4, 400, 400, 400));
  // The last argument is the first atom to move. The loop counts up from it by atom number, so the
  // missing 3 ends it and atom 4 is not reached.
  shift_atoms(store, 10, 20, 30, 1);
  EXPECT_EQ(point_of(store, 1), (Point3{110, 120, 130}));
  EXPECT_EQ(point_of(store, 2), (Point3{210, 220, 230}));
  EXPECT_EQ(point_of(store, 4), (Point3{400, 400, 400}));

  rotate_atoms(store, 'Z', 180, 1);
  // Half a turn mirrors x and y through the centre: x = 110 becomes 25200 - 110 = 25090. z lies
  // along the axis and stays.
  EXPECT_EQ(point_of(store, 1), (Point3{2 * kCentre - 110, 2 * kCentre - 120, 130}));
  EXPECT_EQ(point_of(store, 2), (Point3{2 * kCentre - 210, 2 * kCentre - 220, 230}));
  EXPECT_EQ(point_of(store, 4), (Point3{400, 400, 400}));
  // Each moved atom goes to the front of the table. The shift left 2, 1, 4; the rotation puts 1 in
  // front and then 2, which gives the same order again.
  EXPECT_EQ(atom_order(store), (std::vector<Int16>{2, 1, 4}));
}

TEST_F(AtomsFixture, StartingLaterLeavesEarlierAtoms) {
  for (Int16 n = 1; n <= 3; ++n) store.atomlocation.append_back(atom_at(n, n, n, n));
  rotate_atoms(store, 'X', 180, 2);
  shift_atoms(store, 1, 1, 1, 3);
  EXPECT_EQ(point_of(store, 1), (Point3{1, 1, 1}));
  EXPECT_EQ(point_of(store, 2), (Point3{2, 2 * kCentre - 2, 2 * kCentre - 2}));
  // Atom 3 is first turned from 3 to 2 * kCentre - 3 in y and z, and the shift then adds 1, so it
  // ends level with atom 2. Its x just goes from 3 to 4.
  EXPECT_EQ(point_of(store, 3), (Point3{4, 2 * kCentre - 2, 2 * kCentre - 2}));
}

TEST_F(AtomsFixture, ZeroShiftReordersPositionsLastAtomFirst) {
  for (Int16 n : {2, 3, 1, 4}) store.atomlocation.append_back(atom_at(n, n * 10, n * 20, n * 30));
  const auto before = store.atomlocation.records();
  shift_atoms(store, 0, 0, 0, 1);
  // Even a shift by nothing takes atoms 1 to 4 in turn and puts each in front, so 2, 3, 1, 4
  // becomes 4, 3, 2, 1.
  EXPECT_EQ(atom_order(store), (std::vector<Int16>{4, 3, 2, 1}));
  for (const AtomLocation& a : before) EXPECT_EQ(location_of(store, a.atom_no), a.location);
}

TEST_F(AtomsFixture, UnknownAxisLeavesAtomsAndOrder) {
  for (Int16 n : {2, 1}) store.atomlocation.append_back(atom_at(n, n, n, n));
  const auto before = store.atomlocation.records();
  rotate_atoms(store, 'Q', 90, 1);
  EXPECT_EQ(store.atomlocation.records(), before);
}

TEST_F(AtomsFixture, OnlyTheFirstRecordOfAnAtomMoves) {
  store.atomlocation.append_back(atom_at(1, 0, 0, 0));
  store.atomlocation.append_back(atom_at(1, 5, 5, 5));
  // The search by number stops at the first match. The second record is not taken as the next atom
  // either: the loop goes on to number 2, finds none and ends.
  shift_atoms(store, 1, 1, 1, 1);
  const auto records = store.atomlocation.records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].location.x, 1);
  EXPECT_EQ(records[1].location.x, 5);
}

// The name and the first angle follow from n, so groups that trade places differ in more than
// their number.
Group group(Int16 n, int x, int y, int z) {
  return Group{n,
               "G" + std::to_string(n) + ".DAT",
               static_cast<Int16>(x),
               static_cast<Int16>(y),
               static_cast<Int16>(z),
               10.0 * n,
               20.0,
               30.0,
               0};
}

// A move that would take any coordinate outside -32767..32767 moves nothing:
// no atom is thrown to the far side of the space, and the atoms that would
// have fitted stay where they were too.
TEST_F(AtomsFixture, MovesLeavingTheCoordinateRangeChangeNothing) {
  struct Case {
    const char* name;
    std::function<bool(MoleculeStore&)> move;
    bool fits;
  };
  // Atom 2 sets the limits. Its x of 32000 can take 767 more, to 32767, but not 768. Its z of
  // -30000 less 2768 is -32768, which an Int16 could hold but the range leaves out. In the turn
  // about X its z lies 42600 below the centre, so y would become 12600 + 42600 = 55200.
  const Case cases[] = {
      {"shift to the last coordinate",
       [](MoleculeStore& s) { return shift_atoms(s, 767, 0, 0, 1); }, true},
      {"shift one past it", [](MoleculeStore& s) { return shift_atoms(s, 768, 0, 0, 1); }, false},
      {"shift below -32767", [](MoleculeStore& s) { return shift_atoms(s, 0, 0, -2768, 1); },
       false},
      {"turn far out", [](MoleculeStore& s) { return rotate_atoms(s, 'X', 90, 1); }, false},
      {"turn within", [](MoleculeStore& s) { return rotate_atoms(s, 'Z', 5, 1); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoleculeStore s;
    s.atomlocation.append_back(atom_at(1, 12600, 12600, 0));
    s.atomlocation.append_back(atom_at(2, 32000, 12600, -30000));
    const std::vector<AtomLocation> before = s.atomlocation.records();
    EXPECT_EQ(c.move(s), c.fits);
    // Atom 1 by itself would fit in every case. Comparing all the records therefore shows that it
    // was not moved before atom 2 turned out not to fit.
    if (!c.fits)
      EXPECT_EQ(s.atomlocation.records(), before);
    else
      EXPECT_NE(s.atomlocation.records(), before);
  }
}

TEST_F(AtomsFixture, GroupShiftLeavingTheRangeChangesNoGroup) {
  store.addfile.append_back(group(1, 0, 0, 0));
  store.addfile.append_back(group(2, 0, 32000, 0));
  const std::vector<Group> before = store.addfile.records();
  // Group 2 would reach 32768 while group 1 would fit; as with atoms, neither may move.
  EXPECT_FALSE(shift_groups(store, 0, 768, 0, 1));
  EXPECT_EQ(store.addfile.records(), before);
  EXPECT_TRUE(shift_groups(store, 0, 767, 0, 1));
}

TEST_F(AtomsFixture, GroupsShiftByGroupNumberAndMoveToTheFront) {
  for (Int16 n : {1, 2, 3}) store.addfile.append_back(group(n, n * 100, 0, -n));
  store.addfile.append_back(group(5, 0, 0, 0));
  // Groups 2 and 3 move, the missing 4 ends the loop and 5 stays. Group 3 goes from (300, 0, -3)
  // to (307, 8, 6) and, being moved last, stands first.
  shift_groups(store, 7, 8, 9, 2);
  std::vector<Group> want = {group(3, 307, 8, 6), group(2, 207, 8, 7), group(1, 100, 0, -1),
                             group(5, 0, 0, 0)};
  EXPECT_EQ(store.addfile.records(), want);
}

TEST_F(AtomsFixture, RotationLeavesGroups) {
  store.addfile.append_back(group(1, 1000, 2000, 3000));
  store.atomlocation.append_back(atom_at(1, 1000, 2000, 3000));
  rotate_atoms(store, 'Y', 90, 1);
  EXPECT_EQ(store.addfile.records(), std::vector<Group>{group(1, 1000, 2000, 3000)});
  // The atom started at the same point as the group, so its change proves that the rotation ran
  // and passed the group by.
  EXPECT_NE(point_of(store, 1), (Point3{1000, 2000, 3000}));
}

// A tolerance is needed because the cosine of M_PI / 2 is not exactly 0 in floating point.
void expect_vector(Vector3 got, Vector3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-7);
  EXPECT_NEAR(got.y, want.y, 1e-7);
  EXPECT_NEAR(got.z, want.z, 1e-7);
}

TEST(VectorRotation, QuarterTurnsFollowTheAxisConventions) {
  const double q = M_PI / 2;
  expect_vector(rotate_about_x(q, {0, 1, 0}), {0, 0, 1});
  // Y turns towards Z, so Z turns towards minus Y: the 1 in z becomes -1 in y, and x keeps its 2.
  expect_vector(rotate_about_x(q, {2, 0, 1}), {2, -1, 0});
  expect_vector(rotate_about_y(q, {0, 0, 1}), {1, 0, 0});
  expect_vector(rotate_about_y(q, {1, 3, 0}), {0, 3, -1});
  expect_vector(rotate_about_z(q, {1, 0, 0}), {0, 1, 0});
  expect_vector(rotate_about_z(q, {0, 1, 4}), {-1, 0, 4});
}

TEST(VectorRotation, AboutYIgnoresAnglesOfTenOrMore) {
  const Vector3 v{1, 2, 3};
  // 31.41592654 and 62.83185308 are the marks align_angles adds to ry. A marked angle therefore
  // turns nothing until its mark is subtracted.
  for (double angle : {12.0, 10.0, -10.0, 31.41592654, 62.83185308, -40.0}) {
    SCOPED_TRACE(angle);
    expect_vector(rotate_about_y(angle, v), v);
  }
  // Just inside the limit it turns: 9.99 is nearly a turn and a half.
  const Vector3 turned = rotate_about_y(9.99, v);
  EXPECT_GT(std::fabs(turned.x - v.x), 0.5);
  // The other rotations have no such limit.
  EXPECT_GT(std::fabs(rotate_about_x(12, v).y - v.y), 0.5);
}

TEST(AngleOf, RulesAndQuadrants) {
  struct Case {
    const char* name;
    double x, y, want;
  };
  // Components below 0.0001 in size count as zero. Straight down gives minus a quarter turn, yet
  // the fourth quadrant is counted upwards, 2 pi - 0.7854 = 5.4978, so the results do not share
  // one window. On the left pi is added to the arctangent: the steep case is -1.57059633 + pi =
  // 1.57099633.
  const Case cases[] = {
      {"both near zero", 0.00009, -0.00009, 0},
      {"x near zero, y up", 0.00005, 2, 1.57079633},
      {"x near zero, y down", 0, -3, -1.57079633},
      {"y near zero, x right", 5, 0.00009, 0},
      {"y near zero, x left", -3, 0, 3.14159265},
      {"0.0001 is not near zero", 0.0001, 1, std::atan(1 / 0.0001)},
      {"first quadrant", 1, 1, 0.78539816},
      {"second quadrant", -1, 1, 2.35619449},
      {"third quadrant", -1, -1, 3.92699081},
      {"fourth quadrant", 1, -1, 5.49778714},
      {"steep second", -0.001, 5, 1.57099633},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = angle_of(c.x, c.y);
    ASSERT_TRUE(got);
    EXPECT_NEAR(*got, c.want, 1e-6);
  }
}

TEST(AngleOf, NoCandidateAtAQuadrantBoundary) {
  // y / x so small that arctan + pi rounds to the window's open end.
  EXPECT_FALSE(angle_of(-1e300, 1));
}

TEST(NormalizeAngle, UsesThePeriodAHairUnderTwoPi) {
  struct Case {
    double a, want;
  };
  // The period itself is kept and not reduced to 0, while 6.3 drops to 0.0168. -13 needs three
  // periods to become positive, 5.8496. As the period is slightly short, ten of them taken from 20
  // pi leave about 0.000018 instead of 0.
  const Case cases[] = {{-0.5, 5.783183531},
                        {6.283183531, 6.283183531},
                        {6.3, 6.3 - 6.283183531},
                        {-13, -13 + 3 * 6.283183531},
                        {0, 0},
                        {62.83185308, 62.83185308 - 10 * 6.283183531}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    EXPECT_NEAR(normalize_angle(c.a), c.want, 1e-9);
  }
}

TEST(AlignAngles, OneCasePerLargestComponent) {
  struct Case {
    const char* name;
    Vector3 p, q;
    Angles3 want;
  };
  const Case cases[] = {
      // About Y, then X, then Z.
      {"x largest", {1, 0, 0}, {0, 1, 0}, {-1.57079633, 0, 1.57079633}},
      // About X, then Y (marked by 10 pi), then Z.
      {"y largest", {0, 1, 0}, {1, 0, 0}, {1.57079633, 1.57079633 + 31.41592654, 0}},
      // About X, then Z, then Y (marked by 20 pi).
      {"z largest", {0, 0, 2}, {0, 3, 0}, {-1.57079633, 62.83185308, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = align_angles(c.p, c.q);
    ASSERT_TRUE(got);
    EXPECT_NEAR(got->rx, c.want.rx, 1e-7);
    // ry carries the turn and the order together: 1.57079633 + 31.41592654 is a quarter turn in
    // the second order, and 62.83185308 is no turn at all in the third. Passing it through
    // normalize_angle would strip the mark and lose the order.
    EXPECT_NEAR(got->ry, c.want.ry, 1e-7);
    EXPECT_NEAR(got->rz, c.want.rz, 1e-7);
  }
}

// Turns p by the angles in the order their marks say; the last plane turned
// then has q's direction angle.
TEST(AlignAngles, TheLastPlaneTurnedMatchesTheTarget) {
  // Each component is the largest in two of these vectors, x in the first and fourth, y in the
  // second and fifth, z in the other two, so all three orders of turning are run.
  const std::vector<Vector3> ps = {{3, 1, 0.5},    {1, -2, 0.7}, {0.2, 0.3, -1},
                                   {-2, 0.5, 0.4}, {0.5, 3, -1}, {1, 1, -4}};
  const std::vector<Vector3> qs = {{0.3, -0.5, 0.8}, {-1, -1, 1}, {2, 0.1, -0.3}};
  const auto same_angle = [](double a, double b) {
    // std::remainder brings the difference to within pi of zero, so angles a whole turn apart,
    // such as -pi / 2 and 3 pi / 2, count as the same.
    const double d = std::remainder(a - b, 2 * M_PI);
    return std::fabs(d) < 1e-6;
  };
  for (const Vector3& p : ps) {
    for (const Vector3& q : qs) {
      SCOPED_TRACE(testing::Message()
                   << p.x << "," << p.y << "," << p.z << " -> " << q.x << "," << q.y << "," << q.z);
      const auto r = align_angles(p, q);
      ASSERT_TRUE(r);
      Vector3 v = p;
      // The size of ry tells the order: near 62.8 for the third, near 31.4 for the second, small
      // for the unmarked first. The larger limit is tested first, because such an angle is above
      // 20 as well.
      if (r->ry > 50) {
        v = rotate_about_z(r->rz, rotate_about_x(r->rx, v));
        // The mark has to come off here, or rotate_about_y would ignore the angle.
        v = rotate_about_y(r->ry - 62.83185308, v);
        // The last turn was about Y, so the x-z plane is the one compared. The other two orders
        // end with a turn about Z and compare x and y instead.
        EXPECT_TRUE(same_angle(*angle_of(v.x, v.z), *angle_of(q.x, q.z)));
      } else if (r->ry > 20) {
        v = rotate_about_y(r->ry - 31.41592654, rotate_about_x(r->rx, v));
        v = rotate_about_z(r->rz, v);
        EXPECT_TRUE(same_angle(*angle_of(v.y, v.x), *angle_of(q.y, q.x)));
      } else {
        v = rotate_about_z(r->rz, rotate_about_x(r->rx, rotate_about_y(r->ry, v)));
        EXPECT_TRUE(same_angle(*angle_of(v.y, v.x), *angle_of(q.y, q.x)));
      }
    }
  }
}

TEST(AlignAngles, FailsWhenAnAngleHasNoValue) {
  // -1e300 beside 1 is the pair for which angle_of has no value. The failure has to come through
  // whether it lies in the first vector or in the second.
  EXPECT_FALSE(align_angles({-1e300, 0, 1}, {1, 0, 0}));
  EXPECT_FALSE(align_angles({1, 0, 0}, {-1e300, 0, 1}));
}

TEST(ShiftAtoms, MovesAtomsUpToTheFirstGapAndReordersThem) {
  MoleculeStore store;
  for (Int16 n : {4, 1, 2, 3})
    store.atomlocation.append_back({n, {Int16(n * 10), 0, 0, 0.5, 0, 0, 0, 1}, 1});
  store.atomlocation.append_back({6, {60, 0, 0, 0.5, 0, 0, 0, 1}, 1});
  // z starts at 0, so 32767 is the largest shift that still fits the coordinate range. Atom 5 is
  // missing, which leaves atom 6 where it was.
  shift_atoms(store, 5, -5, 32767, 1);
  std::vector<Int16> order, xs;
  for (const AtomLocation& a : store.atomlocation)
    order.push_back(a.atom_no), xs.push_back(a.location.x);
  EXPECT_EQ(order, (std::vector<Int16>{4, 3, 2, 1, 6}));
  // The x values follow the new record order: atom 4 comes first with 40 + 5 = 45, and the unmoved
  // atom 6 keeps 60 at the end.
  EXPECT_EQ(xs, (std::vector<Int16>{45, 35, 25, 15, 60}));
  EXPECT_EQ(store.atomlocation.first()->location.y, -5);
  EXPECT_EQ(store.atomlocation.first()->location.z, 32767);
}

}  // namespace
}  // namespace orbiteka

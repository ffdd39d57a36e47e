// Tests of the six views: projection of model points and its inverse, the
// clamped difference of the mirrored views, the expand-view halving and the
// axis labels.
#include "geometry/views.h"

#include <gtest/gtest.h>

#include <string>

namespace orbiteka {
namespace {

class ViewsFixture : public ::testing::Test {
 protected:
  void SetUp() override { insert_startup_records(store); }
  void show(const char* view) { store.viewshown.replace(ViewShown{view}); }
  void set_flags(int flags) { store.grid.replace(DisplaySwitches{static_cast<Int16>(flags)}); }
  MoleculeStore store;
};

TEST(ClampedDifference, LimitedTo32767) {
  struct Case {
    int a, b, want;
  };
  const Case cases[] = {
      {26400, -10000, 32767},
      {26400, 30000, -3600},
      {26400, -6367, 32767},
      {26400, -6368, 32767},
      {21692, -32768, 32767},
      {26400, 26400, 0},
      {0, 5, -5},
      {32767, 0, 32767},
      {21692, 21692, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " - " << c.b);
    EXPECT_EQ(clamped_difference(c.a, c.b), c.want);
  }
}

TEST_F(ViewsFixture, EachViewProjectsAndMapsBack) {
  struct Case {
    const char* view;
    Point3 model;
    ViewPoint want;
  };
  const Case cases[] = {
      {"Fnt", {1000, 2000, 3000}, {1000, 2000, 3000}},
      {"Lft", {1000, 2000, 3000}, {3000, 2000, 25400}},
      {"Rht", {1000, 2000, 3000}, {23400, 2000, 1000}},
      {"Top", {1000, 2000, 3000}, {1000, 18692, 2000}},
      {"Bot", {1000, 2000, 3000}, {1000, 3000, 24400}},
      {"Bak", {1000, 2000, 3000}, {25400, 2000, 23400}},
      {"Fnt", {-500, 31000, 12600}, {-500, 31000, 12600}},
      {"Lft", {-500, 31000, 12600}, {12600, 31000, 26900}},
      {"Rht", {-500, 31000, 12600}, {13800, 31000, -500}},
      {"Top", {-500, 31000, 12600}, {-500, 9092, 31000}},
      {"Bot", {-500, 31000, 12600}, {-500, 12600, -4600}},
      {"Bak", {-500, 31000, 12600}, {26900, 31000, 13800}},
      {"Top", {7, 8, 0}, {7, 21692, 8}},
      {"Top", {7, 8, 21692}, {7, 0, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.view << " " << c.model.x << "," << c.model.y << "," << c.model.z);
    show(c.view);
    const auto v = project_to_view(store, c.model.x, c.model.y, c.model.z);
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, c.want);
    EXPECT_EQ(view_to_model(store, v->h, v->v, v->d), c.model);
  }
}

TEST_F(ViewsFixture, MirroredCoordinateIsClamped) {
  show("Lft");
  EXPECT_EQ(project_to_view(store, -10000, 0, 0), (ViewPoint{0, 0, 32767}));
  // The clamp loses the point: it comes back at 26400 - 32767.
  EXPECT_EQ(view_to_model(store, 0, 0, 32767), (Point3{-6367, 0, 0}));
  show("Top");
  EXPECT_EQ(project_to_view(store, 0, 0, -11076), (ViewPoint{0, 32767, 0}));
}

TEST_F(ViewsFixture, UnknownViewHasNoProjection) {
  for (const char* view : {"fnt", "Front", "", "Xyz"}) {
    SCOPED_TRACE(view);
    show(view);
    EXPECT_FALSE(project_to_view(store, 1, 2, 3));
    EXPECT_FALSE(view_to_model(store, 1, 2, 3));
    EXPECT_STREQ(view_label(store), "");
  }
}

TEST_F(ViewsFixture, AxisLabels) {
  struct Case {
    const char* view;
    const char* label;
  };
  const Case cases[] = {{"Fnt", ">  X^  Y"}, {"Top", ">  X^ -Z"}, {"Rht", "> -Z^  Y"},
                        {"Lft", ">  Z^  Y"}, {"Bot", ">  X^  Z"}, {"Bak", "> -X^  Y"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    show(c.view);
    EXPECT_STREQ(view_label(store), c.label);
  }
}

TEST_F(ViewsFixture, ExpandViewHalvesAboutTheCentre) {
  set_flags(kExpandView | kGridMarks);
  EXPECT_EQ(to_display_scale(store, 1000, 2000, 3000, 15), (ScaledPoint{13100, 13600, 14100, 7}));
  EXPECT_EQ(from_display_scale(store, {13100, 13600, 14100}), (Point3{1000, 2000, 3000}));
  // Division cuts towards zero, so odd coordinates lose their last unit.
  const ScaledPoint odd = to_display_scale(store, 1001, -1001, -1, 13);
  EXPECT_EQ(odd, (ScaledPoint{13100, 12100, 12600, 6}));
  EXPECT_EQ(from_display_scale(store, {odd.x, odd.y, odd.z}), (Point3{1000, -1000, 0}));
  // The centre of the display is the model origin.
  EXPECT_EQ(to_display_scale(store, 0, 0, 0, 1), (ScaledPoint{12600, 12600, 12600, 0}));
}

TEST_F(ViewsFixture, WithoutExpandViewScalingChangesNothing) {
  set_flags(kNumberAtoms | kDividerLine | kGridMarks);
  EXPECT_EQ(to_display_scale(store, 1001, -7, 32767, 15), (ScaledPoint{1001, -7, 32767, 15}));
  EXPECT_EQ(from_display_scale(store, {1001, -7, 32767}), (Point3{1001, -7, 32767}));
}

}  // namespace
}  // namespace orbiteka

namespace orbiteka {
namespace {

// The new group's offset puts its own atom `distance` away from the atom it
// is joined to, in the chosen direction of the shown view.
TEST_F(ViewsFixture, PlaceLocationMovesAlongTheChosenViewDirection) {
  struct Case {
    const char* view;
    char key;
    int angle;
    Point3 want;
  };
  const Point3 offset{1000, 2000, 3000};
  const Case cases[] = {
      {"Fnt", 'r', 0, {2300, 2000, 3000}},
      {"Fnt", 'l', 0, {-300, 2000, 3000}},
      {"Fnt", 't', 0, {1000, 3300, 3000}},
      {"Fnt", 'u', 0, {1000, 700, 3000}},
      {"Fnt", 'f', 0, {1000, 2000, 4300}},
      {"Fnt", 'b', 0, {1000, 2000, 1700}},
      // Angle 0 is straight up, 90 straight to the right.
      {"Fnt", 'a', 0, {1000, 3300, 3000}},
      {"Fnt", 'a', 90, {2300, 2000, 3000}},
      {"Fnt", 'a', 45, {1919, 2919, 3000}},
      // The left view looks along X: its right is +Z.
      {"Lft", 'r', 0, {1000, 2000, 4300}},
      // The top view's up is -Z.
      {"Top", 't', 0, {1000, 2000, 1700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.view << " " << c.key << " " << c.angle);
    show(c.view);
    EXPECT_EQ(place_location(store, c.key, offset, 1300, c.angle), c.want);
  }
}

TEST_F(ViewsFixture, PlaceLocationRefusesOtherKeysAndOffsetsOutOfRange) {
  EXPECT_FALSE(place_location(store, 'x', {0, 0, 0}, 1300, 0));
  EXPECT_FALSE(place_location(store, 'r', {32000, 0, 0}, 1300, 0));
  EXPECT_FALSE(place_location(store, 'u', {0, -32000, 0}, 1300, 0));
  EXPECT_EQ(place_location(store, 'r', {31467, 0, 0}, 1300, 0), (Point3{32767, 0, 0}));
  show("Xyz");
  EXPECT_FALSE(place_location(store, 'r', {0, 0, 0}, 1300, 0));
}

}  // namespace
}  // namespace orbiteka

/*
 * Converts points between model coordinates and the six views of the molecule, looking up the
 * shown view by the name in the store's viewshown record. ShownView keeps the view number and
 * display flags it read when built, and the free functions read the store again on each call.
 * Projection and view_to_model undo each other, and place_location runs through both: it projects
 * an offset, moves it in the view and turns it back. Nothing here changes the store.
 */
#include "geometry/views.h"

#include <array>
#include <cmath>
#include <string_view>

namespace orbiteka {

namespace {

constexpr int kMirror = kViewMirror;
constexpr int kTopMirror = kTopViewMirror;
// The display point the expand-view halving keeps in place.
constexpr int kScaleCentre = kModelCentre;

enum class View { front, left, bottom, top, right, back };
// ShownView knows them by their numbers.
static_assert(static_cast<int>(View::front) == ShownView::kFront &&
              static_cast<int>(View::left) == ShownView::kLeft &&
              static_cast<int>(View::bottom) == ShownView::kBottom &&
              static_cast<int>(View::top) == ShownView::kTop &&
              static_cast<int>(View::right) == ShownView::kRight &&
              static_cast<int>(View::back) == ShownView::kBack);

struct ViewName {
  std::string_view name;
  View view;
  const char* label;  // model axis to the right after ">", upwards after "^"
};

// The rows follow kViewNames, not the View numbers: Top is row 1 here but View::top is 3. Search
// by name, and do not index with a View.
constexpr std::array<ViewName, 6> kViews = {{
    {kViewNames[0], View::front, ">  X^  Y"},
    {kViewNames[1], View::top, ">  X^ -Z"},
    {kViewNames[2], View::right, "> -Z^  Y"},
    {kViewNames[3], View::left, ">  Z^  Y"},
    {kViewNames[4], View::bottom, ">  X^  Z"},
    {kViewNames[5], View::back, "> -X^  Y"},
}};

const ViewName* find_view(const MoleculeStore& store) {
  // The name read where it stands.
  const ViewShown* record = store.viewshown.first();
  // A store without a record shows the front view, while a record with an unknown name gives
  // nullptr. The match is exact, letter case included.
  const std::string_view shown = record ? std::string_view(record->view) : kViewNames[0];
  for (const ViewName& v : kViews)
    if (v.name == shown) return &v;
  return nullptr;
}

bool expand_view(const MoleculeStore& store) {
  return (display_flags(store) & kExpandView) != 0;
}

}  // namespace

// With a = 26400 and b = -6368 the halves differ by 16384.0, so 32767 is returned instead of
// 32768.
int clamped_difference(int a, int b) {
  // Halves, so the test itself cannot overflow.
  if (a / 2.0 - b / 2.0 >= 16384.0) return 32767;
  return wrap16(a - b);
}

ShownView::ShownView(const MoleculeStore& store) : m_flags(display_flags(store)) {
  const ViewName* v = find_view(store);
  // An unknown name leaves m_view at kNone, for which project returns nullopt.
  if (v) m_view = static_cast<int>(v->view);
}

ScaledPoint ShownView::scale(int x, int y, int z, int s) const {
  if ((m_flags & kExpandView) == 0) return {x, y, z, s};
  // Integer division cuts towards zero.
  return {x / 2 + kScaleCentre, y / 2 + kScaleCentre, z / 2 + kScaleCentre, s / 2};
}

std::optional<ViewPoint> project_to_view(const MoleculeStore& store, int x, int y, int z) {
  return ShownView(store).project(x, y, z);
}

// A mirrored axis is undone by the same subtraction: in the back view x = 1000 is seen at h =
// 25400, and 26400 - 25400 is 1000 again. A coordinate that was clamped on the way out does not
// come back.
std::optional<Point3> view_to_model(const MoleculeStore& store, int h, int v, int d) {
  const ViewName* view = find_view(store);
  if (!view) return std::nullopt;
  switch (view->view) {
    case View::front:
      return Point3{h, v, d};
    case View::left:
      return Point3{clamped_difference(kMirror, d), v, h};
    case View::bottom:
      return Point3{h, clamped_difference(kMirror, d), v};
    case View::top:
      return Point3{h, d, clamped_difference(kTopMirror, v)};
    case View::right:
      return Point3{d, v, clamped_difference(kMirror, h)};
    case View::back:
      return Point3{clamped_difference(kMirror, h), v, clamped_difference(kMirror, d)};
  }
  return std::nullopt;
}

ScaledPoint to_display_scale(const MoleculeStore& store, int x, int y, int z, int s) {
  return ShownView(store).scale(x, y, z, s);
}

Point3 from_display_scale(const MoleculeStore& store, Point3 p) {
  if (!expand_view(store)) return p;
  // The bit lost in halving stays lost: 7 becomes 3 and returns as 6.
  return {(p.x - kScaleCentre) * 2, (p.y - kScaleCentre) * 2, (p.z - kScaleCentre) * 2};
}

std::optional<Point3> place_location(const MoleculeStore& store, char key, Point3 offset,
                                     int distance, int angle_deg) {
  // The offset is projected like a point, and the mirror constants cancel on the way back. In the
  // back view an x offset of 100 moved right by 1000 goes from h = 26300 to 27300, which gives x =
  // -900.
  const auto seen = project_to_view(store, offset.x, offset.y, offset.z);
  if (!seen) return std::nullopt;
  long h = seen->h, v = seen->v, d = seen->d;
  switch (key) {
    case 'a': {
      // Clockwise from the top is 90 degrees less the usual angle; this
      // placement turns degrees into radians with 57.3.
      constexpr double kGroupDegreesPerRadian = 57.3;
      // At 0 degrees the cosine is about 0.0001, so a distance of 10000 also moves the atom one
      // unit right.
      const double b = (90 - angle_deg) / kGroupDegreesPerRadian;
      h = round_half_up(h + distance * std::cos(b));
      v = round_half_up(v + distance * std::sin(b));
      break;
    }
    case 't':
      v += distance;
      break;
    case 'u':
      v -= distance;
      break;
    case 'r':
      h += distance;
      break;
    case 'l':
      h -= distance;
      break;
    case 'f':
      d += distance;
      break;
    case 'b':
      d -= distance;
      break;
    default:
      return std::nullopt;
  }
  // Tested before turning back, because a mirrored axis would wrap: 26400 - 60000 would come out
  // as 31936 and look valid.
  if (!in_coordinate_range(h) || !in_coordinate_range(v) || !in_coordinate_range(d))
    return std::nullopt;
  const auto model =
      view_to_model(store, static_cast<int>(h), static_cast<int>(v), static_cast<int>(d));
  if (!model || !in_coordinate_range(model->x) || !in_coordinate_range(model->y) ||
      !in_coordinate_range(model->z))
    return std::nullopt;
  return model;
}

const char* view_label(const MoleculeStore& store) {
  const ViewName* v = find_view(store);
  return v ? v->label : "";
}

}  // namespace orbiteka

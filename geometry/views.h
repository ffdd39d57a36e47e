// The six views of the molecule: model points to view coordinates and back,
// the expand-view halving about the centre, and the clamped difference the
// mirrored views use.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "geometry/coordinates.h"
#include "store/molecule_store.h"

namespace orbiteka {

// The six views by the names the viewshown record holds, in the order of the
// view bar and of its cycle.
inline constexpr std::array<std::string_view, 6> kViewNames = {"Fnt", "Top", "Rht",
                                                               "Lft", "Bot", "Bak"};

// View coordinates: H to the right, V upwards, D the depth.
struct ViewPoint {
  int h = 0, v = 0, d = 0;
  bool operator==(const ViewPoint&) const = default;
};

// The mirror constants of the views: 26400 for five views, 21692 for the
// top view.
inline constexpr int kViewMirror = 26400;
inline constexpr int kTopViewMirror = 21692;

// A - B limited to 32767 (tested on the halves, so it cannot overflow); a
// difference below the 16-bit range wraps.
int clamped_difference(int a, int b);
// The model point in the shown view (the viewshown record); nullopt when the
// record names none of the six views.
std::optional<ViewPoint> project_to_view(const MoleculeStore& store, int x, int y, int z);
// The inverse for the shown view.
std::optional<Point3> view_to_model(const MoleculeStore& store, int h, int v, int d);

// A point and a size after the expand-view halving.
struct ScaledPoint {
  int x = 0, y = 0, z = 0, s = 0;
  bool operator==(const ScaledPoint&) const = default;
};

// The shown view and the display switches as the store holds them now,
// read once for the many points of one drawing; project and scale give
// what project_to_view and to_display_scale give while the viewshown and
// grid records stay as they were.
class ShownView {
 public:
  explicit ShownView(const MoleculeStore& store);
  bool known() const { return m_view >= 0; }
  // Inline: it runs for every atom and bond end drawn.
  std::optional<ViewPoint> project(int x, int y, int z) const {
    switch (m_view) {
      case kFront:
        return ViewPoint{x, y, z};
      case kLeft:
        return ViewPoint{z, y, clamped_difference(kViewMirror, x)};
      case kBottom:
        return ViewPoint{x, z, clamped_difference(kViewMirror, y)};
      case kTop:
        return ViewPoint{x, clamped_difference(kTopViewMirror, z), y};
      case kRight:
        return ViewPoint{clamped_difference(kViewMirror, z), y, x};
      case kBack:
        return ViewPoint{clamped_difference(kViewMirror, x), y, clamped_difference(kViewMirror, z)};
      default:
        return std::nullopt;
    }
  }
  ScaledPoint scale(int x, int y, int z, int s) const;
  Int16 flags() const { return m_flags; }
  // A direction in the model (a difference of two points) as the same
  // difference in view coordinates: x is H, y is V, z is D. Zero for an
  // unknown view.
  Vector3 project_direction(Vector3 w) const {
    switch (m_view) {
      case kFront:
        return w;
      case kLeft:
        return {w.z, w.y, -w.x};
      case kBottom:
        return {w.x, w.z, -w.y};
      case kTop:
        return {w.x, -w.z, w.y};
      case kRight:
        return {-w.z, w.y, w.x};
      case kBack:
        return {-w.x, w.y, -w.z};
      default:
        return {};
    }
  }

  // The six views; kNone for a name that is none of them.
  enum View { kNone = -1, kFront, kLeft, kBottom, kTop, kRight, kBack };

 private:
  int m_view = kNone;
  Int16 m_flags = 0;
};
// With the expand-view switch on, halves the point about 12600 and the size;
// otherwise returns them unchanged.
ScaledPoint to_display_scale(const MoleculeStore& store, int x, int y, int z, int s);
// The inverse of the halving for a point.
Point3 from_display_scale(const MoleculeStore& store, Point3 p);

// Where a new group's atom goes, seen in the shown view, relative to the
// atom it is joined to: `offset` is the model difference between that atom
// and the new group's own atom (before the group is shifted), `distance` the
// bond length. The offset is projected into the view and moved by the
// distance: 'a' in the view plane at angle_deg clockwise from the top, 't'
// up, 'u' down, 'r' right, 'l' left, 'f' towards the viewer (depth +), 'b'
// away; the result is turned back into model coordinates: the new group's
// offset. nullopt for any other key, for an unknown view, and when the
// offset would leave the 16-bit range.
std::optional<Point3> place_location(const MoleculeStore& store, char key, Point3 offset,
                                     int distance, int angle_deg);

// The axis label of the shown view (">  X^  Y" for the front view); empty
// for an unknown view.
const char* view_label(const MoleculeStore& store);

}  // namespace orbiteka

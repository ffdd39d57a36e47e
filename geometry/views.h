// The six views of the molecule: model points to view coordinates and back,
// the expand-view halving about the centre, and the clamped difference the
// mirrored views use.
#pragma once

#include <optional>

#include "geometry/coordinates.h"
#include "store/molecule_store.h"

namespace orbiteka {

// View coordinates: H to the right, V upwards, D the depth.
struct ViewPoint {
  int h = 0, v = 0, d = 0;
  bool operator==(const ViewPoint&) const = default;
};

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
// With the expand-view switch on, halves the point about 12600 and the size;
// otherwise returns them unchanged.
ScaledPoint to_display_scale(const MoleculeStore& store, int x, int y, int z, int s);
// The inverse of the halving for a point.
Point3 from_display_scale(const MoleculeStore& store, int x, int y, int z);

// The axis label of the shown view (">  X^  Y" for the front view); empty
// for an unknown view.
const char* view_label(const MoleculeStore& store);

}  // namespace orbiteka

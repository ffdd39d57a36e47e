#include "scene/orbital_hits.h"

#include <algorithm>
#include <cmath>

namespace orbiteka {

namespace {

// Virtual rows per virtual column of the same length: the view's shapes
// are built where a column and 1.3 rows are equally long.
constexpr double kRowsPerColumn = 1.3;

// The distance from the point to the segment from base to tip, in virtual
// columns, in the plane where rows and columns are equally long.
double distance_to_lobe(const LobeSpot& lobe, VirtualPoint point) {
  const double px = point.col, py = point.row / kRowsPerColumn;
  const double bx = lobe.base.col, by = lobe.base.row / kRowsPerColumn;
  const double tx = lobe.tip.col, ty = lobe.tip.row / kRowsPerColumn;
  const double dx = tx - bx, dy = ty - by;
  const double length2 = dx * dx + dy * dy;
  const double t =
      length2 > 0 ? std::clamp(((px - bx) * dx + (py - by) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(px - (bx + t * dx), py - (by + t * dy));
}

}  // namespace

std::optional<OrbitalHit> orbital_at(std::span<const AtomSpot> atoms,
                                     std::span<const LobeSpot> lobes, VirtualPoint point,
                                     double slack) {
  for (auto spot = atoms.rbegin(); spot != atoms.rend(); ++spot) {
    if (!(spot->half_rows > 0) || !(spot->half_cols > 0)) continue;
    const double dr = (point.row - spot->centre.row) / spot->half_rows;
    const double dc = (point.col - spot->centre.col) / spot->half_cols;
    if (dr * dr + dc * dc <= 1) return OrbitalHit{spot->atom_no, {}};
  }
  // The lobes first: a ring lies round its atom under the lobes' bases.
  for (const bool rings : {false, true})
    for (auto lobe = lobes.rbegin(); lobe != lobes.rend(); ++lobe) {
      if (lobe->ring != rings) continue;
      const double d = distance_to_lobe(*lobe, point);
      if (std::isfinite(d) && d <= std::max(lobe->half, 0.0) + slack)
        return OrbitalHit{lobe->atom_no, lobe->orbital.str()};
    }
  return std::nullopt;
}

std::vector<Symbol> drawn_orbitals_of(std::span<const LobeSpot> lobes, Int16 atom_no) {
  std::vector<Symbol> names;
  for (const LobeSpot& lobe : lobes)
    if (lobe.atom_no == atom_no &&
        std::find(names.begin(), names.end(), lobe.orbital.view()) == names.end())
      names.push_back(lobe.orbital.str());
  return names;
}

}  // namespace orbiteka

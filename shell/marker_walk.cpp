#include "shell/marker_walk.h"

#include <cmath>

#include "geometry/drawing.h"
#include "geometry/views.h"
#include "geometry/virtual_space.h"
#include "scene/screen/painter.h"
#include "shell/pointer_input.h"
#include "shell/screen_layout.h"

namespace orbiteka {

namespace {

constexpr int kCrossColour = 3;
constexpr int kMarkerStep = 200;

std::optional<SelectedAtom> atom_at(const MoleculeStore& store, int n) {
  if (n < 1 || n > 32767) return std::nullopt;
  const auto ref = store.atomlocation.find_first_of_atom(static_cast<Int16>(n));
  if (!ref) return std::nullopt;
  const AtomLocation& a = store.atomlocation.at(*ref);
  return SelectedAtom{a.atom_no, point_of(a.location), a.location.radius};
}

// An X centred on (row, col), reaching half_rows and half_cols from it.
void push_x(DrawList& list, int row, int col, int half_rows, int half_cols, int colour) {
  list.push_back(
      DrawLine{row - half_rows, col - half_cols, row + half_rows, col + half_cols, colour});
  list.push_back(
      DrawLine{row - half_rows, col + half_cols, row + half_rows, col - half_cols, colour});
}

void mark(Program& program, const SelectedAtom& atom, int colour) {
  if (colour == kMarkColour) program.io.notice(atom_notice(program.store, atom.atom_no));
  if (!program.io.screen().in_graphics()) return;
  DrawList cross;
  if (program.view_style == ViewStyle::orbital) {
    // The orbital view places atoms where it fits them: the cross goes
    // over the atom's disc as drawn.
    for (const AtomSpot& spot : program.drawn_atoms) {
      if (spot.atom_no != atom.atom_no) continue;
      const int r = static_cast<int>(spot.centre.row), c = static_cast<int>(spot.centre.col);
      const int hr = static_cast<int>(spot.half_rows * 1.2),
                hc = static_cast<int>(spot.half_cols * 1.2);
      push_x(cross, r, c, hr, hc, colour);
      break;
    }
  } else {
    describe_atom_marker(cross, program.store, atom.at, atom.radius, colour);
    zoom_for_frame(cross, current_frame(program));
  }
  paint(program.io, cross, program.paint_room);
}

// The Move command's cross at the point (h, v) of the view plane, as big
// as an atom of display size `size`: where the picture on the screen has
// that point, fitted and zoomed as the molecule was drawn.
DrawList move_cross(const Program& program, long h, long v, int size) {
  DrawList cross;
  if (program.view_style == ViewStyle::orbital && program.drawn_placement) {
    const ViewPlacement& placement = *program.drawn_placement;
    const VirtualPoint c = placement.at(double(h), double(v));
    const double half_cols = size * placement.scale, half_rows = kRowsPerUnit * half_cols;
    const auto at = [](double value) { return static_cast<int>(std::lround(value)); };
    push_x(cross, at(c.row), at(c.col), at(half_rows), at(half_cols), kCrossColour);
    return cross;
  }
  describe_view_cross(cross, static_cast<int>(h), static_cast<int>(v), size, kCrossColour);
  zoom_for_frame(cross, current_frame(program));
  return cross;
}

}  // namespace

std::optional<SelectedAtom> select_atom_by_space(Program& program) {
  show_status(program, "    use space bar to select atom, CR to continue");
  const MoleculeStore& store = program.store;
  std::optional<SelectedAtom> first = atom_at(store, 1);
  if (first) {
    mark(program, *first, kMarkColour);
    const int chosen = walk_by_space(program.io, program.io.read_key(), 1, [&](int n) {
      mark(program, *atom_at(store, n), kEraseColour);
      std::optional<SelectedAtom> next = atom_at(store, n + 1);
      if (!next) {
        // After the last atom, back to atom 1; the only atom ends the walk
        // with it chosen.
        const auto previous = atom_at(store, n - 1);
        if (!previous) return std::optional<int>();
        mark(program, *previous, kEraseColour);
        next = first;
      }
      mark(program, *next, kMarkColour);
      return std::optional<int>(next->atom_no);
    });
    first = atom_at(store, chosen);
  }
  show_status(program, "");
  return first;
}

std::optional<Point3> position_marker(Program& program, const Key& first, Point3 start, int size) {
  MoleculeStore& store = program.store;
  Services& io = program.io;
  show_status(program, "  position with cursor key, then use cr");
  const ScaledPoint shown = to_display_scale(store, start.x, start.y, start.z, size);
  const auto seen = project_to_view(store, shown.x, shown.y, shown.z);
  if (!seen) return std::nullopt;
  long h = seen->h, v = seen->v;
  std::optional<Key> key = first;
  for (;;) {
    if (!key) return std::nullopt;
    switch (key->type) {
      case KeyType::cr:
        break;
      case KeyType::right:
        h += kMarkerStep;
        break;
      case KeyType::left:
        h -= kMarkerStep;
        break;
      case KeyType::up:
        v += kMarkerStep;
        break;
      case KeyType::down:
        v -= kMarkerStep;
        break;
      default:
        return std::nullopt;
    }
    if (key->type == KeyType::cr) break;
    // Far outside the drawing the cross is clipped away; the point is
    // checked when it is accepted.
    if (io.screen().in_graphics() && in_coordinate_range(h) && in_coordinate_range(v))
      paint(io, move_cross(program, h, v, shown.s), program.paint_room);
    key = io.read_key();
  }
  if (!in_coordinate_range(h) || !in_coordinate_range(v)) return std::nullopt;
  const auto model = view_to_model(store, static_cast<int>(h), static_cast<int>(v), seen->d);
  if (!model) return std::nullopt;
  const Point3 p = from_display_scale(store, *model);
  if (!in_coordinate_range(p.x) || !in_coordinate_range(p.y) || !in_coordinate_range(p.z))
    return std::nullopt;
  return p;
}

}  // namespace orbiteka

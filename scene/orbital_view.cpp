#include "scene/orbital_view.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "chemistry/orbital_lobes.h"
#include "geometry/views.h"
#include "platform/base/number_format.h"

namespace orbiteka {

namespace {

// Sizes in units of the atom's radius times the model units per angstrom:
// the disc, how far a lobe reaches from the centre, and a lobe's half-width.
constexpr double kAtomScale = 0.45;
constexpr double kLobeReach = 1.35;
constexpr double kLobeHalfWidth = 0.27;
constexpr double kUnitsPerAngstrom = 1300;
// V grows upwards; a model unit up is this many virtual rows, as in the
// specified picture, which keeps shapes round on the PC's monitors.
constexpr double kRowsPerUnit = 1.3;
// The specified picture's row of V = 0.
constexpr double kRowOfZero = 26880;
// The share of the window the molecule fills.
constexpr double kFill = 0.8;
// Gap between the lines of a multiple bond, in pixels.
constexpr double kBondGapPx = 3;

struct Colours {
  int bond, lobe_fill, lobe_edge, electron, empty_lobe;
};
constexpr Colours kSixteen{15, 8, 7, 14, 7};
constexpr Colours kTwo{15, 0, 15, 15, 15};

// The darker partner of a colour, for an atom's rim.
int darker(int colour) {
  colour &= 15;
  if (colour >= 9) return colour - 8;
  if (colour == 7) return 8;
  if (colour == 0) return 8;
  return 0;
}

// Black on the light colours, white on the dark ones.
int label_colour(int fill) {
  fill &= 15;
  return (fill == 7 || fill >= 9) ? 0 : 15;
}

// One thing drawn, with its depth: larger depths are nearer the viewer and
// drawn later; at equal depth lobes go first, then bonds (which so show
// over the lobes they run through), then atoms.
struct Piece {
  double depth;
  int kind;  // 0 lobe, 1 bond, 2 atom
  DrawList items;
  AtomSpot spot = {};  // of an atom
};

// The view coordinates of the atoms, as reals.
struct Placed {
  Int16 atom_no;
  double h, v, d;
  double radius;  // angstrom
  int colour;
  Location location;
  Symbol element;
};

// How model view coordinates become virtual ones. The shapes are built in
// a plane where a virtual column and 1.3 virtual rows are the same length
// (x = column, y = row / 1.3), then turned into rows.
struct Mapping {
  double scale = 1;  // virtual columns per model unit
  double h0 = 0, v0 = 0;
  double col0 = 0, y0 = 0;
  double x(double h) const { return col0 + scale * (h - h0); }
  double y(double v) const { return y0 - scale * (v - v0); }
};

VirtualPoint virtual_of(double x, double y) {
  return {y * kRowsPerUnit, x};
}

// A round item of radius r (plane units) at the point.
DrawRound round_at(VirtualPoint centre, double r, int fill, int rim) {
  DrawRound round;
  round.row = static_cast<float>(centre.row);
  round.col = static_cast<float>(centre.col);
  round.half_rows = static_cast<float>(r * kRowsPerUnit);
  round.half_cols = static_cast<float>(r);
  round.fill = static_cast<std::int8_t>(fill);
  round.rim = static_cast<std::int8_t>(rim);
  return round;
}

std::string charge_text(int charge) {
  if (charge == 0) return "";
  const int size = std::abs(charge);
  return (size == 1 ? std::string() : format_integer(size)) + (charge > 0 ? "+" : "-");
}

}  // namespace

double zoom_factor(int steps) {
  return std::pow(std::sqrt(2.0), steps);
}

std::string atom_symbol(const MoleculeStore& store, Int16 atom_no, std::string_view element) {
  std::string symbol(element);
  for (std::size_t i = 1; i < symbol.size(); ++i)
    symbol[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(symbol[i])));
  return symbol + charge_text(ion_charge(store, atom_no));
}

OrbitalScene describe_orbital_view(const MoleculeStore& store, const OrbitalFrame& frame) {
  std::vector<const AtomLocation*> places;
  places.reserve(store.atomlocation.size());
  for (const AtomLocation& record : store.atomlocation) places.push_back(&record);
  return describe_orbital_view(store, frame, places);
}

OrbitalScene describe_orbital_view(const MoleculeStore& store, const OrbitalFrame& frame,
                                   std::span<const AtomLocation* const> places) {
  OrbitalScene scene;
  const ShownView view(store);
  if (!view.known() || frame.monitor == Monitor::text) return scene;
  const Colours colours = frame.monitor == Monitor::two_colour ? kTwo : kSixteen;
  const bool halved = (view.flags() & kExpandView) != 0 && !frame.fit;

  // The atoms, each by its first position record.
  std::vector<Placed> atoms;
  std::map<Int16, std::size_t> index;
  for (const AtomLocation* place : places) {
    const AtomLocation& record = *place;
    if (index.count(record.atom_no)) continue;
    const Location& at = record.location;
    const ScaledPoint s =
        halved ? view.scale(at.x, at.y, at.z, 0) : ScaledPoint{at.x, at.y, at.z, 0};
    const auto p = view.project(s.x, s.y, s.z);
    if (!p) continue;
    const Chemical* first = store.chemical.first_of_atom(record.atom_no);
    index[record.atom_no] = atoms.size();
    atoms.push_back({record.atom_no, double(p->h), double(p->v), double(p->d),
                     std::isfinite(at.radius) ? std::clamp(at.radius, 0.0, 20.0) : 0.0, at.colour,
                     at, first ? Symbol(first->element.view()) : Symbol()});
  }
  if (atoms.empty()) return scene;
  // Model units of an atom's radius and reach; halved with expand view.
  const double unit = kUnitsPerAngstrom * (halved ? 0.5 : 1.0);

  const double window_cols = double(frame.width_px) * frame.columns_per_pixel;
  const double window_y = double(frame.height_px) * frame.rows_per_pixel / kRowsPerUnit;
  const double zoom = zoom_factor(frame.zoom_steps);
  Mapping map;
  if (frame.fit) {
    double left = 1e300, right = -1e300, bottom = 1e300, top = -1e300;
    for (const Placed& a : atoms) {
      const double reach = std::max(kLobeReach * a.radius * unit, 1.0);
      left = std::min(left, a.h - reach);
      right = std::max(right, a.h + reach);
      bottom = std::min(bottom, a.v - reach);
      top = std::max(top, a.v + reach);
    }
    const double fit = kFill * std::min(window_cols / (right - left), window_y / (top - bottom));
    map.scale = fit * zoom;
    map.h0 = (left + right) / 2;
    map.v0 = (bottom + top) / 2;
    map.col0 = window_cols / 2;
    map.y0 = window_y / 2;
  } else {
    // The specified picture's place (column H, row 26880 - 1.3 V), zoomed
    // about the window's centre.
    map.scale = zoom;
    map.h0 = window_cols / 2;
    map.v0 = (kRowOfZero - window_y * kRowsPerUnit / 2) / kRowsPerUnit;
    map.col0 = window_cols / 2;
    map.y0 = window_y / 2;
  }

  std::vector<Piece> pieces;
  const double px = frame.columns_per_pixel;  // a pixel in plane units
  // An atom's disc radius in plane units.
  const auto disc_of = [&](const Placed& a) {
    return std::max(kAtomScale * a.radius * unit * map.scale, 1.5 * px);
  };

  // Bonds: the records of each pair of atoms seen from the lower number.
  struct Count {
    int lines = 0, ionic = 0;
  };
  std::map<std::pair<Int16, Int16>, Count> bonds;
  for (const Chemical& record : store.chemical) {
    const Orbital& o = record.orbital;
    if (o.partner == 0 || record.atom_no >= o.partner) continue;
    if (!index.count(record.atom_no) || !index.count(o.partner)) continue;
    Count& c = bonds[{record.atom_no, o.partner}];
    if (o.mark == kIonMark)
      ++c.ionic;
    else
      ++c.lines;
  }
  for (const auto& [pair, count] : bonds) {
    const Placed& a = atoms[index[pair.first]];
    const Placed& b = atoms[index[pair.second]];
    double ax = map.x(a.h), ay = map.y(a.v), bx = map.x(b.h), by = map.y(b.v);
    const double length = std::hypot(bx - ax, by - ay);
    // From rim to rim: the lines do not cross the discs and their symbols.
    const double ra = disc_of(a), rb = disc_of(b);
    if (length <= ra + rb) continue;
    const double ux = (bx - ax) / length, uy = (by - ay) / length;
    ax += ux * ra;
    ay += uy * ra;
    bx -= ux * rb;
    by -= uy * rb;
    const double nx = -uy, ny = ux;
    const bool dashed = count.lines == 0;
    const int n = dashed ? 1 : std::min(count.lines, 4);
    Piece piece{(a.d + b.d) / 2, 1, {}};
    for (int i = 0; i < n; ++i) {
      const double off = (i - (n - 1) / 2.0) * kBondGapPx * px;
      const VirtualPoint p = virtual_of(ax + off * nx, ay + off * ny);
      const VirtualPoint q = virtual_of(bx + off * nx, by + off * ny);
      DrawLine line{int(std::lround(p.row)), int(std::lround(p.col)), int(std::lround(q.row)),
                    int(std::lround(q.col)), colours.bond};
      line.dashed = dashed;
      piece.items.push_back(line);
    }
    pieces.push_back(std::move(piece));
  }

  for (const Placed& a : atoms) {
    const double r = kAtomScale * a.radius * unit;
    const double cx = map.x(a.h), cy = map.y(a.v);
    const double disc = disc_of(a);

    // Free orbitals.
    const double reach = kLobeReach * a.radius * unit;
    const double half = std::max(kLobeHalfWidth * a.radius * unit * map.scale, 2 * px);
    const double dot = std::max(half * 0.22, 1.2 * px);
    for (const FreeLobe& lobe : free_lobes(store, a.atom_no, a.location)) {
      const int halves = lobe.shape == LobeShape::two_halves ? 2 : 1;
      for (int k = 0; k < halves; ++k) {
        const double sign = k == 0 ? 1 : -1;
        const Vector3 w = view.project_direction(
            {sign * lobe.direction.x, sign * lobe.direction.y, sign * lobe.direction.z});
        const double bx = map.x(a.h + w.x * r), by = map.y(a.v + w.y * r);
        const double tx = map.x(a.h + w.x * reach), ty = map.y(a.v + w.y * reach);
        // Never in front of its own atom, whose symbol stays readable.
        Piece piece{std::min(a.d + w.z * (r + reach) / 2, a.d), 0, {}};
        const int electrons = halves == 2 ? (lobe.electrons + 1 - k) / 2 : lobe.electrons;
        DrawLobe shape;
        const VirtualPoint base = virtual_of(bx, by), tip = virtual_of(tx, ty);
        shape.base_row = static_cast<float>(base.row);
        shape.base_col = static_cast<float>(base.col);
        shape.tip_row = static_cast<float>(tip.row);
        shape.tip_col = static_cast<float>(tip.col);
        shape.half = static_cast<float>(half);
        if (lobe.electrons > 0) {
          shape.fill = colours.lobe_fill;
          shape.outline = colours.lobe_edge;
        } else {
          shape.outline = colours.empty_lobe;
          shape.dotted = true;
        }
        piece.items.push_back(shape);
        // The electrons side by side across the lobe, beyond its middle.
        const double mx = bx + (tx - bx) * 0.58, my = by + (ty - by) * 0.58;
        const double l = std::hypot(tx - bx, ty - by);
        const double ux = l > 1e-9 ? (tx - bx) / l : 1, uy = l > 1e-9 ? (ty - by) / l : 0;
        for (int e = 0; e < std::min(electrons, 2); ++e) {
          const double off = electrons == 2 ? (e == 0 ? -1 : 1) * half * 0.42 : 0;
          const VirtualPoint c = virtual_of(mx - off * uy, my + off * ux);
          piece.items.push_back(round_at(c, dot, colours.electron, colours.electron));
        }
        pieces.push_back(std::move(piece));
      }
    }

    // The atom and its symbol where it fits.
    Piece piece{a.d, 2, {}};
    const VirtualPoint centre = virtual_of(cx, cy);
    const bool two = frame.monitor == Monitor::two_colour;
    const int fill = two ? 15 : (a.colour & 15);
    const int rim = two ? 0 : darker(fill);
    piece.items.push_back(round_at(centre, disc, fill, rim));
    const std::string symbol = atom_symbol(store, a.atom_no, a.element);
    const double width_px = 2 * disc / frame.columns_per_pixel;
    const double height_px = 2 * disc * kRowsPerUnit / frame.rows_per_pixel;
    const double glyph_px = frame.cell_height_px == 14 ? 10 : 7;
    if (!symbol.empty() && width_px >= 8.0 * symbol.size() + 2 && height_px >= glyph_px + 2)
      piece.items.push_back(draw_text(centre, symbol, two ? 0 : label_colour(fill)));
    piece.spot = {a.atom_no, centre, disc * kRowsPerUnit, disc};
    pieces.push_back(std::move(piece));
  }

  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& l, const Piece& r) {
    if (l.depth != r.depth) return l.depth < r.depth;
    return l.kind < r.kind;
  });
  for (Piece& piece : pieces) {
    for (DrawItem& item : piece.items) scene.items.push_back(std::move(item));
    if (piece.kind == 2) scene.atoms.push_back(piece.spot);
  }
  return scene;
}

}  // namespace orbiteka

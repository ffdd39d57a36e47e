#include "scene/orbital_view.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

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
// over the lobes they run through), then atoms. Its items are `count` items
// of the list of all items from `first` on, in their order.
struct Piece {
  double depth;
  int kind;  // 0 lobe, 1 bond, 2 atom
  std::uint32_t first = 0, count = 0;
  std::uint32_t spot = 0;  // of an atom or a lobe: its place among the spots
};

// A bond record seen from the lower atom number: the two atoms, and the
// record, whose mark tells whether it is ionic (read only for the bonds
// whose lines are drawn).
struct BondEnd {
  Int16 from, to;
  const Chemical* record;
  bool ionic() const { return record->orbital.mark == kIonMark; }
};

// The slot of an atom number in a table by number: 0, 1, 2, 3, ... for the
// numbers 0, -1, 1, -2, ..., so that the table reaches only as far as the
// numbers a molecule uses (1, 2, 3, ... as a rule).
std::size_t slot_of(Int16 atom_no) {
  const int n = atom_no;
  return static_cast<std::size_t>(n >= 0 ? 2 * n : -2 * n - 1);
}

// The view coordinates of the atoms, as reals.
struct Placed {
  Int16 atom_no;
  double h, v, d;
  double radius;  // angstrom
  int colour;
  Location location;
  const Chemical* first;  // the atom's first orbital record, for its element
  bool in_hand = true;    // turns with the view turned in the hand
  std::string_view element() const { return first ? first->element.view() : std::string_view(); }
};

// A turn in the hand as a rotation of view coordinates (x is H, y is V, z
// is D, towards the viewer): first about V, then about H.
struct HandTurn {
  double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  explicit HandTurn(const ViewTurn& turn) {
    const double degrees_to_rad = std::acos(-1.0) / 180;
    const double a = turn.across_steps * ViewTurn::kStepDeg * degrees_to_rad;
    const double b = turn.up_steps * ViewTurn::kStepDeg * degrees_to_rad;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    // About V: the front goes right (h' = h cos a + d sin a). About H: the
    // front goes up (v' = v cos b + d sin b).
    const double yaw[3][3] = {{ca, 0, sa}, {0, 1, 0}, {-sa, 0, ca}};
    const double pitch[3][3] = {{1, 0, 0}, {0, cb, sb}, {0, -sb, cb}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        m[i][j] = 0;
        for (int k = 0; k < 3; ++k) m[i][j] += pitch[i][k] * yaw[k][j];
      }
  }
  Vector3 operator()(Vector3 w) const {
    return {m[0][0] * w.x + m[0][1] * w.y + m[0][2] * w.z,
            m[1][0] * w.x + m[1][1] * w.y + m[1][2] * w.z,
            m[2][0] * w.x + m[2][1] * w.y + m[2][2] * w.z};
  }
};

// How model view coordinates become virtual ones. The shapes are built in
// a plane where a virtual column and 1.3 virtual rows are the same length
// (x = column, y = row / 1.3), then turned into rows.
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

// A piece's place in the sort: its depth as an integer that orders as the
// depth does, its kind and its place among the pieces in the order made.
struct PieceKey {
  std::uint64_t depth;
  std::uint32_t kind_and_index;  // kind in the top two bits
};

// The integer of a depth that is not NaN: larger for a larger depth, the
// same for 0 and -0.
std::uint64_t depth_key(double depth) {
  const auto bits = std::bit_cast<std::uint64_t>(depth + 0.0);
  return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// The places of the pieces from back to front: by depth, at equal depth by
// kind, and else in the order made. A radix sort, a digit at a time from
// the lowest (each pass keeps the order of the last among equal digits),
// with the passes whose digit all pieces share left out; a plain stable
// sort when a depth is NaN, which has no place among the others.
void sort_pieces(const std::vector<Piece>& pieces, std::vector<std::uint32_t>& order,
                 std::vector<PieceKey>& keys) {
  const std::size_t n = pieces.size();
  order.resize(n);
  if (n == 0) return;
  constexpr int kBits = 11, kDigits = (64 + kBits - 1) / kBits;
  constexpr std::size_t kBuckets = std::size_t{1} << kBits;
  bool nan = false;
  keys.resize(2 * n);
  PieceKey* from = keys.data();
  PieceKey* to = keys.data() + n;
  std::array<std::array<std::uint32_t, kBuckets>, kDigits> counts{};
  std::array<std::uint32_t, 3> kinds{};
  for (std::size_t i = 0; i < n; ++i) {
    const Piece& piece = pieces[i];
    if (std::isnan(piece.depth)) nan = true;
    const std::uint64_t depth = depth_key(piece.depth);
    from[i] = {depth, static_cast<std::uint32_t>(piece.kind) << 30 | static_cast<std::uint32_t>(i)};
    ++kinds[static_cast<std::size_t>(piece.kind)];
    for (int d = 0; d < kDigits; ++d) ++counts[d][(depth >> (d * kBits)) & (kBuckets - 1)];
  }
  if (nan) {
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t l, std::uint32_t r) {
      const Piece& a = pieces[l];
      const Piece& b = pieces[r];
      if (a.depth != b.depth) return a.depth < b.depth;
      return a.kind < b.kind;
    });
    return;
  }
  // The kinds first: the lowest digit of the order.
  {
    std::array<std::uint32_t, 3> at{0, kinds[0], kinds[0] + kinds[1]};
    for (std::size_t i = 0; i < n; ++i) to[at[from[i].kind_and_index >> 30]++] = from[i];
    std::swap(from, to);
  }
  for (int d = 0; d < kDigits; ++d) {
    std::array<std::uint32_t, kBuckets>& count = counts[static_cast<std::size_t>(d)];
    const int shift = d * kBits;
    if (count[(from[0].depth >> shift) & (kBuckets - 1)] == n) continue;
    std::uint32_t sum = 0;
    for (std::uint32_t& c : count) {
      const std::uint32_t here = c;
      c = sum;
      sum += here;
    }
    for (std::size_t i = 0; i < n; ++i)
      to[count[(from[i].depth >> shift) & (kBuckets - 1)]++] = from[i];
    std::swap(from, to);
  }
  for (std::size_t i = 0; i < n; ++i) order[i] = from[i].kind_and_index & ((1u << 30) - 1);
}

}  // namespace

// Every list describing needs. Between descriptions the index holds -1 for
// every atom number but those of `atoms`, the atoms last described; it grows
// to the largest slot described, so a program that draws small molecules
// keeps a small table (a fresh table for every number would cost 256 KB for
// each program and each group drawn).
struct OrbitalRoom::Lists {
  std::vector<Placed> atoms;
  std::vector<std::int32_t> index;
  DrawList items;
  std::vector<Piece> pieces;
  std::vector<AtomSpot> spots;
  std::vector<LobeSpot> lobe_spots;
  std::vector<BondEnd> ends;
  std::vector<FreeLobe> lobes;
  // The pieces' order by depth, and the keys it is sorted by.
  std::vector<std::uint32_t> order;
  std::vector<PieceKey> keys;
  // The scene's own lists, given out with it and kept again after it.
  DrawList scene_items;
  std::vector<AtomSpot> scene_atoms;
};

OrbitalRoom::OrbitalRoom() : m_lists(std::make_unique<Lists>()) {}
OrbitalRoom::~OrbitalRoom() = default;

void OrbitalRoom::keep(DrawList&& items, std::vector<AtomSpot>&& atoms) {
  if (items.capacity() > m_lists->scene_items.capacity()) m_lists->scene_items = std::move(items);
  if (atoms.capacity() > m_lists->scene_atoms.capacity()) m_lists->scene_atoms = std::move(atoms);
}

void OrbitalRoom::take(DrawList& items, std::vector<AtomSpot>& atoms) {
  items = std::move(m_lists->scene_items);
  atoms = std::move(m_lists->scene_atoms);
  items.clear();
  atoms.clear();
}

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
                                   std::span<const AtomLocation* const> places, OrbitalRoom* room) {
  OrbitalScene scene;
  const ShownView view(store);
  if (!view.known() || frame.monitor == Monitor::text) return scene;
  const Colours colours = frame.monitor == Monitor::two_colour ? kTwo : kSixteen;
  const bool halved = (view.flags() & kExpandView) != 0 && !frame.fit;

  std::unique_ptr<OrbitalRoom::Lists> own;
  if (!room) own = std::make_unique<OrbitalRoom::Lists>();
  OrbitalRoom::Lists& lists = room ? *room->m_lists : *own;

  // The atoms, each by its first position record; `index` holds each atom
  // number's place among them (or -1).
  std::vector<Placed>& atoms = lists.atoms;
  std::vector<std::int32_t>& index = lists.index;
  for (const Placed& a : atoms) index[slot_of(a.atom_no)] = -1;
  atoms.clear();
  atoms.reserve(places.size());
  const auto placed = [&](Int16 atom_no) -> const Placed* {
    const std::size_t slot = slot_of(atom_no);
    const std::int32_t i = slot < index.size() ? index[slot] : -1;
    return i < 0 ? nullptr : &atoms[static_cast<std::size_t>(i)];
  };
  std::size_t place_index = 0;
  for (const AtomLocation* place : places) {
    const AtomLocation& record = *place;
    const bool in_hand = place_index++ < frame.turned_places;
    const std::size_t slot = slot_of(record.atom_no);
    if (slot >= index.size()) index.resize(slot + 1, -1);
    if (index[slot] >= 0) continue;
    const Location& at = record.location;
    const ScaledPoint s =
        halved ? view.scale(at.x, at.y, at.z, 0) : ScaledPoint{at.x, at.y, at.z, 0};
    const auto p = view.project(s.x, s.y, s.z);
    if (!p) continue;
    const Chemical* first = store.chemical.first_of_atom(record.atom_no);
    index[slot] = static_cast<std::int32_t>(atoms.size());
    atoms.push_back({record.atom_no, double(p->h), double(p->v), double(p->d),
                     std::isfinite(at.radius) ? std::clamp(at.radius, 0.0, 20.0) : 0.0, at.colour,
                     at, first, in_hand});
  }
  if (atoms.empty()) return scene;
  // Turned in the hand about the middle of the atoms.
  const HandTurn hand(frame.turn);
  if (!frame.turn.none()) {
    double h = 0, v = 0, d = 0, n = 0;
    for (const Placed& a : atoms) {
      if (!a.in_hand) continue;
      h += a.h;
      v += a.v;
      d += a.d;
      ++n;
    }
    h /= std::max(n, 1.0);
    v /= std::max(n, 1.0);
    d /= std::max(n, 1.0);
    for (Placed& a : atoms) {
      if (!a.in_hand) continue;
      const Vector3 t = hand({a.h - h, a.v - v, a.d - d});
      a.h = h + t.x;
      a.v = v + t.y;
      a.d = d + t.z;
    }
  }
  // Model units of an atom's radius and reach; halved with expand view.
  const double unit = kUnitsPerAngstrom * (halved ? 0.5 : 1.0);

  const double window_cols = double(frame.width_px) * frame.columns_per_pixel;
  const double window_y = double(frame.height_px) * frame.rows_per_pixel / kRowsPerUnit;
  const double zoom = zoom_factor(frame.zoom_steps);
  ViewPlacement map;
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
  scene.placement = map;

  // Every item in the order made, and the pieces they belong to.
  DrawList& items = lists.items;
  std::vector<Piece>& pieces = lists.pieces;
  std::vector<AtomSpot>& spots = lists.spots;
  std::vector<LobeSpot>& lobe_spots = lists.lobe_spots;
  items.clear();
  pieces.clear();
  spots.clear();
  lobe_spots.clear();
  // A free orbital has one or two lobes, each with up to three items;
  // an atom two; a bond up to four lines.
  items.reserve(8 * atoms.size());
  pieces.reserve(4 * atoms.size());
  spots.reserve(atoms.size());
  const auto begin_piece = [&](double depth, int kind) {
    pieces.push_back({depth, kind, static_cast<std::uint32_t>(items.size()), 0, 0});
  };
  const auto end_piece = [&] {
    Piece& piece = pieces.back();
    piece.count = static_cast<std::uint32_t>(items.size()) - piece.first;
  };
  const double px = frame.columns_per_pixel;  // a pixel in plane units
  // An atom's disc radius in plane units.
  const auto disc_of = [&](const Placed& a) {
    return std::max(kAtomScale * a.radius * unit * map.scale, 1.5 * px);
  };

  // Bonds: the records of each pair of atoms seen from the lower number,
  // taken pair by pair in the order of the pairs. The atom and partner come
  // from the index; only a bond's own record is read, for its mark.
  std::vector<BondEnd>& ends = lists.ends;
  ends.clear();
  store.chemical.for_each_summary([&](OrbitalSummary o, const Chemical& record) {
    if (o.partner == 0 || o.atom_no >= o.partner) return;
    if (!placed(o.atom_no) || !placed(o.partner)) return;
    ends.push_back({o.atom_no, o.partner, &record});
  });
  std::sort(ends.begin(), ends.end(), [](const BondEnd& l, const BondEnd& r) {
    return l.from != r.from ? l.from < r.from : l.to < r.to;
  });
  for (std::size_t i = 0; i < ends.size();) {
    const Int16 from = ends[i].from, to = ends[i].to;
    const std::size_t pair = i;
    while (i < ends.size() && ends[i].from == from && ends[i].to == to) ++i;
    const Placed& a = *placed(from);
    const Placed& b = *placed(to);
    double ax = map.x(a.h), ay = map.y(a.v), bx = map.x(b.h), by = map.y(b.v);
    const double length = std::hypot(bx - ax, by - ay);
    // From rim to rim: the lines do not cross the discs and their symbols.
    const double ra = disc_of(a), rb = disc_of(b);
    if (length <= ra + rb) continue;
    int lines = 0;
    for (std::size_t k = pair; k < i; ++k)
      if (!ends[k].ionic()) ++lines;
    const double ux = (bx - ax) / length, uy = (by - ay) / length;
    ax += ux * ra;
    ay += uy * ra;
    bx -= ux * rb;
    by -= uy * rb;
    const double nx = -uy, ny = ux;
    const bool dashed = lines == 0;
    const int n = dashed ? 1 : std::min(lines, 4);
    begin_piece((a.d + b.d) / 2, 1);
    for (int k = 0; k < n; ++k) {
      const double off = (k - (n - 1) / 2.0) * kBondGapPx * px;
      const VirtualPoint p = virtual_of(ax + off * nx, ay + off * ny);
      const VirtualPoint q = virtual_of(bx + off * nx, by + off * ny);
      DrawLine line{int(std::lround(p.row)), int(std::lround(p.col)), int(std::lround(q.row)),
                    int(std::lround(q.col)), colours.bond};
      line.dashed = dashed;
      items.push_back(line);
    }
    end_piece();
  }

  FreeLobeFinder finder(store);
  std::vector<FreeLobe>& lobes = lists.lobes;
  for (const Placed& a : atoms) {
    const double r = kAtomScale * a.radius * unit;
    const double cx = map.x(a.h), cy = map.y(a.v);
    const double disc = disc_of(a);

    // Free orbitals.
    const double reach = kLobeReach * a.radius * unit;
    const double half = std::max(kLobeHalfWidth * a.radius * unit * map.scale, 2 * px);
    const double dot = std::max(half * 0.22, 1.2 * px);
    finder.find(a.atom_no, a.location, lobes);
    for (const FreeLobe& lobe : lobes) {
      const int halves = lobe.shape == LobeShape::two_halves ? 2 : 1;
      for (int k = 0; k < halves; ++k) {
        const double sign = k == 0 ? 1 : -1;
        const Vector3 seen = view.project_direction(
            {sign * lobe.direction.x, sign * lobe.direction.y, sign * lobe.direction.z});
        const Vector3 w = a.in_hand ? hand(seen) : seen;
        const double bx = map.x(a.h + w.x * r), by = map.y(a.v + w.y * r);
        const double tx = map.x(a.h + w.x * reach), ty = map.y(a.v + w.y * reach);
        // Never in front of its own atom, whose symbol stays readable.
        begin_piece(std::min(a.d + w.z * (r + reach) / 2, a.d), 0);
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
        items.push_back(shape);
        pieces.back().spot = static_cast<std::uint32_t>(lobe_spots.size());
        lobe_spots.push_back({a.atom_no, lobe.name, base, tip, half});
        // The electrons side by side across the lobe, beyond its middle.
        const double mx = bx + (tx - bx) * 0.58, my = by + (ty - by) * 0.58;
        const double l = std::hypot(tx - bx, ty - by);
        const double ux = l > 1e-9 ? (tx - bx) / l : 1, uy = l > 1e-9 ? (ty - by) / l : 0;
        for (int e = 0; e < std::min(electrons, 2); ++e) {
          const double off = electrons == 2 ? (e == 0 ? -1 : 1) * half * 0.42 : 0;
          const VirtualPoint c = virtual_of(mx - off * uy, my + off * ux);
          items.push_back(round_at(c, dot, colours.electron, colours.electron));
        }
        end_piece();
      }
    }

    // The atom and its symbol where it fits.
    begin_piece(a.d, 2);
    const VirtualPoint centre = virtual_of(cx, cy);
    const bool two = frame.monitor == Monitor::two_colour;
    const int fill = two ? 15 : (a.colour & 15);
    const int rim = two ? 0 : darker(fill);
    items.push_back(round_at(centre, disc, fill, rim));
    const double width_px = 2 * disc / frame.columns_per_pixel;
    const double height_px = 2 * disc * kRowsPerUnit / frame.rows_per_pixel;
    const double glyph_px = frame.cell_height_px == 14 ? 10 : 7;
    // The symbol is never shorter than the element's: a disc too small
    // for that is too small for the symbol, and its charge is not looked up.
    if (height_px >= glyph_px + 2 && width_px >= 8.0 * a.element().size() + 2) {
      const std::string symbol = atom_symbol(store, a.atom_no, a.element());
      if (!symbol.empty() && width_px >= 8.0 * symbol.size() + 2)
        items.push_back(draw_text(centre, symbol, two ? 0 : label_colour(fill)));
    }
    pieces.back().spot = static_cast<std::uint32_t>(spots.size());
    spots.push_back({a.atom_no, centre, disc * kRowsPerUnit, disc});
    end_piece();
  }

  std::vector<std::uint32_t>& order = lists.order;
  sort_pieces(pieces, order, lists.keys);
  scene.items = std::move(lists.scene_items);
  scene.atoms = std::move(lists.scene_atoms);
  scene.atoms.clear();
  // The items copied as bytes, piece by piece, into a list of their
  // number (the kept list has about that number already, so few are made
  // only to be copied over): a variant's own copy goes through its kind
  // for each item.
  static_assert(std::is_trivially_copyable_v<DrawItem>);
  scene.items.resize(items.size());
  scene.atoms.reserve(spots.size());
  DrawItem* out = scene.items.data();
  for (const std::uint32_t i : order) {
    const Piece& piece = pieces[i];
    std::memcpy(static_cast<void*>(out), &items[piece.first], piece.count * sizeof(DrawItem));
    out += piece.count;
    if (piece.kind == 2) scene.atoms.push_back(spots[piece.spot]);
    if (piece.kind == 0) scene.lobes.push_back(lobe_spots[piece.spot]);
  }
  return scene;
}

}  // namespace orbiteka

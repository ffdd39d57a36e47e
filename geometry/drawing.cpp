#include "geometry/drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "geometry/coordinates.h"
#include "geometry/lobe_outline.h"
#include "geometry/views.h"
#include "geometry/virtual_space.h"

namespace orbiteka {

namespace {

// Half-widths of the disc chords in units of the width step, from the outer
// edge towards the middle.
constexpr std::array<int, 11> kSmallProfile = {12, 28, 37, 44, 50, 53, 55, 57, 58, 59, 60};
constexpr std::array<int, 20> kLargeProfile = {25,  40,  57,  69,  78,  86,  92,  99,  104, 109,
                                               113, 116, 119, 121, 124, 126, 127, 128, 129, 130};
// Atoms from this size on use the large profile.
constexpr int kLargeAtom = 7;

// The draw_line row of the view height V for atoms and bonds, as a real.
// Heights grow upwards and rows downwards, so the height is turned over;
// a model unit is 1.3 rows tall, which on the PC's monitors makes it about
// as tall as a column is wide. Height 0 falls on row 26880, so the window
// shows heights from 20677 (row 0, the top) down to -3938 (row 31999).
double atom_row(int v) {
  return kRowOfZero - kRowsPerUnit * v;
}

// A model point scaled and projected into the shown view.
std::optional<ViewPoint> shown_point(const ShownView& view, Point3 at, int& s) {
  const ScaledPoint scaled = view.scale(at.x, at.y, at.z, s);
  s = scaled.s;
  return view.project(scaled.x, scaled.y, scaled.z);
}

// The chords of a disc, each pair moving in from the bottom and top edges,
// given to emit(row, col1, col2, colour) in drawing order.
template <typename Emit>
void for_each_disc_chord(const DrawDisc& d, Emit&& emit) {
  disc_pairs(d).for_each_pair([&](int low, int high, int col1, int col2) {
    if (!d.ring) {
      emit(low, col1, col2, d.colour);
      emit(high, col1, col2, d.colour);
    } else {
      // A white chord blackened but for its two ends: the atom is a ring.
      emit(low, col1, col2, 15);
      emit(high, col1, col2, 15);
      emit(low, col1 - 120, col2 + 200, 0);
      emit(high, col1 - 120, col2 + 200, 0);
    }
  });
}

// The text cell of the view point (h, v).
DrawLabel label_at(int h, int v, int number) {
  DrawLabel label;
  label.row = round_half_up(atom_row(v) / kCellRows);
  label.col = round_half_up(h / kCellColumns);
  label.number = number;
  return label;
}

}  // namespace

void describe_atom(DrawList& list, const MoleculeStore& store, Monitor monitor, int number,
                   Point3 at, int s, int colour) {
  describe_atom(list, ShownView(store), monitor, number, at, s, colour);
}

void describe_atom(DrawList& list, const ShownView& view, Monitor monitor, int number, Point3 at,
                   int s, int colour) {
  int size = s;
  const auto p = shown_point(view, at, size);
  if (!p) return;
  if (monitor == Monitor::text) {
    list.push_back(label_at(p->h, p->v, number));
    return;
  }
  if (view.flags() & kNumberAtoms) {
    DrawLabel label = label_at(p->h, p->v, number);
    label.coloured = true;
    label.colour = colour;
    list.push_back(label);
    return;
  }
  list.push_back(DrawDisc{atom_row(p->v), p->h, size, colour, monitor == Monitor::two_colour});
}

ChordDisc disc_pairs(const DrawDisc& disc) {
  const bool large = disc.size >= kLargeAtom;
  const int width_step = large ? disc.size : 2 * disc.size;
  ChordDisc pairs;
  pairs.bottom = round_half_up(disc.centre_row + 180.0 * disc.size);
  pairs.top = round_half_up(disc.centre_row - 180.0 * disc.size);
  pairs.step = 9 * width_step;
  pairs.centre = disc.h;
  pairs.profile = large ? std::span<const int>(kLargeProfile) : std::span<const int>(kSmallProfile);
  pairs.width_step = width_step;
  return pairs;
}

std::vector<DrawLine> disc_lines(const DrawDisc& disc) {
  std::vector<DrawLine> lines;
  append_disc_lines(lines, disc);
  return lines;
}

void append_disc_lines(std::vector<DrawLine>& lines, const DrawDisc& disc) {
  for_each_disc_chord(disc, [&](int row, int col1, int col2, int colour) {
    lines.push_back({row, col1, row, col2, colour});
  });
}

void describe_bond(DrawList& list, const MoleculeStore& store, Monitor monitor, Point3 from,
                   Point3 to) {
  describe_bond(list, ShownView(store), monitor, from, to);
}

void describe_bond(DrawList& list, const ShownView& view, Monitor monitor, Point3 from, Point3 to) {
  int unused = 1;
  const auto a = shown_point(view, from, unused);
  const auto b = shown_point(view, to, unused);
  if (!a || !b || monitor == Monitor::text) return;
  list.push_back(
      DrawLine{round_half_up(atom_row(a->v)), a->h, round_half_up(atom_row(b->v)), b->h, 15});
}

void describe_atom_marker(DrawList& list, const MoleculeStore& store, Point3 at, double factor,
                          int colour) {
  int half = round_half_up(factor * 1600);
  const auto p = shown_point(ShownView(store), at, half);
  if (!p) return;
  describe_view_cross(list, p->h, p->v, half, colour);
}

// The cross uses the same turn and scale as atom_row, with the offset taken
// inside the product: 1.3 x 20676 is 26878.8, so a cross stands 1.2 rows
// above an atom at the same point. The two rounding rules stay apart because
// every picture with a marker shows that difference.
void describe_view_cross(DrawList& list, int h, int v, int half_size, int colour) {
  const int a = 20676 - v + half_size;
  const int b = 20676 - v - half_size;
  const int row_a = round_half_up(1.3 * a);
  const int row_b = round_half_up(1.3 * b);
  list.push_back(DrawLine{row_a, h - half_size, row_b, h + half_size, colour});
  list.push_back(DrawLine{row_a, h + half_size, row_b, h - half_size, colour});
}

DrawText draw_text(VirtualPoint centre, std::string_view text, int colour) {
  DrawText t;
  t.row = static_cast<float>(centre.row);
  t.col = static_cast<float>(centre.col);
  t.length = static_cast<std::uint8_t>(std::min(text.size(), kDrawTextLength));
  std::copy_n(text.begin(), t.length, t.bytes.begin());
  t.colour = static_cast<std::int8_t>(colour);
  return t;
}

LobeCorners lobe_outline(const DrawLobe& lobe) {
  // Built in the plane where a column and 1.3 rows are one length, so that
  // the egg keeps its shape on the PC's monitors.
  constexpr double kPi = 3.14159265358979323846;
  // Round the egg from its far end: for each corner the cosine and sine of
  // its angle, and its share of the width (narrower towards the atom: 55 %
  // of the width at the base). The same for every lobe, so worked out once.
  struct Step {
    double cos, sin, taper;
  };
  static const std::array<Step, kLobeCorners> kSteps = [] {
    std::array<Step, kLobeCorners> steps;
    for (int i = 0; i < kLobeCorners; ++i) {
      const double t = 2 * kPi * i / kLobeCorners;
      steps[static_cast<std::size_t>(i)] = {std::cos(t), std::sin(t),
                                            0.55 + 0.45 * (1 + std::cos(t)) / 2};
    }
    return steps;
  }();
  const double bx = lobe.base_col, by = lobe.base_row / kRowsPerUnit;
  const double tx = lobe.tip_col, ty = lobe.tip_row / kRowsPerUnit;
  const double half = lobe.half;
  const double dx = tx - bx, dy = ty - by;
  const double length = std::hypot(dx, dy);
  // Seen end on, a lobe is no shorter than it is wide.
  const double along = std::max(length / 2, half * 0.9);
  double ux = 1, uy = 0;
  if (length > 1e-9) {
    ux = dx / length;
    uy = dy / length;
  }
  const double cx = (bx + tx) / 2, cy = (by + ty) / 2;
  LobeCorners corners;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Step& step = kSteps[i];
    const double a = along * step.cos;
    const double b = half * step.sin * (lobe.even ? 1.0 : step.taper);
    corners[i] = {(cy + a * uy + b * ux) * kRowsPerUnit, cx + a * ux - b * uy};
  }
  return corners;
}

std::vector<VirtualPoint> lobe_corners(const DrawLobe& lobe) {
  const LobeCorners corners = lobe_outline(lobe);
  return {corners.begin(), corners.end()};
}

namespace {

// The items of a list scaled by `factor` about `from`, which moves to `to`
// (see place_draw_list).
struct Zoom {
  double factor;
  VirtualPoint from, to;
  double row(double r) const { return to.row + factor * (r - from.row); }
  double col(double c) const { return to.col + factor * (c - from.col); }
  static int clamp_int(double v) {
    return static_cast<int>(std::clamp(std::floor(v + 0.5), -1.0e9, 1.0e9));
  }
  void operator()(DrawLine& l) const {
    l.row1 = clamp_int(row(l.row1));
    l.col1 = clamp_int(col(l.col1));
    l.row2 = clamp_int(row(l.row2));
    l.col2 = clamp_int(col(l.col2));
  }
  void operator()(DrawDisc& d) const {
    d.centre_row = row(d.centre_row);
    d.h = clamp_int(col(d.h));
    d.size = std::max(1, clamp_int(d.size * factor));
  }
  void operator()(DrawLabel& n) const {
    n.row = clamp_int(row(n.row * kCellRows) / kCellRows);
    n.col = clamp_int(col(n.col * kCellColumns) / kCellColumns);
  }
  void operator()(DrawRound& r) const {
    r.row = static_cast<float>(row(r.row));
    r.col = static_cast<float>(col(r.col));
    r.half_rows = static_cast<float>(r.half_rows * factor);
    r.half_cols = static_cast<float>(r.half_cols * factor);
  }
  void operator()(DrawLobe& lobe) const {
    lobe.base_row = static_cast<float>(row(lobe.base_row));
    lobe.base_col = static_cast<float>(col(lobe.base_col));
    lobe.tip_row = static_cast<float>(row(lobe.tip_row));
    lobe.tip_col = static_cast<float>(col(lobe.tip_col));
    lobe.half = static_cast<float>(lobe.half * factor);
  }
  void operator()(DrawText& t) const {
    t.row = static_cast<float>(row(t.row));
    t.col = static_cast<float>(col(t.col));
  }
  // The whole window stays the whole window.
  void operator()(DrawFill&) const {}
};

}  // namespace

void zoom_draw_list(DrawList& list, double factor, VirtualPoint centre) {
  place_draw_list(list, factor, centre, centre);
}

void place_draw_list(DrawList& list, double factor, VirtualPoint from, VirtualPoint to) {
  const Zoom zoom{factor, from, to};
  for (DrawItem& item : list) std::visit(zoom, item);
}

std::vector<int> sort_by_depth(const std::vector<int>& pairs) {
  // Quicksort with the first pair as pivot and the pairs of equal key put
  // before it: that is the order of a stable sort by key in which pairs of
  // equal key come out in the reverse of their order in the list. A trailing
  // half pair is dropped.
  std::vector<std::pair<int, int>> items;
  items.reserve(pairs.size() / 2);
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) items.emplace_back(pairs[i], pairs[i + 1]);
  std::reverse(items.begin(), items.end());
  const bool sixteen_bit = std::all_of(items.begin(), items.end(), [](const auto& item) {
    return item.second >= -32768 && item.second <= 32767;
  });
  if (sixteen_bit && items.size() > 64) {
    // Depths are 16-bit numbers: two stable counting passes, low byte then
    // high byte (sign flipped), sort them in linear time.
    std::vector<std::pair<int, int>> other(items.size());
    for (const int shift : {0, 8}) {
      std::array<std::size_t, 257> start{};
      const auto digit = [shift](int key) {
        return ((static_cast<unsigned>(key) ^ 0x8000u) >> shift) & 0xFFu;
      };
      for (const auto& item : items) ++start[digit(item.second) + 1];
      for (std::size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
      for (const auto& item : items) other[start[digit(item.second)]++] = item;
      items.swap(other);
    }
  } else {
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& l, const auto& r) { return l.second < r.second; });
  }
  std::vector<int> sorted;
  sorted.reserve(items.size() * 2);
  for (const auto& [item, key] : items) {
    sorted.push_back(item);
    sorted.push_back(key);
  }
  return sorted;
}

}  // namespace orbiteka

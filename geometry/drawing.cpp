#include "geometry/drawing.h"

#include <algorithm>
#include <array>
#include <utility>

#include "geometry/coordinates.h"
#include "geometry/views.h"

namespace orbiteka {

namespace {

// Half-widths of the disc chords in units of the width step, from the outer
// edge towards the middle.
constexpr std::array<int, 11> kSmallProfile = {12, 28, 37, 44, 50, 53, 55, 57, 58, 59, 60};
constexpr std::array<int, 20> kLargeProfile = {25,  40,  57,  69,  78,  86,  92,  99,  104, 109,
                                               113, 116, 119, 121, 124, 126, 127, 128, 129, 130};
// Atoms from this size on use the large profile.
constexpr int kLargeAtom = 7;

// The video modes of the graphics monitors: CGA 640x200 two colours, EGA
// 640x200 and 640x350.
constexpr int kCgaMode = 6;
constexpr int kEgaMode200 = 14;
constexpr int kEgaMode350 = 16;

bool is_graphics(int video_mode) {
  return video_mode == kCgaMode || video_mode == kEgaMode200 || video_mode == kEgaMode350;
}

// The draw_line row of the view height V for atoms and bonds, as a real.
double atom_row(int v) {
  return 26880 - 1.3 * v;
}

// A model point scaled and projected into the shown view.
std::optional<ViewPoint> shown_point(const MoleculeStore& store, int x, int y, int z, int& s) {
  const ScaledPoint scaled = to_display_scale(store, x, y, z, s);
  s = scaled.s;
  return project_to_view(store, scaled.x, scaled.y, scaled.z);
}

// Fills the disc of size s centred at (h, v) chord by chord, each pair of
// chords moving in from the top and bottom edges.
template <std::size_t N>
void fill_disc(Services& io, const std::array<int, N>& profile, int width_step, int h, int v, int s,
               int colour, bool cga) {
  const double t = atom_row(v);
  int low = round_half_up(t + 180.0 * s);   // bottom edge
  int high = round_half_up(t - 180.0 * s);  // top edge
  for (const int p : profile) {
    low -= 9 * width_step;
    high += 9 * width_step;
    const int half = p * width_step;
    if (!cga) {
      io.draw_line(low, h + half, low, h - half, colour);
      io.draw_line(high, h + half, high, h - half, colour);
    } else {
      // A white chord blackened but for its two ends: the atom is a ring.
      io.draw_line(low, h + half, low, h - half, 15);
      io.draw_line(high, h + half, high, h - half, 15);
      io.draw_line(low, h + half - 120, low, h - half + 200, 0);
      io.draw_line(high, h + half - 120, high, h - half + 200, 0);
    }
  }
}

// Puts the cursor at the text cell of the view point (h, v).
void set_text_position(Services& io, int h, int v) {
  io.set_cursor(round_half_up(atom_row(v) / 1280), round_half_up(h / 400.0));
}

}  // namespace

void draw_atom(Services& io, const MoleculeStore& store, int number, int x, int y, int z, int s,
               int colour) {
  int size = s;
  const auto p = shown_point(store, x, y, z, size);
  if (!p) return;
  const int mode = io.peek_video_mode();
  if (!is_graphics(mode)) {
    set_text_position(io, p->h, p->v);
    io.write_integer(number);
    return;
  }
  if (display_flags(store) & kNumberAtoms) {
    set_text_position(io, p->h, p->v);
    io.set_attribute(static_cast<std::uint8_t>(colour));
    io.write_integer(number);
    io.set_attribute(15);
    return;
  }
  const bool cga = mode == kCgaMode;
  if (size < kLargeAtom)
    fill_disc(io, kSmallProfile, 2 * size, p->h, p->v, size, colour, cga);
  else
    fill_disc(io, kLargeProfile, size, p->h, p->v, size, colour, cga);
}

void draw_bond(Services& io, const MoleculeStore& store, int x1, int y1, int z1, int x2, int y2,
               int z2, const Symbol& mark) {
  (void)mark;  // every bond kind is the same line
  int unused = 1;
  const auto a = shown_point(store, x1, y1, z1, unused);
  const auto b = shown_point(store, x2, y2, z2, unused);
  if (!a || !b) return;
  if (!is_graphics(io.peek_video_mode())) return;
  io.draw_line(round_half_up(atom_row(a->v)), a->h, round_half_up(atom_row(b->v)), b->h, 15);
}

void draw_atom_marker(Services& io, const MoleculeStore& store, int x, int y, int z, double factor,
                      int colour) {
  int half = round_half_up(factor * 1600);
  const auto p = shown_point(store, x, y, z, half);
  if (!p) return;
  draw_view_cross(io, p->h, p->v, half, colour);
}

void draw_view_cross(Services& io, int h, int v, int half_size, int colour) {
  const int a = 20676 - v + half_size;
  const int b = 20676 - v - half_size;
  const int row_a = round_half_up(1.3 * a);
  const int row_b = round_half_up(1.3 * b);
  io.draw_line(row_a, h - half_size, row_b, h + half_size, colour);
  io.draw_line(row_a, h + half_size, row_b, h - half_size, colour);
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
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& l, const auto& r) { return l.second < r.second; });
  std::vector<int> sorted;
  sorted.reserve(items.size() * 2);
  for (const auto& [item, key] : items) {
    sorted.push_back(item);
    sorted.push_back(key);
  }
  return sorted;
}

}  // namespace orbiteka

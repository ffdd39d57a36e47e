// What a view of the molecule is drawn with: an atom (a filled disc on the
// sixteen-colour monitors, a ring on the two-colour one, its number on the
// text screen or with the numbering switch), a bond line between two atom
// centres, and the cross marker; described as a draw list in the work
// window's virtual coordinates (rows and columns 0..31999), in drawing
// order, from the store and the kind of monitor alone. The shell paints the
// list. Also the depth sort that orders atoms before drawing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "geometry/views.h"
#include "platform/base/screen_shapes.h"
#include "store/molecule_store.h"

namespace orbiteka {

// What the monitor can show: numbers in text cells, rings, or filled discs.
enum class Monitor { text, two_colour, sixteen_colour };

// A straight line between two virtual points; a dashed one (an ionic bond)
// is painted in short strokes with gaps between them.
struct DrawLine : ScreenLine {
  constexpr DrawLine() = default;
  constexpr DrawLine(int from_row, int from_col, int to_row, int to_col, int line_colour = 0,
                     bool is_dashed = false)
      : ScreenLine{from_row, from_col, to_row, to_col, line_colour}, dashed(is_dashed) {}
  bool dashed = false;
  bool operator==(const DrawLine&) const = default;
};
// An atom's disc of size s (ten times its radius) centred at column h and
// the real row `centre_row`; a ring (a white outline) on the two-colour
// monitor. disc_lines gives the chords it is painted with.
struct DrawDisc {
  double centre_row = 0;
  int h = 0;
  int size = 0;
  int colour = 0;
  bool ring = false;
  bool operator==(const DrawDisc&) const = default;
};
// An atom's number written at a text cell of the work window; with a
// colour, written in that colour and the attribute set back to 15 after.
struct DrawLabel {
  int row = 0, col = 0;
  int number = 0;
  bool coloured = false;
  int colour = 0;
  bool operator==(const DrawLabel&) const = default;
};
// A point of the virtual space as reals: shapes keep their fractions until
// they are painted.
struct VirtualPoint {
  double row = 0, col = 0;
  bool operator==(const VirtualPoint&) const = default;
};
// The orbital view's items below keep their reals as floats and their
// colours as bytes: items are copied in great numbers, and fractions of a
// virtual unit are far below a pixel.

// A solid ellipse (an atom or an electron of the orbital view) centred at
// a virtual point, half_rows virtual rows high and half_cols columns wide,
// in `fill`, edged with a rim one pixel wide in `rim` (equal to fill for
// none). A fill of -1 leaves the inside as it is: the round is a ring, its
// rim alone (an s orbital round its atom).
struct DrawRound {
  float row = 0, col = 0;
  float half_rows = 0, half_cols = 0;
  std::int8_t fill = 0;
  std::int8_t rim = 0;
  bool operator==(const DrawRound&) const = default;
};
// A lobe of the orbital view: an egg from `base` (by its atom) to `tip`,
// narrower at the base, `half` virtual columns wide at most on each side of
// its axis (1.3 times that in rows, the shape of a model unit). Filled in
// `fill` when that is a colour (0..15), outlined in `outline` when that is
// one; a dotted outline lights every third pixel only. An even lobe is as
// wide at the base as at the tip, an elongated ellipse from base to tip
// (half of a pi bond, beside the bond's line).
struct DrawLobe {
  float base_row = 0, base_col = 0, tip_row = 0, tip_col = 0;
  float half = 0;
  std::int8_t fill = -1;
  std::int8_t outline = -1;
  bool dotted = false;
  bool even = false;
  bool operator==(const DrawLobe&) const = default;
};
// Text painted over the pixels in a colour, centred at a virtual point (an
// element symbol on its atom, up to kDrawTextLength bytes). Only the
// glyphs' lit pixels change.
inline constexpr std::size_t kDrawTextLength = 10;
struct DrawText {
  float row = 0, col = 0;
  std::array<char, kDrawTextLength> bytes{};
  std::uint8_t length = 0;
  std::int8_t colour = 15;
  std::string_view text() const { return {bytes.data(), length}; }
  bool operator==(const DrawText&) const = default;
};
// A text item of the first kDrawTextLength bytes of the text.
DrawText draw_text(VirtualPoint centre, std::string_view text, int colour);
// The corners of a lobe's outline, in order round it: the first on its
// axis at the far end, the one halfway round on its axis at the base.
std::vector<VirtualPoint> lobe_corners(const DrawLobe& lobe);

// The whole current window in one colour, under everything after it (the
// white ground of the orbital view's light style).
struct DrawFill {
  std::int8_t colour = 0;
  bool operator==(const DrawFill&) const = default;
};

using DrawItem =
    std::variant<DrawLine, DrawDisc, DrawLabel, DrawRound, DrawLobe, DrawText, DrawFill>;
using DrawList = std::vector<DrawItem>;

// Where an atom lies in a drawing of the work window, for pointing at it:
// the centre and the half-height and half-width of its disc in virtual
// units.
struct AtomSpot {
  Int16 atom_no = 0;
  VirtualPoint centre;
  double half_rows = 0, half_cols = 0;
  bool operator==(const AtomSpot&) const = default;
};

// The drawing scaled by `factor` about the virtual point `centre`: line
// ends, disc centres and sizes, shapes and texts move; an atom number moves
// to the text cell nearest its new place.
void zoom_draw_list(DrawList& list, double factor, VirtualPoint centre);
// The same with the point `from` moved to `to`: each point p goes to
// to + factor * (p - from).
void place_draw_list(DrawList& list, double factor, VirtualPoint from, VirtualPoint to);

// Adds atom `number` of size s at the model point: its number at the text
// cell on the text monitor or with the numbering switch on (then in the
// colour), else a disc in the colour, or a ring on the two-colour monitor.
// Nothing when the shown view is unknown.
void describe_atom(DrawList& list, const MoleculeStore& store, Monitor monitor, int number,
                   Point3 at, int s, int colour);
// The same with the view and switches read beforehand, for many atoms.
void describe_atom(DrawList& list, const ShownView& view, Monitor monitor, int number, Point3 at,
                   int s, int colour);
// Adds the white bond line between two model points, the same for every
// kind of bond; nothing on the text monitor.
void describe_bond(DrawList& list, const MoleculeStore& store, Monitor monitor, Point3 from,
                   Point3 to);
void describe_bond(DrawList& list, const ShownView& view, Monitor monitor, Point3 from, Point3 to);
// Adds the X-shaped cross of half-size round(factor * 1600) at the model
// point (halved with expand view). Lines on every monitor, so callers keep
// it off the text screen.
void describe_atom_marker(DrawList& list, const MoleculeStore& store, Point3 at, double factor,
                          int colour);
// The same cross directly at view coordinates with the given half-size.
void describe_view_cross(DrawList& list, int h, int v, int half_size, int colour);
// The lines a disc is painted with, in order: chords from the top and
// bottom edges inwards (a ring: each white chord blackened but for its ends).
std::vector<DrawLine> disc_lines(const DrawDisc& disc);
// The same lines added to the end of `lines`.
void append_disc_lines(std::vector<DrawLine>& lines, const DrawDisc& disc);
// The chords of disc_lines(disc) as pairs moving in from the disc's edges:
// for k = 1 .. profile.size(), the chords at rows `bottom - k * step` and
// `top + k * step`, each from column `centre + half` to `centre - half` with
// half = profile[k - 1] * width_step. The profile is the program's own, alive for
// as long as the program runs.
ChordDisc disc_pairs(const DrawDisc& disc);

// The (item, key) pairs of a flat list in ascending order of key; pairs of
// equal key come out in the reverse of their order in the list. A list of
// fewer than two elements gives the empty list.
std::vector<int> sort_by_depth(const std::vector<int>& pairs);

}  // namespace orbiteka

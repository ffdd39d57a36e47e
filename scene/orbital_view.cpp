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
#include "geometry/virtual_space.h"
#include "platform/base/number_format.h"

namespace orbiteka {

namespace {

// Sizes in units of the atom's radius times the model units per angstrom:
// the disc, how far a lobe reaches from the centre, and a lobe's half-width.
constexpr double kAtomScale = 0.45;
constexpr double kLobeReach = 1.35;
constexpr double kLobeHalfWidth = 0.27;
// The share of the window the molecule fills.
constexpr double kFill = 0.8;
// A pi bond's lobes: how far beside the bond line their axes lie and how
// wide they are, in units of the smaller disc's radius, and the share of
// the line they leave free at each end.
constexpr double kPiOffset = 0.62;
constexpr double kPiHalfWidth = 0.44;
constexpr double kPiInset = 0.12;
// The ring of an s orbital: its gap outside the atom's rim, in pixels and
// in units of the disc's radius (the larger).
constexpr double kRingGapPx = 2.5;
constexpr double kRingGap = 0.14;
// A turned view's depth cue: the nearest atom this share larger, the
// farthest this share smaller (and the farthest third faded, see
// orbital_atom_colours).
constexpr double kDepthCue = 0.15;
// The atoms faded lie this share of half the depths beyond the middle: the
// farthest third of the depths.
constexpr double kFadedThird = 1.0 / 3;

// The colours of the orbital view (see OrbitalColours). On the sixteen
// colours a green orbital with white (dark style) or black (light style)
// electrons keeps 3:1 against both grounds and its electrons.
constexpr OrbitalColours kDark{0, 15, 2, 10, 15, 10, 10};
constexpr OrbitalColours kLight{15, 0, 2, 0, 0, 8, 8};
constexpr OrbitalColours kTwo{0, 15, 0, 15, 15, 15, 15};

// An element colour's shade on each ground: the bright partner of a colour
// too dark for black (blue 1 becomes light blue 9, red 4 light red 12, the
// greys and black light grey), the dark partner of one too light for white.
// Cyan keeps its hue on white: its black rim stands out of the ground.
constexpr std::array<int, 16> kDarkFill = {7, 9, 2, 3, 12, 5, 6, 7, 7, 9, 10, 11, 12, 13, 14, 15};
constexpr std::array<int, 16> kLightFill = {0, 1, 2, 3, 4, 5, 6, 8, 8, 1, 2, 3, 4, 5, 6, 8};
// Whether black reads better than white on a colour (the WCAG contrast of
// the PC palette's colours).
constexpr std::array<bool, 16> kBlackReads = {false, false, true, true, false, false, false, true,
                                              false, false, true, true, true,  true,  true,  true};

// The dark partner of a bright fill (light grey's is dark grey), and the
// pale partner of a dark one (black's is dark grey), in the same hue: a far
// atom's fill on each ground; -1 where the hue has no such partner.
constexpr std::array<int, 16> kDarkFaded = {-1, -1, -1, -1, -1, -1, -1, 8, -1, 1, 2, 3, 4, 5, 6, 7};
constexpr std::array<int, 16> kLightFaded = {8, 9,  10, 11, 12, 13, 14, -1,
                                             7, -1, -1, -1, -1, -1, -1, -1};

// The darker partner of a colour, for an atom's rim on the dark ground.
int darker(int colour) {
  colour &= 15;
  if (colour >= 9) return colour - 8;
  if (colour == 7) return 8;
  if (colour == 0) return 8;
  return 0;
}

// The kinds of piece the view is made of, in their order at equal depth:
// orbitals first (a free orbital's lobe, ring or p half, a pi bond's lobe),
// then bond lines (which so show over the orbitals they run through), then
// atoms.
enum class PieceKind : std::uint8_t { orbital = 0, bond = 1, atom = 2 };
constexpr std::size_t kPieceKinds = 3;

// One thing drawn, with its depth: larger depths are nearer the viewer and
// drawn later. Its items are `count` items of the list of all items from
// `first` on, in their order. A piece holds at most a shape and its two
// dots; 24 bytes, as a large molecule makes tens of thousands at every
// drawing.
struct Piece {
  double depth;
  std::uint32_t first = 0;
  std::uint32_t spot = 0;  // of an atom or a free orbital: its place among the spots
  std::uint8_t count = 0;
  PieceKind kind;
  bool free_orbital = false;  // a free orbital's lobe or ring, with a spot
};
static_assert(sizeof(Piece) == 24);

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
  std::array<std::uint32_t, kPieceKinds> kinds{};
  for (std::size_t i = 0; i < n; ++i) {
    const Piece& piece = pieces[i];
    if (std::isnan(piece.depth)) nan = true;
    const std::uint64_t depth = depth_key(piece.depth);
    const auto kind = static_cast<std::uint32_t>(piece.kind);
    from[i] = {depth, kind << 30 | static_cast<std::uint32_t>(i)};
    ++kinds[kind];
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
    std::array<std::uint32_t, kPieceKinds> at{0, kinds[0], kinds[0] + kinds[1]};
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
  // The directions taken round an atom whose s orbital's ring is drawn.
  std::vector<std::pair<double, double>> taken;
  // The pieces' order by depth, and the keys it is sorted by.
  std::vector<std::uint32_t> order;
  std::vector<PieceKey> keys;
  // The scene's own lists, given out with it and kept again after it.
  DrawList scene_items;
  std::vector<AtomSpot> scene_atoms;
  std::vector<LobeSpot> scene_lobes;
};

OrbitalRoom::OrbitalRoom() : m_lists(std::make_unique<Lists>()) {}
OrbitalRoom::~OrbitalRoom() = default;

void OrbitalRoom::keep(DrawList&& items, std::vector<AtomSpot>&& atoms,
                       std::vector<LobeSpot>&& lobes) {
  if (items.capacity() > m_lists->scene_items.capacity()) m_lists->scene_items = std::move(items);
  if (atoms.capacity() > m_lists->scene_atoms.capacity()) m_lists->scene_atoms = std::move(atoms);
  if (lobes.capacity() > m_lists->scene_lobes.capacity()) m_lists->scene_lobes = std::move(lobes);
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

OrbitalColours orbital_colours(Monitor monitor, bool light) {
  if (monitor == Monitor::two_colour) return kTwo;
  return light ? kLight : kDark;
}

AtomColours orbital_atom_colours(int colour, Monitor monitor, bool light, bool far) {
  if (monitor == Monitor::two_colour) return {15, 0, 0};
  const auto element = static_cast<std::size_t>(colour & 15);
  int fill = light ? kLightFill[element] : kDarkFill[element];
  int rim = light ? 0 : darker(fill);
  const int faded = (light ? kLightFaded : kDarkFaded)[static_cast<std::size_t>(fill)];
  if (far && faded >= 0) {
    if (!light) rim = fill;
    fill = faded;
  }
  return {fill, rim, kBlackReads[static_cast<std::size_t>(fill)] ? 0 : 15};
}

namespace {

// Describes the orbital view in named steps, each adding its pieces to the
// room's lists: place the atoms, fit them to the window, then the bonds,
// the free orbitals and the atoms, and last put the pieces in order.
class Describer {
 public:
  Describer(const MoleculeStore& store, const OrbitalFrame& frame, const ShownView& view,
            OrbitalRoom::Lists& lists)
      : m_store(store),
        m_frame(frame),
        m_view(view),
        m_lists(lists),
        m_colours(
            orbital_colours(frame.monitor, frame.light && frame.monitor != Monitor::two_colour)),
        m_light(frame.light && frame.monitor != Monitor::two_colour),
        m_halved((view.flags() & kExpandView) != 0 && !frame.fit),
        m_unit(kUnitsPerAngstrom * (m_halved ? 0.5 : 1.0)),
        m_px(frame.columns_per_pixel),
        m_finder(store) {}

  // The atoms, each by its first position record; false when none can be
  // shown.
  bool place(std::span<const AtomLocation* const> places);
  // The atoms turned by the view's own turn about their centre.
  void turn();
  // Where the atoms go in the window: fitted and zoomed, or at the
  // specified picture's scale and place.
  ViewPlacement fit();
  // The ground of the light style, under everything.
  void ground();
  // A line for each bonded pair of atoms (dashed when every bond between
  // them is ionic) and the two lobes of each of their pi bonds.
  void bonds();
  // Every free orbital of the valence shell with its electrons.
  void orbitals();
  // Every atom's disc and symbol.
  void atoms();
  // The pieces back to front into the scene.
  void order(OrbitalScene& scene);

 private:
  // The pieces' items go to the list of all items in the order made.
  void begin_piece(double depth, PieceKind kind) {
    m_lists.pieces.push_back(
        {depth, static_cast<std::uint32_t>(m_lists.items.size()), 0, 0, kind, false});
  }
  void end_piece() {
    Piece& piece = m_lists.pieces.back();
    piece.count = static_cast<std::uint8_t>(m_lists.items.size() - piece.first);
  }
  // The piece being made is a free orbital drawn there, for pointing at.
  void mark_free_orbital(LobeSpot spot) {
    Piece& piece = m_lists.pieces.back();
    piece.free_orbital = true;
    piece.spot = static_cast<std::uint32_t>(m_lists.lobe_spots.size());
    m_lists.lobe_spots.push_back(std::move(spot));
  }
  // A model direction as the view shows it, turned by the view's own turn.
  Vector3 view_direction(Vector3 w) const { return turned(m_view.project_direction(w)); }
  Vector3 turned(Vector3 w) const {
    const double h = w.x * m_cos_across + w.z * m_sin_across;
    const double d = -w.x * m_sin_across + w.z * m_cos_across;
    return {h, w.y * m_cos_up + d * m_sin_up, -w.y * m_sin_up + d * m_cos_up};
  }
  bool is_turned() const { return m_frame.turn_across != 0 || m_frame.turn_up != 0; }
  const Placed* placed(Int16 atom_no) const {
    const std::size_t slot = slot_of(atom_no);
    const std::int32_t i = slot < m_lists.index.size() ? m_lists.index[slot] : -1;
    return i < 0 ? nullptr : &m_lists.atoms[static_cast<std::size_t>(i)];
  }
  // An atom's disc radius in plane units; in a turned view a nearer atom's
  // a little larger and a farther one's a little smaller.
  double disc_of(const Placed& a) const {
    return std::max(kAtomScale * a.radius * m_unit * m_map.scale * depth_cue(a), 1.5 * m_px);
  }
  double depth_cue(const Placed& a) const {
    if (!is_turned() || !(m_depth_half > 0)) return 1;
    return 1 + kDepthCue * std::clamp((a.d - m_depth_mid) / m_depth_half, -1.0, 1.0);
  }
  // Whether an atom lies in the farthest third of a turned view's depths,
  // where it fades towards the ground (see orbital_atom_colours); an atom
  // about the middle, such as the centre of a methane, keeps its colours.
  bool is_far(const Placed& a) const {
    return is_turned() && m_depth_half > 0 && a.d < m_depth_mid - m_depth_half * kFadedThird;
  }
  // Electrons as dots of radius `dot`, side by side across the direction
  // (ux, uy) about the point (x, y), `apart` from each other.
  void dots(int electrons, double x, double y, double ux, double uy, double apart, double dot) {
    for (int e = 0; e < std::min(electrons, 2); ++e) {
      const double off = electrons == 2 ? (e == 0 ? -0.5 : 0.5) * apart : 0;
      m_lists.items.push_back(round_at(virtual_of(x - off * uy, y + off * ux), dot,
                                       m_colours.electron, m_colours.electron));
    }
  }
  void pi_lobes(const Placed& a, const Placed& b, const Chemical& record, int nth);
  void ring(const Placed& a, const FreeLobe& s, double dot);
  // The directions round atom `a` in the picture's plane that its bonds and
  // drawn orbitals take (unit, plane units, y down), for the ring's dots.
  void taken_directions(const Placed& a, std::vector<std::pair<double, double>>& out);

  const MoleculeStore& m_store;
  const OrbitalFrame& m_frame;
  const ShownView& m_view;
  OrbitalRoom::Lists& m_lists;
  const OrbitalColours m_colours;
  const bool m_light;
  const bool m_halved;
  const double m_unit;  // model units of an atom's radius and reach
  const double m_px;    // a pixel in plane units
  ViewPlacement m_map;
  FreeLobeFinder m_finder;
  const double m_sin_across = std::sin(m_frame.turn_across);
  const double m_cos_across = std::cos(m_frame.turn_across);
  const double m_sin_up = std::sin(m_frame.turn_up), m_cos_up = std::cos(m_frame.turn_up);
  // The middle and half the range of the atoms' depths, for the depth cue.
  double m_depth_mid = 0, m_depth_half = 0;
};

bool Describer::place(std::span<const AtomLocation* const> places) {
  // `index` holds each atom number's place among the atoms (or -1).
  std::vector<Placed>& atoms = m_lists.atoms;
  std::vector<std::int32_t>& index = m_lists.index;
  for (const Placed& a : atoms) index[slot_of(a.atom_no)] = -1;
  atoms.clear();
  atoms.reserve(places.size());
  for (const AtomLocation* place : places) {
    const AtomLocation& record = *place;
    const std::size_t slot = slot_of(record.atom_no);
    if (slot >= index.size()) index.resize(slot + 1, -1);
    if (index[slot] >= 0) continue;
    const Location& at = record.location;
    const ScaledPoint s =
        m_halved ? m_view.scale(at.x, at.y, at.z, 0) : ScaledPoint{at.x, at.y, at.z, 0};
    const auto p = m_view.project(s.x, s.y, s.z);
    if (!p) continue;
    index[slot] = static_cast<std::int32_t>(atoms.size());
    atoms.push_back({record.atom_no, double(p->h), double(p->v), double(p->d),
                     std::isfinite(at.radius) ? std::clamp(at.radius, 0.0, 20.0) : 0.0, at.colour,
                     at});
  }
  return !atoms.empty();
}

void Describer::turn() {
  if (!is_turned()) return;
  std::vector<Placed>& atoms = m_lists.atoms;
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (const Placed& a : atoms) {
    const double at[3] = {a.h, a.v, a.d};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], at[k]);
      hi[k] = std::max(hi[k], at[k]);
    }
  }
  const double ch = (lo[0] + hi[0]) / 2, cv = (lo[1] + hi[1]) / 2, cd = (lo[2] + hi[2]) / 2;
  double near = -1e300, far = 1e300;
  for (Placed& a : atoms) {
    const Vector3 w = turned({a.h - ch, a.v - cv, a.d - cd});
    a.h = ch + w.x;
    a.v = cv + w.y;
    a.d = cd + w.z;
    near = std::max(near, a.d);
    far = std::min(far, a.d);
  }
  m_depth_mid = (near + far) / 2;
  m_depth_half = (near - far) / 2;
}

ViewPlacement Describer::fit() {
  const double window_cols = double(m_frame.width_px) * m_frame.columns_per_pixel;
  const double window_y = double(m_frame.height_px) * m_frame.rows_per_pixel / kRowsPerUnit;
  const double zoom = zoom_factor(m_frame.zoom_steps);
  ViewPlacement map;
  if (m_frame.fit) {
    double left = 1e300, right = -1e300, bottom = 1e300, top = -1e300;
    for (const Placed& a : m_lists.atoms) {
      const double reach = std::max(kLobeReach * a.radius * m_unit, 1.0);
      left = std::min(left, a.h - reach);
      right = std::max(right, a.h + reach);
      bottom = std::min(bottom, a.v - reach);
      top = std::max(top, a.v + reach);
    }
    const double fit = kFill * std::min(window_cols / (right - left), window_y / (top - bottom));
    map.scale = fit * zoom;
    map.h0 = (left + right) / 2;
    map.v0 = (bottom + top) / 2;
  } else {
    // The specified picture's place (column H, row 26880 - 1.3 V), zoomed
    // about the window's centre.
    map.scale = zoom;
    map.h0 = window_cols / 2;
    map.v0 = (kRowOfZero - window_y * kRowsPerUnit / 2) / kRowsPerUnit;
  }
  map.col0 = window_cols / 2;
  map.y0 = window_y / 2;
  m_map = map;

  DrawList& items = m_lists.items;
  items.clear();
  m_lists.pieces.clear();
  m_lists.spots.clear();
  m_lists.lobe_spots.clear();
  // A free orbital has one or two lobes, each with up to three items;
  // an atom two; a bond a line and its pi lobes.
  items.reserve(8 * m_lists.atoms.size());
  m_lists.pieces.reserve(4 * m_lists.atoms.size());
  m_lists.spots.reserve(m_lists.atoms.size());
  return map;
}

void Describer::ground() {
  if (!m_light) return;
  // Deeper than anything: the ground goes first.
  begin_piece(-1e300, PieceKind::orbital);
  m_lists.items.push_back(DrawFill{static_cast<std::int8_t>(m_colours.ground)});
  end_piece();
}

void Describer::bonds() {
  // The records of each pair of atoms seen from the lower number, taken
  // pair by pair in the order of the pairs. The atom and partner come from
  // the index; only a bond's own record is read, for its mark.
  std::vector<BondEnd>& ends = m_lists.ends;
  ends.clear();
  m_store.chemical.for_each_summary([&](OrbitalSummary o, const Chemical& record) {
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
    double ax = m_map.x(a.h), ay = m_map.y(a.v), bx = m_map.x(b.h), by = m_map.y(b.v);
    const double length = std::hypot(bx - ax, by - ay);
    // From rim to rim: the line does not cross the discs and their symbols.
    const double ra = disc_of(a), rb = disc_of(b);
    bool covalent = false;
    for (std::size_t k = pair; k < i; ++k) covalent = covalent || !ends[k].ionic();
    // The pi bonds' lobes, beside the line, whatever its length: seen along
    // the bond they still show round it.
    for (std::size_t k = pair, nth = 0; k < i && nth < 2; ++k) {
      if (ends[k].ionic() || ends[k].record->orbital.mark != kPiMark) continue;
      pi_lobes(a, b, *ends[k].record, static_cast<int>(nth++));
    }
    if (length <= ra + rb) continue;
    const double ux = (bx - ax) / length, uy = (by - ay) / length;
    ax += ux * ra;
    ay += uy * ra;
    bx -= ux * rb;
    by -= uy * rb;
    begin_piece((a.d + b.d) / 2, PieceKind::bond);
    const VirtualPoint p = virtual_of(ax, ay);
    const VirtualPoint q = virtual_of(bx, by);
    DrawLine line{int(std::lround(p.row)), int(std::lround(p.col)), int(std::lround(q.row)),
                  int(std::lround(q.col)), m_colours.bond};
    line.dashed = !covalent;
    m_lists.items.push_back(line);
    end_piece();
  }
}

// The two lobes of the nth pi bond between atoms a and b, whose record on
// a's side is `record`: the sideways overlap of a's and b's p orbitals, one
// lobe on each side of the bond line along the axis the two stood on.
void Describer::pi_lobes(const Placed& a, const Placed& b, const Chemical& record, int nth) {
  Vector3 axis = m_finder.axis_of(a.atom_no, a.location, record.orbital.name.view());
  // b's own p orbital of the bond: its nth pi record towards a.
  int seen = 0;
  const Chemical* other = m_store.chemical.first_of_atom(b.atom_no, [&](const Chemical& r) {
    return r.orbital.mark == kPiMark && r.orbital.partner == a.atom_no && seen++ == nth;
  });
  if (other) {
    Vector3 theirs = m_finder.axis_of(b.atom_no, b.location, other->orbital.name.view());
    if (axis.x * theirs.x + axis.y * theirs.y + axis.z * theirs.z < 0)
      theirs = {-theirs.x, -theirs.y, -theirs.z};
    axis = {axis.x + theirs.x, axis.y + theirs.y, axis.z + theirs.z};
  }
  // Square to the bond, in the model.
  const Vector3 bond{double(b.location.x) - a.location.x, double(b.location.y) - a.location.y,
                     double(b.location.z) - a.location.z};
  const double bond_length2 = bond.x * bond.x + bond.y * bond.y + bond.z * bond.z;
  if (bond_length2 > 0) {
    const double along = (axis.x * bond.x + axis.y * bond.y + axis.z * bond.z) / bond_length2;
    axis = {axis.x - along * bond.x, axis.y - along * bond.y, axis.z - along * bond.z};
  }
  const double size = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  if (!(size > 1e-9)) return;
  const Vector3 w = view_direction({axis.x / size, axis.y / size, axis.z / size});
  const double r = std::min(disc_of(a), disc_of(b));
  const double ax = m_map.x(a.h), ay = m_map.y(a.v), bx = m_map.x(b.h), by = m_map.y(b.v);
  const double sx = ax + (bx - ax) * kPiInset, sy = ay + (by - ay) * kPiInset;
  const double ex = bx - (bx - ax) * kPiInset, ey = by - (by - ay) * kPiInset;
  const double off = kPiOffset * r;
  const double depth = (a.d + b.d) / 2;
  const double model_off = kPiOffset * std::min(a.radius, b.radius) * kAtomScale * m_unit;
  for (const double side : {1.0, -1.0}) {
    // Plane rows grow downwards, heights upwards.
    const double dx = side * off * w.x, dy = -side * off * w.y;
    // Never in front of the bond line, which stays in sight.
    begin_piece(std::min(depth + side * w.z * model_off, depth), PieceKind::orbital);
    DrawLobe lobe;
    const VirtualPoint base = virtual_of(sx + dx, sy + dy), tip = virtual_of(ex + dx, ey + dy);
    lobe.base_row = static_cast<float>(base.row);
    lobe.base_col = static_cast<float>(base.col);
    lobe.tip_row = static_cast<float>(tip.row);
    lobe.tip_col = static_cast<float>(tip.col);
    lobe.half = static_cast<float>(std::max(kPiHalfWidth * r, 2 * m_px));
    lobe.even = true;
    lobe.fill = static_cast<std::int8_t>(m_colours.lobe_fill);
    lobe.outline = static_cast<std::int8_t>(m_colours.lobe_edge);
    m_lists.items.push_back(lobe);
    end_piece();
  }
}

void Describer::taken_directions(const Placed& a, std::vector<std::pair<double, double>>& out) {
  out.clear();
  const double cx = m_map.x(a.h), cy = m_map.y(a.v);
  m_store.chemical.first_of_atom(a.atom_no, [&](const Chemical& r) {
    if (r.orbital.partner == 0) return false;
    if (const Placed* b = placed(r.orbital.partner)) {
      const double dx = m_map.x(b->h) - cx, dy = m_map.y(b->v) - cy;
      const double l = std::hypot(dx, dy);
      if (l > 1e-9) out.push_back({dx / l, dy / l});
    }
    return false;
  });
  for (const FreeLobe& lobe : m_lists.lobes) {
    if (lobe.shape == LobeShape::ring) continue;
    const Vector3 w = view_direction(lobe.axis);
    const double l = std::hypot(w.x, w.y);
    if (l < 0.3) continue;
    out.push_back({w.x / l, -w.y / l});
    if (lobe.shape == LobeShape::two_halves) out.push_back({-w.x / l, w.y / l});
  }
}

// An s orbital round atom a: a ring just outside its rim with its
// electrons on it, side by side where the bonds and other orbitals leave
// the most room.
void Describer::ring(const Placed& a, const FreeLobe& s, double dot) {
  const double disc = disc_of(a);
  const double radius = disc + std::max(kRingGapPx * m_px, kRingGap * disc);
  const double cx = m_map.x(a.h), cy = m_map.y(a.v);
  // Of eight directions round the atom, the one furthest from those taken
  // (up and to the right first).
  std::vector<std::pair<double, double>>& taken = m_lists.taken;
  taken_directions(a, taken);
  constexpr double kSqrtHalf = 0.70710678118654752;
  constexpr std::array<std::pair<double, double>, 8> kAround = {{{kSqrtHalf, -kSqrtHalf},
                                                                 {0, -1},
                                                                 {-kSqrtHalf, -kSqrtHalf},
                                                                 {1, 0},
                                                                 {-1, 0},
                                                                 {kSqrtHalf, kSqrtHalf},
                                                                 {0, 1},
                                                                 {-kSqrtHalf, kSqrtHalf}}};
  std::pair<double, double> best = kAround[0];
  double best_room = -2;
  for (const auto& d : kAround) {
    double room = 2;  // the least of 1 - cosine to any direction taken
    for (const auto& t : taken)
      room = std::min(room, 1 - (d.first * t.first + d.second * t.second));
    if (room > best_room + 1e-9) {
      best_room = room;
      best = d;
    }
  }
  begin_piece(a.d, PieceKind::orbital);
  DrawRound round = round_at(virtual_of(cx, cy), radius, -1, m_colours.ring);
  m_lists.items.push_back(round);
  mark_free_orbital({a.atom_no, s.name, virtual_of(cx, cy), virtual_of(cx, cy), radius, true});
  const double x = cx + best.first * radius, y = cy + best.second * radius;
  // Side by side along the ring: across the direction out of the atom.
  dots(s.electrons, x, y, best.first, best.second, 3.2 * dot, dot);
  end_piece();
}

void Describer::orbitals() {
  std::vector<FreeLobe>& lobes = m_lists.lobes;
  for (const Placed& a : m_lists.atoms) {
    const double r = kAtomScale * a.radius * m_unit;
    const double reach = kLobeReach * a.radius * m_unit;
    const double half = std::max(kLobeHalfWidth * a.radius * m_unit * m_map.scale, 2 * m_px);
    const double dot = std::max(half * 0.22, 1.2 * m_px);
    m_finder.find(a.atom_no, a.location, lobes);
    for (const FreeLobe& lobe : lobes) {
      if (lobe.shape == LobeShape::ring) {
        if (lobe.electrons > 0) ring(a, lobe, dot);
        continue;
      }
      const int halves = lobe.shape == LobeShape::two_halves ? 2 : 1;
      // A p orbital's electrons go on the half nearer the viewer, drawn
      // once: a pair is a pair, not two single electrons.
      const Vector3 axis = view_direction(lobe.axis);
      const int with_dots = halves == 2 && axis.z < 0 ? 1 : 0;
      for (int k = 0; k < halves; ++k) {
        const double sign = k == 0 ? 1 : -1;
        const Vector3 w{sign * axis.x, sign * axis.y, sign * axis.z};
        const double bx = m_map.x(a.h + w.x * r), by = m_map.y(a.v + w.y * r);
        const double tx = m_map.x(a.h + w.x * reach), ty = m_map.y(a.v + w.y * reach);
        // Never in front of its own atom, whose symbol stays readable.
        begin_piece(std::min(a.d + w.z * (r + reach) / 2, a.d), PieceKind::orbital);
        const int electrons = k == with_dots ? lobe.electrons : 0;
        DrawLobe shape;
        const VirtualPoint base = virtual_of(bx, by), tip = virtual_of(tx, ty);
        shape.base_row = static_cast<float>(base.row);
        shape.base_col = static_cast<float>(base.col);
        shape.tip_row = static_cast<float>(tip.row);
        shape.tip_col = static_cast<float>(tip.col);
        shape.half = static_cast<float>(half);
        if (lobe.electrons > 0) {
          shape.fill = static_cast<std::int8_t>(m_colours.lobe_fill);
          shape.outline = static_cast<std::int8_t>(m_colours.lobe_edge);
        } else {
          shape.outline = static_cast<std::int8_t>(m_colours.empty_lobe);
          shape.dotted = true;
        }
        m_lists.items.push_back(shape);
        mark_free_orbital({a.atom_no, lobe.name, base, tip, half, false});
        // The electrons side by side across the lobe, beyond its middle.
        const double mx = bx + (tx - bx) * 0.58, my = by + (ty - by) * 0.58;
        const double l = std::hypot(tx - bx, ty - by);
        const double ux = l > 1e-9 ? (tx - bx) / l : 1, uy = l > 1e-9 ? (ty - by) / l : 0;
        dots(electrons, mx, my, ux, uy, half * 0.84, dot);
        end_piece();
      }
    }
  }
}

void Describer::atoms() {
  for (const Placed& a : m_lists.atoms) {
    const double disc = disc_of(a);
    begin_piece(a.d, PieceKind::atom);
    const VirtualPoint centre = virtual_of(m_map.x(a.h), m_map.y(a.v));
    const AtomColours colours = orbital_atom_colours(a.colour, m_frame.monitor, m_light, is_far(a));
    m_lists.items.push_back(round_at(centre, disc, colours.fill, colours.rim));
    const double width_px = 2 * disc / m_frame.columns_per_pixel;
    const double height_px = 2 * disc * kRowsPerUnit / m_frame.rows_per_pixel;
    const double glyph_px = m_frame.cell_height_px == 14 ? 10 : 7;
    // The symbol is never shorter than the element's: a disc too small
    // for that is too small for the symbol, and its charge is not looked up.
    // The element is read from the atom's first record only for a disc tall
    // enough and wide enough for one letter: most discs of a large molecule
    // fitted to the window are specks, and their records stay unread.
    if (height_px >= glyph_px + 2 && width_px >= 8.0 + 2) {
      const Chemical* first = m_store.chemical.first_of_atom(a.atom_no);
      const std::string_view element = first ? first->element.view() : std::string_view();
      if (width_px >= 8.0 * element.size() + 2) {
        const std::string symbol = atom_symbol(m_store, a.atom_no, element);
        if (!symbol.empty() && width_px >= 8.0 * symbol.size() + 2)
          m_lists.items.push_back(draw_text(centre, symbol, colours.symbol));
      }
    }
    m_lists.pieces.back().spot = static_cast<std::uint32_t>(m_lists.spots.size());
    m_lists.spots.push_back({a.atom_no, centre, disc * kRowsPerUnit, disc});
    end_piece();
  }
}

void Describer::order(OrbitalScene& scene) {
  std::vector<std::uint32_t>& order = m_lists.order;
  sort_pieces(m_lists.pieces, order, m_lists.keys);
  scene.items = std::move(m_lists.scene_items);
  scene.atoms = std::move(m_lists.scene_atoms);
  scene.atoms.clear();
  scene.lobes = std::move(m_lists.scene_lobes);
  scene.lobes.clear();
  // The items copied as bytes, piece by piece, into a list of their
  // number (the kept list has about that number already, so few are made
  // only to be copied over): a variant's own copy goes through its kind
  // for each item.
  static_assert(std::is_trivially_copyable_v<DrawItem>);
  scene.items.resize(m_lists.items.size());
  scene.atoms.reserve(m_lists.spots.size());
  scene.lobes.reserve(m_lists.lobe_spots.size());
  DrawItem* out = scene.items.data();
  const DrawItem* made = m_lists.items.data();
  for (const std::uint32_t i : order) {
    const Piece& piece = m_lists.pieces[i];
    // A piece holds one to four items: copied one by one in place, not
    // through a call for a few bytes.
    const DrawItem* from = made + piece.first;
    for (std::uint32_t k = 0; k < piece.count; ++k)
      std::memcpy(static_cast<void*>(out + k), from + k, sizeof(DrawItem));
    out += piece.count;
    if (piece.kind == PieceKind::atom) scene.atoms.push_back(m_lists.spots[piece.spot]);
    // Moved: the next description makes its spots anew.
    if (piece.free_orbital) scene.lobes.push_back(std::move(m_lists.lobe_spots[piece.spot]));
  }
}

}  // namespace

OrbitalScene describe_orbital_view(const MoleculeStore& store, const OrbitalFrame& frame,
                                   std::span<const AtomLocation* const> places, OrbitalRoom* room) {
  OrbitalScene scene;
  const ShownView view(store);
  if (!view.known() || frame.monitor == Monitor::text) return scene;
  std::unique_ptr<OrbitalRoom::Lists> own;
  if (!room) own = std::make_unique<OrbitalRoom::Lists>();
  Describer describe(store, frame, view, room ? *room->m_lists : *own);
  if (!describe.place(places)) return scene;
  describe.turn();
  scene.placement = describe.fit();
  describe.ground();
  describe.bonds();
  describe.orbitals();
  describe.atoms();
  describe.order(scene);
  return scene;
}

}  // namespace orbiteka

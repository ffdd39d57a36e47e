#include "scene/screen/painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "geometry/lobe_outline.h"
#include "geometry/virtual_space.h"
#include "scene/screen/monitors.h"

namespace orbiteka {

namespace {

constexpr std::uint8_t kLabelAttributeAfter = 15;

// Dashes of a dashed line and dots of a dotted outline, in pixels.
constexpr double kDashPx = 4, kDashGapPx = 3;
constexpr int kDotEvery = 3;

// The orbital view's shapes as runs of pixels in the current window, worked
// out in pixels and handed to the screen in batches (see paint). Rows and
// columns here are pixels of the window's inner area.
class Raster {
  // Pixels of an outline gathered in one row.
  struct Run {
    bool open = false;
    int y = 0, from = 0, to = 0;
  };

 public:
  Raster(const PcScreen& screen, int colour_mask, PaintRoom& room)
      : m_mask(colour_mask),
        m_rows(screen.virtual_rows_per_pixel()),
        m_cols(screen.virtual_columns_per_pixel()),
        m_height(screen.inner_height() * screen.cell_height_px()),
        m_width(screen.inner_width() * 8),
        m_per_row(1.0 / m_rows),
        m_per_col(1.0 / m_cols),
        m_out(room.runs),
        m_lines(room.lines),
        m_crossings(room.crossings),
        m_counts(room.counts) {}

  double px_x(double col) const { return col / m_cols; }
  double px_y(double row) const { return row / m_rows; }

  // Whether a colour shows on the monitor: a colour that does not marks
  // no cell drawn.
  bool shows(int colour) const { return (colour & m_mask) != 0; }

  // Rows y0..y1 and columns x0..x1 of the window, which hold every pixel
  // a shape sets.
  struct Box {
    int y0, y1, x0, x1;
  };

  // A round's ellipse in pixel units.
  struct Ellipse {
    double cx, cy, rx, ry;
  };
  Ellipse ellipse_of(const DrawRound& round) const {
    return {px_x(round.col), px_y(round.row), px_x(round.half_cols), px_y(round.half_rows)};
  }
  // A box that holds the pixels of the round's ellipse; false when it
  // holds none of the window. A row's run reaches at most rx either side of
  // the centre, as the square root in it is at most 1. Worked out with
  // products rather than quotients, and a hair wider each way than the
  // pixels' own bounds, so that the products' last bits never leave a pixel
  // out: the box decides only whether a shape is worked out at all.
  bool ellipse_box(const DrawRound& round, Box& box) const {
    const double cx = round.col * m_per_col, cy = round.row * m_per_row;
    const double rx = round.half_cols * m_per_col, ry = round.half_rows * m_per_row;
    if (!(rx > 0 && ry > 0)) return false;
    box.y0 = std::max(ceil_below(cy - ry - 0.5), 0);
    box.y1 = std::min(floor_above(cy + ry - 0.5), m_height - 1);
    box.x0 = std::max(ceil_below(cx - rx - 0.5), 0);
    box.x1 = std::min(floor_above(cx + rx - 0.5), m_width - 1);
    return box.y0 <= box.y1 && box.x0 <= box.x1;
  }
  // Shapes painted from here on go beneath the cover, within the box, and
  // mark cells when `marks` (see RunCover::hides): their rows that the
  // cover hides across the box are left out (a round's before they are
  // worked out, a lobe's runs as they come). Without a cover every row is
  // painted.
  void beneath(const RunCover* cover, const Box& box, bool marks) {
    m_cover = cover;
    m_cover_box = box;
    m_cover_marks = marks;
    if (!cover) return;
    cover->hidden_rows(box.y0, box.y1, box.x0, box.x1, marks, m_hidden_rows.data());
    int count = 0;
    for (int y = box.y0; y <= box.y1; ++y) {
      m_hidden_before[static_cast<std::size_t>(y - box.y0)] = count;
      count += m_hidden_rows[static_cast<std::size_t>(y - box.y0)];
    }
    m_hidden_before[static_cast<std::size_t>(box.y1 - box.y0 + 1)] = count;
  }
  // A round's pixels: its rim and fill, or one ellipse when they are one
  // colour.
  void round(const DrawRound& round) {
    const Ellipse e = ellipse_of(round);
    if (round.fill < 0)
      ring(e.cx, e.cy, e.rx, e.ry, round.rim);
    else if (round.rim != round.fill)
      rimmed(e.cx, e.cy, e.rx, e.ry, round.rim, round.fill);
    else
      ellipse(e.cx, e.cy, e.rx, e.ry, round.rim);
  }
  // Whether a shape marks any cell drawn: whether a colour of it shows.
  bool marks(const DrawRound& round) const {
    return shows(round.rim) || (round.fill >= 0 && shows(round.fill));
  }
  bool marks(const DrawLobe& lobe) const {
    return (lobe.fill >= 0 && shows(lobe.fill)) || (lobe.outline >= 0 && shows(lobe.outline));
  }

  // When list[k] is the last of one or two rounds that follow a lobe at or
  // after `begin`, and a box that holds every pixel of the lobe and the
  // rounds is hidden by the cover (see RunCover::hides), the place of the
  // lobe: none of them, painted beneath the cover, would change anything.
  // Else a place after k.
  std::size_t hidden_group(std::span<const DrawItem> list, std::size_t begin, std::size_t k,
                           const RunCover& cover) const {
    const std::size_t none = k + 1;
    if (!std::holds_alternative<DrawRound>(list[k]) || k == begin) return none;
    std::size_t first = k - 1;
    if (std::holds_alternative<DrawRound>(list[first]) && first > begin) --first;
    const DrawLobe* lobe = std::get_if<DrawLobe>(&list[first]);
    if (!lobe) return none;
    bool any = false, cells = false;
    Box all{}, box{};
    const auto add = [&](const Box& b) {
      all = any ? Box{std::min(all.y0, b.y0), std::max(all.y1, b.y1), std::min(all.x0, b.x0),
                      std::max(all.x1, b.x1)}
                : b;
      any = true;
    };
    if ((lobe->fill >= 0 || lobe->outline >= 0) && lobe_box(*lobe, box)) {
      add(box);
      cells = marks(*lobe);
    }
    for (std::size_t i = first + 1; i <= k; ++i) {
      const DrawRound& round = std::get<DrawRound>(list[i]);
      if (!ellipse_box(round, box)) continue;
      add(box);
      cells = cells || marks(round);
    }
    if (any && !cover.hides(all.y0, all.y1, all.x0, all.x1, cells)) return none;
    return first;
  }

  // A lobe's pixels from its corners (see set_corners): its fill, then its
  // outline. Painted beneath a cover (see beneath), within a box that holds
  // all its pixels, its runs in rows that the cover hides across the box
  // are left out: a lobe that shows at all mostly shows in a few rows.
  void lobe(const DrawLobe& lobe) {
    m_skip_rows = m_cover != nullptr;
    if (lobe.fill >= 0) polygon(lobe.fill);
    if (lobe.outline >= 0) outline(lobe.outline, lobe.dotted);
    m_skip_rows = false;
  }

  // Of a lobe painted beneath the cover: whether its runs in row y, or in
  // every row from y0 to y1, are left out (see lobe).
  bool row_skipped(int y) const {
    return m_skip_rows && y >= m_cover_box.y0 && y <= m_cover_box.y1 &&
           m_hidden_rows[static_cast<std::size_t>(y - m_cover_box.y0)];
  }
  bool rows_skipped(int y0, int y1) const {
    if (!m_skip_rows || y0 < m_cover_box.y0 || y1 > m_cover_box.y1) return false;
    const std::size_t from = static_cast<std::size_t>(y0 - m_cover_box.y0);
    const std::size_t to = static_cast<std::size_t>(y1 - m_cover_box.y0) + 1;
    return m_hidden_before[to] - m_hidden_before[from] == y1 - y0 + 1;
  }

  // Pixels x0..x1 of pixel row y.
  void span(int y, int x0, int x1, int colour) {
    if (y < 0 || y >= m_height) return;
    if (row_skipped(y)) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, m_width - 1);
    if (x0 > x1) return;
    m_out.push_back({y, x0, x1, colour});
  }

  // The pixels whose centres lie inside the ellipse (pixel units).
  void ellipse(double cx, double cy, double rx, double ry, int colour) {
    if (rx <= 0 || ry <= 0) return;
    int first = 0, last = 0;
    if (!ellipse_rows(cy, ry, first, last)) return;
    for (int y = first; y <= last; ++y) {
      int from = 0, to = 0;
      if (!row_hidden(y) && ellipse_row(cx, cy, rx, ry, y, from, to)) span(y, from, to, colour);
    }
  }

  // The ellipse in `rim`, then the one a pixel smaller within it in `fill`:
  // the same pixels, and the same cells drawn in each colour, as the two
  // ellipses painted one over the other, but the rim's colour goes only
  // where the fill does not come after it. Every run of the rim comes
  // before every run of the fill, as in the two ellipses, so that a cell
  // both touch is marked as drawn in the fill. A fill in colour 0 marks no
  // cell, so the rim's marks under it must stay: then the rim is painted
  // whole.
  void rimmed(double cx, double cy, double rx, double ry, int rim, int fill) {
    if ((fill & m_mask) == 0) {
      ellipse(cx, cy, rx, ry, rim);
      ellipse(cx, cy, rx - 1, ry - 1, fill);
      return;
    }
    if (rx <= 0 || ry <= 0) return;
    int first = 0, last = 0;
    if (!ellipse_rows(cy, ry, first, last)) return;
    const double inner_rx = rx - 1, inner_ry = ry - 1;
    int inner_first = 0, inner_last = -1;
    if (inner_rx > 0 && inner_ry > 0 && ellipse_rows(cy, inner_ry, inner_first, inner_last)) {
      for (int y = inner_first; y <= inner_last; ++y) {
        Row& row = m_inner[static_cast<std::size_t>(y - inner_first)];
        row.any = !row_hidden(y) && ellipse_row(cx, cy, inner_rx, inner_ry, y, row.from, row.to);
      }
    }
    for (int y = first; y <= last; ++y) {
      int from = 0, to = 0;
      if (row_hidden(y) || !ellipse_row(cx, cy, rx, ry, y, from, to)) continue;
      if (y < inner_first || y > inner_last ||
          !m_inner[static_cast<std::size_t>(y - inner_first)].any) {
        span(y, from, to, rim);
        continue;
      }
      // The rim's pixels left and right of the fill's run (all of the
      // row's when that run is empty).
      const Row& inner = m_inner[static_cast<std::size_t>(y - inner_first)];
      span(y, from, std::min(to, inner.from - 1), rim);
      span(y, std::max(from, inner.to + 1), to, rim);
    }
    for (int y = inner_first; y <= inner_last; ++y) {
      const Row& inner = m_inner[static_cast<std::size_t>(y - inner_first)];
      if (inner.any) span(y, inner.from, inner.to, fill);
    }
  }

  // The pixels of the ellipse that the one a pixel smaller within it
  // leaves: a ring one pixel wide, the inside left as it is.
  void ring(double cx, double cy, double rx, double ry, int colour) {
    if (rx <= 0 || ry <= 0) return;
    int first = 0, last = 0;
    if (!ellipse_rows(cy, ry, first, last)) return;
    const double inner_rx = rx - 1, inner_ry = ry - 1;
    const bool inner = inner_rx > 0 && inner_ry > 0;
    for (int y = first; y <= last; ++y) {
      int from = 0, to = 0;
      if (row_hidden(y) || !ellipse_row(cx, cy, rx, ry, y, from, to)) continue;
      int in_from = 0, in_to = -1;
      if (!inner || !ellipse_row(cx, cy, inner_rx, inner_ry, y, in_from, in_to) ||
          in_from > in_to) {
        span(y, from, to, colour);
        continue;
      }
      span(y, from, std::min(to, in_from - 1), colour);
      span(y, std::max(from, in_to + 1), to, colour);
    }
  }

  // Every pixel of the window in one colour.
  void fill(int colour) {
    for (int y = 0; y < m_height; ++y) span(y, 0, m_width - 1, colour);
  }

  // A lobe's corners in pixel units, for the fill and the outline.
  void set_corners(const LobeCorners& corners) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
      m_x[i] = px_x(corners[i].col);
      m_y[i] = px_y(corners[i].row);
    }
  }

  // A box that holds a lobe's fill and outline; false when it holds no
  // pixel of the window. Worked out from the lobe's axis and width alone,
  // without its corners: lobe_outline puts each corner at most `along`
  // from the middle along the axis and `half` across it. The fill's
  // crossings lie between the corners (give or take the rounding of the
  // sums that find them), and the outline joins the corners' own pixels:
  // two pixels more each way hold them all.
  bool lobe_box(const DrawLobe& lobe, Box& box) const {
    // A lobe that the cover does not hide with its dots is asked for its
    // box again with each dot and once more by itself: the last answer is
    // kept for the paint it was worked out in.
    if (&lobe == m_last_lobe) {
      box = m_last_lobe_box;
      return m_last_lobe_inside;
    }
    m_last_lobe = &lobe;
    m_last_lobe_inside = worked_out_lobe_box(lobe, m_last_lobe_box);
    box = m_last_lobe_box;
    return m_last_lobe_inside;
  }
  bool worked_out_lobe_box(const DrawLobe& lobe, Box& box) const {
    constexpr double kUnitsPerRow = 1 / kRowsPerUnit;
    const double bx = lobe.base_col, tx = lobe.tip_col;
    const double half = std::abs(double{lobe.half});
    // The axis in plane units (a virtual row is 1 / 1.3 of one); the
    // middle's row in virtual rows.
    const double dx = tx - bx, dy = (double{lobe.tip_row} - lobe.base_row) * kUnitsPerRow;
    // The length as lobe_outline finds it (with hypot) but for the last
    // bits; a lobe so short that it may have no axis reaches as far every
    // way.
    const double length = std::sqrt(dx * dx + dy * dy);
    const double along = std::max(length / 2, half * 0.9);
    const bool axis = length > 1e-6;
    const double per_length = axis ? 1 / length : 0;
    const double ux = axis ? std::abs(dx * per_length) : 1;
    const double uy = axis ? std::abs(dy * per_length) : 1;
    const double cx = (bx + tx) / 2, cy = (double{lobe.base_row} + lobe.tip_row) / 2;
    const double across_x = along * ux + half * uy, across_y = along * uy + half * ux;
    // The pixels' bounds, by products (see ellipse_box).
    const double left = (cx - across_x) * m_per_col, right = (cx + across_x) * m_per_col;
    const double top = (cy - across_y * kRowsPerUnit) * m_per_row;
    const double bottom = (cy + across_y * kRowsPerUnit) * m_per_row;
    return bounds_box(top, bottom, left, right, 2, box);
  }

  // The box of the fill and the outline of the corners (see lobe_box), a
  // pixel wider each way; false when it holds no pixel of the window. By
  // products, before the corners are turned into pixels (see ellipse_box).
  bool corner_box(const LobeCorners& corners, Box& box) const {
    double left = corners[0].col, right = left, top = corners[0].row, bottom = top;
    for (const VirtualPoint& corner : corners) {
      left = std::min(left, corner.col);
      right = std::max(right, corner.col);
      top = std::min(top, corner.row);
      bottom = std::max(bottom, corner.row);
    }
    left *= m_per_col;
    right *= m_per_col;
    top *= m_per_row;
    bottom *= m_per_row;
    return bounds_box(top, bottom, left, right, 1, box);
  }

  // The pixels whose centres lie inside the polygon of the corners, by the
  // even-odd rule: in each pixel row, the points where the edges cross the
  // line through the pixels' centres, in order, taken in pairs. An edge
  // crosses the line of row y when one of its ends lies at or above y + 0.5
  // and the other below. Each edge gives its crossings to the rows it spans
  // (within the window), so that a row looks at its own crossings alone.
  void polygon(int colour) {
    constexpr int n = kLobeCorners;
    if (m_counts.size() < static_cast<std::size_t>(m_height)) {
      m_crossings.resize(static_cast<std::size_t>(m_height) * n);
      m_counts.assign(static_cast<std::size_t>(m_height), 0);
    }
    int low_row = m_height, high_row = -1;
    for (int i = 0; i < n; ++i) {
      const int j = i + 1 == n ? 0 : i + 1;
      const double ay = m_y[i], by = m_y[j];
      const double lo = std::min(ay, by), hi = std::max(ay, by);
      if (!(lo < hi)) continue;
      int y = first_row_from(lo);
      if (y < 0) continue;
      const double ax = m_x[i], bx = m_x[j];
      for (; y < m_height && y + 0.5 < hi; ++y) {
        // A row whose runs would be left out needs no crossings.
        if (row_skipped(y)) continue;
        const double yc = y + 0.5;
        const double t = (yc - ay) / (by - ay);
        std::uint8_t& count = m_counts[static_cast<std::size_t>(y)];
        m_crossings[static_cast<std::size_t>(y) * n + count++] = ax + t * (bx - ax);
        low_row = std::min(low_row, y);
        high_row = std::max(high_row, y);
      }
    }
    for (int y = low_row; y <= high_row; ++y) {
      std::uint8_t& count = m_counts[static_cast<std::size_t>(y)];
      double* xs = &m_crossings[static_cast<std::size_t>(y) * n];
      if (count == 2) {
        if (xs[1] < xs[0]) std::swap(xs[0], xs[1]);
      } else {
        std::sort(xs, xs + count);
      }
      for (int k = 0; k + 1 < count; k += 2)
        span(y, ceil_of(xs[k] - 0.5), floor_of(xs[k + 1] - 0.5), colour);
      count = 0;
    }
  }

  // The outline through the corners' pixels, a line from each to the next,
  // every kDotEvery-th pixel only when dotted.
  void outline(int colour, bool dotted) {
    constexpr int n = kLobeCorners;
    std::array<int, n> xs, ys;
    for (int i = 0; i < n; ++i) {
      xs[static_cast<std::size_t>(i)] = floor_of(m_x[i]);
      ys[static_cast<std::size_t>(i)] = floor_of(m_y[i]);
    }
    int phase = 0;
    Run run;
    for (int i = 0; i < n; ++i) {
      const std::size_t a = static_cast<std::size_t>(i), b = i + 1 == n ? 0 : a + 1;
      if (xs[a] == xs[b] && ys[a] == ys[b]) continue;
      // A line all in rows whose runs are left out: only its pixels are
      // counted, for the dots after it. The pixels it would add to the run
      // of a row beside it lie in its own rows, so that run keeps the
      // pixels it would set.
      if (rows_skipped(std::min(ys[a], ys[b]), std::max(ys[a], ys[b]))) {
        phase += std::max(std::abs(xs[b] - xs[a]), std::abs(ys[b] - ys[a])) + 1;
        continue;
      }
      pixel_line(xs[a], ys[a], xs[b], ys[b], colour, dotted, phase, run);
    }
    if (run.open) span(run.y, run.from, run.to, colour);
  }

  // A line in dashes: strokes of kDashPx pixels with gaps of kDashGapPx.
  void dashed(const DrawLine& l) {
    const double dx = px_x(l.col2) - px_x(l.col1), dy = px_y(l.row2) - px_y(l.row1);
    const double length = std::max(std::abs(dx), std::abs(dy));
    if (length < 1) {
      m_lines.push_back({l.row1, l.col1, l.row2, l.col2, l.colour});
      return;
    }
    for (double from = 0; from < length; from += kDashPx + kDashGapPx) {
      const double to = std::min(from + kDashPx - 1, length);
      const auto at = [&](double s, int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * (s / length)));
      };
      m_lines.push_back({at(from, l.row1, l.row2), at(from, l.col1, l.col2), at(to, l.row1, l.row2),
                         at(to, l.col1, l.col2), l.colour});
    }
  }

 private:
  // The floor and the ceiling of a value as integers: the truncation, moved
  // by one where it went the wrong way, without going through a double's
  // floor. Truncated to 64 bits, so that a value beyond an int's range
  // (which no pixel's is) never makes the move overflow.
  static int floor_of(double v) {
    const auto i = static_cast<std::int64_t>(v);
    return static_cast<int>(v < static_cast<double>(i) ? i - 1 : i);
  }
  static int ceil_of(double v) {
    const auto i = static_cast<std::int64_t>(v);
    return static_cast<int>(v > static_cast<double>(i) ? i + 1 : i);
  }
  // The slack of the boxes worked out by products: far more than their
  // last bits can be off by (or the floor below), far less than a pixel.
  static constexpr double kSlack = 1e-6;
  // floor(v) of a v kept to a range beyond any window's (a box is cut to
  // the window after), without the library call: v moved up by 2^20 is
  // positive, and its integer part is the floor moved up as much. The sum
  // rounds to 2^-31, so just below an integer it may give that integer.
  static int floor_int(double v) {
    v = v > -1e6 ? v : -1e6;  // NaN too
    v = v < 1e6 ? v : 1e6;
    return static_cast<int>(v + 1048576.0) - 1048576;
  }
  // The floor of v a hair lower and higher, and the ceiling a hair lower:
  // bounds of a box that never fall inside the exact one.
  static int floor_below(double v) { return floor_int(v - kSlack); }
  static int floor_above(double v) { return floor_int(v + kSlack); }
  static int ceil_below(double v) { return -floor_int(kSlack - v); }
  // The box of the pixels from top to bottom and left to right (in pixel
  // units, by products), `more` pixels wider each way, cut to the window;
  // false when it holds no pixel of the window.
  bool bounds_box(double top, double bottom, double left, double right, int more, Box& box) const {
    const int beyond = more + 1;
    if (!(bottom >= -beyond && top < m_height + beyond && right >= -beyond &&
          left < m_width + beyond))
      return false;
    box.y0 = std::max(floor_below(top) - more, 0);
    box.y1 = std::min(floor_above(bottom) + more, m_height - 1);
    box.x0 = std::max(floor_below(left) - more, 0);
    box.x1 = std::min(floor_above(right) + more, m_width - 1);
    return box.y0 <= box.y1 && box.x0 <= box.x1;
  }
  // Whether row y of a round painted beneath the cover would change
  // nothing (see beneath).
  bool row_hidden(int y) const {
    if (!m_cover) return false;
    if (y >= m_cover_box.y0 && y <= m_cover_box.y1)
      return m_hidden_rows[static_cast<std::size_t>(y - m_cover_box.y0)];
    return m_cover->hides(y, y, m_cover_box.x0, m_cover_box.x1, m_cover_marks);
  }

  // The rows of an ellipse of centre row cy and half-height ry that lie in
  // the window; false when none do.
  bool ellipse_rows(double cy, double ry, int& first, int& last) const {
    first = std::max(ceil_of(cy - ry - 0.5), 0);
    last = std::min(floor_of(cy + ry - 0.5), m_height - 1);
    return first <= last;
  }
  // The run of row y of the ellipse: the pixels whose centres lie inside;
  // false when the row's centre line misses the ellipse.
  static bool ellipse_row(double cx, double cy, double rx, double ry, int y, int& from, int& to) {
    const double dy = (y + 0.5 - cy) / ry;
    if (dy * dy > 1) return false;
    const double half = rx * std::sqrt(1 - dy * dy);
    from = ceil_of(cx - half - 0.5);
    to = floor_of(cx + half - 0.5);
    return true;
  }
  // The first row from 0 on whose centre line lies at or below `lo`
  // (y + 0.5 >= lo); -1 when no row of the window's does.
  int first_row_from(double lo) const {
    // The guess ceil(lo - 0.5), when it is below m_height.
    const double below = lo - 0.5;
    if (!(below <= m_height - 1)) return -1;
    int y = below > 0 ? ceil_of(below) : 0;
    // lo - 0.5 may round; the test itself decides.
    while (y > 0 && y - 0.5 >= lo) --y;
    while (y < m_height && y + 0.5 < lo) ++y;
    return y < m_height ? y : -1;
  }

  // The pixels of a line from pixel (x0, y0) to (x1, y1), every kDotEvery-th
  // only when dotted; `phase` carries the count on from line to line.
  // Pixels side by side in a row set the same pixels drawn as one span as
  // one by one, so they gather in `run` until one that does not join it
  // comes.
  void pixel_line(int x0, int y0, int x1, int y1, int colour, bool dotted, int& phase, Run& run) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      if (!dotted || phase % kDotEvery == 0) {
        if (run.open && y0 == run.y && x0 >= run.from - 1 && x0 <= run.to + 1) {
          run.from = std::min(run.from, x0);
          run.to = std::max(run.to, x0);
        } else {
          if (run.open) span(run.y, run.from, run.to, colour);
          run = {true, y0, x0, x0};
        }
      }
      ++phase;
      if (x0 == x1 && y0 == y1) return;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }

  struct Row {
    bool any = false;
    int from = 0, to = 0;
  };
  int m_mask;  // the bits of a colour the monitor shows
  int m_rows, m_cols, m_height, m_width;
  double m_per_row, m_per_col;  // pixels per virtual row and column
  // The cover rounds are painted beneath, if any (see beneath).
  const RunCover* m_cover = nullptr;
  Box m_cover_box{};
  bool m_cover_marks = false;
  std::vector<ScreenRun>& m_out;
  std::vector<ScreenLine>& m_lines;
  // The current lobe's corners in pixels.
  std::array<double, kLobeCorners> m_x{}, m_y{};
  // The crossings of each row of the window, kLobeCorners places a row,
  // and how many each row holds: made when the first lobe is filled in a
  // window this tall, and each count back at 0 once its row is painted.
  std::vector<double>& m_crossings;
  std::vector<std::uint8_t>& m_counts;
  // The inner ellipse's runs of a rimmed one, by row from its first.
  static constexpr std::size_t kMaxRows = 350;  // the tallest window
  std::array<Row, kMaxRows> m_inner{};
  // Of a shape painted beneath the cover: whether each row of the cover's
  // box is hidden, by row from the box's first (see beneath), and, of a
  // lobe, whether its runs are left out by them.
  std::array<bool, kMaxRows> m_hidden_rows{};
  // The number of hidden rows before each row of the box, and after its last.
  std::array<int, kMaxRows + 1> m_hidden_before{};
  bool m_skip_rows = false;
  // The lobe lobe_box last worked out, its box and whether it holds a
  // pixel of the window.
  mutable const DrawLobe* m_last_lobe = nullptr;
  mutable Box m_last_lobe_box{};
  mutable bool m_last_lobe_inside = false;
};

// Whether an item is a round or a lobe, a shape painted as runs of pixels.
bool is_shape(const DrawItem& item) {
  return std::holds_alternative<DrawRound>(item) || std::holds_alternative<DrawLobe>(item);
}

// Small batches of lines, discs and runs that stay in the cache; each sent
// once it is full.
constexpr std::size_t kBatch = 256;

// A stretch of at least this many shapes one after another is painted from
// its last shape back to its first (see paint_beneath).
constexpr std::size_t kBeneathFrom = 8;

// The shapes list[begin..end) painted from the last back to the first, each
// beneath those after it, which leaves the screen as painting them in order
// does. A crowded molecule hides most of its shapes behind nearer ones: a
// shape whose pixels and cells the nearer ones have all set already is not
// worked out at all, and every pixel is set once.
void paint_beneath(PcScreen& screen, std::span<const DrawItem> list, std::size_t begin,
                   std::size_t end, Raster& raster, std::vector<ScreenRun>& runs, RunCover& cover) {
  cover.clear();
  Raster::Box box{};
  for (std::size_t k = end; k-- > begin;) {
    // A lobe and the electron dots after it go as one when the box that
    // holds them all is hidden.
    if (const std::size_t first = raster.hidden_group(list, begin, k, cover); first <= k) {
      k = first;
      continue;
    }
    const DrawItem& item = list[k];
    if (const auto* round = std::get_if<DrawRound>(&item)) {
      if (!raster.ellipse_box(*round, box)) continue;
      const bool marks = raster.marks(*round);
      if (cover.hides(box.y0, box.y1, box.x0, box.x1, marks)) continue;
      raster.beneath(&cover, box, marks);
      raster.round(*round);
      raster.beneath(nullptr, box, false);
    } else {
      const DrawLobe& lobe = std::get<DrawLobe>(item);
      if ((lobe.fill < 0 && lobe.outline < 0) || !raster.lobe_box(lobe, box)) continue;
      const bool marks = raster.marks(lobe);
      if (cover.hides(box.y0, box.y1, box.x0, box.x1, marks)) continue;
      // The corners give a closer box, which nearer shapes hide more often.
      const LobeCorners corners = lobe_outline(lobe);
      if (!raster.corner_box(corners, box) || cover.hides(box.y0, box.y1, box.x0, box.x1, marks))
        continue;
      raster.set_corners(corners);
      raster.beneath(&cover, box, marks);
      raster.lobe(lobe);
      raster.beneath(nullptr, box, false);
    }
    if (!runs.empty()) screen.draw_runs_beneath(runs, cover);
    runs.clear();
  }
}

// Paints one item after another. Lines (and the chords of rings), the runs
// of pixels the orbital view's shapes are made of, and the filled discs that
// follow one another go to the screen in batches, in list order: at most
// one batch holds anything, and it is sent before an item of another kind
// is painted, and before a text is painted over the pixels. Each kind of
// item has its own call, which std::visit picks: a kind without one does
// not build.
class ItemPainter {
 public:
  ItemPainter(Services& io, PaintRoom& room, Raster& raster)
      : m_io(io), m_room(room), m_raster(raster) {
    m_room.chords.clear();
    m_room.lines.clear();
    m_room.discs.clear();
    m_room.runs.clear();
  }

  void send_lines() {
    if (!m_room.lines.empty()) m_io.draw_lines(m_room.lines);
    m_room.lines.clear();
  }
  void send_discs() {
    if (!m_room.discs.empty()) m_io.draw_discs(m_room.discs);
    m_room.discs.clear();
  }
  void send_runs() {
    if (!m_room.runs.empty()) m_io.draw_runs(m_room.runs);
    m_room.runs.clear();
  }
  void send_all() {
    send_discs();
    send_lines();
    send_runs();
  }

  void operator()(const DrawLine& line) {
    send_discs();
    send_runs();
    if (!line.dashed) {
      add(line);
      return;
    }
    m_raster.dashed(line);
    if (m_room.lines.size() >= kBatch) send_lines();
  }
  void operator()(const DrawRound& round) {
    send_discs();
    send_lines();
    m_raster.round(round);
    shape_done();
  }
  void operator()(const DrawLobe& lobe) {
    send_discs();
    send_lines();
    m_raster.set_corners(lobe_outline(lobe));
    m_raster.lobe(lobe);
    shape_done();
  }
  void operator()(const DrawFill& fill) {
    send_discs();
    send_lines();
    m_raster.fill(fill.colour);
    shape_done();
  }
  void operator()(const DrawText& text) {
    send_all();
    PcScreen& screen = m_io.screen();
    const int x = static_cast<int>(
        std::lround(text.col / screen.virtual_columns_per_pixel() - 4.0 * text.length));
    const int y = static_cast<int>(
        std::lround(text.row / screen.virtual_rows_per_pixel() - screen.cell_height_px() / 2.0));
    screen.draw_glyphs(x, y, text.text(), text.colour);
  }
  void operator()(const DrawDisc& disc) {
    send_runs();
    if (!disc.ring) {
      // A filled disc's chords are all of its colour: painted as whole
      // pixel rows, after the lines before it.
      send_lines();
      if (m_room.discs.size() == kBatch) send_discs();
      m_room.discs.push_back({disc_pairs(disc), disc.colour});
      return;
    }
    send_discs();
    m_room.chords.clear();
    append_disc_lines(m_room.chords, disc);
    for (const DrawLine& chord : m_room.chords) add(chord);
  }
  void operator()(const DrawLabel& label) {
    send_all();
    m_io.set_cursor(label.row, label.col);
    if (label.coloured) m_io.set_attribute(static_cast<std::uint8_t>(label.colour));
    m_io.write_integer(label.number);
    if (label.coloured) m_io.set_attribute(kLabelAttributeAfter);
  }

 private:
  void add(const DrawLine& l) {
    if (m_room.lines.size() >= kBatch) send_lines();
    m_room.lines.push_back({l.row1, l.col1, l.row2, l.col2, l.colour});
  }
  // After a shape: its runs are sent once the batch is full.
  void shape_done() {
    if (m_room.runs.size() >= 2 * kBatch) send_runs();
  }

  Services& m_io;
  PaintRoom& m_room;
  Raster& m_raster;
};

}  // namespace

Monitor monitor_of(const Services& io) {
  const int mode = io.peek_video_mode();
  for (const MonitorSetup& setup : kMonitorChoices)
    if (setup.graphics_mode != 0 && setup.video_mode == mode) return setup.monitor;
  return Monitor::text;
}

void paint(Services& io, const DrawList& list) {
  PaintRoom room;
  paint(io, list, room);
}

void paint(Services& io, const DrawList& list, PaintRoom& room) {
  paint(io, std::span<const DrawItem>(list), room);
}

void paint(Services& io, std::span<const DrawItem> list, PaintRoom& room) {
  Raster raster(io.screen(), monitor_of(io) == Monitor::two_colour ? 1 : 15, room);
  ItemPainter painter(io, room, raster);
  std::unique_ptr<RunCover>& cover = room.cover;
  std::size_t short_until = 0;  // the end of a stretch of shapes too short
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i >= short_until && is_shape(list[i])) {
      std::size_t end = i + 1;
      while (end < list.size() && is_shape(list[end])) ++end;
      short_until = end;
      if (end - i >= kBeneathFrom) {
        painter.send_all();
        if (!cover) cover = std::make_unique<RunCover>();
        paint_beneath(io.screen(), list, i, end, raster, room.runs, *cover);
        i = end - 1;
        continue;
      }
    }
    std::visit(painter, list[i]);
  }
  painter.send_all();
}

}  // namespace orbiteka

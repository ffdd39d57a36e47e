#include "scene/screen/painter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>
#include <vector>

#include "geometry/lobe_outline.h"
#include "scene/screen/monitors.h"

namespace orbiteka {

namespace {

constexpr std::uint8_t kLabelAttributeAfter = 15;

// Dashes of a dashed line and dots of a dotted outline, in pixels.
constexpr double kDashPx = 4, kDashGapPx = 3;
constexpr int kDotEvery = 3;

// The orbital view's shapes as rows of pixels in the current window: spans
// and single pixels handed on as lines in virtual units.
class Raster {
 public:
  Raster(const PcScreen& screen, std::vector<ScreenLine>& out)
      : m_rows(screen.virtual_rows_per_pixel()),
        m_cols(screen.virtual_columns_per_pixel()),
        m_height(screen.inner_height() * screen.cell_height_px()),
        m_width(screen.inner_width() * 8),
        m_out(out) {}

  double px_x(double col) const { return col / m_cols; }
  double px_y(double row) const { return row / m_rows; }
  int rows_per_pixel() const { return m_rows; }
  int columns_per_pixel() const { return m_cols; }

  // Pixels x0..x1 of pixel row y.
  void span(int y, int x0, int x1, int colour) {
    if (y < 0 || y >= m_height) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, m_width - 1);
    if (x0 > x1) return;
    m_out.push_back({y * m_rows, x0 * m_cols, y * m_rows, x1 * m_cols, colour});
  }

  // The pixels whose centres lie inside the ellipse (pixel units).
  void ellipse(double cx, double cy, double rx, double ry, int colour) {
    if (rx <= 0 || ry <= 0) return;
    const int y0 = static_cast<int>(std::ceil(cy - ry - 0.5));
    const int y1 = static_cast<int>(std::floor(cy + ry - 0.5));
    for (int y = std::max(y0, 0); y <= std::min(y1, m_height - 1); ++y) {
      const double dy = (y + 0.5 - cy) / ry;
      if (dy * dy > 1) continue;
      const double half = rx * std::sqrt(1 - dy * dy);
      span(y, static_cast<int>(std::ceil(cx - half - 0.5)),
           static_cast<int>(std::floor(cx + half - 0.5)), colour);
    }
  }

  // The pixels whose centres lie inside the polygon, by the even-odd rule.
  void polygon(std::span<const VirtualPoint> corners, int colour) {
    if (corners.size() < 3) return;
    double top = 1e300, bottom = -1e300;
    for (const VirtualPoint& p : corners) {
      top = std::min(top, px_y(p.row));
      bottom = std::max(bottom, px_y(p.row));
    }
    // Each edge in pixel units, with the rows whose centres it may cross
    // (a row or more to spare: the test below decides), so that a row
    // looks at the few edges beside it rather than all of them.
    m_edges.clear();
    bool finite = true;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const VirtualPoint& a = corners[i];
      const VirtualPoint& b = corners[(i + 1) % corners.size()];
      Edge e{px_y(a.row), px_y(b.row), px_x(a.col), px_x(b.col), 0, 0};
      const double low = std::min(e.ay, e.by), high = std::max(e.ay, e.by);
      if (!(low > -1e9 && high < 1e9)) {
        finite = false;
        break;
      }
      e.from = static_cast<int>(std::floor(low)) - 1;
      e.to = static_cast<int>(std::ceil(high)) + 1;
      m_edges.push_back(e);
    }
    if (!finite) {
      // Far outside any window: every edge at every row.
      m_edges.clear();
      for (std::size_t i = 0; i < corners.size(); ++i) {
        const VirtualPoint& a = corners[i];
        const VirtualPoint& b = corners[(i + 1) % corners.size()];
        m_edges.push_back({px_y(a.row), px_y(b.row), px_x(a.col), px_x(b.col), INT_MIN, INT_MAX});
      }
    }
    std::sort(m_edges.begin(), m_edges.end(),
              [](const Edge& l, const Edge& r) { return l.from < r.from; });
    std::vector<double>& crossings = m_crossings;
    std::vector<Edge>& active = m_active;
    active.clear();
    std::size_t next = 0;
    const int y0 = std::max(static_cast<int>(std::floor(top)), 0);
    const int y1 = std::min(static_cast<int>(std::ceil(bottom)), m_height - 1);
    for (int y = y0; y <= y1; ++y) {
      const double yc = y + 0.5;
      while (next < m_edges.size() && m_edges[next].from <= y) active.push_back(m_edges[next++]);
      crossings.clear();
      for (std::size_t i = 0; i < active.size();) {
        const Edge& e = active[i];
        if (e.to < y) {
          active[i] = active.back();
          active.pop_back();
          continue;
        }
        ++i;
        if ((e.ay <= yc) == (e.by <= yc)) continue;
        const double t = (yc - e.ay) / (e.by - e.ay);
        crossings.push_back(e.ax + t * (e.bx - e.ax));
      }
      std::sort(crossings.begin(), crossings.end());
      for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
        span(y, static_cast<int>(std::ceil(crossings[i] - 0.5)),
             static_cast<int>(std::floor(crossings[i + 1] - 0.5)), colour);
    }
  }

  // The pixels of a line from pixel (x0, y0) to (x1, y1), every kDotEvery-th
  // only when dotted; `phase` carries the count on from line to line.
  // Neighbouring pixels of a pixel row go out as one span (see flush_run).
  void pixel_line(int x0, int y0, int x1, int y1, int colour, bool dotted, int& phase) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      if (!dotted || phase % kDotEvery == 0) pixel(y0, x0, colour);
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

  void outline(std::span<const VirtualPoint> corners, int colour, bool dotted) {
    int phase = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const VirtualPoint& a = corners[i];
      const VirtualPoint& b = corners[(i + 1) % corners.size()];
      const int ax = static_cast<int>(std::floor(px_x(a.col))),
                ay = static_cast<int>(std::floor(px_y(a.row)));
      const int bx = static_cast<int>(std::floor(px_x(b.col))),
                by = static_cast<int>(std::floor(px_y(b.row)));
      if (ax == bx && ay == by) continue;
      pixel_line(ax, ay, bx, by, colour, dotted, phase);
    }
    flush_run();
  }

  // A line in dashes: strokes of kDashPx pixels with gaps of kDashGapPx.
  void dashed(const DrawLine& l) {
    const double dx = px_x(l.col2) - px_x(l.col1), dy = px_y(l.row2) - px_y(l.row1);
    const double length = std::max(std::abs(dx), std::abs(dy));
    if (length < 1) {
      m_out.push_back({l.row1, l.col1, l.row2, l.col2, l.colour});
      return;
    }
    for (double from = 0; from < length; from += kDashPx + kDashGapPx) {
      const double to = std::min(from + kDashPx - 1, length);
      const auto at = [&](double s, int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * (s / length)));
      };
      m_out.push_back({at(from, l.row1, l.row2), at(from, l.col1, l.col2), at(to, l.row1, l.row2),
                       at(to, l.col1, l.col2), l.colour});
    }
  }

 private:
  // One pixel of an outline. Pixels of one colour side by side in a row
  // set the same pixels drawn as one span as one by one, so they gather
  // in a run until one that does not join it comes.
  void pixel(int y, int x, int colour) {
    if (m_run.open && y == m_run.y && colour == m_run.colour && x >= m_run.from - 1 &&
        x <= m_run.to + 1) {
      m_run.from = std::min(m_run.from, x);
      m_run.to = std::max(m_run.to, x);
      return;
    }
    flush_run();
    m_run = {true, y, x, x, colour};
  }
  void flush_run() {
    if (m_run.open) span(m_run.y, m_run.from, m_run.to, m_run.colour);
    m_run.open = false;
  }

  // An edge of a polygon in pixel units; rows from..to may cross it.
  struct Edge {
    double ay, by, ax, bx;
    int from, to;
  };
  struct Run {
    bool open = false;
    int y = 0, from = 0, to = 0, colour = 0;
  };
  int m_rows, m_cols, m_height, m_width;
  std::vector<ScreenLine>& m_out;
  // Kept from shape to shape, so that their room is made once.
  std::vector<double> m_crossings;
  std::vector<Edge> m_edges, m_active;
  Run m_run;
};

}  // namespace

Monitor monitor_of(const Services& io) {
  const int mode = io.peek_video_mode();
  for (const MonitorSetup& setup : kMonitorChoices)
    if (setup.graphics_mode != 0 && setup.video_mode == mode) return setup.monitor;
  return Monitor::text;
}

void paint(Services& io, const DrawList& list) {
  // Lines (and the chords of rings, and the rows of pixels the orbital
  // view's shapes are made of) go to the screen in batches, in list order;
  // so do the filled discs that follow one another. A batch of one kind is
  // sent before an item of another kind is painted, and before a text is
  // painted over the pixels.
  std::vector<DrawLine> chords;
  std::vector<ScreenLine> lines;
  std::vector<ScreenDisc> discs;
  chords.reserve(80);
  // Small batches that stay in the cache; each sent once it is full.
  constexpr std::size_t kBatch = 256;
  lines.reserve(2 * kBatch);
  discs.reserve(kBatch);
  const auto send_lines = [&] {
    if (!lines.empty()) io.draw_lines(lines);
    lines.clear();
  };
  const auto send_discs = [&] {
    if (!discs.empty()) io.draw_discs(discs);
    discs.clear();
  };
  const auto add = [&](const DrawLine& l) {
    if (lines.size() >= kBatch) send_lines();
    lines.push_back({l.row1, l.col1, l.row2, l.col2, l.colour});
  };
  // The orbital view's shapes, rasterised into the lines' batch.
  Raster raster(io.screen(), lines);
  const auto shape_done = [&] {
    if (lines.size() >= kBatch) send_lines();
  };
  for (const DrawItem& item : list) {
    if (const auto* line = std::get_if<DrawLine>(&item); line && line->dashed) {
      send_discs();
      raster.dashed(*line);
      shape_done();
    } else if (const auto* round = std::get_if<DrawRound>(&item)) {
      send_discs();
      const double cx = raster.px_x(round->col), cy = raster.px_y(round->row);
      const double rx = raster.px_x(round->half_cols), ry = raster.px_y(round->half_rows);
      raster.ellipse(cx, cy, rx, ry, round->rim);
      if (round->rim != round->fill) raster.ellipse(cx, cy, rx - 1, ry - 1, round->fill);
      shape_done();
    } else if (const auto* lobe = std::get_if<DrawLobe>(&item)) {
      send_discs();
      const LobeCorners corners = lobe_outline(*lobe);
      if (lobe->fill >= 0) raster.polygon(corners, lobe->fill);
      if (lobe->outline >= 0) raster.outline(corners, lobe->outline, lobe->dotted);
      shape_done();
    } else if (const auto* text = std::get_if<DrawText>(&item)) {
      send_discs();
      send_lines();
      PcScreen& screen = io.screen();
      const int x = static_cast<int>(
          std::lround(text->col / screen.virtual_columns_per_pixel() - 4.0 * text->length));
      const int y = static_cast<int>(
          std::lround(text->row / screen.virtual_rows_per_pixel() - screen.cell_height_px() / 2.0));
      screen.draw_glyphs(x, y, text->text(), text->colour);
    } else if (const auto* line = std::get_if<DrawLine>(&item)) {
      send_discs();
      add(*line);
    } else if (const auto* disc = std::get_if<DrawDisc>(&item); disc && !disc->ring) {
      // A filled disc's chords are all of its colour: painted as whole
      // pixel rows, after the lines before it.
      send_lines();
      if (discs.size() == kBatch) send_discs();
      discs.push_back({disc_pairs(*disc), disc->colour});
    } else if (disc) {
      send_discs();
      chords.clear();
      append_disc_lines(chords, *disc);
      for (const DrawLine& chord : chords) add(chord);
    } else if (const auto* label = std::get_if<DrawLabel>(&item)) {
      send_lines();
      send_discs();
      io.set_cursor(label->row, label->col);
      if (label->coloured) io.set_attribute(static_cast<std::uint8_t>(label->colour));
      io.write_integer(label->number);
      if (label->coloured) io.set_attribute(kLabelAttributeAfter);
    }
  }
  send_lines();
  send_discs();
}

}  // namespace orbiteka

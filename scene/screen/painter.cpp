#include "scene/screen/painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orbiteka {

namespace {

constexpr int kTwoColourMode = 6;
constexpr int kSixteenColourMode200 = 14;
constexpr int kSixteenColourMode350 = 16;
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
  void polygon(const std::vector<VirtualPoint>& corners, int colour) {
    if (corners.size() < 3) return;
    double top = 1e300, bottom = -1e300;
    for (const VirtualPoint& p : corners) {
      top = std::min(top, px_y(p.row));
      bottom = std::max(bottom, px_y(p.row));
    }
    std::vector<double> crossings;
    const int y0 = std::max(static_cast<int>(std::floor(top)), 0);
    const int y1 = std::min(static_cast<int>(std::ceil(bottom)), m_height - 1);
    for (int y = y0; y <= y1; ++y) {
      const double yc = y + 0.5;
      crossings.clear();
      for (std::size_t i = 0; i < corners.size(); ++i) {
        const VirtualPoint& a = corners[i];
        const VirtualPoint& b = corners[(i + 1) % corners.size()];
        const double ay = px_y(a.row), by = px_y(b.row);
        if ((ay <= yc) == (by <= yc)) continue;
        const double t = (yc - ay) / (by - ay);
        crossings.push_back(px_x(a.col) + t * (px_x(b.col) - px_x(a.col)));
      }
      std::sort(crossings.begin(), crossings.end());
      for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
        span(y, static_cast<int>(std::ceil(crossings[i] - 0.5)),
             static_cast<int>(std::floor(crossings[i + 1] - 0.5)), colour);
    }
  }

  // The pixels of a line from pixel (x0, y0) to (x1, y1), every kDotEvery-th
  // only when dotted; `phase` carries the count on from line to line.
  void pixel_line(int x0, int y0, int x1, int y1, int colour, bool dotted, int& phase) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      if (!dotted || phase % kDotEvery == 0) span(y0, x0, x0, colour);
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

  void outline(const std::vector<VirtualPoint>& corners, int colour, bool dotted) {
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
  int m_rows, m_cols, m_height, m_width;
  std::vector<ScreenLine>& m_out;
};

}  // namespace

Monitor monitor_of(const Services& io) {
  switch (io.peek_video_mode()) {
    case kTwoColourMode:
      return Monitor::two_colour;
    case kSixteenColourMode200:
    case kSixteenColourMode350:
      return Monitor::sixteen_colour;
    default:
      return Monitor::text;
  }
}

void paint(Services& io, const DrawList& list) {
  // Lines (and the chords of rings) go to the screen in batches, in list
  // order; so do the filled discs that follow one another. A batch of one kind is sent before an
  // item of another kind is painted.
  std::vector<DrawLine> chords;
  std::vector<ScreenLine> lines;
  std::vector<ScreenDisc> discs;
  chords.reserve(80);
  // Small batches that stay in the cache; each sent whenever it is full.
  constexpr std::size_t kBatch = 256;
  lines.reserve(kBatch);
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
    if (lines.size() == kBatch) send_lines();
    lines.push_back({l.row1, l.col1, l.row2, l.col2, l.colour});
  };
  // The orbital view's shapes, rasterised into `shapes` and sent as lines.
  std::vector<ScreenLine> shapes;
  const auto send_shapes = [&] {
    if (!shapes.empty()) {
      send_discs();
      send_lines();
      io.draw_lines(shapes);
    }
    shapes.clear();
  };
  for (const DrawItem& item : list) {
    if (const auto* line = std::get_if<DrawLine>(&item); line && line->dashed) {
      send_discs();
      send_lines();
      Raster(io.screen(), shapes).dashed(*line);
      send_shapes();
    } else if (const auto* round = std::get_if<DrawRound>(&item)) {
      send_discs();
      send_lines();
      Raster r(io.screen(), shapes);
      const double cx = r.px_x(round->col), cy = r.px_y(round->row);
      const double rx = r.px_x(round->half_cols), ry = r.px_y(round->half_rows);
      r.ellipse(cx, cy, rx, ry, round->rim);
      if (round->rim != round->fill) r.ellipse(cx, cy, rx - 1, ry - 1, round->fill);
      send_shapes();
    } else if (const auto* lobe = std::get_if<DrawLobe>(&item)) {
      send_discs();
      send_lines();
      Raster r(io.screen(), shapes);
      const std::vector<VirtualPoint> corners = lobe_corners(*lobe);
      if (lobe->fill >= 0) r.polygon(corners, lobe->fill);
      if (lobe->outline >= 0) r.outline(corners, lobe->outline, lobe->dotted);
      send_shapes();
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
      const DiscPairs pairs = disc_pairs(*disc);
      discs.push_back({pairs.bottom, pairs.top, pairs.step, pairs.centre, pairs.profile,
                       pairs.width_step, disc->colour});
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

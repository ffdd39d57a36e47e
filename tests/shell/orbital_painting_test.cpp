// The orbital view's shapes (rimmed and plain ellipses, filled, outlined
// and dotted lobes, dashed lines, symbols) painted by paint() against the
// plain way of painting them: every shape worked out row by row in the most
// direct form (each edge tested at every row, the rim's ellipse painted
// whole and the fill's over it), each run of pixels drawn as one draw_line,
// in the list's order. Both must set the same pixels and mark the same
// cells drawn, in each graphics mode, for shapes inside, across and beyond
// the edges of the window, alone or in crowds that paint() paints from the
// last shape back, leaving out the ones hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "geometry/drawing.h"
#include "geometry/lobe_outline.h"
#include "platform/screen/key_script.h"
#include "scene/screen/painter.h"
#include "tests/shell/same_screens.h"

namespace orbiteka {
namespace {

// The plain painting, one draw_line per run of pixels.
class PlainPainter {
 public:
  explicit PlainPainter(Services& io)
      : m_io(io),
        m_rows(io.screen().virtual_rows_per_pixel()),
        m_cols(io.screen().virtual_columns_per_pixel()),
        m_height(io.screen().inner_height() * io.screen().cell_height_px()),
        m_width(io.screen().inner_width() * 8) {}

  void paint(const DrawItem& item) {
    if (const auto* round = std::get_if<DrawRound>(&item)) {
      // In doubles, as the painter works: a float divided by the int would
      // be a float quotient, which may fall on the other side of a pixel.
      const double cx = double{round->col} / m_cols, cy = double{round->row} / m_rows;
      const double rx = double{round->half_cols} / m_cols, ry = double{round->half_rows} / m_rows;
      ellipse(cx, cy, rx, ry, round->rim);
      if (round->rim != round->fill) ellipse(cx, cy, rx - 1, ry - 1, round->fill);
    } else if (const auto* lobe = std::get_if<DrawLobe>(&item)) {
      const LobeCorners corners = lobe_outline(*lobe);
      std::vector<double> xs, ys;
      for (const VirtualPoint& p : corners) {
        xs.push_back(p.col / m_cols);
        ys.push_back(p.row / m_rows);
      }
      if (lobe->fill >= 0) polygon(xs, ys, lobe->fill);
      if (lobe->outline >= 0) outline(xs, ys, lobe->outline, lobe->dotted);
    } else {
      paint_list(m_io, {item});
    }
  }

 private:
  static void paint_list(Services& io, const DrawList& list) { orbiteka::paint(io, list); }

  void span(int y, int x0, int x1, int colour) {
    if (y < 0 || y >= m_height) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, m_width - 1);
    if (x0 <= x1) m_io.screen().draw_line(y * m_rows, x0 * m_cols, y * m_rows, x1 * m_cols, colour);
  }
  // The pixels whose centres lie inside the ellipse.
  void ellipse(double cx, double cy, double rx, double ry, int colour) {
    if (rx <= 0 || ry <= 0) return;
    for (int y = 0; y < m_height; ++y) {
      const double dy = (y + 0.5 - cy) / ry;
      if (dy * dy > 1) continue;
      const double half = rx * std::sqrt(1 - dy * dy);
      span(y, static_cast<int>(std::ceil(cx - half - 0.5)),
           static_cast<int>(std::floor(cx + half - 0.5)), colour);
    }
  }
  // The pixels whose centres lie inside the polygon, by the even-odd rule.
  void polygon(const std::vector<double>& xs, const std::vector<double>& ys, int colour) {
    const std::size_t n = xs.size();
    for (int y = 0; y < m_height; ++y) {
      const double yc = y + 0.5;
      std::vector<double> crossings;
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        if ((ys[i] <= yc) == (ys[j] <= yc)) continue;
        const double t = (yc - ys[i]) / (ys[j] - ys[i]);
        crossings.push_back(xs[i] + t * (xs[j] - xs[i]));
      }
      std::sort(crossings.begin(), crossings.end());
      for (std::size_t k = 0; k + 1 < crossings.size(); k += 2)
        span(y, static_cast<int>(std::ceil(crossings[k] - 0.5)),
             static_cast<int>(std::floor(crossings[k + 1] - 0.5)), colour);
    }
  }
  // Lines from corner pixel to corner pixel, every third pixel when dotted.
  void outline(const std::vector<double>& xs, const std::vector<double>& ys, int colour,
               bool dotted) {
    int phase = 0;
    const std::size_t n = xs.size();
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = (i + 1) % n;
      int x0 = static_cast<int>(std::floor(xs[i])), y0 = static_cast<int>(std::floor(ys[i]));
      const int x1 = static_cast<int>(std::floor(xs[j])), y1 = static_cast<int>(std::floor(ys[j]));
      if (x0 == x1 && y0 == y1) continue;
      const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
      const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
      int err = dx + dy;
      for (;;) {
        if (!dotted || phase % 3 == 0) span(y0, x0, x0, colour);
        ++phase;
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
      }
    }
  }

  Services& m_io;
  int m_rows, m_cols, m_height, m_width;
};

TEST(OrbitalShapes, PaintTheSamePixelsAsTheirRowsLineByLine) {
  struct Layout {
    int row, col, height, width;
    std::uint8_t frame;
  };
  const Layout layouts[] = {{3, 0, 21, 75, 2}, {0, 0, 25, 80, 0}, {10, 30, 6, 12, 2}};
  std::mt19937 random(20261214);
  const auto real = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  const auto whole = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  // Kept through all the rounds, as the program keeps it, for every other
  // painting: windows of other heights and other monitors in turn.
  PaintRoom room;
  for (const int mode : {2, 4, 5}) {
    for (const Layout& layout : layouts) {
      for (int round = 0; round < 21; ++round) {
        // Sizes from a pixel or two (as a crowded molecule gives them) to
        // beyond the window (zoomed in), centres inside and out to a whole
        // shape beyond each edge.
        const double size = round % 3 == 0   ? real(30, 300)
                            : round % 3 == 1 ? real(300, 3000)
                                             : real(3000, 40000);
        // From round 12 on, a crowd: long stretches of shapes packed about
        // a spot (near an edge or a corner too), most hidden by the ones
        // after them, between the odd line or symbol. Long stretches are
        // painted from the last shape back.
        // From round 18 on, the crowd is about the window's pixel column
        // 512, where the cover's cells of a row go on from their first
        // word to their second.
        const bool crowd = round >= 12;
        const double spot_row = crowd ? real(-2000, 34000) : 0;
        const double spot_col = round >= 18 ? 25600 + real(-400, 400)
                                : crowd     ? real(-2000, 34000)
                                            : 0;
        const double spread = 8 * size;
        DrawList list;
        for (int i = crowd ? whole(50, 400) : whole(1, 40); i > 0; --i) {
          const auto row = static_cast<float>(crowd ? spot_row + real(-spread, spread)
                                                    : real(-1.2 * size, 32000 + 1.2 * size));
          const auto col = static_cast<float>(crowd ? spot_col + real(-spread, spread)
                                                    : real(-1.2 * size, 32000 + 1.2 * size));
          if (crowd && whole(0, 40) == 0) {
            list.push_back(draw_text({row, col}, "Cl+", whole(0, 15)));
            continue;
          }
          switch (crowd ? (whole(0, 40) == 0 ? 4 : whole(0, 3)) : whole(0, 4)) {
            case 0:
            case 1: {
              DrawRound r;
              r.row = row;
              r.col = col;
              r.half_cols = static_cast<float>(real(0.2, 1) * size);
              r.half_rows = static_cast<float>(r.half_cols * real(1.0, 1.6));
              r.fill = static_cast<std::int8_t>(whole(0, 15));
              r.rim = whole(0, 2) == 0 ? r.fill : static_cast<std::int8_t>(whole(0, 15));
              list.push_back(r);
              break;
            }
            case 2:
            case 3: {
              DrawLobe l;
              l.base_row = row;
              l.base_col = col;
              const double angle = real(0, 6.2832), length = real(0, 2) * size;
              l.tip_row = static_cast<float>(row + 1.3 * length * std::sin(angle));
              l.tip_col = static_cast<float>(col + length * std::cos(angle));
              l.half = static_cast<float>(real(0.1, 0.6) * size);
              if (whole(0, 2) == 0) {
                l.outline = static_cast<std::int8_t>(whole(0, 15));
                l.dotted = true;
              } else {
                l.fill = static_cast<std::int8_t>(whole(0, 15));
                if (whole(0, 3) != 0) l.outline = static_cast<std::int8_t>(whole(0, 15));
              }
              list.push_back(l);
              // In a crowd, often one or two electron dots on the lobe
              // after it, as the orbital view draws them: a lobe and its
              // dots may be left out as one.
              if (crowd && whole(0, 1) == 0) {
                for (int dots = whole(1, 2); dots > 0; --dots) {
                  DrawRound dot;
                  const double at = real(0.3, 0.8);
                  dot.row =
                      static_cast<float>(row + (l.tip_row - row) * at + real(-0.3, 0.3) * l.half);
                  dot.col =
                      static_cast<float>(col + (l.tip_col - col) * at + real(-0.3, 0.3) * l.half);
                  dot.half_cols = static_cast<float>(real(0.05, 0.25) * l.half);
                  dot.half_rows = static_cast<float>(dot.half_cols * 1.3);
                  dot.fill = dot.rim = static_cast<std::int8_t>(whole(0, 15));
                  list.push_back(dot);
                }
              }
              break;
            }
            default: {
              DrawLine line{whole(-2000, 34000), whole(-2000, 34000), whole(-2000, 34000),
                            whole(-2000, 34000), whole(0, 15)};
              line.dashed = whole(0, 1) == 0;
              list.push_back(line);
              break;
            }
          }
        }
        ScriptBackend backend_fast{{}}, backend_plain{{}};
        Files files;
        Services fast(backend_fast, files), plain(backend_plain, files);
        for (Services* io : {&fast, &plain}) {
          ASSERT_TRUE(io->enter_graphics(mode, 3, 0));
          io->make_window(3, 15, layout.frame, "", layout.row, layout.col, layout.height,
                          layout.width);
          // Something under the drawing, for the shapes to paint over.
          io->draw_line(0, 0, 31999, 31999, 9);
        }
        if (round % 2 == 0)
          paint(fast, list, room);
        else
          paint(fast, list);
        PlainPainter painter(plain);
        for (const DrawItem& item : list) painter.paint(item);
        const PcScreen& a = fast.screen();
        const PcScreen& b = plain.screen();
        SCOPED_TRACE(testing::Message() << "mode " << mode << ", window at " << layout.row << ","
                                        << layout.col << ", round " << round);
        expect_same_screens(a, b);
      }
    }
  }
}

}  // namespace
}  // namespace orbiteka

// Lines on the PC screen's pixels: each line as the adapter's line drawing
// sets its pixels, with the runs of a batch gathered per pixel row.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/screen/fill_run.h"
#include "platform/screen/pc_screen.h"

namespace orbiteka {

// Horizontal lines of one colour set the same pixels, and mark the same cells
// drawn in that colour, in whatever order they are drawn. So a stretch of
// them is gathered first: per pixel row, overlapping or touching runs become
// one, and each row is filled once when the colour changes, another kind of
// line comes, or the batch ends. The chords of a disc, which lie many to a
// pixel row, and of neighbouring discs of one colour then cost one fill per
// row.
struct PcScreen::RowRuns {
  static constexpr int kMaxRows = 350;
  std::array<int, kMaxRows> from, to;  // to < 0: no run in the row
  std::array<int, kMaxRows> rows;      // the rows holding a run
  int count = 0;
  std::uint8_t value = 0;
  RowRuns() { to.fill(-1); }
};

void PcScreen::draw_line(int row1, int col1, int row2, int col2, int colour) {
  const ScreenLine line{row1, col1, row2, col2, colour};
  draw_lines({&line, 1});
}

void PcScreen::draw_lines(std::span<const ScreenLine> lines) {
  if (!in_graphics()) fail("draw_line called in text mode");
  paint_pending_text();
  const LineArea area = line_area();
  // The scales of the modes the program uses as constants, so that the
  // divisions by them are cheap; any other through the general case.
  RowRuns runs;
  if (area.rows_per_pixel == 92 && area.columns_per_pixel == 50) {
    for (const ScreenLine& line : lines) draw_clipped_line<92, 50>(area, line, runs);
  } else if (area.rows_per_pixel == 160 && area.columns_per_pixel == 50) {
    for (const ScreenLine& line : lines) draw_clipped_line<160, 50>(area, line, runs);
  } else {
    for (const ScreenLine& line : lines) draw_clipped_line<0, 0>(area, line, runs);
  }
  fill_row_runs(runs);
}

void PcScreen::draw_runs(std::span<const ScreenRun> runs) {
  if (!in_graphics()) fail("draw_line called in text mode");
  paint_pending_text();
  const LineArea area = line_area();
  const int height = area.bottom - area.top, last = area.right - area.left - 1;
  const int mask = area.colours == 2 ? 1 : 15;
  for (const ScreenRun& run : runs) {
    if (run.y < 0 || run.y >= height) continue;
    const int from = std::max(run.x0, 0), to = std::min(run.x1, last);
    if (from > to) continue;
    fill_row(area.top + run.y, area.left + from, area.left + to,
             static_cast<std::uint8_t>(run.colour & mask));
  }
}

void RunCover::clear() {
  if (m_first <= m_last)
    std::fill(m_pixels.begin() + static_cast<std::ptrdiff_t>(m_first) * kWords,
              m_pixels.begin() + static_cast<std::ptrdiff_t>(m_last + 1) * kWords, 0);
  m_first = kMaxRows;
  m_last = -1;
  m_cells.fill(0);
}

void RunCover::set_cell_height(int cell_height) {
  if (cell_height == m_cell_height) return;
  m_cell_height = cell_height;
  for (int y = 0; y < kMaxRows; ++y)
    m_cell_row[static_cast<std::size_t>(y)] =
        static_cast<std::uint8_t>(std::min(y / cell_height, kMaxCellRows - 1));
}

namespace {

// The bits lo..hi of a word.
std::uint64_t bits_between(int lo, int hi) {
  return (~std::uint64_t{0} >> (63 - hi)) & (~std::uint64_t{0} << lo);
}

// A cell's column is its pixel's column shifted by 3.
static_assert(PcScreen::kCellWidthPx == 8);

// The bits of cells c0..c1 of a row of cells, in its two words; a word
// none of them lie in gets 0.
std::array<std::uint64_t, 2> cell_bits(int c0, int c1) {
  return {c0 < 64 ? bits_between(c0, std::min(c1, 63)) : 0,
          c1 >= 64 ? bits_between(std::max(c0, 64) - 64, c1 - 64) : 0};
}

// Whether a row's pixels from word w0 to word w1 are all set: those of
// `first` in w0, those of `last` in w1 (the same word when w0 is w1), and
// every one of the words between.
bool row_set(const std::uint64_t* row, int w0, int w1, std::uint64_t first, std::uint64_t last) {
  if ((row[w0] & first) != first || (row[w1] & last) != last) return false;
  for (int w = w0 + 1; w < w1; ++w)
    if (row[w] != ~std::uint64_t{0}) return false;
  return true;
}

// Whether a row of cells marks every cell of `want` (see cell_bits).
bool cells_set(const std::uint64_t* marked, const std::array<std::uint64_t, 2>& want) {
  return ((want[0] & ~marked[0]) | (want[1] & ~marked[1])) == 0;
}

}  // namespace

bool RunCover::hides(int y0, int y1, int x0, int x1, bool cells) const {
  const int w0 = x0 >> 6, w1 = x1 >> 6;
  const std::uint64_t* row = &m_pixels[static_cast<std::size_t>(y0) * kWords];
  if (w0 == w1) {
    // Within one word of each row, as small shapes are.
    const std::uint64_t span = bits_between(x0 & 63, x1 & 63);
    for (int y = y0; y <= y1; ++y, row += kWords)
      if ((row[w0] & span) != span) return false;
  } else {
    const std::uint64_t first = bits_between(x0 & 63, 63), last = bits_between(0, x1 & 63);
    for (int y = y0; y <= y1; ++y, row += kWords)
      if (!row_set(row, w0, w1, first, last)) return false;
  }
  return !cells || cells_marked(y0, y1, x0, x1);
}

void RunCover::hidden_rows(int y0, int y1, int x0, int x1, bool cells, bool* hidden) const {
  const int w0 = x0 >> 6, w1 = x1 >> 6;
  const std::uint64_t first = bits_between(x0 & 63, w0 == w1 ? x1 & 63 : 63);
  const std::uint64_t last = w0 == w1 ? first : bits_between(0, x1 & 63);
  const std::array<std::uint64_t, 2> want = cell_bits(x0 >> 3, x1 >> 3);
  const std::uint64_t* row = &m_pixels[static_cast<std::size_t>(y0) * kWords];
  for (int y = y0; y <= y1; ++y, row += kWords) {
    // The cells only once the pixels are all set, so that runs beneath
    // have set the cell height (see cells_marked).
    const int r = m_cell_row[static_cast<std::size_t>(y)];
    hidden[y - y0] =
        row_set(row, w0, w1, first, last) &&
        (!cells || cells_set(&m_cells[static_cast<std::size_t>(r * kCellWords)], want));
  }
}

bool RunCover::cells_marked(int y0, int y1, int x0, int x1) const {
  // Called once every pixel of the box is set, so runs beneath have set the
  // cell height.
  const std::array<std::uint64_t, 2> want = cell_bits(x0 >> 3, x1 >> 3);
  const int r1 = m_cell_row[static_cast<std::size_t>(y1)];
  for (int r = m_cell_row[static_cast<std::size_t>(y0)]; r <= r1; ++r) {
    if (!cells_set(&m_cells[static_cast<std::size_t>(r * kCellWords)], want)) return false;
  }
  return true;
}

void PcScreen::draw_runs_beneath(std::span<const ScreenRun> runs, RunCover& cover) {
  if (!in_graphics()) fail("draw_line called in text mode");
  paint_pending_text();
  const LineArea area = line_area();
  const int height = area.bottom - area.top, last = area.right - area.left - 1;
  const int mask = area.colours == 2 ? 1 : 15;
  const int stride = width_px();
  // The window's top-left cell: the area starts at a cell's corner.
  const int top_cell = area.top / area.cell_height, left_cell = area.left / kCellWidthPx;
  cover.set_cell_height(area.cell_height);
  // The last run drawn is the nearest: it goes first.
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
    const ScreenRun& run = *it;
    if (run.y < 0 || run.y >= height) continue;
    const int from = std::max(run.x0, 0), to = std::min(run.x1, last);
    if (from > to) continue;
    const auto value = static_cast<std::uint8_t>(run.colour & mask);
    std::uint8_t* pixels =
        &m_pixels[static_cast<std::size_t>(area.top + run.y) * stride + area.left];
    std::uint64_t* covered = &cover.m_pixels[static_cast<std::size_t>(run.y) * RunCover::kWords];
    const int w0 = from >> 6, w1 = to >> 6;
    for (int w = w0; w <= w1; ++w) {
      const std::uint64_t span = bits_between(w == w0 ? from & 63 : 0, w == w1 ? to & 63 : 63);
      std::uint64_t fresh = span & ~covered[w];
      covered[w] |= span;
      // Each stretch of pixels no nearer run has set.
      while (fresh != 0) {
        const int first = std::countr_zero(fresh);
        const int count = std::countr_one(fresh >> first);
        fill_run(pixels + w * 64 + first, count, value);
        fresh &= count == 64 ? 0 : ~(((std::uint64_t{1} << count) - 1) << first);
      }
    }
    cover.m_first = std::min(cover.m_first, run.y);
    cover.m_last = std::max(cover.m_last, run.y);
    // Drawing in colour 0 only erases; it marks no cell.
    if (value == 0) continue;
    // The cells of the run no nearer run has marked.
    const int cell_row = cover.m_cell_row[static_cast<std::size_t>(run.y)];
    std::uint64_t* marked =
        &cover.m_cells[static_cast<std::size_t>(cell_row * RunCover::kCellWords)];
    std::uint8_t* drawn =
        &m_drawn[static_cast<std::size_t>((top_cell + cell_row) * kCols + left_cell)];
    const std::array<std::uint64_t, 2> want = cell_bits(from >> 3, to >> 3);
    for (int w = 0; w < RunCover::kCellWords; ++w) {
      std::uint64_t fresh = want[static_cast<std::size_t>(w)] & ~marked[w];
      marked[w] |= fresh;
      for (; fresh != 0; fresh &= fresh - 1) drawn[w * 64 + std::countr_zero(fresh)] = value;
    }
  }
}

void PcScreen::add_row_run(RowRuns& runs, int y, int from, int to, std::uint8_t value) {
  if (runs.count != 0 && value != runs.value) fill_row_runs(runs);
  runs.value = value;
  if (runs.to[y] < 0) {
    runs.from[y] = from;
    runs.to[y] = to;
    runs.rows[runs.count++] = y;
  } else if (from <= runs.to[y] + 1 && to >= runs.from[y] - 1) {
    runs.from[y] = std::min(runs.from[y], from);
    runs.to[y] = std::max(runs.to[y], to);
  } else {
    fill_row(y, runs.from[y], runs.to[y], value);
    runs.from[y] = from;
    runs.to[y] = to;
  }
}

void PcScreen::fill_row_runs(RowRuns& runs) {
  for (int i = 0; i < runs.count; ++i) {
    const int y = runs.rows[i];
    fill_row(y, runs.from[y], runs.to[y], runs.value);
    runs.to[y] = -1;
  }
  runs.count = 0;
}

void PcScreen::fill_row(int y, int from, int to, std::uint8_t value) {
  std::fill_n(m_pixels.begin() + static_cast<std::ptrdiff_t>(y) * width_px() + from, to - from + 1,
              value);
  // Drawing in colour 0 only erases; it is no colour of its own to show.
  if (value != 0) {
    std::uint8_t* drawn = &m_drawn[(y / cell_height_px()) * kCols];
    for (int c = from / kCellWidthPx; c <= to / kCellWidthPx; ++c) drawn[c] = value;
  }
}

template <int RowsPerPixel, int ColumnsPerPixel>
void PcScreen::draw_clipped_line(const LineArea& area, const ScreenLine& line, RowRuns& runs) {
  const int top = area.top, left = area.left, bottom = area.bottom, right = area.right;
  const int colour = line.colour;
  const int row1 = line.row1, col1 = line.col1, row2 = line.row2, col2 = line.col2;
  struct {
    int rows_per_pixel, columns_per_pixel, colours;
  } const info{RowsPerPixel != 0 ? RowsPerPixel : area.rows_per_pixel,
               ColumnsPerPixel != 0 ? ColumnsPerPixel : area.columns_per_pixel, area.colours};
  const std::uint8_t value =
      static_cast<std::uint8_t>(info.colours == 2 ? (colour & 1) : (colour & 15));

  int x = left + col1 / info.columns_per_pixel;
  int y = top + row1 / info.rows_per_pixel;
  const int x2 = left + col2 / info.columns_per_pixel;
  const int y2 = top + row2 / info.rows_per_pixel;
  const int dx = std::abs(x2 - x);
  const int dy = std::abs(y2 - y);
  const int sx = x2 >= x ? 1 : -1;
  const int sy = y2 >= y ? 1 : -1;
  const int stride = kCols * kCellWidthPx;
  const int cell_height = area.cell_height;
  const auto plot = [&](int px, int py) {
    if (px < left || px >= right || py < top || py >= bottom) return;
    m_pixels[static_cast<std::size_t>(py) * stride + px] = value;
    // Drawing in colour 0 only erases; it is no colour of its own to show.
    if (value != 0) m_drawn[(py / cell_height) * kCols + px / kCellWidthPx] = value;
  };
  // A row of pixels (the chords that fill a disc): the same pixels the
  // steps below would set, in one go.
  if (dy == 0) {
    if (y < top || y >= bottom) return;
    const int from = std::max(std::min(x, x2), left);
    const int to = std::min(std::max(x, x2), right - 1);
    if (from > to) return;
    add_row_run(runs, y, from, to, value);
    return;
  }
  fill_row_runs(runs);
  // Bresenham: one pixel per step along the longer axis; the shorter axis
  // steps when the accumulated error passes half a pixel.
  if (dx >= dy) {
    int d = 2 * dy - dx;
    for (int i = 0; i <= dx; ++i) {
      plot(x, y);
      if (d > 0) {
        y += sy;
        d -= 2 * dx;
      }
      d += 2 * dy;
      x += sx;
    }
  } else {
    int d = 2 * dx - dy;
    for (int i = 0; i <= dy; ++i) {
      plot(x, y);
      if (d > 0) {
        x += sx;
        d -= 2 * dy;
      }
      d += 2 * dx;
      y += sy;
    }
  }
}

}  // namespace orbiteka

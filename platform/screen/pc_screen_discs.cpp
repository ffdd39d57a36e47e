// Filled discs on the PC screen's pixels: each disc sets the pixels its
// chords would as lines, placed once for all the discs that fall on the
// pixels alike.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/screen/fill_run.h"
#include "platform/screen/pc_screen.h"

namespace orbiteka {

// Where the chords of discs fall on the pixels is worked out once for all
// the discs that share it. The rows: for a disc whose bottom edge row lies
// `remainder` virtual rows below a pixel edge, the pixel rows of its chords,
// ascending, as offsets from the pixel row of that edge, each with the pair
// of its widest chord. The columns: for a centre `remainder` columns right
// of a pixel edge, the pixel columns each pair's chords reach, as offsets
// from the centre's pixel column. Both are known by all that decides them,
// the scale of the mode included, and kept in small tables hashed by it.

// Discs whose chords fall on the pixels alike (the same profile and steps,
// the edges and centre as far from pixel edges) share the work of placing
// them: disc_rows and disc_columns keep it.
void PcScreen::draw_discs(std::span<const ScreenDisc> discs) {
  if (!in_graphics()) fail("draw_line called in text mode");
  paint_pending_text();
  if (discs.empty()) return;
  if (m_disc_rows.empty()) {
    m_disc_rows.resize(kDiscRowSlots);
    m_disc_columns.resize(kDiscColumnSlots);
  }
  const LineArea area = line_area();
  if (area.rows_per_pixel == 92 && area.columns_per_pixel == 50) {
    fill_discs<92, 50>(area, discs);
  } else if (area.rows_per_pixel == 160 && area.columns_per_pixel == 50) {
    fill_discs<160, 50>(area, discs);
  } else {
    fill_discs<0, 0>(area, discs);
  }
}

namespace {

// The quotient rounded down (C++ division rounds towards zero).
int floor_div(long long a, int b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}

}  // namespace

const PcScreen::DiscRows& PcScreen::disc_rows(int remainder, int height, int step, int pairs,
                                              int rows_per_pixel) {
  const auto slot = static_cast<std::size_t>(
      (static_cast<unsigned>(remainder) * 7u + static_cast<unsigned>(height) * 31u +
       static_cast<unsigned>(step) * 131u + static_cast<unsigned>(pairs)) &
      (kDiscRowSlots - 1));
  DiscRows& rows = m_disc_rows[slot];
  if (rows.known && rows.rows_per_pixel == rows_per_pixel && rows.remainder == remainder &&
      rows.height == height && rows.step == step && rows.pairs == pairs)
    return rows;
  rows.known = true;
  rows.rows_per_pixel = rows_per_pixel;
  rows.remainder = remainder;
  rows.height = height;
  rows.step = step;
  rows.pairs = pairs;
  // Every chord's pixel row: the bottom edge's is the offset 0, the top
  // edge lies `height` rows above it.
  std::array<std::pair<int, int>, 2 * kMaxDiscPairs> chords;
  for (int k = 1; k <= pairs; ++k) {
    const long long along = static_cast<long long>(k) * step;
    chords[2 * k - 2] = {floor_div(remainder - along, rows_per_pixel), k - 1};
    chords[2 * k - 1] = {floor_div(remainder - height + along, rows_per_pixel), k - 1};
  }
  const auto end = chords.begin() + 2 * pairs;
  std::sort(chords.begin(), end);
  rows.count = 0;
  for (auto c = chords.begin(); c != end; ++c) {
    // Sorted by row, then pair: the last of a row is its widest.
    if (c + 1 != end && (c + 1)->first == c->first) continue;
    rows.offset[rows.count] = c->first;
    rows.pair[rows.count] = c->second;
    ++rows.count;
  }
  return rows;
}

const PcScreen::DiscColumns& PcScreen::disc_columns(std::span<const int> profile, int width_step,
                                                    int remainder, int columns_per_pixel) {
  const int pairs = static_cast<int>(profile.size());
  const auto slot = static_cast<std::size_t>((static_cast<unsigned>(width_step) * 61u +
                                              static_cast<unsigned>(remainder) * 3u +
                                              static_cast<unsigned>(pairs)) &
                                             (kDiscColumnSlots - 1));
  DiscColumns& columns = m_disc_columns[slot];
  if (columns.known && columns.columns_per_pixel == columns_per_pixel && columns.pairs == pairs &&
      columns.width_step == width_step && columns.remainder == remainder &&
      std::equal(profile.begin(), profile.end(), columns.profile.begin()))
    return columns;
  columns.known = true;
  columns.columns_per_pixel = columns_per_pixel;
  std::copy(profile.begin(), profile.end(), columns.profile.begin());
  columns.pairs = pairs;
  columns.width_step = width_step;
  columns.remainder = remainder;
  columns.nested = true;
  columns.widest = 0;
  for (int k = 0; k < pairs; ++k) {
    const long long half = static_cast<long long>(profile[k]) * width_step;
    const long long size = half < 0 ? -half : half;
    if (size > (1 << 28)) {
      // Beyond any screen: such discs go chord by chord.
      columns.nested = false;
      columns.widest = 1 << 30;
      return columns;
    }
    columns.widest = std::max(columns.widest, static_cast<int>(size));
    const int a = floor_div(remainder + half, columns_per_pixel);
    const int b = floor_div(remainder - half, columns_per_pixel);
    columns.from[k] = std::min(a, b);
    columns.to[k] = std::max(a, b);
    if (k > 0 && (columns.from[k] > columns.from[k - 1] || columns.to[k] < columns.to[k - 1]))
      columns.nested = false;
  }
  return columns;
}

template <int RowsPerPixel, int ColumnsPerPixel>
void PcScreen::fill_discs(const LineArea& area, std::span<const ScreenDisc> discs) {
  for (const ScreenDisc& disc : discs) {
    if (!fill_disc_rows<RowsPerPixel, ColumnsPerPixel>(area, disc))
      fill_disc_chords<RowsPerPixel, ColumnsPerPixel>(area, disc);
  }
}

// A disc's pixel rows from the places its chords share with other discs.
// The chords of a disc all hold the pixel column of its centre, so a pixel
// row is one run, from the leftmost to the rightmost pixel of its chords:
// that of its widest chord when each pair's chords hold the last pair's. A
// row of cells marks the stretch its pixel rows cover. Only for chords at
// rows and columns from 0 on, where the pixel is the quotient rounded down
// alike for every disc; false, with nothing drawn, for any other.
template <int RowsPerPixel, int ColumnsPerPixel>
bool PcScreen::fill_disc_rows(const LineArea& area, const ScreenDisc& disc) {
  const int rows_per_pixel = RowsPerPixel != 0 ? RowsPerPixel : area.rows_per_pixel;
  const int columns_per_pixel = ColumnsPerPixel != 0 ? ColumnsPerPixel : area.columns_per_pixel;
  const int pairs = static_cast<int>(disc.profile.size());
  if (pairs == 0) return true;
  if (pairs > kMaxDiscPairs || disc.centre < 0) return false;
  const long long bottom = disc.bottom, top = disc.top, step = disc.step;
  const long long lowest =
      std::min({bottom - step, bottom - pairs * step, top + step, top + pairs * step});
  const long long height = bottom - top;
  if (lowest < 0 || height < -(1 << 28) || height > (1 << 28)) return false;

  const int centre_pixel = disc.centre / columns_per_pixel;
  const DiscColumns& columns =
      disc_columns(disc.profile, disc.width_step, disc.centre - centre_pixel * columns_per_pixel,
                   columns_per_pixel);
  if (!columns.nested || disc.centre < columns.widest) return false;
  const int bottom_pixel = floor_div(bottom, rows_per_pixel);
  const DiscRows& rows = disc_rows(disc.bottom - bottom_pixel * rows_per_pixel,
                                   static_cast<int>(height), disc.step, pairs, rows_per_pixel);

  const std::uint8_t value =
      static_cast<std::uint8_t>(area.colours == 2 ? (disc.colour & 1) : (disc.colour & 15));
  // All in locals: the bytes written could be anything to the compiler, and
  // would make it read again whatever lies in memory.
  const int area_top = area.top, area_bottom = area.bottom;
  const int left = area.left, right = area.right - 1;
  const int y0 = area_top + bottom_pixel;
  const int x0 = left + centre_pixel;
  const int stride = width_px();
  const int cell_height = area.cell_height;
  std::uint8_t* const pixels = m_pixels.data();
  std::uint8_t* const drawn = m_drawn.data();
  const int* const offsets = rows.offset.data();
  const int* const row_pairs = rows.pair.data();
  const int* const from = columns.from.data();
  const int* const to = columns.to.data();
  const int count = rows.count;
  // The cells of the current row of cells that the disc covers; the rows
  // come in ascending order, so a row of cells ends at a known pixel row.
  // Drawing in colour 0 only erases; it is no colour of its own to show.
  int cell_row = -1, cells_end = 0, first = 0, last = -1;
  for (int i = 0; i < count; ++i) {
    const int y = y0 + offsets[i];
    if (y < area_top) continue;
    if (y >= area_bottom) break;
    const int pair = row_pairs[i];
    const int lo = std::max(x0 + from[pair], left);
    const int hi = std::min(x0 + to[pair], right);
    if (lo > hi) continue;
    fill_run(pixels + static_cast<std::ptrdiff_t>(y) * stride + lo, hi - lo + 1, value);
    if (y >= cells_end) {
      if (value != 0 && first <= last)
        std::fill(drawn + cell_row * kCols + first / kCellWidthPx,
                  drawn + cell_row * kCols + last / kCellWidthPx + 1, value);
      cell_row = y / cell_height;
      cells_end = (cell_row + 1) * cell_height;
      first = lo;
      last = hi;
    } else {
      first = std::min(first, lo);
      last = std::max(last, hi);
    }
  }
  if (value != 0 && first <= last)
    std::fill(drawn + cell_row * kCols + first / kCellWidthPx,
              drawn + cell_row * kCols + last / kCellWidthPx + 1, value);
  return true;
}

// A disc chord by chord: the chords of one colour set the same pixels in
// any order, so those that fall in one pixel row are joined and each row is
// filled once.
template <int RowsPerPixel, int ColumnsPerPixel>
void PcScreen::fill_disc_chords(const LineArea& area, const ScreenDisc& disc) {
  std::vector<ScreenChord> chords;
  chords.reserve(2 * disc.profile.size());
  disc.for_each_chord([&](int row, int col1, int col2) { chords.push_back({row, col1, col2}); });
  fill_chords<RowsPerPixel, ColumnsPerPixel>(area, chords, disc.colour);
}

template <int RowsPerPixel, int ColumnsPerPixel>
void PcScreen::fill_chords(const LineArea& area, std::span<const ScreenChord> chords, int colour) {
  const int rows_per_pixel = RowsPerPixel != 0 ? RowsPerPixel : area.rows_per_pixel;
  const int columns_per_pixel = ColumnsPerPixel != 0 ? ColumnsPerPixel : area.columns_per_pixel;
  const std::uint8_t value =
      static_cast<std::uint8_t>(area.colours == 2 ? (colour & 1) : (colour & 15));
  // Each chord's pixel row and run, clipped to the area as draw_line clips
  // them; then, when every run overlaps or touches every other, each pixel
  // row is one run from the leftmost to the rightmost pixel of its chords,
  // and each row of cells marks one stretch of cells drawn. The chords of a
  // disc always are such runs: each holds the pixel column of the disc's
  // centre (or the edge of the area nearest to it). Other chords go row by
  // row as they come.
  constexpr std::size_t kMaxChords = 64;
  if (chords.size() > kMaxChords) {
    fill_chords_row_by_row<RowsPerPixel, ColumnsPerPixel>(area, chords, value);
    return;
  }
  std::array<int, kMaxChords> ys, los, his;
  int count = 0;
  int y_min = area.bottom, y_max = area.top - 1;
  int lo_max = area.left, hi_min = area.right - 1;
  for (const ScreenChord& c : chords) {
    const int y = area.top + c.row / rows_per_pixel;
    const int x1 = area.left + c.col1 / columns_per_pixel;
    const int x2 = area.left + c.col2 / columns_per_pixel;
    const int lo = std::max(std::min(x1, x2), area.left);
    const int hi = std::min(std::max(x1, x2), area.right - 1);
    if (y < area.top || y >= area.bottom || lo > hi) continue;
    ys[count] = y;
    los[count] = lo;
    his[count] = hi;
    ++count;
    y_min = std::min(y_min, y);
    y_max = std::max(y_max, y);
    lo_max = std::max(lo_max, lo);
    hi_min = std::min(hi_min, hi);
  }
  if (count == 0) return;
  if (lo_max > hi_min + 1) {
    fill_chords_row_by_row<RowsPerPixel, ColumnsPerPixel>(area, chords, value);
    return;
  }
  // The rows lie inside the area, which is at most the screen's height.
  constexpr int kMaxRows = 350;
  std::array<int, kMaxRows> from, to;
  const int rows = y_max - y_min + 1;
  std::fill_n(from.begin(), rows, area.right);
  std::fill_n(to.begin(), rows, area.left - 1);
  for (int i = 0; i < count; ++i) {
    const int r = ys[i] - y_min;
    from[r] = std::min(from[r], los[i]);
    to[r] = std::max(to[r], his[i]);
  }
  const int stride = width_px();
  std::uint8_t* const pixels = m_pixels.data() + static_cast<std::ptrdiff_t>(y_min) * stride;
  for (int r = 0; r < rows; ++r) {
    if (to[r] >= from[r])
      std::memset(pixels + static_cast<std::ptrdiff_t>(r) * stride + from[r], value,
                  static_cast<std::size_t>(to[r] - from[r] + 1));
  }
  // Drawing in colour 0 only erases; it is no colour of its own to show.
  if (value == 0) return;
  const int cell_height = area.cell_height;
  for (int r = 0; r < rows;) {
    const int cell_row = (y_min + r) / cell_height;
    const int end = std::min(rows, (cell_row + 1) * cell_height - y_min);
    int first = area.right, last = area.left - 1;
    for (; r < end; ++r) {
      first = std::min(first, from[r]);
      last = std::max(last, to[r]);
    }
    if (first > last) continue;
    std::uint8_t* drawn = &m_drawn[cell_row * kCols];
    std::fill(drawn + first / kCellWidthPx, drawn + last / kCellWidthPx + 1, value);
  }
}

template <int RowsPerPixel, int ColumnsPerPixel>
void PcScreen::fill_chords_row_by_row(const LineArea& area, std::span<const ScreenChord> chords,
                                      std::uint8_t value) {
  const int rows_per_pixel = RowsPerPixel != 0 ? RowsPerPixel : area.rows_per_pixel;
  const int columns_per_pixel = ColumnsPerPixel != 0 ? ColumnsPerPixel : area.columns_per_pixel;
  // The run of each pixel row between the first two chords (a disc's bottom
  // and top edges), gathered before the rows are filled; a row outside them,
  // or a second run in a row that does not touch the first, is filled at once
  // (one colour: the order of the fills does not matter).
  constexpr int kMaxRows = 128;
  std::array<int, kMaxRows> from, to;
  const int y0 = area.top + chords[0].row / rows_per_pixel;
  const int y1 = chords.size() > 1 ? area.top + chords[1].row / rows_per_pixel : y0;
  const int base = std::min(y0, y1);
  const int rows = std::min(std::abs(y0 - y1) + 1, kMaxRows);
  std::fill_n(to.begin(), rows, -1);
  int first = rows, last = -1;
  for (const ScreenChord& c : chords) {
    // The pixels draw_line maps the ends to, clipped to the area.
    const int y = area.top + c.row / rows_per_pixel;
    if (y < area.top || y >= area.bottom) continue;
    const int x1 = area.left + c.col1 / columns_per_pixel;
    const int x2 = area.left + c.col2 / columns_per_pixel;
    const int lo = std::max(std::min(x1, x2), area.left);
    const int hi = std::min(std::max(x1, x2), area.right - 1);
    if (lo > hi) continue;
    const int i = y - base;
    if (i < 0 || i >= rows) {
      fill_row(y, lo, hi, value);
    } else if (to[i] < 0) {
      from[i] = lo;
      to[i] = hi;
      first = std::min(first, i);
      last = std::max(last, i);
    } else if (lo <= to[i] + 1 && hi >= from[i] - 1) {
      from[i] = std::min(from[i], lo);
      to[i] = std::max(to[i], hi);
    } else {
      fill_row(y, from[i], to[i], value);
      from[i] = lo;
      to[i] = hi;
    }
  }
  for (int i = first; i <= last; ++i) {
    if (to[i] >= 0) fill_row(base + i, from[i], to[i], value);
  }
}

}  // namespace orbiteka

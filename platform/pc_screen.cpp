#include "platform/pc_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/cp437.h"
#include "platform/vga_font.h"

namespace orbiteka {

namespace {

constexpr std::uint8_t kTopLeft = 0xDA;
constexpr std::uint8_t kTopRight = 0xBF;
constexpr std::uint8_t kBottomLeft = 0xC0;
constexpr std::uint8_t kBottomRight = 0xD9;
constexpr std::uint8_t kHorizontal = 0xC4;
constexpr std::uint8_t kVertical = 0xB3;

constexpr int kCellWidthPx = 8;
constexpr int kTabStop = 8;

// A row of a glyph (its leftmost pixel the high bit) as its eight pixels
// in order: 0xFF where the glyph is lit, 0 elsewhere.
constexpr auto kGlyphRowMasks = [] {
  std::array<std::array<std::uint8_t, kCellWidthPx>, 256> masks{};
  for (int bits = 0; bits < 256; ++bits)
    for (int x = 0; x < kCellWidthPx; ++x) masks[bits][x] = (bits & (0x80 >> x)) != 0 ? 0xFF : 0;
  return masks;
}();

// One row of the graphics mode table.
struct ModeInfo {
  int video_mode;
  int height_px;
  int rows_per_pixel;     // virtual rows per pixel row
  int columns_per_pixel;  // virtual columns per pixel column
  int colours;
};

// The modes this screen takes: the 640-wide ones. The 320-wide modes 1 and 3
// (40 columns) are refused, as an adapter refuses a mode it cannot show; the
// program never asks for them.
const ModeInfo* mode_info(int mode) {
  static constexpr ModeInfo kMode2{6, 200, 160, 50, 2};
  static constexpr ModeInfo kMode4{14, 200, 160, 50, 16};
  static constexpr ModeInfo kMode5{16, 350, 92, 50, 16};
  switch (mode) {
    case 2:
      return &kMode2;
    case 4:
      return &kMode4;
    case 5:
      return &kMode5;
    default:
      return nullptr;
  }
}

std::string describe(int number, int row, int col, int height, int width) {
  return "window " + std::to_string(number) + " at row " + std::to_string(row) + ", column " +
         std::to_string(col) + ", " + std::to_string(height) + " high, " + std::to_string(width) +
         " wide";
}

}  // namespace

PcScreen::PcScreen() {
  m_cells.fill(Cell{});
  m_text_saved.fill(Cell{});
  m_drawn.fill(0);
  Window whole;
  whole.number = 0;
  whole.height = kRows;
  whole.width = kCols;
  whole.screen_attr = 7;
  whole.attr = 7;
  m_windows.push_back(std::move(whole));
}

PcScreen::Window& PcScreen::current() {
  return m_windows[m_current];
}
const PcScreen::Window& PcScreen::current() const {
  return m_windows[m_current];
}

void PcScreen::fail(const char* what) const {
  std::fprintf(stderr, "orbiteka: programming error in the screen: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

// --- Windows ---------------------------------------------------------------

void PcScreen::make_window(int number, std::uint8_t screen_attr, std::uint8_t frame_attr,
                           std::string_view title, int row, int col, int height, int width) {
  if (number < 1 || number > 127) {
    fail(("window number " + std::to_string(number) + " is outside 1..127").c_str());
  }
  const int min_size = frame_attr != 0 ? 3 : 1;
  if (row < 0 || col < 0 || height < min_size || width < min_size || row + height > kRows ||
      col + width > columns()) {
    fail((describe(number, row, col, height, width) + " does not fit the screen").c_str());
  }
  const auto live =
      std::count_if(m_windows.begin(), m_windows.end(), [](const Window& w) { return w.alive; });
  if (live >= kMaxWindows) {
    fail(("window " + std::to_string(number) + " would be window " +
          std::to_string(kMaxWindows + 1) + "; at most " + std::to_string(kMaxWindows) +
          " windows, the whole screen included, may exist")
             .c_str());
  }

  Window w;
  w.number = number;
  w.row = row;
  w.col = col;
  w.height = height;
  w.width = width;
  w.screen_attr = screen_attr;
  w.frame_attr = frame_attr;
  w.attr = screen_attr;
  w.previous = m_current;

  w.saved.reserve(static_cast<std::size_t>(height) * width);
  w.saved_drawn.reserve(static_cast<std::size_t>(height) * width);
  for (int r = row; r < row + height; ++r) {
    for (int c = col; c < col + width; ++c) {
      w.saved.push_back(cell_at(r, c));
      w.saved_drawn.push_back(m_drawn[r * kCols + c]);
    }
  }
  if (in_graphics()) {
    paint_pending_text();
    const int ch = cell_height_px();
    w.saved_screen = m_screen_serial;
    w.saved_pixels.reserve(static_cast<std::size_t>(height) * ch * width * kCellWidthPx);
    for (int y = row * ch; y < (row + height) * ch; ++y) {
      for (int x = col * kCellWidthPx; x < (col + width) * kCellWidthPx; ++x) {
        w.saved_pixels.push_back(m_pixels[static_cast<std::size_t>(y) * width_px() + x]);
      }
    }
  }

  if (frame_attr != 0) {
    const int bottom = row + height - 1;
    const int right = col + width - 1;
    set_cell(row, col, {kTopLeft, frame_attr});
    set_cell(row, right, {kTopRight, frame_attr});
    set_cell(bottom, col, {kBottomLeft, frame_attr});
    set_cell(bottom, right, {kBottomRight, frame_attr});
    for (int c = col + 1; c < right; ++c) {
      set_cell(row, c, {kHorizontal, frame_attr});
      set_cell(bottom, c, {kHorizontal, frame_attr});
    }
    for (int r = row + 1; r < bottom; ++r) {
      set_cell(r, col, {kVertical, frame_attr});
      set_cell(r, right, {kVertical, frame_attr});
    }
    const int inner = width - 2;
    const std::string_view shown = title.substr(0, std::min<std::size_t>(title.size(), inner));
    const int lead = (inner - static_cast<int>(shown.size())) / 2;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      set_cell(row, col + 1 + lead + static_cast<int>(i),
               {static_cast<std::uint8_t>(shown[i]), frame_attr});
    }
  }

  m_windows.push_back(std::move(w));
  m_current = static_cast<int>(m_windows.size()) - 1;
  const Window& made = current();
  clear_area(made, 0, 0, made.inner_height(), made.inner_width(), screen_attr);
}

bool PcScreen::shift_window(int number) {
  if (number < 1 || number > 127) {
    fail(("shift_window to number " + std::to_string(number) + ", outside 1..127").c_str());
  }
  for (int i = static_cast<int>(m_windows.size()) - 1; i > 0; --i) {
    if (m_windows[i].alive && m_windows[i].number == number) {
      m_current = i;
      return true;
    }
  }
  return false;
}

bool PcScreen::remove_window() {
  if (m_current == 0) return false;
  Window& w = current();
  // The pixels come back only on the screen they were taken from; after a
  // mode switch (or from text mode) they mean nothing, and the cells given
  // back are written anew instead.
  const bool pixels_kept =
      in_graphics() && w.saved_screen == m_screen_serial && !w.saved_pixels.empty();
  std::size_t i = 0;
  for (int r = w.row; r < w.row + w.height; ++r) {
    for (int c = w.col; c < w.col + w.width; ++c, ++i) {
      if (pixels_kept) {
        cell_at(r, c) = w.saved[i];
        m_drawn[r * kCols + c] = w.saved_drawn[i];
        set_pending(r * kCols + c, false);  // the saved pixels were painted
      } else {
        set_cell(r, c, w.saved[i]);
      }
    }
  }
  if (pixels_kept) {
    const int ch = cell_height_px();
    i = 0;
    for (int y = w.row * ch; y < (w.row + w.height) * ch; ++y) {
      for (int x = w.col * kCellWidthPx; x < (w.col + w.width) * kCellWidthPx; ++x) {
        m_pixels[static_cast<std::size_t>(y) * width_px() + x] = w.saved_pixels[i++];
      }
    }
  }
  w.alive = false;
  w.saved = {};
  w.saved_drawn = {};
  w.saved_pixels = {};
  // The window that was current before this one may itself be gone: fall
  // back along the chain to one that still exists (the whole screen always does).
  int previous = w.previous;
  while (!m_windows[previous].alive) previous = m_windows[previous].previous;
  m_current = previous;
  return true;
}

void PcScreen::clear_window() {
  Window& w = current();
  clear_area(w, 0, 0, w.inner_height(), w.inner_width(), w.attr);
  w.cur_row = 0;
  w.cur_col = 0;
}

void PcScreen::set_cursor(int row, int col) {
  Window& w = current();
  w.cur_row = std::clamp(row, 0, w.inner_height() - 1);
  w.cur_col = std::clamp(col, 0, w.inner_width() - 1);
}

void PcScreen::set_attribute(std::uint8_t attr) {
  current().attr = attr;
}
std::uint8_t PcScreen::attribute() const {
  return current().attr;
}
int PcScreen::current_window_number() const {
  return current().number;
}
int PcScreen::inner_height() const {
  return current().inner_height();
}
int PcScreen::inner_width() const {
  return current().inner_width();
}
int PcScreen::cursor_row() const {
  return current().cur_row;
}
int PcScreen::cursor_col() const {
  return current().cur_col;
}
int PcScreen::cursor_screen_row() const {
  return current().inner_row() + current().cur_row;
}
int PcScreen::cursor_screen_col() const {
  return current().inner_col() + current().cur_col;
}

void PcScreen::clear_area(const Window& w, int top, int left, int height, int width,
                          std::uint8_t attr) {
  for (int r = top; r < top + height; ++r) {
    for (int c = left; c < left + width; ++c) {
      set_cell(w.inner_row() + r, w.inner_col() + c, {' ', attr});
    }
  }
}

void PcScreen::set_cell(int row, int col, Cell value) {
  cell_at(row, col) = value;
  m_drawn[row * kCols + col] = 0;
  if (in_graphics()) set_pending(row * kCols + col, true);
}

void PcScreen::paint_pending_cells() const {
  for (int i = 0; i < kRows * kCols; ++i) {
    if (!m_pending[i]) continue;
    paint_glyph(i / kCols, i % kCols);
    m_pending[i] = false;
  }
  m_pending_cells = 0;
}

void PcScreen::paint_glyph(int row, int col) const {
  // The adapter writes a character as a whole cell: the glyph's pixels in
  // the foreground colour (the lit colour in the two-colour mode), all
  // others in colour 0, whatever was drawn there before.
  const Cell& value = m_cells[row * kCols + col];
  const int ch = cell_height_px();
  const std::uint8_t fg = mode_info(m_mode)->colours == 2
                              ? std::uint8_t{1}
                              : static_cast<std::uint8_t>(value.attr & 0x0F);
  // Each glyph row's eight pixels at once: its mask with the colour in every
  // byte.
  const std::uint64_t colour = 0x0101010101010101ull * fg;
  std::uint8_t* line =
      m_pixels.data() + static_cast<std::ptrdiff_t>(row * ch) * width_px() + col * kCellWidthPx;
  for (int gy = 0; gy < ch; ++gy, line += width_px()) {
    const std::uint8_t bits = ch == 14 ? kVgaFont14[value.ch][gy] : kVgaFont8[value.ch][gy];
    std::uint64_t pixels;
    std::memcpy(&pixels, kGlyphRowMasks[bits].data(), sizeof pixels);
    pixels &= colour;
    std::memcpy(line, &pixels, sizeof pixels);
  }
}

void PcScreen::scroll_up(Window& w) {
  const int top = w.inner_row();
  const int left = w.inner_col();
  const int height = w.inner_height();
  const int width = w.inner_width();
  for (int r = top; r < top + height - 1; ++r) {
    std::copy_n(&cell_at(r + 1, left), width, &cell_at(r, left));
    std::copy_n(&m_drawn[(r + 1) * kCols + left], width, &m_drawn[r * kCols + left]);
  }
  // The pixels move with the text, drawing and all; the blank line written
  // at the bottom then clears its own. A cell whose glyph is still to be
  // painted has no pixels worth moving: it stays to be painted, one row up.
  if (in_graphics()) {
    const int ch = cell_height_px();
    const int stride = width_px();
    for (int r = top; r < top + height - 1; ++r) {
      // A row of text written since the last look at the pixels (a listing
      // that scrolls on) moves as marks alone.
      bool* const below = &m_pending[(r + 1) * kCols + left];
      bool* const here = &m_pending[r * kCols + left];
      if (std::all_of(below, below + width, [](bool pending) { return pending; })) {
        m_pending_cells += width - static_cast<int>(std::count(here, here + width, true));
        std::fill_n(here, width, true);
        continue;
      }
      for (int c = left; c < left + width; ++c) {
        const int from = (r + 1) * kCols + c;
        set_pending(r * kCols + c, m_pending[from]);
        if (m_pending[from]) continue;
        auto to =
            m_pixels.begin() + static_cast<std::ptrdiff_t>(r) * ch * stride + c * kCellWidthPx;
        for (int gy = 0; gy < ch; ++gy, to += stride)
          std::copy_n(to + static_cast<std::ptrdiff_t>(ch) * stride, kCellWidthPx, to);
      }
    }
  }
  clear_area(w, height - 1, 0, 1, width, w.attr);
}

// --- Text output -----------------------------------------------------------

void PcScreen::put_char(std::uint8_t c) {
  if (c == '\r') return;
  if (c == '\n') {
    new_line();
    return;
  }
  if (c == '\t') {
    // At least one blank, then up to the next tab stop; a wrap lands on
    // column 0, which is a stop too.
    do {
      put_char(' ');
    } while (current().cur_col % kTabStop != 0);
    return;
  }
  Window& w = current();
  set_cell(w.inner_row() + w.cur_row, w.inner_col() + w.cur_col, {c, w.attr});
  ++w.cur_col;
  if (w.cur_col >= w.inner_width()) new_line();
}

void PcScreen::write(std::string_view text) {
  for (char c : text) put_char(static_cast<std::uint8_t>(c));
}

void PcScreen::new_line() {
  Window& w = current();
  if (w.cur_col < w.inner_width()) {
    clear_area(w, w.cur_row, w.cur_col, 1, w.inner_width() - w.cur_col, w.attr);
  }
  w.cur_col = 0;
  if (w.cur_row + 1 < w.inner_height()) {
    ++w.cur_row;
  } else {
    scroll_up(w);
  }
}

// --- Graphics --------------------------------------------------------------

bool PcScreen::enter_graphics(int mode, int palette, int background) {
  if (mode < 1 || mode > 5) {
    fail(("graphics mode " + std::to_string(mode) + " is outside 1..5").c_str());
  }
  const ModeInfo* info = mode_info(mode);
  if (info == nullptr) return false;
  if (!in_graphics()) m_text_saved = m_cells;
  m_mode = mode;
  ++m_screen_serial;
  m_palette = palette;
  m_background = background;
  m_cells.fill(Cell{});
  m_drawn.fill(0);
  m_pending.fill(false);
  m_pending_cells = 0;
  m_pixels.assign(static_cast<std::size_t>(width_px()) * info->height_px, 0);
  return true;
}

void PcScreen::leave_graphics() {
  if (!in_graphics()) return;
  m_mode = 0;
  m_cells = m_text_saved;
  m_drawn.fill(0);
  m_pending.fill(false);
  m_pending_cells = 0;
  m_pixels.clear();
}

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

void PcScreen::draw_glyphs(int x, int y, std::string_view text, int colour) {
  if (!in_graphics()) fail("draw_glyphs called in text mode");
  paint_pending_text();
  const LineArea area = line_area();
  const auto value = static_cast<std::uint8_t>(area.colours == 2 ? (colour & 1) : (colour & 15));
  const int ch = area.cell_height;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    const int left = area.left + x + static_cast<int>(i) * kCellWidthPx;
    for (int gy = 0; gy < ch; ++gy) {
      const int py = area.top + y + gy;
      if (py < area.top || py >= area.bottom) continue;
      const std::uint8_t bits = ch == 14 ? kVgaFont14[c][gy] : kVgaFont8[c][gy];
      for (int gx = 0; gx < kCellWidthPx; ++gx) {
        const int px = left + gx;
        if ((bits & (0x80 >> gx)) == 0 || px < area.left || px >= area.right) continue;
        m_pixels[static_cast<std::size_t>(py) * width_px() + px] = value;
        if (value != 0) m_drawn[(py / ch) * kCols + px / kCellWidthPx] = value;
      }
    }
  }
}

PcScreen::LineArea PcScreen::line_area() const {
  const ModeInfo& info = *mode_info(m_mode);
  const Window& w = current();
  const int ch = cell_height_px();
  LineArea area;
  area.top = w.inner_row() * ch;
  area.left = w.inner_col() * kCellWidthPx;
  area.bottom = area.top + w.inner_height() * ch;
  area.right = area.left + w.inner_width() * kCellWidthPx;
  area.rows_per_pixel = info.rows_per_pixel;
  area.columns_per_pixel = info.columns_per_pixel;
  area.colours = info.colours;
  area.cell_height = ch;
  return area;
}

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

// Sets the n bytes from p on to the value: the short runs of a disc's rows
// in a few overlapping stores rather than a call.
[[gnu::always_inline]] inline void fill_run(std::uint8_t* p, int n, std::uint8_t value) {
  if (n > 64) {
    std::memset(p, value, static_cast<std::size_t>(n));
    return;
  }
  std::uint8_t pattern[16];
  std::memset(pattern, value, sizeof pattern);
  if (n >= 16) {
    // Two stores from the ends cover up to 32 bytes, four up to 64.
    std::memcpy(p, pattern, 16);
    std::memcpy(p + n - 16, pattern, 16);
    if (n > 32) {
      std::memcpy(p + 16, pattern, 16);
      std::memcpy(p + n - 32, pattern, 16);
    }
  } else if (n >= 8) {
    std::memcpy(p, pattern, 8);
    std::memcpy(p + n - 8, pattern, 8);
  } else if (n >= 4) {
    std::memcpy(p, pattern, 4);
    std::memcpy(p + n - 4, pattern, 4);
  } else {
    for (int i = 0; i < n; ++i) p[i] = value;
  }
}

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
  int low = disc.bottom, high = disc.top;
  for (const int p : disc.profile) {
    low -= disc.step;
    high += disc.step;
    const int half = p * disc.width_step;
    chords.push_back({low, disc.centre + half, disc.centre - half});
    chords.push_back({high, disc.centre + half, disc.centre - half});
  }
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

int PcScreen::video_mode() const {
  if (!in_graphics()) return 3;
  return mode_info(m_mode)->video_mode;
}

int PcScreen::graphics_mode() const {
  return m_mode;
}
int PcScreen::palette() const {
  return m_palette;
}
int PcScreen::background() const {
  return m_background;
}
int PcScreen::width_px() const {
  return kCols * kCellWidthPx;
}
int PcScreen::height_px() const {
  return in_graphics() ? mode_info(m_mode)->height_px : 350;
}
int PcScreen::cell_height_px() const {
  return height_px() == 350 ? 14 : 8;
}
int PcScreen::virtual_rows_per_pixel() const {
  return in_graphics() ? mode_info(m_mode)->rows_per_pixel : 0;
}
int PcScreen::virtual_columns_per_pixel() const {
  return in_graphics() ? mode_info(m_mode)->columns_per_pixel : 0;
}
int PcScreen::columns() const {
  return kCols;
}

std::uint8_t PcScreen::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_px() || y >= height_px() || m_pixels.empty()) return 0;
  paint_pending_text();
  return m_pixels[static_cast<std::size_t>(y) * width_px() + x];
}

// --- Cells -----------------------------------------------------------------

const Cell& PcScreen::cell(int row, int col) const {
  if (row < 0 || row >= kRows || col < 0 || col >= kCols) {
    fail(("cell (" + std::to_string(row) + ", " + std::to_string(col) + ") is off the screen")
             .c_str());
  }
  return m_cells[row * kCols + col];
}

std::uint8_t PcScreen::drawn_colour(int row, int col) const {
  if (row < 0 || row >= kRows || col < 0 || col >= kCols) return 0;
  return m_drawn[row * kCols + col];
}

std::string PcScreen::row_text(int row) const {
  std::string bytes;
  for (int c = 0; c < kCols; ++c) bytes.push_back(static_cast<char>(cell(row, c).ch));
  const auto end = bytes.find_last_not_of(std::string_view("\0 ", 2));
  bytes.resize(end == std::string::npos ? 0 : end + 1);
  return cp437_to_utf8(bytes);
}

std::string PcScreen::screen_text() const {
  std::string out;
  for (int r = 0; r < kRows; ++r) {
    out += row_text(r);
    out += '\n';
  }
  return out;
}

}  // namespace orbiteka

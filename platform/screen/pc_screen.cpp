#include "platform/screen/pc_screen.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "platform/base/cp437.h"
#include "platform/fonts/vga_font.h"

namespace orbiteka {

// The glyphs are painted late: a written cell is only marked, and its glyph
// goes into the pixels the next time anything reads or draws pixels. A long
// listing that scrolls a window thousands of times then moves cells, not
// pixels, and paints the window once; the pixels are the same as if every
// character had been painted at once.

namespace {

constexpr std::uint8_t kTopLeft = 0xDA;
constexpr std::uint8_t kTopRight = 0xBF;
constexpr std::uint8_t kBottomLeft = 0xC0;
constexpr std::uint8_t kBottomRight = 0xD9;
constexpr std::uint8_t kHorizontal = 0xC4;
constexpr std::uint8_t kVertical = 0xB3;

constexpr int kCellWidthPx = PcScreen::kCellWidthPx;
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

void PcScreen::set_to(const PcScreen& other) {
  if (this == &other) return;
  // A window the copy does not have gives its buffer to the spares; one it
  // has whose buffer is too small for the copy's pixels takes a spare that
  // fits, so that the assignment copies into memory already there.
  for (std::size_t i = 0; i < m_windows.size(); ++i) {
    std::vector<std::uint8_t>& mine = m_windows[i].saved_pixels;
    if (i >= other.m_windows.size()) {
      m_spare_pixels.give(std::move(mine));
      continue;
    }
    const std::size_t needed = other.m_windows[i].saved_pixels.size();
    if (mine.capacity() < needed) {
      m_spare_pixels.give(std::move(mine));
      mine = m_spare_pixels.take(needed);
    }
  }
  *this = other;
}

void PcScreen::SpareBuffers::give(std::vector<std::uint8_t> buffer) {
  if (buffer.capacity() == 0) return;
  buffer.clear();
  if (m_buffers.size() < kKept) {
    m_buffers.push_back(std::move(buffer));
    return;
  }
  // All places taken: the buffer replaces the smallest kept one if larger.
  auto smallest =
      std::min_element(m_buffers.begin(), m_buffers.end(),
                       [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
  if (smallest->capacity() < buffer.capacity()) *smallest = std::move(buffer);
}

std::vector<std::uint8_t> PcScreen::SpareBuffers::take(std::size_t size) {
  auto best = m_buffers.end();
  for (auto it = m_buffers.begin(); it != m_buffers.end(); ++it)
    if (it->capacity() >= size && (best == m_buffers.end() || it->capacity() < best->capacity()))
      best = it;
  std::vector<std::uint8_t> buffer;
  if (best != m_buffers.end()) {
    buffer = std::move(*best);
    m_buffers.erase(best);
  } else {
    buffer.reserve(size);
  }
  return buffer;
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
    const int from = r * kCols + col;
    w.saved.insert(w.saved.end(), m_cells.begin() + from, m_cells.begin() + from + width);
    w.saved_drawn.insert(w.saved_drawn.end(), m_drawn.begin() + from,
                         m_drawn.begin() + from + width);
  }
  if (in_graphics()) {
    paint_pending_text();
    const int ch = cell_height_px();
    w.saved_screen = m_screen_serial;
    const std::size_t row_px = static_cast<std::size_t>(width) * kCellWidthPx;
    w.saved_pixels = m_spare_pixels.take(static_cast<std::size_t>(height) * ch * row_px);
    for (int y = row * ch; y < (row + height) * ch; ++y) {
      const auto from = m_pixels.begin() +
                        static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * width_px() +
                                                    static_cast<std::size_t>(col) * kCellWidthPx);
      w.saved_pixels.insert(w.saved_pixels.end(), from, from + static_cast<std::ptrdiff_t>(row_px));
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
    const std::size_t row_px = static_cast<std::size_t>(w.width) * kCellWidthPx;
    auto from = w.saved_pixels.begin();
    for (int y = w.row * ch; y < (w.row + w.height) * ch; ++y) {
      std::copy(from, from + static_cast<std::ptrdiff_t>(row_px),
                m_pixels.begin() +
                    static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * width_px() +
                                                static_cast<std::size_t>(w.col) * kCellWidthPx));
      from += static_cast<std::ptrdiff_t>(row_px);
    }
  }
  w.alive = false;
  w.saved = {};
  w.saved_drawn = {};
  m_spare_pixels.give(std::move(w.saved_pixels));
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
  if (height <= 0 || width <= 0) return;
  // What set_cell does cell by cell (blanks, no drawing, and in graphics
  // every glyph to be painted), a row at a time: windows are cleared at
  // almost every key.
  const bool graphics = in_graphics();
  std::array<Cell, kCols> blanks;
  std::fill_n(blanks.begin(), width, Cell{' ', attr});
  const int first_row = w.inner_row() + top;
  const auto n = static_cast<std::size_t>(width);
  for (int r = first_row; r < first_row + height; ++r) {
    const int from = r * kCols + w.inner_col() + left;
    std::memcpy(&m_cells[from], blanks.data(), n * sizeof(Cell));
    std::memset(&m_drawn[from], 0, n);
    if (!graphics) continue;
    bool* const pending = &m_pending[from];
    m_pending_cells += std::memchr(pending, true, n) == nullptr
                           ? width
                           : width - static_cast<int>(std::count(pending, pending + width, true));
    std::memset(pending, true, n);
  }
}

void PcScreen::set_cell(int row, int col, Cell value) {
  cell_at(row, col) = value;
  m_drawn[row * kCols + col] = 0;
  if (in_graphics()) set_pending(row * kCols + col, true);
}

namespace {

// The characters whose glyphs have no pixel set, in the 8-row font and in
// the 14-row one.
const std::array<std::bitset<256>, 2>& blank_glyphs() {
  static const std::array<std::bitset<256>, 2> blanks = [] {
    std::array<std::bitset<256>, 2> made;
    for (int c = 0; c < 256; ++c) {
      made[0][static_cast<std::size_t>(c)] = std::all_of(
          std::begin(kVgaFont8[c]), std::end(kVgaFont8[c]), [](auto b) { return b == 0; });
      made[1][static_cast<std::size_t>(c)] = std::all_of(
          std::begin(kVgaFont14[c]), std::end(kVgaFont14[c]), [](auto b) { return b == 0; });
    }
    return made;
  }();
  return blanks;
}

}  // namespace

void PcScreen::paint_pending_cells() const {
  const int ch = cell_height_px();
  // A cleared window is all blanks, whose cells are painted a run of them
  // at a time, colour 0.
  const std::bitset<256>& blank = blank_glyphs()[ch == 14 ? 1 : 0];
  for (int row = 0; row < kRows; ++row) {
    const int start = row * kCols;
    for (int col = 0; col < kCols;) {
      const int i = start + col;
      if (!m_pending[i]) {
        ++col;
        continue;
      }
      m_pending[i] = false;
      if (!blank[m_cells[i].ch]) {
        paint_glyph(row, col);
        ++col;
        continue;
      }
      int end = col + 1;
      while (end < kCols && m_pending[start + end] && blank[m_cells[start + end].ch])
        m_pending[start + end++] = false;
      std::uint8_t* line =
          m_pixels.data() + static_cast<std::ptrdiff_t>(row * ch) * width_px() + col * kCellWidthPx;
      for (int gy = 0; gy < ch; ++gy, line += width_px())
        std::memset(line, 0, static_cast<std::size_t>(end - col) * kCellWidthPx);
      col = end;
    }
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

// The in-memory PC screen that every backend shows: 25 rows of 80 character
// cells with attribute bytes, numbered text windows with frames, titles,
// saved cells and scrolling, and the graphics modes (640x200 two-colour,
// 640x200 and 640x350 sixteen-colour) with a pixel framebuffer on which lines
// are drawn in a virtual 0..31999 space clipped to the current window.
//
// In a graphics mode text is painted into the pixels as it is written, as
// the adapter does: each character written (blanks, frames and clearing
// included) covers its whole cell with its glyph in the foreground colour
// on colour 0. Cells nothing has written since a drawing still show the
// drawing, and lines drawn later lie over the text. Scrolling a window
// moves its pixels with its text.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/screen_shapes.h"

namespace orbiteka {

// One chord of a disc: a horizontal line at virtual row `row` from column
// col1 to col2.
struct ScreenChord {
  int row = 0, col1 = 0, col2 = 0;
};

// A filled disc in one colour, as draw_discs takes it.
struct ScreenDisc : ChordDisc {
  int colour = 0;
};

// A run of pixels x0..x1 of pixel row y in a colour, in pixels of the
// current window's inner area (its top-left pixel is 0, 0), as draw_runs
// takes it; none when x0 > x1.
struct ScreenRun {
  int y = 0, x0 = 0, x1 = 0;
  int colour = 0;
};

// The pixels of the current window's inner area, and its cells, that the
// runs painted through PcScreen::draw_runs_beneath have set so far: the
// runs that came later in the drawing, when a drawing is painted from its
// last run back to its first.
class RunCover {
 public:
  // Holds nothing.
  void clear();
  // Whether every pixel of rows y0..y1 and columns x0..x1 of the window's
  // inner area is set and, when `cells`, every cell they lie in is marked
  // drawn. A run within them, painted beneath, would change nothing.
  bool hides(int y0, int y1, int x0, int x1, bool cells) const;
  // hides(y, y, x0, x1, cells) of each row y from y0 to y1, into hidden[y -
  // y0], with the row's bits of the columns worked out once for all rows.
  void hidden_rows(int y0, int y1, int x0, int x1, bool cells, bool* hidden) const;

 private:
  friend class PcScreen;
  static constexpr int kMaxRows = 350, kWords = 640 / 64;  // the largest screen
  static constexpr int kMaxCellRows = 25, kCellWords = 2;  // 80 cells a row, a bit a cell
  // The cells marked drawn, and each pixel row's row of cells: both in
  // the window's rows (of pixels and of cells), so that a test of a box
  // reads a few words rather than a flag a cell and divides nothing.
  void set_cell_height(int cell_height);
  // Whether every cell of the box is marked drawn.
  bool cells_marked(int y0, int y1, int x0, int x1) const;
  std::array<std::uint64_t, kMaxRows * kWords> m_pixels{};  // a bit a pixel
  std::array<std::uint64_t, kMaxCellRows * kCellWords> m_cells{};
  int m_cell_height = 0;  // the screen's, set as runs are painted
  std::array<std::uint8_t, kMaxRows> m_cell_row{};
  int m_first = kMaxRows, m_last = -1;  // the rows holding set pixels
};

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 7;  // bits 0-3 foreground, 4-6 background, 7 blink
  bool operator==(const Cell&) const = default;
};

class PcScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  static constexpr int kMaxWindows = 30;  // the whole screen included
  static constexpr int kCellWidthPx = 8;  // a character cell's width in pixels, in every mode

  PcScreen();

  // Becomes a copy of `other` as plain assignment does, but keeps the
  // memory its windows saved pixels in, for the windows of the copy and the
  // ones made after: for a screen set back again and again to the same
  // start (the fuzzing tools run every input on one).
  void set_to(const PcScreen& other);

  // --- Windows. Misuse (a geometry that does not fit, a 31st window, a
  // number outside 1..127) is a programming error that stops the program.
  void make_window(int number, std::uint8_t screen_attr, std::uint8_t frame_attr,
                   std::string_view title, int row, int col, int height, int width);
  // Makes the most recent live window with that number current; false when none.
  bool shift_window(int number);
  // Removes the current window, restoring the cells it covered; false when the
  // current window is the whole screen.
  bool remove_window();
  void clear_window();
  void set_cursor(int row, int col);
  void set_attribute(std::uint8_t attr);
  std::uint8_t attribute() const;
  int current_window_number() const;  // 0 for the whole screen
  int inner_height() const;
  int inner_width() const;
  int cursor_row() const;  // inside the current window
  int cursor_col() const;
  int cursor_screen_row() const;  // absolute cell position of the cursor
  int cursor_screen_col() const;

  // --- Text output to the current window at its cursor. CR is dropped, LF
  // acts as new_line, TAB writes blanks to the next multiple of 8; writing
  // in the last column wraps, writing below the last line scrolls the window.
  void put_char(std::uint8_t c);
  void write(std::string_view text);
  // Blanks the rest of the line, then moves to column 0 of the next line
  // (scrolling the window on its last line).
  void new_line();

  // --- Graphics. mode: 2 (640x200, 2 colours), 4 (640x200, 16), 5 (640x350, 16);
  // 1 and 3 are the 320-wide modes. false when the mode is not supported.
  bool enter_graphics(int mode, int palette, int background);
  // Back to text mode with the text screen as it was before the first
  // enter_graphics; nothing happens in text mode.
  void leave_graphics();
  // Draws a line between two virtual points (row, column 0..31999 relative to
  // the current window's inner area), clipped to that area. Programming error
  // in text mode.
  void draw_line(int row1, int col1, int row2, int col2, int colour);
  // The lines one after the other, exactly as that many draw_line calls.
  void draw_lines(std::span<const ScreenLine> lines);
  // The discs one after the other, each exactly as draw_line(row, col1, row,
  // col2, colour) for each of its chords.
  void draw_discs(std::span<const ScreenDisc> discs);
  // The runs one after the other, each exactly as draw_line(y * rows, x0 *
  // columns, y * rows, x1 * columns, colour) with the mode's virtual units per
  // pixel: the pixels of the run that lie in the area, and the cells drawn.
  // For shapes that are worked out in pixels.
  void draw_runs(std::span<const ScreenRun> runs);
  // The runs as draw_runs paints them, but beneath what the cover holds: a
  // pixel or cell the cover holds keeps what it shows, as though these runs
  // had been drawn before the ones that set the cover; then the cover holds
  // the runs' pixels and cells too. A stretch of draw_runs calls made in
  // reverse order through this, with a cover cleared before, leaves the
  // pixels and the cells drawn as the calls do; it paints each pixel once.
  void draw_runs_beneath(std::span<const ScreenRun> runs, RunCover& cover);
  // Paints the glyphs of the text (bytes of the PC character set) in the
  // colour over the pixels, their top-left corner at pixel (x, y) of the
  // current window's inner area, clipped to that area; the glyphs' unlit
  // pixels and the cells' characters stay as they are (a label drawn on a
  // picture). Programming error in text mode.
  void draw_glyphs(int x, int y, std::string_view text, int colour);
  // 3 in text mode, 6 / 14 / 16 in graphics modes 2 / 4 / 5 (4 and 13 in 1 / 3).
  int video_mode() const;
  int graphics_mode() const;  // 0 in text mode
  bool in_graphics() const { return graphics_mode() != 0; }
  int palette() const;
  int background() const;
  int width_px() const;        // 640 in every mode the program uses (text mode: 640 at 8x14 cells)
  int height_px() const;       // 200, or 350 in mode 5 and text mode
  int cell_height_px() const;  // 8, or 14 in mode 5 and text mode
  int columns() const;         // 80, or 40 in the 320-wide modes
  // Virtual units (draw_line's 0..31999) per pixel row and per pixel column
  // in the graphics mode: 160 and 50 at 200 lines, 92 and 50 at 350; 0 in
  // text mode.
  int virtual_rows_per_pixel() const;
  int virtual_columns_per_pixel() const;
  std::uint8_t pixel(int x, int y) const;  // colour number; 0 outside
  // The colour that draw_line most recently lit in the cell's pixels since
  // the cell was last written, 0 when none (or outside the screen). The
  // pixels alone do not tell which of their colours was drawn on top; the
  // terminal needs to know to keep lines visible over fills.
  std::uint8_t drawn_colour(int row, int col) const;

  // --- Cells.
  const Cell& cell(int row, int col) const;
  // Row as UTF-8 with trailing blanks trimmed.
  std::string row_text(int row) const;
  // All 25 rows, each followed by '\n'.
  std::string screen_text() const;

  // The services mark the time input is read, so a backend shows a cursor.
  void set_input_cursor(bool visible) { m_input_cursor = visible; }
  bool input_cursor() const { return m_input_cursor; }

 private:
  struct Window {
    int number = 0;
    int row = 0, col = 0, height = 0, width = 0;
    std::uint8_t screen_attr = 7, frame_attr = 0;
    std::uint8_t attr = 7;
    int cur_row = 0, cur_col = 0;
    std::vector<Cell> saved;
    std::vector<std::uint8_t> saved_drawn;  // m_drawn of the covered cells
    std::vector<std::uint8_t> saved_pixels;
    int saved_screen = 0;  // the graphics screen (m_screen_serial) saved_pixels belong to
    bool alive = true;
    int previous = -1;  // index into m_windows
    // The inner (writable) area in screen cells: the window minus its frame.
    int inner_row() const { return frame_attr != 0 ? row + 1 : row; }
    int inner_col() const { return frame_attr != 0 ? col + 1 : col; }
    int inner_height() const { return frame_attr != 0 ? height - 2 : height; }
    int inner_width() const { return frame_attr != 0 ? width - 2 : width; }
  };
  // Buffers of saved pixels that removed windows gave back, kept for the
  // next windows to save theirs in: a window of the 640x350 mode can cover
  // more than 128 KB of pixels, which the allocator maps afresh and hands
  // back to the system every time. A copy of a screen starts with none, and
  // assigning to a screen keeps the ones it has.
  class SpareBuffers {
   public:
    SpareBuffers() = default;
    SpareBuffers(const SpareBuffers&) {}
    SpareBuffers& operator=(const SpareBuffers&) { return *this; }
    SpareBuffers(SpareBuffers&&) noexcept = default;
    SpareBuffers& operator=(SpareBuffers&&) noexcept = default;
    ~SpareBuffers() = default;
    // Keeps the buffer's memory (its contents are dropped), or drops it when
    // the kept ones are as large.
    void give(std::vector<std::uint8_t> buffer);
    // An empty buffer with room for `size` bytes: the smallest kept one that
    // has it, else a new one.
    std::vector<std::uint8_t> take(std::size_t size);

   private:
    static constexpr std::size_t kKept = 8;
    std::vector<std::vector<std::uint8_t>> m_buffers;
  };

  Window& current();
  const Window& current() const;
  Cell& cell_at(int row, int col) { return m_cells[row * kCols + col]; }
  void scroll_up(Window& w);
  // Blanks cells of w's inner area (rows and columns relative to it).
  void clear_area(const Window& w, int top, int left, int height, int width, std::uint8_t attr);
  // Writes a screen cell; in a graphics mode also paints its pixels.
  void set_cell(int row, int col, Cell value);
  // Paints the glyphs of every cell written since the pixels were last
  // looked at or drawn on.
  void paint_pending_text() const {
    if (m_pending_cells != 0) paint_pending_cells();
  }
  void paint_pending_cells() const;
  void paint_glyph(int row, int col) const;
  // Marks a cell's glyph as waiting to be painted, or as painted.
  void set_pending(int index, bool pending) {
    m_pending_cells += static_cast<int>(pending) - static_cast<int>(m_pending[index]);
    m_pending[index] = pending;
  }
  [[noreturn]] void fail(const char* what) const;
  // The current window's inner area in pixels and the mode's scale.
  struct LineArea {
    int top, left, bottom, right;  // bottom and right exclusive
    int rows_per_pixel, columns_per_pixel;
    int colours;
    int cell_height;
  };
  // Rows of pixels of one colour waiting to be filled (see draw_lines).
  struct RowRuns;
  template <int RowsPerPixel, int ColumnsPerPixel>
  void draw_clipped_line(const LineArea& area, const ScreenLine& line, RowRuns& runs);
  LineArea line_area() const;
  template <int RowsPerPixel, int ColumnsPerPixel>
  void fill_chords(const LineArea& area, std::span<const ScreenChord> chords, int colour);
  template <int RowsPerPixel, int ColumnsPerPixel>
  void fill_chords_row_by_row(const LineArea& area, std::span<const ScreenChord> chords,
                              std::uint8_t value);
  template <int RowsPerPixel, int ColumnsPerPixel>
  void fill_discs(const LineArea& area, std::span<const ScreenDisc> discs);
  template <int RowsPerPixel, int ColumnsPerPixel>
  bool fill_disc_rows(const LineArea& area, const ScreenDisc& disc);
  template <int RowsPerPixel, int ColumnsPerPixel>
  void fill_disc_chords(const LineArea& area, const ScreenDisc& disc);
  // Where the chords of discs fall on the pixels, kept for the discs that
  // share them (pc_screen_discs.cpp).
  static constexpr int kMaxDiscPairs = 32;
  static constexpr unsigned kDiscRowSlots = 256, kDiscColumnSlots = 64;  // powers of 2
  struct DiscRows {
    bool known = false;
    int rows_per_pixel = 0, remainder = 0, height = 0, step = 0, pairs = 0;
    int count = 0;
    std::array<int, 2 * kMaxDiscPairs> offset, pair;
  };
  struct DiscColumns {
    bool known = false;
    int columns_per_pixel = 0, width_step = 0, remainder = 0, pairs = 0;
    std::array<int, kMaxDiscPairs> profile;
    // Each pair's chords hold the pixels of the pair before them, so a
    // pixel row is the run of its widest chord.
    bool nested = false;
    int widest = 0;  // the largest half-width, in virtual columns
    std::array<int, kMaxDiscPairs> from, to;
  };
  const DiscRows& disc_rows(int remainder, int height, int step, int pairs, int rows_per_pixel);
  const DiscColumns& disc_columns(std::span<const int> profile, int width_step, int remainder,
                                  int columns_per_pixel);
  void add_row_run(RowRuns& runs, int y, int from, int to, std::uint8_t value);
  void fill_row_runs(RowRuns& runs);
  void fill_row(int y, int from, int to, std::uint8_t value);

  std::array<Cell, kRows * kCols> m_cells;
  std::array<Cell, kRows * kCols> m_text_saved;     // text screen kept while in graphics
  std::array<std::uint8_t, kRows * kCols> m_drawn;  // see drawn_colour()
  std::vector<Window> m_windows;                    // index 0 is the whole screen
  SpareBuffers m_spare_pixels;
  int m_current = 0;
  int m_mode = 0;
  int m_palette = 0, m_background = 0;
  // The pixels, and the cells whose glyph is not painted into them yet
  // (graphics modes only); painting them changes no pixel anyone has seen.
  mutable std::vector<std::uint8_t> m_pixels;
  mutable std::array<bool, kRows * kCols> m_pending{};
  mutable int m_pending_cells = 0;
  int m_screen_serial = 0;  // counts mode switches: pixels saved before one are stale
  bool m_input_cursor = false;
  // Empty until discs are first drawn.
  std::vector<DiscRows> m_disc_rows;
  std::vector<DiscColumns> m_disc_columns;
};

}  // namespace orbiteka

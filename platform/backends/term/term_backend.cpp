#include "platform/backends/term/term_backend.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>

#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/term/term_picture.h"
#include "platform/base/cp437.h"
#include "platform/base/end_requests.h"
#include "platform/base/keys.h"
#include "platform/screen/pc_screen.h"

namespace orbiteka {

namespace {

// The signals that end a program from outside. (Ctrl-C and Ctrl-\ reach the
// program as keys while the terminal is raw, so these come from kill, a hang
// up, or an abort.) All but the abort ask the program to end rather than stop
// it at once (EndRequests): the program ends as a closed keyboard would, at
// the next key it waits for, so that it can leave its work behind whole.
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGABRT};

// Gives the terminal back, then lets the signal take its default course.
// Only endwin() is not async-signal-safe here; calling it from a handler is
// the accepted way to leave curses on a fatal signal, and the process ends
// right after. SA_RESETHAND has already put the default action back, and
// the raised signal stays blocked until the handler returns, then ends the
// program as it would have without curses.
extern "C" void restore_terminal_on_signal(int signal_number) {
  endwin();
  raise(signal_number);
}

// exit() without the destructor (a programming error report, for one)
// still leaves the terminal usable. endwin() does nothing harmful when the
// terminal was already given back or curses never started.
extern "C" void restore_terminal_at_exit() {
  if (!isendwin()) endwin();
}

// PC colour numbers (blue first) to the ANSI colour numbers (red first).
constexpr short kAnsiOfPc[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The colour of the xterm 256-colour table nearest to an RGB colour, from
// its colour cube (16..231) and grey ramp (232..255), whose values do not
// depend on the terminal's theme.
short xterm256_nearest(Rgb colour) {
  static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  auto distance = [](int r, int g, int b, Rgb c) {
    return (r - c.r) * (r - c.r) + (g - c.g) * (g - c.g) + (b - c.b) * (b - c.b);
  };
  short best = 16;
  int best_distance = -1;
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) {
        const int d = distance(kLevels[r], kLevels[g], kLevels[b], colour);
        if (best_distance < 0 || d < best_distance) {
          best = static_cast<short>(16 + 36 * r + 6 * g + b);
          best_distance = d;
        }
      }
    }
  }
  for (int i = 0; i < 24; ++i) {
    const int level = 8 + 10 * i;
    const int d = distance(level, level, level, colour);
    if (d < best_distance) {
      best = static_cast<short>(232 + i);
      best_distance = d;
    }
  }
  return best;
}

// The terminal's line-drawing character for a set of arms.
chtype line_character(unsigned arms) {
  switch (arms) {
    case kArmLeft | kArmRight:
      return ACS_HLINE;
    case kArmUp | kArmDown:
      return ACS_VLINE;
    case kArmDown | kArmRight:
      return ACS_ULCORNER;
    case kArmDown | kArmLeft:
      return ACS_URCORNER;
    case kArmUp | kArmRight:
      return ACS_LLCORNER;
    case kArmUp | kArmLeft:
      return ACS_LRCORNER;
    case kArmUp | kArmDown | kArmRight:
      return ACS_LTEE;
    case kArmUp | kArmDown | kArmLeft:
      return ACS_RTEE;
    case kArmLeft | kArmRight | kArmDown:
      return ACS_TTEE;
    case kArmLeft | kArmRight | kArmUp:
      return ACS_BTEE;
    default:
      return ACS_PLUS;
  }
}

std::optional<KeyEvent> key_of_function(wint_t key) {
  switch (key) {
    case KEY_UP:
      return KeyEvent::of_extended(scan::kUp);
    case KEY_DOWN:
      return KeyEvent::of_extended(scan::kDown);
    case KEY_LEFT:
      return KeyEvent::of_extended(scan::kLeft);
    case KEY_RIGHT:
      return KeyEvent::of_extended(scan::kRight);
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND:
      return KeyEvent::of_extended(scan::kHome);
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:
      return KeyEvent::of_extended(scan::kEnd);
    case KEY_IC:
      return KeyEvent::of_extended(scan::kIns);
    case KEY_DC:
      return KeyEvent::of_extended(scan::kDel);
    case KEY_PPAGE:
    case KEY_A3:
      return KeyEvent::of_extended(scan::kPgUp);
    case KEY_NPAGE:
    case KEY_C3:
      return KeyEvent::of_extended(scan::kPgDn);
    case KEY_BTAB:
      return KeyEvent::of_extended(15);
    case KEY_ENTER:
      return KeyEvent::of_char(code::kEnter);
    case KEY_BACKSPACE:
      return KeyEvent::of_char(code::kBackspace);
    case KEY_BREAK:
      return KeyEvent{KeyEvent::Type::interrupt, 0, 0};
    default:
      break;
  }
  // xterm-like terminals number Shift-F1 as F13 and Ctrl-F1 as F25; the PC
  // gives them the scan codes 84 and 94. F11 is taken as scan::kF11.
  if (key >= static_cast<wint_t>(KEY_F(1)) && key <= static_cast<wint_t>(KEY_F(36))) {
    const int n = static_cast<int>(key - KEY_F(0));
    if (n <= 10) return KeyEvent::of_extended(function_key_scan(n, KeyHeld::none));
    if (n == 11) return KeyEvent::of_extended(scan::kF11);
    if (n >= 13 && n <= 22) return KeyEvent::of_extended(function_key_scan(n - 12, KeyHeld::shift));
    if (n >= 25 && n <= 34) return KeyEvent::of_extended(function_key_scan(n - 24, KeyHeld::ctrl));
  }
  return std::nullopt;
}

std::optional<KeyEvent> key_of_character(wint_t ch) {
  switch (ch) {
    case 3:  // Ctrl-C: the terminal is raw, so it arrives as a character
      return KeyEvent{KeyEvent::Type::interrupt, 0, 0};
    case '\r':
    case '\n':
      return KeyEvent::of_char(code::kEnter);
    case 127:
    case 8:
      return KeyEvent::of_char(code::kBackspace);
    default:
      break;
  }
  if (ch < 32) return KeyEvent::of_char(static_cast<std::uint8_t>(ch));
  if (auto byte = unicode_to_cp437(static_cast<char32_t>(ch))) return KeyEvent::of_char(*byte);
  return std::nullopt;
}

// The sequences terminals commonly send for Home, End, PgUp and PgDn, in
// the cursor and the keypad mode, taken as those keys when the terminal
// description does not name them (a TERM that does not quite match the
// terminal): without this they would arrive as Esc and plain characters.
void define_common_keys() {
  struct Sequence {
    const char* text;
    int key;
  };
  static constexpr Sequence kSequences[] = {
      {"\033[H", KEY_HOME},   {"\033OH", KEY_HOME},   {"\033[1~", KEY_HOME}, {"\033[7~", KEY_HOME},
      {"\033[F", KEY_END},    {"\033OF", KEY_END},    {"\033[4~", KEY_END},  {"\033[8~", KEY_END},
      {"\033[5~", KEY_PPAGE}, {"\033[6~", KEY_NPAGE},
  };
  for (const Sequence& s : kSequences) {
    // 0: no key has it and it begins no longer sequence.
    if (key_defined(s.text) == 0) define_key(s.text, s.key);
  }
}

}  // namespace

std::unique_ptr<TermBackend> TermBackend::open() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
  std::setlocale(LC_ALL, "");
  std::unique_ptr<TermBackend> backend(new TermBackend());
  for (int signal_number : kEndingSignals) {
    struct sigaction previous {};
    sigaction(signal_number, nullptr, &previous);
    backend->m_saved_signals[signal_number] = previous;
  }
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return nullptr;
  backend->m_screen = screen;
  set_term(screen);
  std::atexit(restore_terminal_at_exit);
  // Installed after curses, which sets up handlers of its own for some of
  // these: an abort gives the terminal back and then ends as it would; the
  // others are noted, and cut the wait for a key short.
  struct sigaction action {};
  action.sa_handler = restore_terminal_on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGABRT, &action, nullptr);
  backend->m_end_requests = std::make_unique<EndRequests>();
  const char* codeset = nl_langinfo(CODESET);
  backend->m_unicode = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  define_common_keys();
  set_escdelay(25);
  // The mouse where the terminal reports it: presses, the wheel and moves.
  mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
  mouseinterval(0);
  if (has_colors() && start_color() == OK) backend->m_colours = COLORS;
  return backend;
}

TermBackend::~TermBackend() {
  if (m_screen != nullptr) {
    endwin();
    delscreen(static_cast<SCREEN*>(m_screen));
  }
  restore_signals();
}

void TermBackend::restore_signals() {
  m_end_requests.reset();
  for (auto& [signal_number, action] : m_saved_signals) sigaction(signal_number, &action, nullptr);
  m_saved_signals.clear();
}

short TermBackend::curses_colour(int pc) const {
  if (m_colours >= 256) return xterm256_nearest(pc_colour(pc));
  if (m_colours >= 16) return static_cast<short>(kAnsiOfPc[pc & 7] + ((pc & 8) ? 8 : 0));
  return kAnsiOfPc[pc & 7];
}

short TermBackend::pair_for(int fg, int bg) {
  const short f = curses_colour(fg);
  const short b = curses_colour(bg);
  const auto key = std::make_pair(f, b);
  if (auto found = m_pairs.find(key); found != m_pairs.end()) return found->second;
  if (m_next_pair >= COLOR_PAIRS || init_pair(m_next_pair, f, b) != OK) return 0;
  m_pairs[key] = m_next_pair;
  return m_next_pair++;
}

void TermBackend::draw_size_request(int lines, int cols) {
  const std::string texts[] = {
      "ORBITEKA needs a terminal of at least 80 x 25 characters.",
      "This one has " + std::to_string(cols) + " x " + std::to_string(lines) + ".",
      "Please make it larger.",
  };
  const int top = std::max(0, (lines - 3) / 2);
  for (int i = 0; i < 3 && top + i < lines; ++i) {
    const std::string& text = texts[i];
    const int shown = std::min(static_cast<int>(text.size()), cols);
    mvaddnstr(top + i, std::max(0, (cols - shown) / 2), text.c_str(), shown);
  }
}

bool TermBackend::draw(const PcScreen& screen) {
  int lines = 0;
  int cols = 0;
  getmaxyx(stdscr, lines, cols);
  erase();
  if (lines < PcScreen::kRows || cols < PcScreen::kCols) {
    draw_size_request(lines, cols);
    curs_set(0);
    refresh();
    return false;
  }
  const int top = (lines - PcScreen::kRows) / 2;
  const bool panel = cols >= kPanelColumns;
  const int left = panel ? 0 : (cols - PcScreen::kCols) / 2;
  m_top = top;
  m_left = left;
  const TermPicture picture = term_picture(screen);
  for (int row = 0; row < PcScreen::kRows; ++row) {
    for (int col = 0; col < PcScreen::kCols; ++col) {
      const TermCell& cell = picture[static_cast<std::size_t>(row) * PcScreen::kCols + col];
      attr_t attrs = A_NORMAL;
      short pair = 0;
      if (m_colours > 0) {
        pair = pair_for(cell.fg, cell.bg);
        if (m_colours < 16 && cell.fg >= 8) attrs |= A_BOLD;
      } else {
        if (cell.bg != 0) attrs |= A_REVERSE;
        if (cell.fg >= 8) attrs |= A_BOLD;
      }
      if (m_unicode) {
        const wchar_t text[2] = {static_cast<wchar_t>(cell.ch), L'\0'};
        cchar_t shown;
        setcchar(&shown, text, attrs, pair, nullptr);
        mvadd_wch(top + row, left + col, &shown);
      } else {
        const AsciiForm form = ascii_form(cell.ch);
        const chtype ch = form.arms != 0
                              ? line_character(form.arms)
                              : static_cast<chtype>(static_cast<unsigned char>(form.ascii));
        mvaddch(top + row, left + col, ch | attrs | COLOR_PAIR(pair));
      }
    }
  }
  if (lines > PcScreen::kRows) draw_notice_row(top + PcScreen::kRows, cols);
  if (panel) draw_panel(PcScreen::kCols + 1, lines, cols);
  // The graphics screens show no text cursor, as on the adapter.
  if (screen.input_cursor() && !screen.in_graphics()) {
    curs_set(1);
    move(top + screen.cursor_screen_row(), left + screen.cursor_screen_col());
  } else {
    curs_set(0);
  }
  refresh();
  return true;
}

KeyEvent TermBackend::wait_key(const PcScreen& screen) {
  bool fits = draw(screen);
  for (;;) {
    if (EndRequests::requested()) return KeyEvent{KeyEvent::Type::closed, 0, 0};
    wint_t ch = 0;
    errno = 0;
    const int got = wget_wch(stdscr, &ch);
    if (got == ERR) {
      if (errno == EINTR) continue;
      return KeyEvent{KeyEvent::Type::closed, 0, 0};
    }
    std::optional<KeyEvent> key;
    if (got == KEY_CODE_YES) {
      if (ch == static_cast<wint_t>(KEY_RESIZE)) {
        fits = draw(screen);
        continue;
      }
      if (ch == static_cast<wint_t>(KEY_MOUSE)) {
        MEVENT mouse{};
        if (!fits || getmouse(&mouse) != OK) continue;
        const int row = mouse.y - m_top, col = mouse.x - m_left;
        if (row < 0 || row >= PcScreen::kRows || col < 0 || col >= PcScreen::kCols) continue;
        PointerAction action = PointerAction::move;
        if (mouse.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED))
          action = PointerAction::click;
        else if (mouse.bstate & BUTTON1_RELEASED)
          action = PointerAction::release;
        else if (mouse.bstate & BUTTON4_PRESSED)
          action = PointerAction::wheel_up;
#ifdef BUTTON5_PRESSED
        else if (mouse.bstate & BUTTON5_PRESSED)
          action = PointerAction::wheel_down;
#endif
        else if (!(mouse.bstate & REPORT_MOUSE_POSITION))
          continue;
        const int cell = screen.cell_height_px();
        return KeyEvent::of_pointer(action, col * 8 + 4, row * cell + cell / 2);
      }
      key = key_of_function(ch);
    } else {
      key = key_of_character(ch);
    }
    if (!key) continue;
    // While the picture cannot be seen only Ctrl-C counts.
    if (!fits && key->type != KeyEvent::Type::interrupt) continue;
    return *key;
  }
}

void TermBackend::present(const PcScreen& screen) {
  draw(screen);
}

void TermBackend::show_notice(std::string_view text) {
  m_notice = std::string(text);
  int lines = 0;
  int cols = 0;
  getmaxyx(stdscr, lines, cols);
  const int row = (lines - PcScreen::kRows) / 2 + PcScreen::kRows;
  if (lines > PcScreen::kRows && cols >= PcScreen::kCols) {
    draw_notice_row(row, cols);
    if (cols >= kPanelColumns) draw_panel(PcScreen::kCols + 1, lines, cols);
    refresh();
    return;
  }
  // No row to spare: the terminal's title (xterm's OSC 2), in UTF-8.
  std::string title = "\033]2;ORBITEKA: " + cp437_to_utf8(m_notice) + "\007";
  std::fwrite(title.data(), 1, title.size(), stdout);
  std::fflush(stdout);
}

void TermBackend::draw_notice_row(int row, int cols) {
  move(row, 0);
  // Only the columns under the screen: the panel, where it shows, goes on
  // beside them.
  for (int col = 0; col < std::min(cols, cols >= kPanelColumns ? PcScreen::kCols : cols); ++col)
    mvaddch(row, col, ' ');
  if (m_notice.empty()) return;
  const int left = cols >= kPanelColumns ? 0 : (cols - PcScreen::kCols) / 2;
  const std::string shown = m_notice.substr(0, PcScreen::kCols);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(shown[i]);
    if (m_unicode) {
      const wchar_t ch[2] = {static_cast<wchar_t>(cp437_to_unicode(byte)), L'\0'};
      cchar_t cell;
      setcchar(&cell, ch, A_BOLD, 0, nullptr);
      mvadd_wch(row, left + static_cast<int>(i), &cell);
    } else {
      mvaddch(row, left + static_cast<int>(i),
              static_cast<chtype>(byte < 0x80 ? byte : '?') | A_BOLD);
    }
  }
}

void TermBackend::show_panel(const SidePanel& panel) {
  m_panel = panel;
}

bool TermBackend::shows_panel() const {
  int lines = 0;
  int cols = 0;
  getmaxyx(stdscr, lines, cols);
  return lines >= PcScreen::kRows && cols >= kPanelColumns;
}

void TermBackend::draw_panel(int left, int lines, int cols) {
  const int width = cols - left - 1;
  if (width < 8 || lines <= 0) return;
  const std::vector<PanelRow> rows = lay_out_panel(m_panel, width, lines);
  for (int row = 0; row < lines; ++row) {
    move(row, left - 1);
    clrtoeol();
    if (row >= static_cast<int>(rows.size())) continue;
    const PanelRow& shown = rows[static_cast<std::size_t>(row)];
    const PanelColours colours = panel_colours(shown.style);
    attr_t attrs = colours.bold ? A_BOLD : A_NORMAL;
    if (m_colours == 0 && colours.bg != 0) attrs |= A_REVERSE;
    const int fg = colours.fg, bg = colours.bg;
    const short pair = m_colours > 0 ? pair_for(fg, bg) : 0;
    std::string text = shown.text;
    for (char& c : text)
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) c = '?';
    mvaddnstr(row, left, text.c_str(), width);
    mvchgat(row, left, static_cast<int>(text.size()), attrs, pair, nullptr);
  }
}

}  // namespace orbiteka

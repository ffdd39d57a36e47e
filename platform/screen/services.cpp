#include "platform/screen/services.h"

#include <algorithm>
#include <vector>

namespace orbiteka {
namespace {

constexpr std::size_t kMaxLineLength = 127;
constexpr std::uint8_t kCtrlP = 16;

// The line being edited at the keyboard, shown in the current window from the
// cell where input began. It is never drawn on the window's last cell, since
// writing there would scroll the window and lose the start; a line longer
// than the room left scrolls sideways instead.
class LineEditor {
 public:
  explicit LineEditor(PcScreen& screen)
      : m_screen(screen),
        m_row(screen.cursor_row()),
        m_col(screen.cursor_col()),
        m_width(std::max(1, screen.inner_width())) {
    const int cells_left = (screen.inner_height() - m_row) * m_width - m_col;
    m_room = std::max(0, cells_left - 1);
  }

  void insert(std::uint8_t c) {
    if (m_text.size() >= kMaxLineLength) return;
    m_text.insert(m_text.begin() + static_cast<std::ptrdiff_t>(m_pos), static_cast<char>(c));
    ++m_pos;
  }
  void backspace() {
    if (m_pos == 0) return;
    --m_pos;
    m_text.erase(m_pos, 1);
  }
  void delete_at() {
    if (m_pos < m_text.size()) m_text.erase(m_pos, 1);
  }
  void left() {
    if (m_pos > 0) --m_pos;
  }
  void right() {
    if (m_pos < m_text.size()) ++m_pos;
  }
  void home() { m_pos = 0; }
  void end() { m_pos = m_text.size(); }
  void clear() {
    m_text.clear();
    m_pos = 0;
  }
  const std::string& text() const { return m_text; }

  // Draws the visible part of the line, blanks what is left of the previous
  // drawing and puts the screen cursor at the edit position.
  void redraw() {
    if (m_pos < m_first) m_first = m_pos;
    if (m_pos > m_first + m_room) m_first = m_pos - m_room;
    const std::size_t shown = std::min(m_text.size() - m_first, m_room);
    move_to(0);
    for (std::size_t i = 0; i < shown; ++i) {
      m_screen.put_char(static_cast<std::uint8_t>(m_text[m_first + i]));
    }
    for (std::size_t i = shown; i < m_shown; ++i) m_screen.put_char(' ');
    m_shown = shown;
    move_to(m_pos - m_first);
  }

  // Leaves the cursor after the visible text, so that the line end that
  // follows keeps it.
  void finish() { move_to(m_shown); }

  // Back to where input began.
  void restore() { move_to(0); }

 private:
  void move_to(std::size_t cell) {
    const std::size_t linear = static_cast<std::size_t>(m_col) + cell;
    m_screen.set_cursor(m_row + static_cast<int>(linear / static_cast<std::size_t>(m_width)),
                        static_cast<int>(linear % static_cast<std::size_t>(m_width)));
  }

  PcScreen& m_screen;
  int m_row, m_col, m_width;
  std::size_t m_room = 0;  // cells the line may use
  std::string m_text;
  std::size_t m_pos = 0;    // edit position in m_text
  std::size_t m_first = 0;  // first character shown
  std::size_t m_shown = 0;  // cells drawn last time
};

}  // namespace

KeyEvent Services::next_key_event() {
  for (;;) {
    if (!m_typed.empty()) {
      const KeyEvent typed = m_typed.front();
      m_typed.pop_front();
      if (m_watcher) m_watcher->take_key(typed);  // a pointer's keys are the program's
      return typed;
    }
    if (m_watcher) m_watcher->before_key(m_screen);
    const ScreenDrags drags = m_drag_owner ? m_drag_owner() : ScreenDrags::device;
    if (drags != m_drags_told) {
      m_backend.set_screen_drags(drags);
      m_drags_told = drags;
    }
    m_screen.set_input_cursor(true);
    const KeyEvent event = m_backend.wait_key(m_screen);
    m_screen.set_input_cursor(false);
    switch (event.type) {
      case KeyEvent::Type::key:
        if (m_watcher && m_watcher->take_key(event)) break;
        return event;
      case KeyEvent::Type::interrupt:
        end_program(0, ProgramEnded::Cause::interrupt);
      case KeyEvent::Type::closed:
        end_program(0, m_backend.input_ran_out() ? ProgramEnded::Cause::script_ended
                                                 : ProgramEnded::Cause::closed);
      case KeyEvent::Type::pointer:
        if (!m_pointer) break;
        for (const char c : m_pointer(event, m_reading_line))
          m_typed.push_back(KeyEvent::of_char(static_cast<std::uint8_t>(c)));
        break;
    }
  }
}

std::optional<std::uint8_t> Services::read_char() {
  m_ctrl_z = false;
  if (m_input != Handle::keyboard) return m_files.read_byte(m_input);
  if (!m_pending.empty()) {
    const std::uint8_t code = m_pending.front();
    m_pending.pop_front();
    return code;
  }
  while (true) {
    const KeyEvent event = next_key_event();
    if (event.code == 0) {
      m_pending.push_back(event.scan);
      return std::uint8_t{0};
    }
    if (event.code == code::kCtrlZ) {
      m_ctrl_z = true;
      return std::nullopt;
    }
    // Ctrl-P switches the printer echo; there is no printer, and the key is
    // not delivered.
    if (event.code == kCtrlP) continue;
    return event.code;
  }
}

std::optional<Key> Services::read_key() {
  const std::optional<std::uint8_t> c = read_char();
  if (!c) return std::nullopt;
  switch (*c) {
    case code::kEnter:
      return Key::of(KeyType::cr);
    case code::kSpace:
      return Key::of(KeyType::space);
    case code::kEsc:
      return Key::of(KeyType::esc);
    case 0:
      break;
    default:
      return Key::of_char(fold_to_lower(*c));
  }
  const std::optional<std::uint8_t> s = read_char();
  if (!s) return std::nullopt;
  switch (*s) {
    case scan::kUp:
      return Key::of(KeyType::up);
    case scan::kLeft:
      return Key::of(KeyType::left);
    case scan::kRight:
      return Key::of(KeyType::right);
    case scan::kDown:
      return Key::of(KeyType::down);
    default:
      if (*s >= scan::kF1 && *s <= scan::kF11) return Key::of_fkey(*s - scan::kF1 + 1);
      return std::nullopt;
  }
}

std::optional<std::string> Services::read_line() {
  if (m_input != Handle::keyboard) return m_files.read_line(m_input);
  // A half-read extended key belongs to read_char, not to the line.
  m_pending.clear();
  // Pointer events know from this that a prompt reads the line.
  struct ReadingLine {
    bool& flag;
    explicit ReadingLine(bool& f) : flag(f) { flag = true; }
    ~ReadingLine() { flag = false; }
  } reading(m_reading_line);
  LineEditor editor(m_screen);
  editor.redraw();
  while (true) {
    const KeyEvent event = next_key_event();
    if (event.code == 0) {
      switch (event.scan) {
        case scan::kLeft:
          editor.left();
          break;
        case scan::kRight:
          editor.right();
          break;
        case scan::kHome:
          editor.home();
          break;
        case scan::kEnd:
          editor.end();
          break;
        case scan::kDel:
          editor.delete_at();
          break;
        default:
          break;
      }
    } else if (event.code == code::kEnter) {
      editor.finish();
      m_screen.new_line();
      return editor.text();
    } else if (event.code == code::kCtrlZ) {
      if (editor.text().empty()) {
        editor.restore();
        return std::nullopt;
      }
    } else if (event.code == code::kBackspace) {
      editor.backspace();
    } else if (event.code == code::kEsc) {
      editor.clear();
    } else if (event.code >= code::kSpace) {
      editor.insert(event.code);
    }
    editor.redraw();
  }
}

std::optional<std::int16_t> Services::read_integer() {
  const std::optional<std::string> line = read_line();
  if (!line) return std::nullopt;
  const std::string& text = *line;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  const std::size_t digits_start = i;
  long value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    if (value > 32767) return std::nullopt;
    ++i;
  }
  if (i == digits_start) return std::nullopt;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i != text.size()) return std::nullopt;
  return static_cast<std::int16_t>(negative ? -value : value);
}

void Services::end_program(int exit_code, ProgramEnded::Cause cause) {
  m_screen.new_line();
  m_screen.write("Program interrupted");
  m_screen.new_line();
  m_screen.new_line();
  m_backend.present(m_screen);
  throw ProgramEnded{exit_code, cause};
}

}  // namespace orbiteka

#include "shell/file_picker.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace orbiteka {
namespace {

// The pop-up lies centred over the work window (screen rows 3..23, columns
// 0..74) and inside it. Its inner area holds the list, a blank row and the
// hint on its last row.
constexpr int kRow = 5;
constexpr int kCol = 17;
constexpr int kHeight = 17;
constexpr int kWidth = 40;
constexpr int kInnerWidth = kWidth - 2;
constexpr int kHintRow = kHeight - 3;    // the last inner row
constexpr int kListRows = kHintRow - 1;  // a blank row above the hint

// A number no other window of the program uses, so that shift_window from a
// caller never lands on the pop-up.
constexpr int kWindowNumber = 99;

constexpr std::uint8_t kFrameAttr = 2;         // green
constexpr std::uint8_t kTextAttr = 15;         // bright white
constexpr std::uint8_t kHighlightAttr = 0x70;  // black on white
// Text written in a graphics mode has no background colour (black on white
// would be black on black), so there the highlight is yellow instead.
constexpr std::uint8_t kGraphicsHighlightAttr = 14;
constexpr std::uint8_t kHintAttr = 10;  // bright green

// The highlighted row also gets a pointer, since the two-colour graphics mode
// shows every attribute alike.
constexpr std::uint8_t kPointer = 0x10;    // a right-pointing triangle
constexpr std::uint8_t kMoreAbove = 0x1E;  // an up-pointing triangle
constexpr std::uint8_t kMoreBelow = 0x1F;  // a down-pointing triangle

// A list row: the pointer, a blank, the name, a blank, and the column that
// shows whether the list goes on above or below.
constexpr int kNameWidth = kInnerWidth - 4;
static_assert(2 + kNameWidth + 1 + 1 == kInnerWidth, "a list row fills the list's width");

class Picker {
 public:
  Picker(PcScreen& screen, std::vector<std::string> names)
      : m_screen(screen), m_names(std::move(names)) {}

  int count() const { return static_cast<int>(m_names.size()); }
  int selected() const { return m_selected; }
  const std::string& name(int index) const { return m_names[static_cast<std::size_t>(index)]; }

  void draw_hint(std::string_view hint) {
    const std::string_view shown = hint.substr(0, kInnerWidth - 1);
    // Never on the last cell of the last row, which would scroll the window.
    m_screen.set_cursor(kHintRow, (kInnerWidth - 1 - static_cast<int>(shown.size())) / 2);
    m_screen.set_attribute(kHintAttr);
    m_screen.write(shown);
  }

  void draw_list() {
    for (int row = 0; row < kListRows; ++row) draw_row(row);
  }

  // Puts the screen cursor on the highlighted row, where input is read.
  void park_cursor() { m_screen.set_cursor(m_selected - m_top, 0); }

  // Moves the highlight to the index (clamped to the list) and keeps it in
  // view with as little scrolling as needed.
  void move_to(int index) { show(index, m_top); }

  // Moves the highlight by a page and scrolls the list by the same amount,
  // so the highlight keeps its place in the pop-up where the list allows.
  void page(int direction) {
    show(m_selected + direction * kListRows, m_top + direction * kListRows);
  }

  void move_to_end() { show(count() - 1, count() - kListRows); }

 private:
  void show(int index, int top) {
    if (count() == 0) return;
    index = std::clamp(index, 0, count() - 1);
    top = std::clamp(top, 0, std::max(0, count() - kListRows));
    if (index < top) top = index;
    if (index >= top + kListRows) top = index - kListRows + 1;
    const int old = m_selected;
    m_selected = index;
    if (top != m_top) {
      m_top = top;
      draw_list();
    } else if (old != m_selected) {
      draw_row(old - m_top);
      draw_row(m_selected - m_top);
    }
  }

  void draw_row(int row) {
    const int index = m_top + row;
    const bool highlighted = index == m_selected && index < count();
    m_screen.set_cursor(row, 0);
    const std::uint8_t highlight = m_screen.in_graphics() ? kGraphicsHighlightAttr : kHighlightAttr;
    m_screen.set_attribute(highlighted ? highlight : kTextAttr);
    m_screen.put_char(highlighted ? kPointer : ' ');
    m_screen.put_char(' ');
    const std::string empty;
    const std::string& text = index < count() ? name(index) : empty;
    for (int i = 0; i < kNameWidth; ++i) {
      const auto c = static_cast<std::size_t>(i) < text.size()
                         ? static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)])
                         : std::uint8_t{' '};
      // Control characters would move the cursor instead of showing.
      m_screen.put_char(c < ' ' ? '?' : c);
    }
    m_screen.put_char(' ');
    m_screen.set_attribute(kTextAttr);
    std::uint8_t more = ' ';
    if (row == 0 && m_top > 0) more = kMoreAbove;
    if (row == kListRows - 1 && m_top + kListRows < count()) more = kMoreBelow;
    m_screen.put_char(more);
  }

  PcScreen& m_screen;
  std::vector<std::string> m_names;
  int m_selected = 0;
  int m_top = 0;  // the index shown on the first row
};

// "No .DAT files - Esc" for the mask "*.DAT" (and for "*.DAT;*.SMI").
std::string empty_hint(std::string_view mask) {
  std::string_view what = mask.substr(0, mask.find(';'));
  if (what.size() > 1 && what.front() == '*') what.remove_prefix(1);
  return "No " + std::string(what) + " files - Esc";
}

// The files of every mask of a list separated by ";", sorted as one list.
std::vector<std::string> files_of_masks(const Files& files, std::string_view masks) {
  if (masks.find(';') == std::string_view::npos) return files.list_files(masks);
  std::vector<std::string> names;
  for (std::size_t start = 0; start <= masks.size();) {
    const std::size_t end = std::min(masks.find(';', start), masks.size());
    for (std::string& name : files.list_files(masks.substr(start, end - start)))
      names.push_back(std::move(name));
    start = end + 1;
  }
  const auto folded = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) <
             std::tolower(static_cast<unsigned char>(y));
    });
  };
  std::sort(names.begin(), names.end(), folded);
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace

std::optional<std::string> choose_file(Services& io, const std::string& path,
                                       std::string_view mask) {
  (void)path;  // the list is always the current directory's
  // The pop-up is drawn on the screen itself, whatever the current output;
  // its window keeps the cells and pixels it covers and gives them back,
  // with the window that was current, when it is removed.
  PcScreen& screen = io.screen();
  Picker picker(screen, files_of_masks(io.files(), mask));
  screen.make_window(kWindowNumber, kTextAttr, kFrameAttr, " Files ", kRow, kCol, kHeight, kWidth);
  picker.draw_hint(picker.count() == 0 ? empty_hint(mask) : "Enter choose  Esc cancel");
  picker.draw_list();

  std::optional<std::string> chosen;
  while (true) {
    picker.park_cursor();
    const std::optional<std::uint8_t> c = io.read_char();
    // No character (Ctrl-Z) leaves as Esc does.
    if (!c || *c == code::kEsc) break;
    if (*c == code::kEnter) {
      if (picker.count() > 0) chosen = picker.name(picker.selected());
      break;
    }
    if (*c != 0) continue;
    const std::optional<std::uint8_t> s = io.read_char();
    if (!s) break;
    switch (*s) {
      case scan::kUp:
        picker.move_to(picker.selected() - 1);
        break;
      case scan::kDown:
        picker.move_to(picker.selected() + 1);
        break;
      case scan::kHome:
        picker.move_to(0);
        break;
      case scan::kEnd:
        picker.move_to_end();
        break;
      case scan::kPgUp:
        picker.page(-1);
        break;
      case scan::kPgDn:
        picker.page(1);
        break;
      default:
        break;
    }
  }
  screen.remove_window();
  return chosen;
}

}  // namespace orbiteka

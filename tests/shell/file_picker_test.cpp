#include "shell/file_picker.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include "tests/platform/scratch_directory.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/render.h"
#include "platform/screen/key_script.h"

namespace orbiteka {
namespace {

namespace fs = std::filesystem;

// Where the pop-up shows its parts on the screen.
constexpr int kPopupTop = 5;
constexpr int kPopupLeft = 17;
constexpr int kPopupBottom = 21;
constexpr int kPopupRight = 56;
constexpr int kListTop = 6;  // screen row of the first list row
constexpr int kListRows = 13;
constexpr int kPointerCol = 18;
constexpr int kNameCol = 20;
constexpr int kNameWidth = 34;
constexpr int kMoreCol = 55;
constexpr int kHintRow = 20;

constexpr std::uint8_t kPointer = 0x10;
constexpr std::uint8_t kMoreAbove = 0x1E;
constexpr std::uint8_t kMoreBelow = 0x1F;

// The work window as the program makes it: screen rows 3..23, columns 0..74.
void make_work_window(Services& io) {
  io.make_window(3, 15, 2, "ORBITEKA VERSION 1.30", 3, 0, 21, 75);
}

// Screen bytes of a row from column `from` up to `to` (exclusive), trailing
// blanks trimmed.
std::string cells(const PcScreen& screen, int row, int from, int to) {
  std::string out;
  for (int c = from; c < to; ++c) out += static_cast<char>(screen.cell(row, c).ch);
  return out.substr(0, out.find_last_not_of(' ') + 1);
}

// What the list in the pop-up shows.
struct ListView {
  std::vector<std::string> names;  // one a row, blank rows dropped from the end
  int highlighted = -1;            // the row with the pointer
  bool more_above = false;
  bool more_below = false;
};

ListView list_view(const PcScreen& screen) {
  ListView view;
  for (int row = 0; row < kListRows; ++row) {
    view.names.push_back(cells(screen, kListTop + row, kNameCol, kNameCol + kNameWidth));
    if (screen.cell(kListTop + row, kPointerCol).ch == kPointer) {
      EXPECT_EQ(view.highlighted, -1) << "a second pointer on row " << row;
      view.highlighted = row;
      EXPECT_EQ(screen.cell(kListTop + row, kNameCol).attr, 0x70) << "row " << row;
    } else {
      EXPECT_EQ(screen.cell(kListTop + row, kNameCol).attr, 15) << "row " << row;
    }
  }
  while (!view.names.empty() && view.names.back().empty()) view.names.pop_back();
  view.more_above = screen.cell(kListTop, kMoreCol).ch == kMoreAbove;
  view.more_below = screen.cell(kListTop + kListRows - 1, kMoreCol).ch == kMoreBelow;
  return view;
}

std::string trimmed_row(const PcScreen& screen, int row) {
  return cells(screen, row, kPopupLeft + 1, kPopupRight);
}

// Each test runs in a fresh temporary directory as the current directory.
class FilePickerTest : public orbiteka::testing::ScratchDirectoryTest {
 protected:
  static void put(const std::string& name) { std::ofstream(name, std::ios::binary) << "x"; }

  // What one run of the picker over the work window gave: the name it
  // returned, or, when the keys ran out with the pop-up still open, the
  // screen the user saw then.
  struct Run {
    bool returned = false;
    std::optional<std::string> chosen;
    std::optional<PcScreen> open_screen;
  };
  static Run pick(std::string_view keys, std::string_view mask = "*.DAT") {
    KeyScript script = parse_key_script(keys);
    EXPECT_EQ(script.error, "");
    ScriptBackend backend(std::move(script.keys));
    Files files;
    Services io(backend, files);
    make_work_window(io);
    Run run;
    try {
      run.chosen = choose_file(io, "vardel", mask);
      run.returned = true;
      EXPECT_EQ(backend.keys_left(), 0u) << "keys left over after the picker closed";
    } catch (const ProgramEnded&) {
      run.open_screen = backend.last_screen();
    }
    return run;
  }
  // The screen while the pop-up is open after the keys.
  static PcScreen open_after(std::string_view keys) {
    const Run run = pick(keys);
    EXPECT_FALSE(run.returned) << "the picker closed";
    return run.open_screen.value_or(PcScreen{});
  }
};

// Only the .DAT files of the current directory, the extension in either
// case, hidden ones too; sorted without regard to case, names equal but for
// case in byte order. The path argument names another directory, whose
// files do not count.
TEST_F(FilePickerTest, ListsTheDatFilesOfTheCurrentDirectory) {
  for (const char* name : {"b.DAT", "notes.txt", "B.DAT", "DAT", ".DAT", "x.DATA", "a.dat"}) {
    put(name);
  }
  fs::create_directory("DIR.DAT");
  fs::create_directory("vardel");
  put("vardel/inside.DAT");

  const PcScreen screen = open_after("");
  const ListView view = list_view(screen);
  EXPECT_EQ(view.names, (std::vector<std::string>{".DAT", "a.dat", "B.DAT", "b.DAT"}));
  EXPECT_EQ(view.highlighted, 0);
  EXPECT_FALSE(view.more_above);
  EXPECT_FALSE(view.more_below);

  // A green frame titled " Files " inside the work window, the hint inside.
  EXPECT_EQ(screen.cell(kPopupTop, kPopupLeft), (Cell{0xDA, 2}));
  EXPECT_EQ(screen.cell(kPopupBottom, kPopupRight), (Cell{0xD9, 2}));
  EXPECT_EQ(trimmed_row(screen, kPopupTop).find(" Files "), 15u) << trimmed_row(screen, kPopupTop);
  EXPECT_EQ(trimmed_row(screen, kHintRow), "      Enter choose  Esc cancel");
  EXPECT_EQ(screen.cell(kHintRow, kPopupLeft + 7).attr, 10);
  // The cursor waits on the highlighted row.
  EXPECT_EQ(screen.cursor_screen_row(), kListTop);
  EXPECT_EQ(screen.cursor_screen_col(), kPointerCol);
}

// Each key on a list that fits the pop-up, and the name Enter returns.
TEST_F(FilePickerTest, KeysMoveTheHighlightAndEnterReturnsTheName) {
  for (const char* name : {"b.DAT", "B.DAT", ".DAT", "a.dat"}) put(name);
  struct Case {
    const char* keys;
    std::optional<std::string> chosen;
  };
  const Case cases[] = {
      {"<cr>", ".DAT"},  // the hidden name with nothing before its extension
      {"<down><cr>", "a.dat"},
      {"<down><down><down><cr>", "b.DAT"},
      {"<down><down><down><down><down><cr>", "b.DAT"},  // stops at the last
      {"<up><cr>", ".DAT"},                             // stops at the first
      {"<down><down><up><cr>", "a.dat"},
      {"<end><cr>", "b.DAT"},
      {"<end><up><cr>", "B.DAT"},
      {"<end><home><cr>", ".DAT"},
      {"<pgdn><cr>", "b.DAT"},  // a page down past the end stops at the last
      {"<end><pgup><cr>", ".DAT"},
      {"<down><pgup><pgup><down><cr>", "a.dat"},
      // Other keys do nothing.
      {"x<sp><left><right><f1><ins><del><tab><bs>9<down><cr>", "a.dat"},
      {"<esc>", std::nullopt},
      {"<down><down><esc>", std::nullopt},
      {"\x1a", std::nullopt},  // Ctrl-Z: the keyboard gives no character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const Run run = pick(c.keys);
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(run.chosen, c.chosen);
  }
  // The mask is compared without regard to case.
  const Run lower = pick("<end><cr>", "*.dat");
  EXPECT_EQ(lower.chosen, "b.DAT");
}

TEST_F(FilePickerTest, AnEmptyListSaysSoAndEnterOrEscLeaves) {
  put("a.txt");
  fs::create_directory("d.DAT");
  const PcScreen screen = open_after("<down>");
  EXPECT_TRUE(list_view(screen).names.empty());
  EXPECT_EQ(list_view(screen).highlighted, -1);
  EXPECT_EQ(trimmed_row(screen, kHintRow), "         No .DAT files - Esc");
  for (const char* keys : {"<cr>", "<esc>", "<down><end><pgdn><cr>"}) {
    SCOPED_TRACE(keys);
    const Run run = pick(keys);
    EXPECT_TRUE(run.returned);
    EXPECT_EQ(run.chosen, std::nullopt);
  }
}

// A list longer than the pop-up: which names show, which is highlighted,
// and the marks that say the list goes on above or below.
TEST_F(FilePickerTest, LongListsScroll) {
  constexpr int kNames = 30;
  std::vector<std::string> names;
  for (int i = 0; i < kNames; ++i) {
    names.push_back("F" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".DAT");
    put(names.back());
  }
  struct Case {
    std::string keys;
    int top;       // the index on the first row
    int selected;  // the highlighted index
  };
  std::string twelve_downs, thirteen_downs;
  for (int i = 0; i < 12; ++i) twelve_downs += "<down>";
  thirteen_downs = twelve_downs + "<down>";
  const Case cases[] = {
      {"", 0, 0},
      {twelve_downs, 0, 12},
      {thirteen_downs, 1, 13},  // one past the last row scrolls by one
      {thirteen_downs + "<up>", 1, 12},
      {"<pgdn>", 13, 13},  // a page moves the list with the highlight
      {"<down><down><pgdn>", 13, 15},
      {"<pgdn><pgdn>", 17, 26},  // the list stops at its end, the highlight goes on
      {"<pgdn><pgdn><pgdn>", 17, 29},
      {"<pgdn><up>", 12, 12},
      {"<end>", 17, 29},
      {"<end><down>", 17, 29},
      {"<end><pgup>", 4, 16},
      {"<end><pgup><pgup>", 0, 3},
      {"<end><pgup><pgup><pgup>", 0, 0},
      {"<end><home>", 0, 0},
      {"<end><up><up>", 17, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const ListView view = list_view(open_after(c.keys));
    const std::vector<std::string> want(names.begin() + c.top, names.begin() + c.top + kListRows);
    EXPECT_EQ(view.names, want);
    EXPECT_EQ(view.highlighted, c.selected - c.top);
    EXPECT_EQ(view.more_above, c.top > 0);
    EXPECT_EQ(view.more_below, c.top + kListRows < kNames);
    EXPECT_EQ(pick(c.keys + "<cr>").chosen, names[static_cast<std::size_t>(c.selected)]);
  }
}

// A name wider than the pop-up is cut so that nothing wraps or spills over
// the frame; control characters show as '?'. Enter still returns the whole
// name.
TEST_F(FilePickerTest, LongAndOddNamesStayInsideThePopup) {
  const std::string long_name = std::string(50, 'L') + ".DAT";
  put(long_name);
  put("M\tx.DAT");
  put("N\nx.DAT");
  const PcScreen screen = open_after("");
  const ListView view = list_view(screen);
  EXPECT_EQ(view.names,
            (std::vector<std::string>{long_name.substr(0, kNameWidth), "M?x.DAT", "N?x.DAT"}));
  for (int row = kPopupTop + 1; row < kPopupBottom; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(screen.cell(row, kPopupLeft), (Cell{0xB3, 2}));
    EXPECT_EQ(screen.cell(row, kPopupRight), (Cell{0xB3, 2}));
    EXPECT_EQ(screen.cell(row, kPopupRight + 1), (Cell{' ', 15}));
  }
  EXPECT_EQ(pick("<cr>").chosen, long_name);
  EXPECT_EQ(pick("<down><cr>").chosen, "M\tx.DAT");
}

// Thousands of names: the ends and the pages still show the right names.
TEST_F(FilePickerTest, ThousandsOfNames) {
  constexpr int kNames = 3000;
  for (int i = 0; i < kNames; ++i) put("N" + std::to_string(10000 + i) + ".DAT");
  const ListView end = list_view(open_after("<end>"));
  ASSERT_EQ(end.names.size(), static_cast<std::size_t>(kListRows));
  EXPECT_EQ(end.names.front(), "N" + std::to_string(10000 + kNames - kListRows) + ".DAT");
  EXPECT_EQ(end.names.back(), "N12999.DAT");
  EXPECT_EQ(end.highlighted, kListRows - 1);
  EXPECT_EQ(pick("<pgdn><pgdn><pgdn><down><cr>").chosen, "N10040.DAT");
}

// Closing the pop-up, by Enter or by Esc, gives back every cell and, in a
// graphics mode, every pixel it covered, and the window that was current
// with its cursor and attribute.
TEST_F(FilePickerTest, ClosingRestoresTheScreenAndTheCurrentWindow) {
  for (int i = 0; i < 20; ++i) put("M" + std::to_string(i) + ".DAT");
  struct Case {
    const char* name;
    int graphics_mode;  // 0: text mode
    const char* keys;
    std::optional<std::string> chosen;
  };
  const Case cases[] = {
      {"text mode, Enter", 0, "<pgdn><cr>", "M3.DAT"},  // M0, M1, M10 .. M19, M2, ...
      {"text mode, Esc", 0, "<down><esc>", std::nullopt},
      {"640x350, Enter", 5, "<end><up><cr>", "M8.DAT"},
      {"640x350, Esc", 5, "<esc>", std::nullopt},
      {"640x200 two colours, Enter", 2, "<cr>", "M0.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyScript script = parse_key_script(c.keys);
    ScriptBackend backend(std::move(script.keys));
    Files files;
    Services io(backend, files);
    if (c.graphics_mode != 0) {
      ASSERT_TRUE(io.enter_graphics(c.graphics_mode, 0, 7));
    }
    make_work_window(io);
    // Text and a drawing all over the work window, under the pop-up too.
    io.set_attribute(0x1E);
    for (int row = 0; row < 19; ++row) {
      io.set_cursor(row, 0);
      for (int col = 0; col < 72; ++col)
        io.write_char(static_cast<std::uint8_t>('A' + (row + col) % 26));
    }
    if (c.graphics_mode != 0) {
      for (int i = 0; i < 8; ++i) io.draw_line(0, i * 4000, 31999, 31999 - i * 4000, 1 + i);
      io.set_cursor(4, 0);
      io.write_text("  gaps  ");  // written blanks clear their cells of the drawing
    }
    io.set_attribute(0x4B);
    io.set_cursor(7, 11);
    const PcScreen before = io.screen();

    EXPECT_EQ(choose_file(io, "vardel", "*.DAT"), c.chosen);

    const PcScreen& after = io.screen();
    for (int row = 0; row < PcScreen::kRows; ++row) {
      for (int col = 0; col < PcScreen::kCols; ++col) {
        ASSERT_EQ(after.cell(row, col), before.cell(row, col)) << row << ", " << col;
      }
    }
    ASSERT_EQ(after.height_px(), before.height_px());
    int lit_under_popup = 0;
    for (int y = 0; y < before.height_px(); ++y) {
      for (int x = 0; x < before.width_px(); ++x) {
        ASSERT_EQ(after.pixel(x, y), before.pixel(x, y)) << x << ", " << y;
        const int row = y / before.cell_height_px();
        const int col = x / 8;
        if (before.pixel(x, y) != 0 && row >= kPopupTop && row <= kPopupBottom &&
            col >= kPopupLeft && col <= kPopupRight) {
          ++lit_under_popup;
        }
      }
    }
    if (c.graphics_mode != 0) {
      EXPECT_GT(lit_under_popup, 100) << "the drawing misses the pop-up";
    }
    EXPECT_EQ(after.current_window_number(), 3);
    EXPECT_EQ(after.cursor_row(), 7);
    EXPECT_EQ(after.cursor_col(), 11);
    EXPECT_EQ(after.attribute(), 0x4B);
    // Output goes on where it was, in the window's attribute.
    io.write_text("Z");
    EXPECT_EQ(io.screen().cell(4 + 7, 1 + 11), (Cell{'Z', 0x4B}));
  }
}

// While the pop-up is open it covers the work window's text and, in a
// graphics mode, its drawing: the restore above gives back something that
// was really gone. Every cell of the pop-up holds its own glyph on colour 0,
// and the highlighted name stands out in a colour of its own, since the
// black-on-white of text mode would be black on black here.
TEST_F(FilePickerTest, ThePopupHidesWhatIsUnderIt) {
  put("A.DAT");
  put("B.DAT");
  KeyScript script = parse_key_script("");
  ScriptBackend backend(std::move(script.keys));
  Files files;
  Services io(backend, files);
  ASSERT_TRUE(io.enter_graphics(5, 0, 7));
  make_work_window(io);
  io.draw_line(0, 0, 31999, 31999, 14);
  io.set_cursor(8, 30);
  io.write_text("UNDER");
  const auto drawn_under_popup = [](const PcScreen& screen) {
    int drawn = 0;
    for (int y = kPopupTop * 14; y < (kPopupBottom + 1) * 14; ++y) {
      for (int x = kPopupLeft * 8; x < (kPopupRight + 1) * 8; ++x)
        drawn += screen.pixel(x, y) == 14;
    }
    return drawn;
  };
  ASSERT_GT(drawn_under_popup(io.screen()), 100);
  EXPECT_THROW(choose_file(io, "", "*.DAT"), ProgramEnded);
  ASSERT_TRUE(backend.last_screen().has_value());
  const PcScreen& open = *backend.last_screen();
  EXPECT_EQ(open.row_text(4 + 8).find("UNDER"), std::string::npos) << open.row_text(4 + 8);
  EXPECT_NE(open.current_window_number(), 3);
  for (int row = kPopupTop; row <= kPopupBottom; ++row) {
    for (int col = kPopupLeft; col <= kPopupRight; ++col) {
      const Cell& cell = open.cell(row, col);
      for (int gy = 0; gy < 14; ++gy) {
        const std::uint8_t bits = glyph_row(cell.ch, gy, 14);
        for (int gx = 0; gx < 8; ++gx) {
          const int want = (bits & (0x80 >> gx)) != 0 ? (cell.attr & 0x0F) : 0;
          ASSERT_EQ(open.pixel(col * 8 + gx, row * 14 + gy), want)
              << "cell " << row << ", " << col << " pixel " << gx << ", " << gy;
        }
      }
    }
  }
  const int highlight = open.cell(kListTop, kNameCol).attr & 0x0F;
  EXPECT_EQ(open.cell(kListTop, kNameCol).ch, 'A');
  EXPECT_NE(highlight, 0);
  EXPECT_NE(highlight, open.cell(kListTop + 1, kNameCol).attr & 0x0F);
}

}  // namespace
}  // namespace orbiteka

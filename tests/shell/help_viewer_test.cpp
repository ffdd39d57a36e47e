// Paging a text file through the work window, 18 lines a page.
#include <string>

#include "platform/render/render.h"
#include "shell/commands/help_viewer.h"
#include "shell/screen_layout.h"
#include "tests/shell/script_run.h"

namespace orbiteka::testing {
namespace {

// The viewer alone on the work screen, with the keys the pauses read.
class HelpViewer : public ScriptRun {
 protected:
  struct Shown {
    bool opened = false;
    std::string screen;
    std::size_t keys_left = 0;
  };

  Shown show(const std::string& file, const std::string& keys,
             const std::string& help_dir = std::string()) {
    KeyScript script = parse_key_script(keys);
    ScriptBackend backend(std::move(script.keys));
    Files files;
    Services io(backend, files);
    Program program(io);
    insert_startup_records(program.store);
    build_work_screen(program);
    Shown shown;
    shown.opened = show_help_file(program, file, help_dir);
    shown.screen = io.screen().screen_text();
    shown.keys_left = backend.keys_left();
    EXPECT_EQ(io.current_input(), Handle::keyboard);
    EXPECT_FALSE(files.is_open(Handle::input));
    return shown;
  }

  static std::string lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
  }
};

TEST_F(HelpViewer, PausesAfterEveryEighteenLines) {
  struct Case {
    int lines;
    std::string keys;
    std::size_t keys_left;  // keys the viewer did not read
    std::string last_shown;
  };
  const Case cases[] = {
      {5, "xyz", 3, "line 5"},
      {18, "<sp>xyz", 3, "line 18"},      // pauses after the last page too
      {40, "<sp><sp>xyz", 3, "line 40"},  // pauses after 18 and 36
      {40, "<esc>xyz", 3, "line 18"},     // Esc at the first pause ends it
      {40, "q<sp>xyz", 3, "line 40"},     // any key but Esc goes on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    write_file("ORBA.DOC", lines(c.lines));
    const Shown shown = show("ORBA.DOC", c.keys);
    EXPECT_TRUE(shown.opened);
    EXPECT_EQ(shown.keys_left, c.keys_left);
    EXPECT_NE(shown.screen.find(c.last_shown + " "), std::string::npos);
    if (c.last_shown != "line " + std::to_string(c.lines)) {
      EXPECT_EQ(shown.screen.find("line " + std::to_string(c.lines) + " "), std::string::npos);
    }
  }
}

TEST_F(HelpViewer, MissingFileDoesNothing) {
  const Shown shown = show("TEMP.DAT", "x");
  EXPECT_FALSE(shown.opened);
  EXPECT_EQ(shown.keys_left, 1u);
}

TEST_F(HelpViewer, HelpFilesFallBackToTheProgramsCopy) {
  std::filesystem::create_directory(m_dir / "help");
  std::ofstream(m_dir / "help" / "ORBA.TUT", std::ios::binary) << "tutorial text\r\n";
  std::ofstream(m_dir / "help" / "TEMP.DAT", std::ios::binary) << "not a backup\r\n";
  const Shown tutorial = show("ORBA.TUT", "", (m_dir / "help").string());
  EXPECT_TRUE(tutorial.opened);
  EXPECT_NE(tutorial.screen.find("tutorial text"), std::string::npos);
  // The backup file is only ever the one of the current directory.
  EXPECT_FALSE(show("TEMP.DAT", "", (m_dir / "help").string()).opened);
}

using HelpKeys = ScriptRun;

TEST_F(HelpKeys, FunctionKeysPageTheHelpFilesAndTheBackup) {
  // No help file in the current directory: the manual kept with the program.
  const PcScreen manual = run("4<f1>");
  EXPECT_NE(manual.screen_text().find("ORBITEKA - a molecule builder"), std::string::npos);
  EXPECT_EQ(manual.row_text(24), "press space bar to continue file, esc to continue program");
  // A copy in the current directory comes first; Esc at the pause ends it.
  write_file("ORBA.DOC", "our own manual\r\n");
  EXPECT_NE(run("4<f1>").screen_text().find("our own manual"), std::string::npos);
  // F4 shows the backup file as text once W has written it.
  const PcScreen backup = run("4w<f4>");
  EXPECT_NE(backup.screen_text().find("commandactive(\"Atom \")"), std::string::npos);
  EXPECT_EQ(backup.row_text(24), "    Enter Letter for Command, CR to repeat command, F1 for Help");
}

// Pixels of the work window's inside that are not part of the character
// written in their cell (its glyph in the foreground colour, 0 elsewhere):
// what is left of a drawing.
int drawing_pixels_in_work_window(const PcScreen& screen) {
  const int height = screen.cell_height_px();
  int stray = 0;
  for (int row = 4; row < 23; ++row) {
    for (int col = 1; col < 74; ++col) {
      const Cell& cell = screen.cell(row, col);
      const int fg = screen.graphics_mode() == 2 ? 1 : cell.attr & 0x0F;
      for (int gy = 0; gy < height; ++gy) {
        const std::uint8_t bits = glyph_row(cell.ch, gy, height);
        for (int gx = 0; gx < 8; ++gx) {
          const int want = (bits & (0x80 >> gx)) != 0 ? fg : 0;
          stray += screen.pixel(col * 8 + gx, row * height + gy) != want;
        }
      }
    }
  }
  return stray;
}

// The manual paged over a drawn molecule covers it: the help text reads as
// on the text monitor, with nothing of the drawing between its letters.
TEST_F(HelpKeys, HelpTextCoversTheDrawing) {
  write_file("TEMP.DAT", data_file("methane.DAT"));
  for (const char* monitor : {"1", "2", "3"}) {
    SCOPED_TRACE(std::string("monitor ") + monitor);
    const PcScreen drawn = run(std::string(monitor) + "r");
    ASSERT_GT(drawing_pixels_in_work_window(drawn), 100);
    const PcScreen help = run(std::string(monitor) + "r<f1>");
    ASSERT_NE(help.screen_text().find("ORBITEKA - a molecule builder"), std::string::npos);
    EXPECT_EQ(drawing_pixels_in_work_window(help), 0);
    // The same text as the text monitor shows.
    const PcScreen text = run("4r<f1>");
    for (int row = 4; row < 23; ++row) EXPECT_EQ(help.row_text(row), text.row_text(row)) << row;
  }
}

}  // namespace
}  // namespace orbiteka::testing

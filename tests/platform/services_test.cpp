/*
 * Checks how Services turns key presses and file contents into characters, keys, lines and
 * integers, with a key script in place of a keyboard. ScriptedServices parses the script into key
 * events, hands them to a ScriptBackend and puts Services on top of it. The tests then call the
 * reads and compare the results, the keys left over, the live screen, or the screen as the backend
 * last saw it while waiting. A script that runs out during a keyboard read raises ProgramEnded, so
 * leaving out Enter is the way to stop read_line half way through a line. The file tests open a
 * handle and select it with set_input before they read.
 */
#include "platform/screen/services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>

#include "platform/screen/key_script.h"

namespace orbiteka {
namespace {

// Services fed by a key script on the headless screen.
class ScriptedServices {
 public:
  explicit ScriptedServices(std::string_view script)
      : m_backend(keys_of(script)), m_services(m_backend, m_files) {}
  explicit ScriptedServices(std::vector<KeyEvent> keys)
      : m_backend(std::move(keys)), m_services(m_backend, m_files) {}

  Services& services() { return m_services; }
  ScriptBackend& backend() { return m_backend; }

 private:
  // Static because it runs in the constructor's initialiser list, before any member exists. The
  // check is an EXPECT, since a fatal ASSERT cannot be used in a function that returns a value;
  // after a parse error the test therefore goes on with whatever keys were parsed.
  static std::vector<KeyEvent> keys_of(std::string_view script) {
    KeyScript parsed = parse_key_script(script);
    EXPECT_EQ(parsed.error, "");
    return parsed.keys;
  }
  // The order of these members matters: m_services is built from the other two, so it must be
  // declared after them and is destroyed before them.
  ScriptBackend m_backend;
  Files m_files;
  Services m_services;
};

// Turns a key or a failed read into text, so that a mismatch in a table test prints readable
// fields. The character is shown as a number because many PC codes are not printable.
std::string key_name(const std::optional<Key>& key) {
  if (!key) return "fails";
  std::ostringstream out;
  out << "type " << static_cast<int>(key->type) << " fkey " << key->fkey << " ch "
      << static_cast<int>(key->ch);
  return out.str();
}

TEST(FoldToLower, LettersAndPcCapitals) {
  // No single offset fits all pairs: 'A' to 'a' adds 32, 0x8E to 0x84 subtracts 10, and 0x9E to
  // 0x9F adds 1.
  const std::pair<std::uint8_t, std::uint8_t> pairs[] = {
      {'A', 'a'},   {'Z', 'z'},   {0x8E, 0x84}, {0x8F, 0x86}, {0x92, 0x91}, {0x99, 0x94},
      {0x9A, 0x81}, {0xA5, 0xA4}, {0x9D, 0x9B}, {0x9E, 0x9F}, {0xA7, 0xA6}, {0xAA, 0xA9},
  };
  for (const auto& [upper, lower] : pairs) {
    SCOPED_TRACE(static_cast<int>(upper));
    EXPECT_EQ(fold_to_lower(upper), lower);
  }
  // Everything else stays: small letters, digits, the neighbours of the
  // ranges, and PC letters without a pair.
  for (const int same :
       std::initializer_list<int>{'a', 'z', '0', '@', '[', '`', '{', 0x80, 0x84, 0x90, 0xE5}) {
    SCOPED_TRACE(static_cast<int>(same));
    EXPECT_EQ(fold_to_lower(static_cast<std::uint8_t>(same)), same);
  }
}

TEST(ReadKey, MapsCodesToKeyValues) {
  struct Case {
    const char* script;
    std::optional<Key> want;
  };
  // Scripts hold UTF-8 while keys carry PC codes: the two bytes C3 84 become the one code 0x8E,
  // which then folds to 0x84.
  const Case cases[] = {
      {"A", Key::of_char('a')},
      {"a", Key::of_char('a')},
      {"1", Key::of_char('1')},
      {"\xc3\x84", Key::of_char(0x84)},  // PC capital A diaeresis folds
      {"<cr>", Key::of(KeyType::cr)},
      {"<sp>", Key::of(KeyType::space)},
      {"<esc>", Key::of(KeyType::esc)},
      {"<up>", Key::of(KeyType::up)},
      {"<down>", Key::of(KeyType::down)},
      {"<left>", Key::of(KeyType::left)},
      {"<right>", Key::of(KeyType::right)},
      {"<f1>", Key::of_fkey(1)},
      {"<f10>", Key::of_fkey(10)},
      {"<tab>", Key::of_char(9)},
      {"<bs>", Key::of_char(8)},
      {"<home>", std::nullopt},
      {"<end>", std::nullopt},
      {"<del>", std::nullopt},
      {"\x1a", std::nullopt},  // Ctrl-Z
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ScriptedServices s(c.script);
    EXPECT_EQ(key_name(s.services().read_key()), key_name(c.want));
    // Extended keys and failing keys must be used up whole; a scan code left behind would be taken
    // for the next key.
    EXPECT_EQ(s.backend().keys_left(), 0u);
  }
}

TEST(ReadKey, F11AndUnknownScanCodes) {
  // Function keys are the scan code less 58: 59 gives F1 and 69 gives F11. 58 and 70 lie just
  // outside that range at either end.
  ScriptedServices s({KeyEvent::of_extended(69), KeyEvent::of_extended(58),
                      KeyEvent::of_extended(70), KeyEvent::of_char('x')});
  EXPECT_EQ(s.services().read_key(), Key::of_fkey(11));
  EXPECT_EQ(s.services().read_key(), std::nullopt);
  EXPECT_EQ(s.services().read_key(), std::nullopt);
  // The unknown keys' scan codes were used up: the next key is the letter.
  EXPECT_EQ(s.services().read_key(), Key::of_char('x'));
}

TEST(ReadChar, ExtendedKeyArrivesAsZeroThenScanCode) {
  // An extended key takes two reads, so its scan code has to be kept from one call to the next;
  // these three keys give five reads.
  ScriptedServices s("<f1>a<up>");
  Services& io = s.services();
  EXPECT_EQ(io.read_char(), 0);
  EXPECT_EQ(io.read_char(), 59);
  EXPECT_EQ(io.read_char(), 'a');
  EXPECT_EQ(io.read_char(), 0);
  EXPECT_EQ(io.read_char(), 72);
}

TEST(ReadChar, CtrlZFailsAndCtrlPIsNotDelivered) {
  // Ctrl-Z is used up by the read that fails. The second read passes over Ctrl-P and returns the q
  // in the same call.
  ScriptedServices s("\x1a\x10q");
  EXPECT_EQ(s.services().read_char(), std::nullopt);
  EXPECT_EQ(s.services().read_char(), 'q');
}

TEST(ReadChar, NoEchoAndCursorShownOnlyWhileWaiting) {
  ScriptedServices s("x");
  EXPECT_EQ(s.services().read_char(), 'x');
  EXPECT_EQ(s.services().screen().row_text(0), "");
  EXPECT_FALSE(s.services().screen().input_cursor());
}

TEST(ReadLine, EditingKeys) {
  struct Case {
    const char* script;
    const char* want;
  };
  // In "abc<left><left>X" the edit position goes from 3 back to 1, so X lands after the a.
  // Movement and deletion past either end do nothing. The literal with \x01 is split before the b
  // because b is a hex digit and would otherwise become part of the escape.
  const Case cases[] = {
      {"hello<cr>", "hello"},
      {"<cr>", ""},
      {"abc<bs>d<cr>", "abd"},
      {"abc<left><left>X<cr>", "aXbc"},
      {"abc<home><del><cr>", "bc"},
      {"abc<left><del><cr>", "ab"},
      {"abc<esc>xy<cr>", "xy"},
      {"ab<home>c<end>d<cr>", "cabd"},
      {"ab<right><right><del><cr>", "ab"},
      {"<bs><del><left><home>a<cr>", "a"},
      {"a<f1><up><ins><tab>\x10\x01"
       "b<cr>",
       "ab"},                // other keys do nothing
      {"ab\x1a<cr>", "ab"},  // Ctrl-Z on a non-empty line
      {"Caf\xc3\xa9 1<cr>", "Caf\x82 1"},
      {"<home>x<right><right>y<cr>", "xy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ScriptedServices s(c.script);
    // A failed read is nullopt, which differs from every string here, so the lone Enter case also
    // proves that an empty line is a success.
    EXPECT_EQ(s.services().read_line(), c.want);
  }
}

TEST(ReadLine, KeepsAtMost127Characters) {
  // The last three characters are dropped without ending the line; Enter still does that.
  ScriptedServices s(std::string(130, 'x') + "<cr>");
  const std::optional<std::string> line = s.services().read_line();
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(*line, std::string(127, 'x'));
}

TEST(ReadLine, CtrlZOnEmptyLineFails) {
  // What counts is the line's present content: Esc has emptied it, so Ctrl-Z fails although
  // letters were typed before.
  ScriptedServices s("ab<esc>\x1a");
  EXPECT_EQ(s.services().read_line(), std::nullopt);
}

TEST(ReadLine, EchoesAtTheCursorThenEndsTheLine) {
  // The text shrinks from six letters to "cdef" before the "!" is added, so a redraw that did not
  // blank the old tail would leave letters on the row.
  ScriptedServices s("abcdef<home><del><del><end>!<cr>");
  Services& io = s.services();
  io.write_text("Name: ");
  EXPECT_EQ(io.read_line(), "cdef!");
  // The line shows the final text without leftovers of longer drawings,
  // and the cursor has moved to the start of the next line.
  EXPECT_EQ(io.screen().row_text(0), "Name: cdef!");
  EXPECT_EQ(io.screen().cursor_row(), 1);
  EXPECT_EQ(io.screen().cursor_col(), 0);
}

TEST(ReadLine, CursorFollowsTheEditPosition) {
  // The backend sees the screen at each wait: after "abc" and two Left
  // presses the cursor stands on the b.
  ScriptedServices s("abc<left><left>");
  Services& io = s.services();
  io.set_cursor(3, 10);
  // With no Enter, the input runs out at the wait after the second Left. The check uses the
  // backend's screen because the live one has the closing message on it by then.
  EXPECT_THROW(io.read_line(), ProgramEnded);
  const auto& waiting = s.backend().last_screen();
  ASSERT_TRUE(waiting.has_value());
  EXPECT_TRUE(waiting->input_cursor());
  EXPECT_EQ(waiting->cursor_row(), 3);
  // Start column 10, plus three letters, less two Left presses.
  EXPECT_EQ(waiting->cursor_col(), 11);
  EXPECT_EQ(waiting->row_text(3), "          abc");
}

TEST(ReadLine, LongLineStaysInsideANarrowWindow) {
  // 30 characters typed into a window with 2 x 10 inner cells, the edit
  // line starting on its last row.
  ScriptedServices s(std::string(30, 'w'));
  Services& io = s.services();
  io.write_text("outside");
  io.make_window(1, 7, 7, "", 5, 10, 4, 12);
  io.write_text("top");
  io.new_line();
  // A copy taken once the window and its first line are in place, so that only changes made by
  // read_line show up as differences.
  const PcScreen before = io.screen();
  EXPECT_THROW(io.read_line(), ProgramEnded);
  ASSERT_TRUE(s.backend().last_screen().has_value());
  const PcScreen& after = *s.backend().last_screen();
  // Nothing outside the inner area changed, and the window did not scroll.
  for (int row = 0; row < PcScreen::kRows; ++row) {
    for (int col = 0; col < PcScreen::kCols; ++col) {
      // The window starts at row 5, column 10 and is 4 by 12 with its frame. Without the frame
      // that leaves rows 6 to 7 and columns 11 to 20.
      const bool inner = row >= 6 && row <= 7 && col >= 11 && col <= 20;
      if (!inner) {
        EXPECT_EQ(after.cell(row, col), before.cell(row, col)) << row << "," << col;
      }
    }
  }
  EXPECT_EQ(after.cell(6, 11).ch, 't');
  EXPECT_EQ(after.cell(6, 13).ch, 'p');
  EXPECT_EQ(after.cell(7, 11).ch, 'w');
  // The cursor row counts from the window's inner area, unlike the cell coordinates: row 1 here is
  // screen row 7.
  EXPECT_EQ(after.cursor_row(), 1);
}

TEST(ReadInteger, Table) {
  struct Case {
    const char* line;
    std::optional<std::int16_t> want;
  };
  // The accepted range is symmetric, -32767 to 32767, so -32768 is refused although it fits the
  // 16-bit result. Blanks may surround the number but not follow the sign, and a plus sign is
  // refused.
  const Case cases[] = {
      {"  12  ", 12},
      {"12", 12},
      {"0", 0},
      {"007", 7},
      {"-5", -5},
      {"  -32767", -32767},
      {"32767", 32767},
      {"12a", std::nullopt},
      {"", std::nullopt},
      {"- 3", std::nullopt},
      {"40000", std::nullopt},
      {"32768", std::nullopt},
      {"-32768", std::nullopt},
      {"-", std::nullopt},
      {"1 2", std::nullopt},
      {"+3", std::nullopt},
      {"   ", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptedServices s(std::string(c.line) + "<cr>");
    EXPECT_EQ(s.services().read_integer(), c.want);
  }
}

TEST(EndOfInput, EndsTheProgramWithTheMessage) {
  struct Case {
    const char* name;
    std::function<void(Services&)> read;
  };
  const Case cases[] = {
      {"read_key", [](Services& io) { (void)io.read_key(); }},
      {"read_char", [](Services& io) { (void)io.read_char(); }},
      {"read_line", [](Services& io) { (void)io.read_line(); }},
      {"read_integer", [](Services& io) { (void)io.read_integer(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServices s("12");  // no Enter: input ends in the middle of a line
    // These two reads use up the script, so the read under test finds no key at all.
    s.services().read_char();
    s.services().read_char();
    EXPECT_THROW(c.read(s.services()), ProgramEnded);
    // Nothing was echoed and the cursor was still on row 0, so the message starts on a fresh line.
    EXPECT_EQ(s.services().screen().row_text(1), "Program interrupted");
  }
}

TEST(EndOfInput, CtrlBreakEndsTheProgram) {
  ScriptedServices s("ab<break>cd<cr>");
  // Caught by hand rather than with EXPECT_THROW, because the exit code is checked too.
  try {
    (void)s.services().read_line();
    FAIL() << "read_line returned";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.exit_code, 0);
  }
  // Six keys less a, b and the break itself: the keys after a break stay unread.
  EXPECT_EQ(s.backend().keys_left(), 3u);
  EXPECT_EQ(s.services().screen().row_text(1), "Program interrupted");
}

// A temporary directory removed with its contents at the end of the test.
class TempDir {
 public:
  // mkdtemp writes the real name over the X's, so the pattern must be a writable string and is
  // stored only afterwards. A failure stops the whole test program, as a fatal ASSERT cannot be
  // used in a constructor.
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orbiteka-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    m_path = pattern;
  }
  ~TempDir() { std::filesystem::remove_all(m_path); }
  std::string file(const std::string& name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

TEST(FileInput, LinesAndCharactersUntilTheEnd) {
  // Declared before the services, so the directory is removed only after they and their files are
  // destroyed.
  TempDir dir;
  // Both "\r\n" and a bare "\n" end a line, and a "\r" inside a line is dropped: after the t is
  // read alone, "w\ro" comes back as "wo". The last line counts even without a line end.
  std::ofstream(dir.file("in.txt"), std::ios::binary) << "one\r\n\r\ntw\ro\nlast";
  ScriptedServices s("");
  Services& io = s.services();
  ASSERT_TRUE(io.open_read(Handle::input, dir.file("in.txt")));
  io.set_input(Handle::input);
  EXPECT_EQ(io.read_line(), "one");
  EXPECT_EQ(io.read_line(), "");
  EXPECT_EQ(io.read_char(), 't');
  EXPECT_EQ(io.read_line(), "wo");
  EXPECT_FALSE(io.at_end_of_file(Handle::input));
  EXPECT_EQ(io.read_key(), Key::of_char('l'));
  EXPECT_EQ(io.read_line(), "ast");
  EXPECT_TRUE(io.at_end_of_file(Handle::input));
  // The end of a file is an ordinary failed read, whereas the end of the keys throws ProgramEnded.
  EXPECT_EQ(io.read_line(), std::nullopt);
  EXPECT_EQ(io.read_char(), std::nullopt);
  // The keyboard was never asked.
  EXPECT_FALSE(s.backend().last_screen().has_value());
}

TEST(FileInput, IntegerLinesFromAFile) {
  TempDir dir;
  std::ofstream(dir.file("n.txt"), std::ios::binary) << " 42 \r\nx\r\n";
  ScriptedServices s("");
  Services& io = s.services();
  ASSERT_TRUE(io.open_read(Handle::input, dir.file("n.txt")));
  io.set_input(Handle::input);
  EXPECT_EQ(io.read_integer(), 42);
  // A line that is no number and the end of the file give the same result; at_end_of_file tells
  // them apart.
  EXPECT_EQ(io.read_integer(), std::nullopt);
  EXPECT_EQ(io.read_integer(), std::nullopt);
}

TEST(FileInput, OpeningAMissingFileChangesNothing) {
  TempDir dir;
  std::ofstream(dir.file("a.txt"), std::ios::binary) << "first\nsecond\n";
  ScriptedServices s("");
  Services& io = s.services();
  ASSERT_TRUE(io.open_read(Handle::input, dir.file("a.txt")));
  io.set_input(Handle::input);
  EXPECT_EQ(io.read_line(), "first");
  EXPECT_FALSE(io.open_read(Handle::input, dir.file("missing.txt")));
  EXPECT_EQ(io.current_input(), Handle::input);
  // Getting the second line shows that the failed open kept both the old file and its read
  // position; a reopened file would give "first" again.
  EXPECT_EQ(io.read_line(), "second");

  EXPECT_FALSE(io.open_read(Handle::molecule, dir.file("missing.txt")));
  EXPECT_FALSE(io.files().is_open(Handle::molecule));
}

}  // namespace
}  // namespace orbiteka

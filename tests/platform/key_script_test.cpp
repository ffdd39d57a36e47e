/*
 * Checks how a text script becomes key events and how a ScriptBackend plays them. Table tests run
 * parse_key_script on good scripts, comparing events field by field, and on bad ones, looking for
 * the culprit in the error text. The last test hands parsed keys to a backend and calls wait_key
 * up to and past the end of the script.
 */
#include "platform/screen/key_script.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/screen/pc_screen.h"

namespace orbiteka {
namespace {

// Compares the type as well as both numbers, so events of different types never match on equal
// numbers.
bool same(const KeyEvent& a, const KeyEvent& b) {
  return a.type == b.type && a.code == b.code && a.scan == b.scan;
}

std::string describe(const std::vector<KeyEvent>& keys) {
  std::string out;
  for (const KeyEvent& k : keys) {
    out += "(" + std::to_string(static_cast<int>(k.type)) + "," + std::to_string(k.code) + "," +
           std::to_string(k.scan) + ")";
  }
  return out;
}

const KeyEvent kInterrupt{KeyEvent::Type::interrupt, 0, 0};

KeyEvent ch(std::uint8_t c) {
  return KeyEvent::of_char(c);
}
KeyEvent ext(std::uint8_t s) {
  return KeyEvent::of_extended(s);
}

TEST(ParseKeyScript, Tokens) {
  struct Case {
    const char* text;
    std::vector<KeyEvent> want;
  };
  // Token names ignore case, and raw line breaks between tokens yield no key. A literal '<' must
  // be written <lt>, while a lone '>' stands for itself. Extended keys are given by PC scan code,
  // such as 59 for F1.
  const Case cases[] = {
      {"ab<cr>", {ch('a'), ch('b'), ch(13)}},
      {"<esc><sp><bs><tab>", {ch(27), ch(32), ch(8), ch(9)}},
      {"<up><down><left><right>", {ext(72), ext(80), ext(75), ext(77)}},
      {"<f1><f2><f10>", {ext(59), ext(60), ext(68)}},
      {"<home><end><ins><del>", {ext(71), ext(79), ext(82), ext(83)}},
      {"<pgup><pgdn><PgUp><PGDN>", {ext(73), ext(81), ext(73), ext(81)}},
      {"<lt>x>", {ch('<'), ch('x'), ch('>')}},
      {"<CR><F1>", {ch(13), ext(59)}},
      {"a\nb\r\nc", {ch('a'), ch('b'), ch('c')}},
      {"x <break>", {ch('x'), ch(' '), kInterrupt}},
      {"\x1a", {ch(26)}},
      // UTF-8 characters become their code page 437 bytes.
      {"\xc3\xa9", {ch(0x82)}},              // e acute
      {"\xc3\x84", {ch(0x8E)}},              // A diaeresis
      {"\xcf\x83<cr>", {ch(0xE5), ch(13)}},  // sigma
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const KeyScript script = parse_key_script(c.text);
    EXPECT_EQ(script.error, "");
    // Must stop the test on a mismatch: the loop below indexes script.keys by the wanted size.
    ASSERT_EQ(script.keys.size(), c.want.size()) << describe(script.keys);
    for (std::size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_TRUE(same(script.keys[i], c.want[i])) << describe(script.keys);
    }
  }
}

TEST(ParseKeyScript, BadTokensAreNamed) {
  struct Case {
    const char* text;
    const char* named;
  };
  // A line break ends an unclosed token, so "<cr\n>" is reported as "<cr".
  const Case cases[] = {
      {"ab<foo>c", "<foo>"}, {"<f11>", "<f11>"},
      {"a<b", "<b"},         {"<cr\n>", "<cr"},
      {"x<", "<"},           {"\xe2\x82\xac", "\xe2\x82\xac"},  // the euro sign has no PC byte
      {"a\xff", "UTF-8"},    {"\xc3", "UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const KeyScript script = parse_key_script(c.text);
    // One bad token discards the whole script: "ab<foo>c" does not even yield a and b.
    EXPECT_TRUE(script.keys.empty());
    EXPECT_NE(script.error.find(c.named), std::string::npos) << script.error;
  }
}

TEST(ScriptBackend, PlaysKeysThenKeepsTheWaitingScreen) {
  ScriptBackend backend(parse_key_script("a<f1>").keys);
  PcScreen screen;
  EXPECT_EQ(backend.keys_left(), 2u);
  EXPECT_TRUE(same(backend.wait_key(screen), ch('a')));
  EXPECT_TRUE(same(backend.wait_key(screen), ext(59)));
  // Both keys are used up, yet no picture exists until a wait finds none left.
  EXPECT_FALSE(backend.last_screen().has_value());

  screen.write("waiting here");
  const KeyEvent end = backend.wait_key(screen);
  EXPECT_EQ(end.type, KeyEvent::Type::closed);
  EXPECT_EQ(backend.keys_left(), 0u);
  ASSERT_TRUE(backend.last_screen().has_value());
  EXPECT_EQ(backend.last_screen()->row_text(0), "waiting here");

  // Later changes to the screen do not reach the kept picture.
  screen.write(" and more");
  EXPECT_EQ(backend.last_screen()->row_text(0), "waiting here");
  EXPECT_EQ(backend.wait_key(screen).type, KeyEvent::Type::closed);
}

}  // namespace
}  // namespace orbiteka

#include "platform/base/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace orbiteka {
namespace {

TEST(Cp437, KnownCharacters) {
  struct Case {
    std::uint8_t byte;
    char32_t want;
  };
  const Case cases[] = {
      {0x00, U' '},       // shows as an empty cell
      {0x01, U'\u263A'},  // the first control byte has its screen form
      {0x1F, U'\u25BC'},  //
      {0x41, U'A'},       //
      {0x7F, U'\u2302'},  // house
      {0x80, U'\u00C7'},  //
      {0xB3, U'\u2502'},  // frame characters
      {0xC4, U'\u2500'},  //
      {0xDA, U'\u250C'},  //
      {0xBF, U'\u2510'},  //
      {0xC0, U'\u2514'},  //
      {0xD9, U'\u2518'},  //
      {0xE3, U'\u03C0'},  // pi bond mark
      {0xE5, U'\u03C3'},  // sigma bond mark
      {0xFF, U'\u00A0'},  // last byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(cp437_to_unicode(c.byte), c.want);
  }
}

TEST(Cp437, EveryByteButZeroHasItsOwnCharacterAndMapsBack) {
  std::set<char32_t> seen;
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(b);
    const char32_t ch = cp437_to_unicode(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(seen.insert(ch).second);
    EXPECT_EQ(unicode_to_cp437(ch), std::optional<std::uint8_t>(b));
  }
  EXPECT_EQ(unicode_to_cp437(U'\u03B2'), std::optional<std::uint8_t>(0xE1));  // look-alike
  EXPECT_EQ(unicode_to_cp437(U'\u4E00'), std::nullopt);
  EXPECT_EQ(unicode_to_cp437(U'\n'), std::nullopt);  // a control code has no screen form
}

TEST(Cp437, Utf8Encoding) {
  struct Case {
    char32_t ch;
    std::string want;
  };
  const Case cases[] = {
      {U'A', "A"},
      {U'\u00E9', "\xC3\xA9"},
      {U'\u2500', "\xE2\x94\x80"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.ch));
    std::string out = "x";
    append_utf8(out, c.ch);
    EXPECT_EQ(out, "x" + c.want);
  }
  EXPECT_EQ(cp437_to_utf8("\xDA\xC4 \xE5\xBF"), "┌─ σ┐");
  EXPECT_EQ(cp437_to_utf8(std::string_view("a\0b", 3)), "a b");
}

// Decoding reads every good character and steps over malformed bytes one at
// a time, so that the good characters after them are still read.
TEST(Cp437, Utf8DecodingSkipsMalformedBytes) {
  struct Case {
    const char* name;
    std::string text;
    std::u32string want;
  };
  const Case cases[] = {
      {"every length", "A\xC3\xA9\xE2\x94\x80\xF0\x9F\x98\x80", U"A\u00E9\u2500\U0001F600"},
      {"stray continuation",
       "\x80"
       "B",
       U"B"},
      {"invalid lead",
       "\xFF"
       "C",
       U"C"},
      {"lead without its continuation",
       "\xC3"
       "D",
       U"D"},
      {"cut at the end", "E\xE2\x94", U"E"},
      {"empty", "", U""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u32string got;
    std::size_t pos = 0;
    while (pos < c.text.size()) {
      const std::size_t before = pos;
      if (const auto ch = next_utf8(c.text, pos)) got.push_back(*ch);
      ASSERT_GT(pos, before);
    }
    EXPECT_EQ(got, c.want);
  }
}

}  // namespace
}  // namespace orbiteka

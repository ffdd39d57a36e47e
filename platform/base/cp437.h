// The PC character set (code page 437) and its Unicode equivalents, used to
// print screens as UTF-8, to pick glyphs out of Unicode fonts and to show
// cells on a Unicode terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orbiteka {

// The Unicode character that code page 437 shows for the byte (the graphic
// forms for 1..31 and 127, as a PC screen draws them; 0 shows as a blank).
char32_t cp437_to_unicode(std::uint8_t byte);
// The byte whose graphic form is the character, if any.
std::optional<std::uint8_t> unicode_to_cp437(char32_t ch);
// Appends the UTF-8 form of a Unicode character.
void append_utf8(std::string& out, char32_t ch);
// Reads the Unicode character whose UTF-8 form starts at pos and moves pos
// past it. Malformed bytes give nothing and move pos on by one byte, so a
// reader that goes on finds the next good character.
std::optional<char32_t> next_utf8(std::string_view text, std::size_t& pos);
// The UTF-8 form of a text of PC bytes.
std::string cp437_to_utf8(std::string_view bytes);

}  // namespace orbiteka

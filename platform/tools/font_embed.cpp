// Build-time generator of the embedded VGA glyphs: reads two gzip'd PSF
// console fonts (PSF1 or PSF2, 8 pixels wide, 8 and 14 rows high), looks up
// the glyph of each of the 256 PC characters through the font's Unicode
// table, and writes them as the C++ arrays declared in platform/fonts/vga_font.h.
//
//   orbiteka-font-embed VGA8.psf.gz VGA14.psf.gz OUT.cpp
//
// A character that the font lacks (or has an empty bitmap for) falls back to
// a look-alike, then to a built-in 8x8 glyph (set on the font's base line in
// 14-row cells), then to the font's replacement glyph, and is reported on
// stderr. The run fails when a file is unusable, or when a character that
// the program's screens draw (the single-line frame, the bond marks sigma
// and pi) is missing and no built-in glyph stands in for it.
//
// The 8-row VGA console fonts carry bitmaps of other characters under the
// Greek code points (pi shows as a triple bar, sigma as less-or-equal), so in
// 8-row cells the Greek and maths block 0xE0..0xEF always takes the built-in
// glyphs.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/cp437.h"

namespace {

struct Font {
  int height = 0;
  std::vector<std::vector<std::uint8_t>> glyphs;  // `height` rows each
  std::map<char32_t, std::size_t> glyph_of;       // Unicode -> glyph index
};

bool read_gz(const char* path, std::vector<std::uint8_t>& data) {
  gzFile f = gzopen(path, "rb");
  if (f == nullptr) return false;
  std::uint8_t buf[8192];
  int n = 0;
  while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
  const bool ok = n == 0;
  gzclose(f);
  return ok;
}

std::uint32_t le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
         static_cast<std::uint32_t>(d[at + 2]) << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

void add_mapping(Font& font, char32_t ch, std::size_t glyph) {
  font.glyph_of.emplace(ch, glyph);  // the first glyph that claims a character keeps it
}

// PSF1: 4-byte header, 256 or 512 glyphs one byte wide, then per glyph a list
// of little-endian 16-bit code points ended by 0xFFFF (0xFFFE starts the
// combining sequences, which are skipped).
std::optional<Font> parse_psf1(const std::vector<std::uint8_t>& d, std::string& error) {
  if (d.size() < 4) {
    error = "truncated PSF1 header";
    return std::nullopt;
  }
  const int mode = d[2];
  Font font;
  font.height = d[3];
  const std::size_t count = (mode & 0x01) ? 512 : 256;
  std::size_t at = 4;
  if (d.size() < at + count * font.height) {
    error = "truncated PSF1 glyphs";
    return std::nullopt;
  }
  for (std::size_t g = 0; g < count; ++g) {
    font.glyphs.emplace_back(d.begin() + at, d.begin() + at + font.height);
    at += font.height;
  }
  if (!(mode & 0x02)) {
    error = "PSF1 font has no Unicode table";
    return std::nullopt;
  }
  for (std::size_t g = 0; g < count; ++g) {
    bool in_sequence = false;
    for (;;) {
      if (at + 2 > d.size()) {
        error = "truncated PSF1 Unicode table";
        return std::nullopt;
      }
      const unsigned v = d[at] | d[at + 1] << 8;
      at += 2;
      if (v == 0xFFFF) break;
      if (v == 0xFFFE) in_sequence = true;
      if (!in_sequence) add_mapping(font, v, g);
    }
  }
  return font;
}

// Decodes one UTF-8 character of the PSF2 table; nullopt on a bad byte.
std::optional<char32_t> next_utf8(const std::vector<std::uint8_t>& d, std::size_t& at) {
  const std::uint8_t b = d[at++];
  int more = 0;
  char32_t ch = 0;
  if (b < 0x80) return b;
  if ((b & 0xE0) == 0xC0) {
    more = 1;
    ch = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    more = 2;
    ch = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    more = 3;
    ch = b & 0x07;
  } else {
    return std::nullopt;
  }
  for (; more > 0; --more) {
    if (at >= d.size() || (d[at] & 0xC0) != 0x80) return std::nullopt;
    ch = ch << 6 | (d[at++] & 0x3F);
  }
  return ch;
}

// PSF2: a header with sizes, the glyphs, then per glyph UTF-8 characters
// ended by 0xFF (0xFE starts the combining sequences, which are skipped).
std::optional<Font> parse_psf2(const std::vector<std::uint8_t>& d, std::string& error) {
  if (d.size() < 32) {
    error = "truncated PSF2 header";
    return std::nullopt;
  }
  const std::uint32_t header_size = le32(d, 8);
  const std::uint32_t flags = le32(d, 12);
  const std::uint32_t count = le32(d, 16);
  const std::uint32_t glyph_size = le32(d, 20);
  const std::uint32_t height = le32(d, 24);
  const std::uint32_t width = le32(d, 28);
  if (width != 8 || glyph_size != height || height == 0 || height > 32) {
    error = "PSF2 font is not 8 pixels wide";
    return std::nullopt;
  }
  Font font;
  font.height = static_cast<int>(height);
  std::size_t at = header_size;
  if (count > 4096 || d.size() < at + static_cast<std::size_t>(count) * glyph_size) {
    error = "truncated PSF2 glyphs";
    return std::nullopt;
  }
  for (std::uint32_t g = 0; g < count; ++g) {
    font.glyphs.emplace_back(d.begin() + at, d.begin() + at + glyph_size);
    at += glyph_size;
  }
  if (!(flags & 0x01)) {
    error = "PSF2 font has no Unicode table";
    return std::nullopt;
  }
  for (std::uint32_t g = 0; g < count; ++g) {
    bool in_sequence = false;
    for (;;) {
      if (at >= d.size()) {
        error = "truncated PSF2 Unicode table";
        return std::nullopt;
      }
      if (d[at] == 0xFF) {
        ++at;
        break;
      }
      if (d[at] == 0xFE) {
        ++at;
        in_sequence = true;
        continue;
      }
      const std::optional<char32_t> ch = next_utf8(d, at);
      if (!ch) {
        error = "bad UTF-8 in PSF2 Unicode table";
        return std::nullopt;
      }
      if (!in_sequence) add_mapping(font, *ch, g);
    }
  }
  return font;
}

std::optional<Font> read_font(const char* path, int want_height) {
  std::vector<std::uint8_t> data;
  if (!read_gz(path, data)) {
    std::fprintf(stderr, "orbiteka-font-embed: cannot read %s\n", path);
    return std::nullopt;
  }
  std::string error;
  std::optional<Font> font;
  if (data.size() >= 2 && data[0] == 0x36 && data[1] == 0x04) {
    font = parse_psf1(data, error);
  } else if (data.size() >= 4 && data[0] == 0x72 && data[1] == 0xB5 && data[2] == 0x4A &&
             data[3] == 0x86) {
    font = parse_psf2(data, error);
  } else {
    error = "not a PSF font";
  }
  if (font && font->height != want_height) {
    error = "glyphs are " + std::to_string(font->height) + " rows high, want " +
            std::to_string(want_height);
    font.reset();
  }
  if (!font) std::fprintf(stderr, "orbiteka-font-embed: %s: %s\n", path, error.c_str());
  return font;
}

// Look-alikes tried when a font lacks a PC character's own code point.
std::vector<char32_t> look_alikes(char32_t ch) {
  switch (ch) {
    case 0x00DF:
      return {0x03B2};  // sharp s / beta
    case 0x00B5:
      return {0x03BC};  // micro / mu
    case 0x03A9:
      return {0x2126};  // omega / ohm
    case 0x03A3:
      return {0x2211};  // sigma / sum
    case 0x03C6:
      return {0x03D5, 0x2205};  // phi
    case 0x03B5:
      return {0x2208, 0x220A};  // epsilon / element of
    case 0x2219:
      return {0x00B7, 0x2022};  // bullet operator
    case 0x00A0:
      return {0x0020};  // no-break space
    case 0x2302:
      return {0x25B2};  // house
    default:
      return {};
  }
}

// Built-in 8x8 glyphs in the usual PC shapes, for the characters the console
// fonts lack or draw wrongly in 8 rows.
struct BuiltIn {
  std::uint8_t byte;
  std::uint8_t rows[8];
};
constexpr BuiltIn kBuiltIn8[] = {
    {0x10, {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00}},  // right pointer
    {0x11, {0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00}},  // left pointer
    {0x14, {0x7F, 0xDB, 0xDB, 0x7B, 0x1B, 0x1B, 0x1B, 0x00}},  // pilcrow
    {0x9E, {0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7}},  // peseta
    {0xA9, {0x00, 0x00, 0x00, 0xFC, 0xC0, 0xC0, 0x00, 0x00}},  // reversed not
    {0xE0, {0x00, 0x00, 0x76, 0xDC, 0xC8, 0xDC, 0x76, 0x00}},  // alpha
    {0xE1, {0x00, 0x78, 0xCC, 0xF8, 0xCC, 0xF8, 0xC0, 0xC0}},  // sharp s
    {0xE2, {0x00, 0xFE, 0xC6, 0xC0, 0xC0, 0xC0, 0xC0, 0x00}},  // Gamma
    {0xE3, {0x00, 0xFE, 0x6C, 0x6C, 0x6C, 0x6C, 0x6C, 0x00}},  // pi
    {0xE4, {0xFE, 0xC6, 0x60, 0x30, 0x60, 0xC6, 0xFE, 0x00}},  // Sigma
    {0xE5, {0x00, 0x00, 0x7E, 0xD8, 0xD8, 0xD8, 0x70, 0x00}},  // sigma
    {0xE6, {0x00, 0x66, 0x66, 0x66, 0x66, 0x7C, 0x60, 0xC0}},  // mu
    {0xE7, {0x00, 0x76, 0xDC, 0x18, 0x18, 0x18, 0x18, 0x00}},  // tau
    {0xE8, {0xFC, 0x30, 0x78, 0xCC, 0xCC, 0x78, 0x30, 0xFC}},  // Phi
    {0xE9, {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0x6C, 0x38, 0x00}},  // Theta
    {0xEA, {0x38, 0x6C, 0xC6, 0xC6, 0x6C, 0x6C, 0xEE, 0x00}},  // Omega
    {0xEB, {0x1C, 0x30, 0x18, 0x7C, 0xCC, 0xCC, 0x78, 0x00}},  // delta
    {0xEC, {0x00, 0x00, 0x7E, 0xDB, 0xDB, 0x7E, 0x00, 0x00}},  // infinity
    {0xED, {0x06, 0x0C, 0x7E, 0xDB, 0xDB, 0x7E, 0x60, 0xC0}},  // phi
    {0xEE, {0x38, 0x60, 0xC0, 0xF8, 0xC0, 0x60, 0x38, 0x00}},  // epsilon
    {0xEF, {0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x00}},  // intersection
    {0xF0, {0x00, 0xFE, 0x00, 0xFE, 0x00, 0xFE, 0x00, 0x00}},  // identical to
    {0xFC, {0x78, 0x6C, 0x6C, 0x6C, 0x00, 0x00, 0x00, 0x00}},  // superscript n
};

const BuiltIn* built_in(std::uint8_t byte) {
  for (const BuiltIn& b : kBuiltIn8) {
    if (b.byte == byte) return &b;
  }
  return nullptr;
}

// A built-in glyph in a cell of the given height: in taller cells it moves
// down so that its base line (row 6 of 8) meets the font's (row 11 of 14).
std::vector<std::uint8_t> built_in_glyph(const BuiltIn& b, int height) {
  std::vector<std::uint8_t> rows(height, 0);
  const int top = height > 8 ? height - 9 : 0;
  for (int r = 0; r < 8 && top + r < height; ++r) rows[top + r] = b.rows[r];
  return rows;
}

// The characters whose absence would spoil the program's screens.
bool needed(std::uint8_t byte) {
  switch (byte) {
    case 0xB3:
    case 0xC4:
    case 0xBF:
    case 0xC0:
    case 0xD9:
    case 0xDA:
    case 0xE3:
    case 0xE5:
      return true;
    default:
      return false;
  }
}

bool has_pixels(const std::vector<std::uint8_t>& glyph) {
  for (std::uint8_t row : glyph) {
    if (row != 0) return true;
  }
  return false;
}

// Picks the 256 glyphs; false when a needed one is missing.
bool pick_glyphs(const Font& font, const char* path, std::vector<std::vector<std::uint8_t>>& out) {
  bool ok = true;
  const std::vector<std::uint8_t> blank(font.height, 0);
  out.assign(256, blank);
  for (int b = 1; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const BuiltIn* own = built_in(byte);
    if (own != nullptr && font.height == 8 && byte >= 0xE0 && byte <= 0xEF) {
      out[b] = built_in_glyph(*own, font.height);
      continue;
    }
    const char32_t ch = orbiteka::cp437_to_unicode(byte);
    auto it = font.glyph_of.find(ch);
    if (it == font.glyph_of.end()) {
      for (char32_t alt : look_alikes(ch)) {
        it = font.glyph_of.find(alt);
        if (it != font.glyph_of.end()) break;
      }
    }
    // An empty bitmap for a visible character is a hole in the font.
    const bool visible = ch != 0x20 && ch != 0xA0;
    if (it != font.glyph_of.end() && (!visible || has_pixels(font.glyphs[it->second]))) {
      out[b] = font.glyphs[it->second];
      continue;
    }
    if (needed(byte) && own == nullptr) {
      std::fprintf(stderr, "orbiteka-font-embed: %s has no glyph for byte 0x%02X (U+%04X)\n", path,
                   b, static_cast<unsigned>(ch));
      ok = false;
      continue;
    }
    const char* instead = "the font's replacement glyph";
    if (own != nullptr) {
      out[b] = built_in_glyph(*own, font.height);
      instead = "a built-in glyph";
    } else if (auto repl = font.glyph_of.find(0xFFFD); repl != font.glyph_of.end()) {
      out[b] = font.glyphs[repl->second];
    } else {
      instead = "a blank";
    }
    std::fprintf(stderr,
                 "orbiteka-font-embed: %s has no glyph for byte 0x%02X (U+%04X); using %s\n", path,
                 b, static_cast<unsigned>(ch), instead);
  }
  return ok;
}

void write_array(std::ofstream& out, const char* name, int height,
                 const std::vector<std::vector<std::uint8_t>>& glyphs) {
  out << "const std::uint8_t " << name << "[256][" << height << "] = {\n";
  char buf[16];
  for (int b = 0; b < 256; ++b) {
    out << "    {";
    for (int r = 0; r < height; ++r) {
      std::snprintf(buf, sizeof buf, "0x%02X", glyphs[b][r]);
      out << (r ? ", " : "") << buf;
    }
    std::snprintf(buf, sizeof buf, "0x%02X", b);
    out << "},  // " << buf << "\n";
  }
  out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: orbiteka-font-embed VGA8.psf.gz VGA14.psf.gz OUT.cpp\n");
    return 2;
  }
  const std::optional<Font> font8 = read_font(argv[1], 8);
  const std::optional<Font> font14 = read_font(argv[2], 14);
  if (!font8 || !font14) return 1;
  std::vector<std::vector<std::uint8_t>> glyphs8, glyphs14;
  const bool ok8 = pick_glyphs(*font8, argv[1], glyphs8);
  const bool ok14 = pick_glyphs(*font14, argv[2], glyphs14);
  if (!ok8 || !ok14) {
    std::fprintf(stderr, "orbiteka-font-embed: a character the program draws is missing\n");
    return 1;
  }

  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out << "// Generated at build time by orbiteka-font-embed from\n// " << argv[1] << "\n// "
      << argv[2] << "\n// Do not edit.\n"
      << "#include \"platform/fonts/vga_font.h\"\n\nnamespace orbiteka {\n\n";
  write_array(out, "kVgaFont8", 8, glyphs8);
  out << "\n";
  write_array(out, "kVgaFont14", 14, glyphs14);
  out << "\n}  // namespace orbiteka\n";
  out.close();
  if (!out) {
    std::fprintf(stderr, "orbiteka-font-embed: cannot write %s\n", argv[3]);
    std::remove(argv[3]);
    return 1;
  }
  return 0;
}

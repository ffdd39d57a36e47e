// The VGA console glyphs of the 256 PC characters, embedded at build time by
// the font generator (platform/tools/font_embed.cpp). Each byte is one glyph
// row, bit 7 the leftmost pixel.
#pragma once

#include <cstdint>

namespace orbiteka {

extern const std::uint8_t kVgaFont8[256][8];    // 8x8 cells (200-line modes)
extern const std::uint8_t kVgaFont14[256][14];  // 8x14 cells (350-line modes, text)

}  // namespace orbiteka

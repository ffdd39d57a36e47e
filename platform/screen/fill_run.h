// Filling a run of pixels, shared by the screen's files.
#pragma once

#include <cstdint>
#include <cstring>

namespace orbiteka {

// Sets the n bytes from p on to the value: the short runs of pixels that
// discs and shapes are made of, in a few overlapping stores rather than a
// call.
[[gnu::always_inline]] inline void fill_run(std::uint8_t* p, int n, std::uint8_t value) {
  if (n > 64) {
    std::memset(p, value, static_cast<std::size_t>(n));
    return;
  }
  std::uint8_t pattern[16];
  std::memset(pattern, value, sizeof pattern);
  if (n >= 16) {
    // Two stores from the ends cover up to 32 bytes, four up to 64.
    std::memcpy(p, pattern, 16);
    std::memcpy(p + n - 16, pattern, 16);
    if (n > 32) {
      std::memcpy(p + 16, pattern, 16);
      std::memcpy(p + n - 32, pattern, 16);
    }
  } else if (n >= 8) {
    std::memcpy(p, pattern, 8);
    std::memcpy(p + n - 8, pattern, 8);
  } else if (n >= 4) {
    std::memcpy(p, pattern, 4);
    std::memcpy(p + n - 4, pattern, 4);
  } else {
    for (int i = 0; i < n; ++i) p[i] = value;
  }
}

}  // namespace orbiteka

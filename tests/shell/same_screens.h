// Checks shared by the painting tests: two screens painted by different
// routes must agree pixel for pixel and in the colour each text cell counts
// as drawn in.
#pragma once

#include <gtest/gtest.h>

#include "platform/screen/pc_screen.h"

namespace orbiteka {

inline void expect_same_screens(const PcScreen& a, const PcScreen& b) {
  int differing = 0;
  for (int y = 0; y < a.height_px(); ++y)
    for (int x = 0; x < a.width_px(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
  EXPECT_EQ(differing, 0);
  for (int r = 0; r < PcScreen::kRows; ++r)
    for (int c = 0; c < PcScreen::kCols; ++c)
      ASSERT_EQ(a.drawn_colour(r, c), b.drawn_colour(r, c)) << "cell " << r << "," << c;
}

}  // namespace orbiteka

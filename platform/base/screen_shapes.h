// The two shapes the drawing hands to the screen, described once for both:
// a straight line, and a filled disc as pairs of horizontal chords. Both are
// in virtual units (32000 rows by 32000 columns over the work window).
#pragma once

#include <span>

namespace orbiteka {

// A line between two virtual points in a colour.
struct ScreenLine {
  int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
  int colour = 0;
  bool operator==(const ScreenLine&) const = default;
};

// A disc as pairs of chords: for k = 1 .. profile.size(), the chords at
// virtual rows `bottom - k * step` and `top + k * step`, each from column
// `centre + half` to `centre - half` with half = profile[k - 1] * width_step.
struct ChordDisc {
  int bottom = 0, top = 0;
  int step = 0;
  int centre = 0;
  std::span<const int> profile;
  int width_step = 0;

  // Gives emit(low_row, high_row, col1, col2) for each pair, moving in from
  // the bottom and top edges.
  template <typename Emit>
  void for_each_pair(Emit&& emit) const {
    int low = bottom;
    int high = top;
    for (const int p : profile) {
      low -= step;
      high += step;
      const int half = p * width_step;
      emit(low, high, centre + half, centre - half);
    }
  }

  // Gives emit(row, col1, col2) for each chord in that order, the bottom
  // chord of each pair first.
  template <typename Emit>
  void for_each_chord(Emit&& emit) const {
    for_each_pair([&](int low, int high, int col1, int col2) {
      emit(low, col1, col2);
      emit(high, col1, col2);
    });
  }
};

}  // namespace orbiteka

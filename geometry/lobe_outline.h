// The outline of a lobe of the orbital view as its corners in a fixed
// array: painting makes one for every lobe, without a vector each time.
#pragma once

#include <array>

#include "geometry/drawing.h"

namespace orbiteka {

inline constexpr int kLobeCorners = 28;
using LobeCorners = std::array<VirtualPoint, kLobeCorners>;

// The corners lobe_corners(lobe) gives, in the same order.
LobeCorners lobe_outline(const DrawLobe& lobe);

}  // namespace orbiteka

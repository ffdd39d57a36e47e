// Running out of memory on purpose: this test program replaces operator new
// and delete, so that a test can make allocations fail, either each in turn
// (the n-th allocation from now, and only that one) or once the memory taken
// since arming passes a budget, as on a machine whose memory runs out.
#pragma once

#include <cstddef>

namespace orbiteka::testing {

class AllocationFaults {
 public:
  // Fails the allocation `n` allocations from now (0: the next one), and
  // only that one.
  static void fail_nth(std::size_t n);
  // Fails every allocation that would take the memory held since now above
  // `bytes` (memory given back since counts as room again).
  static void fail_beyond(std::size_t bytes);
  // Allocations succeed again.
  static void disarm();
  // Whether an allocation failed since the last arming.
  static bool failed();
};

// Arms for its lifetime what `arm` sets up, and disarms at its end.
class ArmedFaults {
 public:
  template <class Arm>
  explicit ArmedFaults(Arm&& arm) {
    arm();
  }
  ~ArmedFaults() { AllocationFaults::disarm(); }
  ArmedFaults(const ArmedFaults&) = delete;
  ArmedFaults& operator=(const ArmedFaults&) = delete;
};

}  // namespace orbiteka::testing

#include "tests/hardening/allocation/allocation_faults.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace orbiteka::testing {

namespace {

// The one state of the replaced operators, which the language gives no
// other place to keep.
struct State {
  enum class Mode { off, nth, budget } mode = Mode::off;
  std::size_t countdown = 0;  // Mode::nth: allocations left before the failing one
  std::size_t budget = 0;     // Mode::budget: the most bytes held since arming
  std::ptrdiff_t held = 0;    // bytes taken since arming, less those given back
  bool failed = false;
};
State g_state;

void* allocate(std::size_t size) {
  if (size == 0) size = 1;
  State& s = g_state;
  if (s.mode == State::Mode::nth) {
    if (s.countdown == 0) {
      s.mode = State::Mode::off;
      s.failed = true;
      throw std::bad_alloc();
    }
    --s.countdown;
  } else if (s.mode == State::Mode::budget) {
    if (s.held + static_cast<std::ptrdiff_t>(size) > static_cast<std::ptrdiff_t>(s.budget)) {
      s.failed = true;
      throw std::bad_alloc();
    }
  }
  void* p = std::malloc(size);
  if (p == nullptr) throw std::bad_alloc();
  if (s.mode == State::Mode::budget) s.held += static_cast<std::ptrdiff_t>(malloc_usable_size(p));
  return p;
}

void release(void* p) noexcept {
  if (p == nullptr) return;
  if (g_state.mode == State::Mode::budget)
    g_state.held -= static_cast<std::ptrdiff_t>(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

void AllocationFaults::fail_nth(std::size_t n) {
  g_state = State{State::Mode::nth, n, 0, 0, false};
}
void AllocationFaults::fail_beyond(std::size_t bytes) {
  g_state = State{State::Mode::budget, 0, bytes, 0, false};
}
void AllocationFaults::disarm() {
  g_state.mode = State::Mode::off;
}
bool AllocationFaults::failed() {
  return g_state.failed;
}

}  // namespace orbiteka::testing

// Every plain form of new and delete, so that each block is taken and given
// back by the same pair (the aligned forms stay the library's).
void* operator new(std::size_t size) {
  return orbiteka::testing::allocate(size);
}
void* operator new[](std::size_t size) {
  return orbiteka::testing::allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return orbiteka::testing::allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return orbiteka::testing::allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  orbiteka::testing::release(p);
}
void operator delete[](void* p) noexcept {
  orbiteka::testing::release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  orbiteka::testing::release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  orbiteka::testing::release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  orbiteka::testing::release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  orbiteka::testing::release(p);
}

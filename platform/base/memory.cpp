#include "platform/base/memory.h"

#include <cstdlib>  // also says which C library this is

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace orbiteka {

#if defined(__linux__) && defined(__GLIBC__)

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
// How far the heap grows at a time, and the room kept at its top when
// blocks are freed. Only pages that are written count against the
// process, so a wide step costs address space, not memory.
constexpr int kHeapStep = 64 << 20;
// Blocks up to this size come from the heap rather than from a mapping of
// their own, which would be fresh memory again each time a list grows.
constexpr int kLargestHeapBlock = 32 << 20;

}  // namespace

void prefer_large_pages() {
  if (mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock) == 0) return;
  mallopt(M_TRIM_THRESHOLD, 2 * kHeapStep);
  mallopt(M_TOP_PAD, kHeapStep);
  // A block a little larger than the free room at the heap's top makes the
  // heap take its first wide step, while the allocator's own bookkeeping
  // stays in pages it has already written: a 2 MB range that already holds
  // a small page would stay in small pages. Where the allocator does not
  // use the heap (a memory checker's own), the heap's end does not move and
  // nothing changes.
  char* const before = static_cast<char*>(sbrk(0));
  const std::size_t top_room = mallinfo2().keepcost;
  void* volatile probe = std::malloc(top_room + 64);  // volatile: kept by the compiler
  char* const after = static_cast<char*>(sbrk(0));
  std::free(probe);
  if (before == reinterpret_cast<char*>(-1) || after <= before) return;
  const auto first = (reinterpret_cast<std::uintptr_t>(before) + kLargePage - 1) & ~(kLargePage - 1);
  const auto last = reinterpret_cast<std::uintptr_t>(after) & ~(kLargePage - 1);
  if (last <= first || madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) != 0)
    return;
  // The heap's top now starts below the first large page. A block that
  // reaches exactly to it, kept for the whole run and never written, makes
  // the molecule's memory start there rather than in small pages below.
  const auto top_start = reinterpret_cast<std::uintptr_t>(before) - top_room;
  if (first - top_start > 64) {
    [[maybe_unused]] void* volatile spacer = std::malloc(first - top_start - 16);
  }
}

#else

void prefer_large_pages() {}

#endif

}  // namespace orbiteka

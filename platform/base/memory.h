// How the process takes its memory from the system.
#pragma once

namespace orbiteka {

// Called once at the start of main, before the program allocates much.
//
// A large molecule is read into a few megabytes of fresh memory, and on a
// virtual machine each fresh 4 KB page costs the kernel several
// microseconds: at 10,000 atoms the page faults took longer than the
// parse. This keeps the allocator's memory in its one growing heap (large
// blocks are not handed back to the system, and the heap grows in large
// steps) and asks the kernel to back that heap with 2 MB pages, so the
// same molecule costs a few hundred faults instead of thousands.
//
// Only where the C library is glibc on Linux; elsewhere, and under a
// memory checker that brings its own allocator, it does nothing.
void prefer_large_pages();

}  // namespace orbiteka

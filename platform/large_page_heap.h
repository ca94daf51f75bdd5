// Backing the start of the heap with one transparent huge page, for short-lived programs
// whose start-up is mostly page faults.
#pragma once

#include <cstddef>

namespace platform {

// What PrepareLargePageHeap did.
enum class ELargePageHeap {
  kPrepared,      // the next 2 MiB of the heap are marked for one huge page
  kNotAvailable,  // not the C library's own allocator (a sanitizer's), or the system refused
  kLayoutDiffers  // the heap was not laid out as expected; nothing is held, nothing marked
};

// Moves the heap's free top to the next 2 MiB boundary and marks the 2 MiB from there for a
// transparent huge page, so that the first megabytes a program allocates cost one page fault
// instead of one for every 4 KiB page touched. On a virtual machine a fault costs 7-15 µs,
// and the simulator's start (system tables, a dungeon's tables, one floor) touched about 125
// heap pages. Where the system gives no huge pages the heap works as before.
//
// The address space below the boundary stays allocated and is never touched, so it takes no
// memory. Allocations of up to 4 MiB then come from the heap rather than from mappings of
// their own, and the heap's top is only given back to the system beyond 32 MiB; both suit a
// program that runs briefly. Call it first thing in main, once.
ELargePageHeap PrepareLargePageHeap();

// The size of the region PrepareLargePageHeap marks.
constexpr std::size_t kLargePageHeapBytes = std::size_t{2} << 20;

}  // namespace platform

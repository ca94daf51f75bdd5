#include "platform/large_page_heap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define VELMIRA_FOREIGN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMIRA_FOREIGN_ALLOCATOR 1
#endif
#endif

namespace platform {

ELargePageHeap PrepareLargePageHeap() {
#if !defined(__GLIBC__) || defined(VELMIRA_FOREIGN_ALLOCATOR)
  return ELargePageHeap::kNotAvailable;
#else
  constexpr std::uintptr_t kHuge = kLargePageHeapBytes;
  // The C library's chunks: a header of two words before the memory handed out, and a request
  // of n bytes takes a chunk of n + one word rounded up to 16 bytes.
  constexpr std::uintptr_t kWord = sizeof(std::size_t);
  constexpr std::uintptr_t kHeader = 2 * kWord;
  // At least this much is held below the boundary, so that the hold is cut from the heap's
  // top and never served from the lists of small free chunks.
  constexpr std::uintptr_t kLeastHold = 64 * 1024;

  // Both allocations below must come from the heap rather than from mappings of their own,
  // and the 2 MiB given back must stay in the heap instead of being trimmed away.
  if (mallopt(M_MMAP_THRESHOLD, 4 << 20) == 0 || mallopt(M_TRIM_THRESHOLD, 32 << 20) == 0) {
    return ELargePageHeap::kNotAvailable;
  }
  const struct mallinfo2 info = mallinfo2();
  void* const end = sbrk(0);
  if (end == reinterpret_cast<void*>(-1) || info.keepcost == 0) return ELargePageHeap::kNotAvailable;
  // The top chunk ends at the break; the next allocation the free lists cannot serve is cut
  // from its start.
  const std::uintptr_t top = reinterpret_cast<std::uintptr_t>(end) - info.keepcost;
  const std::uintptr_t start = (top + kHeader + kLeastHold + kHuge - 1) & ~(kHuge - 1);

  // The hold's chunk ends where the block's header begins, so the block starts on the
  // boundary; the block's chunk is one header longer than 2 MiB, so the header of the top
  // chunk after it lies past the marked region and no page inside it is touched here.
  void* const hold = std::malloc(start - kHeader - top - kWord);
  void* const block = std::malloc(kHuge + kHeader - kWord);
  if (reinterpret_cast<std::uintptr_t>(hold) != top + kHeader ||
      reinterpret_cast<std::uintptr_t>(block) != start) {
    std::free(block);
    std::free(hold);
    return ELargePageHeap::kLayoutDiffers;
  }
  const bool marked = madvise(block, kHuge, MADV_HUGEPAGE) == 0;
  // Back into the top chunk: the program's next allocations start at the boundary. The hold
  // is kept for the life of the program; its pages are never touched.
  std::free(block);
  return marked ? ELargePageHeap::kPrepared : ELargePageHeap::kNotAvailable;
#endif
}

}  // namespace platform

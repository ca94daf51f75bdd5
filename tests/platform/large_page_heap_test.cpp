#include "platform/large_page_heap.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The sanitizers bring an allocator of their own.
#if defined(__SANITIZE_ADDRESS__)
#define SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SANITIZER_ALLOCATOR 1
#endif
#endif

namespace platform {
namespace {

// The mapping of this process that holds `address`, as /proc/self/smaps gives it: whether it
// is marked for huge pages ("hg" among its flags). -1 when no mapping holds it.
int MarkedForHugePages(std::uintptr_t address) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    unsigned long long from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%llx-%llx ", &from, &to) == 2 && line.find(' ') > line.find('-')) {
      inside = address >= from && address < to;
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) {
      std::istringstream flags(line.substr(8));
      std::string flag;
      while (flags >> flag) {
        if (flag == "hg") return 1;
      }
      return 0;
    }
  }
  return -1;
}

bool AnyMappingMarkedForHugePages() {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  while (std::getline(smaps, line)) {
    if (line.rfind("VmFlags:", 0) == 0 && (line + " ").find(" hg ") != std::string::npos) return true;
  }
  return false;
}

// Runs in a process of its own (the heap it leaves behind is not the test program's).
// Returns 0 when the heap was prepared as promised or left as it was, and says why not
// otherwise.
int CheckTheHeapAfterPreparing() {
  // Blocks allocated before must keep what they hold.
  std::vector<char*> before;
  for (int i = 0; i < 64; ++i) {
    before.push_back(static_cast<char*>(std::malloc(100 + i * 37)));
    std::memset(before.back(), 'a' + i % 26, 100 + i * 37);
  }
  [[maybe_unused]] void* const breakBefore = sbrk(0);
  const ELargePageHeap result = PrepareLargePageHeap();

  switch (result) {
    case ELargePageHeap::kPrepared: {
      // The next large allocation starts on the 2 MiB boundary, in a mapping marked for huge
      // pages.
      char* const first = static_cast<char*>(std::malloc(1 << 20));
      const auto at = reinterpret_cast<std::uintptr_t>(first);
      if (at % kLargePageHeapBytes != 0) {
        std::fprintf(stderr, "the first allocation is not on the boundary: %p\n", first);
        return 1;
      }
      if (MarkedForHugePages(at) != 1 || MarkedForHugePages(at + kLargePageHeapBytes - 1) != 1) {
        std::fprintf(stderr, "the 2 MiB from %p are not marked for huge pages\n", first);
        return 1;
      }
      if (MarkedForHugePages(at + kLargePageHeapBytes) == 1) {
        std::fprintf(stderr, "the mark reaches past the 2 MiB\n");
        return 1;
      }
      std::memset(first, 'x', 1 << 20);
      std::free(first);
      break;
    }
    case ELargePageHeap::kLayoutDiffers:
    case ELargePageHeap::kNotAvailable:
      if (AnyMappingMarkedForHugePages()) {
        std::fprintf(stderr, "a mapping was marked although the heap was not prepared\n");
        return 1;
      }
      break;
  }
#if defined(__GLIBC__) && !defined(SANITIZER_ALLOCATOR)
  // With the C library's own allocator the preparation either happens or finds the heap laid
  // out otherwise; it is refused only by a kernel built without transparent huge pages.
  if (result == ELargePageHeap::kNotAvailable &&
      access("/sys/kernel/mm/transparent_hugepage", F_OK) == 0) {
    std::fprintf(stderr, "refused with the C library's allocator\n");
    return 1;
  }
#else
  if (result != ELargePageHeap::kNotAvailable || sbrk(0) != breakBefore) {
    std::fprintf(stderr, "another allocator's heap was changed\n");
    return 1;
  }
#endif

  // The heap goes on working across the boundary and past the 2 MiB: blocks grow, are freed
  // and are allocated again, and the blocks from before still hold their bytes.
  std::vector<char*> after;
  for (int i = 0; i < 400; ++i) {
    const std::size_t size = 1000 + static_cast<std::size_t>(i) * 97;
    after.push_back(static_cast<char*>(std::malloc(size)));
    std::memset(after.back(), 'z', size);
    if (i % 3 == 0) {
      after.back() = static_cast<char*>(std::realloc(after.back(), size * 2));
      if (after.back()[size - 1] != 'z') {
        std::fprintf(stderr, "a grown block lost its bytes\n");
        return 1;
      }
    }
  }
  for (std::size_t i = 0; i < after.size(); i += 2) std::free(after[i]);
  for (int i = 0; i < 64; ++i) {
    const std::string expected(100 + i * 37, static_cast<char>('a' + i % 26));
    if (std::memcmp(before[i], expected.data(), expected.size()) != 0) {
      std::fprintf(stderr, "a block from before lost its bytes\n");
      return 1;
    }
    std::free(before[i]);
  }
  return 0;
}

TEST(LargePageHeapTest, TheHeapIsPreparedOrLeftAsItWas) {
  // A process of its own, started afresh: the test program's heap is not changed, and the
  // preparation meets a heap such as a program's start leaves.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(CheckTheHeapAfterPreparing()), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform

// Writes that fail as on a full disk, for the life of the object: the process's file size
// limit is lowered to `bytes` (a write that would pass it writes what fits, the next one
// fails) and the signal such a write raises is ignored. Both are put back when it goes.
#pragma once

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

namespace testsupport {

class CFileSizeLimit {
 public:
  explicit CFileSizeLimit(rlim_t bytes) {
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &kept_), 0);
    keptSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = kept_;
    small.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  }
  ~CFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &kept_);
    std::signal(SIGXFSZ, keptSignal_);
  }
  CFileSizeLimit(const CFileSizeLimit&) = delete;
  CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

 private:
  struct rlimit kept_ {};
  void (*keptSignal_)(int) = SIG_DFL;
};

}  // namespace testsupport

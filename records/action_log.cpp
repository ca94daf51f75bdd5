#include "records/action_log.h"

#include <cstdio>

void CActionLog::Reset() {
  path_.clear();
  pending_.clear();
  flushed_.clear();
  checkpoints_ = 0;
}

void CActionLog::SetWritePath(int slot, int floor, int subFloor, bool edit) {
  char path[96];
  std::snprintf(path, sizeof path, "temp\\%s%04d\\%d-%d.act", edit ? "edit" : "", slot, floor,
                subFloor);
  path_ = path;
}

void CActionLog::Flush() {
  flushed_.insert(flushed_.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

#include "tables/name_index.h"

void CNameIndex::Reset(size_t count) {
  size_t size = 8;
  while (size < count * 2) size *= 2;
  slots_.assign(size, SSlot{});
  used_ = 0;
}

uint32_t CNameIndex::Hash(std::string_view name) {
  // FNV-1a: names are a few bytes long, so a simple byte hash is quick enough.
  uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

void CNameIndex::Grow() {
  std::vector<SSlot> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? 8 : old.size() * 2, SSlot{});
  for (const SSlot& slot : old) {
    if (slot.place == kNone) continue;
    size_t at = slot.hash & (slots_.size() - 1);
    while (slots_[at].place != kNone) at = (at + 1) & (slots_.size() - 1);
    slots_[at] = slot;
  }
}

// Compact stores for the system tables read at start-up: a name index that finds a
// record by its name without a second copy of the names, and a pool that keeps
// many short texts in one piece of memory. Both exist because every page of memory the
// start-up first touches costs as much as tens of thousands of instructions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Places of records (in the vector that holds them) hashed by the records' names. The
// names stay in the records: `nameOf(place)` gives the name of a place already added. A
// name added twice keeps its first place, as a map's emplace does; any name (the empty
// one too) may be added.
class CNameIndex {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  // Forgets every name and makes room for `count` of them.
  void Reset(size_t count);

  template <class NameOf>
  void Add(std::string_view name, uint32_t place, const NameOf& nameOf) {
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    const uint32_t hash = Hash(name);
    const size_t at = Probe(name, hash, nameOf);
    if (slots_[at].place != kNone) return;
    slots_[at] = {hash, place};
    ++used_;
  }

  // The place of the name; kNone when it was never added.
  template <class NameOf>
  uint32_t Find(std::string_view name, const NameOf& nameOf) const {
    if (slots_.empty()) return kNone;
    return slots_[Probe(name, Hash(name), nameOf)].place;
  }

 private:
  struct SSlot {
    uint32_t hash = 0;
    uint32_t place = kNone;
  };
  static uint32_t Hash(std::string_view name);
  void Grow();
  // The slot that holds the name, or else the empty slot where its probe ends.
  template <class NameOf>
  size_t Probe(std::string_view name, uint32_t hash, const NameOf& nameOf) const {
    size_t at = hash & (slots_.size() - 1);
    while (slots_[at].place != kNone &&
           !(slots_[at].hash == hash && nameOf(slots_[at].place) == name))
      at = (at + 1) & (slots_.size() - 1);
    return at;
  }

  std::vector<SSlot> slots_;  // a power of two, at most half used
  size_t used_ = 0;
};

// A place in a text pool.
struct STextRef {
  uint32_t offset = 0;
  uint32_t size = 0;
};

// Texts appended one after the other into one string.
class CTextPool {
 public:
  void Clear() { bytes_.clear(); }
  void Reserve(size_t bytes) { bytes_.reserve(bytes); }
  STextRef Add(std::string_view text) {
    const STextRef ref{static_cast<uint32_t>(bytes_.size()), static_cast<uint32_t>(text.size())};
    bytes_.append(text);
    return ref;
  }
  std::string_view View(STextRef ref) const {
    return std::string_view(bytes_).substr(ref.offset, ref.size);
  }

 private:
  std::string bytes_;
};

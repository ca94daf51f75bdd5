// A fixed number of records of which only the front is ever set up. The memory comes
// untouched from the allocator (a large block is fresh zero pages the system has not yet
// handed over), and a mark says how many records at the front are set up. Every record at
// or above the mark is free by definition: reading one answers the free record without
// touching the memory; writing one first sets up the records up to it. A control that
// holds thousands of records of which a run uses a few dozen so costs neither the time
// nor the memory pages of writing all of them as free, at start and at every reset.
//
// Const access never sets anything up, so a loop that only reads may run over the whole
// range; a loop that writes, or that reads through a non-const object, should stop at
// `PreparedCount()` (the records above it are free).
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>

template <typename T>
class CPreparedRecords {
 public:
  CPreparedRecords(size_t capacity, T freeRecord)
      : capacity_(capacity), free_(std::move(freeRecord)), data_(std::allocator<T>().allocate(capacity)) {}
  ~CPreparedRecords() {
    std::destroy(data_, data_ + prepared_);
    std::allocator<T>().deallocate(data_, capacity_);
  }
  CPreparedRecords(const CPreparedRecords& other)
      : capacity_(other.capacity_), free_(other.free_), data_(std::allocator<T>().allocate(other.capacity_)) {
    std::uninitialized_copy(other.data_, other.data_ + other.prepared_, data_);
    prepared_ = other.prepared_;
  }
  CPreparedRecords& operator=(const CPreparedRecords& other) {
    if (this != &other) {
      CPreparedRecords copy(other);
      Swap(copy);
    }
    return *this;
  }

  size_t size() const { return capacity_; }
  // The mark: records below it are set up in memory, the rest are free.
  size_t PreparedCount() const { return prepared_; }
  const T& FreeRecord() const { return free_; }

  const T& operator[](size_t index) const {
    assert(index < capacity_);
    return index < prepared_ ? data_[index] : free_;
  }
  T& operator[](size_t index) {
    assert(index < capacity_);
    if (index >= prepared_) PrepareUpTo(index + 1);
    return data_[index];
  }

  // Every record from `count` on is free again; nothing above the mark is written.
  void FreeFrom(size_t count) {
    if (count >= prepared_) return;
    std::destroy(data_ + count, data_ + prepared_);
    prepared_ = count;
  }

  // The records set up so far (every later one is free).
  std::span<T> Prepared() { return {data_, prepared_}; }
  std::span<const T> Prepared() const { return {data_, prepared_}; }

  // The index of a record handed out by the non-const access, or size() for any other
  // object (a copy, or the free record).
  size_t IndexOf(const T* record) const {
    const std::less<const T*> before;
    if (before(record, data_) || !before(record, data_ + prepared_)) return capacity_;
    return static_cast<size_t>(record - data_);
  }

 private:
  void PrepareUpTo(size_t count) {
    std::uninitialized_fill(data_ + prepared_, data_ + count, free_);
    prepared_ = count;
  }
  void Swap(CPreparedRecords& other) {
    std::swap(capacity_, other.capacity_);
    std::swap(free_, other.free_);
    std::swap(data_, other.data_);
    std::swap(prepared_, other.prepared_);
  }

  size_t capacity_;
  T free_;
  T* data_;
  size_t prepared_ = 0;
};

/*
 * Implements one routine for both directions: each Serialize overload appends to the buffer while
 * storing and otherwise reads at the read position. Nearly all loads pass through Get or GetCount,
 * which compare the request with the bytes left and set a failed mark that makes later loads do
 * nothing. Callers must load fields in the order they were stored, since the stream does not say
 * what comes next.
 */
#include "shell/archive.h"

#include <cstring>

#include "shell/file.h"

void CSerialize::Clear() {
  buffer_.clear();
  storing_ = true;
  readPosition_ = 0;
  failed_ = false;
}

void CSerialize::SetStoring(bool storing) {
  storing_ = storing;
  readPosition_ = 0;
  failed_ = false;
  if (storing) buffer_.clear();
}

size_t CSerialize::Remaining() const {
  // The position can be set from outside or loaded from a stream, so it may lie past the end; a
  // plain subtraction would then wrap to a huge size.
  return readPosition_ < buffer_.size() ? buffer_.size() - readPosition_ : 0;
}

void CSerialize::Put(const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  // A save is mostly fields of one to eight bytes: they are appended a byte at a time,
  // which costs less than the general insert of a range.
  if (n <= 8) {
    for (size_t i = 0; i < n; ++i) buffer_.push_back(b[i]);
    return;
  }
  buffer_.insert(buffer_.end(), b, b + n);
}

bool CSerialize::Get(void* p, size_t n) {
  // Comparing with the bytes left, rather than adding n to the position, cannot overflow.
  if (failed_ || n > Remaining()) {
    failed_ = true;
    return false;
  }
  std::memcpy(p, buffer_.data() + readPosition_, n);
  readPosition_ += static_cast<uint32_t>(n);
  return true;
}

bool CSerialize::GetCount(size_t minElementSize, uint32_t* count) {
  uint32_t c = 0;
  size_t save = readPosition_;
  if (!Get(&c, sizeof c)) return false;
  // Every element takes at least minElementSize bytes, so a count beyond what is left
  // is a lie: refuse it before anything is allocated.
  if (minElementSize > 0 && c > Remaining() / minElementSize) {
    // The position goes back to the count itself. With 10 bytes left and 4-byte elements, 10 / 4 =
    // 2, so a count of 3 is refused.
    readPosition_ = static_cast<uint32_t>(save);
    failed_ = true;
    return false;
  }
  *count = c;
  return true;
}

template <class T>
CSerialize& CSerialize::Scalar(T& v) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (storing_) {
    Put(&v, sizeof v);
  } else {
    T tmp;
    if (Get(&tmp, sizeof tmp)) v = tmp;
  }
  return *this;
}

template <class T>
CSerialize& CSerialize::ScalarVector(std::vector<T>& v) {
  if (storing_) {
    uint32_t n = static_cast<uint32_t>(v.size());
    Put(&n, sizeof n);
    if (n) Put(v.data(), n * sizeof(T));
    return *this;
  }
  // The vector is built aside and swapped in. GetCount has already shown that all n elements are
  // present, so the Get below cannot fall short.
  uint32_t n = 0;
  if (!GetCount(sizeof(T), &n)) return *this;
  std::vector<T> tmp(n);
  if (n) Get(tmp.data(), n * sizeof(T));
  v.swap(tmp);
  return *this;
}

// The three parts must keep this order. The other archive's failed mark and label list are not
// part of the stream and stay as they are.
CSerialize& CSerialize::Serialize(CSerialize& other) {
  Serialize(other.buffer_);
  Serialize(other.storing_);
  Serialize(other.readPosition_);
  return *this;
}

CSerialize& CSerialize::Serialize(std::vector<int32_t>& v) { return ScalarVector(v); }
CSerialize& CSerialize::Serialize(std::vector<int16_t>& v) { return ScalarVector(v); }
CSerialize& CSerialize::Serialize(std::vector<uint8_t>& v) { return ScalarVector(v); }
CSerialize& CSerialize::Serialize(std::vector<uint32_t>& v) { return ScalarVector(v); }
CSerialize& CSerialize::Serialize(std::vector<uint16_t>& v) { return ScalarVector(v); }

CSerialize& CSerialize::Serialize(std::vector<std::string>& v) {
  if (storing_) {
    uint32_t n = static_cast<uint32_t>(v.size());
    Put(&n, sizeof n);
    for (std::string& s : v) Serialize(s);
    return *this;
  }
  uint32_t n = 0;
  if (!GetCount(1, &n)) return *this;  // each string is at least its NUL
  std::vector<std::string> tmp(n);
  for (std::string& s : tmp) Serialize(s);
  // One byte per string is just a lower bound, so a later string can still lack its NUL; the old
  // list is then kept.
  if (!failed_) v.swap(tmp);
  return *this;
}

CSerialize& CSerialize::Serialize(std::vector<bool>& v) {
  if (storing_) {
    uint32_t n = static_cast<uint32_t>(v.size());
    Put(&n, sizeof n);
    // vector<bool> has no contiguous bools to copy as a block, so each element is written as its
    // own byte.
    for (bool b : v) buffer_.push_back(b ? 1 : 0);
    return *this;
  }
  uint32_t n = 0;
  if (!GetCount(1, &n)) return *this;
  std::vector<bool> tmp(n);
  // Read directly without Get, because GetCount has checked that n bytes remain.
  for (uint32_t i = 0; i < n; ++i) tmp[i] = buffer_[readPosition_ + i] != 0;
  readPosition_ += n;
  v.swap(tmp);
  return *this;
}

CSerialize& CSerialize::Serialize(int64_t& v) { return Scalar(v); }
CSerialize& CSerialize::Serialize(uint64_t& v) { return Scalar(v); }
CSerialize& CSerialize::Serialize(int32_t& v) { return Scalar(v); }
CSerialize& CSerialize::Serialize(int16_t& v) { return Scalar(v); }
CSerialize& CSerialize::Serialize(char& v) { return Scalar(v); }
CSerialize& CSerialize::Serialize(int8_t& v) { return Scalar(v); }
CSerialize& CSerialize::Serialize(uint32_t& v) { return Scalar(v); }
CSerialize& CSerialize::Serialize(uint16_t& v) { return Scalar(v); }
CSerialize& CSerialize::Serialize(uint8_t& v) { return Scalar(v); }
CSerialize& CSerialize::Serialize(double& v) { return Scalar(v); }

CSerialize& CSerialize::Serialize(bool& v) {
  if (storing_) {
    buffer_.push_back(v ? 1 : 0);
  } else {
    uint8_t b = 0;
    // Any nonzero byte loads as true.
    if (Get(&b, 1)) v = b != 0;
  }
  return *this;
}

CSerialize& CSerialize::Serialize(std::string& v) {
  if (storing_) {
    // Stored up to an embedded NUL, as the reader will see it.
    size_t n = std::strlen(v.c_str());
    Put(v.data(), n);
    buffer_.push_back(0);
    return *this;
  }
  if (failed_) return *this;
  size_t left = Remaining();
  const uint8_t* start = buffer_.data() + readPosition_;
  const void* nul = left ? std::memchr(start, 0, left) : nullptr;
  if (!nul) {
    failed_ = true;
    return *this;
  }
  size_t n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - start);
  v.assign(reinterpret_cast<const char*>(start), n);
  // Steps over the NUL as well, so the next field starts right behind it.
  readPosition_ += static_cast<uint32_t>(n + 1);
  return *this;
}

CSerialize& CSerialize::Serialize(IArchive& record) {
  record.Serialize(*this);
  return *this;
}

int CSerialize::SaveFile(std::string_view name) {
  if (name.empty()) return 1;
  CFile file;
  return file.WriteBytes(name, buffer_);
}

int CSerialize::LoadFile(std::string_view name) {
  CFile file;
  return file.ReadInto(name, buffer_);
}

// The byte archive every binary file of both programs is built and read with. Each saved
// record has one Serialize routine that both writes and reads it: the routine calls the
// archive's Serialize overloads for its fields in a fixed order, and the storing flag
// decides whether each call appends the field's bytes or fills the field from the buffer.
//
// Values are stored little-endian in memory order with no tags or padding; a bool is one
// byte 0 or 1; a string is its bytes and a NUL; containers are a u32 element count and
// the elements.
//
// Loading never reads past the buffer. A value that does not fit in the bytes left (a
// count larger than the remaining bytes can hold, a string without its NUL) is left
// unchanged, the archive is marked failed and every later load leaves its value alone
// too, so a loader checks IsFailed() once at the end and drops what it read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class CSerialize;

// Implemented by every saved record.
class IArchive {
 public:
  virtual ~IArchive() = default;
  virtual void Serialize(CSerialize& archive) = 0;
};

class CSerialize {
 public:
  CSerialize() = default;
  virtual ~CSerialize() = default;
  CSerialize(const CSerialize&) = default;
  CSerialize& operator=(const CSerialize&) = default;

  // Empties the buffer, sets storing and rewinds.
  void Clear();
  bool IsStoring() const { return storing_; }
  bool& StoringFlag() { return storing_; }
  // Sets the flag and rewinds; storing also empties the buffer, loading keeps it so a
  // stream just written can be read back from its start. Clears the failed mark.
  void SetStoring(bool storing);
  void SetStoringFlag(bool storing) { storing_ = storing; }
  std::vector<uint8_t>& GetBuffer() { return buffer_; }
  const std::vector<uint8_t>& GetBuffer() const { return buffer_; }
  uint32_t& ReadPosition() { return readPosition_; }
  // True after a load ran out of bytes or met an impossible count.
  bool IsFailed() const { return failed_; }
  // Bytes not yet read.
  size_t Remaining() const;

  // Another archive: its buffer as a byte vector, its storing flag, its read position.
  CSerialize& Serialize(CSerialize& other);
  CSerialize& Serialize(std::vector<int32_t>& v);
  CSerialize& Serialize(std::vector<int16_t>& v);
  CSerialize& Serialize(std::vector<std::string>& v);
  CSerialize& Serialize(std::vector<uint8_t>& v);
  CSerialize& Serialize(std::vector<bool>& v);
  CSerialize& Serialize(std::vector<uint32_t>& v);
  CSerialize& Serialize(std::vector<uint16_t>& v);
  CSerialize& Serialize(int64_t& v);
  CSerialize& Serialize(uint64_t& v);
  CSerialize& Serialize(int32_t& v);
  CSerialize& Serialize(int16_t& v);
  CSerialize& Serialize(std::string& v);
  CSerialize& Serialize(char& v);
  CSerialize& Serialize(int8_t& v);
  CSerialize& Serialize(bool& v);
  CSerialize& Serialize(uint32_t& v);
  CSerialize& Serialize(uint16_t& v);
  CSerialize& Serialize(uint8_t& v);
  CSerialize& Serialize(double& v);
  // A nested record: no bytes of its own.
  CSerialize& Serialize(IArchive& record);
  // Enumerations travel as their underlying integer type.
  template <class E>
    requires std::is_enum_v<E>
  CSerialize& Serialize(E& e) {
    auto raw = static_cast<std::underlying_type_t<E>>(e);
    Serialize(raw);
    if (!storing_ && !failed_) e = static_cast<E>(raw);
    return *this;
  }
  // Fixed-size arrays of any serializable element, element by element with no count.
  template <class T, size_t N>
  CSerialize& Serialize(T (&array)[N]) {
    for (size_t i = 0; i < N; ++i) Serialize(array[i]);
    return *this;
  }

  void Assign(const CSerialize& other) { *this = other; }

  // Field names for someone who reads the bytes (a replay's comparison says which field
  // differs): while a list is attached to a storing archive, Label notes where the next
  // field begins. With no list attached it costs a test.
  struct SLabel {
    uint32_t offset = 0;
    std::string name;
  };
  void AttachLabels(std::vector<SLabel>* labels) { labels_ = labels; }
  bool IsLabelling() const { return labels_ != nullptr && storing_; }
  void Label(std::string_view name) {
    if (IsLabelling()) labels_->push_back({static_cast<uint32_t>(buffer_.size()), std::string(name)});
  }

  // Loads a record all or nothing: its Serialize runs on a copy, which replaces the
  // record only when every value was there. 0 loaded; 1 the stream fell short (or had
  // already failed) and the record is unchanged.
  template <class T>
    requires std::is_base_of_v<IArchive, T> && std::is_copy_assignable_v<T>
  int LoadRecord(T& record) {
    if (storing_ || failed_) return 1;
    T copy = record;
    static_cast<IArchive&>(copy).Serialize(*this);
    if (failed_) return 1;
    record = std::move(copy);
    return 0;
  }

  // Writes the buffer as the file's whole content (replacing it atomically). 1 for an
  // empty name (nothing written); otherwise the file layer's write code (0 written).
  [[nodiscard]] int SaveFile(std::string_view name);
  // Replaces the buffer with the file's content (plain file or pack member, unscrambled).
  // 0 loaded; on failure the read's code and the buffer is unchanged. Neither the storing
  // flag nor the read position changes: call SetStoring(false) afterwards.
  int LoadFile(std::string_view name);

 private:
  void Put(const void* p, size_t n);
  bool Get(void* p, size_t n);
  // Reads a count and checks that `minElementSize` bytes per element remain.
  bool GetCount(size_t minElementSize, uint32_t* count);
  template <class T>
  CSerialize& Scalar(T& v);
  template <class T>
  CSerialize& ScalarVector(std::vector<T>& v);

  std::vector<uint8_t> buffer_;
  bool storing_ = true;
  uint32_t readPosition_ = 0;
  bool failed_ = false;
  std::vector<SLabel>* labels_ = nullptr;
};

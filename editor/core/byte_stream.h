// Little-endian byte building and reading for the editor's binary files (".edt",
// "main.cfg"): 32-bit values in memory order, bools as one byte, strings with one NUL,
// vectors after a 32-bit count. The reader never reads past its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CByteWriter {
 public:
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void I32(int v) { U32(static_cast<uint32_t>(v)); }
  void U8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void Bool(bool v) { U8(v ? 1 : 0); }
  void Str(const std::string& s) {
    bytes_.append(s.c_str());  // a string ends at its first NUL, as on disk
    bytes_.push_back('\0');
  }
  void IntVector(const std::vector<int>& v) {
    U32(static_cast<uint32_t>(v.size()));
    for (int x : v) I32(x);
  }
  void StrVector(const std::vector<std::string>& v) {
    U32(static_cast<uint32_t>(v.size()));
    for (const auto& s : v) Str(s);
  }
  // Appends the 16-bit sum of all bytes so far, high byte first.
  void AppendByteSum() {
    uint32_t sum = 0;
    for (char c : bytes_) sum += static_cast<unsigned char>(c);
    U8(static_cast<uint8_t>((sum >> 8) & 0xFF));
    U8(static_cast<uint8_t>(sum & 0xFF));
  }
  const std::string& bytes() const { return bytes_; }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

class CByteReader {
 public:
  explicit CByteReader(const std::string& bytes) : data_(bytes) {}
  bool ok() const { return ok_; }
  bool AtEnd() const { return pos_ == data_.size(); }

  uint32_t U32() {
    if (data_.size() - pos_ < 4) return Fail();
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return v;
  }
  int I32() { return static_cast<int>(U32()); }
  uint8_t U8() {
    if (pos_ >= data_.size()) return Fail();
    return static_cast<uint8_t>(data_[pos_++]);
  }
  bool Bool() { return U8() != 0; }
  std::string Str() {
    size_t end = data_.find('\0', pos_);
    if (end == std::string::npos) {
      Fail();
      return std::string();
    }
    std::string s = data_.substr(pos_, end - pos_);
    pos_ = end + 1;
    return s;
  }
  std::vector<int> IntVector() {
    std::vector<int> v;
    uint32_t n = U32();
    // A count larger than the bytes left is damage, not a reason to allocate gigabytes.
    if (!ok_ || n > (data_.size() - pos_) / 4) {
      Fail();
      return v;
    }
    v.reserve(n);
    for (uint32_t i = 0; i < n; ++i) v.push_back(I32());
    return v;
  }
  std::vector<std::string> StrVector() {
    std::vector<std::string> v;
    uint32_t n = U32();
    if (!ok_ || n > data_.size() - pos_) {  // every string takes at least its NUL
      Fail();
      return v;
    }
    for (uint32_t i = 0; i < n && ok_; ++i) v.push_back(Str());
    return v;
  }

 private:
  uint8_t Fail() {
    ok_ = false;
    pos_ = data_.size();
    return 0;
  }
  const std::string& data_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// True when the last two bytes, high byte first, equal the 16-bit sum of the bytes before.
inline bool VerifyTrailingByteSum(const std::string& bytes) {
  if (bytes.size() < 2) return false;
  uint32_t sum = 0;
  for (size_t i = 0; i + 2 < bytes.size(); ++i) sum += static_cast<unsigned char>(bytes[i]);
  uint32_t stored = (static_cast<unsigned char>(bytes[bytes.size() - 2]) << 8) |
                    static_cast<unsigned char>(bytes.back());
  return (sum & 0xFFFF) == stored;
}

// A temp game folder made the file layer's base, with the data folders, and a headless
// message box that records what was shown.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "shell/file.h"
#include "support/temp_dir.h"

namespace recordstest {

class CGameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBaseFolder(dir.path().string() + "/");
    for (const char* sub : {"save", "temp", "ranking", "replay", "dictionary", "dungeon"})
      std::filesystem::create_directories(dir.path() / sub);
    platform::SetMessageBox(boxes);
  }
  void TearDown() override {
    platform::SetMessageBox(nullptr);
    SetBaseFolder("");
  }
  std::vector<uint8_t> ReadBytes(const std::string& rel) const {
    const std::string s = dir.Read(rel);
    return std::vector<uint8_t>(s.begin(), s.end());
  }
  void WriteBytes(const std::string& rel, const std::vector<uint8_t>& bytes) const {
    dir.Write(rel, std::string(bytes.begin(), bytes.end()));
  }

  testsupport::TempDir dir;
  std::shared_ptr<platform::CHeadlessMessageBox> boxes =
      std::make_shared<platform::CHeadlessMessageBox>();
};

// Little-endian reader over a byte image, written apart from the archive so a test reads
// a saved layout field by field without the code that wrote it.
class CByteReader {
 public:
  explicit CByteReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  uint64_t Int(int width) {
    if (pos_ + width > bytes_.size()) {
      ADD_FAILURE() << "read past the end at " << pos_;
      pos_ = bytes_.size();
      return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < width; ++i) v |= static_cast<uint64_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += width;
    return v;
  }
  uint8_t U8() { return static_cast<uint8_t>(Int(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Int(2)); }
  int16_t I16() { return static_cast<int16_t>(Int(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Int(4)); }
  int32_t I32() { return static_cast<int32_t>(Int(4)); }
  uint32_t U32BigEndian() {
    const uint32_t le = U32();
    return (le >> 24) | ((le >> 8) & 0xFF00) | ((le << 8) & 0xFF0000) | (le << 24);
  }
  std::string Str() {
    std::string s;
    while (pos_ < bytes_.size() && bytes_[pos_] != 0) s.push_back(static_cast<char>(bytes_[pos_++]));
    if (pos_ >= bytes_.size()) ADD_FAILURE() << "string without its NUL";
    ++pos_;
    return s;
  }
  void Skip(size_t n) { pos_ += n; }
  size_t Pos() const { return pos_; }
  size_t Left() const { return pos_ <= bytes_.size() ? bytes_.size() - pos_ : 0; }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t pos_ = 0;
};

}  // namespace recordstest

// A fresh folder under the system temp folder for one test, removed afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // path()/rel as a UTF-8 string.
  std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }
  // Writes `bytes` to path()/rel, creating folders on the way.
  void Write(const std::string& rel, const std::string& bytes) const;
  // Reads path()/rel whole; empty when missing.
  std::string Read(const std::string& rel) const;

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport

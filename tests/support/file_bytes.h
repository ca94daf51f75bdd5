// A whole file's bytes in one read. The asset tests read tens of megabytes of generated
// pictures, sounds and music; read a character at a time through a stream iterator, in the
// unoptimised and sanitized test code, that took most of their run.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

// The file's bytes; empty when it cannot be opened.
inline std::string ReadFileBytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary | std::ios::ate);
  std::string bytes;
  if (!f) return bytes;
  const std::streamoff size = f.tellg();
  if (size <= 0) return bytes;
  f.seekg(0);
  bytes.resize(static_cast<size_t>(size));
  f.read(bytes.data(), size);
  bytes.resize(static_cast<size_t>(f.gcount()));
  return bytes;
}

}  // namespace testsupport

// The temp game folder of one fuzzing process, for the targets whose parsers read files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>

#include <unistd.h>

#include "shell/file.h"

namespace fuzzsupport {

// On the first call: a folder named `prefix` and the process id under the temp folder, with
// `subfolders` created in it, made the file layer's base folder and removed when the
// process exits. Later calls give the same folder.
inline const std::filesystem::path& Folder(const char* prefix, std::initializer_list<const char*> subfolders) {
  static const std::filesystem::path folder = [&] {
    auto p = std::filesystem::temp_directory_path() /
             (prefix + std::to_string(static_cast<long>(::getpid())));
    for (const char* sub : subfolders) std::filesystem::create_directories(p / sub);
    CFile::SetBaseFolder(p.string() + "/");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    });
    return p;
  }();
  return folder;
}

// Replaces the file with the bytes.
inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzzsupport

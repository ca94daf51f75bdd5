// Treats arbitrary bytes as a pack file beside a missing folder and reads members through
// the file layer's pack lookup: the first record's own name (so the fuzzer reaches the
// member data) and a fixed name.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_folder.h"
#include "shell/file.h"

namespace {

const std::string& Folder() {
  static const std::string folder = fuzzsupport::Folder("fuzz_pack_", {}).string() + "/";
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = Folder();
  std::string packPath = folder + "p.dat";
  FILE* f = std::fopen(packPath.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  std::string first;
  for (size_t i = 12; i < size && i < 12 + 256 && data[i] != 0; ++i)
    first.push_back(static_cast<char>(data[i]));
  // Stay inside the fuzzing folder: the lookup is the target, not the disk around it.
  if (first.find("..") != std::string::npos) first.clear();
  for (const std::string& member : {first, std::string("a.txt"), std::string("sub\\x.txt")}) {
    if (member.empty()) continue;
    CFile file;
    int code = file.Read("p\\" + member);
    if (code == 0) {
      // The image is whole and ends with its terminating 0.
      const uint8_t* p = file.GetMemory();
      uint32_t n = file.GetSize();
      if (!p || p[n] != 0) std::abort();
      std::string line;
      while (file.ReadLine(line) == 0) {
      }
    }
  }
  return 0;
}

// Feeds arbitrary coded streams to the LZSS decoder (the first two bytes choose the
// decoded length) and checks that whatever the encoder accepts decodes back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shell/lzss.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t n = (size_t{data[0]} | (size_t{data[1]} << 8)) + 1;
  const uint8_t* coded = data + 2;
  size_t codedSize = size - 2;
  // Exact-size heap blocks so the sanitizer sees any step outside them.
  std::unique_ptr<uint8_t[]> in(new uint8_t[codedSize ? codedSize : 1]);
  if (codedSize) std::memcpy(in.get(), coded, codedSize);
  std::unique_ptr<uint8_t[]> out(new uint8_t[n]);
  CLZSS codec;
  int r = codec.Decode(in.get(), codedSize, out.get(), n);
  if (r != 0 && r != 2) std::abort();

  std::vector<uint8_t> packed;
  if (codec.Encode(data, size, packed) == 0) {
    if (packed.size() >= size - 8) std::abort();
    std::vector<uint8_t> back;
    if (codec.Decode(packed.data(), packed.size(), back, size) != 0) std::abort();
    if (std::memcmp(back.data(), data, size) != 0) std::abort();
  }
  return 0;
}

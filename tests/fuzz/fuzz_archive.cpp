// Loads arbitrary bytes through the archive the way save and settings loaders do: check
// value first, then a version word and a mix of values and containers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/archive.h"
#include "shell/check_value.h"

namespace {

struct SFuzzRecord : IArchive {
  uint32_t version = 0;
  int32_t number = 0;
  int16_t small = 0;
  bool flag = false;
  std::string name;
  std::vector<int32_t> ints;
  std::vector<std::string> names;
  std::vector<bool> bits;
  std::vector<uint8_t> bytes;
  std::vector<uint16_t> shorts;
  uint64_t big = 0;
  void Serialize(CSerialize& ar) override {
    ar.Serialize(version).Serialize(number).Serialize(small).Serialize(flag).Serialize(name);
    ar.Serialize(ints).Serialize(names).Serialize(bits).Serialize(bytes).Serialize(shorts);
    ar.Serialize(big);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> buffer(data, data + size);
  std::vector<uint8_t> copy = buffer;
  VerifyAndStripCrc(copy);
  VerifyByteSum(buffer);

  CSerialize ar;
  ar.GetBuffer() = buffer;
  ar.SetStoring(false);
  SFuzzRecord record;
  ar.Serialize(static_cast<IArchive&>(record));
  CSerialize nested;
  ar.Serialize(nested);
  if (ar.ReadPosition() > ar.GetBuffer().size()) std::abort();

  // What loaded cleanly stores again to at most the bytes it came from.
  if (!ar.IsFailed()) {
    CSerialize again;
    SFuzzRecord copyRecord = record;
    again.Serialize(static_cast<IArchive&>(copyRecord));
    if (again.GetBuffer().size() > size) std::abort();
  }
  return 0;
}

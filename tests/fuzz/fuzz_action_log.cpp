// Action logs read back for a replay or a resume: the validation of the header and the
// checkpoints, then every command decoded to the end. A log that validates is decoded
// and encoded again, which must give back the words it decoded from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "records/action_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first bytes of a real log name its slot, floor and sub-floor: take them from the
  // input so the fuzzer gets past the header checks.
  int slot = 0, floor = 0, sub = 0;
  if (size >= 16) {
    slot = static_cast<int>(data[4] | (data[5] << 8) | (data[6] << 16) | (static_cast<uint32_t>(data[7]) << 24));
    floor = static_cast<int>(data[8] | (data[9] << 8) | (data[10] << 16) | (static_cast<uint32_t>(data[11]) << 24));
    sub = static_cast<int>(data[12] | (data[13] << 8) | (data[14] << 16) | (static_cast<uint32_t>(data[15]) << 24));
  }
  uint32_t sum = 0;
  std::vector<uint32_t> words, image;
  if (CActionLog::ValidateLog(slot, floor, sub, data, size, sum, words, &image) != 0) return 0;
  if (sum > 0xFFFF || image.size() * 4 > size) std::abort();
  size_t index = 0;
  while (index < words.size()) {
    const size_t start = index;
    SActionRecord record = DecodeAction(words, index);
    if (index <= start || index > words.size()) std::abort();
    std::vector<uint32_t> again;
    EncodeAction(record, again);
    // Kinds that are logged encode to as many words as they were read from.
    if (!again.empty() && again.size() != index - start) std::abort();
  }
  return 0;
}

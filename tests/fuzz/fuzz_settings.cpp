// Settings files and key.cfg read from arbitrary bytes: no read past the image, no crash,
// and a damaged file never changes the record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "silent_box.h"
#include "platform/message_box.h"
#include "platform/user_store.h"
#include "shell/check_value.h"
#include "shell/key_thread.h"
#include "shell/settings_file.h"

namespace {

template <class T>
int Check(const std::vector<uint8_t>& bytes) {
  T record;
  int r = record.LoadFromBuffer(bytes);
  if (r != 0 && r != 2) std::abort();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    platform::SetMessageBox(std::make_shared<fuzzsupport::CSilentBox>());
    platform::SetUserStore(platform::MakeMemoryUserStore());
    return true;
  }();
  (void)ready;

  // Half of the inputs get a valid check value so the record readers are reached.
  std::vector<uint8_t> bytes(data, data + size);
  if (size > 0 && (data[0] & 1)) AppendSaveCrc(bytes);
  Check<SGlobalConfig>(bytes);
  Check<SGraphicConfig>(bytes);
  Check<SGameConfig>(bytes);
  if (Check<SSpecialRule>(bytes) == 0) {
    SSpecialRule rule;
    rule.LoadFromBuffer(bytes);
    // Whatever the file says, the corrected ranges hold.
    if (rule.monsterSkillRate < 100 || rule.itemDropRate > 100 || rule.monsterLevelAdd < 0 ||
        rule.magicGainRate < 0 || rule.magicGainRate > 100)
      std::abort();
  } else {
    SSpecialRule rule;
    rule.LoadFromBuffer(bytes);
    if (!(rule == SSpecialRule())) std::abort();
  }

  // key.cfg: the save after a wrong sum goes to a folder that does not exist.
  CKeyThread keys("/nonexistent-velmira-fuzz/key.cfg", nullptr, nullptr);
  int r = keys.LoadFromMemory(data, size);
  if (r < 0 || r > 4 || r == 1) std::abort();
  if (r == 0 || r == 4) {
    for (const auto& b : keys.GetBindings()) {
      if (b.device != 0 && b.device != 1) std::abort();
      if (b.code < 0 || b.code > 255) std::abort();
    }
  }
  return 0;
}

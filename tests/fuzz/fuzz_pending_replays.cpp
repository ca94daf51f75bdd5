// The list of pending replay packages, "temp\list.txt": read as the title menu lists it,
// then a package is kept, one taken off the list and new ones added until the oldest is
// pushed out, as the end of a run does. Only plain package names of the work folder are
// ever deleted: a file beside "temp" must survive whatever the list names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_folder.h"
#include "silent_box.h"
#include "platform/message_box.h"
#include "records/game_records.h"
#include "records/replay_package.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    platform::SetMessageBox(std::make_shared<fuzzsupport::CSilentBox>());
    return true;
  }();
  (void)installed;
  const auto& folder = fuzzsupport::Folder("fuzz_pending_", {"temp", "replay", "save"});
  const std::filesystem::path sentinel = folder / "save" / "0001Aki.main";
  fuzzsupport::WriteFile(sentinel, "keep");
  fuzzsupport::WriteFile(folder / "keep.rpl", "keep");
  fuzzsupport::WriteFile(folder / "temp" / "list.txt",
                         std::string_view(reinterpret_cast<const char*>(data), size));

  std::vector<std::pair<std::string, std::string>> list;
  ReadPendingReplays(list);
  if (list.size() > size) std::abort();
  CGameRecords records;
  if (!list.empty()) {
    records.KeepReplay(list.front().first);
    RemovePendingReplay(list.back().first);
  }
  for (int i = 0; i < CGameRecords::kPendingReplayLimit + 1; ++i) {
    const std::string name = "0001Aki" + std::to_string(1000 + i) + ".rpl";
    fuzzsupport::WriteFile(folder / "temp" / name, "package");
    (void)records.AddPendingReplay(name, "Aki " + std::to_string(i));  // a refused name is part of the input
  }
  if (records.ReadPendingReplays().size() > static_cast<size_t>(CGameRecords::kPendingReplayLimit)) std::abort();
  if (!std::filesystem::exists(sentinel) || !std::filesystem::exists(folder / "keep.rpl")) std::abort();
  return 0;
}

// The records of the edit dungeons, "save\edit.sav", shared by every slot and read once at
// start. An input whose own check value holds (a file the game wrote) is used as it is;
// any other gets a correct check value appended. Records that read are written again and
// must read back to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_folder.h"
#include "silent_box.h"
#include "game/game_resource.h"
#include "platform/message_box.h"
#include "records/game_records.h"
#include "records/game_service_factory.h"
#include "shell/check_value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    platform::SetMessageBox(std::make_shared<fuzzsupport::CSilentBox>());
    return true;
  }();
  (void)installed;
  const auto& folder = fuzzsupport::Folder("fuzz_editsav_", {"save"});
  std::vector<uint8_t> file(data, data + size);
  {
    std::vector<uint8_t> own = file;
    if (!VerifyAndStripCrc(own)) AppendSaveCrc(file);
  }
  fuzzsupport::WriteFile(folder / "save" / "edit.sav",
                         std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
  static CGameServiceFactory factory;
  static SGameResource game(factory);
  game.InitNewGame();
  game.editRecords.clear();
  if (CGameRecords::ReadEditRecords(game) != 0) return 0;
  const auto read = game.editRecords;
  const auto counter = game.editReplayCounter;
  CGameRecords records;
  game.editRecordsDirty = 1;
  records.WriteEditRecords(game);
  game.editRecords.clear();
  game.editReplayCounter = 0;
  if (CGameRecords::ReadEditRecords(game) != 0) std::abort();
  if (game.editRecords.size() != read.size() || game.editReplayCounter != counter) std::abort();
  return 0;
}

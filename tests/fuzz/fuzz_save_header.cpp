// The save slot's header as the title screen lists the slots: the input is the file
// "save\0001Aki.head" read by the game's reader. An input whose own check value holds (a
// header the game wrote) is used as it is; any other gets a correct check value appended
// so the reader parses every field. A header that reads is written again: read once more
// it must write the same bytes.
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
#include "shell/archive.h"
#include "shell/check_value.h"

namespace {

void KeepTime(std::array<int16_t, 6>&) {}  // a header written again keeps its time

std::vector<uint8_t> HeaderBytes(SGameResource& game) {
  CSerialize out;
  out.SetStoring(true);
  uint32_t version = game.saveVersion;
  out.Serialize(version);
  game.SerializeSaveHeader(out);
  AppendSaveCrc(out.GetBuffer());
  return out.GetBuffer();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    platform::SetMessageBox(std::make_shared<fuzzsupport::CSilentBox>());
    return true;
  }();
  (void)installed;
  const auto& folder = fuzzsupport::Folder("fuzz_header_", {"save"});
  std::vector<uint8_t> file(data, data + size);
  {
    std::vector<uint8_t> own = file;
    if (!VerifyAndStripCrc(own)) AppendSaveCrc(file);
  }
  fuzzsupport::WriteFile(folder / "save" / "0001Aki.head",
                         std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
  static CGameServiceFactory factory;
  static SGameResource game(factory);
  game.InitNewGame();
  game.saveTimeSource = &KeepTime;
  if (CGameRecords::LoadSaveHeader(game, 1, "Aki", false) != 0) return 0;
  const std::vector<uint8_t> written = HeaderBytes(game);
  fuzzsupport::WriteFile(folder / "save" / "0001Aki.head",
                         std::string_view(reinterpret_cast<const char*>(written.data()), written.size()));
  if (CGameRecords::LoadSaveHeader(game, 1, "Aki", false) != 0) std::abort();
  if (HeaderBytes(game) != written) std::abort();
  return 0;
}

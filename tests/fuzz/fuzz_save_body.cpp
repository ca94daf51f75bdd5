// Save bodies and snapshots read by the master game state, and the advice book's bit
// sets. An input whose own check value holds (a body the game wrote, as the seeds are) is
// read as it is; any other gets a correct check value appended, so the reader goes past
// the check and parses every field. It is read as a full body and, when that is refused,
// as a floor snapshot.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "silent_box.h"
#include "game/advice_bit_array.h"
#include "game/game_resource.h"
#include "platform/message_box.h"
#include "records/game_service_factory.h"
#include "shell/archive.h"
#include "shell/check_value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    platform::SetMessageBox(std::make_shared<fuzzsupport::CSilentBox>());
    return true;
  }();
  (void)installed;
  if (size == 0) return 0;
  std::vector<uint8_t> body(data, data + size);
  {
    std::vector<uint8_t> own = body;
    if (!VerifyAndStripCrc(own)) AppendSaveCrc(body);
  }

  {
    CSerialize bits;
    bits.GetBuffer() = std::vector<uint8_t>(data, data + size);
    bits.SetStoring(false);
    std::vector<uint8_t> set(2, 0);
    ReadBitArray(bits, set);
  }

  // One game state for the whole process: building one per input costs more than the
  // read itself. A new game starts each input from the same state.
  static CGameServiceFactory factory;
  static SGameResource game(factory);
  for (const bool snapshot : {false, true}) {
    game.baseShop = {{1, 0}, {2, -1}, {3, 0}};
    game.InitNewGame();
    CSerialize archive;
    archive.GetBuffer() = body;
    if (game.ReadSaveBody(archive, snapshot) != 0) continue;
    CSerialize again;
    game.WriteSaveBody(again, snapshot);
    break;
  }
  return 0;
}

// Save bodies and snapshots read by the master game state, and the advice book's bit
// sets. The input gets a correct check value appended, so the reader goes past the check
// and parses every field; the first byte chooses snapshot or full body.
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
  const bool snapshot = (data[0] & 1) != 0;
  std::vector<uint8_t> body(data + 1, data + size);

  {
    CSerialize bits;
    bits.GetBuffer() = body;
    bits.SetStoring(false);
    std::vector<uint8_t> set(2, 0);
    ReadBitArray(bits, set);
  }

  // One game state for the whole process: building one per input costs more than the
  // read itself. A new game starts each input from the same state.
  static CGameServiceFactory factory;
  static SGameResource game(factory);
  game.baseShop = {{1, 0}, {2, -1}, {3, 0}};
  game.InitNewGame();
  CSerialize archive;
  archive.GetBuffer() = body;
  AppendSaveCrc(archive.GetBuffer());
  if (game.ReadSaveBody(archive, snapshot) == 0) {
    CSerialize again;
    game.WriteSaveBody(again, snapshot);
  }
  return 0;
}

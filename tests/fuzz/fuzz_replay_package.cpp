// Replay package loading: the input is written as a package file and opened the way a
// file from the command line or a drop is opened. Every member lookup, the LZSS output,
// the snapshot, the floor log, the ranking entry, the floor index, the rules and the
// stored table copies are read from the input.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "fuzz_folder.h"
#include "silent_box.h"
#include "game/game_resource.h"
#include "platform/message_box.h"
#include "records/floor_snapshot.h"
#include "records/game_service_factory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    platform::SetMessageBox(std::make_shared<fuzzsupport::CSilentBox>());
    return true;
  }();
  (void)installed;
  const auto& folder = fuzzsupport::Folder("fuzz_replay_", {"replay", "save", "temp"});
  {
    std::ofstream out(folder / "replay" / "r.RPL", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  static CGameServiceFactory factory;
  static SGameResource game(factory);
  game.InitNewGame();
  game.replayFolder.clear();
  LoadReplay(game, "replay\\r.RPL");
  game.replayFolder.clear();
  return 0;
}

// The advice book: its text "data\text\advice.txt" and the two sets of obtained and read
// entries, "save\ao.sav" and "save\ar.sav". The input is the text and both set files (with
// a correct check value appended when its own does not hold), read the way the game reads
// them at start; then every entry is listed, named and opened.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_folder.h"
#include "silent_box.h"
#include "game/advice_control.h"
#include "game/game_resource.h"
#include "platform/message_box.h"
#include "records/game_service_factory.h"
#include "shell/check_value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    platform::SetMessageBox(std::make_shared<fuzzsupport::CSilentBox>());
    return true;
  }();
  (void)installed;
  const auto& folder = fuzzsupport::Folder("fuzz_advice_", {"save", "data/text"});
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<uint8_t> set(data, data + size);
  {
    std::vector<uint8_t> own = set;
    if (!VerifyAndStripCrc(own)) AppendSaveCrc(set);
  }
  const std::string_view setBytes(reinterpret_cast<const char*>(set.data()), set.size());
  fuzzsupport::WriteFile(folder / "data" / "text" / "advice.txt", input);
  fuzzsupport::WriteFile(folder / "save" / "ao.sav", setBytes);
  fuzzsupport::WriteFile(folder / "save" / "ar.sav", setBytes);

  static CGameServiceFactory factory;
  static SGameResource game(factory);
  game.InitNewGame();
  game.playMode = SGameResource::kPlayModeReplay;  // opening marks nothing read on disk
  CAdviceControl book;
  book.ReadText(&game);
  const int entries = static_cast<int>(book.GetEntries().size());
  if (entries > static_cast<int>(size) + 1) std::abort();
  std::vector<int> listed;
  book.ListObtained(listed);
  for (int number : listed) {
    if (number < 0 || number >= entries + 8 * static_cast<int>(book.GetObtainedSet().size())) std::abort();
    book.GetTitle(number);
    book.IsRead(number);
    book.Open(number, game);
  }
  for (int number : {-1, 0, entries, entries + 100}) {
    book.GetTitle(number);
    book.Open(number, game);
  }
  return 0;
}

// The dictionaries kept across all slots: the monster and item dictionaries of the game
// ("dictionary\monster.dat", "item.dat") and the item dictionary of the catalogues
// ("save\dic.sav", with its check value appended when its own does not hold). The input is
// every one of them, read as the game reads them at start; a dictionary that reads is
// written again and must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fuzz_folder.h"
#include "silent_box.h"
#include "game/dictionary_file.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "platform/message_box.h"
#include "records/game_service_factory.h"
#include "shell/check_value.h"
#include "shell/file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    platform::SetMessageBox(std::make_shared<fuzzsupport::CSilentBox>());
    return true;
  }();
  (void)installed;
  const auto& folder = fuzzsupport::Folder("fuzz_dictionary_", {"save", "dictionary"});
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzzsupport::WriteFile(folder / "dictionary" / "monster.dat", input);
  fuzzsupport::WriteFile(folder / "dictionary" / "item.dat", input);
  std::vector<uint8_t> checked(data, data + size);
  {
    std::vector<uint8_t> own = checked;
    if (!VerifyAndStripCrc(own)) AppendSaveCrc(checked);
  }
  fuzzsupport::WriteFile(folder / "save" / "dic.sav",
                         std::string_view(reinterpret_cast<const char*>(checked.data()), checked.size()));

  std::set<uint16_t> monsters, items;
  if (LoadDictionaries(monsters, items) == 0) {
    if (monsters.size() > size || items.size() > size) std::abort();
    const std::vector<uint8_t> bytes = BuildDictionaryIds(monsters);
    CFile().Write(kMonsterDictionaryPath, bytes.data(), bytes.size());
    std::set<uint16_t> again;
    if (ReadDictionaryIds(kMonsterDictionaryPath, again) != 0 || again != monsters) std::abort();
  }

  static CGameServiceFactory factory;
  static SGameResource game(factory);
  game.InitNewGame();
  CItemControl& control = ItemsOf(game);
  control.LoadDictionary(game);
  control.SaveDictionary(game);
  control.LoadDictionary(game);
  return 0;
}

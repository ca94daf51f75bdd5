// Fuzzes the readers of the system tables: the input is split at "\x01\x01" into the
// seven files of data/text (item definitions, abilities, skills, recipes, weapon values,
// monsters, camp shop list), which are loaded in order with the name lookup answering
// from what has been read so far; the loaded data is then queried.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_folder.h"
#include "silent_box.h"
#include "characters/monster_definition.h"
#include "items/system_data_loader.h"
#include "platform/message_box.h"
#include "platform/sjis.h"

namespace {

const std::filesystem::path& Folder() {
  [[maybe_unused]] static const bool boxes = [] {
    platform::SetMessageBox(std::make_shared<fuzzsupport::CSilentBox>());
    return true;
  }();
  return fuzzsupport::Folder("fuzz_system_tables_", {"data/text"});
}

using fuzzsupport::WriteFile;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path text = Folder() / "data" / "text";
  static const char* const kFiles[] = {"アイテム.txt", "能力.txt", "skill.txt", "composition.txt",
                                       "武器の重さ.txt", "モンスター.txt", "拠点店.txt"};
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const char* file : kFiles) {
    const size_t cut = input.find("\x01\x01");
    const std::string_view part = input.substr(0, cut);
    // Every file but the camp shop list needs the header line; give it most of the time
    // so the fuzzer reaches the rows.
    std::string bytes;
    if (std::string_view(file) != "拠点店.txt" && !part.empty() && part[0] != '!') {
      bytes = "QRPX2\r\n";
    }
    bytes.append(part);
    WriteFile(text / file, bytes);
    input = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 2);
  }

  auto tables = std::make_unique<SSystemData>();
  LoadSystemData(*tables);
  for (int kind = -1; kind <= tables->items.GetCount(); ++kind) {
    SConditionDurations durations;
    (void)tables->items.GetItemDescription(kind, durations);
    (void)tables->items.GetWeaponSound(kind);
  }
  for (int type = 0; type < tables->monsters.GetTypeCount(); ++type) {
    (void)tables->monsters.GetMonsterValue(type, tables->abilities);
    (void)IsMonsterSkill(tables->monsters.GetMonsterRecord(type).skills[0], tables->abilities);
  }
  SItemAbilities item;
  item.kind = 3;
  item.category = 1;
  item.slots = {4, 4, 371, 3, 0xFFFF, 5, 6, 7, 8, 9};
  item.slotCount = 10;
  for (int slot = 0; slot <= 11; ++slot) (void)tables->abilities.GetItemSlotState(item, slot);
  (void)tables->abilities.FindRecipeResult(item, false);
  tables->abilities.ClearDebugMessages();
  SetNameLookup(nullptr);
  return 0;
}

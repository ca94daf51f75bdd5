#include "items/system_data_loader.h"

#include "characters/monster_definition.h"
#include "items/item_category.h"
#include "platform/sjis.h"
#include "shell/error_log.h"

namespace {
std::vector<std::string> g_failedFiles;
}  // namespace

SSystemData::SSystemData() {
  abilities.SetItemNameSource([this](int kind) { return items.GetItemName(kind); });
}

SSystemData::~SSystemData() {
  if (&GetNameLookup() == &names) SetNameLookup(nullptr);
}

const std::vector<std::string>& GetFailedSystemDataFiles() { return g_failedFiles; }

int LoadSystemData(SSystemData& data, std::string* dungeonName) {
  InitItemCategoryNames();
  BuildMonsterKeywordMaps();
  // The readers after the item definitions look item names up through the process-wide
  // lookup, so it answers from this data before any of them runs.
  SetNameLookup(&data.names);

  g_failedFiles.clear();
  const auto path = [](int i) { return SystemTextPath(SJ(kSystemDataFiles[i])); };
  const int results[] = {
      data.items.LoadItemDefinitions(path(0)),
      data.abilities.ReadList(path(1), SystemTextPath("skill.txt")),
      data.abilities.ReadComposition(path(2)),
      data.items.LoadWeaponTable(path(3)),
      data.monsters.ReadMonsterTable(path(4), data.abilities),
      ReadBaseShopList(path(5), data.baseShop),
  };
  for (int i = 0; i < 6; ++i) {
    if (results[i] == 0) continue;
    // The ability reader's codes 2 and -2 stand for the skill list it reads first.
    const bool skillList = i == 1 && (results[i] == 2 || results[i] == -2);
    g_failedFiles.push_back(skillList ? std::string("skill.txt") : SJ(kSystemDataFiles[i]));
  }

  RemapMonsterSkillSets(data.abilities);
  if (dungeonName != nullptr) dungeonName->clear();

  if (g_failedFiles.empty()) return 0;
  std::string text = SJ("システムデータが読み込めませんでした。\n再インストールしてください。");
  text += "\n(";
  for (size_t i = 0; i < g_failedFiles.size(); ++i) {
    if (i != 0) text += ", ";
    text += g_failedFiles[i];
  }
  text += ")";
  ShowErrorBox(text);
  return 1;
}

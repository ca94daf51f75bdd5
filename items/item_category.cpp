/*
 * Translates between item category names and their numbers through one process-wide map whose keys
 * are CP932 strings. Both lookups first make sure the map is filled, which call_once does a single
 * time even with several threads, and after that the map is only read.
 */
#include "items/item_category.h"

#include <map>
#include <mutex>

#include "platform/sjis.h"

namespace {

std::map<std::string, int>& CategoryNames() {
  static std::map<std::string, int> names;
  return names;
}

std::once_flag g_categoryNamesOnce;

}  // namespace

void InitItemCategoryNames() {
  std::call_once(g_categoryNamesOnce, [] {
    static const struct {
      const char* name;
      int number;
    } kNames[] = {
        {"武器", 1},   {"盾", 2},       {"矢", 3},       {"食料", 4},     {"水薬", 5},
        {"巻物", 6},   {"杖", 7},       {"ペン", 8},     {"魔法石", 9},   {"壺", 10},
        {"壷", 10},    {"お守り", 11},  {"心", 12},      {"魂", 13},      {"魂の壺", 13},
        {"魂の壷", 13}, {"翼", 14},      {"大メダル", 15}, {"お金", 16},    {"罠", 17},
        {"魔法陣", 18},
    };
    auto& names = CategoryNames();
    for (const auto& entry : kNames) names.emplace(sjis::FromUtf8(entry.name), entry.number);
  });
}

// The name is compared byte for byte with the CP932 keys, so it must already be in that encoding.
int GetItemCategoryNumber(const std::string& name) {
  InitItemCategoryNames();
  const auto& names = CategoryNames();
  const auto it = names.find(name);
  return it == names.end() ? 0 : it->second;
}

std::string GetItemCategoryName(int number) {
  InitItemCategoryNames();
  // The map is ordered by the CP932 bytes, so the first match is the displayed name.
  for (const auto& [name, value] : CategoryNames()) {
    if (value == number) return name;
  }
  return {};
}

/*
 * Looks a name up in a map built on the first call, its keys converted from UTF-8 to Shift-JIS.
 */
#include "tables/floor_layout_names.h"

#include <map>

#include "platform/sjis.h"

int GetFloorLayoutNumber(const std::string& name) {
  static const std::map<std::string, int> names = [] {
    const char* const list[] = {"大部屋",     "大迷路",     "二分割",     "三分割",
                                "螺旋大部屋", "周回大部屋", "四分割",     "分岐無し",
                                "変形大部屋", "中央大部屋", "周回四部屋", "迷路状通路",
                                "格子部屋",   "格子通路",   "周回通路",   "周回部屋",
                                "通路無し",   "フロア二分割", "フロア三分割", "フロア四分割"};
    std::map<std::string, int> m;
    int number = 1;
    // The position in the list is the number (二分割 is 3), so new names belong at the end.
    for (const char* n : list) m[sjis::FromUtf8(n)] = number++;
    return m;
  }();
  const auto it = names.find(name);
  return it == names.end() ? 0 : it->second;
}

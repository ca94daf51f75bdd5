// A small fixed set of names standing in for the item, monster, ability and character
// definitions, installed as the process-wide name lookup while a test runs.
#pragma once

#include <map>
#include <string>

#include "platform/sjis.h"
#include "tables/name_lookup.h"

// Answers name lookups from small maps keyed by SJ() text. The constructor fills the maps and
// installs the object; the destructor puts the earlier lookup back, so nested fixtures must end in
// reverse order of creation. Each query matches the whole name and has its own value for "not
// found".
class CFixtureNameLookup final : public INameLookup {
 public:
  CFixtureNameLookup() {
    items_ = {{SJ("薬草"), 200}, {SJ("木の盾"), 50}, {SJ("ただの壺"), 320},
              {SJ("封印の巻物"), 360}};
    categories_ = {{SJ("武器"), 1}, {SJ("盾"), 2}, {SJ("壺"), 10}, {SJ("心"), 12},
                   {SJ("魔法陣"), 18}, {SJ("謎"), 25}};
    monsters_ = {{SJ("スライム"), 28}, {SJ("大スライム"), 29}, {SJ("ドラゴン"), 40},
                 {SJ("石の巨人"), 44}};
    skills_ = {{SJ("炎の息"), 400}, {SJ("回復"), 401}};
    attributes_ = {{SJ("獣"), 2}, {SJ("飛"), 4}, {SJ("死"), 16}};
    sleeps_ = {{SJ("なし"), 0}, {SJ("無し"), 0}, {SJ("浅い"), 2}, {SJ("深い"), 4},
               {SJ("瞑想"), 5}};
    previous_ = SetNameLookup(this);
  }
  ~CFixtureNameLookup() override { SetNameLookup(previous_); }

  uint16_t GetItemKindByName(const std::string& name) const override {
    // 0xFFFF marks an unknown item and still fits the 16-bit result; the kinds above stay below
    // it.
    return Find(items_, name, 0xFFFF);
  }
  int GetItemCategoryNumber(const std::string& name) const override {
    return Find(categories_, name, 0);
  }
  uint16_t FindMonsterIdByName(const std::string& name) const override {
    return Find(monsters_, name, 0xFFFF);
  }
  uint16_t LookupAbilityId(const std::string& name) const override {
    // Items are searched before skills: 薬草 gives 200 at once, while 炎の息 misses the items and gives
    // 400 from the skills. A name present in both would give the item's number.
    const int kind = Find(items_, name, 0xFFFF);
    return kind != 0xFFFF ? kind : Find(skills_, name, 0xFFFF);
  }
  int GetCompanionCode(const std::string& name) const override {
    if (name == SJ("ヴェルミラ")) return 0;
    if (name == "vaz") return 1;
    if (name == "zid") return 2;
    if (name == "voz") return 3;
    // 0 is a valid code here, so an unknown name needs a value of its own.
    return 255;
  }
  uint32_t ParseMonsterAttribute(const std::string& keyword) const override {
    return Find(attributes_, keyword, 0);
  }
  int ParseInitialSleep(const std::string& keyword) const override {
    // なし and 無し both give 0, so an unknown keyword has to give -1.
    return Find(sleeps_, keyword, -1);
  }

 private:
  static int Find(const std::map<std::string, int>& map, const std::string& key, int none) {
    // find() leaves the map unchanged on a miss; operator[] would insert an entry and cannot be
    // used on a const map.
    const auto it = map.find(key);
    return it == map.end() ? none : it->second;
  }
  const INameLookup* previous_ = nullptr;
  std::map<std::string, int> items_, categories_, monsters_, skills_, attributes_, sleeps_;
};

// Test helpers for the system tables: a temp game folder whose "data/text" receives
// tables written in UTF-8 with LF (as in the repository) and stored as the game reads
// them, in CP932 with CR LF; and a name lookup answering from fixed maps.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "shell/file.h"
#include "support/temp_dir.h"
#include "tables/name_lookup.h"

class CSystemTextFolder {
 public:
  CSystemTextFolder() : previous_(GetBaseFolder()) {
    SetBaseFolder(dir_.path().string() + "/");
  }
  ~CSystemTextFolder() { SetBaseFolder(previous_); }
  CSystemTextFolder(const CSystemTextFolder&) = delete;
  CSystemTextFolder& operator=(const CSystemTextFolder&) = delete;

  // UTF-8 text with LF line ends -> CP932 with CR LF.
  static std::string ToGameText(const std::string& utf8) {
    std::string cp932 = sjis::FromUtf8(utf8);
    std::string out;
    for (char c : cp932) {
      if (c == '\n') out += '\r';
      out += c;
    }
    return out;
  }
  static std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(VELMIRA_FIXTURES) + "/system/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }

  // Writes data/text/<utf8Name> from UTF-8 text.
  void Write(const std::string& utf8Name, const std::string& utf8Text) const {
    WriteBytes(utf8Name, ToGameText(utf8Text));
  }
  void WriteBytes(const std::string& utf8Name, const std::string& bytes) const {
    dir_.Write("data/text/" + utf8Name, bytes);
  }
  // Writes data/text/<utf8Name> from tests/fixtures/system/<fixture>.
  void WriteFixture(const std::string& utf8Name, const std::string& fixture) const {
    Write(utf8Name, ReadFixture(fixture));
  }
  void Remove(const std::string& utf8Name) const {
    std::filesystem::remove(dir_.path() / "data" / "text" / utf8Name);
  }
  // The game's name of data/text/<utf8Name> (CP932, "\" separators).
  static std::string Path(const std::string& utf8Name) {
    return sjis::FromUtf8("data\\text\\" + utf8Name);
  }
  const testsupport::TempDir& dir() const { return dir_; }

  // All seven tables from the fixtures.
  void WriteAllFixtures() const {
    WriteFixture("アイテム.txt", "items.txt");
    WriteFixture("武器の重さ.txt", "weapon_weights.txt");
    WriteFixture("skill.txt", "skills.txt");
    WriteFixture("能力.txt", "abilities.txt");
    WriteFixture("composition.txt", "composition.txt");
    WriteFixture("モンスター.txt", "monsters.txt");
    WriteFixture("拠点店.txt", "base_shop.txt");
  }

 private:
  testsupport::TempDir dir_;
  std::string previous_;
};

// Item and category names from fixed maps (UTF-8 in, converted once), installed while
// the object lives.
class CMapNameLookup final : public INameLookup {
 public:
  using List = std::vector<std::pair<std::string, int>>;  // UTF-8 names

  explicit CMapNameLookup(const List& items, const List& categories = {}) {
    for (const auto& [name, kind] : items) items_[sjis::FromUtf8(name)] = kind;
    for (const auto& [name, number] : categories) categories_[sjis::FromUtf8(name)] = number;
    previous_ = SetNameLookup(this);
  }
  ~CMapNameLookup() override { SetNameLookup(previous_); }

  uint16_t GetItemKindByName(const std::string& name) const override {
    const auto it = items_.find(name);
    return it == items_.end() ? 0xFFFF : static_cast<uint16_t>(it->second);
  }
  int GetItemCategoryNumber(const std::string& name) const override {
    const auto it = categories_.find(name);
    return it == categories_.end() ? 0 : it->second;
  }
  uint16_t FindMonsterIdByName(const std::string&) const override { return 0xFFFF; }
  uint16_t LookupAbilityId(const std::string& name) const override {
    return GetItemKindByName(name);
  }
  int GetCompanionCode(const std::string&) const override { return 255; }
  uint32_t ParseMonsterAttribute(const std::string&) const override { return 0; }
  int ParseInitialSleep(const std::string&) const override { return -1; }

 private:
  std::map<std::string, int> items_;
  std::map<std::string, int> categories_;
  const INameLookup* previous_ = nullptr;
};

// The kinds of tests/fixtures/system/items.txt, for readers tested without the item
// definitions, and a few category names.
inline CMapNameLookup::List FixtureItemKinds() {
  return {{"ゴールド", 0}, {"こん棒", 3},   {"銅の剣", 4}, {"鋭い剣", 6},
          {"木の盾", 8},   {"木の矢", 10},  {"パン", 12},  {"回復薬", 14},
          {"毒薬", 15},    {"炎のペン", 19}, {"氷のペン", 20}};
}
inline CMapNameLookup::List FixtureCategories() {
  return {{"武器", 1}, {"盾", 2}, {"壺", 10}, {"壷", 10}};
}

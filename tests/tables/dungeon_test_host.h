// A stand-in for the running game in the dungeon table tests: fixed dungeon, floors and
// names, the real error log writing "ErrorLog.txt" in a temp game folder, and recorded
// error boxes.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sjis.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "support/temp_dir.h"
#include "tables/dungeon_header_data.h"
#include "tables/dungeon_table_host.h"
#include "tables/name_lookup.h"

namespace dungeon_test {

// Names the table tests use (CP932 keys).
class TestNames : public INameLookup {
 public:
  TestNames() {
    items_[SJ("おにぎり")] = 106;
    items_[SJ("鉄の剣")] = 1;
    items_[SJ("金の壺")] = 200;
    categories_[SJ("武器")] = 1;
    categories_[SJ("盾")] = 2;
    categories_[SJ("壺")] = 12;
    companions_[SJ("ヴェルミラ")] = 0;
    companions_["vaz"] = 1;
    companions_["zid"] = 2;
    companions_["voz"] = 3;
  }
  uint16_t GetItemKindByName(const std::string& name) const override {
    auto it = items_.find(name);
    return it == items_.end() ? 0xFFFF : it->second;
  }
  int GetItemCategoryNumber(const std::string& name) const override {
    auto it = categories_.find(name);
    return it == categories_.end() ? 0 : it->second;
  }
  uint16_t FindMonsterIdByName(const std::string&) const override { return 0xFFFF; }
  uint16_t LookupAbilityId(const std::string&) const override { return 0xFFFF; }
  int GetCompanionCode(const std::string& name) const override {
    auto it = companions_.find(name);
    return it == companions_.end() ? 255 : it->second;
  }
  uint32_t ParseMonsterAttribute(const std::string&) const override { return 0; }
  int ParseInitialSleep(const std::string&) const override { return -1; }

 private:
  std::map<std::string, uint16_t> items_;
  std::map<std::string, int> categories_;
  std::map<std::string, int> companions_;
};

class TestHost : public IDungeonTableHost {
 public:
  std::string dungeon;
  int floor = 1;
  int subFloor = 1;
  std::string baseDungeon;
  // When set, the base dungeon is the header table's, as in the game.
  const SDungeonHeaderData* header = nullptr;
  std::set<std::string> builtins;
  std::string replayFolder;
  CErrorLog log;
  std::vector<std::string> boxes;

  std::string GetDungeonName() const override { return dungeon; }
  int GetFloor() const override { return floor; }
  int GetSubFloor() const override { return subFloor; }
  std::string GetBaseDungeonName() const override {
    return header ? header->baseDungeon : baseDungeon;
  }
  bool IsBuiltinDungeon(const std::string& name) const override {
    return builtins.count(name) != 0;
  }
  std::string GetReplayFolder() const override { return replayFolder; }
  CErrorLog& GetErrorLog() override { return log; }
  void ShowErrorBox(const std::string& text) override { boxes.push_back(text); }
};

// A temp game folder made the file layer's base folder, with the test names installed.
class GameFolder {
 public:
  GameFolder() {
    CFile::SetBaseFolder(dir_.path().string() + "/");
    previous_ = SetNameLookup(&names_);
  }
  ~GameFolder() { SetNameLookup(previous_); }

  const testsupport::TempDir& dir() const { return dir_; }

  // Writes a table file as the game reads it: UTF-8 text converted to CP932, LF to CR LF.
  void WriteTable(const std::string& rel, const std::string& utf8) const {
    std::string cp932;
    sjis::FromUtf8(utf8, cp932);
    std::string crlf;
    for (char c : cp932) {
      if (c == '\n') crlf += "\r\n";
      else crlf.push_back(c);
    }
    dir_.Write(rel, crlf);
  }
  // Copies a fixture file (UTF-8, LF) from tests/fixtures/tables into the game folder.
  void InstallFixture(const std::string& fixture, const std::string& rel) const {
    std::ifstream in(std::string(VELMIRA_FIXTURES) + "/tables/" + fixture, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    WriteTable(rel, ss.str());
  }
  // The error log's entries (UTF-8) after its date line, CR LF removed.
  std::vector<std::string> LogEntries() const {
    std::vector<std::string> lines;
    const std::string text = dir_.Read("ErrorLog.txt");
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = text.find("\r\n", pos);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(pos, end - pos));
      pos = end + 2;
    }
    if (!lines.empty()) lines.erase(lines.begin());  // the date line
    return lines;
  }

 private:
  testsupport::TempDir dir_;
  TestNames names_;
  const INameLookup* previous_ = nullptr;
};

}  // namespace dungeon_test

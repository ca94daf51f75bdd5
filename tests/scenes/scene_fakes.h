// The fakes of the scene tests: a game state of fakes with the real message window and
// select window stack, and one scene host that reads headers from a table.
#pragma once

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "characters/character_control.h"
#include "support/fake_game_services.h"
#include "game/game_resource.h"
#include "game/message_window.h"
#include "records/resume_guard.h"
#include "scenes/scene_host.h"
#include "records/data_folder.h"
#include "scenes/scene_ranking.h"
#include "shell/file.h"

namespace scenefake {

// A book without ranking files, for hosts of tests that open no ranking screen.
class CNoRankings : public IRankingBook {
 public:
  std::vector<std::string> ListFiles() override { return {}; }
  int Read(const std::string&) override { return 1; }
  int GetCount() const override { return -1; }
  bool GetEntry(int, SRankingView& out) const override {
    out = SRankingView{};
    return false;
  }
  int ToggleProtected(int) override { return 1; }
  int Remove(int) override { return 1; }
  void Clear() override {}
  void GetRunEntry(const SGameResource&, SRankingView& out) const override { out = SRankingView{}; }
};

// Saving writes the slot's two files under the base folder unless told to fail.
class CFileRecords : public gamefake::FakeRecords {
 public:
  bool fail = false;
  // The body is written but its header is not (the save still answers 0).
  bool headerFails = false;
  int Save(SGameResource& g) override {
    gamefake::FakeRecords::Save(g);
    if (fail) return 1;
    char stem[24];
    std::snprintf(stem, sizeof stem, g.editDungeon != 0 ? "save\\edit%04d" : "save\\%04d", g.saveSlot);
    const std::string name = g.editDungeon != 0 ? std::string() : g.playerName;
    for (const char* ext : {".main", ".head"}) {
      if (headerFails && std::string(ext) == ".head") continue;
      const std::string bytes = "saved";
      if (WriteFileAtomic(std::string(stem) + name + ext, bytes.data(), bytes.size()) != 0) return 1;
    }
    return 0;
  }
  // A replay made from a suspended save is kept in "replay" under the slot's package name,
  // as the records do; `madeReplays` holds the names.
  std::vector<std::string> madeReplays;
  int MakeReplayFromSave(SGameResource& g) override {
    char name[64];
    std::snprintf(name, sizeof name, "%04d%s%04d.rpl", g.saveSlot, g.playerName.c_str(), g.replayCounter);
    madeReplays.push_back(name);
    const std::string bytes = "package";
    EnsureFolder("replay");
    return WriteFileAtomic(std::string("replay\\") + name, bytes.data(), bytes.size()) != 0 ? 3 : 0;
  }
  // Opening a replay answers `replayResult` and, on 0, sets the replay folder.
  int replayResult = 0;
  std::vector<std::string> replaysOpened;
  int LoadReplay(SGameResource& g, const std::string& path) override {
    replaysOpened.push_back(path);
    if (replayResult == 0) g.replayFolder = path;
    return replayResult;
  }
};

class CSceneTestFactory : public gamefake::FakeFactory {
 public:
  std::unique_ptr<IGameRecords> CreateRecords() override { return std::make_unique<CFileRecords>(); }
  CharacterService CreateCharacterControl() override { return CharacterService::Make(); }
  ItemService CreateItemControl() override { return ItemService::Make(); }
};

class CTableHost : public ISceneHost {
 public:
  // Slot → the dungeon of its run (empty: none); a slot outside the table does not load.
  // Edit slots have a table of their own, and the time their headers were saved.
  std::map<int, std::string> headers;
  std::map<int, std::string> editHeaders;
  std::array<int16_t, 6> editSaveTime{};
  // Forces every body load to fail (1) when set.
  int loadResult = 0;
  int loads = 0;
  // The edit flag of each body load, in order.
  std::vector<bool> loadedEdit;
  // The goal records a slot's header carries (difficulty, goals, deep goals), when set.
  struct SGoals {
    uint32_t mode = 1;
    std::set<uint8_t> goals;
    std::set<uint8_t> deepGoals;
  };
  std::map<int, SGoals> goals;
  int LoadSaveHeader(SGameResource& game, int slot, const std::string& name, bool edit) override {
    game.saveSlot = slot;
    game.playerName = name;
    game.editDungeon = edit ? 1 : 0;
    const auto& table = edit ? editHeaders : headers;
    const auto it = table.find(slot);
    if (it == table.end()) return 1;
    game.dungeonName = it->second;
    if (edit) game.saveTime = editSaveTime;
    if (const auto g = goals.find(slot); g != goals.end()) {
      game.flag.mode = g->second.mode;
      game.flag.storyEvents = g->second.goals;
      game.flag.storyFlags = g->second.deepGoals;
    }
    return 0;
  }
  int LoadSave(SGameResource& game) override {
    ++loads;
    loadedEdit.push_back(game.editDungeon != 0);
    const auto& table = game.editDungeon != 0 ? editHeaders : headers;
    const auto it = table.find(game.saveSlot);
    if (loadResult != 0 || it == table.end()) return 1;
    game.dungeonName = it->second;
    game.lastSaveCrc = bodyCrc;
    return 0;
  }
  // The save CRC a body read leaves in the game state.
  uint32_t bodyCrc = 0;
  std::string GetSaveBodyPath(const SGameResource& game) const override {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", game.saveSlot);
    if (game.editDungeon != 0) return "save\\edit" + std::string(buf) + ".main";
    return "save\\" + std::string(buf) + game.playerName + ".main";
  }
  // The stamp moves as the game moves it; the CRC each call was given is kept.
  std::vector<uint32_t> carriedFrom;
  int CarryResumeStamp(SGameResource& game, uint32_t previousBodyCrc) override {
    carriedFrom.push_back(previousBodyCrc);
    return ::CarryResumeStamp(game, previousBodyCrc);
  }
  // Snapshot saves written: (slot, edit flag, dungeon name) each; the file is written too.
  struct SSnapshotSave {
    int slot;
    bool edit;
    std::string dungeon;
  };
  std::vector<SSnapshotSave> snapshotSaves;
  int snapshotResult = 0;
  int WriteSnapshotSave(SGameResource& game) override {
    snapshotSaves.push_back({game.saveSlot, game.editDungeon != 0, game.dungeonName});
    if (snapshotResult != 0) return snapshotResult;
    const std::string bytes = "snapshot";
    return WriteFileAtomic(GetSaveBodyPath(game), bytes.data(), bytes.size()) != 0 ? 1 : 0;
  }
  // The edit flag each time the item knowledge was read.
  std::vector<bool> dictionaryLoads;
  void LoadItemDictionary(SGameResource& game) override { dictionaryLoads.push_back(game.editDungeon != 0); }
  // The dungeon scene is offered when set (the replay menu needs it).
  bool dungeonScene = false;
  bool IsSceneAvailable(int id) const override { return id == 2 || id == 5 || (dungeonScene && id == 3); }
  void OpenKeySettings() override {}
  bool IsKeySettingsOpen() const override { return false; }
  std::string GetReplayFileName(const SGameResource& game, bool previous) const override {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", game.saveSlot);
    char run[16];
    std::snprintf(run, sizeof run, "%04d", game.replayCounter - (previous ? 1 : 0));
    return std::string(buf) + game.playerName + run + ".rpl";
  }
  // The ranking screens' files: none unless a test hands in a book.
  IRankingBook* rankings = nullptr;
  IRankingBook& GetRankingBook() override { return rankings ? *rankings : noRankings_; }

 private:
  CNoRankings noRankings_;
};

}  // namespace scenefake

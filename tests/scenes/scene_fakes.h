// The fakes of the scene tests: a game state of fakes with the real message window and
// select window stack, and one scene host that reads headers from a table.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/fake_game_services.h"
#include "game/game_resource.h"
#include "game/message_window.h"
#include "scenes/scene_host.h"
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
    char stem[16];
    std::snprintf(stem, sizeof stem, "save\\%04d", g.saveSlot);
    for (const char* ext : {".main", ".head"}) {
      if (headerFails && std::string(ext) == ".head") continue;
      const std::string bytes = "saved";
      WriteFileAtomic(std::string(stem) + g.playerName + ext, bytes.data(), bytes.size());
    }
    return 0;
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
  std::unique_ptr<IMessageWindow> CreateMessageWindow() override { return std::make_unique<CMessageWindow>(); }
  std::unique_ptr<IGameRecords> CreateRecords() override { return std::make_unique<CFileRecords>(); }
};

class CTableHost : public ISceneHost {
 public:
  // Slot → the dungeon of its run (empty: none); a slot outside the table does not load.
  std::map<int, std::string> headers;
  // Forces every body load to fail (1) when set.
  int loadResult = 0;
  int loads = 0;
  int LoadSaveHeader(SGameResource& game, int slot, const std::string& name, bool) override {
    game.saveSlot = slot;
    game.playerName = name;
    const auto it = headers.find(slot);
    if (it == headers.end()) return 1;
    game.dungeonName = it->second;
    return 0;
  }
  int LoadSave(SGameResource& game) override {
    ++loads;
    const auto it = headers.find(game.saveSlot);
    if (loadResult != 0 || it == headers.end()) return 1;
    game.dungeonName = it->second;
    return 0;
  }
  std::string GetSaveBodyPath(const SGameResource& game) const override {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", game.saveSlot);
    return "save\\" + std::string(buf) + game.playerName + ".main";
  }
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

// A game folder of its own for recorded runs: the build's "data" linked in, the work
// folders empty, the per-user store in memory, a headless message box, and a fixed play
// clock and save time so two processes write the same bytes. Helpers walk the heroine to
// the stairs of each floor, record a run into a replay package and open one again.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "game/geometry.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "platform/user_store.h"
#include "records/game_records.h"
#include "records/recorded_run.h"
#include "shell/archive.h"
#include "shell/file.h"
#include "shell/settings_file.h"
#include "support/temp_dir.h"
#include "tools/system_game.h"

namespace runtest {

inline uint32_t FixedClock() { return 5000; }

// The state as a floor snapshot writes it (the last save CRC is kept).
inline std::string SnapshotBytes(SGameResource& game) {
  const uint32_t crc = game.lastSaveCrc;
  CSerialize body;
  game.WriteSaveBody(body, true);
  game.lastSaveCrc = crc;
  return std::string(body.GetBuffer().begin(), body.GetBuffer().end());
}
inline void FixedSaveTime(std::array<int16_t, 6>& t) { t = {2026, 1, 2, 3, 4, 5}; }

class CRunFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory_symlink(std::filesystem::path(VELMIRA_GAME_DIR) / "data",
                                              dir.path() / "data");
    for (const char* sub : {"save", "temp", "ranking", "replay", "dictionary", "dungeon"})
      std::filesystem::create_directories(dir.path() / sub);
    CFile::SetBaseFolder(dir.path().string() + "/");
    platform::SetUserStore(platform::MakeMemoryUserStore());
    platform::SetMessageBox(boxes);
    keptConfig = GetGlobalConfig();
    GetGlobalConfig().ResumeStamps.clear();
    GetGlobalConfig().FilePath = "save\\main.cfg";
  }
  // The first dungeon as a user dungeon without monsters (no blow lands yet in a run
  // without the combat actions, so a monster in a corridor would stop every walk).
  void InstallQuietDungeon() {
    const std::filesystem::path from = std::filesystem::path(VELMIRA_GAME_DIR) / "data" /
                                       "text" / "dungeon_traofajd" / sjis::ToUtf8(FirstDungeon());
    const std::filesystem::path to = dir.path() / "dungeon" / sjis::ToUtf8(QuietDungeon());
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // User tables carry no built-in marker line.
      const size_t firstLine = text.find('\n');
      text = firstLine == std::string::npos ? std::string() : text.substr(firstLine + 1);
      if (entry.path().filename() == "monster.txt") text.clear();
      std::ofstream(to / entry.path().filename(), std::ios::binary) << text;
    }
  }
  // The first dungeon as a user dungeon whose first floor starts without monsters and
  // gets one every 16 turns: the first appears at the end of the 17th turn, wherever the
  // heroine stands (its appearing is shown, so the turn ends in a frame of its own).
  void InstallSpawningDungeon() {
    const std::filesystem::path from = std::filesystem::path(VELMIRA_GAME_DIR) / "data" /
                                       "text" / "dungeon_traofajd" / sjis::ToUtf8(FirstDungeon());
    const std::filesystem::path to = dir.path() / "dungeon" / sjis::ToUtf8(SpawningDungeon());
    std::filesystem::create_directories(to);
    const std::string placed = SJ("モンスター配置数"), interval = SJ("モンスター発生の間隔");
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const size_t firstLine = text.find('\n');
      text = firstLine == std::string::npos ? std::string() : text.substr(firstLine + 1);
      if (entry.path().filename() == "floor.txt") {
        std::string kept;
        for (size_t at = 0; at < text.size();) {
          const size_t end = std::min(text.find('\n', at), text.size());
          const std::string line = text.substr(at, end - at + 1);
          at = end + 1;
          if (line.rfind(placed + "\t", 0) != 0 && line.rfind(interval + "\t", 0) != 0) kept += line;
        }
        text = kept + placed + "\t1\t1\t0\r\n" + placed + "\t2\t\t4,6\r\n" + interval + "\t1\t\t16\r\n";
      }
      std::ofstream(to / entry.path().filename(), std::ios::binary) << text;
    }
  }
  static const std::string& SpawningDungeon() {
    static const std::string name = SJ("湧く迷宮");
    return name;
  }
  static const std::string& FirstDungeon() {
    static const std::string name = SJ("初心の迷宮");
    return name;
  }
  static const std::string& QuietDungeon() {
    static const std::string name = SJ("静かな迷宮");
    return name;
  }

  void TearDown() override {
    GetGlobalConfig() = keptConfig;
    platform::SetMessageBox(nullptr);
    CFile::SetBaseFolder("");
  }

  // The helpers below serve tests of other fixtures too.
 public:
  // A game state over the shipped system data, with the fixed clocks.
  struct SGame {
    SSystemData system;
    std::shared_ptr<CGameServiceFactory> factory;
    std::unique_ptr<SGameResource> game;
    std::unique_ptr<CSystemDefinitionServices> definitions;
  };
  static void Boot(SGame& g) {
    ASSERT_EQ(StartGameOnSystemData(g.system, g.factory, g.game, g.definitions), 0);
    g.game->timeSource = &FixedClock;
    g.game->saveTimeSource = &FixedSaveTime;
  }
  // A game state booted as above that loaded the save of `slot` for `player`, as the
  // title does before it continues or gives up the slot's run.
  static void BootFromSave(SGame& g, int slot, const std::string& player) {
    Boot(g);
    g.game->saveSlot = slot;
    g.game->playerName = player;
    ASSERT_EQ(CGameRecords::LoadSave(*g.game), 0);
  }

  // The next command that brings the heroine closer to the stairs: a walk along the
  // shortest free path, or a blow at a monster in the way. Kind 0 when no path exists.
  // Cells in `blocked` (y * width + x) are walked around.
  static SActionRecord TowardStairs(SGameResource& game, const std::set<int>& blocked = {}) {
    const CMapControl& map = MapOf(game);
    CCharacterControl& roster = CharactersOf(game);
    const SPlayer& heroine = roster.GetPlayer();
    const SMapCell& here = map.GetCell(heroine.x, heroine.y);
    if (here.object == IMapControl::kObjectStairs) return {9, 0, 0xFFFF, 3, ""};
    const int w = IMapControl::kWidth;
    std::vector<int> from(static_cast<size_t>(w * IMapControl::kHeight), -1);
    // Shopkeepers, boxes and other characters that never step aside.
    std::vector<uint8_t> still(static_cast<size_t>(w * IMapControl::kHeight), 0);
    for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
      const SMonster& m = roster.GetSlot(slot);
      if (m.kind > 3 && CMapControl::IsInGrid(m.x, m.y)) still[static_cast<size_t>(m.y * w + m.x)] = 1;
    }
    std::vector<int> queue{heroine.y * w + heroine.x};
    from[static_cast<size_t>(queue[0])] = queue[0];
    int found = -1;
    for (size_t head = 0; head < queue.size() && found < 0; ++head) {
      const int px = queue[head] % w, py = queue[head] / w;
      for (int d = 0; d < 8 && found < 0; ++d) {
        int dx = 0, dy = 0;
        GetDirectionVector(d, dx, dy);
        const int qx = px + dx, qy = py + dy;
        if (!CMapControl::IsInGrid(qx, qy) || from[static_cast<size_t>(qy * w + qx)] >= 0) continue;
        const SMapCell& cell = map.GetCell(qx, qy);
        if (!cell.IsWalkable() || blocked.count(qy * w + qx) != 0 || still[static_cast<size_t>(qy * w + qx)])
          continue;
        // Corners: both side cells must be open, as for the heroine's own step.
        if (dx != 0 && dy != 0 &&
            (!map.GetCell(px + dx, py).IsWalkable() || !map.GetCell(px, py + dy).IsWalkable()))
          continue;
        from[static_cast<size_t>(qy * w + qx)] = queue[head];
        queue.push_back(qy * w + qx);
        if (cell.object == IMapControl::kObjectStairs && cell.objectValue != 2) found = qy * w + qx;
      }
    }
    if (found < 0) return {0, 0, 0, 0, ""};
    int cell = found;
    while (from[static_cast<size_t>(cell)] != heroine.y * w + heroine.x) cell = from[static_cast<size_t>(cell)];
    const int tx = cell % w, ty = cell / w;
    for (int d = 0; d < 8; ++d) {
      int dx = 0, dy = 0;
      GetDirectionVector(d, dx, dy);
      if (heroine.x + dx != tx || heroine.y + dy != ty) continue;
      for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
        const SMonster& m = roster.GetSlot(slot);
        if (m.kind == 3 && m.x == tx && m.y == ty) return {8, d, slot, 0, ""};
      }
      return {6, d, 0, 0, ""};
    }
    return {0, 0, 0, 0, ""};
  }

  // The straight direction (up, down, left or right) with the most free cells ahead of the
  // heroine (walkable, no object, no character), and that count: where a dash goes far.
  static int OpenestDirection(SGameResource& game, int* length = nullptr) {
    const CMapControl& map = MapOf(game);
    const CCharacterControl& roster = CharactersOf(game);
    const SPlayer& heroine = roster.GetPlayer();
    int best = -1, bestLength = -1;
    for (int d = 0; d < 8; ++d) {
      int dx = 0, dy = 0;
      GetDirectionVector(d, dx, dy);
      if (dx != 0 && dy != 0) continue;
      int n = 0;
      for (int x = heroine.x + dx, y = heroine.y + dy; CMapControl::IsInGrid(x, y); x += dx, y += dy) {
        const SMapCell& cell = map.GetCell(x, y);
        if (!cell.IsWalkable() || cell.object != 0 || roster.FindCharacterAt(x, y) != -1) break;
        ++n;
      }
      if (n > bestLength) {
        best = d;
        bestLength = n;
      }
    }
    if (length != nullptr) *length = bestLength;
    return best;
  }
  // Puts a word into a floor's action log file (at the end, or before its last command),
  // in command position, and writes every checkpoint after it anew, so the log stays one
  // that passes its checks: a log another program could have written. Words follow the
  // log's layout: a 16-byte header, then commands (a kind-9 command takes two words, a
  // kind-5 or kind-16 name five) and checkpoints ((running byte sum << 8) | 0x23).
  static void InsertLoggedWord(const std::filesystem::path& path, uint32_t inserted, bool atEnd) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    ASSERT_GE(bytes.size(), 16u);
    struct SWord {
      uint32_t value;
      bool checkpoint;
      bool commandStart;
    };
    std::vector<SWord> words;
    size_t dataLeft = 0;
    for (size_t at = 16; at + 4 <= bytes.size(); at += 4) {
      uint32_t w = 0;
      for (int i = 0; i < 4; ++i) w |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
      if (dataLeft > 0) {
        --dataLeft;
        words.push_back({w, false, false});
      } else if ((w & 0xFF) == 0x23) {
        words.push_back({w, true, false});
      } else {
        words.push_back({w, false, true});
        const uint32_t kind = w & 0xFF;
        dataLeft = kind == 9 ? 1 : (kind == 5 || kind == 16) ? 4 : 0;
      }
    }
    size_t at = words.size();
    if (!atEnd) {
      while (at > 0 && !words[at - 1].commandStart) --at;
      ASSERT_GT(at, 0u) << "the log holds no command";
      --at;
    }
    words.insert(words.begin() + static_cast<std::ptrdiff_t>(at), SWord{inserted, false, true});
    uint32_t running = 0;
    std::string out = bytes.substr(0, 16);
    for (SWord& w : words) {
      if (w.checkpoint) w.value = (running << 8) | 0x23;
      for (int i = 0; i < 4; ++i) {
        const uint8_t b = static_cast<uint8_t>(w.value >> (8 * i));
        out.push_back(static_cast<char>(b));
        running = (running + b) & 0xFFFF;
      }
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << out;
  }

  // The living monsters of the roster.
  static int CountMonsters(SGameResource& game) {
    CCharacterControl& roster = CharactersOf(game);
    int n = 0;
    for (int slot = 0; slot < roster.GetUsedCount(); ++slot)
      if (roster.GetSlot(slot).kind == 3 && roster.GetSlot(slot).hp > 0) ++n;
    return n;
  }

  // A replay package of a run of `dungeon` (slot 1 of "Aki", the seeds given) played in a
  // game state of its own: toward the stairs until it stands on `floor`, then `rests` rests,
  // then `last` (when given) and given up. `state` receives the state as a snapshot writes it
  // just before the run was given up. Empty when the run could not start.
  static std::string RecordPackage(const std::string& dungeon, uint32_t seed, int floor, int rests,
                                   std::string* state = nullptr,
                                   const std::function<void(CRecordedRun&, SGameResource&)>& last = {}) {
    SGame played;
    Boot(played);
    CRecordedRun run(*played.game);
    if (run.Start(1, "Aki", dungeon, seed, 17) != 0) {
      ADD_FAILURE() << "the run did not start";
      return {};
    }
    PlayToFloor(run, *played.game, floor);
    EXPECT_EQ(played.game->floor, floor) << "the run reached the floor";
    for (int i = 0; i < rests; ++i) run.Play({10, 0, 0, 0, ""});
    if (last) last(run, *played.game);
    if (state != nullptr) *state = SnapshotBytes(*played.game);
    run.GiveUp();
    return run.package;
  }
  // A game state with the package open for its replay (play mode still to be set by the
  // caller's scene).
  static void BootReplay(SGame& g, const std::string& package) {
    Boot(g);
    ASSERT_EQ(g.game->records->LoadReplay(*g.game, package), 0);
  }

  // Plays toward the stairs until the run stands on `floor` (or the command budget ends).
  // A character that four blows leave as it was (a shopkeeper, a box, a foe that cannot be
  // hurt) is walked around from then on.
  static void PlayToFloor(CRecordedRun& run, SGameResource& game, int floor) {
    std::set<int> blocked;
    std::map<int, int> misses;
    int onFloor = game.floor;
    for (int i = 0; i < 3000 && !run.IsOver() && game.floor < floor; ++i) {
      if (game.floor != onFloor) {
        blocked.clear();
        misses.clear();
        onFloor = game.floor;
      }
      SActionRecord command = TowardStairs(game, blocked);
      if (command.kind == 0 && !blocked.empty()) {
        blocked.clear();
        command = TowardStairs(game, blocked);
      }
      if (command.kind == 0) command = {10, CharactersOf(game).GetPlayer().GetDirection(), 0, 0, ""};
      if (getenv("TRACE_WALK")) {
        const auto& r = CharactersOf(game);
        fprintf(stderr, "at %d,%d cmd %d %d:", r.GetPlayer().x, r.GetPlayer().y, command.kind, command.a);
        for (int s = 0; s < r.GetUsedCount(); ++s) if (r.GetSlot(s).kind) fprintf(stderr, " [%d k%d %d,%d hp%d]", s, r.GetSlot(s).kind, r.GetSlot(s).x, r.GetSlot(s).y, r.GetSlot(s).hp);
        fprintf(stderr, "\n");
      }
      if (command.kind != 8) {
        run.Play(command);
        continue;
      }
      const SMonster& target = CharactersOf(game).GetSlot(command.b);
      const int hp = target.hp, tx = target.x, ty = target.y;
      run.Play({3, command.a, 0, 0, ""});
      run.Play({8, command.a, 0, 0, ""});
      if (target.kind != 0 && target.hp == hp && ++misses[ty * IMapControl::kWidth + tx] >= 4)
        blocked.insert(ty * IMapControl::kWidth + tx);
    }
  }

 protected:
  testsupport::TempDir dir;
  std::shared_ptr<platform::CHeadlessMessageBox> boxes =
      std::make_shared<platform::CHeadlessMessageBox>();
  SGlobalConfig keptConfig;
};

}  // namespace runtest

// Dungeons made with Tessark, played in the running game through the headless driver. The
// editor's own core writes the fixtures into the game folder as Tessark does: one dungeon
// from the template saved with 名前を付けて保存 into the "dungeon" folder (its first floor
// without monsters, so the scripted keys meet no surprises), and one pack written with
// ダンジョンファイルを出力 alone (its goal moved up to the first floor). Each is listed under エディットダンジョンで
// 遊ぶ, entered from the title, suspended and continued, played to its end (a defeat, by
// giving up, in the first; the goal in the second) and replayed from its kept package.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/core/document_files.h"
#include "editor/core/editor_file.h"
#include "editor/core/page_set.h"
#include "editor/fake_editor_host.h"
#include "floor/floor_generator.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "game/story_flags.h"
#include "platform/sjis.h"
#include "platform/user_store.h"
#include "records/ranking_list.h"
#include "support/run_folder_fixture.h"
#include "shell/archive.h"
#include "shell/check_value.h"
#include "shell/file.h"
#include "shell/global_config.h"
#include "support/driver_run.h"
#include "support/dungeon_sim_run.h"
#include "support/edit_dungeon_folder.h"
#include "support/game_folder_images.h"
#include "tools/game_floor_population.h"

// Qt last: its keyword macros must not reach the game's headers.
#include <QImage>

namespace fs = std::filesystem;

namespace edit_dungeon_driver_test {

constexpr int kZ = 44, kX = 45, kV = 47, kUp = 200, kDown = 208, kLeft = 203, kRight = 205;

std::string Line(const std::string& out, const std::string& key) {
  const size_t at = out.find(key + " ");
  if (at == std::string::npos) return {};
  const size_t end = out.find('\n', at);
  return out.substr(at + key.size() + 1, end - at - key.size() - 1);
}

// The "at" lines of the driver's scene log: frame → (scene, menu state).
std::vector<std::pair<int, std::pair<int, int>>> SceneLog(const std::string& out) {
  std::vector<std::pair<int, std::pair<int, int>>> log;
  std::istringstream in(out);
  std::string word;
  while (in >> word) {
    if (word != "at") {
      std::string rest;
      std::getline(in, rest);
      continue;
    }
    int frame = 0, scene = 0, state = 0;
    in >> frame >> scene >> state;
    log.push_back({frame, {scene, state}});
  }
  return log;
}

// True when the log passes through the (scene, state) pairs in this order.
bool PassesThrough(const std::string& out, const std::vector<std::pair<int, int>>& steps) {
  size_t next = 0;
  for (const auto& entry : SceneLog(out))
    if (next < steps.size() && entry.second == steps[next]) ++next;
  return next == steps.size();
}

// A script of key presses: each held for three frames from its frame on.
class CScript {
 public:
  CScript& Press(int frame, int key) {
    text_ << frame << " key " << key << " 1\n" << frame + 3 << " key " << key << " 0\n";
    return *this;
  }
  // The same key pressed `count` times, `every` frames apart, from `frame` on.
  CScript& Repeat(int frame, int key, int count, int every) {
    for (int i = 0; i < count; ++i) Press(frame + i * every, key);
    return *this;
  }
  std::string Text() const { return text_.str(); }

 private:
  std::ostringstream text_;
};

class EditDungeonDriverTest : public testsupport::EditDungeonFolderTest {
 protected:
  // Tessark beside the game: its program folder is the game folder, its dialogs answer
  // with `answer` (a CP932 path relative to that folder).
  struct SEditor {
    SDocument doc;
    SConfigData config;
    FakeEditorHost host;
    CDocumentFiles files{doc, config, host};
  };
  void OpenEditorOnTemplate(SEditor& editor) {
    SetEditorRoot(dir.path());
    editor.files.SetBaseFolder(".\\");
    ASSERT_EQ(editor.files.OpenTemplate(), 0);
    ASSERT_TRUE(editor.host.errors.empty());
  }
  void CloseEditor() {
    SetEditorRoot({});
    SetBaseFolder(dir.path().string() + "/");
  }

  // Sets the value cell of the first row of the page whose key and first cells match.
  static bool SetRowValue(STableData& table, const char* key, const std::string& first, int column,
                          const std::string& value) {
    for (int row = 0; row < table.GetRowCount(); ++row)
      if (table.GetCell(0, row) == SJ(key) && (first.empty() || table.GetCell(1, row) == first)) {
        table.SetCell(column, row, value);
        return true;
      }
    return false;
  }
  // ファイル → テンプレートを開く, then 名前を付けて保存 as dungeon\<name>; with `quiet`
  // the author has first taken the monsters off the first floor.
  void SaveTemplateDungeon(const std::string& name, bool quiet = false) {
    SEditor editor;
    OpenEditorOnTemplate(editor);
    if (quiet) {
      ASSERT_TRUE(SetRowValue(editor.doc.document.tables[kFloorPage], "モンスター配置数", "1", 3, "0"));
    }
    editor.host.dialogAnswers.push_back(SJ("dungeon\\") + name + ".dat");
    ASSERT_EQ(editor.files.SaveAs(true), CDocumentFiles::kSaveDone);
    ASSERT_TRUE(editor.host.errors.empty());
    CloseEditor();
  }
  // ファイル → テンプレートを開く, the goal moved up to the first floor, then
  // ダンジョンファイルを出力 as dungeon\<name>.dat without saving the tables.
  void ExportGoalPack(const std::string& name) {
    SEditor editor;
    OpenEditorOnTemplate(editor);
    ASSERT_TRUE(SetRowValue(editor.doc.document.tables[1], "目標階数", "", 1, "1")) << "the template's goal floor";
    editor.host.dialogAnswers.push_back(SJ("dungeon\\") + name + ".dat");
    ASSERT_EQ(editor.files.ExportDungeon(), CDocumentFiles::kExportDone);
    ASSERT_TRUE(editor.host.errors.empty());
    ASSERT_EQ(editor.host.messages.size(), 1u) << "ダンジョンファイル出力";
    CloseEditor();
  }

  fs::path Shot(const std::string& name) {
    const fs::path folder = testsupport::GameScreenshotFolder();
    fs::create_directories(folder);
    return folder / name;
  }
  testsupport::SDriverRun Drive(const CScript& script, int frames, const std::string& extra = "") {
    const fs::path input = dir.path() / "input.txt";
    dir.Write("input.txt", script.Text());
    return testsupport::RunDriver(Game() + " --scene-log --frames " + std::to_string(frames) + " --input '" +
                                  input.string() + "'" + extra);
  }
};

// The dungeon Tessark saved from its template keeps 初心の迷宮's hand-drawn third floor:
// the game reads the map beside the dungeon's tables and lays it without an error line.
TEST_F(EditDungeonDriverTest, TheTemplateDungeonsThirdFloorIsDrawnFromItsOwnMap) {
  const std::string name = SJ("わたしの迷宮");
  SaveTemplateDungeon(name);
  ASSERT_TRUE(fs::exists(dir.path() / "dungeon" / sjis::ToUtf8(name) / "map3.txt"));

  runtest::CRunFolderTest::SGame g;
  runtest::CRunFolderTest::Boot(g);
  SGameResource& game = *g.game;
  game.dungeonName = name;
  game.floor = 3;
  game.subFloor = 0;
  game.dungeonData.LoadAll(game, "");
  EXPECT_EQ(game.dungeonData.floor.fixedMap, SJ("dungeon\\わたしの迷宮\\map3.txt"));
  CGameFloorPopulation population(game);
  CFloorGenerator generator;
  ASSERT_EQ(generator.Make(game, population, 11, 12), 0);
  // Neither log was written: the user dungeon's tables and its map are clean.
  EXPECT_FALSE(fs::exists(dir.path() / "ErrorLog.txt")) << dir.Read("ErrorLog.txt");
  EXPECT_FALSE(fs::exists(dir.path() / "ErrorLogMap.txt")) << dir.Read("ErrorLogMap.txt");
  // The map's shop room "b" lies right of the start room "a", one corridor between them.
  const CMapControl& map = MapOf(game);
  std::set<int> rooms;
  for (int y = 0; y < IMapControl::kHeight; ++y)
    for (int x = 0; x < IMapControl::kWidth; ++x)
      if (map.GetCell(x, y).room < 26) rooms.insert(map.GetCell(x, y).room);
  EXPECT_EQ(rooms, (std::set<int>{0, 1, 2})) << "the three rooms a, b and c of map3.txt";
}

}  // namespace edit_dungeon_driver_test


namespace edit_dungeon_driver_test {

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The common way through the title menu with one save datum: エディットダンジョンで遊ぶ
// (item 7 of nine) from frame 60 on; confirmed at frame 140.
void ChooseEditDungeons(CScript& script) { script.Repeat(60, kDown, 7, 10).Press(140, kZ); }

// "save\edit.sav" read field by field: version, edit replay counter, then per dungeon its
// name, play count, deepest floor and goal counts (the four per-character tails skipped).
struct SEditRecord {
  uint32_t plays = 0;
  uint32_t deepest = 0;
  std::map<int16_t, int16_t> goals;
};
bool ReadEditRecords(const std::string& bytes, uint32_t& counter, std::map<std::string, SEditRecord>& out) {
  if (bytes.size() < 16) return false;
  size_t at = 0;
  auto u32 = [&](uint32_t& v) {
    if (at + 4 > bytes.size() - 4) return false;
    v = static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
        static_cast<uint8_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
    at += 4;
    return true;
  };
  auto i16 = [&](int16_t& v) {
    if (at + 2 > bytes.size() - 4) return false;
    v = static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
    at += 2;
    return true;
  };
  auto pairs = [&](std::map<int16_t, int16_t>* into) {
    uint32_t n = 0;
    if (!u32(n)) return false;
    for (uint32_t i = 0; i < n; ++i) {
      int16_t k = 0, v = 0;
      if (!i16(k) || !i16(v)) return false;
      if (into) (*into)[k] = v;
    }
    return true;
  };
  uint32_t version = 0, count = 0;
  if (!u32(version) || version != 100 || !u32(counter) || !u32(count)) return false;
  for (uint32_t d = 0; d < count; ++d) {
    const size_t end = bytes.find('\0', at);
    if (end == std::string::npos) return false;
    const std::string name = bytes.substr(at, end - at);
    at = end + 1;
    SEditRecord& r = out[name];
    if (!u32(r.plays) || !u32(r.deepest) || !pairs(&r.goals)) return false;
    for (int family = 0; family < 4; ++family) {
      uint32_t plays = 0;
      if (!u32(plays) || !pairs(nullptr)) return false;
    }
  }
  return at == bytes.size() - 4;
}

// White text pixels of the list window's name column in the 320x240 row band
// [y, y + 14), in a picture drawn at any whole scale.
int TextPixels(const QImage& picture, int x0, int x1, int y) {
  const int s = picture.width() / 320;
  int count = 0;
  for (int py = y * s; py < (y + 14) * s; ++py)
    for (int px = x0 * s; px < x1 * s; ++px) {
      const QRgb c = picture.pixel(px, py);
      if (qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200) ++count;
    }
  return count;
}

TEST_F(EditDungeonDriverTest, ADungeonSavedFromTheTemplateIsListedPlayedSuspendedContinuedLostAndReplayed) {
  const std::string mine = SJ("わたしの迷宮");
  SaveTemplateDungeon(mine, true);
  ASSERT_TRUE(fs::exists(dir.path() / "dungeon" / sjis::ToUtf8(mine) / "map3.txt")) << "the template's map came along";
  ExportGoalPack(SJ("はじめての塔"));
  const std::string saveBefore = dir.Read("save/0001Aki.main");
  ASSERT_FALSE(saveBefore.empty());

  // Into わたしの迷宮, the second of the two listed dungeons, three swings at the air (no
  // monster on its first floor answers them with a message to read), and
  // その他 → 中断; the message is read and the title menu opens again. (Keys pressed while
  // a floor fades in are not taken.)
  CScript first;
  ChooseEditDungeons(first);
  first.Press(180, kZ)              // Aki's save data goes into edit slot 0
      .Press(210, kDown)            // わたしの迷宮
      .Press(230, kZ)               // ダンジョンに入る / 説明を読む / 挑戦データを見る
      .Press(260, kZ)               // ダンジョンに入る: the entry question
      .Press(290, kDown)            // the cursor on はい
      .Press(310, kZ)
      .Repeat(500, kZ, 3, 30)       // once the floor has faded in: a swing takes a turn
      .Press(600, kV).Press(625, kDown).Press(640, kDown).Press(655, kRight).Press(670, kZ)  // その他
      .Press(690, kUp).Press(705, kZ)  // 中断, the last line
      .Press(780, kZ).Press(810, kZ);
  const fs::path list = Shot("edit_dungeon_list.png");
  const fs::path entered = dir.path() / "entered.bin", suspended = dir.path() / "suspended.bin";
  const testsupport::SDriverRun run =
      Drive(first, 930, " --shot 205:'" + list.string() + "' --state-file 480:'" + entered.string() +
                            "' --state-file 590:'" + suspended.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out.find("box "), std::string::npos) << run.out;
  EXPECT_TRUE(PassesThrough(run.out, {{5, 149}, {5, 171}, {5, 102}, {5, 103}, {5, 108}, {2, -1}, {3, -1},
                                      {5, 58}, {3, -1}, {2, -1}, {5, 149}}))
      << run.out;
  // The dungeon list of the title: the pack and the saved dungeon, by name, each new to
  // the player; rows three to five are empty.
  const QImage picture = QImage(QString::fromStdString(list.string())).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(picture.isNull());
  for (int row = 0; row < 5; ++row) {
    const int y = 32 + 18 * row;
    if (row < 2) {
      EXPECT_GT(TextPixels(picture, 32, 140, y), 40) << "a name on row " << row;
      EXPECT_GT(TextPixels(picture, 150, 240, y), 20) << "初めて on row " << row;
    } else {
      EXPECT_EQ(TextPixels(picture, 32, 240, y), 0) << "row " << row << " is empty";
    }
  }
  // The run lives in edit slot 0; Aki's own save data is never written.
  EXPECT_TRUE(fs::exists(dir.path() / "save" / "edit0000.main"));
  EXPECT_TRUE(fs::exists(dir.path() / "save" / "edit0000.head"));
  EXPECT_TRUE(fs::exists(dir.path() / "temp" / "edit0000" / "000100.act"));
  EXPECT_EQ(dir.Read("save/0001Aki.main"), saveBefore);
  SGlobalConfig stored;
  ASSERT_EQ(stored.Load("save\\main.cfg"), 0);
  ASSERT_EQ(stored.ResumeStamps.count(0xFFFF), 1u) << "the edit slot's own stamp";
  EXPECT_TRUE(stored.ResumeStamps.at(0xFFFF).Pending);

  // A new start: the slot list offers the suspended run, which continues; then その他 →
  // 冒険を諦める, はい; the result, and the retry menu's タイトル画面に戻る.
  CScript second;
  ChooseEditDungeons(second);
  second.Press(180, kZ)             // 0：わたしの迷宮をロード
      .Press(340, kV).Press(365, kDown).Press(380, kDown).Press(395, kRight).Press(410, kZ)
      .Press(430, kUp).Press(445, kUp).Press(460, kZ)  // 冒険を諦める
      .Press(490, kDown).Press(510, kZ)                // はい
      .Press(640, kZ)                                   // the result screen
      .Press(700, kDown).Press(720, kZ);                // タイトル画面に戻る
  const fs::path slotList = Shot("edit_slot_list.png");
  const fs::path continued = dir.path() / "continued.bin";
  const testsupport::SDriverRun again =
      Drive(second, 840, " --shot 170:'" + slotList.string() + "' --state-file 335:'" + continued.string() + "'");
  ASSERT_EQ(again.code, 0) << again.out;
  // The run continued is the run suspended, byte for byte: tables, floor, generator, roster.
  const std::string atSuspend = ReadBytes(suspended);
  ASSERT_FALSE(atSuspend.empty()) << "a run was loaded when it was suspended";
  EXPECT_NE(ReadBytes(entered), atSuspend) << "the three swings played turns";
  EXPECT_TRUE(ReadBytes(continued) == atSuspend) << "the continued edit run is another run";
  EXPECT_EQ(again.out.find("box "), std::string::npos) << again.out;
  EXPECT_TRUE(PassesThrough(again.out, {{5, 170}, {2, -1}, {3, -1}, {5, 66}, {3, -1}, {5, 142}, {4, -1},
                                        {5, 148}, {4, -1}, {2, -1}, {5, 149}}))
      << again.out;
  // The run is over: its folder went into a package waiting in the pending list under
  // the edit description, and the dungeon's record counts one run.
  EXPECT_FALSE(fs::exists(dir.path() / "temp" / "edit0000"));
  EXPECT_TRUE(fs::exists(dir.path() / "temp" / "edit00000001.rpl"));
  EXPECT_EQ(dir.Read("temp/list.txt"), "edit00000001.rpl," + SJ("(edit) １回目 ") + mine + "\r\n");
  uint32_t counter = 0;
  std::map<std::string, SEditRecord> records;
  ASSERT_TRUE(ReadEditRecords(dir.Read("save/edit.sav"), counter, records));
  EXPECT_EQ(counter, 2u) << "the next edit run is the second";
  ASSERT_EQ(records.count(mine), 1u);
  EXPECT_EQ(records[mine].plays, 1u);
  EXPECT_EQ(records[mine].deepest, 1u);
  EXPECT_TRUE(records[mine].goals.empty());
  EXPECT_EQ(dir.Read("save/0001Aki.main"), saveBefore);

  // リプレイ → 直近の冒険のリプレイデータを保存する keeps the package; ファイルから再生
  // plays it back in the dungeon scene to its end, and the title comes back.
  CScript third;
  third.Repeat(60, kDown, 5, 10).Press(120, kZ)    // リプレイ
      .Repeat(150, kDown, 3, 10).Press(190, kZ)    // 直近の冒険のリプレイデータを保存する
      .Press(220, kZ)                              // (edit) １回目 わたしの迷宮
      .Press(250, kZ)                              // replay\edit00000001.rpl に保存しました。
      .Repeat(300, kDown, 5, 10).Press(360, kZ)    // リプレイ
      .Press(390, kDown).Press(410, kZ)            // ファイルから再生
      .Press(440, kZ);                             // edit00000001
  const testsupport::SDriverRun replay = Drive(third, 700);
  ASSERT_EQ(replay.code, 0) << replay.out;
  EXPECT_EQ(replay.out.find("box "), std::string::npos) << replay.out;
  EXPECT_TRUE(PassesThrough(replay.out, {{5, 168}, {5, 169}, {5, 165}, {2, -1}, {3, -1}, {2, -1}, {5, 149}}))
      << replay.out;
  ASSERT_TRUE(fs::exists(dir.path() / "replay" / "edit00000001.rpl"));
  // The kept package re-executes without the dungeon's files: it carries its tables.
  fs::remove_all(dir.path() / "dungeon");
  const testsupport::SSimRun sim =
      testsupport::RunSim("replay '" + (dir.path() / "replay" / "edit00000001.rpl").string() + "' --game '" +
                          dir.path().string() + "'");
  EXPECT_EQ(sim.status, 0) << sim.out;
  EXPECT_NE(sim.out.find("floor 1 snapshot match"), std::string::npos) << sim.out;
  EXPECT_EQ(Line(sim.out, "turns"), "6")
      << "the logged commands: three swings, her position and the state's check written at the suspension "
         "and the surrender\n"
      << sim.out;
  EXPECT_NE(sim.out.find("end state match"), std::string::npos) << sim.out;
}

TEST_F(EditDungeonDriverTest, APackExportedByTessarkIsPlayedToItsGoalAcrossASuspensionAndReplayed) {
  const std::string tower = SJ("はじめての塔");
  ExportGoalPack(tower);
  ASSERT_FALSE(fs::exists(dir.path() / "dungeon" / sjis::ToUtf8(tower))) << "the pack alone";

  // The goal floor is drawn from a fixed plan: the heroine starts below the exit stairs.
  CScript first;
  ChooseEditDungeons(first);
  first.Press(180, kZ).Press(230, kZ).Press(260, kZ).Press(290, kDown).Press(310, kZ)
      .Repeat(500, kUp, 5, 30)     // five of the twelve steps
      .Press(660, kV).Press(685, kDown).Press(700, kDown).Press(715, kRight).Press(730, kZ)
      .Press(750, kUp).Press(765, kZ)
      .Press(840, kZ).Press(870, kZ);
  const fs::path suspended = dir.path() / "suspended.bin";
  const testsupport::SDriverRun run = Drive(first, 980, " --state-file 650:'" + suspended.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out.find("box "), std::string::npos) << run.out;
  EXPECT_TRUE(PassesThrough(run.out, {{5, 102}, {5, 108}, {3, -1}, {5, 58}, {3, -1}, {2, -1}, {5, 149}})) << run.out;

  // Continued: up the rest of the way onto the stairs, ダンジョンから脱出する.
  CScript second;
  ChooseEditDungeons(second);
  second.Press(180, kZ)
      .Repeat(340, kUp, 7, 30)           // the other seven: the stairs menu opens
      .Press(570, kDown).Press(590, kZ)  // ダンジョンから脱出する
      .Press(710, kZ)                    // 初心の迷宮を踏破した！ (the template's own text)
      .Press(770, kZ)                    // the result screen
      .Press(840, kDown).Press(860, kZ); // タイトル画面に戻る
  const fs::path goal = Shot("edit_dungeon_goal.png");
  const fs::path continued = dir.path() / "continued.bin";
  const testsupport::SDriverRun again = Drive(
      second, 980, " --shot 760:'" + goal.string() + "' --state-file 335:'" + continued.string() + "'");
  ASSERT_EQ(again.code, 0) << again.out;
  const std::string atSuspend = ReadBytes(suspended);
  ASSERT_FALSE(atSuspend.empty()) << "a run was loaded when it was suspended";
  EXPECT_TRUE(ReadBytes(continued) == atSuspend) << "the continued pack run is another run";
  EXPECT_EQ(again.out.find("box "), std::string::npos) << again.out;
  EXPECT_TRUE(PassesThrough(again.out, {{5, 170}, {3, -1}, {5, 12}, {3, -1}, {5, 142}, {4, -1}, {5, 148},
                                        {2, -1}, {5, 149}}))
      << again.out;
  uint32_t counter = 0;
  std::map<std::string, SEditRecord> records;
  ASSERT_TRUE(ReadEditRecords(dir.Read("save/edit.sav"), counter, records));
  ASSERT_EQ(records.count(tower), 1u);
  EXPECT_EQ(records[tower].plays, 1u);
  EXPECT_EQ(records[tower].goals, (std::map<int16_t, int16_t>{{1, 1}})) << "its goal reached once, on floor 1";
  EXPECT_EQ(dir.Read("temp/list.txt"), "edit00000001.rpl," + SJ("(edit) １回目 ") + tower + "\r\n");
  EXPECT_TRUE(fs::exists(dir.path() / "ranking" / (sjis::ToUtf8(tower) + ".rnk")));
  // The entry's play time is the time spent in the dungeon by both processes, the goal
  // floor included (the run never left it) and none of it twice: at most the frames from
  // each process's entry into the dungeon to its leaving it (the title after the
  // suspension, the result screen at the end), at least that less the few seconds of the
  // suspension's messages and fades.
  {
    const std::string bytes = ReadBytes(dir.path() / "ranking" / (sjis::ToUtf8(tower) + ".rnk"));
    std::vector<SRankingData> ranked;
    ASSERT_EQ(ParseRankingFile(std::vector<uint8_t>(bytes.begin(), bytes.end()), ranked), 0);
    ASSERT_EQ(ranked.size(), 1u);
    auto framesInDungeon = [](const std::string& out, std::pair<int, int> leaving) {
      int entered = -1;
      for (const auto& [frame, step] : SceneLog(out)) {
        if (step == std::make_pair(3, -1) && entered < 0) entered = frame;
        if (step == leaving && entered >= 0) return frame - entered;
      }
      return -1;
    };
    const int first = framesInDungeon(run.out, {2, -1});
    const int second = framesInDungeon(again.out, {5, 142});
    ASSERT_GT(first, 0) << run.out;
    ASSERT_GT(second, 0) << again.out;
    const double most = (first + second) / 60.0;
    EXPECT_LE(ranked[0].PlaySeconds, most) << first << " + " << second << " frames at 60 a second";
    EXPECT_GE(ranked[0].PlaySeconds, most - 6) << first << " + " << second << " frames at 60 a second";
  }

  CScript third;
  third.Repeat(60, kDown, 5, 10).Press(120, kZ).Repeat(150, kDown, 3, 10).Press(190, kZ).Press(220, kZ)
      .Press(250, kZ).Repeat(300, kDown, 5, 10).Press(360, kZ).Press(390, kDown).Press(410, kZ).Press(440, kZ);
  const testsupport::SDriverRun replay = Drive(third, 1000);
  ASSERT_EQ(replay.code, 0) << replay.out;
  EXPECT_EQ(replay.out.find("box "), std::string::npos) << replay.out;
  EXPECT_TRUE(PassesThrough(replay.out, {{5, 165}, {3, -1}, {2, -1}, {5, 149}})) << replay.out;
  const testsupport::SSimRun sim =
      testsupport::RunSim("replay '" + (dir.path() / "replay" / "edit00000001.rpl").string() + "' --game '" +
                          dir.path().string() + "'");
  EXPECT_EQ(sim.status, 0) << sim.out;
  // Every command the run logged is played: at least the twelve steps and the way out by the
  // stairs (turns and other records the keys made come on top).
  EXPECT_GE(std::stoi(Line(sim.out, "turns")), 13)
      << "every command the run logged, from the first step to the way out by the stairs\n" << sim.out;
}

}  // namespace edit_dungeon_driver_test

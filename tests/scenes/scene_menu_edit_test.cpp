// Edit dungeons from the title: the list of the "dungeon" folder, the five edit slots with
// their resumable runs, the copy of a save into a slot, the dungeon choice in edit play and
// the run the title scene then starts or resumes; on a game state of fakes with the real
// message and select windows, and dungeon files in a temporary game folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game_resource.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "scenes/scene_fakes.h"
#include "scenes/scene_menu.h"
#include "scenes/scene_title.h"
#include "shell/file.h"
#include "shell/pack_writer.h"
#include "shell/global_config.h"
#include "shell/scene_control.h"
#include "shell/settings_file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
namespace scene_menu_edit_test {

using OrlendGameBase::CSceneControl;

class EditDungeonMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBaseFolder(dir.path().string() + "/");
    fs::create_directories(dir.path() / "save");
    fs::create_directories(dir.path() / "dungeon");
    GetGlobalConfig() = SGlobalConfig{};
    GetGlobalConfig().FilePath = "save\\main.cfg";
    GetGlobalConfig().setupDone = true;
    boxes = std::make_shared<platform::CHeadlessMessageBox>();
    platform::SetMessageBox(boxes);
    control.SetFactory(std::make_shared<OrlendGameBase::CSceneFactoryNull>());
    host.dungeonScene = true;
  }
  void TearDown() override {
    platform::SetMessageBox(nullptr);
    SetBaseFolder("");
  }
  // A file of the game folder; `utf8` is written as CP932 with CR LF line ends.
  void WriteText(const std::string& rel, const std::string& utf8) {
    std::string text;
    for (char c : sjis::FromUtf8(utf8)) {
      if (c == '\n') text += '\r';
      text += c;
    }
    const fs::path path = dir.path() / fs::u8path(rel);
    fs::create_directories(path.parent_path());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  // A user dungeon whose header loads, with the floor table a run needs.
  void MakeDungeon(const std::string& name) {
    WriteText("dungeon/" + name + "/header.txt", "説明\t" + name + "\n");
    WriteText("dungeon/" + name + "/floor.txt", "//\n");
  }
  void SaveData(int slot, const std::string& name) {
    char file[64];
    std::snprintf(file, sizeof file, "save/%04d%s.head", slot, name.c_str());
    dir.Write(file, "x");
    host.headers[slot] = "";
  }
  std::unique_ptr<CSceneMenu> OpenTitleMenu() {
    control.GetFactory()->SetParam(kMenuKindTitle);
    return std::make_unique<CSceneMenu>(&control, game, host);
  }
  void Press(CSceneMenu& menu, uint32_t buttons) {
    uint32_t mask = 0;
    menu.OnMove(&mask);
    mask = buttons;
    menu.OnMove(&mask);
    mask = 0;
    menu.OnMove(&mask);
  }
  void MoveTo(CSceneMenu& /*menu*/, int line) { SelectWindowOf(game).SetCursor(line); }
  const std::vector<SWindowItem>& TopItems() { return SelectWindowOf(game).Windows().back().items; }
  // From the title menu with one save datum: エディットダンジョンで遊ぶ.
  void ChooseEditDungeons(CSceneMenu& menu) {
    MoveTo(menu, 7);
    ASSERT_EQ(TopItems()[7].text, SJ("エディットダンジョンで遊ぶ"));
    ASSERT_TRUE(TopItems()[7].selectable);
    Press(menu, 0x1);
  }

  testsupport::TempDir dir;
  scenefake::CSceneTestFactory factory;
  SGameResource game{factory};
  scenefake::CTableHost host;
  CSceneControl control;
  std::shared_ptr<platform::CHeadlessMessageBox> boxes;
};

TEST_F(EditDungeonMenuTest, TheListTakesEachNameOnceUpToItsFirstDotWithoutBuiltInsOrWaysOut) {
  for (const char* folder : {"Mine", "初心の迷宮", "zeta", "Ex初心の迷宮"}) fs::create_directories(dir.path() / "dungeon" / fs::u8path(folder));
  for (const char* file : {"Mine.dat", "Pack.dat", "a.b.c", "倉庫.dat", ".hidden", "up\\..\\x.dat", "Alpha.txt",
                           "わたしの迷宮.dat"})
    dir.Write(std::string("dungeon/") + file, "x");
  // A name with no CP932 spelling could never be opened by the game's paths.
  dir.Write("dungeon/\xF0\x9F\x98\x80.dat", "x");
  std::vector<std::string> names;
  CSceneMenu::ListEditDungeons(names);
  std::vector<std::string> expected = {"Alpha", "Mine", "Pack", "a", "zeta", SJ("わたしの迷宮")};
  EXPECT_EQ(names, expected) << "byte order: ASCII capitals, small letters, then the CP932 names";

  fs::remove_all(dir.path() / "dungeon");
  CSceneMenu::ListEditDungeons(names);
  EXPECT_TRUE(names.empty()) << "no folder, no edit dungeons";
}

TEST_F(EditDungeonMenuTest, WithEverySlotFreeTheItemGoesStraightToTheSaveListOfSlotZero) {
  SaveData(2, "Ann");
  dir.Write("temp/edit0001/000200.act", "x");  // a run folder without its first floor's log
  host.editHeaders[1] = SJ("わたしの迷宮");
  auto menu = OpenTitleMenu();
  ChooseEditDungeons(*menu);
  EXPECT_EQ(menu->GetState(), 171);
  EXPECT_EQ(menu->GetEditSlot(), 0);
  const auto& windows = SelectWindowOf(game).Windows();
  ASSERT_GE(windows.size(), 2u);
  EXPECT_EQ(windows[windows.size() - 2].items[0].text, SJ("使用するデータを選んでください"));
  EXPECT_EQ(game.saveSlot, -1) << "the headers read for the lists are dropped";
  Press(*menu, 0x2);
  EXPECT_EQ(menu->GetState(), 149);
}

TEST_F(EditDungeonMenuTest, ASlotWithARunToResumeListsItsDungeonAndTimeAndContinuesIt) {
  SaveData(2, "Ann");
  dir.Write("temp/edit0003/000100.act", "x");
  host.editHeaders[3] = SJ("わたしの迷宮");
  host.editSaveTime = {2024, 5, 6, 7, 8, 9};
  dir.Write("temp/edit0001/000100.act", "x");  // a log, but the header names no dungeon
  host.editHeaders[1] = "";
  auto menu = OpenTitleMenu();
  ChooseEditDungeons(*menu);
  ASSERT_EQ(menu->GetState(), 170);
  const auto& window = SelectWindowOf(game).Windows().back();
  EXPECT_EQ(window.type, kWindowTwoLine);
  // Two lines an entry.
  ASSERT_EQ(window.items.size(), 10u);
  EXPECT_EQ(window.items[0].text, SJ("０：新たに始める"));
  EXPECT_EQ(window.items[1].text, " ");
  EXPECT_EQ(window.items[2].text, SJ("１：新たに始める"));
  EXPECT_EQ(window.items[6].text, SJ("３：わたしの迷宮をロード"));
  EXPECT_EQ(window.items[7].text, SJ("　(2024/05/06 07:08:09)"));
  EXPECT_EQ(game.saveSlot, -1) << "the game state is reset after the list";

  // A free slot is filled from save data.
  MoveTo(*menu, 4);
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 171);
  EXPECT_EQ(menu->GetEditSlot(), 4);
  Press(*menu, 0x2);
  EXPECT_EQ(menu->GetState(), 170);

  // The slot with a run: the title scene is told to resume it, with its header loaded.
  MoveTo(*menu, 3);
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 0);
  int param = 0;
  ASSERT_TRUE(control.GetFactory()->GetParam(param));
  EXPECT_EQ(param, 10);
  EXPECT_EQ(game.saveSlot, 3);
  EXPECT_EQ(game.editDungeon, 1);
  EXPECT_EQ(game.dungeonName, SJ("わたしの迷宮"));
}

TEST_F(EditDungeonMenuTest, OnlyASlotWithItsFirstFloorsLogAndAHeaderNamingADungeonResumes) {
  struct Case {
    int slot;
    bool log;
    bool header;
    const char* dungeon;
    int expected;
  } cases[] = {{0, false, true, "Mine", 1}, {1, true, false, "", 2}, {2, true, true, "", 3}, {3, true, true, "Mine", 0}};
  for (const Case& c : cases) {
    char log[64];
    std::snprintf(log, sizeof log, "temp/edit%04d/000100.act", c.slot);
    if (c.log) dir.Write(log, "x");
    if (c.header) host.editHeaders[c.slot] = c.dungeon;
  }
  // Slot 3 can be resumed, so the slot list opens; every other slot starts anew.
  SaveData(2, "Ann");
  auto menu = OpenTitleMenu();
  ChooseEditDungeons(*menu);
  ASSERT_EQ(menu->GetState(), 170);
  for (const Case& c : cases) {
    if (c.expected == 0) continue;
    MoveTo(*menu, c.slot);
    Press(*menu, 0x1);
    EXPECT_EQ(menu->GetState(), 171) << "slot " << c.slot;
    EXPECT_EQ(menu->GetEditSlot(), c.slot);
    Press(*menu, 0x2);
    ASSERT_EQ(menu->GetState(), 170);
  }
}

// Damaged packs of the "dungeon" folder: each is listed greyed, and its description names
// the file that cannot be read, where it used to be dropped without a word or offered and
// started in an empty room.
TEST_F(EditDungeonMenuTest, ADungeonWhoseTablesCannotBeReadIsShownGreyedWithTheFileNamed) {
  SaveData(2, "Ann");
  // A whole pack as the editor exports it: the nine tables of a folder.
  const char* tables[] = {"header", "base", "floor", "item", "monster", "monster_house",
                          "config_item", "config_ability", "config_monster"};
  auto packOf = [&](const std::string& name, int tableCount) {
    for (int t = 0; t < tableCount; ++t)
      WriteText("dungeon/" + name + "/" + tables[t] + ".txt", t == 0 ? "説明\t" + name + "\n" : "//\n");
    EXPECT_EQ(WritePack("dungeon\\" + name, PackMagic::kOrldpack), 0);
    fs::remove_all(dir.path() / "dungeon" / name);
    return dir.Read("dungeon/" + name + ".dat");
  };
  const std::string whole = packOf("Good", 9);
  auto put32 = [](std::string& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // The record of floor.txt in the pack's index (268 bytes a record after 12 of head).
  size_t floorRecord = 0;
  for (size_t r = 12; r + 268 <= whole.size(); r += 268)
    if (whole.compare(r, 10, std::string("floor.txt\0", 10)) == 0) floorRecord = r;
  ASSERT_NE(floorRecord, 0u);

  struct SCase {
    const char* name;
    std::string bytes;
    const char* file;  // named in the description
  };
  std::string truncated = whole.substr(0, whole.size() / 3);
  std::string badMagic = whole;
  badMagic.replace(0, 8, "Xrldpack");
  std::string hugeCount = whole;
  put32(hugeCount, 8, 0x7FFFFFFFu);
  std::string random(whole.size(), '\0');
  uint32_t x = 12345;
  for (char& c : random) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  std::string pastEnd = whole;
  put32(pastEnd, floorRecord + 256, static_cast<uint32_t>(whole.size() + 100));
  std::string badCoding = whole;
  put32(badCoding, floorRecord + 256 + 4, 100000);  // size far beyond what its bytes decode to
  put32(badCoding, floorRecord + 256 + 8, 10);
  const std::string onlyHeader = packOf("Only", 1);
  const SCase cases[] = {
      {"Truncated", truncated, "Truncated.dat"}, {"BadMagic", badMagic, "BadMagic.dat"},
      {"HugeCount", hugeCount, "HugeCount.dat"}, {"Random", random, "Random.dat"},
      {"PastEnd", pastEnd, "floor.txt"},         {"BadCoding", badCoding, "floor.txt"},
      {"OnlyHeader", onlyHeader, "floor.txt"},
  };
  for (const SCase& c : cases) dir.Write(std::string("dungeon/") + c.name + ".dat", c.bytes);
  fs::remove(dir.path() / "dungeon" / "Only.dat");

  auto menu = OpenTitleMenu();
  ChooseEditDungeons(*menu);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 102);
  std::vector<std::string> expected;
  for (const char* name : {"BadCoding", "BadMagic", "Good", "HugeCount", "OnlyHeader", "PastEnd", "Random", "Truncated"})
    expected.push_back(std::string(name) == "Good" ? name : std::string("#n") + name);
  ASSERT_EQ(menu->GetDungeonNames(), expected);
  for (size_t e = 0; e < expected.size(); ++e) {
    if (e % 5 == 0 && e > 0) Press(*menu, CSceneMenu::kRight);
    MoveTo(*menu, static_cast<int>(e % 5));
    Press(*menu, 0);
    const std::string description = SelectWindowOf(game).Windows().back().items.empty()
                                        ? std::string()
                                        : [&] {
                                            std::string all;
                                            for (const auto& item : SelectWindowOf(game).Windows().back().items)
                                              all += item.text + "\n";
                                            return all;
                                          }();
    const SCase* c = nullptr;
    for (const SCase& k : cases)
      if ("#n" + std::string(k.name) == expected[e]) c = &k;
    if (c == nullptr) {
      EXPECT_EQ(description.find(SJ("読み込めません")), std::string::npos) << "the whole pack reads";
      continue;
    }
    EXPECT_NE(description.find(SJ("このダンジョンは読み込めません。")), std::string::npos) << c->name;
    EXPECT_NE(description.find(c->file), std::string::npos) << c->name << ": " << description;
    // A greyed line cannot be chosen.
    Press(*menu, 0x1);
    EXPECT_EQ(menu->GetState(), 102) << c->name;
  }
  EXPECT_TRUE(boxes->Shown().empty());
}

TEST_F(EditDungeonMenuTest, ChosenSaveDataIsCopiedIntoTheSlotAndItsDungeonIsChosenFromTheFolder) {
  SaveData(2, "Ann");
  MakeDungeon("わたしの迷宮");
  MakeDungeon("Mine");
  fs::create_directories(dir.path() / "dungeon" / "Empty");  // no tables: left out
  dir.Write("dungeon/Empty.dat", "");
  auto menu = OpenTitleMenu();
  ChooseEditDungeons(*menu);
  ASSERT_EQ(menu->GetState(), 171);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 102);
  // The save was loaded as ordinary save data, its item knowledge read, and it was written
  // into edit slot 0 in its snapshot form.
  ASSERT_EQ(host.loadedEdit, std::vector<bool>{false});
  ASSERT_EQ(host.dictionaryLoads.size(), 1u);
  ASSERT_EQ(host.snapshotSaves.size(), 1u);
  EXPECT_EQ(host.snapshotSaves[0].slot, 0);
  EXPECT_TRUE(host.snapshotSaves[0].edit);
  EXPECT_TRUE(fs::exists(dir.path() / "save" / "edit0000.main"));
  EXPECT_EQ(game.editDungeon, 1);
  EXPECT_EQ(game.saveSlot, 0);

  EXPECT_EQ(menu->GetDungeonNames(), (std::vector<std::string>{"Mine", SJ("わたしの迷宮")}));
  const auto& windows = SelectWindowOf(game).Windows();
  ASSERT_GE(windows.size(), 2u);
  EXPECT_EQ(windows[windows.size() - 2].items[0].text, "Mine");
  EXPECT_EQ(windows[windows.size() - 2].items[5].text, SJ("　　初めて")) << "no record of it yet";
  // In edit play the reorder key cancels the list.
  Press(*menu, 0x4);
  EXPECT_EQ(menu->GetState(), 171);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 102);

  MoveTo(*menu, 1);
  Press(*menu, 0);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 103);
  Press(*menu, 0x1);  // ダンジョンに入る: no allies in this dungeon, so the entry question
  ASSERT_EQ(menu->GetState(), 108);
  MoveTo(*menu, 0);
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 0);
  int param = 0;
  ASSERT_TRUE(control.GetFactory()->GetParam(param));
  EXPECT_EQ(param, -1) << "the title scene starts the edit run";
  EXPECT_EQ(game.dungeonName, SJ("わたしの迷宮"));
}

TEST_F(EditDungeonMenuTest, ACopyThatCannotBeWrittenIsReportedAndNothingIsChosen) {
  SaveData(2, "Ann");
  host.snapshotResult = 1;
  auto menu = OpenTitleMenu();
  ChooseEditDungeons(*menu);
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 171);
  ASSERT_EQ(boxes->Shown().size(), 1u);
  EXPECT_EQ(boxes->Shown()[0].text, SJ("セーブデータの保存に失敗しました。"));
  EXPECT_EQ(game.editDungeon, 0);
  EXPECT_EQ(game.saveSlot, -1);
}

// The title scene after the menu has left: a new edit run is set up from the copied save
// with a fresh seed, a chosen slot with a run is loaded and continued.
class EditDungeonTitleTest : public EditDungeonMenuTest {
 protected:
  void FadeOut(CSceneTitle& title) {
    for (int i = 0; i < 30; ++i) {
      uint32_t mask = 0;
      title.OnMove(&mask);
    }
  }
};

TEST_F(EditDungeonTitleTest, ANewEditRunIsSetUpInTheChosenDungeonAndTheDungeonSceneStarts) {
  MakeDungeon("Mine");
  WriteText("dungeon/Mine/base.txt", "初期所持金\t120\n開始フロア\t2\n");
  CSceneTitle title(&control, game, host);
  // As the title menu leaves it: the save copied into edit slot 2, the dungeon chosen.
  game.editDungeon = 1;
  game.saveSlot = 2;
  game.dungeonName = "Mine";
  game.trainingRun = 1;
  // The seed comes from the game's source, as a camp run's does (a driven game fixes it).
  game.runSeedSource = [](int& seed, uint16_t& second) {
    seed = 4242;
    second = 77;
  };
  control.GetFactory()->SetParam(-1);
  title.OnReturn();
  EXPECT_FALSE(title.IsResumeEditRun());
  EXPECT_EQ(title.GetFadeCounter(), -30);
  FadeOut(title);
  EXPECT_EQ(host.loads, 0) << "nothing is loaded: the copy is the game state";
  EXPECT_EQ(control.GetPendingAction(), CSceneControl::kJump);
  EXPECT_EQ(control.GetPendingScene(), 3);
  int param = 0;
  EXPECT_FALSE(control.GetFactory()->GetParam(param)) << "a new run: no start mode";
  EXPECT_EQ(game.dungeonName, "Mine");
  EXPECT_EQ(game.floor, 2) << "the dungeon's own tables were read";
  EXPECT_EQ(game.gold, 120);
  EXPECT_EQ(game.trainingRun, 0);
  EXPECT_EQ(game.runSeed, 4242u);
  EXPECT_EQ(game.secondSeed, 77);
  EXPECT_EQ(game.editRecords["Mine"].playCount, 1u) << "counted among the edit records";
  EXPECT_TRUE(game.dungeonRecords.empty());
  auto& records = static_cast<scenefake::CFileRecords&>(*game.records);
  EXPECT_EQ(records.savedBodies.size(), 1u);
  EXPECT_TRUE(fs::exists(dir.path() / "save" / "edit0002.main")) << "the run saves into its edit slot";
}

TEST_F(EditDungeonTitleTest, ADungeonWhoseTablesAreGoneStartsNothing) {
  CSceneTitle title(&control, game, host);
  game.editDungeon = 1;
  game.saveSlot = 0;
  game.dungeonName = "Gone";
  title.OnReturn();
  FadeOut(title);
  EXPECT_EQ(control.GetPendingAction(), CSceneControl::kNone);
  EXPECT_EQ(game.saveSlot, -1) << "back to the title menu with a fresh state";
  EXPECT_EQ(game.editDungeon, 0);
}

TEST_F(EditDungeonTitleTest, AResumedEditRunLoadsTheEditSlotAndItsItemKnowledge) {
  host.editHeaders[3] = "Mine";
  CSceneTitle title(&control, game, host);
  // As the slot list leaves it: the edit slot's header loaded, the answer 10.
  ASSERT_EQ(host.LoadSaveHeader(game, 3, "", true), 0);
  control.GetFactory()->SetParam(10);
  title.OnReturn();
  EXPECT_TRUE(title.IsResumeEditRun());
  FadeOut(title);
  ASSERT_EQ(host.loadedEdit, std::vector<bool>{true});
  EXPECT_EQ(host.dictionaryLoads, std::vector<bool>{true});
  EXPECT_EQ(game.playMode, SGameResource::kPlayModeResume);
  EXPECT_EQ(control.GetPendingAction(), CSceneControl::kJump);
  EXPECT_EQ(control.GetPendingScene(), 3);
  int param = 0;
  ASSERT_TRUE(control.GetFactory()->GetParam(param));
  EXPECT_EQ(param, 1) << "the dungeon scene resumes the suspended floor";

  // Ordinary save data reads no edit knowledge.
  host.headers[5] = "";
  host.dictionaryLoads.clear();
  CSceneTitle again(&control, game, host);
  game.saveSlot = 5;
  game.playerName = "Ann";
  again.OnReturn();
  FadeOut(again);
  EXPECT_TRUE(host.dictionaryLoads.empty());
}

}  // namespace scene_menu_edit_test

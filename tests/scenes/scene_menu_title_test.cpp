// The title menu of the menu scene on a game state of fakes (with the real message window
// and select window stack) and a scene host that reads headers from a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "support/scene_input.h"
#include "scenes/scene_fakes.h"
#include "game/game_resource.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "platform/game_window.h"
#include "platform/message_box.h"
#include "platform/plane.h"
#include "platform/sjis.h"
#include "platform/user_store.h"
#include "scenes/scene_host.h"
#include "scenes/scene_menu.h"
#include "shell/fake_app_services.h"
#include "shell/check_value.h"
#include "shell/file.h"
#include "shell/global_config.h"
#include "shell/scene_control.h"
#include "shell/settings_file.h"
#include "shell/text_input.h"
#include "support/game_folder_images.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using OrlendGameBase::CSceneControl;

namespace {

using scenefake::CFileRecords;
using scenefake::CSceneTestFactory;
using scenefake::CTableHost;

class SceneMenuTitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBaseFolder(dir.path().string() + "/");
    fs::create_directories(dir.path() / "save");
    GetGlobalConfig() = SGlobalConfig{};
    GetGlobalConfig().FilePath = "save\\main.cfg";
    boxes = std::make_shared<platform::CHeadlessMessageBox>();
    platform::SetMessageBox(boxes);
    control.SetFactory(std::make_shared<OrlendGameBase::CSceneFactoryNull>());
  }
  void TearDown() override {
    platform::SetMessageBox(nullptr);
    SetTextInput(nullptr);
  }
  void Touch(const std::string& rel) { dir.Write(rel, "x"); }
  std::unique_ptr<CSceneMenu> OpenTitleMenu() {
    control.GetFactory()->SetParam(kMenuKindTitle);
    return std::make_unique<CSceneMenu>(&control, game, host);
  }
  // A frame without buttons (the menu ignores buttons held since it opened), one with
  // them, one without.
  static void Press(CSceneMenu& menu, uint32_t buttons) { testsupport::Press(menu, buttons); }
  const std::vector<SWindowItem>& TopItems() { return SelectWindowOf(game).Windows().back().items; }
  // データの名前を変える, the first save of the list, the name typed through the direct
  // input: the menu's state afterwards.
  int Rename(CScriptedTextInput& input, const std::string& name) {
    auto menu = OpenTitleMenu();
    SelectWindowOf(game).SetCursor(1);  // データの名前を変える
    Press(*menu, 0x1);
    EXPECT_EQ(menu->GetState(), 153);
    Press(*menu, 0x1);
    EXPECT_EQ(menu->GetState(), 154);
    input.Push(name);
    Press(*menu, CSceneMenu::kRight);  // 直接入力
    Press(*menu, 0x1);
    return menu->GetState();
  }

  testsupport::TempDir dir;
  CSceneTestFactory factory;
  SGameResource game{factory};
  CTableHost host;
  CSceneControl control;
  std::shared_ptr<platform::CHeadlessMessageBox> boxes;
};

TEST_F(SceneMenuTitleTest, SaveDataIsListedByHeaderOrBodyFileNamesAndOrphanRunFoldersGo) {
  Touch("save/0003Mio.head");
  Touch("save/0001Ann.head");
  Touch("save/Note.head");
  Touch("save/00071x.head");
  Touch("save/0005Bob.main");   // a body without its header is listed, and keeps its run folder
  Touch("temp/0009/000901.act");
  Touch("temp/0003/000301.act");
  Touch("temp/0005/000501.act");
  Touch("temp/edit0001/000100.act");
  auto menu = OpenTitleMenu();
  EXPECT_EQ(menu->GetState(), 149);
  EXPECT_EQ(menu->GetSaveSlots(), (std::map<int, std::string>{{1, "Ann"}, {3, "Mio"}, {5, "Bob"}}));
  EXPECT_FALSE(fs::exists(dir.path() / "temp" / "0009"));
  EXPECT_TRUE(fs::exists(dir.path() / "temp" / "0003" / "000301.act"));
  EXPECT_TRUE(fs::exists(dir.path() / "temp" / "0005" / "000501.act"));
  EXPECT_TRUE(fs::exists(dir.path() / "temp" / "edit0001" / "000100.act"));
  EXPECT_EQ(GetGlobalConfig().nextRunNumber, 6);
  // Nine items; those that lead to scenes not built yet are greyed.
  const auto& items = TopItems();
  ASSERT_EQ(items.size(), 9u);
  EXPECT_FALSE(items[0].selectable) << "冒険の続きから needs the camp";
  EXPECT_TRUE(items[1].selectable);
  EXPECT_TRUE(items[3].selectable);
  EXPECT_TRUE(items[4].selectable);
  EXPECT_FALSE(items[5].selectable) << "replays";
  EXPECT_TRUE(items[8].selectable);
}

TEST_F(SceneMenuTitleTest, WithoutSaveDataTheFirstItemOpensTheDifficultyList) {
  auto menu = OpenTitleMenu();
  ASSERT_EQ(TopItems().size(), 5u);
  EXPECT_EQ(TopItems()[0].text, SJ("新しくデータを作る"));
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 160);
  EXPECT_EQ(SelectWindowOf(game).GetCursor(), 1) << "the list under its description";
  EXPECT_EQ(menu->GetBoxLine(), 1) << "ノーマル first";
}

TEST_F(SceneMenuTitleTest, TheSaveListOpensOnThePageAndLineOfTheLastSlot) {
  for (int slot : {1, 2, 4, 6, 7}) {
    char name[32];
    std::snprintf(name, sizeof name, "save/%04dP%d.head", slot, slot);
    Touch(name);
    host.headers[slot] = "";
  }
  GetGlobalConfig().lastRunNumber = 7;
  auto menu = OpenTitleMenu();
  SelectWindowOf(game).SetCursor(3);  // データを削除する
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 157);
  EXPECT_EQ(menu->GetBoxPage(), 1);
  EXPECT_EQ(menu->GetBoxLine(), 1);
  EXPECT_EQ(SelectWindowOf(game).GetCursor(), 1);
  EXPECT_EQ(game.saveSlot, -1) << "the headers read for the list are dropped";
  Press(*menu, CSceneMenu::kRight);
  EXPECT_EQ(menu->GetBoxPage(), 0) << "two pages, wrapping";
  Press(*menu, 0x2);
  EXPECT_EQ(menu->GetState(), 149);
}

TEST_F(SceneMenuTitleTest, TheSaveListShowsEachSlotsGoalCountsAndIcons) {
  for (int slot : {1, 2, 3}) {
    char name[32];
    std::snprintf(name, sizeof name, "save/%04dP%d.head", slot, slot);
    Touch(name);
    host.headers[slot] = "";
  }
  host.goals[1] = {1, {1, 2, 3, 13, 14}, {2}};
  host.goals[2] = {1, {1, 2}, {}};
  host.goals[3] = {2, {33, 45}, {}};
  auto menu = OpenTitleMenu();
  SelectWindowOf(game).SetCursor(1);  // データの名前を変える: the same list of save data
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 153);
  const SWindowRecord& list = SelectWindowOf(game).Windows().back();
  ASSERT_EQ(list.items.size(), 9u) << "three entries of three lines";
  EXPECT_EQ(sjis::ToUtf8(list.items[2].text), "  ×３   ×１ ") << "every main goal but the last reached";
  EXPECT_EQ(list.items[5].text, " ") << "before the last main dungeon only the stars tell";
  EXPECT_EQ(sjis::ToUtf8(list.items[8].text), "  ×１   ×０ ") << "the expert save counts its own goals";
  auto spriteAt = [&](int x, int y) -> const SWindowSprite* {
    for (const SWindowSprite& s : list.sprites)
      if (s.image == 10 && s.x == x && s.y == y) return &s;
    return nullptr;
  };
  // Entry 0 (row y 76): the goal and deep-goal marks, then dungeons 13 and 14.
  ASSERT_NE(spriteAt(40, 76), nullptr);
  EXPECT_EQ(spriteAt(40, 76)->source.left, 208);
  EXPECT_EQ(spriteAt(40, 76)->source.top, 224);
  ASSERT_NE(spriteAt(76, 76), nullptr);
  EXPECT_EQ(spriteAt(76, 76)->source.top, 240);
  ASSERT_NE(spriteAt(120, 76), nullptr);
  EXPECT_EQ(spriteAt(120, 76)->source.top, 224);
  ASSERT_NE(spriteAt(136, 76), nullptr);
  EXPECT_EQ(spriteAt(136, 76)->source.top, 176);
  EXPECT_EQ(spriteAt(152, 76), nullptr);
  // Entry 1 (row y 130): a star for each of its two goals.
  ASSERT_NE(spriteAt(40, 130), nullptr);
  ASSERT_NE(spriteAt(56, 130), nullptr);
  EXPECT_EQ(spriteAt(72, 130), nullptr);
  // Entry 2 (row y 184): the marks and the expert form of dungeon 13.
  ASSERT_NE(spriteAt(120, 184), nullptr);
  EXPECT_EQ(spriteAt(120, 184)->source.left, 96);
  EXPECT_TRUE(game.flag.storyEvents.empty()) << "the headers read for the list are dropped";
}

// A header that cannot be read (damaged, cut short) keeps its entry: choosing it says the
// file cannot be read, and the entry after it still loads its own save, not the next one.
TEST_F(SceneMenuTitleTest, ASaveWhoseHeaderCannotBeReadIsListedAndSaysSo) {
  for (int slot : {1, 2, 3}) {
    char name[32];
    std::snprintf(name, sizeof name, "save/%04dP%d.head", slot, slot);
    Touch(name);
  }
  host.headers[1] = "";
  host.headers[3] = SJ("初心の迷宮");  // slot 2's header does not load
  host.dungeonScene = true;
  auto menu = OpenTitleMenu();
  ASSERT_TRUE(TopItems()[0].selectable);
  Press(*menu, 0x1);  // 冒険の続きから
  ASSERT_EQ(menu->GetState(), 150);
  const SWindowRecord& list = SelectWindowOf(game).Windows().back();
  ASSERT_EQ(list.items.size(), 9u) << "three entries of three lines";
  EXPECT_EQ(sjis::ToUtf8(list.items[3].text), "　No. 2        P2");
  EXPECT_NE(sjis::ToUtf8(list.items[6].text).find("No. 3"), std::string::npos);

  Press(*menu, CSceneMenu::kDown);
  Press(*menu, 0x1);
  ASSERT_EQ(boxes->Shown().size(), 1u);
  EXPECT_EQ(boxes->Shown()[0].text, SJ("ファイルが読み込めませんでした。") + "\nsave/0002P2.main")
      << "the message names the file";
  EXPECT_EQ(menu->GetState(), 150) << "the list stays open";

  Press(*menu, CSceneMenu::kDown);
  Press(*menu, 0x1);
  EXPECT_EQ(boxes->Shown().size(), 1u);
  EXPECT_EQ(game.saveSlot, 3) << "the third entry is the third save";
  EXPECT_EQ(game.playerName, "P3");
}

TEST_F(SceneMenuTitleTest, NewSaveDataTakesTheNextSlotTheDifficultyAndATypedName) {
  GetGlobalConfig().nextRunNumber = 12;
  auto menu = OpenTitleMenu();
  Press(*menu, 0x1);                // 新しくデータを作る
  SelectWindowOf(game).SetCursor(2);
  Press(*menu, 0);                  // the description follows the cursor
  EXPECT_EQ(menu->GetBoxLine(), 2);
  EXPECT_EQ(SelectWindowOf(game).Windows().back().items[0].text.substr(0, 4), SJ("とに"));
  Press(*menu, 0x1);                // エキスパート
  ASSERT_EQ(menu->GetState(), 161);
  Press(*menu, 0x1);                // closes the notice
  ASSERT_EQ(menu->GetState(), 162);

  // A name refused by the file-name rule keeps the entry open.
  auto input = std::make_shared<CScriptedTextInput>();
  input->Push("a.b");
  input->Push(SJ("ミオ"));
  SetTextInput(input);
  Press(*menu, CSceneMenu::kRight);  // 直接入力
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 162);
  ASSERT_EQ(boxes->Shown().size(), 1u);
  EXPECT_EQ(GetGlobalConfig().nextRunNumber, 12);
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 0);
  EXPECT_EQ(game.saveSlot, 12);
  EXPECT_EQ(game.playerName, SJ("ミオ"));
  EXPECT_EQ(game.flag.mode, 2u);
  EXPECT_EQ(GetGlobalConfig().nextRunNumber, 13);
  EXPECT_TRUE(fs::exists(dir.path() / "save" / "main.cfg"));
  auto& records = static_cast<gamefake::FakeRecords&>(*game.records);
  EXPECT_EQ(records.savedBodies.size(), 1u);
}

// The game state is built before the system tables are read, and the first start's
// walkthrough goes to the title menu without starting a new game: new save data still
// starts every order row the catalogue marks at 0 points (the others never offered).
TEST_F(SceneMenuTitleTest, NewSaveDataStartsTheOrderPointsOfTheCatalogueReadAfterTheStateWasBuilt) {
  ASSERT_TRUE(game.flag.stock.empty()) << "no catalogue when the state was built";
  SGameResource::SBaseShopEntry bread, stone, arrows;
  bread.kind = 2;
  bread.stockAtNewGame = 0;
  stone.kind = 3;
  stone.stockAtNewGame = -1;
  arrows.kind = 4;
  arrows.stockAtNewGame = 0;
  game.baseShop = {bread, stone, arrows};
  auto menu = OpenTitleMenu();
  Press(*menu, 0x1);  // 新しくデータを作る
  Press(*menu, 0x1);  // ノーマル
  Press(*menu, 0x1);  // closes the notice
  ASSERT_EQ(menu->GetState(), 162);
  auto input = std::make_shared<CScriptedTextInput>();
  input->Push(SJ("ミオ"));
  SetTextInput(input);
  Press(*menu, CSceneMenu::kRight);  // 直接入力
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 0);
  auto& records = static_cast<gamefake::FakeRecords&>(*game.records);
  ASSERT_EQ(records.savedBodies.size(), 1u);
  EXPECT_EQ(game.flag.stock, (std::vector<int16_t>{0, -1, 0})) << "the points the new save was written with";
  EXPECT_EQ(game.saveSlot, 0);
  EXPECT_EQ(game.playerName, SJ("ミオ"));
  EXPECT_EQ(game.flag.mode, 1u);
}

TEST_F(SceneMenuTitleTest, DeletingAskCleansTheFilesAndTheRunFolder) {
  Touch("save/0002Ann.main");
  Touch("save/0002Ann.head");
  Touch("save/0002Ann.cfg");
  Touch("temp/0002/000201.act");
  Touch("save/0004Eve.head");
  host.headers = {{2, ""}, {4, ""}};
  auto menu = OpenTitleMenu();
  SelectWindowOf(game).SetCursor(3);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 157);
  Press(*menu, 0x1);  // Ann
  ASSERT_EQ(menu->GetState(), 158);
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 158) << "the yes/no answers nothing before its cursor is placed";
  SelectWindowOf(game).SetCursor(0);
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 159);
  for (const char* gone : {"save/0002Ann.main", "save/0002Ann.head", "save/0002Ann.cfg", "temp/0002"})
    EXPECT_FALSE(fs::exists(dir.path() / gone)) << gone;
  EXPECT_TRUE(fs::exists(dir.path() / "save" / "0004Eve.head"));
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 0);
}

TEST_F(SceneMenuTitleTest, RenamingDeletesTheOldFilesOnlyWhenTheNewOnesAreWritten) {
  Touch("save/0002Ann.main");
  Touch("save/0002Ann.head");
  host.headers = {{2, ""}};
  auto input = std::make_shared<CScriptedTextInput>();
  SetTextInput(input);
  auto& records = static_cast<CFileRecords&>(*game.records);

  auto rename = [&](const std::string& name) { return Rename(*input, name); };
  records.fail = true;
  EXPECT_EQ(rename("Bea"), 0);
  EXPECT_TRUE(fs::exists(dir.path() / "save" / "0002Ann.main")) << "nothing is lost when the save fails";
  EXPECT_TRUE(fs::exists(dir.path() / "save" / "0002Ann.head"));

  records.fail = false;
  records.headerFails = true;
  EXPECT_EQ(rename("Cid"), 0);
  EXPECT_TRUE(fs::exists(dir.path() / "save" / "0002Ann.main")) << "a header that was not written keeps the old files";
  EXPECT_FALSE(fs::exists(dir.path() / "save" / "0002Cid.main")) << "and drops the new body";
  ASSERT_FALSE(boxes->Shown().empty());
  EXPECT_EQ(boxes->Shown().back().text, SJ("セーブデータの保存に失敗しました。"));

  records.headerFails = false;
  EXPECT_EQ(rename("Bea"), 0);
  EXPECT_TRUE(fs::exists(dir.path() / "save" / "0002Bea.main"));
  EXPECT_TRUE(fs::exists(dir.path() / "save" / "0002Bea.head"));
  EXPECT_FALSE(fs::exists(dir.path() / "save" / "0002Ann.main"));
  EXPECT_FALSE(fs::exists(dir.path() / "save" / "0002Ann.head"));
  EXPECT_EQ(game.saveSlot, -1) << "the game state is reset afterwards";
}


// The name is part of the body, so a rename writes a body with another check value: the
// slot's suspended run keeps its stamp by moving it onto the new body. When "main.cfg"
// cannot take the moved stamp, the save keeps its old name and the player is told which
// file failed.
TEST_F(SceneMenuTitleTest, RenamingMovesTheSuspendedRunsStampOrKeepsTheOldName) {
  platform::SetUserStore(platform::MakeMemoryUserStore());
  Touch("save/0002Ann.main");
  Touch("save/0002Ann.head");
  host.headers = {{2, SJ("初心の迷宮")}};
  host.bodyCrc = 0x1000;
  GetGlobalConfig().ResumeStamps[2] = {true, 0x5000};
  GetGlobalConfig().ResumeStamps[3] = {true, 0x7000};
  auto input = std::make_shared<CScriptedTextInput>();
  SetTextInput(input);
  auto& records = static_cast<gamefake::FakeRecords&>(*game.records);

  EXPECT_EQ(Rename(*input, "Bea"), 0);
  EXPECT_TRUE(fs::exists(dir.path() / "save" / "0002Bea.main"));
  EXPECT_FALSE(fs::exists(dir.path() / "save" / "0002Ann.main"));
  ASSERT_EQ(host.carriedFrom, std::vector<uint32_t>{0x1000});
  ASSERT_FALSE(records.savedBodies.empty());
  const std::vector<uint8_t>& written = records.savedBodies.back();
  const uint32_t newCrc = ComputeSaveCrc(written.data(), written.size() - 4);
  EXPECT_EQ(GetGlobalConfig().ResumeStamps.at(2), (SResumeStamp{true, static_cast<int32_t>(0x5000 - 0x1000 + newCrc)}));
  EXPECT_EQ(GetGlobalConfig().ResumeStamps.at(3).Stamp, 0x7000) << "another slot's run";
  SGlobalConfig stored;
  ASSERT_EQ(stored.Load("save\\main.cfg"), 0);
  EXPECT_EQ(stored.ResumeStamps, GetGlobalConfig().ResumeStamps) << "the moved stamp is on disk";
  EXPECT_TRUE(boxes->Shown().empty());

  // Something stands where "main.cfg" is written: the renamed files go again.
  fs::remove(dir.path() / "save" / "main.cfg");
  fs::create_directories(dir.path() / "save" / "main.cfg");
  host.bodyCrc = newCrc;
  const SResumeStamp kept = GetGlobalConfig().ResumeStamps.at(2);
  EXPECT_EQ(Rename(*input, "Cid"), 0);
  EXPECT_TRUE(fs::exists(dir.path() / "save" / "0002Bea.main")) << "the save keeps its name";
  EXPECT_TRUE(fs::exists(dir.path() / "save" / "0002Bea.head"));
  EXPECT_FALSE(fs::exists(dir.path() / "save" / "0002Cid.main"));
  EXPECT_FALSE(fs::exists(dir.path() / "save" / "0002Cid.head"));
  EXPECT_EQ(GetGlobalConfig().ResumeStamps.at(2), kept);
  ASSERT_EQ(boxes->Shown().size(), 1u);
  EXPECT_EQ(boxes->Shown().back().text, SJ("セーブデータの保存に失敗しました。") + "\nsave/main.cfg");
}

TEST_F(SceneMenuTitleTest, CopiedSaveDataTakesTheNextSlotAndTheSourceStays) {
  Touch("save/0002Ann.main");
  Touch("save/0002Ann.head");
  host.headers = {{2, ""}};
  GetGlobalConfig().nextRunNumber = 5;
  auto menu = OpenTitleMenu();
  SelectWindowOf(game).SetCursor(2);  // データをコピーする
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 155);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 156);
  EXPECT_EQ(TopItems()[0].text, SJ("ファイルをコピーしました。"));
  EXPECT_TRUE(fs::exists(dir.path() / "save" / "0005Ann.main"));
  EXPECT_TRUE(fs::exists(dir.path() / "save" / "0002Ann.main"));
  EXPECT_EQ(GetGlobalConfig().nextRunNumber, 6);
  EXPECT_EQ(game.saveSlot, -1) << "the game state is reset";
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 0);

  // A source that no longer loads is reported and nothing is written.
  host.loadResult = 1;
  menu = OpenTitleMenu();
  SelectWindowOf(game).SetCursor(2);
  Press(*menu, 0x1);
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 155);
  ASSERT_EQ(boxes->Shown().size(), 1u);
  EXPECT_EQ(boxes->Shown()[0].text, SJ("ファイルがコピーできませんでした。") + "\nsave/0002Ann.main")
      << "the message names the file";
  EXPECT_EQ(GetGlobalConfig().nextRunNumber, 6);
}

TEST_F(SceneMenuTitleTest, FilesDroppedOnTheReplayMenuOpenOneReplayOnly) {
  testsupport::CFakeAppServices app;
  host.dungeonScene = true;
  auto& records = static_cast<CFileRecords&>(*game.records);
  app.dropped = {"/tmp/earlier.rpl"};  // dropped before the menu opened: not taken
  auto menu = OpenTitleMenu();
  SelectWindowOf(game).SetCursor(1);  // リプレイ (no save data)
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 163);
  Press(*menu, 0);
  EXPECT_TRUE(records.replaysOpened.empty());
  EXPECT_FALSE(TopItems().empty());
  EXPECT_FALSE(SelectWindowOf(game).Windows()[SelectWindowOf(game).Windows().size() - 2].items[0].selectable)
      << "データから再生 needs save data";

  app.dropped = {"/tmp/a.rpl", "/tmp/b.rpl"};
  Press(*menu, 0);
  EXPECT_EQ(menu->GetState(), 163);
  ASSERT_EQ(boxes->Shown().size(), 1u);
  EXPECT_EQ(boxes->Shown()[0].text, SJ("複数のファイルは読み込めません"));
  EXPECT_TRUE(records.replaysOpened.empty());
  EXPECT_TRUE(app.dropped.empty());

  records.replayResult = 1;
  app.dropped = {"/tmp/bad.rpl"};
  Press(*menu, 0);
  EXPECT_EQ(menu->GetState(), 163);
  ASSERT_EQ(boxes->Shown().size(), 2u);
  EXPECT_EQ(boxes->Shown()[1].text, SJ("リプレイファイルが読み込めませんでした"));

  records.replayResult = 0;
  app.dropped = {"/tmp/good.rpl"};
  Press(*menu, 0);
  EXPECT_EQ(menu->GetState(), 0) << "the title scene starts the opened replay";
  EXPECT_EQ(records.replaysOpened.back(), "/tmp/good.rpl");
  EXPECT_EQ(boxes->Shown().size(), 2u);
}
}  // namespace

namespace {

// A menu kind the scene cannot show closes at once as if the player had left it: the
// asking action sees a cancel (the storage keeper's also the answer flag that ends her
// talk), never a menu left open with no answer.
TEST_F(SceneMenuTitleTest, AMenuThatCannotBeShownClosesAsLeft) {
  // A kind no family builds; the storage keeper's own menu (kind 9) answers her town
  // action itself when it is left (scene_menu_keeper_test.cpp).
  constexpr int kShopMenu = 199, kKeeperMenu = 9;
  for (int kind : {kShopMenu}) {
    game.townBytes = {0, 0};
    game.townInt = 3;
    control.GetFactory()->SetParam(kind);
    CSceneMenu menu(&control, game, host);
    EXPECT_EQ(game.townBytes[1], 1) << kind << ": cancelled";
    EXPECT_EQ(game.townBytes[0], kind == kKeeperMenu ? 1 : 0) << kind;
    EXPECT_EQ(game.townInt, -1) << kind;
  }
}

}  // namespace

namespace {

// A replay made from a suspended save is kept in "replay": the notice names that file.
TEST_F(SceneMenuTitleTest, TheReplayMadeFromASuspendedSaveIsNamedWhereItIsKept) {
  Touch("save/0002Ann.head");
  host.headers[2] = SJ("初心の迷宮");
  host.dungeonScene = true;
  auto& records = static_cast<CFileRecords&>(*game.records);
  auto menu = OpenTitleMenu();
  SelectWindowOf(game).SetCursor(5);  // リプレイ
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 163);
  SelectWindowOf(game).SetCursor(2);  // 中断データからリプレイファイルを作成
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 166);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 167) << "the notice";
  ASSERT_EQ(records.madeReplays.size(), 1u);
  const std::string& name = records.madeReplays.front();
  EXPECT_TRUE(fs::exists(dir.path() / "replay" / name));
  ASSERT_FALSE(TopItems().empty());
  EXPECT_EQ(TopItems()[0].text, "replay/" + name);
  EXPECT_TRUE(boxes->Shown().empty());
}

}  // namespace

namespace {

// The prompt before a new save's name stands over the empty name line: every row of the
// kana table shows while it waits for its key, as after it.
TEST_F(SceneMenuTitleTest, TheNamePromptLeavesTheKanaTableInView) {
  platform::EnsureGuiApplication();
  ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing";
  auto menu = OpenTitleMenu();
  Press(*menu, 0x1);  // 新しくデータを作る
  ASSERT_EQ(menu->GetState(), 160);
  Press(*menu, 0x1);  // ノーマル
  ASSERT_EQ(menu->GetState(), 161) << "the prompt";
  const auto& windows = SelectWindowOf(game).Windows();
  const auto grid = std::find_if(windows.begin(), windows.end(),
                                 [](const SWindowRecord& w) { return w.type == kWindowKanaGrid; });
  ASSERT_NE(grid, windows.end());
  const platform::Rect table = grid->ScreenRect();
  const platform::Rect prompt = windows.back().ScreenRect();
  EXPECT_EQ(windows.back().items.at(0).text, SJ("ファイル名を入力してください"));
  EXPECT_TRUE(prompt.bottom <= table.top || prompt.top >= table.bottom) << "the prompt lies off the table";
  platform::CPlane waiting(320, 240);
  menu->OnDraw(&waiting);
  ASSERT_EQ(platform::SavePlanePng(waiting, (testsupport::GameScreenshotFolder() / "title_name_prompt.png").string()), 0);
  // The same stack with the prompt put off the screen: the table's picture is the same.
  SelectWindowOf(game).Windows().back().y = 300;
  menu->RedrawWindows();
  platform::CPlane without(320, 240);
  menu->OnDraw(&without);
  SelectWindowOf(game).Windows().back().y = prompt.top;
  int differing = 0;
  for (int y = table.top; y < table.bottom; ++y)
    for (int x = table.left; x < table.right; ++x) differing += waiting.GetPixel(x, y) != without.GetPixel(x, y);
  EXPECT_EQ(differing, 0) << "no part of the kana table lies under the prompt";
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 162) << "any key closes the prompt for the text entry";
}

}  // namespace

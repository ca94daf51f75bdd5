// The result, ranking and record screens over a real run: a run that ends shows its
// result with its rank in a new ranking file, asks whether to keep the replay, and the
// kept package is listed by the title menu's replay files; the rankings from the title
// menu page, protect and delete entries of a ranking file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/scene_input.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "items/item_control.h"
#include "platform/game_window.h"
#include "platform/plane.h"
#include "support/run_folder_fixture.h"
#include "records/ranking_book.h"
#include "records/ranking_list.h"
#include "records/recorded_run.h"
#include "scenes/scene_fakes.h"
#include "scenes/scene_menu.h"
#include "shell/fake_app_services.h"
#include "shell/global_config.h"
#include "shell/scene_control.h"
#include "support/game_folder_images.h"

namespace fs = std::filesystem;

namespace {

using OrlendGameBase::CSceneControl;

// Only the scene ids 2, 3 and 5 are reported as available; every other id gets false.
class CRunHost : public scenefake::CTableHost {
 public:
  bool IsSceneAvailable(int id) const override { return id == 2 || id == 3 || id == 5; }
};

// The fixture ties the three members together: the host reads rankings through a pointer to book,
// and control carries the menu kind through its factory. A test boots its own SGame, opens menus
// over it, and checks state numbers, window contents and the files on disk.
class RankingScreensTest : public runtest::CRunFolderTest {
 protected:
  void SetUp() override {
    CRunFolderTest::SetUp();
    // Open stores the menu kind in this factory, so it has to be set before the first menu is
    // opened.
    control.SetFactory(std::make_shared<OrlendGameBase::CSceneFactoryNull>());
    host.rankings = &book;
    GetGlobalConfig().setupDone = true;
  }
  std::unique_ptr<CSceneMenu> Open(SGameResource& game, int kind) {
    // The kind is not a constructor argument. It travels through the factory's parameter, which
    // must therefore be set before the scene is constructed.
    control.GetFactory()->SetParam(kind);
    return std::make_unique<CSceneMenu>(&control, game, host);
  }
  static void Press(CSceneMenu& menu, uint32_t buttons) { testsupport::Press(menu, buttons); }
  // This is the window opened last, and at least one must be open. The reference points into the
  // live window list, so the tests call Top again after a press instead of keeping an old result.
  static const SWindowRecord& Top(SGameResource& game) { return SelectWindowOf(game).Windows().back(); }
  // A run of the first dungeon in slot 1 given up on its first floor.
  void EndARun(SGame& g) {
    Boot(g);
    CRecordedRun run(*g.game);
    // A failed ASSERT in a helper returns from the helper, not from the test that called it.
    ASSERT_EQ(run.Start(1, "Aki", FirstDungeon(), 2024, 5), 0);
    run.GiveUp();
    ASSERT_FALSE(run.package.empty());
  }

  CSceneControl control;
  CRunHost host;
  CRankingBook book;
};

TEST_F(RankingScreensTest, ARunsEndShowsItsFirstPlaceThenAsksToKeepTheReplayAndTheKeptOneIsListed) {
  SGame g;
  EndARun(g);
  SGameResource& game = *g.game;
  // The position counts from zero: 0 here is the rank shown as １ in the first line of the result.
  ASSERT_EQ(game.flag.lastRankingPosition, 0) << "the first entry of a new ranking file";
  // Dungeon names are held in Shift-JIS, so the name is converted to UTF-8 before it becomes part
  // of a path.
  ASSERT_TRUE(fs::exists(dir.path() / "ranking" / (sjis::ToUtf8(FirstDungeon()) + ".rnk")));

  // This setting decides where confirming the result leads: to the question (state 144) when true,
  // straight out of the menu when false.
  GetGlobalConfig().askReplaySave = true;
  auto menu = Open(game, kMenuKindResult);
  ASSERT_EQ(menu->GetState(), 142);
  const auto& record = Top(game).items;
  ASSERT_GE(record.size(), 3u);
  // The prefix is measured in Shift-JIS bytes, and whatever follows the name in the line is not
  // compared.
  EXPECT_EQ(record[0].text.substr(0, SJ("第１位  Aki").size()), SJ("第１位  Aki"));
  EXPECT_NE(record[1].text.find(FirstDungeon()), std::string::npos);

  // The screenshot of the result screen.
  platform::EnsureGuiApplication();
  ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing";
  platform::CPlane screen(320, 240);
  menu->OnDraw(&screen);
  fs::create_directories(testsupport::GameScreenshotFolder());
  ASSERT_EQ(platform::SavePlanePng(screen, (testsupport::GameScreenshotFolder() / "result_screen.png").string()), 0);

  Press(*menu, CSceneMenu::kDown);
  EXPECT_EQ(menu->GetState(), 142) << "direction buttons only turn pages";
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 144);
  EXPECT_EQ(Top(game).type, kWindowYesNo);
  const auto& windows = SelectWindowOf(game).Windows();
  // The question takes two windows: the yes/no choice is last in the list and the text is the one
  // just before it, hence size() - 2.
  EXPECT_EQ(windows[windows.size() - 2].items[0].text, SJ("今回のリプレイデータを"));

  // "いいえ" leaves the package pending and goes back to the camp.
  SelectWindowOf(game).SetCursor(1);
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 0);
  EXPECT_EQ(game.goToCampRequest, 1);
  EXPECT_EQ(game.fadeOutRequest, 32);
  // Answering no does not discard the package. The title menu steps further down depend on it
  // still being pending.
  ASSERT_EQ(game.records->ReadPendingReplays().size(), 1u);

  // Without the question the result screen goes back to the camp at once.
  GetGlobalConfig().askReplaySave = false;
  // The request is cleared first, so that finding 1 again below proves the second menu made it.
  game.goToCampRequest = 0;
  menu = Open(game, kMenuKindResult);
  Press(*menu, 0x8);
  EXPECT_EQ(menu->GetState(), 0);
  EXPECT_EQ(game.goToCampRequest, 1);

  // The title menu keeps the newest package and lists it among the replay files.
  game.InitNewGame();
  menu = Open(game, kMenuKindTitle);
  SelectWindowOf(game).SetCursor(5);  // リプレイ
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 163);
  SelectWindowOf(game).SetCursor(3);  // 直近の冒険のリプレイデータを保存する
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 168);
  // The name is copied before the press that saves the package. It carries no folder here, while
  // the list of replay files further down shows it with "replay\" in front.
  const std::string package = menu->GetFileList().at(0);
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 169);
  EXPECT_TRUE(fs::exists(dir.path() / "replay" / sjis::ToUtf8(package)));

  menu = Open(game, kMenuKindTitle);
  SelectWindowOf(game).SetCursor(5);
  Press(*menu, 0x1);
  SelectWindowOf(game).SetCursor(1);  // ファイルから再生
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 165);
  ASSERT_EQ(menu->GetFileList().size(), 1u);
  EXPECT_EQ(menu->GetFileList()[0], "replay\\" + package);
  // The last four characters of the package name are left out of the comparison, so the row need
  // not show them.
  EXPECT_EQ(Top(game).items[0].text.substr(0, package.size() - 4), package.substr(0, package.size() - 4));
  // Choosing it opens the replay and leaves the menu for the title scene to start it.
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 0);
  EXPECT_FALSE(game.replayFolder.empty());

  // While it plays, the others menu shows the replay's score.
  game.playMode = SGameResource::kPlayModeReplay;
  menu = Open(game, kMenuKindCommand);
  SelectWindowOf(game).SetCursor(5);  // その他
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 58);
  SelectWindowOf(game).SetCursor(4);  // スコアを表示する
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 173);
  // All rows are joined, so the dungeon's name is found whichever row holds it.
  std::string shown;
  for (const auto& item : Top(game).items) shown += item.text;
  EXPECT_NE(shown.find(SJ("初心の迷宮")), std::string::npos) << sjis::ToUtf8(shown);
}

TEST_F(RankingScreensTest, KeepingTheReplayAtTheQuestionMovesItIntoTheReplayFolder) {
  SGame g;
  EndARun(g);
  SGameResource& game = *g.game;
  // The name is read before the menu opens because keeping the replay empties the pending list.
  const std::string package = game.records->ReadPendingReplays().back().first;
  GetGlobalConfig().askReplaySave = true;
  auto menu = Open(game, kMenuKindResult);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 144);
  // A yes/no window ignores confirm until its cursor is placed; row 0 is yes and row 1 is no.
  SelectWindowOf(game).SetCursor(0);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 145);
  EXPECT_EQ(Top(game).items[0].text, "replay/" + package + SJ("に"));
  EXPECT_TRUE(fs::exists(dir.path() / "replay" / sjis::ToUtf8(package)));
  EXPECT_TRUE(game.records->ReadPendingReplays().empty());
  // The camp is requested once this notice is confirmed, not when the replay is moved.
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 0);
  EXPECT_EQ(game.goToCampRequest, 1) << "the camp follows the notice";
}

TEST_F(RankingScreensTest, TheRankingsPageProtectAndDeleteEntries) {
  SGame g;
  Boot(g);
  SGameResource& game = *g.game;
  // Fifteen entries fill one page of ten and leave five for a second. Scores fall from 1000 to
  // 986, so the entry at index i already stands at rank i + 1.
  std::vector<SRankingData> entries(15);
  for (int i = 0; i < 15; ++i) {
    entries[i].SlotNumber = i + 1;
    entries[i].PlayerName = "P" + std::to_string(i + 1);
    entries[i].Score = static_cast<uint32_t>(1000 - i);
    entries[i].Floor = static_cast<int16_t>(i + 1);
    entries[i].EndCause = 2;
  }
  // Rank 12 ended with a weapon in hand.
  const CItemControl& items = ItemsOf(game);
  // The weapon is looked up in the item definitions, taking the first kind of category 1, so the
  // test does not depend on a fixed kind number.
  for (int kind = 0; kind < items.GetDefinitionCount(); ++kind) {
    if (items.GetItemDef(kind).category != 1) continue;
    entries[11].Weapon.kind = static_cast<uint16_t>(kind);
    entries[11].Weapon.category = 1;
    break;
  }
  ASSERT_NE(entries[11].Weapon.kind, 0xFFFF);
  const auto bytes = BuildRankingFile(entries);
  dir.Write("ranking/" + sjis::ToUtf8(FirstDungeon()) + ".rnk", std::string(bytes.begin(), bytes.end()));
  // Reading the file from disk again shows that a change was stored and not merely displayed.
  // Index 11 of the result is rank 12 while nothing has been deleted.
  auto reread = [&] {
    std::vector<SRankingData> stored;
    std::ifstream in(dir.path() / "ranking" / (sjis::ToUtf8(FirstDungeon()) + ".rnk"), std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(ParseRankingFile(file, stored), 0);
    return stored;
  };

  auto menu = Open(game, kMenuKindTitle);
  SelectWindowOf(game).SetCursor(2);  // ランキング (no save data)
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 139);
  ASSERT_EQ(Top(game).items.size(), 1u);
  EXPECT_EQ(Top(game).items[0].text, FirstDungeon());
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 140);
  ASSERT_EQ(Top(game).items.size(), 10u);
  // Lengths are in Shift-JIS bytes, two for each kanji: 3 + 2 + 4 + 2 = 11 here, and 3 + 2 = 5 for
  // rank 15 below.
  EXPECT_EQ(Top(game).items[0].text.substr(0, 11), SJ("  1位   1階"));
  EXPECT_FALSE(Top(game).sprites.empty()) << "the page number of two pages";
  Press(*menu, CSceneMenu::kRight);
  ASSERT_EQ(Top(game).items.size(), 5u) << "ranks 11-15 on the second page";
  EXPECT_EQ(Top(game).items[4].text.substr(0, 5), SJ(" 15位"));
  Press(*menu, CSceneMenu::kRight);
  EXPECT_EQ(Top(game).items.size(), 10u) << "the pages wrap";
  // Left from the first page wraps to the last. Pages count from zero, so the second page is 1.
  Press(*menu, CSceneMenu::kLeft);
  ASSERT_EQ(menu->GetBoxPage(), 1);

  // Rank 12: its record, then protection.
  SelectWindowOf(game).SetCursor(1);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 141);
  EXPECT_EQ(Top(game).items[0].text.substr(0, SJ("第１２位  P12").size()), SJ("第１２位  P12"));
  ASSERT_EQ(Top(game).sprites.size(), 1u) << "the weapon's icon";
  // 160 is 16 + 18 * 8, the height of row 8 at the 18-pixel row spacing, and row 8 is where the
  // weapon's name is checked next.
  EXPECT_EQ(Top(game).sprites[0].y, 160);
  EXPECT_EQ(Top(game).items[8].text, "    " + items.GetFullName(entries[11].Weapon, game)) << "its name below the gold";
  EXPECT_FALSE(items.GetFullName(entries[11].Weapon, game).empty());
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 146);
  EXPECT_EQ(Top(game).items[0].text, SJ("保護する(更新されても消されません)"));
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 140);
  EXPECT_TRUE(reread().at(11).Protected);
  // Rows 1 and 0 are ranks 12 and 11, so the list has come back on the second page after the
  // protection was set.
  EXPECT_NE(Top(game).items[1].color, Top(game).items[0].color) << "a protected line is green";

  // A protected entry is not deleted.
  SelectWindowOf(game).SetCursor(1);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 141);
  Press(*menu, 0x1);
  EXPECT_EQ(Top(game).items[0].text, SJ("保護を解除"));
  // Row 0 toggles the protection and row 1 is the deletion, which asks for a yes/no first.
  SelectWindowOf(game).SetCursor(1);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 147);
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 147) << "the yes/no answers nothing before its cursor is placed";
  SelectWindowOf(game).SetCursor(0);
  Press(*menu, 0x1);
  // A refused deletion returns to the entry's record and reports through a message box; the file
  // keeps its fifteen entries.
  EXPECT_EQ(menu->GetState(), 141);
  ASSERT_EQ(boxes->Shown().size(), 1u);
  EXPECT_EQ(boxes->Shown()[0].text, SJ("記録を削除できませんでした。"));
  EXPECT_EQ(reread().size(), 15u);

  // Rank 11 goes; the list of the file opens again on its first page.
  Press(*menu, 0x2);
  ASSERT_EQ(menu->GetState(), 140);
  // Row 0 of the second page is rank 11. The presses then open its record, open its actions,
  // choose the deletion on row 1 and answer yes.
  SelectWindowOf(game).SetCursor(0);
  Press(*menu, 0x1);
  Press(*menu, 0x1);
  SelectWindowOf(game).SetCursor(1);
  Press(*menu, 0x1);
  SelectWindowOf(game).SetCursor(0);
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 140);
  EXPECT_EQ(menu->GetBoxPage(), 0);
  const auto left = reread();
  ASSERT_EQ(left.size(), 14u);
  // Index 10 held P11 before; the entries behind the deleted one move up by one place.
  EXPECT_EQ(left[10].PlayerName, "P12");
  Press(*menu, 0x2);
  EXPECT_EQ(menu->GetState(), 139);
  Press(*menu, 0x2);
  EXPECT_EQ(menu->GetState(), 149);
}

TEST_F(RankingScreensTest, AnEmptyRankingFolderShowsNoRecords) {
  SGame g;
  // Nothing is written to the ranking folder after booting, so the list has no dungeon to offer.
  Boot(g);
  auto menu = Open(*g.game, kMenuKindTitle);
  SelectWindowOf(*g.game).SetCursor(2);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 139);
  EXPECT_EQ(Top(*g.game).items[0].text, SJ("記録がありません"));
  // The notice line cannot be chosen: confirming it leaves the menu in the same state.
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 139);
}

}  // namespace

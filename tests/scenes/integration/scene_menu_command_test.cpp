// The dungeon's menus over a real run: the command menu and its entries, the others menu
// with its give-up and replay lines, the yes/no questions of the turn engine, turning in
// place under a list, the replay's floor-number entry, help pages per state, dropped
// password files, and the command menu as screenshots at both display sizes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "support/scene_input.h"
#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/story_flags.h"
#include "game/training_password.h"
#include "items/item.h"
#include "items/item_control.h"
#include "platform/game_window.h"
#include "support/run_folder_fixture.h"
#include "scenes/scene_dungeon.h"
#include "scenes/scene_fakes.h"
#include "scenes/scene_menu.h"
#include "shell/fake_app_services.h"
#include "shell/image_loader.h"
#include "shell/scene_control.h"
#include "support/file_size_limit.h"
#include "support/game_folder_images.h"
#include "support/posted_messages.h"
#include "turn/dungeon_input.h"
#include "turn/menu_script.h"

namespace scene_menu_command_test {

using OrlendGameBase::CSceneControl;

// Keeps the help pages the menu asks for.
class CHelpPageApp : public testsupport::CFakeAppServices {
 public:
  // Pages are appended, not overwritten, so a test can read the latest request with back() however
  // many the menu makes.
  void SetKeyHelpPage(int page) override { pages.push_back(page); }
  std::vector<int> pages;
};

// Runs the menu scene on a real first floor. The control records the scene change the menu asks
// for without carrying it out, and the factory holds the parameter that passes between scenes, so
// tests read both to see where control would go next.
class SceneMenuCommandTest : public runtest::CRunFolderTest {
 protected:
  void SetUp() override {
    CRunFolderTest::SetUp();
    // The factory has to be in place before the first scene is built, since scenes take their
    // parameter from it.
    control.SetFactory(factory);
    Boot(g);
    game().saveSlot = 1;
    game().playerName = "Aki";
    game().SetupRun(FirstDungeon(), 31337, 11);
    game().StartRun();
    // The dungeon scene enters the first floor, as the camp's new run does.
    factory->SetParam(CSceneGameMain::kNewRun);
    dungeon = std::make_unique<CSceneGameMain>(&control, game(), host);
    // Runs the entry fade to its end plus two frames, so the menu opens over a floor that is fully
    // entered. The mask starts at zero in each frame because OnMove gets a pointer to it.
    for (int i = 0; i < CSceneGameMain::kFloorFadeFrames + 2; ++i) {
      uint32_t mask = 0;
      dungeon->OnMove(&mask);
    }
  }
  SGameResource& game() { return *g.game; }
  // The kind travels through the factory, so it must be set before the scene is constructed. The
  // first state and its windows exist as soon as this returns; tests check them without running a
  // frame.
  std::unique_ptr<CSceneMenu> Open(int kind) {
    factory->SetParam(kind);
    return std::make_unique<CSceneMenu>(&control, game(), host);
  }
  // A frame without buttons (the menu ignores buttons held since it opened), one with
  // them, one without.
  static void Press(CSceneMenu& menu, uint32_t buttons) { testsupport::Press(menu, buttons); }
  // Keeps the buttons down over consecutive frames with no release between them, unlike Press. The
  // mask is copied afresh in each frame, so whatever OnMove does to it cannot carry over.
  static void Hold(CSceneMenu& menu, uint32_t buttons, int frames) {
    for (int i = 0; i < frames; ++i) {
      uint32_t mask = buttons;
      menu.OnMove(&mask);
    }
  }
  // Refers into the topmost window, so at least one window must be open. Call it again after a
  // press that opens or closes a window instead of keeping the reference.
  const std::vector<SWindowItem>& TopItems() { return SelectWindowOf(game()).Windows().back().items; }
  // Copies the texts, so the result stays valid after the window they came from has closed.
  std::vector<std::string> TopTexts() {
    std::vector<std::string> texts;
    for (const SWindowItem& item : TopItems()) texts.push_back(item.text);
    return texts;
  }
  // Opens the others menu from the command menu.
  std::unique_ptr<CSceneMenu> OpenOthers() {
    auto menu = Open(kMenuKindCommand);
    // The cursor is placed directly on row 5, the last of the six entries, so the tests do not
    // depend on how direction keys move through the grid.
    SelectWindowOf(game()).SetCursor(5);
    Press(*menu, 0x1);
    return menu;
  }

  // The order of these members matters: they are destroyed from last to first, so the dungeon
  // scene goes before the control, host and game state it was given.
  SGame g;
  std::shared_ptr<OrlendGameBase::CSceneFactoryNull> factory = std::make_shared<OrlendGameBase::CSceneFactoryNull>();
  CSceneControl control;
  scenefake::CTableHost host;
  std::unique_ptr<CSceneGameMain> dungeon;
};

TEST_F(SceneMenuCommandTest, TheCommandMenuShowsSixEntriesOverTheStatusAndIgnoresTheHeldMenuButton) {
  SPlayer& heroine = CharactersOf(game()).GetPlayer();
  // The stairs must be underfoot before the menu opens, since the entry's name and the feet flag
  // are already checked on the freshly opened menu.
  MapOf(game()).GetCell(heroine.x, heroine.y).object = IMapControl::kObjectStairs;
  auto menu = Open(kMenuKindCommand);
  ASSERT_EQ(menu->GetState(), 1);
  const auto& windows = SelectWindowOf(game()).Windows();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].type, kWindowCommandGrid);
  EXPECT_EQ(windows[0].x, 16);
  EXPECT_EQ(windows[0].y, 32);
  EXPECT_EQ(windows[1].type, kWindowDisplay) << "the status window";
  const auto& items = windows[0].items;
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[1].text, SJ("階段"));
  EXPECT_TRUE(items[1].selectable);
  EXPECT_TRUE(items[2].selectable) << "the records outside a replay";
  EXPECT_FALSE(menu->GetCommandFlags().blocked);
  EXPECT_EQ(menu->GetCommandFlags().feetKind, IMapControl::kObjectStairs);

  // The menu button still held from the dungeon does nothing until it is released.
  Hold(*menu, 0x8, 5);
  EXPECT_EQ(menu->GetState(), 1);
  // Cancel leaves the menu: state 0, then the scene returns at its next frame.
  Press(*menu, 0x2);
  // Press ends with a frame without buttons, and that is the frame in which the menu, already in
  // state 0, asks for the return.
  EXPECT_EQ(control.GetPendingAction(), CSceneControl::kReturn);
  EXPECT_EQ(townmenu::Cancelled(game()), 1) << "no answer";
}

TEST_F(SceneMenuCommandTest, InAReplayStairsUnderfootCountAsNothingAndTheRecordsAreGrey) {
  // Set before opening, because the flags and grey entries are read right after construction.
  game().playMode = SGameResource::kPlayModeReplay;
  SPlayer& heroine = CharactersOf(game()).GetPlayer();
  MapOf(game()).GetCell(heroine.x, heroine.y).object = IMapControl::kObjectStairs;
  auto menu = Open(kMenuKindCommand);
  // The cell still holds the stairs; -1 is what the menu reports for nothing underfoot, and it
  // makes entry 1 fall back to its general name.
  EXPECT_EQ(menu->GetCommandFlags().feetKind, -1);
  EXPECT_FALSE(menu->GetCommandFlags().skills);
  const auto& items = SelectWindowOf(game()).Windows()[0].items;
  EXPECT_EQ(items[1].text, SJ("足元"));
  EXPECT_FALSE(items[1].selectable);
  EXPECT_FALSE(items[2].selectable);
}

TEST_F(SceneMenuCommandTest, TheOthersMenuOffersGiveUpAndSuspendOutsideTheStorageRun) {
  game().dungeonData.floor.lookAroundPossible = false;
  auto menu = OpenOthers();
  ASSERT_EQ(menu->GetState(), 58);
  const std::vector<std::string> texts = TopTexts();
  // Rows 7 and 8 are the two lines that a storage run lacks, where the same menu has seven.
  ASSERT_EQ(texts.size(), 9u);
  EXPECT_EQ(texts[7], SJ("  冒険を諦める"));
  EXPECT_EQ(texts[8], SJ("  中断"));
  EXPECT_FALSE(TopItems()[1].selectable) << "this floor forbids looking around";
  EXPECT_TRUE(TopItems()[2].selectable) << "the floor's first messages are in the history";
  // Every line's name starts in one column: two half-width blanks, whatever the font (a
  // full-width blank is wider than two in the proportional face the window uses).
  for (const std::string& text : texts) {
    // With a start position of 0, rfind can match at the very beginning or not at all, so this is
    // a prefix test.
    EXPECT_EQ(text.rfind("  ", 0), 0u) << sjis::ToUtf8(text);
    // The third byte must not be another blank, which makes it exactly two. A text of nothing but
    // the two blanks yields ' ' here and fails as well.
    EXPECT_NE(text.size() > 2 ? text[2] : ' ', ' ') << sjis::ToUtf8(text);
  }
  EXPECT_EQ(texts[1], SJ("  見渡す"));
  // Cancel goes back to the command menu, whose status window is rebuilt.
  Press(*menu, 0x2);
  EXPECT_EQ(menu->GetState(), 1);
  ASSERT_EQ(SelectWindowOf(game()).Windows().size(), 2u);
  EXPECT_EQ(SelectWindowOf(game()).Windows().back().type, kWindowDisplay);
}

// "中断" from the others menu: what the suspend tells, and the stamp it leaves. Where
// nothing can be written (a read-only game folder, a full disk) the run is not kept where
// she stands, and the player is told so and where a continue comes back, after the box
// naming the log that could not be written; the stamp on disk is the floor start's.
class SceneSuspendTest : public SceneMenuCommandTest {
 protected:
  // Chooses the suspend line and returns the messages posted from then on; the ones from entering
  // the floor are cleared first. The checks are EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  std::vector<std::string> Suspend() {
    MessageWindowOf(game()).ClearShown();
    auto menu = OpenOthers();
    EXPECT_EQ(menu->GetState(), 58);
    SelectWindowOf(game()).SetCursor(8);
    Press(*menu, 0x1);
    EXPECT_EQ(game().endOfReplayRequest, 1) << "the scene is asked to leave for the title";
    std::vector<std::string> texts;
    for (const testsupport::SPostedMessage& posted : testsupport::PostedMessages(MessageWindowOf(game())))
      texts.push_back(posted.text);
    return texts;
  }
  // Loads the file into a fresh config, so the result is what was really written and not what the
  // game holds in memory. Key 1 is the save slot set in SetUp; a missing entry gives a default
  // stamp.
  SResumeStamp StampOnDisk() {
    SGlobalConfig read;
    EXPECT_EQ(read.Load("save\\main.cfg"), 0);
    return read.ResumeStamps.count(1) != 0 ? read.ResumeStamps.at(1) : SResumeStamp{};
  }
};

TEST_F(SceneSuspendTest, ASuspendWhoseFilesCannotBeWrittenSaysTheRunIsNotKept) {
  // Read before the limit starts, as the state the failed suspend must leave untouched. It must
  // not be pending, or the final comparison could not tell a kept suspend from a refused one.
  const SResumeStamp atFloorStart = StampOnDisk();
  ASSERT_FALSE(atFloorStart.Pending);
  boxes->ClearShown();
  std::vector<std::string> told;
  {
    // The limit is confined to this block, so the checks after it run with normal file access.
    testsupport::CFileSizeLimit nothingWritten(0);
    told = Suspend();
  }
  EXPECT_EQ(told, (std::vector<std::string>{SJ("冒険を中断して、タイトル画面に戻ります。\n中断データが保存できませんでした。"),
                                            SJ("次回は、最後に保存できたところから\n再開します。")}));
  // An ASSERT, because the next line indexes the first box and would read past the end of an empty
  // list.
  ASSERT_GE(boxes->ShownCount(), 1u);
  EXPECT_NE(boxes->Shown()[0].text.find("temp/0001/000100.act"), std::string::npos) << boxes->Shown()[0].text;
  EXPECT_EQ(StampOnDisk(), atFloorStart);
}

TEST_F(SceneSuspendTest, ASuspendThatIsKeptSaysSo) {
  boxes->ClearShown();
  const std::vector<std::string> told = Suspend();
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told[0], SJ("冒険を中断して、タイトル画面に戻ります。\n次回はこの続きから始められます。"));
  EXPECT_EQ(boxes->ShownCount(), 0u);
  // Pending on disk is the difference between a kept suspend and the floor start's stamp, which
  // the test above finds not pending.
  EXPECT_TRUE(StampOnDisk().Pending);
}

TEST_F(SceneMenuCommandTest, TheRecordsInfoAndHistoryEntriesOpenTheirMenusAndCancelComesBack) {
  auto menu = Open(kMenuKindCommand);
  SelectWindowOf(game()).SetCursor(2);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 23);
  EXPECT_EQ(TopTexts(), (std::vector<std::string>{SJ("モンスター"), SJ("アイテム"), SJ("今回のアイテム"), SJ("合成履歴"),
                                                  SJ("アドバイス")}));
  // The cursor is still on row 0 of the new window, so this confirms the monster line.
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 33) << "the monster dictionary";
  // Cancel goes back one level at a time: from 33 to the records list at 23, then from 23 to the
  // command menu at 1.
  Press(*menu, 0x2);
  ASSERT_EQ(menu->GetState(), 23);
  Press(*menu, 0x2);
  ASSERT_EQ(menu->GetState(), 1);

  SelectWindowOf(game()).SetCursor(4);
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 15) << "the party list";
  Press(*menu, 0x2);
  ASSERT_EQ(menu->GetState(), 1);

  SelectWindowOf(game()).SetCursor(5);
  Press(*menu, 0x1);
  SelectWindowOf(game()).SetCursor(2);
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 59) << "the message history";
}

TEST_F(SceneMenuCommandTest, InAPotTheSkillEntryOffersOnlyLeavingItWhichQueuesItsCommand) {
  // Set before the menu opens, because the blocked flag and the grey item entry are checked
  // straight after.
  CharactersOf(game()).GetPlayer().good.potStay = 5;
  auto menu = Open(kMenuKindCommand);
  EXPECT_TRUE(menu->GetCommandFlags().blocked);
  EXPECT_TRUE(menu->GetCommandFlags().skills);
  EXPECT_FALSE(SelectWindowOf(game()).Windows()[0].items[0].selectable) << "no items from inside a pot";
  SelectWindowOf(game()).SetCursor(3);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 81);
  EXPECT_FALSE(TopItems()[0].selectable);
  EXPECT_EQ(TopItems()[1].text, SJ("壺から出る"));
  // Emptied just before the choice, so the single record found afterwards can come from this press
  // alone.
  game().commandQueue.clear();
  SelectWindowOf(game()).SetCursor(1);
  Press(*menu, 0x1);
  ASSERT_EQ(game().commandQueue.size(), 1u);
  EXPECT_EQ(game().commandQueue.front().kind, 31);
  EXPECT_EQ(menu->GetState(), 0);
}

TEST_F(SceneMenuCommandTest, TheStorageRunHasNeitherGiveUpNorSuspend) {
  // Whether a run is the storage run is judged by its dungeon name, so changing the name in the
  // running game is enough; no new run is started.
  game().dungeonName = GetBuiltinDungeonTableName(0);
  ASSERT_TRUE(game().IsStorageRun());
  auto menu = OpenOthers();
  // The nine lines of a normal run less give-up and suspend.
  EXPECT_EQ(TopTexts().size(), 7u);
  Press(*menu, 0x2);
  SelectWindowOf(game()).SetCursor(2);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 23);
  EXPECT_FALSE(TopItems()[2].selectable) << "this run's items";
}

TEST_F(SceneMenuCommandTest, GivingUpAsksFirstThenEndsTheRunAsADefeat) {
  auto menu = OpenOthers();
  SelectWindowOf(game()).SetCursor(7);
  Press(*menu, 0x1);
  // State 66 is the confirming question. Row 0 there is yes and row 1 is no.
  ASSERT_EQ(menu->GetState(), 66);
  // "いいえ" goes back to the others menu.
  SelectWindowOf(game()).SetCursor(1);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 58);
  // Refusing must leave the run alive; the defeat below works by setting her HP to 0.
  EXPECT_GT(game().GetPlayer().GetHP(), 0);
  SelectWindowOf(game()).SetCursor(7);
  Press(*menu, 0x1);
  SelectWindowOf(game()).SetCursor(0);
  Press(*menu, 0x1);
  EXPECT_EQ(game().GetPlayer().GetHP(), 0);
  EXPECT_EQ(game().deathCause, 2);
  EXPECT_EQ(game().menuKind, SGameResource::kResultMenuKind) << "the run's result follows";
  EXPECT_EQ(control.GetPendingAction(), CSceneControl::kReturn);
}

TEST_F(SceneMenuCommandTest, TheMapLineTogglesTheFullMapWithItsMessage) {
  // The test does not assume a starting value: the toggle is read first, and the expected message
  // is picked from it. From a non-zero value the press must say that the map is no longer shown.
  const int before = game().displayToggle;
  auto menu = OpenOthers();
  SelectWindowOf(game()).SetCursor(3);
  Press(*menu, 0x1);
  EXPECT_NE(game().displayToggle, before);
  const auto& history = MessageWindowOf(game()).History();
  ASSERT_FALSE(history.empty());
  EXPECT_EQ(history.back(), before != 0 ? SJ("全体マップを表示しません。") : SJ("全体マップを表示します。"));
  EXPECT_EQ(control.GetPendingAction(), CSceneControl::kReturn);
}

TEST_F(SceneMenuCommandTest, AReplayWithoutScoreHasFiveLinesAndItsLastEndsTheReplay) {
  game().playMode = SGameResource::kPlayModeReplay;
  game().levelMark = -100;  // enough levels for the bonus; a replay greys it all the same
  auto menu = OpenOthers();
  const std::vector<std::string> texts = TopTexts();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_FALSE(TopItems()[0].selectable);
  EXPECT_EQ(texts[4], SJ("  リプレイを終了する"));
  SelectWindowOf(game()).SetCursor(4);
  Press(*menu, 0x1);
  EXPECT_EQ(game().endOfReplayRequest, 1);
  // Ending the replay does two things: it raises the request to leave, and it switches the play
  // mode back to normal at once.
  EXPECT_EQ(game().playMode, SGameResource::kPlayModeNormal);
}

TEST_F(SceneMenuCommandTest, QuestionsOfTheTurnEngineAnswerThroughTheGameState) {
  // Yes gives answer 1. No and cancel both give answer 0, so the cancelled value is what tells
  // them apart: 0 for no, 1 for cancel.
  struct SCase {
    int cursor;
    uint32_t button;
    int answer, cancelled, state;
  };
  // Yes; no (back path, the scene closes too); cancel (no decision).
  for (const SCase& c : {SCase{0, 0x1, 1, 0, 0}, SCase{1, 0x1, 0, 0, 0}, SCase{0, 0x2, 0, 1, 0}}) {
    // A value the menu never gives here as an answer, so the 0 found after opening proves that it
    // was cleared and not just left over.
    townmenu::Answer(game()) = 7;
    auto menu = Open(kMenuKindQuestion);
    ASSERT_EQ(menu->GetState(), 69);
    EXPECT_EQ(townmenu::Answer(game()), 0) << "cleared when the menu opens";
    SelectWindowOf(game()).SetCursor(c.cursor);
    Press(*menu, c.button);
    EXPECT_EQ(townmenu::Answer(game()), c.answer) << c.cursor << " " << c.button;
    EXPECT_EQ(townmenu::Cancelled(game()), c.cancelled) << c.cursor << " " << c.button;
    EXPECT_EQ(menu->GetState(), c.state);
  }
}

TEST_F(SceneMenuCommandTest, TwoLineChoicesAndAllyTalkAnswerWithTheirLine) {
  struct SCase {
    int kind, cursor, answer, result;
  };
  // 200: a box's two lines; 107: an ally's talk (its row is the answer).
  for (const SCase& c : {SCase{200, 0, 1, -1}, SCase{200, 1, 0, -1}, SCase{107, 2, 0, 2}}) {
    auto menu = Open(-99);
    // The window and the state are set up by hand here, so the answering step is tested without
    // the turn engine's own way into it.
    SelectWindowOf(game()).CreateWindow(16, 136, true, SJ("一\n二\n三"), -1, -1, 0, true);
    menu->PushState(c.kind == 200 ? 70 : 72);
    SelectWindowOf(game()).SetCursor(c.cursor);
    Press(*menu, 0x1);
    EXPECT_EQ(townmenu::Cancelled(game()), 0) << c.kind << " " << c.cursor;
    EXPECT_EQ(townmenu::Answer(game()), c.answer) << c.kind << " " << c.cursor;
    EXPECT_EQ(townmenu::Result(game()), c.result) << c.kind << " " << c.cursor;
    EXPECT_EQ(menu->GetState(), 0);
  }
}

TEST_F(SceneMenuCommandTest, TheRetryMenuOffersTheTitleUntilTheFirstDungeonsGoalWasReached) {
  // The wording of the second line depends on being in dungeon 1, so the test stops here if the
  // run is in another.
  ASSERT_EQ(SGameResource::GetDungeonNumber(game().dungeonName), 1);
  {
    auto menu = Open(kMenuKindRetry);
    ASSERT_EQ(menu->GetState(), 148);
    EXPECT_EQ(TopTexts().at(1), SJ("タイトル画面に戻る"));
    Press(*menu, 0x1);
    // Starts at -1, so a menu that passed no parameter would not look like dungeon 1.
    int param = -1;
    factory->GetParam(param);
    EXPECT_EQ(param, 1) << "the camp starts the same dungeon again";
    EXPECT_EQ(townmenu::Answer(game()), 1);
  }
  // Event 1 marks the first dungeon's goal as reached, and with it the second line leads to the
  // base instead of the title.
  game().flag.storyEvents.insert(1);
  auto menu = Open(kMenuKindRetry);
  EXPECT_EQ(TopTexts().at(1), SJ("拠点に戻る"));
  SelectWindowOf(game()).SetCursor(1);
  Press(*menu, 0x1);
  EXPECT_EQ(townmenu::Answer(game()), 0);
  // Going back to the base drops the run's dungeon name, whereas the retry above hands the dungeon
  // number on.
  EXPECT_TRUE(game().dungeonName.empty());
  EXPECT_EQ(menu->GetState(), 0);
}

TEST_F(SceneMenuCommandTest, TheRecruitQuestionCannotBeCancelled) {
  auto menu = Open(kMenuKindCommand);
  SelectWindowOf(game()).CreateWindow(16, 136, true, SJ("仲間にする\nしない"), -1, -1, 0, true);
  // Entered as the recruit kind enters it.
  const_cast<CSceneMenu&>(*menu).PushState(71);
  // Cancel must leave state 71 in place; the confirm after it, on the first line, is what closes
  // the question with answer 1.
  Press(*menu, 0x2);
  EXPECT_EQ(menu->GetState(), 71);
  Press(*menu, 0x1);
  EXPECT_EQ(townmenu::Answer(game()), 1);
  EXPECT_EQ(menu->GetState(), 0);
}

TEST_F(SceneMenuCommandTest, HoldingTheTurnButtonTurnsTheHeroineAtMostOnceInNineFrames) {
  GetGameConfig().itemMenuMode = 1;  // the turn button is button 2
  auto menu = Open(kMenuKindCommand);
  SelectWindowOf(game()).CreateWindow(16, 136, true, SJ("使う\n投げる"), -1, -1, 0, true);
  menu->PushState(4);  // an item's command window turns in place
  game().commandQueue.clear();
  // Two frames without buttons come first, because the menu ignores buttons held since it opened
  // and Hold adds no release of its own.
  Hold(*menu, 0, 2);
  const uint32_t turn = 1u << 2;
  // The frames count from 0 to 19. Turns fall on 0, 9 and 18, and the next would come at 27, so
  // twenty frames give three records.
  Hold(*menu, turn | CSceneMenu::kLeft | CSceneMenu::kUp, 20);
  EXPECT_EQ(CharactersOf(game()).GetPlayer().GetDirection(), 3) << "up-left";
  ASSERT_EQ(game().commandQueue.size(), 3u) << "frames 0, 9 and 18";
  for (const SActionRecord& r : game().commandQueue) {
    // Kind 3 is the queued turn, and its first argument is the direction, the same 3 that the
    // heroine now faces.
    EXPECT_EQ(r.kind, 3);
    EXPECT_EQ(r.a, 3);
  }
  EXPECT_EQ(menu->GetState(), 4) << "the turn button does not cancel the window";
  // Releasing the directions resets the countdown: the next direction turns at once.
  Hold(*menu, turn, 1);
  Hold(*menu, turn | CSceneMenu::kDown, 1);
  EXPECT_EQ(game().commandQueue.size(), 4u);
  EXPECT_EQ(CharactersOf(game()).GetPlayer().GetDirection(), 0);
  // Outside normal play nothing turns.
  game().playMode = SGameResource::kPlayModeReplay;
  // The directions are released again, so the countdown cannot be the reason that the next press
  // does nothing.
  Hold(*menu, 0, 1);
  Hold(*menu, turn | CSceneMenu::kRight, 1);
  EXPECT_EQ(game().commandQueue.size(), 4u);
  GetGameConfig().itemMenuMode = 1;
}

TEST_F(SceneMenuCommandTest, TheReplayFloorEntryStepsDigitsWithinTheRecordedFloors) {
  // The set holds the floor number in the upper 16 bits, so floor 7 is stored as 0x70000.
  for (int floor = 1; floor <= 120; ++floor) game().recordedFloors.insert(static_cast<uint32_t>(floor) << 16);
  // A gap inside the range: the entry can still be stepped to 50, but confirming it must fail.
  game().recordedFloors.erase(50u << 16);
  game().floor = 7;
  auto menu = Open(kMenuKindReplayFloor);
  ASSERT_EQ(menu->GetState(), 172);
  EXPECT_EQ(menu->GetFloorNumber(), 7);
  EXPECT_EQ(TopItems()[0].text, SJ("７階"));
  Press(*menu, CSceneMenu::kLeft);
  EXPECT_EQ(menu->GetDigitPos(), 1);
  Press(*menu, CSceneMenu::kLeft);
  EXPECT_EQ(menu->GetDigitPos(), 2) << "hundreds with 120 floors";
  Press(*menu, CSceneMenu::kUp);
  // The up key adds the place value of the chosen digit: 7 + 100 = 107. A second press would make
  // 207, which is cut to 120.
  EXPECT_EQ(menu->GetFloorNumber(), 107);
  Press(*menu, CSceneMenu::kUp);
  EXPECT_EQ(menu->GetFloorNumber(), 120) << "clamped to the deepest";
  Press(*menu, CSceneMenu::kRight);
  EXPECT_EQ(menu->GetDigitPos(), 1);
  // On the tens digit seven steps down take 120 to 50, the floor erased above.
  for (int i = 0; i < 7; ++i) Press(*menu, CSceneMenu::kDown);
  EXPECT_EQ(menu->GetFloorNumber(), 50);
  // A floor that was not recorded is refused with the error box; the menu still closes.
  Press(*menu, 0x1);
  EXPECT_EQ(game().replayFloorA, -1);
  EXPECT_EQ(boxes->ShownCount(), 1u);
  EXPECT_EQ(menu->GetState(), 0);

  // A new entry starts at the current floor with the ones digit chosen, so one step up makes 7
  // into 8.
  auto again = Open(kMenuKindReplayFloor);
  Press(*again, CSceneMenu::kUp);
  Press(*again, 0x1);
  EXPECT_EQ(game().replayFloorA, 8);
  EXPECT_EQ(game().replayFloorB, 0);
}

// The digit marker stands under the digit the up and down keys change, as the player sees
// it on the screen (its strip of the system sheet is not all colour key).
TEST_F(SceneMenuCommandTest, TheFloorEntrysDigitMarkerIsDrawnUnderTheChosenDigit) {
  platform::EnsureGuiApplication();
  ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing";
  testsupport::CFakeAppServices app;
  // Thirty floors allow a tens digit, and starting on 12 puts a figure in both places.
  for (int floor = 1; floor <= 30; ++floor) game().recordedFloors.insert(static_cast<uint32_t>(floor) << 16);
  game().floor = 12;
  auto menu = Open(kMenuKindReplayFloor);
  ASSERT_EQ(menu->GetState(), 172);
  for (int digit = 0; digit < 2; ++digit) {
    SCOPED_TRACE(digit);
    if (digit == 1) Press(*menu, CSceneMenu::kLeft);
    ASSERT_EQ(menu->GetDigitPos(), digit);
    // A new plane for each pass, so the marker drawn for the first digit cannot be counted in the
    // second.
    platform::CPlane with(320, 240);
    menu->OnDraw(&with);
    int marked = 0, elsewhere = 0;
    for (int d = 0; d < 2; ++d) {
      // The ones strip starts at x 180 and the tens strip at 166. Both are 12 wide, so they cover
      // 180 to 191 and 166 to 177 and never overlap.
      const int x = 180 - 14 * d;
      for (int y = 121; y < 124; ++y)
        for (int i = 0; i < 12; ++i) {
          const uint32_t p = with.GetPixel(x + i, y) & 0xFFFFFF;
          // Bright means red and green both above 0xC0. Blue is left out, so white and yellow
          // count alike.
          const bool bright = ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0;
          (d == digit ? marked : elsewhere) += bright;
        }
    }
    // A strip has 12 by 3 = 36 pixels, so more than a third of them must be bright.
    EXPECT_GT(marked, 12) << "the marker under the chosen digit";
    EXPECT_EQ(elsewhere, 0) << "and not under the other";
    if (digit == 1) {
      ASSERT_EQ(platform::SavePlanePng(with, (testsupport::GameScreenshotFolder() / "floor_number_entry.png").string()), 0);
    }
  }
}

TEST_F(SceneMenuCommandTest, WithNineRecordedFloorsTheDigitStaysOnTheOnes) {
  for (int floor = 1; floor <= 9; ++floor) game().recordedFloors.insert(static_cast<uint32_t>(floor) << 16);
  game().floor = 9;
  auto menu = Open(kMenuKindReplayFloor);
  // The entry already stands on the deepest floor, so the step to 10 is cut back to 9.
  Press(*menu, CSceneMenu::kUp);
  EXPECT_EQ(menu->GetFloorNumber(), 9);
  // Nine floors need no tens digit, so left has nowhere to go, and right cannot go below the ones.
  Press(*menu, CSceneMenu::kLeft);
  Press(*menu, CSceneMenu::kRight);
  EXPECT_EQ(menu->GetDigitPos(), 0);
  Press(*menu, CSceneMenu::kDown);
  EXPECT_EQ(menu->GetFloorNumber(), 8);
}

TEST_F(SceneMenuCommandTest, AnItemDescriptionTurnsItsPagesAndClosesAfterTheLast) {
  CItemControl& items = ItemsOf(game());
  uint16_t swordKind = 0;
  // Takes the first weapon in the item table, so the test does not rely on a fixed kind number.
  // Kind 0 stands for not found yet, which is why the search starts at 1.
  for (int kind = 1; kind < items.GetDefinitionCount() && swordKind == 0; ++kind)
    if (items.GetItemDef(kind).category == item_category::kWeapon) swordKind = static_cast<uint16_t>(kind);
  const uint16_t sword = items.CreateItem(game(), swordKind, false);
  SItem& record = items.GetItem(sword);
  record.slotCount = 2;
  record.slots[0] = record.kind;  // an ability in the first slot: two extra pages
  auto menu = Open(kMenuKindCommand);
  const size_t below = SelectWindowOf(game()).Windows().size();
  // The item has to be set before the description is shown, since the number of pages is worked
  // out from it.
  menu->SetDescribedItem(sword, 0);
  menu->PushState(5);
  menu->ItemList().ShowItemDescription(false);
  // The count leaves out the first page: 2 means that pages 0, 1 and 2 can be shown.
  ASSERT_EQ(menu->GetDescriptionPageCount(), 2);
  Press(*menu, CSceneMenu::kRight);
  EXPECT_EQ(menu->GetDescriptionPage(), 1);
  Press(*menu, CSceneMenu::kLeft);
  // The first left goes from page 1 back to 0, and this one wraps from 0 to 2.
  Press(*menu, CSceneMenu::kLeft);
  EXPECT_EQ(menu->GetDescriptionPage(), 2) << "left from the first page wraps to the last";
  // Confirm on the last page closes the description and restores the windows below.
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 1);
  EXPECT_EQ(SelectWindowOf(game()).Windows().size(), below);

  // Without extra pages the directions do nothing and confirm closes at once.
  uint16_t potionKind = 0;
  for (int kind = 1; kind < items.GetDefinitionCount() && potionKind == 0; ++kind)
    if (items.GetItemDef(kind).category == item_category::kPotion) potionKind = static_cast<uint16_t>(kind);
  menu->SetDescribedItem(items.CreateItem(game(), potionKind, false), 0);
  menu->PushState(5);
  menu->ItemList().ShowItemDescription(false);
  ASSERT_EQ(menu->GetDescriptionPageCount(), 0);
  Press(*menu, CSceneMenu::kRight);
  EXPECT_EQ(menu->GetDescriptionPage(), 0);
  EXPECT_EQ(menu->GetState(), 5);
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 1);
}

TEST_F(SceneMenuCommandTest, TheLearnedSkillDetailStepsTenAtATimeAndWraps) {
  // Must be set before the records list opens, because the sixth line is there only with a
  // companion unlocked.
  story::UnlockedCompanions(game().flag) = 1;
  game().learnedBits.assign(7, 0);
  // One bit per skill, eight to a byte, lowest bit first. Skill 11 is bit 3 of byte 1, so the
  // twelve skills fill byte 0 and the lower half of byte 1.
  for (int i = 0; i < 12; ++i) game().learnedBits[static_cast<size_t>(i / 8)] |= static_cast<uint8_t>(1 << (i % 8));
  auto menu = Open(kMenuKindCommand);
  SelectWindowOf(game()).SetCursor(2);
  Press(*menu, 0x1);
  ASSERT_EQ(TopTexts().size(), 6u) << "覚えた技 with a companion unlocked";
  SelectWindowOf(game()).SetCursor(5);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 56);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 57);
  Press(*menu, CSceneMenu::kRight);
  EXPECT_EQ(menu->GetSkillPage(), 1);
  EXPECT_EQ(menu->GetSkillLine(), 0);
  Press(*menu, CSceneMenu::kRight);
  EXPECT_EQ(menu->GetSkillPage(), 0) << "20 wraps to 8 of 12";
  EXPECT_EQ(menu->GetSkillLine(), 8);
  Press(*menu, CSceneMenu::kUp);
  EXPECT_EQ(menu->GetSkillLine(), 7);
  Press(*menu, 0x2);
  EXPECT_EQ(menu->GetState(), 56);
}

TEST_F(SceneMenuCommandTest, EachStateShowsItsKeyHelpPage) {
  // The fake is not handed to the menu; constructing it is enough for it to receive the calls, so
  // it is created first.
  CHelpPageApp app;
  auto menu = Open(kMenuKindCommand);
  struct SCase {
    int state, page;
  };
  for (const SCase& c : {SCase{2, 4}, SCase{79, 5}, SCase{41, 6}, SCase{14, 7}, SCase{154, 8}, SCase{97, 9},
                         SCase{102, 10}, SCase{59, 11}, SCase{33, 12}, SCase{58, 3}}) {
    // The states are pushed on top of one another without closing any, so the page must follow the
    // newest state, whatever lies below it.
    menu->PushState(c.state);
    ASSERT_FALSE(app.pages.empty());
    EXPECT_EQ(app.pages.back(), c.page) << c.state;
  }
  game().editDungeon = 1;
  // State 102 showed page 10 in the table above; the edit flag alone changes it to 3.
  menu->PushState(102);
  EXPECT_EQ(app.pages.back(), 3) << "the dungeon list of an edit dungeon";
}

TEST_F(SceneMenuCommandTest, ADroppedPasswordFileAddsAValidPasswordOnly) {
  auto menu = Open(kMenuKindCommand);
  // Writes each word as four bytes, lowest first, whatever the machine's own byte order. The
  // stream closes when the lambda returns, so the file is complete before the menu reads it.
  auto write = [&](const char* name, std::vector<uint32_t> words) {
    std::ofstream out(dir.path() / name, std::ios::binary);
    for (uint32_t w : words)
      for (int i = 0; i < 4; ++i) out.put(static_cast<char>((w >> (8 * i)) & 0xFF));
  };
  const uint32_t seed = 123456, packed = PackTrainingPassword(3, seed, 77);
  write("good.dat", {9, seed, packed});
  write("short.dat", {9, seed});
  // Flips bits 19 to 21 of the packed word and leaves the seed alone, so the file has the right
  // length and fails on its contents.
  write("bad.dat", {9, seed, packed ^ (7u << 19)});
  game().passwords.clear();
  EXPECT_TRUE(menu->ReadPasswordFile("good.dat"));
  ASSERT_EQ(game().passwords.size(), 1u);
  EXPECT_EQ(game().passwords.back(), std::make_pair(seed, packed));
  EXPECT_FALSE(menu->ReadPasswordFile("short.dat"));
  EXPECT_FALSE(menu->ReadPasswordFile("bad.dat")) << "a wrong check value";
  EXPECT_FALSE(menu->ReadPasswordFile("missing.dat"));
  // The three refused files must also leave the list as it was, not just return false.
  EXPECT_EQ(game().passwords.size(), 1u);
}

TEST_F(SceneMenuCommandTest, TheMenuKeyInTheDungeonCallsTheCommandMenu) {
  // This goes to the dungeon scene, not to a menu. The call is merely recorded, so the parameter
  // left in the factory shows which menu would open.
  uint32_t mask = input::kMenu;
  dungeon->OnMove(&mask);
  EXPECT_EQ(control.GetPendingAction(), CSceneControl::kCall);
  int kind = -1;
  factory->GetParam(kind);
  EXPECT_EQ(kind, kMenuKindCommand);
}

class SceneMenuCommandScreenshot : public SceneMenuCommandTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SceneMenuCommandScreenshot, TheCommandMenuOverTheFloor) {
  platform::EnsureGuiApplication();
  ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing";
  testsupport::CFakeAppServices app;
  // Set before the menu is built and drawn, and matched by the size of the plane below.
  app.doubleSize = GetParam();
  const int s = GetParam() ? 2 : 1;
  auto menu = Open(kMenuKindCommand);
  platform::CPlane shown(320 * s, 240 * s);
  menu->OnDraw(&shown);
  const std::string name = GetParam() ? "command_menu_2x.png" : "command_menu.png";
  ASSERT_EQ(platform::SavePlanePng(shown, (testsupport::GameScreenshotFolder() / name).string()), 0);
  // The window lies over the floor: its area differs from a floor drawn without it.
  std::set<uint32_t> colours;
  // Samples the command window's area, which starts at 16, 32 in normal coordinates and is scaled
  // by s for the double size.
  for (int y = 32 * s; y < 98 * s; y += 2)
    for (int x = 16 * s; x < 152 * s; x += 2) colours.insert(shown.GetPixel(x, y) & 0xFFFFFF);
  EXPECT_GT(colours.size(), 3u) << "frame, text and background of the command window";
  std::set<uint32_t> floorColours;
  // The step grows with s, so both sizes take the same 80 by 60 sample points over the whole
  // screen.
  for (int y = 0; y < 240 * s; y += 4 * s)
    for (int x = 0; x < 320 * s; x += 4 * s) floorColours.insert(shown.GetPixel(x, y) & 0xFFFFFF);
  EXPECT_GT(floorColours.size(), 10u) << "the floor under the menu";
  GetImage(0, 1);
}

// The lambda gives the two runs readable name endings in place of the default index.
INSTANTIATE_TEST_SUITE_P(Sizes, SceneMenuCommandScreenshot, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "DoubleSize" : "NormalSize"; });

}  // namespace

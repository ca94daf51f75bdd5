// The camp scene over the real game state and the real menu scene: a new save's first
// story with its unlocks, the camp menu's way into the first dungeon, the retry menu of a
// beginner who failed the first dungeon, and suspending a run back to the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/story_flags.h"
#include "items/item_control.h"
#include "platform/game_window.h"
#include "platform/plane.h"
#include "platform/sjis.h"
#include "records/action_log.h"
#include "support/run_folder_fixture.h"
#include "scenes/scene_camp.h"
#include "scenes/scene_dungeon.h"
#include "scenes/scene_fakes.h"
#include "scenes/scene_menu.h"
#include "scenes/story_progress.h"
#include "shell/file.h"
#include "shell/scene_control.h"
#include "support/game_folder_images.h"
#include "scenes/window_text_fit.h"

namespace {

using namespace OrlendGameBase;

class CCampHost : public scenefake::CTableHost {
 public:
  bool IsSceneAvailable(int id) const override { return id >= 2 && id <= 5; }
};

// The camp and the menu are real; the title is an empty scene, and the dungeon scene is
// real only when asked for. Remembers the parameter each scene was made with.
class CCampFactory : public OrlendGameBase::ISceneFactory {
 public:
  SGameResource* game = nullptr;
  ISceneHost* host = nullptr;
  bool realDungeon = false;
  std::vector<std::pair<int, int>> made;  // id, parameter (INT32_MIN none)
  std::shared_ptr<OrlendGameBase::IScene> CreateScene(int id, CSceneControl* control) override {
    int param = 0;
    const bool has = GetParam(param);
    made.push_back({id, has ? param : INT32_MIN});
    if (has) SetParam(param);
    switch (id) {
      case kSceneCamp:
        return std::make_shared<CSceneCamp>(control, *game, *host);
      case kSceneMenu:
        return std::make_shared<CSceneMenu>(control, *game, *host);
      case kSceneGameMain:
        if (realDungeon) return std::make_shared<CSceneGameMain>(control, *game, *host);
        break;
      default:
        break;
    }
    return std::make_shared<OrlendGameBase::CSceneNull>(control);
  }
};

class SceneCampTest : public runtest::CRunFolderTest {
 protected:
  void SetUp() override {
    CRunFolderTest::SetUp();
    Boot(g);
    factory->game = g.game.get();
    factory->host = &host;
    control.SetFactory(factory);
    g.game->saveSlot = 1;
    g.game->playerName = "Aki";
    host.headers[1] = "";
  }
  SGameResource& Game() { return *g.game; }
  void Frame(uint32_t mask = 0) { control.OnMove(&mask); }
  // A press between two empty frames (menus ignore buttons held since they opened).
  void Press(uint32_t mask) {
    Frame();
    Frame(mask);
    Frame();
  }
  CSceneCamp* Camp() { return dynamic_cast<CSceneCamp*>(control.GetCurrentScene()); }
  CSceneMenu* Menu() { return dynamic_cast<CSceneMenu*>(control.GetCurrentScene()); }
  const std::vector<SWindowItem>& TopItems() { return SelectWindowOf(Game()).Windows().back().items; }
  bool Unlocked(int n) {
    const auto& list = Game().unlockedDungeons;
    return std::find(list.begin(), list.end(), n) != list.end();
  }
  bool HistoryHas(const std::string& text) {
    for (const std::string& line : MessageWindowOf(Game()).History())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // Plays the scenario the camp chose, paging the message window, until the camp is idle;
  // keeps every line the window showed.
  void PlayScenario() {
    for (int i = 0; i < 3000 && Camp() && Camp()->GetEventIndex() >= 0; ++i) {
      Frame(i % 6 == 3 ? 0x1 : 0);
      for (const SMessageLine& line : MessageWindowOf(Game()).ShownLines()) shownText += line.text;
    }
  }
  std::string shownText;
  // Places the hidden cursor of a yes/no window on "はい".
  void PlaceYes() {
    for (int i = 0; i < 3 && SelectWindowOf(Game()).GetCursor() != 0; ++i) Press(CSceneMenu::kUp);
  }

  // A state with the dungeons 1 to 29 unlocked in `mode` (1 normal, 2 expert) and no story
  // due, left at the camp menu.
  void OpenCampWithAllUnlocked(int mode) {
    Game().flag.mode = mode;
    story::Stage(Game().flag) = 2;
    Game().flag.storyEvents.insert(1);
    for (int n = 1; n <= 29; ++n) Game().UnlockDungeon(static_cast<uint8_t>(n));
    control.JumpScene(kSceneCamp);
    Frame();
    for (int i = 0; i < 40 && control.GetCurrentId() == kSceneCamp; ++i) Frame();
  }

  SGame g;
  CCampHost host;
  std::shared_ptr<CCampFactory> factory = std::make_shared<CCampFactory>();
  CSceneControl control;
};

TEST_F(SceneCampTest, ANormalNewSavePlaysItsFirstStoryAndUnlocksTheNextDungeon) {
  ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing";
  platform::EnsureGuiApplication();  // the message window's text is drawn with the fonts
  Game().flag.mode = 1;
  control.JumpScene(kSceneCamp);
  Frame();
  ASSERT_NE(Camp(), nullptr);
  EXPECT_EQ(Camp()->GetEventIndex(), 1) << "the first dungeon counts as cleared on normal";
  EXPECT_TRUE(story::IsGoalReached(Game().flag, 1));
  EXPECT_EQ(Game().GetDungeonRecord(1).goalCounts.at(0), 1);

  // The picture of the camp with the story's first page.
  for (int i = 0; i < 120; ++i) Frame();
  platform::CPlane shown(320, 240);
  Camp()->OnDraw(&shown);
  std::filesystem::create_directories(testsupport::GameScreenshotFolder());
  EXPECT_EQ(platform::SavePlanePng(shown, (testsupport::GameScreenshotFolder() / "camp_story.png").string()), 0);

  PlayScenario();
  ASSERT_NE(Camp(), nullptr);
  EXPECT_NE(shownText.find(SJ("体の奥から")), std::string::npos) << "the scenario's lines were shown";
  EXPECT_TRUE(Unlocked(2));
  EXPECT_TRUE(story::SkillsEnabled(Game().flag));
  EXPECT_EQ(story::Stage(Game().flag), 1);

  // The story starts the trial dungeon at once, its tables being shipped. (A camp without
  // any dungeon to offer is shown by the camp menu's own tests.)
  for (int i = 0; i < 80 && control.GetCurrentId() == kSceneCamp; ++i) Frame();
  EXPECT_EQ(control.GetCurrentId(), kSceneGameMain);
  EXPECT_EQ(Game().dungeonName, SJ("試練の迷宮"));
}

TEST_F(SceneCampTest, ABeginnersFirstStoryStartsTheFirstDungeon) {
  Game().flag.mode = 0;
  control.JumpScene(kSceneCamp);
  Frame();
  ASSERT_NE(Camp(), nullptr);
  EXPECT_EQ(Camp()->GetEventIndex(), 0);
  EXPECT_FALSE(Camp()->IsRetryMenuPending());
  PlayScenario();
  EXPECT_NE(shownText.find(SJ("迷宮のふもとの拠点")), std::string::npos);
  // zav's welcome is shown and kept in the message log.
  EXPECT_NE(shownText.find(SJ("わたしはｚａｖ")), std::string::npos);
  EXPECT_TRUE(HistoryHas(SJ("四階にある模様の床")));
  EXPECT_TRUE(Unlocked(1));
  ASSERT_NE(Camp(), nullptr);
  EXPECT_EQ(Camp()->GetPortraitHold(), CSceneCamp::kPortraitHoldFrames) << "the screen darkens first";
  for (int i = 0; i < 80 && control.GetCurrentId() == kSceneCamp; ++i) Frame();
  EXPECT_EQ(control.GetCurrentId(), kSceneGameMain);
  EXPECT_EQ(Game().dungeonName, SJ("初心の迷宮"));
  EXPECT_EQ(Game().floor, Game().baseData.startFloor);
}

// Every story script the camp plays reaches the message window whole: each line that is
// not a command, a comment or empty is dialogue and must be in the message log.
TEST_F(SceneCampTest, EveryStoryScriptIsShownWhole) {
  const std::filesystem::path folder = std::filesystem::path(VELMIRA_GAME_DIR) / "data" / "text" / "シナリオ";
  static const std::set<std::string> kCommands = {"left", "center", "right", "update", "sound", "check", "move", "end"};
  int scripts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".txt") continue;
    ++scripts;
    const std::string name = entry.path().filename().string();
    MessageWindowOf(Game()).Reset();
    ASSERT_EQ(Game().talkScript.OpenFile(SJ("data\\text\\シナリオ\\") + sjis::FromUtf8(name)), 0) << name;
    for (int i = 0; i < 200 && Game().RunTalkScript(); ++i) {
    }
    const auto& history = MessageWindowOf(Game()).History();
    std::ifstream in(entry.path(), std::ios::binary);
    std::string line;
    int dialogue = 0;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line.rfind("//", 0) == 0) continue;
      if (kCommands.count(line.substr(0, line.find(' '))) != 0) continue;
      ++dialogue;
      // Wrapped lines are split; the start of the line opens one of the log's lines.
      const std::string start = line.substr(0, 16);
      const bool logged = std::any_of(history.begin(), history.end(),
                                      [&](const std::string& h) { return h.rfind(start, 0) == 0; });
      EXPECT_TRUE(logged) << name << ": " << sjis::ToUtf8(line);
    }
    EXPECT_GT(dialogue, 0) << name;
  }
  EXPECT_GE(scripts, 11);
}

// Back from the first clear of the dungeon of chaos, the camp plays the ending: the scroll's
// words told to the storage keeper, every companion's farewell to the trials, and then
// every road open and the player's choice of who leads.
TEST_F(SceneCampTest, TheFirstClearOfTheDungeonOfChaosEndsInTheEndingScene) {
  platform::EnsureGuiApplication();
  Game().flag.mode = 1;
  story::Stage(Game().flag) = 9;
  story::UnlockedCompanions(Game().flag) = 3;
  for (int n : {1, 2, 3, 4, 7, 8, 9, 10, 13}) Game().flag.storyEvents.insert(static_cast<uint8_t>(n));
  control.JumpScene(kSceneCamp);
  Frame();
  ASSERT_NE(Camp(), nullptr);
  EXPECT_EQ(Camp()->GetEventIndex(), 10);
  PlayScenario();
  for (const char* line : {"巻物が、語ったよ", "……そう。あの人が", "剣の道と同じだな", "みんなで帰ってこられて",
                           "すべての道を開く", "もっと先へ"})
    EXPECT_TRUE(HistoryHas(SJ(line))) << line;
  EXPECT_TRUE(story::PlayerChoiceEnabled(Game().flag));
  EXPECT_TRUE(Unlocked(17)) << "the deepest dungeon is open";
  EXPECT_EQ(story::Stage(Game().flag), 10);
}

// Every story the camp can ask for exists, and every shipped script is a scene of its own:
// at least ten lines of dialogue, none of them spoken in another script, each a page that
// the three lines of the message window hold.
TEST_F(SceneCampTest, EveryStoryScriptIsASceneOfItsOwnThatTheWindowHolds) {
  platform::EnsureGuiApplication();  // the window wraps by the game's own text width
  const std::filesystem::path folder = std::filesystem::path(VELMIRA_GAME_DIR) / "data" / "text" / "シナリオ";
  for (int event = 0; event <= story::kLastStage; ++event)
    for (int difficulty = 0; difficulty <= 2; ++difficulty)
      for (size_t goals : {size_t{0}, size_t{2}}) {
        const std::string path = story::ScenarioPath(event, difficulty, goals);
        const std::string name = sjis::ToUtf8(path.substr(path.rfind('\\') + 1));
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << "event " << event << ": " << name;
      }

  static const std::set<std::string> kCommands = {"left", "center", "right", "update", "sound", "check", "move", "end"};
  std::map<std::string, std::string> spokenIn;  // a line of dialogue and the script that has it
  CMessageWindow& window = MessageWindowOf(Game());
  int scripts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".txt") continue;
    ++scripts;
    const std::string name = entry.path().filename().string();
    CFile file;
    ASSERT_EQ(file.Read(SJ("data\\text\\シナリオ\\") + sjis::FromUtf8(name)), 0) << name;
    std::string line;
    int dialogue = 0;
    while (file.ReadLine(line) == 0) {
      if (line.empty() || line.rfind("//", 0) == 0) continue;
      if (kCommands.count(line.substr(0, line.find(' '))) != 0) continue;
      ++dialogue;
      const auto [at, added] = spokenIn.emplace(line, name);
      EXPECT_TRUE(added) << name << " repeats a line of " << at->second << ": " << sjis::ToUtf8(line);
      window.Reset();
      window.SetLineCount(3);
      window.StartNewPage();
      window.AddWrappedText(line, -1);
      EXPECT_LE(window.Queue().size(), 3u) << name << ": " << sjis::ToUtf8(line);
    }
    EXPECT_GE(dialogue, 10) << name;
  }
  EXPECT_GE(scripts, 25);
}

TEST_F(SceneCampTest, TheCampMenuLeadsIntoAnUnlockedDungeonThroughTheEntryQuestion) {
  // A beginner back from a cleared first dungeon: no scenario is due.
  Game().flag.mode = 0;
  story::Stage(Game().flag) = 2;
  Game().flag.storyEvents.insert(1);
  Game().UnlockDungeon(1);
  Game().UnlockDungeon(2);
  Game().UnlockDungeon(3);
  control.JumpScene(kSceneCamp);
  Frame();
  for (int i = 0; i < 40 && control.GetCurrentId() == kSceneCamp; ++i) Frame();
  ASSERT_NE(Menu(), nullptr);
  EXPECT_EQ(Menu()->GetState(), 101);
  Press(0x1);
  ASSERT_EQ(Menu()->GetState(), 102);
  EXPECT_EQ(Menu()->GetDungeonNames(),
            (std::vector<std::string>{SJ("初心の迷宮"), SJ("試練の迷宮"), SJ("初学の迷宮")}))
      << "every unlocked dungeon, in the order unlocked";
  Press(0x1);
  EXPECT_EQ(Menu()->GetState(), 103);
  // The description ends on the rules page; the records count the plays.
  Game().GetDungeonRecord(1).playCount = 4;
  Game().GetDungeonRecord(1).goalCounts[10] = 1;
  SelectWindowOf(Game()).SetCursor(1);
  Press(0x1);
  ASSERT_EQ(Menu()->GetState(), 104);
  for (int i = 0; i < 20 && TopItems()[0].text.find(SJ("持ち込")) == std::string::npos &&
                  TopItems()[0].text.find(SJ("難易度")) == std::string::npos;
       ++i)
    Press(CSceneMenu::kRight);
  EXPECT_TRUE(TopItems()[0].text.find(SJ("持ち込")) != std::string::npos ||
              TopItems()[0].text.find(SJ("難易度")) != std::string::npos)
      << "the rules page";
  Press(0x2);
  EXPECT_EQ(Menu()->GetState(), 103);
  SelectWindowOf(Game()).SetCursor(2);
  Press(0x1);
  ASSERT_EQ(Menu()->GetState(), 105);
  std::string records;
  for (const SWindowItem& item : TopItems()) records += item.text + "\n";
  EXPECT_NE(records.find(SJ("挑戦      4回")), std::string::npos) << records;
  EXPECT_NE(records.find(SJ("回 (25.00%)")), std::string::npos) << records;
  Press(0x2);
  EXPECT_EQ(Menu()->GetState(), 103);
  SelectWindowOf(Game()).SetCursor(0);
  Press(0x1);  // ダンジョンに入る: no companion yet, straight to the question
  ASSERT_EQ(Menu()->GetState(), 108);
  const auto& windows = SelectWindowOf(Game()).Windows();
  ASSERT_GE(windows.size(), 2u);
  EXPECT_EQ(windows[windows.size() - 2].items[0].text.rfind(SJ("初心の迷宮に挑戦します。"), 0), 0u);
  PlaceYes();
  Press(0x1);
  for (int i = 0; i < 5 && control.GetCurrentId() != kSceneGameMain; ++i) Frame();
  EXPECT_EQ(control.GetCurrentId(), kSceneGameMain);
  EXPECT_EQ(Game().dungeonName, SJ("初心の迷宮"));
  EXPECT_EQ(Game().floor, Game().baseData.startFloor);
  EXPECT_EQ(Game().trainingRun, 0);
}

// "持ち物の確認" opens the bag list over the camp menu; leaving it gives the camp menu back,
// which goes on taking keys (it was once left with no window and no way out).
TEST_F(SceneCampTest, TheBagCheckShowsTheBagAndLeavesTheCampMenuUsable) {
  Game().flag.mode = 0;
  story::Stage(Game().flag) = 2;
  Game().flag.storyEvents.insert(1);
  Game().UnlockDungeon(1);
  CItemControl& items = ItemsOf(Game());
  uint16_t kind = 1;
  while (kind < items.GetDefinitionCount() && items.GetItemDef(kind).category != item_category::kFood) ++kind;
  Game().bag[0] = items.CreateItem(Game(), kind, false);
  control.JumpScene(kSceneCamp);
  Frame();
  for (int i = 0; i < 40 && control.GetCurrentId() == kSceneCamp; ++i) Frame();
  ASSERT_NE(Menu(), nullptr);
  ASSERT_EQ(Menu()->GetState(), 101);
  const size_t campWindows = SelectWindowOf(Game()).Windows().size();
  SelectWindowOf(Game()).SetCursor(1);
  Press(0x1);
  ASSERT_EQ(Menu()->GetState(), 2);
  ASSERT_GT(SelectWindowOf(Game()).Windows().size(), campWindows) << "the bag list is shown";
  const std::string name = items.GetFullName(Game(), Game().bag[0]);
  bool listed = false;
  for (const auto& window : SelectWindowOf(Game()).Windows())
    for (const SWindowItem& item : window.items) listed = listed || item.text.find(name) != std::string::npos;
  EXPECT_TRUE(listed) << "the bag's item is listed: " << sjis::ToUtf8(name);
  Press(0x2);
  ASSERT_EQ(Menu()->GetState(), 101);
  ASSERT_EQ(SelectWindowOf(Game()).Windows().size(), campWindows) << "the camp menu is back, whole";
  EXPECT_EQ(TopItems()[1].text, SJ("持ち物の確認"));
  SelectWindowOf(Game()).SetCursor(0);
  Press(0x1);
  EXPECT_EQ(Menu()->GetState(), 102) << "the camp menu still takes keys";
}

TEST_F(SceneCampTest, ABeginnerWhoFailedTheFirstDungeonSeesTheRetryMenuAndGoesToTheTitle) {
  Game().flag.mode = 0;
  story::Stage(Game().flag) = 1;  // the first scenario was played...
  Game().flag.storyEvents.clear();  // ...but the first dungeon never cleared
  story::Stage(Game().flag) = 0;
  Game().dungeonName = SJ("初心の迷宮");
  CharactersOf(Game()).GetPlayer().hp = 0;
  control.JumpScene(kSceneCamp);
  Frame();
  ASSERT_NE(Camp(), nullptr);
  EXPECT_EQ(Camp()->GetEventIndex(), -1) << "the retry menu instead of the first scenario";
  EXPECT_TRUE(Camp()->IsRetryMenuPending());
  EXPECT_EQ(Game().dungeonName, SJ("初心の迷宮")) << "kept for the retry";
  for (int i = 0; i < 40 && control.GetCurrentId() == kSceneCamp; ++i) Frame();
  ASSERT_EQ(control.GetCurrentId(), kSceneMenu);
  EXPECT_EQ(factory->made.back(), (std::pair<int, int>{kSceneMenu, kMenuKindRetry}));
  if (Menu() && Menu()->GetState() == 148) {
    // The retry menu offers the title, not the camp, until the first goal is reached.
    ASSERT_EQ(TopItems().size(), 2u);
    EXPECT_EQ(TopItems()[1].text, SJ("タイトル画面に戻る"));
    Press(CSceneMenu::kDown);
    Press(0x1);
  }
  for (int i = 0; i < 10 && control.GetCurrentId() != kSceneTitle; ++i) Frame();
  EXPECT_EQ(control.GetCurrentId(), kSceneTitle);
  EXPECT_EQ(control.GetCallDepth(), 1u) << "the title lies over the camp";
}

TEST_F(SceneCampTest, SuspendingFromTheMenuLogsTheQueueAndTheDungeonSceneGoesToTheTitle) {
  Game().SetupRun(FirstDungeon(), 31337, 11);
  Game().StartRun();
  factory->realDungeon = true;
  factory->SetParam(CSceneGameMain::kNewRun);
  control.JumpScene(kSceneGameMain);
  for (int i = 0; i < 40; ++i) Frame();
  ASSERT_EQ(control.GetCurrentId(), kSceneGameMain);
  const auto logSize = std::filesystem::file_size(dir.path() / "temp/0001/000100.act");

  // The others menu's suspend entry, over the dungeon, with three choices still queued.
  for (int kind : {11, 12, 11}) {
    SActionRecord record;
    record.kind = kind;
    Game().commandQueue.push_back(record);
  }
  control.CallScene(kSceneMenu);
  Frame();
  ASSERT_NE(Menu(), nullptr);
  Menu()->SuspendRun();
  EXPECT_TRUE(Game().commandQueue.empty());
  EXPECT_GT(std::filesystem::file_size(dir.path() / "temp/0001/000100.act"), logSize) << "the queue and the time mark";
  // The log ends with where she stands and the check value of the whole state, which the
  // resume checks its rebuilt state against.
  {
    CActionLog log;
    ASSERT_FALSE(log.LoadResumeLog(1, 1, 0, false));
    std::vector<SActionRecord> records;
    SActionRecord r;
    while (log.ReadNextCommand(r)) records.push_back(r);
    ASSERT_GE(records.size(), 5u);
    const SPlayer& heroine = CharactersOf(Game()).GetPlayer();
    const SActionRecord& position = records[records.size() - 2];
    EXPECT_EQ(position.kind, 44);
    EXPECT_EQ(position.b, heroine.y * 256 + heroine.x);
    EXPECT_EQ(position.c, heroine.GetDirection());
    EXPECT_EQ(records.back().kind, 45);
    EXPECT_EQ(static_cast<uint32_t>(records.back().c), Game().records->StateCheckValue(Game()) & 0xFFFFFFu);
  }
  // The game goes back to the title, and the message says so (not that the program ends).
  EXPECT_TRUE(HistoryHas(SJ("冒険を中断して、タイトル画面に戻ります。")));
  EXPECT_FALSE(HistoryHas(SJ("アプリケーションを終了します。")));
  EXPECT_FALSE(GetGlobalConfig().ResumeStamps.empty()) << "the resume stamp is stored pending";
  for (int i = 0; i < 400 && control.GetCurrentId() != kSceneTitle; ++i) Frame(i % 8 == 4 ? 0x1 : 0);
  EXPECT_EQ(control.GetCurrentId(), kSceneTitle);
}

}  // namespace

namespace {

// The others menu of a run reaches the two play settings.
TEST_F(SceneCampTest, ThePlaySettingsOpenOnTheCurrentChoiceAndQueueTheirCommands) {
  Game().SetupRun(FirstDungeon(), 31337, 11);
  Game().StartRun();
  factory->SetParam(kMenuKindCommand);
  CSceneMenu menu(&control, Game(), host);
  auto press = [&menu](uint32_t buttons) {
    for (uint32_t mask : {0u, buttons, 0u}) menu.OnMove(&mask);
  };
  CSelectWindow& select = SelectWindowOf(Game());
  select.SetCursor(5);
  press(0x1);
  ASSERT_EQ(menu.GetState(), 58) << "the others menu";

  select.SetCursor(4);
  press(0x1);
  ASSERT_EQ(menu.GetState(), 63);
  EXPECT_EQ(select.GetCursor(), 0) << "なし, the current setting";
  press(CSceneMenu::kDown);
  press(0x1);
  EXPECT_EQ(menu.GetState(), 58);
  EXPECT_EQ(Game().autoTurn, 1);
  ASSERT_EQ(Game().commandQueue.size(), 1u);
  EXPECT_EQ(Game().commandQueue.back().kind, 11);
  EXPECT_EQ(Game().commandQueue.back().b, 1);

  select.SetCursor(4);
  press(0x1);
  EXPECT_EQ(select.GetCursor(), 1) << "opens on あり now";
  press(0x2);
  EXPECT_EQ(menu.GetState(), 58);
  EXPECT_EQ(Game().commandQueue.size(), 1u) << "cancel queues nothing";

  Game().triggerMode = 0;
  select.SetCursor(5);
  press(0x1);
  ASSERT_EQ(menu.GetState(), 64);
  EXPECT_EQ(select.GetCursor(), 1) << "使用しない while the flag is clear";
  press(CSceneMenu::kUp);
  press(0x1);
  EXPECT_EQ(Game().triggerMode, 1);
  ASSERT_EQ(Game().commandQueue.size(), 2u);
  EXPECT_EQ(Game().commandQueue.back().kind, 12);
  EXPECT_EQ(Game().commandQueue.back().b, 1);
}

TEST_F(SceneCampTest, EveryUnlockedStoryDungeonIsListedAndANewOneIsEntered) {
  OpenCampWithAllUnlocked(1);
  ASSERT_NE(Menu(), nullptr);
  Press(0x1);
  ASSERT_EQ(Menu()->GetState(), 102);
  std::vector<std::string> expected;
  for (unsigned n = 1; n <= 29; ++n) expected.push_back(Game().GetDungeonName(n));
  EXPECT_EQ(expected.back(), SJ("経験の迷宮"));
  EXPECT_EQ(Menu()->GetDungeonNames(), expected) << "a dungeon whose tables do not load drops off the list";
  SelectWindowOf(Game()).SetCursor(3);
  Press(0x1);
  ASSERT_EQ(Menu()->GetState(), 103);
  SelectWindowOf(Game()).SetCursor(0);
  Press(0x1);
  ASSERT_EQ(Menu()->GetState(), 108);
  PlaceYes();
  Press(0x1);
  for (int i = 0; i < 5 && control.GetCurrentId() != kSceneGameMain; ++i) Frame();
  EXPECT_EQ(control.GetCurrentId(), kSceneGameMain);
  EXPECT_EQ(Game().dungeonName, SJ("武力の迷宮"));
  EXPECT_EQ(Game().floor, Game().baseData.startFloor);
}

TEST_F(SceneCampTest, TheExpertListShowsTheExFormOfEveryUnlockedDungeon) {
  OpenCampWithAllUnlocked(2);
  ASSERT_NE(Menu(), nullptr);
  Press(0x1);
  ASSERT_EQ(Menu()->GetState(), 102);
  std::vector<std::string> expected;
  for (unsigned n = 1; n <= 29; ++n) {
    expected.push_back(Game().GetDungeonName(n));
    EXPECT_EQ(expected.back().rfind("Ex", 0), 0u) << n;
  }
  EXPECT_EQ(Menu()->GetDungeonNames(), expected);
}

// Every description page of every story dungeon, in the normal and the expert list, stays
// inside the description window and the first is a full page; each expert form opens on a
// page of its own.
TEST_F(SceneCampTest, EveryDungeonDescriptionPageFitsTheWindow) {
  ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing";
  platform::EnsureGuiApplication();  // the game's own text width
  std::set<std::string> expertFirstPages;
  int described = 0;
  for (int mode : {1, 2}) {
    OpenCampWithAllUnlocked(mode);
    ASSERT_NE(Menu(), nullptr);
    Press(0x1);
    ASSERT_EQ(Menu()->GetState(), 102);
    const std::vector<std::string> names = Menu()->GetDungeonNames();
    ASSERT_EQ(names.size(), 29u);
    for (size_t e = 0; e < names.size(); ++e) {
      const std::string name = sjis::ToUtf8(names[e]);
      if (e > 0 && e % 5 == 0) Press(CSceneMenu::kRight);
      SelectWindowOf(Game()).SetCursor(static_cast<int>(e % 5));
      Press(0x1);
      ASSERT_EQ(Menu()->GetState(), 103) << name;
      SelectWindowOf(Game()).SetCursor(1);
      Press(0x1);
      ASSERT_EQ(Menu()->GetState(), 104) << name;
      std::string first;
      for (const SWindowItem& item : TopItems()) first += item.text + "\n";
      if (mode == 2) { EXPECT_TRUE(expertFirstPages.insert(first).second) << name << " opens as another form does"; }
      // A player reads one full page before choosing, not a line or two.
      EXPECT_GE(TopItems().size(), 6u) << name << ": the first description page";
      if (mode == 2 && e == 3) {
        platform::CPlane shown(320, 240);
        Menu()->OnDraw(&shown);
        std::filesystem::create_directories(testsupport::GameScreenshotFolder());
        EXPECT_EQ(platform::SavePlanePng(shown, (testsupport::GameScreenshotFolder() / "camp_expert_description.png").string()), 0);
      }
      int pages = 0;
      while (pages < 10 && TopItems()[0].text.rfind(SJ("難易度："), 0) != 0) {
        for (const std::string& overflow : window_text_fit::Overflows(SelectWindowOf(Game()).Windows().back()))
          ADD_FAILURE() << name << " page " << pages + 1 << ": " << overflow;
        ++pages;
        Press(CSceneMenu::kRight);
      }
      EXPECT_GE(pages, 1) << name;
      described += pages;
      EXPECT_LT(pages, 10) << name << ": the rules page follows the description";
      Press(0x2);
      Press(0x2);
      ASSERT_EQ(Menu()->GetState(), 102) << name;
    }
  }
  EXPECT_GE(described, 58) << "a page of each of 58 forms";
}

}  // namespace

namespace {

// Each of the 29 story dungeons, chosen from the camp's list by its page and row, is
// entered through the real menu into the real dungeon scene as the story leaves the camp
// once all of them are open (three companions, the player's choice of heroine): the
// heroine plays, the party is what the dungeon asks for, and the first floor is built and
// drawn, the heroine standing on it.
class CampEntryTest : public SceneCampTest, public ::testing::WithParamInterface<int> {};

TEST_P(CampEntryTest, TheDungeonIsEnteredFromTheCampAndItsFirstFloorIsDrawn) {
  ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing";
  platform::EnsureGuiApplication();
  const int entry = GetParam();
  factory->realDungeon = true;
  story::UnlockedCompanions(Game().flag) = 3;
  story::PlayerChoiceEnabled(Game().flag) = true;
  OpenCampWithAllUnlocked(1);
  ASSERT_NE(Menu(), nullptr);
  Press(0x1);
  ASSERT_EQ(Menu()->GetState(), 102);
  ASSERT_EQ(Menu()->GetDungeonNames().size(), 29u);
  const std::string name = Menu()->GetDungeonNames()[static_cast<size_t>(entry)];
  EXPECT_EQ(name, Game().GetDungeonName(static_cast<unsigned>(entry) + 1));
  for (int page = 0; page < entry / 5; ++page) Press(CSceneMenu::kRight);
  SelectWindowOf(Game()).SetCursor(entry % 5);
  Press(0x1);
  ASSERT_EQ(Menu()->GetState(), 103) << sjis::ToUtf8(name);
  SelectWindowOf(Game()).SetCursor(0);
  Press(0x1);
  if (Menu()->GetState() == 107) {  // the heroine herself
    SelectWindowOf(Game()).SetCursor(0);
    Press(0x1);
  }
  // The party: decided on the first line; a dungeon that asks for more companions than
  // it brings by itself gets the others one by one.
  for (int line = 1; line <= 3 && Menu()->GetState() == 106; ++line) {
    SelectWindowOf(Game()).SetCursor(0);
    Press(0x1);
    if (Menu()->GetState() == 109) Press(0x1);  // the refusal's notice, read
    if (Menu()->GetState() != 106) break;
    SelectWindowOf(Game()).SetCursor(line);
    Press(0x1);
  }
  ASSERT_EQ(Menu()->GetState(), 108) << sjis::ToUtf8(name);
  PlaceYes();
  Press(0x1);
  for (int i = 0; i < 120 && control.GetCurrentId() != kSceneGameMain; ++i) Frame();
  ASSERT_EQ(control.GetCurrentId(), kSceneGameMain) << sjis::ToUtf8(name);
  EXPECT_EQ(Game().dungeonName, name);
  EXPECT_EQ(Game().floor, Game().baseData.startFloor);
  // The floor fades in; then the view round the heroine shows the floor's tiles.
  for (int i = 0; i < 90; ++i) Frame();
  ASSERT_EQ(control.GetCurrentId(), kSceneGameMain) << sjis::ToUtf8(name);
  const SPlayer& heroine = CharactersOf(Game()).GetPlayer();
  EXPECT_GT(heroine.hp, 0);
  EXPECT_GE(MapOf(Game()).GetCell(heroine.x, heroine.y).terrain, 5) << "she stands on a floor cell";
  platform::CPlane shown(320, 240);
  control.GetCurrentScene()->OnDraw(&shown);
  std::set<uint32_t> colours;
  int dark = 0, all = 0;
  for (int y = 72; y < 168; y += 2)
    for (int x = 112; x < 208; x += 2) {
      const uint32_t c = shown.Pixels()[y * shown.Width() + x] & 0xFFFFFF;
      colours.insert(c);
      dark += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 24;
      ++all;
    }
  EXPECT_GT(colours.size(), 8u) << sjis::ToUtf8(name);
  EXPECT_LT(dark * 4, all) << sjis::ToUtf8(name) << ": the view round the heroine is lit";
  if (entry == 0 || entry == 28) {
    const std::string file = "camp_entry_" + std::to_string(entry + 1) + ".png";
    EXPECT_EQ(platform::SavePlanePng(shown, (testsupport::GameScreenshotFolder() / file).string()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(StoryDungeons, CampEntryTest, ::testing::Range(0, 29),
                         [](const auto& info) { return "Dungeon" + std::to_string(info.param + 1); });

}  // namespace

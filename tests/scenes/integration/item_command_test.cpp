// The item command window over a real run on the first floor: the chosen line becomes the
// command record the turn engine runs, red lines only tell why they cannot be used, the
// discard question queues the discard, the equipment comparison stands beside a weapon's
// commands (left as screenshots item_comparison.png and item_comparison_2x.png), the stairs
// menu greys the way down while a boss is near, and the removal scroll hands back the slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/message_texts.h"
#include "game/select_window.h"
#include "items/item_control.h"
#include "platform/game_window.h"
#include "support/run_folder_fixture.h"
#include "scenes/scene_fakes.h"
#include "scenes/scene_menu.h"
#include "shell/fake_app_services.h"
#include "shell/game_config.h"
#include "shell/image_loader.h"
#include "shell/scene_control.h"
#include "shell/settings_file.h"
#include "support/game_folder_images.h"

namespace {

using OrlendGameBase::CSceneControl;

// Drives the real menu scene frame by frame and checks what it hands to the turn engine. The
// fixture boots a run and empties the bag, a test then places items or a floor object, opens the
// scene in some state and feeds it button masks. The outcome is read from the scene's state
// number, the window list, the command queue and abilityChoice. State 0 means that the menu has
// ended, and the queue starts empty, so its exact size can be checked.
class CMenuHost : public scenefake::CTableHost {
 public:
  bool IsSceneAvailable(int id) const override { return id == 2 || id == 3 || id == 5; }
};

// The menus opened here are given the control, the game and the host of the fixture, so they must
// end before those members do. As locals of a test body they are gone before TearDown runs.
class ItemCommandTest : public runtest::CRunFolderTest {
 protected:
  void SetUp() override {
    CRunFolderTest::SetUp();
    control.SetFactory(std::make_shared<OrlendGameBase::CSceneFactoryNull>());
    // The settings are one object shared by the whole program, so a copy is kept before a test
    // changes them.
    keptConfig_ = GetGameConfig();
    // The tests on command lines expect the one-column layout; the two-column test switches it
    // back on before it opens a window.
    GetGameConfig().twoLineItemMenu = false;
    Boot(g);
    game().saveSlot = 1;
    game().playerName = "Aki";
    game().SetupRun(FirstDungeon(), 31337, 11);
    game().StartRun();
    // 0xFFFF marks an empty slot. Clearing the bag and the queue after the run has started leaves
    // in them just what a test puts there.
    game().bag.fill(0xFFFF);
    game().commandQueue.clear();
    // The floor itself is not entered: the heroine stands on a cell of her own.
    CharactersOf(game()).GetPlayer().MoveTo(10, 10);
    // An empty cell underfoot keeps the floor out of the bag tests; those about stairs or lying
    // items set this object themselves.
    MapOf(game()).GetCell(10, 10).object = 0;
  }
  void TearDown() override {
    // Without this the layout and cursor settings changed by one test would carry over into the
    // next.
    GetGameConfig() = keptConfig_;
    CRunFolderTest::TearDown();
  }
  SGameResource& game() { return *g.game; }
  CItemControl& items() { return ItemsOf(game()); }

  // The first kind of the category in the shipped item table.
  uint16_t KindOf(int category) {
    // The search starts at 1, which leaves 0 free as the answer for a category without kinds.
    // ADD_FAILURE marks the test as failed but lets it run on, so something must still be
    // returned.
    for (int kind = 1; kind < items().GetDefinitionCount(); ++kind)
      if (items().GetItemDef(kind).category == category) return static_cast<uint16_t>(kind);
    ADD_FAILURE() << "no kind of category " << category;
    return 0;
  }
  // The returned number is the item's index, which the queued records carry, and not its slot in
  // the bag.
  uint16_t PutInBag(int slot, int category) {
    const uint16_t item = items().CreateItem(game(), KindOf(category), false);
    game().bag[static_cast<size_t>(slot)] = item;
    return item;
  }
  // A menu scene whose own set-up did nothing, with the command window of the first bag
  // row open in state 4, as the bag list leaves it.
  std::unique_ptr<CSceneMenu> CommandWindowOfFirstRow() {
    control.GetFactory()->SetParam(-100);
    auto menu = std::make_unique<CSceneMenu>(&control, game(), host);
    // State 4 goes on the stack before the window opens, so that a question pushed above it can
    // lead back to the commands when it is refused.
    menu->PushState(4);
    menu->OpenItemCommandMenu();
    return menu;
  }
  // The scene takes its kind from the factory's parameter, so that must be set before the scene is
  // built. Kind 103 comes up in state 2 as the bag list, 1 in state 12 for the stairs and 5 in
  // state 75 for the abilities.
  std::unique_ptr<CSceneMenu> OpenKind(int kind) {
    control.GetFactory()->SetParam(kind);
    return std::make_unique<CSceneMenu>(&control, game(), host);
  }
  // The empty frame comes first so that the buttons of the second frame count as newly pressed.
  // OnMove gets the mask by pointer, so it is set afresh for the second call.
  void Press(CSceneMenu& menu, uint32_t buttons) {
    uint32_t mask = 0;
    menu.OnMove(&mask);
    mask = buttons;
    menu.OnMove(&mask);
  }
  // This is the live list, not a copy: a record taken from it should be read before the next
  // press, since opening or closing windows can move or remove it.
  const std::vector<SWindowRecord>& Windows() { return SelectWindowOf(game()).Windows(); }
  // A missing line makes at() throw, which fails the test instead of reading past the end.
  std::string TopText(size_t line) { return Windows().back().items.at(line).text; }

  SGame g;
  CSceneControl control;
  CMenuHost host;
  SGameConfig keptConfig_;
};

// The second field of an equip record is the direction she faces, 6 here and 3 in the next test;
// the fourth is the code of the chosen line, 1 for equipping.
TEST_F(ItemCommandTest, ConfirmingTheFirstLineOfASwordQueuesTheEquipCommandAndReturns) {
  const uint16_t sword = PutInBag(0, item_category::kWeapon);
  CharactersOf(game()).GetPlayer().SetDirection(6);
  auto menu = CommandWindowOfFirstRow();
  // The first dungeon uses magic power: the heroine may compose.
  EXPECT_EQ(menu->GetCommandCodes(), (std::vector<int>{1, 2, 7, 16, 19, 11}));
  EXPECT_EQ(TopText(0), SJ("装備"));
  // The comparison stands below the command window.
  ASSERT_GE(Windows().size(), 2u);
  // The comparison is opened before the command window, so it is the last but one in the list.
  EXPECT_EQ(Windows()[Windows().size() - 2].y, 152);

  Press(*menu, CSceneMenu::kConfirm);
  ASSERT_EQ(game().commandQueue.size(), 1u);
  EXPECT_EQ(game().commandQueue.front(), (SActionRecord{9, 6, sword, 1, ""}));
  EXPECT_EQ(menu->GetState(), 0) << "the menu scene returns to the dungeon";
}

// Reaches the same record through the bag list itself: state 2, confirm, state 4, confirm, state
// 0. This covers the step that the fixture's shortcut pushes by hand.
TEST_F(ItemCommandTest, ConfirmConfirmFromTheBagListQueuesTheEquipRecord) {
  const uint16_t sword = PutInBag(0, item_category::kWeapon);
  CharactersOf(game()).GetPlayer().SetDirection(3);
  auto menu = OpenKind(103);
  ASSERT_EQ(menu->GetState(), 2);
  Press(*menu, CSceneMenu::kConfirm);
  ASSERT_EQ(menu->GetState(), 4);
  EXPECT_EQ(TopText(0), SJ("装備"));
  Press(*menu, CSceneMenu::kConfirm);
  ASSERT_EQ(game().commandQueue.size(), 1u);
  EXPECT_EQ(game().commandQueue.front(), (SActionRecord{9, 3, sword, 1, ""}));
  EXPECT_EQ(menu->GetState(), 0);
}

TEST_F(ItemCommandTest, ARedLineOfASealedStaffOnlyTellsItCannotBeUsed) {
  const uint16_t staff = PutInBag(0, item_category::kStaff);
  items().GetItem(staff).Seal();
  auto menu = CommandWindowOfFirstRow();
  // The code -1 replaces the usual command of a red line. The line can still be confirmed, but
  // leads to the message of state 68 and queues nothing.
  ASSERT_EQ(menu->GetCommandCodes().front(), -1);
  Press(*menu, CSceneMenu::kConfirm);
  EXPECT_TRUE(game().commandQueue.empty());
  EXPECT_EQ(menu->GetState(), 68);
  EXPECT_EQ(TopText(0), SJ("封印されているので使えない"));
}

TEST_F(ItemCommandTest, TheDiscardQuestionQueuesTheDiscardOnYesAndLeadsBackOnNo) {
  const uint16_t potion = PutInBag(0, item_category::kPotion);
  auto menu = CommandWindowOfFirstRow();
  // The count before the question shows later that exactly two windows were added, the text and
  // the answers, and that refusing removes both.
  const size_t commandWindows = Windows().size();
  // The state is pushed by hand before the question opens, so that the answer is handled as one to
  // state 8.
  menu->PushState(8);
  menu->ConfirmDiscard(false);
  ASSERT_EQ(Windows().size(), commandWindows + 2);
  EXPECT_EQ(Windows()[commandWindows].items.at(0).text, SJ("捨てたアイテムは消えてしまいますが"));
  EXPECT_EQ(Windows().back().type, kWindowYesNo);

  SelectWindowOf(game()).SetCursor(1);
  Press(*menu, CSceneMenu::kConfirm);
  EXPECT_TRUE(game().commandQueue.empty());
  EXPECT_EQ(menu->GetState(), 4);
  EXPECT_EQ(Windows().size(), commandWindows) << "the question and its answers closed";

  // The same menu is asked again, which also shows that a refusal leaves it usable. Yes then
  // queues one record with code 18 and ends the whole menu.
  menu->PushState(8);
  menu->ConfirmDiscard(false);
  SelectWindowOf(game()).SetCursor(0);
  Press(*menu, CSceneMenu::kConfirm);
  ASSERT_EQ(game().commandQueue.size(), 1u);
  const SActionRecord& r = game().commandQueue.front();
  EXPECT_EQ(r.kind, 9);
  EXPECT_EQ(r.b, potion);
  EXPECT_EQ(r.c, 18);
  EXPECT_EQ(menu->GetState(), 0);
}

TEST_F(ItemCommandTest, TheStairsMenuOffersTheWayDownWithItsCursorHidden) {
  const SPlayer& heroine = CharactersOf(game()).GetPlayer();
  SMapCell& cell = MapOf(game()).GetCell(heroine.x, heroine.y);
  cell.object = IMapControl::kObjectStairs;
  cell.objectValue = 0;
  auto menu = OpenKind(1);
  EXPECT_EQ(menu->GetState(), 12);
  ASSERT_EQ(Windows().back().items.size(), 2u);
  EXPECT_EQ(TopText(0), SJ("降りる"));
  EXPECT_EQ(TopText(1), SJ("そのまま"));
  // The hidden cursor is stored as the number of lines, here 2, one past the last valid index.
  EXPECT_EQ(Windows().back().cursor, 2) << "no line highlighted at first";
  EXPECT_EQ(Windows().back().x, 32);

  // Without stairs the menu ends at once.
  cell.object = 0;
  auto none = OpenKind(1);
  EXPECT_EQ(none->GetState(), 0);
}

// The stairs menu opens with no line chosen; the first up or down key places the cursor as
// the hidden-cursor setting says (the default puts down on the top line and up on the bottom
// one), and the setting that shows the cursor from the start puts it on the top line at once.
TEST_F(ItemCommandTest, TheFirstKeyInTheStairsMenuPlacesTheCursorAsTheSettingSays) {
  const SPlayer& heroine = CharactersOf(game()).GetPlayer();
  SMapCell& cell = MapOf(game()).GetCell(heroine.x, heroine.y);
  cell.object = IMapControl::kObjectStairs;
  cell.objectValue = 0;
  constexpr uint32_t kUp = 0x400, kDown = 0x1000;
  struct SCase {
    int mode;
    bool fromStart;
    uint32_t key;
    int cursor;
  };
  for (const SCase& c : {SCase{1, false, kDown, 0}, SCase{1, false, kUp, 1}, SCase{0, false, kUp, 0},
                         SCase{0, false, kDown, 0}, SCase{2, false, kUp, 0}, SCase{2, false, kDown, 1},
                         SCase{1, true, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " from start " << c.fromStart << " key " << c.key);
    // Both settings are written before the menu opens, because showing the cursor from the start
    // already takes effect then.
    GetGameConfig().hiddenCursorReset = c.mode;
    GetGameConfig().showCursorFromStart = c.fromStart;
    auto menu = OpenKind(1);
    ASSERT_EQ(menu->GetState(), 12);
    Press(*menu, c.key);
    EXPECT_EQ(SelectWindowOf(game()).GetCursor(), c.cursor);
  }
}

TEST_F(ItemCommandTest, TheWayDownIsGreyWhileTheFloorHoldsABossAsTheTurnLastFoundIt) {
  const SPlayer& heroine = CharactersOf(game()).GetPlayer();
  SMapCell& cell = MapOf(game()).GetCell(heroine.x, heroine.y);
  cell.object = IMapControl::kObjectStairs;
  cell.objectValue = 0;
  // A boss of the roster that the floor's flag does not count yet (placed after the end
  // of the last turn) leaves the way open; the flag alone shuts it.
  CCharacterControl& roster = CharactersOf(game());
  SMonster& boss = roster.GetSlot(5);
  // The reset has to come before the fields are filled, or it would wipe them; the slot is
  // registered once it describes a living boss.
  boss.Reset();
  boss.kind = 3;
  boss.monsterType = 40;
  boss.hp = 10;
  boss.x = heroine.x + 3;
  boss.y = heroine.y;
  boss.bossFlag = 1;
  roster.RegisterSlot(5);
  // The boss stays in the roster through both rounds and just the flag changes, so the difference
  // in the first line must come from the flag.
  for (const uint8_t flag : {uint8_t{0}, uint8_t{1}}) {
    game().bossOnFloor = flag;
    auto menu = OpenKind(1);
    ASSERT_EQ(menu->GetState(), 12);
    EXPECT_EQ(TopText(0), SJ("降りる"));
    // The line keeps its text when the way is shut; it merely stops being selectable. The line for
    // staying remains open in both rounds.
    EXPECT_EQ(Windows().back().items.at(0).selectable, flag == 0) << int{flag};
    EXPECT_TRUE(Windows().back().items.at(1).selectable);
  }
}

TEST_F(ItemCommandTest, TheRemovalScrollHandsBackTheChosenSlotOrNothingWhenAbandoned) {
  const uint16_t sword = PutInBag(0, item_category::kWeapon);
  SItem& record = items().GetItem(sword);
  // Slots 0 and 2 are filled and slot 1 is empty, so the window has two lines, and the line number
  // differs from the slot number after the gap.
  record.slotCount = 3;
  record.slots[0] = record.kind;
  record.slots[1] = 0xFFFF;
  record.slots[2] = record.kind;
  // This field carries data both ways: the item's index when the menu opens, and the chosen slot,
  // or 0xFFFF for none, when it ends.
  game().abilityChoice = sword;
  auto menu = OpenKind(5);
  EXPECT_EQ(menu->GetState(), 75);
  ASSERT_EQ(Windows().back().items.size(), 2u) << "one line per filled slot";
  SelectWindowOf(game()).SetCursor(1);
  Press(*menu, CSceneMenu::kConfirm);
  EXPECT_EQ(menu->GetState(), 76);
  EXPECT_EQ(game().abilityChoice, 2) << "the second line is the slot after the empty one";
  EXPECT_EQ(Windows()[Windows().size() - 2].items.at(0).text, SJ("能力　　を消してもいいですか？"));
  SelectWindowOf(game()).SetCursor(0);
  Press(*menu, CSceneMenu::kConfirm);
  EXPECT_EQ(menu->GetState(), 0);
  EXPECT_EQ(game().abilityChoice, 2);

  // Leaving the list asks whether the scroll may be wasted; yes hands back nothing.
  game().abilityChoice = sword;
  auto again = OpenKind(5);
  // The question is opened directly, in the state that leaving the list would push.
  again->PushState(77);
  again->ConfirmScrollCancel();
  EXPECT_EQ(Windows()[Windows().size() - 2].items.at(0).text, SJ("キャンセルしても"));
  SelectWindowOf(game()).SetCursor(0);
  Press(*again, CSceneMenu::kConfirm);
  EXPECT_EQ(again->GetState(), 0);
  EXPECT_EQ(game().abilityChoice, 0xFFFF);

  // A potion has no abilities: the line says so and has no cursor.
  game().abilityChoice = PutInBag(1, item_category::kPotion);
  auto potion = OpenKind(5);
  EXPECT_EQ(TopText(0), SJ("能力を合成できない"));
  // A negative cursor means that the window has none, unlike the stairs menu, where it is hidden
  // past the last line.
  EXPECT_LT(Windows().back().cursor, 0);
}

TEST_F(ItemCommandTest, TheDescribeLineOpensTheDescriptionOfTheItem) {
  PutInBag(0, item_category::kFood);
  auto menu = CommandWindowOfFirstRow();
  const size_t before = Windows().size();
  const std::vector<int> codes = menu->GetCommandCodes();
  ASSERT_EQ(codes.back(), 11);
  // Code 11 is the last of the list, so its line is the number of codes minus one. The description
  // opens above the commands, and nothing is queued for looking.
  SelectWindowOf(game()).SetCursor(static_cast<int>(codes.size()) - 1);
  Press(*menu, CSceneMenu::kConfirm);
  EXPECT_EQ(menu->GetState(), 5);
  EXPECT_GT(Windows().size(), before);
  EXPECT_TRUE(game().commandQueue.empty());
}

TEST_F(ItemCommandTest, LookingIntoAnUnknownPotOffersNothingForItsContents) {
  const uint16_t pot = items().CreateItem(game(), 276, false);
  // The kind is given by number, so its category is checked before the rest relies on having a
  // pot.
  ASSERT_EQ(items().Get(pot).category, item_category::kPot);
  items().GetItem(pot).value = 2;
  const uint16_t inside = items().CreateItem(game(), KindOf(item_category::kFood), false);
  // The food's index is written straight into the pot's first slot, so the list opened by code 4
  // has one row to choose.
  items().GetItem(pot).slots[0] = inside;
  game().bag[0] = pot;
  auto menu = CommandWindowOfFirstRow();
  ASSERT_EQ(menu->GetCommandCodes().front(), 4);
  Press(*menu, CSceneMenu::kConfirm);
  EXPECT_EQ(menu->GetState(), 3) << "the pot's contents";
  // These two calls take the step from the contents to the commands of the chosen row, above state
  // 3.
  menu->PushState(4);
  menu->OpenItemCommandMenu();
  // Instead of an empty list there is one line with code 0, and confirming it leaves the menu in
  // state 4.
  EXPECT_EQ(menu->GetCommandCodes(), (std::vector<int>{0}));
  Press(*menu, CSceneMenu::kConfirm);
  EXPECT_EQ(menu->GetState(), 4) << "a blank line does nothing";
  EXPECT_TRUE(game().commandQueue.empty());
}

TEST_F(ItemCommandTest, TheTwoColumnSettingOpensTheTwoColumnWindowWithGreyAbsentSlots) {
  // The layout is chosen when the window opens, so the setting must be changed before that.
  GetGameConfig().twoLineItemMenu = true;
  PutInBag(0, item_category::kPotion);
  auto menu = CommandWindowOfFirstRow();
  const SWindowRecord& window = Windows().back();
  EXPECT_EQ(window.type, kWindowTwoColumn);
  EXPECT_EQ(window.x, 196);
  EXPECT_EQ(window.width, 120);
  const size_t rows = static_cast<size_t>(window.rows);
  // The items are stored column by column: the left one takes the first half and the right one the
  // second, so line n on the left has n + rows beside it. With 4 rows, index 5 would stand beside
  // index 1. Empty places are filled with unselectable lines to keep both halves equally long.
  ASSERT_EQ(window.items.size(), 2 * rows);
  EXPECT_EQ(window.items[0].text, SJ("飲む"));
  EXPECT_EQ(window.items[rows + 1].text, SJ("投げる")) << "beside put down";
  EXPECT_FALSE(window.items[rows].selectable) << "an empty slot";
}

TEST_F(ItemCommandTest, AStoneIsUsedOnTheSecondItemChosen) {
  const uint16_t stone = PutInBag(0, item_category::kStone);
  const uint16_t target = PutInBag(1, item_category::kWeapon);
  CharactersOf(game()).GetPlayer().SetDirection(2);
  auto menu = CommandWindowOfFirstRow();
  // Code 3 needs a second item, so confirming it queues nothing yet; the scene remembers the stone
  // and opens the chooser in state 7.
  ASSERT_EQ(menu->GetCommandCodes().front(), 3);
  Press(*menu, CSceneMenu::kConfirm);
  EXPECT_EQ(menu->GetState(), 7) << "the chooser of the second item";
  EXPECT_EQ(menu->GetChosenItem(), stone);
  EXPECT_TRUE(game().commandQueue.empty());
  // The argument is the row in the bag, 1 for the sword, not the item's index.
  menu->ExecuteSecondItemChoice(1);
  ASSERT_EQ(game().commandQueue.size(), 1u);
  // The second field holds the target's index here, where an equip record has the direction. The
  // stone stays in the third field as the item being used.
  EXPECT_EQ(game().commandQueue.front(), (SActionRecord{9, target, stone, 3, ""}));
  EXPECT_EQ(menu->GetState(), 0);
}

TEST_F(ItemCommandTest, AnItemUnderfootIsExchangedWithTheBagItemChosen) {
  const uint16_t food = PutInBag(0, item_category::kFood);
  const uint16_t lying = items().CreateItem(game(), KindOf(item_category::kPotion), false);
  SMapCell& cell = MapOf(game()).GetCell(10, 10);
  cell.object = IMapControl::kObjectItem;
  cell.objectValue = lying;
  control.GetFactory()->SetParam(-100);
  auto menu = std::make_unique<CSceneMenu>(&control, game(), host);
  // State 11 and the underfoot list make the command window act on the item on the floor instead
  // of a bag row, which is why the shared helper for the first bag row does not fit.
  menu->PushState(11);
  menu->ItemList().ShowUnderfootList();
  menu->OpenItemCommandMenu();
  const std::vector<int> codes = menu->GetCommandCodes();
  ASSERT_EQ(codes.front(), 8) << "picking up comes first";
  const auto exchange = std::find(codes.begin(), codes.end(), 9);
  // The search result must be valid before the next step turns it into a line number; codes and
  // lines stand in the same order.
  ASSERT_NE(exchange, codes.end());
  SelectWindowOf(game()).SetCursor(static_cast<int>(exchange - codes.begin()));
  Press(*menu, CSceneMenu::kConfirm);
  EXPECT_EQ(menu->GetState(), 7);
  EXPECT_EQ(menu->GetChosenItem(), lying);
  menu->ExecuteSecondItemChoice(0);
  ASSERT_EQ(game().commandQueue.size(), 1u);
  // The record names the item from the bag, although the scene's chosen item is the one on the
  // floor. With the stone it is the other way round: there the third field holds the item chosen
  // first.
  EXPECT_EQ(game().commandQueue.front().b, food);
  EXPECT_EQ(game().commandQueue.front().c, 9);
}

TEST_F(ItemCommandTest, MarkedRowsInTheStorageRunArePutDownOrDiscardedAsOneGroup) {
  // Marked rows have bulk commands in the storage run, so the dungeon name is switched before the
  // menu is built.
  game().dungeonName = GetBuiltinDungeonTableName(SGameResource::kStorageDungeon);
  const uint16_t first = PutInBag(0, item_category::kFood);
  const uint16_t second = PutInBag(3, item_category::kPotion);
  control.GetFactory()->SetParam(-100);
  auto menu = std::make_unique<CSceneMenu>(&control, game(), host);
  menu->PushState(2);
  // Row 3 is marked before row 0 on purpose: the records must follow the order of marking, not
  // that of the bag.
  menu->ItemList().ToggleMark(3);
  menu->ItemList().ToggleMark(0);
  menu->PushState(4);
  menu->OpenBulkCommandMenu();
  EXPECT_EQ(menu->GetCommandCodes(), (std::vector<int>{1, 3}));
  EXPECT_EQ(TopText(0), SJ("まとめて置く"));
  EXPECT_EQ(TopText(1), SJ("まとめて捨てる"));

  // Discarding asks first; yes queues the group in marking order.
  SelectWindowOf(game()).SetCursor(1);
  Press(*menu, CSceneMenu::kConfirm);
  // The bulk discard goes through the same question state as a single one, so the queue is still
  // empty here.
  EXPECT_EQ(menu->GetState(), 8);
  EXPECT_TRUE(game().commandQueue.empty());
  SelectWindowOf(game()).SetCursor(0);
  Press(*menu, CSceneMenu::kConfirm);
  // The group is two item records framed by one of kind 17 in front and one of kind 1 behind. The
  // item from slot 3 comes first, as it was marked first.
  ASSERT_EQ(game().commandQueue.size(), 4u);
  EXPECT_EQ(game().commandQueue[0].kind, 17);
  EXPECT_EQ(game().commandQueue[1].b, second);
  EXPECT_EQ(game().commandQueue[1].c, 18);
  EXPECT_EQ(game().commandQueue[2].b, first);
  EXPECT_EQ(game().commandQueue[2].c, 18);
  EXPECT_EQ(game().commandQueue[3].kind, 1);

  // Outside the storage run with nothing open there is nothing to do with marked rows.
  game().dungeonName = FirstDungeon();
  game().commandQueue.clear();
  auto plain = std::make_unique<CSceneMenu>(&control, game(), host);
  plain->PushState(2);
  // The row is marked by a direct call, so the empty command list comes from the kind of run and
  // not from a missing mark.
  plain->ItemList().ToggleMark(0);
  plain->PushState(4);
  plain->OpenBulkCommandMenu();
  EXPECT_TRUE(plain->GetCommandCodes().empty());
  // The window still opens with one line, but that line cannot be selected.
  EXPECT_FALSE(Windows().back().items.at(0).selectable);
}

TEST_F(ItemCommandTest, TheAbsorbQuestionShowsTheItemAndTheMagicItWouldGive) {
  const uint16_t sword = PutInBag(0, item_category::kWeapon);
  game().baseData.equipmentMagicRatio = 1.5;
  auto menu = CommandWindowOfFirstRow();
  // The number of windows before the question is the index of the first one it adds.
  const size_t below = Windows().size();
  menu->PushState(9);
  menu->ConfirmDiscard(true);
  const SWindowRecord& question = Windows()[below];
  ASSERT_GE(question.items.size(), 4u);
  // The cast drops the fraction: a rank value of 3 at a ratio of 1.5 gives 4.5 and is shown as 4.
  const int gain = static_cast<int>(items().GetRank(game(), items().Get(sword), false) * 1.5);
  EXPECT_EQ(question.items[1].text, SJ("獲得魔力量[") + ToFullWidthNumber(gain) + "]");
  EXPECT_EQ(question.items[2].text, SJ("魔力を吸収するとアイテムは無くなります。"));
  // The text stands 18 pixels above 96, at 78, and the answers 18 below 144, at 162, which makes
  // room for the longer text between them.
  EXPECT_EQ(question.y, 96 - 18);
  EXPECT_EQ(Windows().back().y, 144 + 18);
  SelectWindowOf(game()).SetCursor(0);
  Press(*menu, CSceneMenu::kConfirm);
  ASSERT_EQ(game().commandQueue.size(), 1u);
  // The question is shared with discarding; its argument true makes yes queue code 17 instead of
  // 18.
  EXPECT_EQ(game().commandQueue.front().c, 17);
  EXPECT_EQ(game().commandQueue.front().b, sword);
}

// The parameter is the double-size display: false draws at 320 x 240, true at 640 x 480.
class ItemComparisonScreenshotTest : public ItemCommandTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ItemComparisonScreenshotTest, TheComparisonShowsTheEquippedValueAboveTheChosenOne) {
  platform::EnsureGuiApplication();
  ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing";
  testsupport::CFakeAppServices app;
  app.doubleSize = GetParam();
  const int scale = GetParam() ? 2 : 1;

  const uint16_t chosen = PutInBag(0, item_category::kWeapon);
  const uint16_t worn = PutInBag(1, item_category::kWeapon);
  // The two weapons may be of the same kind, so the identified flag is set on one and cleared on
  // the other to make their lines differ.
  items().GetItem(worn).flags |= item_flag::kIdentified;
  // The complement is computed as an int, so it is cast back to the 16 bits of the flags.
  items().GetItem(chosen).flags &= static_cast<uint16_t>(~item_flag::kIdentified);
  // This strengthening must not show below: the last line is expected to give the plain power of
  // the kind, as the weapon is not identified.
  items().GetItem(chosen).value = 3;
  game().weapon = worn;
  auto menu = CommandWindowOfFirstRow();
  const SWindowRecord& comparison = Windows()[Windows().size() - 2];
  ASSERT_EQ(comparison.items.size(), 4u);
  EXPECT_EQ(comparison.items[0].text, SJ("攻撃力"));
  EXPECT_EQ(comparison.items[1].text, " " + ToFullWidthNumber(game().GetWeaponPower(worn, false)));
  EXPECT_EQ(comparison.items[2].text, SJ(" ▼"));
  // An unknown weapon shows its plain value and a question mark.
  EXPECT_EQ(comparison.items[3].text,
            " " + ToFullWidthNumber(items().GetItemDef(items().Get(chosen).kind).power) + SJ("？"));

  // The plane is made at the doubled size when needed, while window positions stay in 320 x 240
  // units; the counting below multiplies them by the scale.
  platform::CPlane screen(320 * scale, 240 * scale);
  menu->OnDraw(&screen);
  const std::string name = GetParam() ? "item_comparison_2x.png" : "item_comparison.png";
  ASSERT_EQ(platform::SavePlanePng(screen, (testsupport::GameScreenshotFolder() / name).string()), 0);
  // Both windows are drawn over the floor: their areas are not blank.
  auto drawn = [&](int x0, int y0, int x1, int y1) {
    // Counts pixels whose colour is not black, ignoring the top byte. The threshold grows with the
    // area, from 200 at normal size to 800 at double size.
    int n = 0;
    for (int y = y0 * scale; y < y1 * scale; ++y)
      for (int x = x0 * scale; x < x1 * scale; ++x) n += (screen.GetPixel(x, y) & 0xFFFFFF) != 0;
    return n;
  };
  EXPECT_GT(drawn(236, 152, 316, 230), 200 * scale * scale);
  EXPECT_GT(drawn(236, 20, 316, 120), 200 * scale * scale);
  GetImage(0, 1);
}

TEST_F(ItemCommandTest, ComparingTheWornWeaponShowsItsValueAboveAndNothingBelow) {
  const uint16_t worn = PutInBag(0, item_category::kWeapon);
  items().GetItem(worn).flags |= item_flag::kIdentified;
  // The same item is both the chosen row and the worn weapon, so the first command takes it off,
  // and the value below the arrow is 0 because no other weapon takes its place.
  game().weapon = worn;
  auto menu = CommandWindowOfFirstRow();
  EXPECT_EQ(TopText(0), SJ("外す"));
  const SWindowRecord& comparison = Windows()[Windows().size() - 2];
  ASSERT_EQ(comparison.items.size(), 4u);
  EXPECT_EQ(comparison.items[1].text, " " + ToFullWidthNumber(game().GetWeaponPower(worn, false)));
  EXPECT_EQ(comparison.items[3].text, " " + ToFullWidthNumber(0));
}

// Runs the screenshot test once with false and once with true, which writes one picture per
// display size.
INSTANTIATE_TEST_SUITE_P(Sizes, ItemComparisonScreenshotTest, ::testing::Bool());

}  // namespace

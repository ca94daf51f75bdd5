// The item list of the menu scene over the real game state: the bag list's pages and page
// boxes, marking rows with the mark button held, tidying the bag once per menu, the lines
// of what lies underfoot, and screenshots of the list with its icons, marks and prices.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/image_ids.h"
#include "game/markup_text.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "items/item_control.h"
#include "platform/game_window.h"
#include "platform/sjis.h"
#include "support/run_folder_fixture.h"
#include "scenes/item_list_rules.h"
#include "scenes/scene_fakes.h"
#include "scenes/scene_menu.h"
#include "shell/fake_app_services.h"
#include "shell/game_config.h"
#include "shell/image_loader.h"
#include "shell/scene_control.h"
#include "shell/settings_file.h"
#include "support/fake_game_services.h"
#include "support/game_folder_images.h"
#include "scenes/window_text_fit.h"

namespace {

using OrlendGameBase::CSceneControl;

using CRecordingSound = gamefake::FakeSound;

constexpr uint32_t kRight = 0x2000, kLeft = 0x800, kDown = 0x1000, kUp = 0x400, kMark = 0x10;
constexpr int kSwordKind = 3, kArrowKind = 91, kHerbKind = 120, kPotKind = 266;

class ItemListTest : public runtest::CRunFolderTest {
 protected:
  void SetUp() override {
    CRunFolderTest::SetUp();
    Boot(g);
    game().dungeonName.clear();  // in the camp's storage of a new game: rows may be marked
    auto sound = std::make_unique<CRecordingSound>();
    sounds = sound.get();
    game().sound = std::move(sound);
    control.SetFactory(std::make_shared<OrlendGameBase::CSceneFactoryNull>());
    keptConfig = GetGameConfig();
    GetGameConfig().itemMenuMode = 1;  // the diagonal button (0x20) tidies
    CSceneMenu::ShowSupportWindowByDefault(true);
    SPlayer& heroine = CharactersOf(game()).GetPlayer();
    heroine.x = 10;
    heroine.y = 10;
  }
  void TearDown() override {
    GetGameConfig() = keptConfig;
    CRunFolderTest::TearDown();
  }
  SGameResource& game() { return *g.game; }
  CItemControl& items() { return ItemsOf(game()); }

  uint16_t Make(int kind) {
    const uint16_t index = items().CreateItem(game(), kind, false);
    EXPECT_NE(index, 0xFFFF) << kind;
    return index;
  }
  void FillBag(const std::vector<int>& kinds) {
    game().bag.fill(0xFFFF);
    for (size_t i = 0; i < kinds.size(); ++i) game().bag[i] = Make(kinds[i]);
  }
  void PutUnderfoot(uint16_t item) {
    const ICharacter& heroine = game().GetPlayer();
    SMapCell& cell = game().map->GetCell(heroine.GetX(), heroine.GetY());
    cell.object = IMapControl::kObjectItem;
    cell.objectValue = item;
  }
  std::unique_ptr<CSceneMenu> Open(int kind) {
    control.GetFactory()->SetParam(kind);
    auto menu = std::make_unique<CSceneMenu>(&control, game(), host);
    Frame(*menu, 0);  // the menu ignores buttons held since it opened
    return menu;
  }
  static void Frame(CSceneMenu& menu, uint32_t buttons) {
    uint32_t mask = buttons;
    menu.OnMove(&mask);
  }
  // A press: the buttons for one frame, then two frames without (the label line follows a
  // cursor move in the frame after it).
  static void Press(CSceneMenu& menu, uint32_t buttons) {
    Frame(menu, buttons);
    Frame(menu, 0);
    Frame(menu, 0);
  }
  // The list window: the top level's window with a cursor.
  const SWindowRecord& ListWindow() {
    const auto& windows = SelectWindowOf(game()).Windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
      if (it->type == kWindowIconList) return *it;
    ADD_FAILURE() << "no list window";
    return windows.back();
  }
  // Sprites of the list window taken from the system sheet at y 16: the page boxes.
  std::vector<SWindowSprite> PageBoxSprites() {
    std::vector<SWindowSprite> out;
    for (const SWindowSprite& s : ListWindow().sprites)
      if (s.image == image::kSystemSheet && s.source.top == 16) out.push_back(s);
    return out;
  }
  int Tidies() const { return static_cast<int>(std::count(sounds->effects.begin(), sounds->effects.end(), 26)); }

  SGame g;
  CRecordingSound* sounds = nullptr;
  CSceneControl control;
  scenefake::CTableHost host;
  SGameConfig keptConfig;
};

TEST_F(ItemListTest, ElevenItemsAndOneUnderfootGiveThreePagesWithTheirBoxes) {
  FillBag({kSwordKind, kHerbKind, kHerbKind, kHerbKind, kHerbKind, kHerbKind, kHerbKind, kHerbKind, kHerbKind,
           kHerbKind, kPotKind});
  const uint16_t underfoot = Make(kArrowKind);
  PutUnderfoot(underfoot);
  auto menu = Open(103);
  ASSERT_EQ(menu->GetState(), 2);
  ASSERT_EQ(ListWindow().items.size(), 10u);

  // Two extra pages: the strip of three boxes ends 24 pixels left of the list's right
  // edge (16 + 224), and the marker sits on the first box.
  auto boxes = PageBoxSprites();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].source.right - boxes[0].source.left, 8 + 12);
  const int stripX = 240 - 12 - 24;
  EXPECT_EQ(boxes[0].x, stripX);
  EXPECT_EQ(boxes[1].x, stripX);

  Press(*menu, kRight);
  EXPECT_EQ(menu->GetOrderPage(), 1);
  EXPECT_EQ(ListWindow().items.size(), 1u) << "the eleventh item";
  EXPECT_EQ(PageBoxSprites()[1].x, stripX + 6);

  Press(*menu, kRight);
  EXPECT_EQ(menu->GetOrderPage(), 2);
  ASSERT_EQ(ListWindow().items.size(), 1u);
  EXPECT_EQ(ListWindow().items[0].text, items().GetFullName(items().Get(underfoot), game()));
  EXPECT_EQ(PageBoxSprites()[1].x, stripX + 12) << "the underfoot page marks the third box";

  Press(*menu, kRight);
  EXPECT_EQ(menu->GetOrderPage(), 0);
  Press(*menu, kLeft);
  EXPECT_EQ(menu->GetOrderPage(), 2);
  EXPECT_EQ(std::count(sounds->effects.begin(), sounds->effects.end(), 1), 4);
}

// A page turn puts the cursor on the first line of the new page, whichever line it was on,
// so a command chosen next acts on the item the player sees under the cursor.
TEST_F(ItemListTest, APageTurnPutsTheCursorOnTheFirstLine) {
  FillBag(std::vector<int>(16, kHerbKind));
  auto menu = Open(103);
  ASSERT_EQ(menu->GetState(), 2);
  for (int i = 0; i < 5; ++i) Press(*menu, kDown);
  ASSERT_EQ(ListWindow().cursor, 5);
  Press(*menu, kRight);
  ASSERT_EQ(menu->GetOrderPage(), 1);
  EXPECT_EQ(ListWindow().cursor, 0) << "the first line of page 2";
  EXPECT_EQ(menu->GetOrderLine(), 0);
  Press(*menu, kDown);
  Press(*menu, kLeft);
  ASSERT_EQ(menu->GetOrderPage(), 0);
  EXPECT_EQ(ListWindow().cursor, 0) << "and back on page 1";
  // Confirm now opens the commands of the first item of the page.
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 4);
  EXPECT_EQ(menu->GetOrderLine(), 0);
}

TEST_F(ItemListTest, PageBoxesFollowWhichExtraPagesExist) {
  // Ten items and nothing underfoot: no boxes, and the page keys keep page 0.
  FillBag(std::vector<int>(10, kHerbKind));
  {
    auto menu = Open(103);
    EXPECT_TRUE(PageBoxSprites().empty());
    Press(*menu, kRight);
    Press(*menu, kLeft);
    EXPECT_EQ(menu->GetOrderPage(), 0);
    EXPECT_TRUE(std::find(sounds->effects.begin(), sounds->effects.end(), 1) == sounds->effects.end());
  }
  // Only the underfoot page beside page 0: one extra box, and page 2 marks box 1.
  PutUnderfoot(Make(kSwordKind));
  auto menu = Open(103);
  auto boxes = PageBoxSprites();
  ASSERT_EQ(boxes.size(), 2u);
  const int stripX = 240 - 6 - 24;
  EXPECT_EQ(boxes[0].source.right, 126);
  Press(*menu, kRight);
  EXPECT_EQ(menu->GetOrderPage(), 2);
  EXPECT_EQ(PageBoxSprites()[1].x, stripX + 6);
}

TEST_F(ItemListTest, HoldingTheMarkButtonOverRowsTogglesEachOnce) {
  FillBag({kSwordKind, kHerbKind, kArrowKind, kHerbKind});
  auto menu = Open(103);
  // Held throughout: row 0, down to row 1, back up over row 0 and down again.
  Frame(*menu, kMark);
  Frame(*menu, kMark | kDown);
  Frame(*menu, kMark);
  Frame(*menu, kMark);
  Frame(*menu, kMark | kUp);
  Frame(*menu, kMark);
  Frame(*menu, kMark);
  Frame(*menu, kMark | kDown);
  Frame(*menu, kMark);
  Frame(*menu, kMark | kDown);
  Frame(*menu, kMark);
  Frame(*menu, kMark);
  EXPECT_EQ(menu->GetMarkedRows(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(std::count(sounds->effects.begin(), sounds->effects.end(), 114), 3);
  // Released and pressed again over row 2: it is unmarked; the order numbers close up.
  Frame(*menu, 0);
  Frame(*menu, kMark);
  Frame(*menu, 0);
  EXPECT_EQ(menu->GetMarkedRows(), (std::vector<int>{0, 1}));

  // In a dungeon the bag's rows cannot be marked.
  game().dungeonName = SJ("初心の迷宮");
  auto dungeonMenu = Open(103);
  Frame(*dungeonMenu, kMark);
  EXPECT_TRUE(dungeonMenu->GetMarkedRows().empty());
}

TEST_F(ItemListTest, TidyingFromPageOneMovesToPageZeroAndASecondTidyOnlySounds) {
  // Eleven items, two stacks of the same arrows among them: tidied they make ten.
  FillBag({kArrowKind, kHerbKind, kSwordKind, kHerbKind, kHerbKind, kHerbKind, kHerbKind, kHerbKind, kHerbKind,
           kHerbKind, kArrowKind});
  auto menu = Open(103);
  Press(*menu, kRight);
  ASSERT_EQ(menu->GetOrderPage(), 1);
  game().commandQueue.clear();

  Press(*menu, 0x20);
  EXPECT_EQ(Tidies(), 1);
  EXPECT_EQ(menu->GetOrderPage(), 0) << "ten items fit on page 0";
  EXPECT_TRUE(menu->ItemList().IsSortDone());
  EXPECT_EQ(std::count_if(game().bag.begin(), game().bag.end(), [](uint16_t b) { return b != 0xFFFF; }), 10);
  ASSERT_EQ(game().commandQueue.size(), 1u);
  EXPECT_EQ(game().commandQueue.front().kind, 4);
  EXPECT_EQ(game().commandQueue.front().b, 0xFFFF) << "the bag, for replays";
  EXPECT_EQ(items().Get(game().bag[0]).category, 1) << "weapons first";

  // The second press: the sound, nothing else (the bag stays as the player left it, the
  // marks stay, no record is queued).
  std::swap(game().bag[0], game().bag[1]);
  const auto bag = game().bag;
  Frame(*menu, kMark);
  Frame(*menu, 0);
  ASSERT_EQ(menu->GetMarkedRows().size(), 1u);
  Press(*menu, 0x20);
  EXPECT_EQ(Tidies(), 2);
  EXPECT_EQ(game().bag, bag);
  EXPECT_EQ(game().commandQueue.size(), 1u);
  EXPECT_EQ(menu->GetMarkedRows().size(), 1u);
}

TEST_F(ItemListTest, TheUnderfootLineNamesTrapsAndCirclesAndNothing) {
  game().bag.fill(0xFFFF);
  control.GetFactory()->SetParam(103);
  CSceneMenu menu(&control, game(), host);
  EXPECT_EQ(menu.ItemList().GetUnderfootKind(), 0);
  EXPECT_EQ(menu.ItemList().DescribeUnderfoot(), SJ("何も落ちていない"));
  EXPECT_EQ(ListWindow().items.size(), 1u);
  EXPECT_EQ(ListWindow().items[0].text, SJ("何も持っていない"));
  EXPECT_EQ(menu.GetOrderLine(), -1) << "an empty bag leaves no cursor";

  const ICharacter& heroine = game().GetPlayer();
  SMapCell& cell = game().map->GetCell(heroine.GetX(), heroine.GetY());
  cell.object = IMapControl::kObjectTrap;
  cell.objectValue = 330;
  EXPECT_EQ(menu.ItemList().GetUnderfootKind(), 17);
  EXPECT_EQ(menu.ItemList().GetUnderfootItem(), 0xFFFF);
  EXPECT_EQ(menu.ItemList().DescribeUnderfoot(), items().KindName(330));
  cell.object = IMapControl::kObjectWarp;
  EXPECT_EQ(menu.ItemList().DescribeUnderfoot(), items().KindName(326));
  cell.object = IMapControl::kObjectCircle;
  cell.objectValue = 225;
  EXPECT_EQ(menu.ItemList().GetUnderfootKind(), 18);
  const std::string circle = menu.ItemList().DescribeUnderfoot();
  EXPECT_EQ(circle, (items().IsKindIdentified(225) ? std::string() : std::string("#y")) + items().GetSpellCircleName(225));
}

// The list as the player sees it, at 320 x 240 shown in a 640 x 480 window and in the
// double-size display: icons, state marks, gauges, two marked rows and the price badges
// of a sale list.
// Shop goods show their buying price beside their line in the bag list, under the command
// window of a bag line, and on the underfoot page, whatever the price mode. The badge
// belongs to the list: a command window opened over it hides it where it covers it (the
// two-column window covers the badge's place, the one-column window leaves it beside it).
TEST_F(ItemListTest, ShopGoodsShowTheirPriceBadgeInTheBagAndUnderfoot) {
  platform::EnsureGuiApplication();
  ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing";
  testsupport::CFakeAppServices app;
  FillBag({kHerbKind, kHerbKind, kHerbKind, kHerbKind});
  items().GetItem(game().bag[1]).flags |= item_flag::kShopGoods;
  items().GetItem(game().bag[3]).flags |= item_flag::kShopGoods;
  const uint16_t under = Make(kHerbKind);
  items().GetItem(under).flags |= item_flag::kShopGoods;
  PutUnderfoot(under);
  struct SCase {
    const char* name;
    int kind;           // the MenuKind that opens the list
    uint32_t then;      // keys pressed after it opens
    bool twoColumns;    // the command window's layout
    bool support;       // the support window is shown beside the bag
    int state;
    int line;           // the badge's line
    bool seen;          // whether digits show beside the windows over the list
  };
  // The support window stands over the right end of the list's first two lines: their
  // badges lie under it; the fourth line's is beside it.
  const SCase cases[] = {
      {"bag list, line under the support window", 103, 0, true, true, 2, 1, false},
      {"bag list, line below the support window", 103, 0, true, true, 2, 3, true},
      {"bag list without the support window", 103, 0, true, false, 2, 1, true},
      {"underfoot page of the bag beside the support window", 103, kRight, true, true, 2, 0, false},
      {"underfoot page of the bag without the support window", 103, kRight, true, false, 2, 0, true},
      {"two-column command window over the bag", 103, 0x1, true, true, 4, 1, false},
      {"one-column command window over the bag", 103, 0x1, false, true, 4, 3, true},
      {"underfoot list with its two-column commands", 2, 0, true, true, 11, 0, false},
  };
  const bool savedLayout = GetGameConfig().twoLineItemMenu;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    GetGameConfig().twoLineItemMenu = c.twoColumns;
    CSceneMenu::ShowSupportWindowByDefault(c.support);
    auto menu = Open(c.kind);
    if (c.kind == 103) {
      for (int i = 0; i < c.line; ++i) Press(*menu, kDown);
      if (c.then == kRight) {
        Press(*menu, kRight);
        if (menu->GetOrderPage() != 2) Press(*menu, kRight);
        ASSERT_EQ(menu->GetOrderPage(), 2) << "the underfoot page";
      }
    }
    if (c.then != 0 && c.then != kRight) Press(*menu, c.then);
    ASSERT_EQ(menu->GetState(), c.state);
    const auto& prices = menu->GetOrderPrices();
    const uint16_t goods = c.kind == 2 || c.then == kRight ? under : game().bag[static_cast<size_t>(c.line)];
    ASSERT_EQ(prices[static_cast<size_t>(c.line)], items().GetPrice(game(), items().Get(goods), true, false));
    platform::CPlane badges(320, 240), none(320, 240);
    menu->OnDraw(&badges);
    if (c.line == 3 && c.support)
      ASSERT_EQ(platform::SavePlanePng(badges, (testsupport::GameScreenshotFolder() /
                                                (std::string("item_list_badges_") + (c.state == 2 ? "bag" : "commands") + ".png")).string()), 0);
    menu->ItemList().ResetPriceBadges();
    menu->OnDraw(&none);
    // The windows over the list: those stacked after it.
    std::vector<platform::Rect> covers;
    const auto& windows = SelectWindowOf(game()).Windows();
    bool afterList = false;
    for (const SWindowRecord& w : windows) {
      if (afterList) covers.push_back(w.ScreenRect());
      if (&w == &ListWindow()) afterList = true;
    }
    if (c.state != 2) ASSERT_FALSE(covers.empty()) << "a command window beside the list";
    int inside = 0;
    int beside = 0;
    for (int y = 20; y < 230; ++y)
      for (int x = 160; x < 240; ++x) {
        // The other line's badge is no part of this case.
        const int line = (y - 29) / 18;
        if (y >= 29 && line != c.line && c.state == 2) continue;
        if (badges.GetPixel(x, y) == none.GetPixel(x, y)) continue;
        const bool covered = std::any_of(covers.begin(), covers.end(), [&](const platform::Rect& r) {
          return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        });
        ++(covered ? inside : beside);
      }
    EXPECT_EQ(inside, 0) << "no digit is drawn over a window that covers the list";
    if (c.seen) EXPECT_GT(beside, 20) << "the badge's digits are drawn";
    else EXPECT_EQ(beside, 0);
  }
  GetGameConfig().twoLineItemMenu = savedLayout;
  CSceneMenu::ShowSupportWindowByDefault(true);
}

TEST_F(ItemListTest, ScreenshotsShowIconsMarksGaugesAndPriceBadges) {
  platform::EnsureGuiApplication();
  ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing";
  testsupport::CFakeAppServices app;
  FillBag({kSwordKind, kHerbKind, kArrowKind, kPotKind, kHerbKind});
  SItem& sword = items().GetItem(game().bag[0]);
  sword.flags |= item_flag::kIdentified | item_flag::kRankKnown | item_flag::kCursed;
  game().weapon = game().bag[0];
  SItem& herb = items().GetItem(game().bag[1]);
  herb.wear = 1;  // a worn potion: its strengthening chance 98 in red
  items().GetItem(game().bag[4]).flags |= item_flag::kShopGoods | item_flag::kRankKnown;
  items().GetItem(game().bag[2]).flags |= item_flag::kProtected;

  for (int doubled = 0; doubled < 2; ++doubled) {
    app.doubleSize = doubled == 1;
    auto menu = Open(103);
    Frame(*menu, kMark);
    Frame(*menu, kDown);
    Frame(*menu, 0);
    Frame(*menu, 0);
    Frame(*menu, kMark);
    Frame(*menu, 0);
    ASSERT_EQ(menu->GetMarkedRows(), (std::vector<int>{0, 1}));
    const int s = doubled ? 2 : 1;
    platform::CPlane shown(320 * s, 240 * s);
    menu->OnDraw(&shown);

    // The sword's row: the weapon icon (category 1 of image 10) and the equipped mark.
    const auto& sprites = ListWindow().sprites;
    const auto has = [&](int image, int left, int top) {
      return std::any_of(sprites.begin(), sprites.end(), [&](const SWindowSprite& sp) {
        return sp.image == image && sp.source.left == left && sp.source.top == top;
      });
    };
    EXPECT_TRUE(has(10, 112, 128 + 16)) << "weapon icon";
    EXPECT_TRUE(has(10, 112, 128)) << "equipped mark";
    EXPECT_TRUE(has(10, 120, 136)) << "cursed mark";
    EXPECT_TRUE(has(10, 96, 136)) << "protected mark";
    EXPECT_TRUE(has(10, 208, 240)) << "shop tag";
    EXPECT_TRUE(has(11010, 72 + 5 * 9, 36) && has(11010, 72 + 5 * 8, 36)) << "the worn potion's chance 98 in red";
    const std::string name = doubled ? "item_list_double.png" : "item_list.png";
    platform::CPlane big(640, 480);
    if (doubled) big = shown;
    else platform::BltScaled(big, shown, platform::BltOp::kCopy, 0, 0, 640, 480);
    ASSERT_EQ(platform::SavePlanePng(big, (testsupport::GameScreenshotFolder() / name).string()), 0);
    std::set<uint32_t> colours;
    for (int y = 20 * s; y < 210 * s; y += 2)
      for (int x = 16 * s; x < 240 * s; x += 2) colours.insert(shown.GetPixel(x, y) & 0xFFFFFF);
    EXPECT_GT(colours.size(), 30u) << "icons, text and marks";

    // The same bag as the list of a sale: selling prices beside the rows whose rank is
    // known, the shop goods' price in their own colour.
    SelectWindowOf(game()).CloseAll();
    menu->PushState(73);
    menu->ItemList().OpenSellList(false);
    Frame(*menu, kMark);
    Frame(*menu, 0);
    const auto& prices = menu->GetOrderPrices();
    EXPECT_EQ(prices[0], items().GetPrice(game(), items().Get(game().bag[0]), false, false));
    EXPECT_EQ(prices[1], -1) << "rank unknown";
    EXPECT_EQ(prices[4], items().GetPrice(game(), items().Get(game().bag[4]), true, false)) << "shop goods";
    platform::CPlane withoutBadges(320 * s, 240 * s), sale(320 * s, 240 * s);
    menu->OnDraw(&sale);
    menu->ItemList().ResetPriceBadges();
    menu->OnDraw(&withoutBadges);
    int differing = 0;
    for (int y = 0; y < 240 * s; ++y)
      for (int x = 240 * s; x < 320 * s; ++x) differing += sale.GetPixel(x, y) != withoutBadges.GetPixel(x, y);
    EXPECT_GT(differing, 20 * s * s) << "the badges' digits";
    const std::string saleName = doubled ? "item_sale_list_double.png" : "item_sale_list.png";
    if (doubled) big = sale;
    else platform::BltScaled(big, sale, platform::BltOp::kCopy, 0, 0, 640, 480);
    ASSERT_EQ(platform::SavePlanePng(big, (testsupport::GameScreenshotFolder() / saleName).string()), 0);
  }
  GetImage(0, 1);
}

TEST_F(ItemListTest, AnOpenedPotTurnsToTheNextPotAndCancelGoesBackToItsCommands) {
  FillBag({kSwordKind, kPotKind, kHerbKind, kPotKind});
  const uint16_t first = game().bag[1], second = game().bag[3];
  items().PutIntoPot(game(), items().GetItem(first), Make(kHerbKind));
  auto menu = Open(103);
  Press(*menu, kDown);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 4) << "the pot's command window";
  const auto& codes = menu->GetCommandCodes();
  const auto look = std::find(codes.begin(), codes.end(), 4);
  ASSERT_NE(look, codes.end()) << "a pot can be looked into";
  SelectWindowOf(game()).SetCursor(static_cast<int>(look - codes.begin()));
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 3);
  EXPECT_EQ(menu->GetOpenPot(), first);
  EXPECT_EQ(ListWindow().items.size(), 1u) << "the herb inside";

  Press(*menu, kRight);
  EXPECT_EQ(menu->GetOpenPot(), second) << "the next pot of the bag";
  EXPECT_EQ(menu->GetOrderLine(), 3);
  EXPECT_EQ(ListWindow().items[0].text, SJ("何も入っていない"));
  Press(*menu, kRight);
  EXPECT_EQ(menu->GetOpenPot(), first) << "around the bag";

  Press(*menu, 0x2);
  EXPECT_EQ(menu->GetState(), 4);
  EXPECT_EQ(menu->GetOpenPot(), 0xFFFF);
  EXPECT_FALSE(menu->GetCommandCodes().empty()) << "the command window of the pot again";
  Press(*menu, 0x2);
  Press(*menu, 0x2);
  EXPECT_EQ(menu->GetState(), 0) << "back out of the bag list";
}

TEST_F(ItemListTest, CompositionTakesTwoMarkedRowsOrAMaterialFromTheChooser) {
  FillBag({kSwordKind, kSwordKind, kHerbKind});
  auto menu = Open(103);
  const auto openComposition = [&] {
    SelectWindowOf(game()).CloseAll();
    menu->PushState(46);
    menu->ItemList().ShowItemChooser(false, SJ("合成元のアイテムを選択して下さい"), -1);
    Frame(*menu, 0);
  };
  const int price = items().GetCompositionMpCost(game(), game().bag[0], game().bag[1]);
  const int expected = game().GetMagicPower() < price ? 49 : 48;

  // Two marks: a third row cannot join them; confirm asks at once.
  openComposition();
  Frame(*menu, kMark);
  Frame(*menu, 0);
  Press(*menu, kDown);
  Frame(*menu, kMark);
  Frame(*menu, 0);
  Press(*menu, kDown);
  Frame(*menu, kMark);
  Frame(*menu, 0);
  EXPECT_EQ(menu->GetMarkedRows(), (std::vector<int>{0, 1}));
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), expected);
  const auto& question = SelectWindowOf(game()).Windows();
  const size_t textWindow = expected == 48 ? question.size() - 2 : question.size() - 1;
  ASSERT_FALSE(question[textWindow].items.empty());
  EXPECT_EQ(question[textWindow].items[0].text, items().GetFullName(items().Get(game().bag[0]), game()));
  if (expected == 49) { EXPECT_EQ(question[textWindow].items[3].text, SJ("魔力が足りません。")); }

  // No marks: the chosen row becomes the base and the chooser of the material follows.
  while (menu->GetState() != 0 && menu->GetState() != 2) menu->PopState();
  openComposition();
  while (menu->GetOrderLine() > 0) Press(*menu, kUp);  // the list opens where the bag's cursor was
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 47);
  const auto& windows = SelectWindowOf(game()).Windows();
  EXPECT_TRUE(std::any_of(windows.begin(), windows.end(), [](const SWindowRecord& w) {
    return w.x == 0 && w.y == 24 && !w.items.empty() && w.items[0].text == SJ("素材");
  })) << "the chooser's tag";
  EXPECT_FALSE(ListWindow().items[0].selectable) << "the base itself";
  Press(*menu, kDown);
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), expected);
}

// The support window beside the bag list stays inside the screen, its lines whole, for a
// sword with abilities, a pot holding items and an item with nothing to show.
TEST_F(ItemListTest, TheSupportWindowStaysInsideTheScreenWithItsLinesWhole) {
  platform::EnsureGuiApplication();  // the game's own text width
  FillBag({kSwordKind, kPotKind, kHerbKind});
  SItem& sword = items().GetItem(game().bag[0]);
  items().Identify(sword, false);
  for (const char* name : {"守り刀", "逆境の剣", "修練の木刀"}) items().AddAbility(sword, items().FindAbilityByName(SJ(name)));
  SItem& pot = items().GetItem(game().bag[1]);
  ASSERT_GT(pot.GetValue(), 0);
  ASSERT_EQ(items().PutIntoPot(game(), pot, Make(kSwordKind)), 0);
  ASSERT_EQ(items().PutIntoPot(game(), pot, Make(kHerbKind)), 0);
  auto menu = Open(103);
  struct SCase {
    const char* name;
    size_t rows;
  };
  for (const SCase& c : {SCase{"sword", 3}, SCase{"pot", 2}, SCase{"herb", 1}}) {
    SCOPED_TRACE(c.name);
    const SWindowRecord& support = SelectWindowOf(game()).Windows().back();
    EXPECT_LE(support.x + support.width, 320) << "inside the screen";
    EXPECT_LE(support.x, 200);
    EXPECT_EQ(support.items.size(), c.rows) << "the lines the window shows";
    // Item names fit; an ability's text can be longer than any window beside the list.
    if (std::string(c.name) != "sword")
      for (const std::string& overflow : window_text_fit::Overflows(support)) ADD_FAILURE() << overflow;
    else EXPECT_EQ(support.width, 160) << "as wide as the window may be";
    for (const SWindowSprite& icon : support.sprites) EXPECT_GE(icon.x, support.x) << "icons inside the window";
    Press(*menu, kDown);
  }
}

TEST_F(ItemListTest, TheSupportButtonHidesAndShowsTheWindowBesideTheList) {
  FillBag({kSwordKind, kPotKind, kHerbKind, kHerbKind, kHerbKind, kHerbKind, kHerbKind, kHerbKind, kHerbKind,
           kHerbKind, kHerbKind});
  auto menu = Open(103);
  const size_t shown = SelectWindowOf(game()).Windows().size();
  const auto supportX = [&] { return SelectWindowOf(game()).Windows().back().x; };
  EXPECT_EQ(supportX(), 200) << "the support window is the last one";
  Press(*menu, 0x80);
  EXPECT_FALSE(CSceneMenu::IsSupportWindowShown());
  EXPECT_EQ(SelectWindowOf(game()).Windows().size(), shown - 1);
  // Turning the page and moving the cursor keep the windows as they are.
  Press(*menu, kRight);
  Press(*menu, kLeft);
  Press(*menu, kDown);
  EXPECT_EQ(SelectWindowOf(game()).Windows().size(), shown - 1);
  Press(*menu, 0x80);
  EXPECT_TRUE(CSceneMenu::IsSupportWindowShown());
  EXPECT_EQ(SelectWindowOf(game()).Windows().size(), shown);
  Press(*menu, kRight);
  Press(*menu, kLeft);
  EXPECT_EQ(SelectWindowOf(game()).Windows().size(), shown);
  EXPECT_EQ(supportX(), 200);
  // The label line follows the cursor: the pot's rank line on row 1.
  EXPECT_EQ(menu->GetOrderLine(), 0);
  Press(*menu, kDown);
  const auto& windows = SelectWindowOf(game()).Windows();
  EXPECT_EQ(windows[windows.size() - 2].items[0].text, items().FormatShopLabel(items().Get(game().bag[1]), game()));
}

// Looking into a pot: its list is narrower than the support window beside the bag list, so
// the support window steps aside while the pot is open (nothing of it is left at the list's
// edge) and comes back, for the pot, when the pot is closed.
TEST_F(ItemListTest, LookingIntoAPotLeavesNoPieceOfTheSupportWindowBesideItsList) {
  FillBag({kPotKind, kHerbKind});
  auto menu = Open(103);
  const auto supportShown = [&] {
    for (const SWindowRecord& w : SelectWindowOf(game()).Windows())
      if (w.x == 200 && w.y == 32) return true;
    return false;
  };
  ASSERT_TRUE(supportShown());
  Press(*menu, 0x1);  // the pot's commands
  ASSERT_EQ(menu->GetState(), kMenuStateItemCommand);
  Press(*menu, 0x1);  // "見る"
  ASSERT_EQ(menu->GetState(), kMenuStatePotContents);
  EXPECT_FALSE(supportShown()) << "no support window under the pot's list";
  Press(*menu, 0x2);
  EXPECT_EQ(menu->GetState(), kMenuStateItemCommand);
  EXPECT_TRUE(supportShown()) << "back beside the bag list under the commands";
  Press(*menu, 0x2);
  EXPECT_EQ(menu->GetState(), kMenuStateBagList);
  EXPECT_EQ(SelectWindowOf(game()).Windows().back().x, 200) << "the support window is the last one again";
  EXPECT_EQ(SelectWindowOf(game()).Windows().back().height, 18 * items().Get(game().bag[0]).GetValue() + 12)
      << "it has the pot's rows";
}

TEST_F(ItemListTest, TheUnderfootMenuListsTheItemThereWithItsCommands) {
  FillBag({kHerbKind});
  {
    auto menu = Open(2);
    EXPECT_EQ(menu->GetState(), 11);
    EXPECT_EQ(SelectWindowOf(game()).Windows().back().items[0].text, SJ("何も落ちていない"));
  }
  const uint16_t arrows = Make(kArrowKind);
  items().GetItem(arrows).flags |= item_flag::kShopGoods;
  PutUnderfoot(arrows);
  auto menu = Open(2);
  EXPECT_EQ(menu->GetState(), 11);
  EXPECT_EQ(menu->GetOrderPage(), 2);
  ASSERT_EQ(ListWindow().items.size(), 1u);
  EXPECT_EQ(ListWindow().items[0].text, items().GetFullName(items().Get(arrows), game()));
  const auto& codes = menu->GetCommandCodes();
  EXPECT_NE(std::find(codes.begin(), codes.end(), 8), codes.end()) << "pick up";
  EXPECT_EQ(menu->GetOrderPrices()[0], items().GetPrice(game(), items().Get(arrows), true, false))
      << "the shop's price of the goods underfoot";
}

TEST_F(ItemListTest, RowTextsGreyWhatTheKeepersListsCannotTake) {
  FillBag({kSwordKind, kHerbKind, 305});
  auto menu = Open(103);
  const SItem& sword = items().Get(game().bag[0]);
  const SItem& herb = items().Get(game().bag[1]);
  const SItem& soul = items().Get(game().bag[2]);
  ASSERT_EQ(soul.category, 13);
  const auto grey = [&](const SItem& r) { return menu->ItemList().FormatItemRow(r, false, false).rfind("#n", 0) == 0; };
  struct Case {
    int state;
    bool sword, herb, soul;
  };
  for (const Case& c : {Case{2, false, false, false}, Case{96, false, true, true}, Case{97, true, true, false},
                        Case{98, false, true, false}}) {
    menu->PushState(c.state);
    EXPECT_EQ(grey(sword), c.sword) << c.state;
    EXPECT_EQ(grey(herb), c.herb) << c.state;
    EXPECT_EQ(grey(soul), c.soul) << c.state;
    menu->PopState();
  }
  // Shop goods are grey in the sale lists, and any row when asked.
  items().GetItem(game().bag[1]).flags |= item_flag::kShopGoods;
  EXPECT_EQ(menu->ItemList().FormatItemRow(herb, true, false).rfind("#n", 0), 0u);
  EXPECT_EQ(menu->ItemList().FormatItemRow(sword, false, true), "#n" + items().GetFullName(sword, game()));
  EXPECT_EQ(menu->ItemList().FormatItemRow(sword, true, false),
            itemlist::ItemColorCode(game(), sword) + items().GetFullName(sword, game()));
}

// ------------------------------------------------------------------ the description window

class ItemDescriptionTest : public ItemListTest {
 protected:
  // The description of the item in a bag list of its own; the body window's items.
  const std::vector<SWindowItem>& Describe(CSceneMenu& menu, uint16_t item, int page = 0) {
    SelectWindowOf(game()).CloseAll();
    menu.SetDescribedItem(item, page);
    menu.ItemList().ShowItemDescription(false);
    const auto& windows = SelectWindowOf(game()).Windows();
    EXPECT_GE(windows.size(), 2u);
    return windows[windows.size() - 2].items;
  }
  static std::vector<std::string> Texts(const std::vector<SWindowItem>& items) {
    std::vector<std::string> out;
    for (const SWindowItem& i : items) out.push_back(i.text);
    return out;
  }
  static bool HasLine(const std::vector<SWindowItem>& items, const std::string& text) {
    return std::any_of(items.begin(), items.end(), [&](const SWindowItem& i) { return i.text == text; });
  }
};

TEST_F(ItemDescriptionTest, AFrozenScrollShowsOnlyItsFixedExplanation) {
  FillBag({150});
  auto menu = Open(103);
  const uint16_t scroll = game().bag[0];
  items().GetItem(scroll).flags |= item_flag::kFrozen | item_flag::kWet;
  const auto body = Texts(Describe(*menu, scroll));
  EXPECT_EQ(body, (std::vector<std::string>{SJ("凍ってしまった巻物。"), SJ("どんな効果かわからず、読むこともできない。"),
                                             SJ("持ったまま次のフロアへ移動すると溶ける。")}))
      << "frozen is told before wet, without bracket line or kind text";
  const auto& title = SelectWindowOf(game()).Windows().back();
  EXPECT_EQ(title.items[0].text, items().GetFullName(items().Get(scroll), game()));
}

TEST_F(ItemDescriptionTest, AnUnidentifiedWornPotionTellsItsChanceAndHowItIsUsed) {
  FillBag({kHerbKind});
  auto menu = Open(103);
  const uint16_t potion = game().bag[0];
  ASSERT_FALSE(items().IsKindNameShown(items().Get(potion))) << "potions start unidentified";
  items().GetItem(potion).wear = 1;
  const auto& body = Describe(*menu, potion);
  ASSERT_EQ(body.size(), 3u);
  EXPECT_EQ(body[0].text, SJ("強化確率：９８％"));
  EXPECT_EQ(body[0].color, GetMarkupColor('r'));
  EXPECT_EQ(body[1].text, SJ("識別されていないので効果はわからない。"));
  EXPECT_EQ(body[2].text, SJ("飲むと特別な効果を発揮する。"));

  // Identified, the same potion tells its kind, its category's use and its own text.
  items().Identify(items().GetItem(potion), false);
  ASSERT_TRUE(items().IsKindNameShown(items().Get(potion)));
  const auto& known = Describe(*menu, potion);
  ASSERT_GE(known.size(), 3u);
  EXPECT_EQ(known[0].text, "[" + items().KindName(kHerbKind) + "]");
  EXPECT_TRUE(HasLine(known, SJ("【飲むと自分に特別な効果が起こる"))) << Texts(known).size();
}

TEST_F(ItemDescriptionTest, ASwordOverItsCapacityShowsTheLimitBrokenWithPages) {
  FillBag({kSwordKind, 55});
  auto menu = Open(103);
  SItem& sword = items().GetItem(game().bag[0]);
  items().Identify(sword, false);
  for (const char* name : {"守り刀", "逆境の剣", "修練の木刀"}) {
    const uint16_t id = items().FindAbilityByName(SJ(name));
    ASSERT_NE(id, 0xFFFF) << name;
    items().AddAbility(sword, id);
  }
  sword.slotCount = 1;
  const int cost = itemlist::ItemAbilityCost(game(), sword);
  ASSERT_GT(cost, 1);
  const auto& body = Describe(*menu, game().bag[0]);
  const auto over = std::find_if(body.begin(), body.end(), [](const SWindowItem& i) {
    return i.text.find(SJ("!限界突破!")) != std::string::npos;
  });
  ASSERT_NE(over, body.end());
  EXPECT_EQ(over->color, GetMarkupColor('p'));
  char expected[64];
  std::snprintf(expected, sizeof expected, "%s:%3d/1   !", SJ("器").c_str(), cost);
  EXPECT_EQ(over->text.rfind(expected, 0), 0u) << over->text;
  EXPECT_EQ(menu->GetDescriptionPageCount(), 2) << "the ability pages";
  // The list of its abilities on page 2.
  const auto& list = Describe(*menu, game().bag[0], 2);
  EXPECT_EQ(list.size(), 3u);

  // A shield without abilities, whose kind is no shield ability, has no page boxes.
  Describe(*menu, game().bag[1]);
  EXPECT_EQ(items().Get(game().bag[1]).category, 2);
  if (!CharactersOf(game()).GetAbilities()->HasAbility(2, 55)) { EXPECT_EQ(menu->GetDescriptionPageCount(), 0); }
}

TEST_F(ItemDescriptionTest, UnderfootOnlyTrapsAndCirclesAreDescribedAndAWarpIsItsKind) {
  FillBag({kHerbKind});
  auto menu = Open(103);
  SelectWindowOf(game()).CloseAll();
  menu->SetDescribedItem(0xFFFF, 0);
  menu->ItemList().ShowItemDescription(false);
  EXPECT_TRUE(SelectWindowOf(game()).Windows().empty()) << "nothing underfoot: nothing shown";
  PutUnderfoot(game().bag[0]);
  menu->ItemList().ShowItemDescription(false);
  EXPECT_TRUE(SelectWindowOf(game()).Windows().empty()) << "an item underfoot is described through its index";

  const ICharacter& heroine = game().GetPlayer();
  SMapCell& cell = game().map->GetCell(heroine.GetX(), heroine.GetY());
  cell.object = IMapControl::kObjectWarp;
  cell.objectValue = 0;
  const auto& body = Describe(*menu, 0xFFFF);
  ASSERT_FALSE(body.empty());
  EXPECT_EQ(body[0].text, "[" + items().KindName(326) + "]");
  EXPECT_TRUE(HasLine(body, SJ("【踏むと作動する】")));
}

// Every kind the catalogue can describe, its own text broken where the window needs it,
// stays inside the description window together with its name, numbers, category line and
// the tails some categories add.
TEST_F(ItemDescriptionTest, EveryKindsDescriptionFitsTheWindow) {
  platform::EnsureGuiApplication();  // the game's own text width
  auto menu = Open(103);
  menu->PushState(30);  // the catalogue's description of a kind
  int described = 0;
  for (int kind = 1; kind < items().GetDefinitionCount(); ++kind) {
    if (items().GetItemDef(kind).name.empty()) continue;
    SelectWindowOf(game()).CloseAll();
    menu->SetDescribedItem(static_cast<uint16_t>(kind), 0);
    menu->ItemList().ShowItemDescription(false);
    const auto& windows = SelectWindowOf(game()).Windows();
    ASSERT_GE(windows.size(), 2u) << kind;
    const SWindowRecord& body = windows[windows.size() - 2];
    for (const std::string& overflow : window_text_fit::Overflows(body))
      ADD_FAILURE() << sjis::ToUtf8(items().GetItemDef(kind).name) << ": " << overflow;
    ++described;
  }
  EXPECT_GT(described, 250);
}

// The numbers line of a strengthened weapon or shield, with its strengthening chance, fits
// the description window for every kind, at the widest numbers the line can show.
TEST_F(ItemDescriptionTest, TheNumbersLineWithAStrengtheningChanceFitsForEveryWeaponAndShield) {
  platform::EnsureGuiApplication();  // the game's own text width
  auto menu = Open(103);
  int described = 0;
  for (int kind = 1; kind < items().GetDefinitionCount(); ++kind) {
    const SItemDef& def = items().GetItemDef(kind);
    if (def.name.empty() || (def.category != 1 && def.category != 2)) continue;
    FillBag({kind});
    SItem& r = items().GetItem(game().bag[0]);
    items().Identify(r, false);
    r.value = static_cast<int16_t>(r.wear + 5);
    ASSERT_LT(r.GetStrengthenChance(), 100) << kind;
    const auto& body = Describe(*menu, game().bag[0]);
    ASSERT_FALSE(body.empty());
    const auto& windows = SelectWindowOf(game()).Windows();
    for (const std::string& overflow : window_text_fit::Overflows(windows[windows.size() - 2]))
      ADD_FAILURE() << sjis::ToUtf8(def.name) << ": " << overflow;
    ++described;
  }
  EXPECT_GT(described, 50);
}

// A described sword with its abilities, at 320 x 240 in a 640 x 480 window and in the
// double-size display.
TEST_F(ItemDescriptionTest, ScreenshotsOfADescription) {
  platform::EnsureGuiApplication();
  ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing";
  testsupport::CFakeAppServices app;
  FillBag({kSwordKind});
  SItem& sword = items().GetItem(game().bag[0]);
  items().Identify(sword, false);
  items().AddAbility(sword, items().FindAbilityByName(SJ("守り刀")));
  sword.slotCount = 3;
  for (int doubled = 0; doubled < 2; ++doubled) {
    app.doubleSize = doubled == 1;
    auto menu = Open(103);
    Describe(*menu, game().bag[0]);
    const int s = doubled ? 2 : 1;
    platform::CPlane shown(320 * s, 240 * s);
    menu->OnDraw(&shown);
    platform::CPlane big(640, 480);
    if (doubled) big = shown;
    else platform::BltScaled(big, shown, platform::BltOp::kCopy, 0, 0, 640, 480);
    const std::string name = doubled ? "item_description_double.png" : "item_description.png";
    ASSERT_EQ(platform::SavePlanePng(big, (testsupport::GameScreenshotFolder() / name).string()), 0);
    // The page boxes of the ability pages beside the body's top right corner.
    const auto& sprites = SelectWindowOf(game()).Windows()[0].sprites;
    EXPECT_TRUE(std::any_of(sprites.begin(), sprites.end(),
                            [](const SWindowSprite& sp) { return sp.image == 11010 && sp.source.left == 104; }));
  }
  GetImage(0, 1);
}

}  // namespace

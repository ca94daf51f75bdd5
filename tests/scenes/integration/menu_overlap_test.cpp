// Windows of the dungeon's menus that must not lie under one another, drawn by the menu
// scene over the real game state and the generated images: the message window a run
// leaves shown when a menu opens stays off the windows of the bag list, the equipment
// comparison, the item description, the command menu's status panel and the result
// screen (and stays shown beside a question that is placed above it); the command window
// of a shield leaves the comparison below it free; and the cursor of a short choice
// window stands left of its lines' first character.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/markup_text.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "items/item_control.h"
#include "platform/game_window.h"
#include "platform/plane.h"
#include "platform/sjis.h"
#include "platform/text_plane.h"
#include "records/ranking_book.h"
#include "records/recorded_run.h"
#include "scenes/scene_fakes.h"
#include "scenes/scene_menu.h"
#include "shell/fake_app_services.h"
#include "shell/game_config.h"
#include "shell/global_config.h"
#include "shell/image_loader.h"
#include "shell/scene_control.h"
#include "support/game_folder_images.h"
#include "support/run_folder_fixture.h"

namespace menu_overlap_test {

using OrlendGameBase::CSceneControl;

constexpr uint32_t kConfirm = 0x1, kDown = 0x1000;
constexpr int kSwordKind = 3, kHerbKind = 120;

struct SBox {
  int x = 0, y = 0, w = 0, h = 0;
  bool Meets(const SBox& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

SBox BoxOf(const SWindowRecord& w) { return {w.x, w.y, w.width, w.height}; }

// Where the message window stands on the screen with its line count.
SBox MessageBox(const CMessageWindow& m) {
  return {16, 216 - 16 * m.LineCount(), 288, (m.LineCount() + 1) * 16};
}

class CRunHost : public scenefake::CTableHost {
 public:
  bool IsSceneAvailable(int id) const override { return id == 2 || id == 3 || id == 5; }
};

class MenuOverlapTest : public runtest::CRunFolderTest {
 protected:
  void SetUp() override {
    CRunFolderTest::SetUp();
    platform::EnsureGuiApplication();
    images = !testsupport::InstallGameFolderImages().empty();
    control.SetFactory(std::make_shared<OrlendGameBase::CSceneFactoryNull>());
    host.rankings = &book;
    GetGlobalConfig().setupDone = true;
    keptConfig = GetGameConfig();
    CSceneMenu::ShowSupportWindowByDefault(true);
  }
  void TearDown() override {
    GetGameConfig() = keptConfig;
    GetImage(0, 1);
    CRunFolderTest::TearDown();
  }
  SGameResource& game() { return *g.game; }
  CItemControl& items() { return ItemsOf(game()); }

  // A run of the first dungeon on its first floor, the heroine on a cell with nothing on it.
  void StartRun() {
    Boot(g);
    CRecordedRun run(game());
    ASSERT_EQ(run.Start(1, "Aki", FirstDungeon(), 2024, 5), 0);
    const ICharacter& heroine = game().GetPlayer();
    SMapCell& cell = game().map->GetCell(heroine.GetX(), heroine.GetY());
    cell.object = 0;
  }
  int FirstKindOf(int category) {
    for (int kind = 1; kind < items().GetDefinitionCount(); ++kind)
      if (items().GetItemDef(kind).category == category && !items().GetItemDef(kind).name.empty()) return kind;
    ADD_FAILURE() << "no kind of category " << category;
    return 0;
  }
  void FillBag(const std::vector<int>& kinds) {
    game().bag.fill(0xFFFF);
    for (size_t i = 0; i < kinds.size(); ++i) {
      game().bag[i] = items().CreateItem(game(), kinds[i], false);
      ASSERT_NE(game().bag[i], 0xFFFF) << kinds[i];
    }
  }
  // Two lines of the run's last events in the message window, shown in full.
  void ShowMessages() {
    CMessageWindow& m = MessageWindowOf(game());
    m.SetLineCount(2);
    m.AddMessage(SJ("ちびコウモリから"), -1, 0, true);
    m.AddMessage(SJ("3のダメージを受けた。"), -1, 0, true);
    for (int i = 0; i < 60; ++i) m.Update(0, game(), nullptr);
    ASSERT_TRUE(m.IsShown());
    ASSERT_EQ(m.Opacity(), 255);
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
  static void Press(CSceneMenu& menu, uint32_t buttons) {
    Frame(menu, buttons);
    Frame(menu, 0);
    Frame(menu, 0);
  }
  // The screen as the menu draws it, saved for review at 640 x 480 under the name.
  platform::CPlane Draw(CSceneMenu& menu, const std::string& name) {
    platform::CPlane shown(320, 240);
    menu.OnDraw(&shown);
    if (!name.empty()) {
      platform::CPlane big(640, 480);
      platform::BltScaled(big, shown, platform::BltOp::kCopy, 0, 0, 640, 480);
      EXPECT_EQ(platform::SavePlanePng(big, (testsupport::GameScreenshotFolder() / name).string()), 0);
    }
    return shown;
  }
  // Pixels of the box that differ between the screen with the message window shown and
  // the same screen without it (hidden for the comparison only).
  int MessageMarks(CSceneMenu& menu, const SBox& box, const std::string& name) {
    const platform::CPlane with = Draw(menu, name);
    CMessageWindow& m = MessageWindowOf(game());
    m.HideNow();
    const platform::CPlane without = Draw(menu, "");
    EXPECT_EQ(m.Opacity(), 0);
    int differing = 0;
    for (int y = box.y; y < box.y + box.h && y < 240; ++y)
      for (int x = box.x; x < box.x + box.w && x < 320; ++x) differing += with.GetPixel(x, y) != without.GetPixel(x, y);
    ShowMessages();  // shown again for what the test draws next
    return differing;
  }
  const SWindowRecord* WindowAt(int x, int y) {
    for (const SWindowRecord& w : SelectWindowOf(game()).Windows())
      if (w.x == x && w.y == y) return &w;
    return nullptr;
  }

  SGame g;
  bool images = false;
  testsupport::CFakeAppServices app;
  CSceneControl control;
  CRunHost host;
  CRankingBook book;
  SGameConfig keptConfig;
};

// Each menu opened with the run's last two messages still shown: the window named keeps
// every pixel it has without the message window, which stands below it on the screen.
TEST_F(MenuOverlapTest, TheMessageWindowLeavesTheMenusWindowsAsTheyAre) {
  StartRun();
  ASSERT_TRUE(images) << "generated images missing";
  const int shieldKind = FirstKindOf(item_category::kShield);
  struct SCase {
    const char* what;
    const char* shot;
    int kind;
    std::function<void(CSceneMenu&)> reach;
    int x, y;  // the window that must stay as it is
  };
  const std::vector<SCase> cases = {
      {"the bag list's label line", "overlap_bag_label.png", 103, [](CSceneMenu&) {}, 16, 208},
      {"the command menu's status panel", "overlap_status_panel.png", 0, [](CSceneMenu&) {}, 10, 150},
      {"the shield's comparison", "overlap_comparison.png", 103,
       [](CSceneMenu& menu) { Press(menu, kConfirm); }, 236, 152},
      {"the item description", "overlap_description.png", 103,
       [this](CSceneMenu& menu) {
         menu.SetDescribedItem(game().bag[1], 0);
         menu.ItemList().ShowItemDescription(false);
       },
       15, 40},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    SelectWindowOf(game()).CloseAll();
    FillBag({shieldKind, kHerbKind});
    game().shield = 0xFFFF;
    ShowMessages();
    auto menu = Open(c.kind);
    c.reach(*menu);
    const SWindowRecord* w = WindowAt(c.x, c.y);
    ASSERT_NE(w, nullptr) << "no window at " << c.x << "," << c.y;
    const SBox box = BoxOf(*w);
    ASSERT_TRUE(box.Meets(MessageBox(MessageWindowOf(game())))) << "the case puts the window where the messages are";
    EXPECT_EQ(MessageMarks(*menu, box, c.shot), 0) << "the message window is drawn over it";
  }
}

// The result screen at the end of a run: its shield line (the eleventh row) and every other
// row stay readable although the run's last message is still shown.
TEST_F(MenuOverlapTest, TheResultScreensShieldLineIsNotCovered) {
  Boot(g);
  CRecordedRun run(game());
  ASSERT_EQ(run.Start(1, "Aki", FirstDungeon(), 2024, 5), 0);
  const uint16_t shield = items().CreateItem(game(), FirstKindOf(item_category::kShield), false);
  game().bag.fill(0xFFFF);
  game().bag[0] = shield;
  game().shield = shield;
  run.GiveUp();
  ASSERT_TRUE(images) << "generated images missing";
  ShowMessages();
  auto menu = Open(kMenuKindResult);
  ASSERT_EQ(menu->GetState(), 142);
  const SWindowRecord* record = WindowAt(16, 8);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->rows, 12);
  ASSERT_GT(record->items.size(), 10u);
  EXPECT_NE(record->items[10].text.find(items().GetFullName(items().Get(shield), game())), std::string::npos)
      << "the eleventh row names the shield";
  const SBox shieldLine{16, 8 + 8 + 18 * 10, 288, 18};
  EXPECT_EQ(MessageMarks(*menu, shieldLine, "overlap_result.png"), 0) << "the shield line is covered";
  EXPECT_EQ(MessageMarks(*menu, BoxOf(*record), ""), 0);
}

// A question placed above the message window keeps the message beside it: the shopkeeper's
// amount owed stays on the screen while the player chooses to pay.
TEST_F(MenuOverlapTest, AQuestionAboveTheMessagesKeepsThemShown) {
  StartRun();
  ShowMessages();
  auto menu = Open(206);
  ASSERT_EQ(menu->GetState(), 70);
  const SWindowRecord& w = SelectWindowOf(game()).Windows().back();
  EXPECT_FALSE(BoxOf(w).Meets(MessageBox(MessageWindowOf(game()))));
  const SBox messages = MessageBox(MessageWindowOf(game()));
  EXPECT_GT(MessageMarks(*menu, messages, "overlap_shop_question.png"), 100) << "the message window is drawn";
}

// The command window of a weapon or shield in the bag ends above the comparison window
// below it, whatever the four item-menu settings make of its lines.
TEST_F(MenuOverlapTest, TheCommandWindowLeavesTheComparisonFree) {
  StartRun();
  const int shieldKind = FirstKindOf(item_category::kShield);
  for (int kind : {kSwordKind, shieldKind}) {
    for (int bits = 0; bits < 16; ++bits) {
      SCOPED_TRACE(std::to_string(kind) + " settings " + std::to_string(bits));
      GetGameConfig().twoLineItemMenu = (bits & 1) != 0;
      GetGameConfig().useOnTop = (bits & 2) != 0;
      GetGameConfig().secondRowCursor = (bits & 4) != 0;
      GetGameConfig().onlyWithTwoLines = (bits & 8) != 0;
      SelectWindowOf(game()).CloseAll();
      FillBag({kind});
      auto menu = Open(103);
      Press(*menu, kConfirm);
      ASSERT_EQ(menu->GetState(), 4);
      const SWindowRecord* comparison = WindowAt(236, 152);
      ASSERT_NE(comparison, nullptr);
      const SWindowRecord& commands = SelectWindowOf(game()).Windows().back();
      EXPECT_FALSE(BoxOf(commands).Meets(BoxOf(*comparison)))
          << "commands " << commands.x << "," << commands.y << " " << commands.width << "x" << commands.height;
      EXPECT_LE(comparison->y + comparison->height, 240);
    }
  }
}

// The short choice windows that open with a cursor on their first line (boxes, the
// shopkeeper, the recruit question, the talks with an ally): the cursor sprite, 8 pixels
// wide at the window's x + 6 and swinging a pixel either way, ends before the first
// character of the lines, and the lines end inside the window.
TEST_F(MenuOverlapTest, TheCursorOfAChoiceWindowStandsLeftOfItsLines) {
  StartRun();
  for (int kind : {200, 205, 206, 105, 107, 112, 114}) {
    SCOPED_TRACE(kind);
    SelectWindowOf(game()).CloseAll();
    auto menu = Open(kind);
    const SWindowRecord& w = SelectWindowOf(game()).Windows().back();
    ASSERT_GE(w.cursor, 0);
    const int cursorRight = w.x + 6 + 8 + 1;
    const int textLeft = w.x + 8 + w.indent;
    EXPECT_LE(cursorRight, textLeft) << "the cursor covers the first character";
    if (kind == 206) {
      ShowMessages();
      Draw(*menu, "overlap_shop_cursor.png");
    }
    for (const SWindowItem& item : w.items) {
      platform::FontSpec font;
      font.face = GetProportionalFace();
      font.height = 14;
      EXPECT_LE(textLeft + platform::MeasureText(item.text, font), w.x + w.width - 4) << sjis::ToUtf8(item.text);
    }
  }
}

}  // namespace menu_overlap_test

namespace menu_overlap_test {

// The seal mark on the corner of a sealed item's icon in the bag list, as drawn on the
// screen: a padlock, the same mirrored, and no letter or digit (an "S" there, at the
// foot of the icon, reads as a count of seals).
TEST_F(MenuOverlapTest, TheSealMarkIsAPadlockNotACount) {
  StartRun();
  ASSERT_TRUE(images) << "generated images missing";
  FillBag({kHerbKind, kHerbKind});
  items().GetItem(game().bag[0]).Seal();
  auto menu = Open(103);
  const platform::CPlane sealed = Draw(*menu, "overlap_seal_mark.png");
  // Row 0's icon at (list x + 16, list y + 8) = (32, 30); the seal mark at its (8, 4).
  const int mx = 32 + 8, my = 30 + 4;
  std::vector<std::string> glyph;
  for (int y = my + 1; y < my + 6; ++y) {
    std::string row;
    for (int x = mx + 1; x < mx + 7; ++x) {
      const uint32_t c = sealed.GetPixel(x, y) & 0xFFFFFF;
      row += (c & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) > 0xC0 && ((c >> 16) & 0xFF) > 0xC0 ? '#' : '.';
    }
    glyph.push_back(row);
  }
  int set = 0;
  for (const std::string& row : glyph) {
    set += static_cast<int>(std::count(row.begin(), row.end(), '#'));
    EXPECT_EQ(row, std::string(row.rbegin(), row.rend())) << "the mark is not its own mirror image";
  }
  EXPECT_GE(set, 12) << "the mark's figure is drawn";
  // The unsealed herb of row 1 carries no mark there.
  EXPECT_NE(sealed.GetPixel(mx + 3, my + 18 + 3), sealed.GetPixel(mx + 3, my + 3));
}

}  // namespace menu_overlap_test

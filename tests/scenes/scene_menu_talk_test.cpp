// The menus of talking to an ally and of a monster that offers to join: their lines, the
// grey filler line, and the answers the town actions read back.
#include <gtest/gtest.h>

#include "scenes/town_menu_fixture.h"

namespace townmenutest {
namespace {

using itemtest::S;
using namespace towntest;

class TalkMenuTest : public ::testing::Test, public CTownMenuWorld {};

TEST_F(TalkMenuTest, EachAllyTalkOffersItsLinesAndAnswersTheChosenOne) {
  struct SCase {
    int kind;
    std::vector<const char*> lines;  // "" for the grey filler
  };
  const SCase cases[] = {
      {107, {"作戦変更", "そのまま", "壺に戻す", ""}},
      {110, {"作戦変更", "そのまま", "合成する", ""}},
      {111, {"作戦変更", "そのまま", "能力確認", ""}},
      {112, {"作戦変更", "そのまま"}},
      {114, {"作戦変更", "そのまま", "", "持ち物を回収"}},
      {115, {"作戦変更", "そのまま", "壺に戻す", "持ち物を回収"}},
  };
  for (const SCase& c : cases) {
    auto menu = Open(c.kind);
    ASSERT_EQ(menu->GetState(), 72) << c.kind;
    ASSERT_EQ(TopItems().size(), c.lines.size()) << c.kind;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const bool filler = std::string(c.lines[i]).empty();
      EXPECT_EQ(TopItems()[i].selectable, !filler) << c.kind << " line " << i;
      if (!filler) { EXPECT_EQ(TopItems()[i].text, S(c.lines[i])) << c.kind << " line " << i; }
    }
    // The last offered line answers with its number.
    const int last = std::string(c.lines.back()).empty() ? static_cast<int>(c.lines.size()) - 2
                                                         : static_cast<int>(c.lines.size()) - 1;
    Choose(*menu, last);
    EXPECT_EQ(townmenu::Result(game), last) << c.kind;
    EXPECT_EQ(townmenu::Cancelled(game), 0) << c.kind;
  }
}

TEST_F(TalkMenuTest, TheRecruitQuestionMustBeAnswered) {
  auto menu = Open(105);
  ASSERT_EQ(menu->GetState(), 71);
  ASSERT_EQ(TopItems().size(), 2u);
  EXPECT_EQ(TopItems()[0].text, S("仲間にする"));
  Press(*menu, CSceneMenu::kCancel & 0x2);
  EXPECT_EQ(menu->GetState(), 71) << "cancel does nothing";
  EXPECT_EQ(townmenu::Cancelled(game), 1);
  Choose(*menu, 0);
  EXPECT_EQ(townmenu::Cancelled(game), 0);
  EXPECT_EQ(townmenu::Answer(game), 1);
}

TEST_F(TalkMenuTest, AComposingAllyLetsHerChooseTheFirstMaterial) {
  auto menu = Open(108);
  EXPECT_EQ(menu->GetState(), 46);
  bool captioned = false;
  for (const auto& window : select().Windows())
    for (const auto& item : window.items) captioned |= item.text == S("合成元のアイテムを選択して下さい");
  EXPECT_TRUE(captioned);
}

}  // namespace
}  // namespace townmenutest

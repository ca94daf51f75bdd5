// The special skills chosen in the menu scene over a recorded run, carried out by the
// same turns the dungeon scene runs: a triggered skill that works on an item asks for the
// item (MenuKind 104), a companion's skill, a monster form taken from the learned
// abilities, the heroine's compositions (from her skill menu and from an item's own
// command) and the rewrite of a scroll chosen in the rewrite catalogue, whose entries
// read their rank.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "characters/character_control.h"
#include "characters/monster_table.h"
#include "game/ability_control.h"
#include "game/advice_bit_array.h"
#include "game/message_texts.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "items/item_category.h"
#include "items/item_control.h"
#include "platform/game_window.h"
#include "platform/sjis.h"
#include "records/recorded_run.h"
#include "scenes/scene_fakes.h"
#include "scenes/scene_menu.h"
#include "shell/fake_app_services.h"
#include "shell/game_config.h"
#include "shell/scene_control.h"
#include "shell/settings_file.h"
#include "support/game_folder_images.h"
#include "support/menu_run_fixture.h"
#include "support/screen_checks.h"

namespace special_skill_menus_test {

// Drives the menu scene with key presses and checks what the choice leaves in commandQueue before
// run->turns.Run() carries it out. The tests share a pattern: NewRun gives a bare run, the bag,
// skills and abilities are filled, the price is asked from the same rules the game uses, and magic
// power is set from that price. What remains after the turns then shows exactly what was charged.
// SGameResource is the link between the two halves, since the menu writes a record into it and the
// turns consume it, so everything must be in place before Open.
class SpecialSkillMenusTest : public menu_run_fixture::CMenuRunTest {
 protected:
  void SetUp() override {
    CMenuRunTest::SetUp();
    // Set after the base SetUp so that nothing done there can override it; the cursor steps in
    // these tests count on the one-column item menu.
    GetGameConfig().twoLineItemMenu = false;
  }
  // A run of the quiet dungeon for character `pc`, with an empty bag and no command queued.
  SGameResource& NewRun(int pc) {
    // The qualified call is needed because this method hides the base one of the same name;
    // unqualified it would call itself without end.
    SGameResource& game = CMenuRunTest::NewRun(pc);
    // 0xFFFF marks an empty bag slot. With the bag emptied, the slots filled by PutInBag are also
    // the lines the cursor counts, from 0.
    game.bag.fill(0xFFFF);
    // Later checks expect exactly one queued record, so anything left over from setting up the run
    // has to go.
    game.commandQueue.clear();
    return game;
  }
  // Finds the nth kind of a category, counting from 0. The category is compared first, so nth goes
  // down only on a match: nth 2 passes over two matching kinds and returns the third. Kind 0 is
  // not searched and serves as the result when nothing fits; ADD_FAILURE marks the test failed but
  // lets it go on with that 0.
  static uint16_t KindOf(SGameResource& game, int category, int nth = 0) {
    const CItemControl& items = ItemsOf(game);
    for (int kind = 1; kind < items.GetDefinitionCount(); ++kind)
      if (items.GetItemDef(kind).category == category && nth-- == 0) return static_cast<uint16_t>(kind);
    ADD_FAILURE() << "no kind of category " << category;
    return 0;
  }
  // Returns the item's index in the item store, which is its identity from then on; the slot is
  // only its place in the bag. The slot is neither range-checked nor tested for being empty, so a
  // second call with the same slot replaces the first item's entry.
  static uint16_t PutInBag(SGameResource& game, int slot, uint16_t kind) {
    const uint16_t item = ItemsOf(game).CreateItem(game, kind, false);
    game.bag[static_cast<size_t>(slot)] = item;
    return item;
  }

  // The rewrite catalogue as drawn: the description line under the list and the scroll
  // icon of the line under the cursor.
  static void ShootCatalogue(CSceneMenu& menu, SGameResource& game) {
    platform::CPlane shown(320, 240);
    menu.OnDraw(&shown);
    // A failed ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_EQ(platform::SavePlanePng(shown, (testsupport::GameScreenshotFolder() / "catalogue_description.png").string()), 0);
    EXPECT_GT(testsupport::CountColour(shown, {32, 214, 264, 230}, 0xFFFFFF), 20) << "the description's text";
    const int line = SelectWindowOf(game).GetCursor();
    const int category = item_category::kScroll;
    // The icons stand in one column of the sheet, 16 pixels high each, so the category number
    // picks the cell by its distance below y 128.
    EXPECT_GT(testsupport::SpriteShownFraction(shown, 10, {112, 128 + 16 * category, 128, 144 + 16 * category}, 40,
                                               32 + 18 * line),
              0.9)
        << "the scroll icon of the line under the cursor";
  }
};

// Follows one use from trigger to turn. UseTrigger only leaves menuPending and menuKind behind;
// the test then plays the dungeon scene's part by opening that menu itself, and the menu turns the
// pick into a queued record.
TEST_F(SpecialSkillMenusTest, ATriggeredSkillThatDrinksAPotionAsksForThePotionAndDrinksIt) {
  SGameResource& game = NewRun(1);
  const CAbilityControl& rules = *CharactersOf(game).GetAbilities();
  constexpr uint16_t kDrinkSkill = 485;
  ASSERT_TRUE(CAbilityControl::SkillUsesItem(kDrinkSkill));
  game.skills = {470, kDrinkSkill};
  game.triggers.fill(0);
  // The skill number occupies the low 16 bits under the 3 in the upper half: 0x30000 | 485 gives
  // 0x301E5.
  game.triggers[0] = 0x30000u | kDrinkSkill;
  // A skill whose listed cost is 0 is still expected to take 1 point, so the remainder of 5 always
  // proves that something was paid.
  const int cost = std::max(1, rules.GetSkillMpCost(kDrinkSkill));
  game.magicPower = cost + 5;
  PutInBag(game, 0, KindOf(game, item_category::kFood));
  const uint16_t potion = PutInBag(game, 1, KindOf(game, item_category::kPotion));

  // The trigger asks the dungeon for the item menu instead of queueing anything.
  game.UseTrigger(0);
  EXPECT_TRUE(game.commandQueue.empty());
  ASSERT_NE(game.menuPending, 0);
  ASSERT_EQ(game.menuKind, 104);
  // The request is cleared by hand because no dungeon scene runs here to take it; menuKind stays,
  // as Open reads it next.
  game.menuPending = 0;

  auto menu = Open(game, game.menuKind);
  ASSERT_EQ(menu->GetState(), 45) << "the bag chooser for the skill's item";
  bool caption = false;
  for (const SWindowRecord& w : SelectWindowOf(game).Windows())
    for (const SWindowItem& item : w.items) caption = caption || item.text == SJ("対象のアイテムを選択してください");
  EXPECT_TRUE(caption);
  EXPECT_EQ(menu->GetSkillLine(), 1) << "the list's cursor on the triggered skill";
  EXPECT_EQ(game.pendingMenuSkill, 0xFFFF) << "the subject is taken";
  Press(*menu, kDown);
  Press(*menu, kOk);
  EXPECT_EQ(menu->GetState(), 0);
  ASSERT_EQ(game.commandQueue.size(), 1u);
  // The record carries the skill in its third field and the chosen bag line in its fourth.
  EXPECT_EQ(game.commandQueue.front(), (SActionRecord{24, 0, kDrinkSkill, 1, ""}));

  // The dungeon carries it out: the skill is paid for and the potion drunk.
  run->turns.Run();
  EXPECT_EQ(game.magicPower, 5);
  // Either sign is enough: the item's index is free again, or the slot no longer holds it.
  EXPECT_TRUE(ItemsOf(game).IsFree(potion) || game.bag[1] != potion) << "the potion is used up";
}

TEST_F(SpecialSkillMenusTest, ACompanionsSkillFromHerSkillListIsPaidForAndUsed) {
  SGameResource& game = NewRun(1);
  const CAbilityControl& rules = *CharactersOf(game).GetAbilities();
  // 463 gathers strength: no target needed, once a floor.
  game.skills = {463};
  const int cost = std::max(1, rules.GetSkillMpCost(463));
  game.magicPower = cost + 3;
  auto menu = Open(game, kNoMenu);
  menu->OpenSkillMenu(false);
  ASSERT_EQ(menu->GetState(), 38);
  Press(*menu, kOk);
  Press(*menu, kOk);  // 放つ
  ASSERT_EQ(game.commandQueue.size(), 1u);
  // 255 stands where the potion test had a bag line, as this skill takes no item.
  EXPECT_EQ(game.commandQueue.front(), (SActionRecord{24, 0, 463, 255, ""}));
  run->turns.Run();
  EXPECT_EQ(game.magicPower, 3);

  // While its once-a-floor flag is up it is refused and costs nothing.
  game.floorSkillFlags[0] = 1;
  game.commandQueue.push_back({24, 0, 463, 255, ""});
  run->turns.Run();
  EXPECT_EQ(game.magicPower, 3);
}

TEST_F(SpecialSkillMenusTest, AFormTakenFromTheAbilityListCostsItsValueAndLastsOneTurn) {
  SGameResource& game = NewRun(3);
  CCharacterControl& roster = CharactersOf(game);
  const CMonsterTable& table = *roster.GetMonsterTable();
  const CAbilityControl& rules = *roster.GetAbilities();
  uint16_t type = 0xFFFF;
  // Takes the first type present from 24 upwards; the loop ends as soon as type is set, and 0xFFFF
  // afterwards means none was found.
  for (uint16_t t = 24; t < table.GetTypeCount() && type == 0xFFFF; ++t)
    if (table.GetMonsterRecord(t).present) type = t;
  ASSERT_NE(type, 0xFFFF);
  const int value = table.GetMonsterValue(type, rules);
  game.learnedAbilities.fill(0xFFFF);
  // The only ability in the list, so the first OK can pick nothing else.
  game.learnedAbilities[0] = type;
  game.magicPower = value + 7;
  auto menu = Open(game, kNoMenu);
  menu->OpenSkillMenu(false);
  ASSERT_EQ(menu->GetState(), 41);
  Press(*menu, kOk);
  Press(*menu, kOk);  // 放つ
  ASSERT_EQ(game.commandQueue.size(), 1u);
  EXPECT_EQ(game.commandQueue.front(), (SActionRecord{25, 0, type, 0, ""}));
  // Held by reference, so the checks after the turns read her new state; the facing is copied
  // beforehand to have something to compare with.
  const SPlayer& heroine = roster.GetPlayer();
  const int facing = heroine.GetDirection();
  run->turns.Run();
  EXPECT_EQ(game.magicPower, 7) << "the form costs the monster's value";
  EXPECT_EQ(heroine.GetFormType(), 0xFFFF) << "the form lasted its one turn";
  EXPECT_EQ(heroine.GetDirection(), facing) << "choosing the skill's target does not turn her";

  // Magic power not above the value refuses the form.
  game.magicPower = value;
  // The limit is strict: with a value of 30, magic power of 30 is refused. A composition differs,
  // going through with exactly its price.
  game.commandQueue.push_back({25, 0, type, 0, ""});
  run->turns.Run();
  EXPECT_EQ(game.magicPower, value);
}

TEST_F(SpecialSkillMenusTest, TheHeroineComposesTwoBagItemsFromHerSkillMenu) {
  SGameResource& game = NewRun(0);
  CItemControl& items = ItemsOf(game);
  // Both weapons are of the same kind, so only their indices tell base and material apart.
  const uint16_t sword = PutInBag(game, 0, KindOf(game, item_category::kWeapon));
  const uint16_t other = PutInBag(game, 1, KindOf(game, item_category::kWeapon));
  items.GetItem(other).value = 2;
  // Read before the turns, because composing changes the base's value in place.
  const int plus = items.Get(sword).value;
  // Asked only after the material's value is set and while both items still exist, so it prices
  // the same pair the turn will compose.
  const int price = items.GetCompositionMpCost(game, sword, other);
  game.magicPower = price + 11;
  auto menu = Open(game, kNoMenu);
  menu->OpenSkillMenu(false);
  ASSERT_EQ(menu->GetState(), 46);
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 47);
  CursorTo(*menu, game, 1);
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 48) << "the composition question";
  CursorTo(*menu, game, 0);
  Press(*menu, kOk);
  EXPECT_EQ(menu->GetState(), 0);
  ASSERT_EQ(game.commandQueue.size(), 1u);
  // The 0 and 1 agree with the two bag lines chosen. The item's own command queues a different
  // record, 40, which carries the base's item index instead.
  EXPECT_EQ(game.commandQueue.front(), (SActionRecord{24, 0, 0, 1, ""}));

  run->turns.Run();
  EXPECT_EQ(game.magicPower, 11);
  // The base keeps both its index and its slot; only the material disappears.
  EXPECT_EQ(game.bag[0], sword);
  EXPECT_NE(game.bag[1], other) << "the material is used up";
  EXPECT_TRUE(items.IsFree(other));
  EXPECT_EQ(items.Get(sword).value, plus + 2) << "the material's plus value went into the base";
}

TEST_F(SpecialSkillMenusTest, ComposingFromAnItemsOwnCommandNamesTheItemByItsIndex) {
  SGameResource& game = NewRun(0);
  CItemControl& items = ItemsOf(game);
  const uint16_t sword = PutInBag(game, 0, KindOf(game, item_category::kWeapon));
  const uint16_t other = PutInBag(game, 1, KindOf(game, item_category::kWeapon));
  items.GetItem(other).value = 3;
  // Exactly the price, with nothing to spare, so the turn must accept equality and leave 0.
  game.magicPower = items.GetCompositionMpCost(game, sword, other);
  auto menu = Open(game, 103);
  ASSERT_EQ(menu->GetState(), 2);
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 4);
  const auto& codes = menu->GetCommandCodes();
  // The position of code 19 in the list is also the cursor line of that command; looking it up
  // spares the test from fixing the order of the commands.
  const auto at = std::find(codes.begin(), codes.end(), 19);
  ASSERT_NE(at, codes.end()) << "合成 among the commands";
  CursorTo(*menu, game, static_cast<int>(at - codes.begin()));
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 47);
  CursorTo(*menu, game, 1);
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 48);
  EXPECT_NE(Lines(game, 1).at(0).find(items.GetFullName(game, sword)), std::string::npos) << "the question names the sword";
  CursorTo(*menu, game, 0);
  Press(*menu, kOk);
  ASSERT_EQ(game.commandQueue.size(), 1u);
  EXPECT_EQ(game.commandQueue.front(), (SActionRecord{40, 0, sword, 1, ""}));
  run->turns.Run();
  EXPECT_EQ(game.magicPower, 0);
  EXPECT_TRUE(items.IsFree(other));
  // The sword is expected to start at 0, so 0 + 3 = 3.
  EXPECT_EQ(items.Get(sword).value, 3);
}

TEST_F(SpecialSkillMenusTest, TheRewriteCatalogueShowsRanksAndItsQuestionRewritesTheScroll) {
  // Needed because ShootCatalogue draws the menu and compares pixels with the game's sprites.
  PrepareImages();
  testsupport::CFakeAppServices app;
  SGameResource& game = NewRun(2);
  CItemControl& items = ItemsOf(game);
  const uint16_t scroll = PutInBag(game, 0, KindOf(game, item_category::kScroll, 0));
  const int target = KindOf(game, item_category::kScroll, 1);
  const int unknown = KindOf(game, item_category::kScroll, 2);
  // Both kinds are marked seen and both must appear among the entries; only the identified bit
  // differs, and that decides whether the rank is shown or hidden.
  SetBit(items.seenKinds, target, true);
  SetBit(items.identifiedKinds, target, true);
  SetBit(items.seenKinds, unknown, true);
  SetBit(items.identifiedKinds, unknown, false);
  const int cost = GetRewriteCost(game, scroll, target);
  ASSERT_GT(cost, 0);

  // Too little magic power: the notice only.
  game.magicPower = cost - 1;
  auto menu = Open(game, 103);
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 4);
  const auto& codes = menu->GetCommandCodes();
  const auto change = std::find(codes.begin(), codes.end(), 20);
  ASSERT_NE(change, codes.end()) << "変化 among the commands of a scroll for her";
  CursorTo(*menu, game, static_cast<int>(change - codes.begin()));
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 35) << "this run's scrolls (the dungeon takes nothing in)";
  const auto& entries = menu->GetCatalogueEntries();
  // Each entry holds the kind in first, and its position in the list is the cursor line.
  const auto targetAt = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == target; });
  const auto unknownAt = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == unknown; });
  ASSERT_NE(targetAt, entries.end());
  ASSERT_NE(unknownAt, entries.end());
  // The description under the list: the rank and the category, hidden while unknown.
  CursorTo(*menu, game, static_cast<int>(unknownAt - entries.begin()));
  EXPECT_EQ(Lines(game).at(0), SJ("ランク ？ の") + GetItemCategoryName(item_category::kScroll));
  CursorTo(*menu, game, static_cast<int>(targetAt - entries.begin()));
  EXPECT_EQ(Lines(game).at(0), items.FormatKindRankLabel(game, target, 0xFFFF, false));
  EXPECT_EQ(Lines(game).at(0).find(SJ("ランク ？")), std::string::npos) << "an identified kind shows its rank";
  ShootCatalogue(*menu, game);
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 49);
  EXPECT_EQ(Lines(game).at(0), SJ("魔力が足りません。"));
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 35);

  // Enough: the question, and "はい" queues the rewrite that the dungeon carries out.
  game.magicPower = cost;
  // No cursor move comes first: closing the notice has to leave the cursor on the same target.
  Press(*menu, kOk);
  ASSERT_EQ(menu->GetState(), 37);
  const std::vector<std::string> question = Lines(game, 1);
  ASSERT_GE(question.size(), 4u);
  EXPECT_EQ(question[0], items.GetFullName(game, scroll));
  EXPECT_EQ(question[1], items.KindName(target) + SJ("に書き換えるためには"));
  EXPECT_EQ(question[2], SJ("魔力が") + ToFullWidthNumber(cost) + SJ("必要です。"));
  // Taken from the end, so further lines may stand between the price and the closing question.
  EXPECT_EQ(question.back(), SJ("書き換えますか？"));
  CursorTo(*menu, game, 0);  // はい
  Press(*menu, kOk);
  EXPECT_EQ(menu->GetState(), 0);
  ASSERT_EQ(game.commandQueue.size(), 1u);
  // The target kind is sent as its distance from 149, so kind 152 would travel as 3.
  EXPECT_EQ(game.commandQueue.front(), (SActionRecord{43, 0, scroll, target - 149, ""}));
  run->turns.Run();
  // The scroll is changed in place: the same index now has the new kind.
  EXPECT_EQ(items.Get(scroll).kind, target);
  EXPECT_EQ(game.magicPower, 0);
}

}  // namespace special_skill_menus_test

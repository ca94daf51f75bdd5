// The real game hooks under the application object: the game state and the system tables
// at start-up, a failed system table, the edit records and what the frame loop reads back.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <ostream>
#include <string>

#include "app_fixture.h"
#include "characters/character_control.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "items/system_data_loader.h"
#include "platform/sjis.h"
#include "records/game_service_factory.h"
#include "records/play_data.h"
#include "shell/archive.h"
#include "app/game_hooks_impl.h"
#include "shell/scene_control.h"
#include "tables/no_id.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTitleScene = 2;

// Gives the tests an application that runs the real hooks over the data folder of game_. Each test
// keeps the application in a local variable, so it is destroyed before the fixture and the devices
// it was built from.
class CGameHooksImplTest : public ::testing::Test {
 protected:
  // The raw pointer is taken before the move, because the application owns the hooks afterwards;
  // hooks_ is therefore valid only until that application is destroyed. Another call builds a new
  // application over the same folder, which is how the tests below play a restart, and points
  // hooks_ at the new hooks.
  std::unique_ptr<CApp> Start() {
    auto hooks = std::make_unique<CGameHooks>();
    hooks_ = hooks.get();
    auto app = std::make_unique<CApp>(game_.Devices(), std::move(hooks));
    app->CreateMainWindow();
    app->Setup();
    return app;
  }
  // The cast to char8_t makes the path constructor read the name as UTF-8. A plain char pointer
  // would be taken in the platform's narrow encoding, which need not be able to hold the Japanese
  // file names.
  fs::path TextFile(const char* utf8Name) const {
    return game_.dir.path() / "data" / "text" / fs::path(reinterpret_cast<const char8_t*>(utf8Name));
  }

  testsupport::CHeadlessGame game_;
  CGameHooks* hooks_ = nullptr;
};

TEST_F(CGameHooksImplTest, ShippedDataStartsTheTitleWithTheGameStateAndTablesInPlace) {
  auto app = Start();
  ASSERT_TRUE(hooks_->IsSystemDataLoaded());
  SGameResource* state = hooks_->GetGame();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->floor, 1);
  EXPECT_EQ(state->saveSlot, -1);
  EXPECT_EQ(state->playMode, SGameResource::kPlayModeNormal);
  EXPECT_TRUE(state->dungeonName.empty());
  EXPECT_TRUE(game_.Exists("save"));
  EXPECT_TRUE(game_.Exists("temp"));

  // The dungeon tables reach the loaded definitions through the game state.
  SItemDefFields def;
  ASSERT_TRUE(state->GetItemDef(3, true, def));
  EXPECT_EQ(def.category, 1);
  EXPECT_EQ(hooks_->GetItemName(3), SJ("木の棍棒"));
  // Compares addresses, not contents: the floor table handed out must be the one inside this game
  // state, so a change to dungeonData is seen through it.
  EXPECT_EQ(state->GetFloorTable(), &state->dungeonData.floor);
  // The camp shop list reached the game state, stock marks included.
  const SSystemData& data = hooks_->GetSystemData();
  ASSERT_FALSE(data.baseShop.empty());
  // The sizes must agree before the loop, which indexes both lists with the same i.
  ASSERT_EQ(state->baseShop.size(), data.baseShop.size());
  for (size_t i = 0; i < data.baseShop.size(); ++i) {
    EXPECT_EQ(state->baseShop[i].kind, data.baseShop[i].item);
    EXPECT_EQ(state->baseShop[i].stockAtNewGame, data.baseShop[i].stockMark);
  }
  // The ability catalogue and the item control answer from the loaded tables.
  uint16_t skill = 0xFFFF;
  // Picks the lowest id below 1000 that has both an entry and a name, so the test does not hang on
  // one particular skill of the shipped table. 0xFFFF means none found yet, and the loop ends as
  // soon as it is replaced.
  for (uint16_t id = 0; id < 1000 && skill == 0xFFFF; ++id)
    if (data.abilities.HasAbility(CAbilityControl::kCharacterTable, id) &&
        !data.abilities.GetAbilityName(id, false).empty())
      skill = id;
  ASSERT_NE(skill, 0xFFFF) << "no named skill in the shipped character table";
  // What the game state calls the skill class is the cost field of the character table's entry, so
  // the two are compared directly.
  EXPECT_EQ(state->abilities->GetSkillClass(skill),
            data.abilities.GetAbility(CAbilityControl::kCharacterTable, skill).cost);
  EXPECT_EQ(state->abilities->GetAbilityName(skill), data.abilities.GetAbilityName(skill, false));
  // CreateItem takes an item kind but returns the index of the new item; later calls need that
  // index, not the 3.
  const uint16_t sword = state->items->CreateItem(*state, 3);
  ASSERT_NE(sword, kNoId);
  EXPECT_EQ(state->items->GetCategory(sword), 1);

  EXPECT_TRUE(game_.Run(*app, 600));
  EXPECT_EQ(app->GetSceneControl()->GetCurrentId(), kTitleScene);
  EXPECT_TRUE(game_.boxes->Shown().empty());
  app->Shutdown();
  // No run was recorded: the drawing settings are written, and the settings file keeps
  // the folder's resume slot alone.
  EXPECT_TRUE(game_.Exists("save/graphic.cfg"));
  EXPECT_TRUE(game_.OnlyTheResumeSlotIsKept());
  EXPECT_FALSE(game_.Exists("save/game.cfg"));
}

// One way to spoil a text table before the start: with removeHeaderOnly the first line is cut and
// the rows stay, otherwise the whole file is deleted.
struct SBrokenTable {
  const char* label;  // test name
  const char* file;   // UTF-8
  bool removeHeaderOnly;
};
// GoogleTest finds this overload by argument lookup and uses it in failure messages; without it
// the parameter would be printed as raw bytes.
void PrintTo(const SBrokenTable& table, std::ostream* out) { *out << table.label; }

class CGameHooksBrokenTableTest : public CGameHooksImplTest,
                                  public ::testing::WithParamInterface<SBrokenTable> {};

// The file is spoiled before Start, since the tables are read while the application is set up. A
// single bad table must be enough to stop the game, with one message and no title scene.
TEST_P(CGameHooksBrokenTableTest, OneBoxAndTheLoopEndsBeforeTheTitle) {
  const fs::path file = TextFile(GetParam().file);
  ASSERT_TRUE(fs::exists(file));
  if (GetParam().removeHeaderOnly) {
    std::string text = game_.dir.Read(fs::relative(file, game_.dir.path()).string());
    // rfind with position 0 can match only at the very start, so this is a prefix test. It makes
    // sure that the line about to be cut really is the header.
    ASSERT_EQ(text.rfind("QRPX2", 0), 0u);
    text.erase(0, text.find('\n') + 1);
    game_.dir.Write(fs::relative(file, game_.dir.path()).string(), text);
  } else {
    fs::remove(file);
  }
  auto app = Start();
  EXPECT_FALSE(hooks_->IsSystemDataLoaded());
  ASSERT_EQ(game_.boxes->Shown().size(), 1u);
  // Only the beginning of the message is compared, so whatever follows it in the box may differ
  // from table to table.
  EXPECT_EQ(game_.boxes->Shown()[0].text.rfind(SJ("システムデータが読み込めませんでした。"), 0), 0u);
  EXPECT_FALSE(app->Frame());
  EXPECT_NE(app->GetSceneControl()->GetCurrentId(), kTitleScene);
  app->Shutdown();
  // Still one box after the shutdown: closing down must not report the same failure a second time.
  EXPECT_EQ(game_.boxes->Shown().size(), 1u);
  EXPECT_TRUE(game_.OnlyTheResumeSlotIsKept());
}

// The labels serve as test names because GoogleTest accepts only letters, digits and underscores
// there, which rules out the file names themselves.
INSTANTIATE_TEST_SUITE_P(
    EachSystemTable, CGameHooksBrokenTableTest,
    ::testing::Values(SBrokenTable{"ItemsMissing", "アイテム.txt", false},
                      SBrokenTable{"AbilitiesMissing", "能力.txt", false},
                      SBrokenTable{"CompositionMissing", "composition.txt", false},
                      SBrokenTable{"WeaponWeightsMissing", "武器の重さ.txt", false},
                      SBrokenTable{"MonstersMissing", "モンスター.txt", false},
                      SBrokenTable{"CampShopMissing", "拠点店.txt", false},
                      SBrokenTable{"SkillsMissing", "skill.txt", false},
                      SBrokenTable{"ItemsWithoutHeader", "アイテム.txt", true},
                      SBrokenTable{"AbilitiesWithoutHeader", "能力.txt", true},
                      SBrokenTable{"CompositionWithoutHeader", "composition.txt", true},
                      SBrokenTable{"WeaponWeightsWithoutHeader", "武器の重さ.txt", true},
                      SBrokenTable{"MonstersWithoutHeader", "モンスター.txt", true}),
    [](const ::testing::TestParamInfo<SBrokenTable>& info) { return std::string(info.param.label); });

// Three starts over one folder: the first writes the records at shutdown, the second reads them
// back, the third meets a damaged file. The inner blocks destroy each application before the next
// one starts, so nothing can be carried over in memory.
TEST_F(CGameHooksImplTest, EditRecordsSurviveARestartAndADamagedFileLeavesThemEmpty) {
  {
    auto app = Start();
    SGameResource& state = *hooks_->GetGame();
    SGameResource::SRecord record;
    record.playCount = 7;
    record.goalCounts[3] = 2;
    record.deepestFloor = 12;
    record.familyPlayCount[1] = 4;
    state.editRecords[SJ("試練の塔")] = record;
    state.editReplayCounter = 9;
    // The fields above are set directly, so the test sets the dirty mark itself before the
    // shutdown that writes the file.
    state.editRecordsDirty = 1;
    app->Shutdown();
  }
  ASSERT_TRUE(game_.Exists("save/edit.sav"));
  {
    auto app = Start();
    const SGameResource& state = *hooks_->GetGame();
    ASSERT_EQ(state.editRecords.size(), 1u);
    const SGameResource::SRecord& back = state.editRecords.at(SJ("試練の塔"));
    EXPECT_EQ(back.playCount, 7u);
    EXPECT_EQ(back.deepestFloor, 12u);
    EXPECT_EQ(back.familyPlayCount[1], 4u);
    // The key is checked first because at() throws when it is missing.
    ASSERT_EQ(back.goalCounts.count(3), 1u);
    EXPECT_EQ(back.goalCounts.at(3), 2);
    EXPECT_EQ(state.editReplayCounter, 9);
    app->Shutdown();
  }
  // One flipped byte fails the check value: nothing of the file is taken.
  std::string bytes = game_.dir.Read("save/edit.sav");
  // The size check covers the access to byte 10. An exclusive or with a value other than zero
  // changes the byte whatever it held, for example 0x00 becomes 0x5A.
  ASSERT_GT(bytes.size(), 12u);
  bytes[10] = static_cast<char>(bytes[10] ^ 0x5A);
  game_.dir.Write("save/edit.sav", bytes);
  auto app = Start();
  EXPECT_TRUE(hooks_->GetGame()->editRecords.empty());
  // The counter is back at 1 instead of the stored 9, so a failed check drops the whole file and
  // not just the record list.
  EXPECT_EQ(hooks_->GetGame()->editReplayCounter, 1);
}

// The dictionary file as written: a 32-bit count and that many 16-bit ids.
std::set<uint16_t> DictionaryFile(const std::string& bytes) {
  std::set<uint16_t> ids;
  if (bytes.size() < 4) return ids;
  // The step through uint8_t keeps high bytes positive. Where char is signed, 0x80 would otherwise
  // widen to 0xFFFFFF80 and its upper bits would spoil the values put together below.
  const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])); };
  // Low byte first: 03 00 00 00 gives 3, and the size expected for three ids is 4 + 2 * 3 = 10
  // bytes.
  const uint32_t count = b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
  EXPECT_EQ(bytes.size(), 4 + 2 * static_cast<size_t>(count));
  // The second condition keeps the reads inside the string even when the count claims more ids
  // than there are. An id is also low byte first, so 10 27 gives 0x2710, which is 10000.
  for (uint32_t i = 0; i < count && 4 + 2 * i + 1 < bytes.size(); ++i)
    ids.insert(static_cast<uint16_t>(b(4 + 2 * i) | b(5 + 2 * i) << 8));
  return ids;
}

TEST_F(CGameHooksImplTest, DictionariesTakeTheDefeatedMonstersOfTheFourTotalsAndTheSeenItemsAtExit) {
  auto app = Start();
  SGameResource& state = *hooks_->GetGame();
  // Hands back a reference, so the assignments below fill the map inside the chosen total itself.
  auto defeats = [&](int total) -> std::map<uint32_t, uint32_t>& {
    return state.characterPlayData[total]->Maps[IPlayData::kDefeatedMonsters];
  };
  defeats(0) = {{5, 2}, {9, 0}};
  // A key past the 16-bit kinds names no monster.
  defeats(3) = {{300, 1}, {65535, 4}, {70000, 3}};
  // The run's own record is not one of the totals.
  state.runPlayData->Maps[IPlayData::kDefeatedMonsters] = {{77, 1}};
  // Stands in for the record of seen items. It has to be set before Shutdown, because the
  // dictionaries are gathered and written there.
  hooks_->itemKindSeen = [](uint16_t kind) { return kind == 12 || kind == 4000; };
  app->GetMonsterDictionary() = {1};
  app->Shutdown();
  // The 1 was already in the set, 5 comes from total 0, and 300 and 65535 come from total 3. Kind
  // 9 has a count of zero and 77 stands only in the run's record. 70000 must be left out, not cut
  // to 16 bits, which would show up here as 4464.
  EXPECT_EQ(DictionaryFile(game_.dir.Read("dictionary/monster.dat")), (std::set<uint16_t>{1, 5, 300, 65535}));
  EXPECT_EQ(DictionaryFile(game_.dir.Read("dictionary/item.dat")), (std::set<uint16_t>{12, 4000}));
}

TEST_F(CGameHooksImplTest, AnEmptierDictionaryIsNeverWrittenOverAFullerFile) {
  // The length is given because the data holds zero bytes; without it the string would end after
  // the first byte. The content is a count of 3 and the ids 1, 2 and 10000.
  game_.dir.Write("dictionary/monster.dat", std::string("\x03\0\0\0\x01\0\x02\0\x10\x27", 10));
  auto app = Start();
  EXPECT_EQ(app->GetMonsterDictionary(), (std::set<uint16_t>{1, 2, 10000}));
  // Whatever emptied the set in between, the file keeps its ids and gains the new one.
  app->GetMonsterDictionary() = {7};
  app->Shutdown();
  // The set held only 7 at the shutdown, so the other three ids can only come from the file:
  // writing merges with what is stored.
  EXPECT_EQ(DictionaryFile(game_.dir.Read("dictionary/monster.dat")), (std::set<uint16_t>{1, 2, 7, 10000}));
}

TEST_F(CGameHooksImplTest, TheItemWindowListsTheBagWithEachPotsContentsBelowIt) {
  auto app = Start();
  SGameResource& state = *hooks_->GetGame();
  CItemControl& items = ItemsOf(state);
  // Uses EXPECT_NE because the ASSERT macros return without a value, which a lambda returning an
  // index does not allow.
  auto make = [&](uint16_t kind) {
    const uint16_t index = items.CreateItem(state, kind, false);
    EXPECT_NE(index, 0xFFFF) << kind;
    return index;
  };
  EXPECT_EQ(hooks_->GetBagListText(), "") << "an empty bag";

  const uint16_t club = make(3);
  const uint16_t pot = make(267);
  const uint16_t trapped = make(276);
  const uint16_t firstInside = make(3);
  const uint16_t secondInside = make(9);
  const uint16_t hidden = make(3);
  // PutIntoPot and AddToBag return 0 on success. The pots are filled first and only the club and
  // the two pots go into the bag, so the inner items can reach the list only through their pots.
  ASSERT_EQ(items.PutIntoPot(state, items.GetItem(pot), firstInside), 0);
  ASSERT_EQ(items.PutIntoPot(state, items.GetItem(pot), secondInside), 0);
  ASSERT_EQ(items.PutIntoPot(state, items.GetItem(trapped), hidden), 0);
  for (uint16_t item : {club, pot, trapped}) ASSERT_EQ(state.AddToBag(item), 0);
  state.itemWindowRefresh = 1;

  const std::string text = hooks_->GetBagListText();
  // Pins the layout: one line per item in bag order, the first item in a pot behind the branch
  // sign and the next one indented by two spaces. The pot of kind 276 does not name its content
  // and shows question marks instead. Most names come from GetFullName, so the test follows its
  // wording.
  const std::string expected = SJ("木の棍棒") + "\n" + items.GetFullName(state, pot) + "\n" + SJ("┗") +
                               items.GetFullName(state, firstInside) + "\n" + "  " +
                               items.GetFullName(state, secondInside) + "\n" + items.GetFullName(state, trapped) +
                               "\n" + SJ("┗？？？") + "\n";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(state.itemWindowRefresh, 0) << "asking for the text takes the mark";
  EXPECT_FALSE(hooks_->TakeItemWindowChanged());
}

TEST_F(CGameHooksImplTest, RunRuleItemWindowMarkAndTitleFollowTheGameState) {
  auto app = Start();
  SGameResource& state = *hooks_->GetGame();
  EXPECT_EQ(hooks_->GetRunRule(), nullptr);
  EXPECT_TRUE(hooks_->GetDungeonName().empty());
  EXPECT_TRUE(hooks_->GetTitleSuffix().empty());

  state.dungeonName = SJ("試練の塔");
  // A dungeon name is all that was set, so it is the name that tells the hooks a run is on. The
  // rule returned is the game state's own object, not a copy.
  EXPECT_EQ(hooks_->GetRunRule(), &state.specialRule);
  EXPECT_EQ(hooks_->GetDungeonName(), SJ("試練の塔"));
  state.baseData.debugMode = true;
  EXPECT_EQ(hooks_->GetTitleSuffix(), SJ("デバッグ"));
  // A fixed clock equal to floorStart means no time has passed on this floor, so the total of
  // 65000 milliseconds alone makes the 65 seconds expected below.
  state.timeSource = [] { return 5000u; };
  state.floorStart = 5000;
  state.playTimeTotal = 65000;
  GetGlobalConfig().showPlayTime = true;
  EXPECT_EQ(hooks_->GetTitleSuffix(), SJ("デバッグ") + " " + FormatPlayTime(65));
  GetGlobalConfig().showPlayTime = false;
  EXPECT_EQ(hooks_->GetTitleSuffix(), SJ("デバッグ"));

  EXPECT_FALSE(hooks_->TakeItemWindowChanged());
  state.itemWindowRefresh = 1;
  // Taking the mark also clears it, so one refresh is reported once and the second call answers
  // false.
  EXPECT_TRUE(hooks_->TakeItemWindowChanged());
  EXPECT_FALSE(hooks_->TakeItemWindowChanged());
  state.dungeonName.clear();
}

// Checks the hooks without an application. The order matters: the clocks are set before
// InitGameState, the game state must exist before LoadSystemData can succeed, and the destructor
// puts the earlier factory back.
TEST(CGameHooksLifetimeTest, TakesTheClocksAndPutsBackTheFactoryInstalledBefore) {
  testsupport::CHeadlessGame game;
  // The factory found here is kept and installed again at the end, so the one made for this test
  // does not stay behind for other tests.
  const std::shared_ptr<IGameServiceFactory> outer = GetGameServiceFactory();
  auto before = std::make_shared<CGameServiceFactory>();
  SetGameServiceFactory(before);
  {
    CGameHooks hooks;
    EXPECT_EQ(hooks.GetGame(), nullptr);
    EXPECT_EQ(hooks.LoadSystemData(), 1) << "no game state to load into";
    hooks.timeSource = [] { return 4242u; };
    hooks.saveTimeSource = [](std::array<int16_t, 6>& time) { time = {1999, 12, 31, 23, 59, 58}; };
    hooks.InitGameState();
    ASSERT_NE(hooks.GetGame(), nullptr);
    EXPECT_EQ(hooks.GetGame()->Now(), 4242u);
    CSerialize archive;
    archive.SetStoring(true);
    // Storing is what asks the save clock: saveTime is filled during Serialize, so it is compared
    // only afterwards.
    hooks.GetGame()->Serialize(archive);
    EXPECT_EQ(hooks.GetGame()->saveTime, (std::array<int16_t, 6>{1999, 12, 31, 23, 59, 58}));
    EXPECT_NE(GetGameServiceFactory(), before);
    ASSERT_EQ(hooks.LoadSystemData(), 0);
    SItemDefFields def;
    EXPECT_TRUE(hooks.GetGame()->GetItemDef(3, true, def));
    EXPECT_EQ(def.category, 1);
  }
  // The block above has ended and destroyed the hooks, so the comparison shows that it was their
  // destructor that restored the factory, down to the same object.
  EXPECT_EQ(GetGameServiceFactory(), before);
  SetGameServiceFactory(outer);
}

// The running program's game state holds the real roster with the shipped monster table,
// so a blow between two of its characters goes through the battle rules with their real
// figures.
TEST_F(CGameHooksImplTest, ABlowBetweenTwoRosterCharactersUsesTheirFigures) {
  auto app = Start();
  ASSERT_TRUE(hooks_->IsSystemDataLoaded());
  SGameResource& game = *hooks_->GetGame();
  CCharacterControl& roster = CharactersOf(game);
  SPlayer& heroine = roster.GetPlayer();
  // Form 0 takes its figures from monster record 0, as the check of the maximum HP shows. The
  // attack is set afterwards so that this test's value of 8 stands.
  heroine.InitSpecialForm(0, game);
  heroine.attack = heroine.maxAttack = 8;
  heroine.x = 10;
  heroine.y = 10;
  EXPECT_EQ(heroine.GetMaxHP(game), roster.GetMonsterRecord(0).maxHp);

  const MonsterRecord& record = roster.GetMonsterRecord(24);
  // An absent record or one without attack would make the comparisons below say nothing, so the
  // test stops here in that case.
  ASSERT_EQ(record.present, 1);
  ASSERT_GT(record.attack, 0);
  // The slot is filled by hand from the record and registered last, once its kind, figures and
  // place are complete. At (11, 10) the monster stands right beside the heroine at (10, 10).
  SMonster& monster = roster.GetSlot(5);
  monster.kind = characters::kKindMonster;
  monster.monsterType = 24;
  monster.maxHp = record.maxHp;
  monster.hp = record.maxHp;
  monster.attack = monster.maxAttack = record.attack;
  monster.x = 11;
  monster.y = 10;
  roster.RegisterSlot(5);

  EXPECT_EQ(game.CalcAttack(monster), record.attack);
  const int32_t blow = game.CalcMeleeDamage(monster, heroine, false);
  const int32_t back = game.CalcMeleeDamage(heroine, monster, false);
  EXPECT_GT(blow, 0);
  EXPECT_GT(back, 0);
  // The figures decide the blow: a much stronger monster hits harder.
  monster.attack = monster.maxAttack = record.attack * 20;
  // Only the attack has changed since the first blow was worked out, so a higher result can come
  // from nothing else.
  EXPECT_GT(game.CalcMeleeDamage(monster, heroine, false), blow);
}

}  // namespace

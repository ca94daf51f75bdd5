// The master game state: construction, the resets, records and the save body.
#include "game/game_resource.h"

#include <gtest/gtest.h>

#include "support/fake_game_services.h"
#include "game/advice_bit_array.h"
#include "platform/sjis.h"
#include "shell/check_value.h"

using gamefake::FakeGame;

TEST(SGameResourceTest, ConstructionDefaults) {
  FakeGame f;
  const SGameResource& g = f.game;
  EXPECT_EQ(g.saveVersion, 100u);
  EXPECT_EQ(g.floor, 1);
  EXPECT_EQ(g.saveSlot, -1);
  EXPECT_EQ(g.replayCounter, 1);
  EXPECT_EQ(g.editReplayCounter, 1);
  EXPECT_EQ(g.passwordMenuCount, 5);
  EXPECT_EQ(g.defaultAllyTactic, 12);
  EXPECT_EQ(g.monsterSkillMemory, -1);
  EXPECT_EQ(g.learnedBits.size(), 50u);
  EXPECT_EQ(g.triggerMode, 1);
  EXPECT_EQ(g.bannedMonsterType, 0xFFFF);
  // 0xFFFF marks an empty place in the bag, the ability lists and the equipment.
  for (uint16_t slot : g.bag) EXPECT_EQ(slot, 0xFFFF);
  for (uint16_t a : g.learnedAbilities) EXPECT_EQ(a, 0xFFFF);
  for (uint16_t a : g.baseAbilities) EXPECT_EQ(a, 0xFFFF);
  EXPECT_EQ(g.weapon, 0xFFFF);
  EXPECT_EQ(g.shield, 0xFFFF);
  EXPECT_EQ(g.playMode, SGameResource::kPlayModeNormal);
  // InitNewGame ran its resets on the services, and the floor record got its width.
  f.log().RecordAction({3, 1, 0, 0, ""});
  // The log, message window and line count are changed first, so that InitNewGame has something
  // visible to reset.
  f.messages().AddMessage(SJ("前の冒険の　メッセージ。"), -1, 1, true);
  f.messages().SetLineCount(3);
  f.game.InitNewGame();
  EXPECT_TRUE(f.Logged().empty());
  EXPECT_TRUE(f.messages().Queue().empty());
  EXPECT_TRUE(f.messages().History().empty()) << "the window was reset, its history too";
  EXPECT_EQ(f.messages().LineCount(), 2);
  EXPECT_EQ(g.floorPlayData->GetIntegerWidth(), 2);
  // The formula variables the battle formulas name are declared.
  double value = -1;
  EXPECT_TRUE(f.game.formula.GetVariable(SJ("レベル"), value));
  EXPECT_TRUE(f.game.formula.GetVariable("defense", value));
}

TEST(SGameResourceTest, QuarterSineTableUses314) {
  FakeGame f;
  const auto& table = GetQuarterSineTable();
  EXPECT_EQ(table[0], 0);
  // Entry i is 65536 · sin(3.14 · i / 128), cut to a whole number. The shortened 3.14 matters:
  // exact pi would give 46340 here and 65516 at entry 63, so positions derived from the table
  // would differ.
  EXPECT_EQ(table[32], 46322);
  EXPECT_EQ(table[63], 65514);
}

TEST(SGameResourceTest, NewGameStocksTheMarkedBaseShopEntries) {
  FakeGame f;
  // An entry with -1 starts with a stock of -1, while 0 and 3 both start at 0.
  f.game.baseShop = {{10, -1}, {11, 0}, {12, 3}};
  f.game.unlockedDungeons = {1, 2};
  f.game.dungeonRecords[1].playCount = 4;
  f.game.SetPortrait(1, 14000);
  // Ends the fade so that the portrait is fully in place before the reset is expected to remove
  // it.
  f.game.FinishPortraitFades();
  ASSERT_EQ(f.game.portraitSlots.Current(1).image, 14000);
  f.game.InitNewGame();
  EXPECT_EQ(f.game.flag.stock, (std::vector<int16_t>{-1, 0, 0}));
  EXPECT_TRUE(f.game.unlockedDungeons.empty());
  EXPECT_TRUE(f.game.dungeonRecords.empty());
  EXPECT_EQ(f.game.portraitSlots.Current(1).image, -1);
  EXPECT_FALSE(f.game.IsPortraitFading());
}

TEST(SGameResourceTest, SwapUnlockedDungeonsIgnoresIndicesOutsideTheList) {
  FakeGame f;
  f.game.unlockedDungeons = {3, 5, 7};
  f.game.SwapUnlockedDungeons(0, 2);
  EXPECT_EQ(f.game.unlockedDungeons, (std::vector<uint8_t>{7, 5, 3}));
  // Index 3 is one past the end of a list of three. Both calls must leave the list unchanged.
  f.game.SwapUnlockedDungeons(0, 3);
  f.game.SwapUnlockedDungeons(-1, 1);
  EXPECT_EQ(f.game.unlockedDungeons, (std::vector<uint8_t>{7, 5, 3}));
}

TEST(SGameResourceTest, CountDefeatedMonsterSumsEveryRecordUnlessItsSoulWasSeen) {
  FakeGame f;
  EXPECT_EQ(f.game.CountDefeatedMonster(40), 0);
  f.Defeats(f.game.characterPlayData[0])[40] = 2;
  f.Defeats(f.game.characterPlayData[3])[40] = 1;
  f.Defeats(f.game.floorPlayData)[40] = 4;
  f.Defeats(f.game.runPlayData)[40] = 8;
  f.Defeats(f.game.runPlayData)[41] = 100;
  // 2 + 1 + 4 + 8 = 15, over two characters, the floor and the run; the 100 kills of type 41 do
  // not count.
  EXPECT_EQ(f.game.CountDefeatedMonster(40), 15);
  // Once the soul has been seen the sum is no longer used, and 0xFFFF is returned in its place.
  f.items().seenSouls.insert(40);
  EXPECT_EQ(f.game.CountDefeatedMonster(40), 0xFFFF);
}

TEST(SGameResourceTest, FlagSerializationLayout) {
  SGameResource::SFlag flag;
  // Gives the flag two stock entries of -1, which are the two 16-bit values in the size computed
  // below.
  flag.Clear(2);
  flag.mode = 2;
  flag.values = {1, 2, 3, 4, 5};
  flag.switches = {true, false, true};
  flag.delivery = {274};
  flag.storyEvents = {9};  // travels in the save header only
  CSerialize ar;
  flag.Serialize(ar);
  // mode, five u32, three bytes, stock (count + two i16), delivery (count + one i16)
  ASSERT_EQ(ar.GetBuffer().size(), 4u + 20u + 3u + 4u + 4u + 4u + 2u);
  EXPECT_EQ(ar.GetBuffer()[0], 2);
  // The switches start at offset 24, after the 4 bytes of mode and the 20 bytes of values, with
  // one byte each.
  EXPECT_EQ(ar.GetBuffer()[24], 1);
  EXPECT_EQ(ar.GetBuffer()[25], 0);

  SGameResource::SFlag read;
  // The reader starts without stock entries, so the two it ends with can only come from the
  // archive.
  read.Clear(0);
  ar.SetStoring(false);
  read.Serialize(ar);
  EXPECT_FALSE(ar.IsFailed());
  EXPECT_EQ(read.mode, 2u);
  EXPECT_EQ(read.values, flag.values);
  EXPECT_EQ(read.switches, flag.switches);
  EXPECT_EQ(read.stock, (std::vector<int16_t>{-1, -1}));
  EXPECT_EQ(read.delivery, (std::vector<int16_t>{274}));
  EXPECT_TRUE(read.storyEvents.empty());
}

TEST(SGameResourceTest, RecordSerializationWithAndWithoutTheExtension) {
  SGameResource::SRecord record;
  record.playCount = 7;
  record.deepestFloor = 12;
  record.goalCounts[10] = 2;
  record.familyPlayCount = {1, 2, 3, 4};
  record.familyGoalCounts[2][10] = 1;
  CSerialize ar;
  record.Serialize(ar);
  // The extension follows the basic part in the same archive, so it has to be read back in that
  // order and with the same version.
  record.SerializeExtension(ar, 100);
  SGameResource::SRecord read;
  ar.SetStoring(false);
  read.Serialize(ar);
  read.SerializeExtension(ar, 100);
  EXPECT_FALSE(ar.IsFailed());
  EXPECT_EQ(read, record);
  // Nothing may be left over: a reader that takes fewer bytes than were written would shift
  // whatever follows it in a save.
  EXPECT_EQ(ar.Remaining(), 0u);

  // Before version 66 the per-character part is not there at all.
  CSerialize old;
  record.Serialize(old);
  size_t size = old.GetBuffer().size();
  record.SerializeExtension(old, 65);
  EXPECT_EQ(old.GetBuffer().size(), size);
}

namespace {

// A player's game in the middle of a run, with values in most saved fields.
void FillRun(FakeGame& f) {
  SGameResource& g = f.game;
  // The shop list has to be set before InitNewGame, which builds the stock from it.
  g.baseShop = {{1, 0}, {2, -1}};
  // Comes before the other assignments because it resets the state and would wipe them.
  g.InitNewGame();
  g.playerName = "Lina";
  g.saveSlot = 3;
  g.playerCharacter = 2;
  g.party = {1, 3};
  g.dungeonName = SJ("初心の迷宮");
  g.floor = 3;
  g.runSeed = 0x12345678;
  g.secondSeed = 0xBEEF;
  g.gold = 1234;
  g.balance = 99;
  g.savings = 55;
  g.bringInCost = -150;
  g.skills = {459, 460};
  g.learnedAbilities[0] = 44;
  g.baseAbilities[1] = 45;
  // The upper half of the word holds 3 and the lower half 459, one of the two skills set above.
  g.triggers[0] = (3u << 16) | 459;
  g.bag[0] = f.items().CreateItem(g, 7);
  g.flag.mode = 1;
  g.flag.storyEvents = {2, 4};
  g.flag.delivery = {12};
  g.unlockedDungeons = {1, 2};
  g.passwords.emplace_back(11u, 22u);
  g.dungeonRecords[1].playCount = 3;
  g.dungeonRecords[1].goalCounts[4] = 1;
  g.specialRule.rulesEnabled = true;
  g.specialRule.forbiddenItems = {5};
  SetBit(g.learnedBits, 9, true);
  f.Defeats(g.characterPlayData[1])[30] = 6;
  f.player().InitSpecialForm(8, g);
  f.player().level = 4;
}

}  // namespace

TEST(SGameResourceTest, SaveBodyRoundTripIsByteIdentical) {
  FakeGame a;
  FillRun(a);
  CSerialize first;
  ASSERT_EQ(a.game.WriteSaveBody(first, false), 0);
  const std::vector<uint8_t> bytes = first.GetBuffer();
  // The checksum covers the whole body except its own last four bytes.
  EXPECT_EQ(a.game.lastSaveCrc, ComputeSaveCrc(bytes.data(), bytes.size() - 4));

  FakeGame b;
  // Both games need the same shop list, since loading fits the stock vector to it.
  b.game.baseShop = a.game.baseShop;
  CSerialize load;
  load.GetBuffer() = bytes;
  ASSERT_EQ(b.game.ReadSaveBody(load, false), 0);
  EXPECT_EQ(b.game.playerName, "Lina");
  EXPECT_EQ(b.game.dungeonName, SJ("初心の迷宮"));
  EXPECT_EQ(b.game.gold, 1234);
  EXPECT_EQ(b.game.party, (std::set<uint8_t>{1, 3}));
  EXPECT_EQ(b.game.flag.storyEvents, (std::set<uint8_t>{2, 4}));
  EXPECT_EQ(b.game.passwords.size(), 1u);
  EXPECT_EQ(b.game.dungeonRecords[1].goalCounts[4], 1);
  EXPECT_TRUE(b.game.specialRule.forbiddenItems.count(5));
  EXPECT_TRUE(TestBit(b.game.learnedBits, 9));
  EXPECT_EQ(b.player().level, 4);
  EXPECT_EQ(b.game.lastSaveCrc, a.game.lastSaveCrc);

  CSerialize second;
  b.game.WriteSaveBody(second, false);
  // Writing the loaded game again catches fields that were stored but not restored, even those
  // without a check of their own above.
  EXPECT_EQ(second.GetBuffer(), bytes);
}

TEST(SGameResourceTest, ReadSaveBodyRefusesADamagedOrNewerBody) {
  FakeGame a;
  FillRun(a);
  CSerialize ar;
  a.game.WriteSaveBody(ar, false);

  FakeGame b;
  CSerialize damaged;
  damaged.GetBuffer() = ar.GetBuffer();
  // Flipping one bit breaks the checksum. The result is 2, and nothing is taken over, as the
  // untouched gold shows.
  damaged.GetBuffer()[10] ^= 0x40;
  EXPECT_EQ(b.game.ReadSaveBody(damaged, false), 2);
  EXPECT_EQ(b.game.gold, 0);

  // A body of version 101: refused after its version is taken.
  CSerialize newer;
  newer.GetBuffer() = ar.GetBuffer();
  // The old checksum is cut off and a new one appended after the version byte changes from 100 to
  // 101. Otherwise the body would be refused for its checksum, with 2, before the version was
  // looked at.
  newer.GetBuffer().resize(newer.GetBuffer().size() - 4);
  newer.GetBuffer()[0] = 101;
  AppendSaveCrc(newer.GetBuffer());
  EXPECT_EQ(b.game.ReadSaveBody(newer, false), 3);
  // The version is already stored when the body is refused, so a caller can find it there, but the
  // fields after it are not loaded.
  EXPECT_EQ(b.game.saveVersion, 101u);
  EXPECT_EQ(b.game.gold, 0);
}

TEST(SGameResourceTest, LoadingLengthensAShortStockVectorWithMinusOne) {
  FakeGame a;
  a.game.baseShop = {{1, 0}};
  a.game.InitNewGame();
  CSerialize ar;
  a.game.WriteSaveBody(ar, false);

  FakeGame b;
  b.game.baseShop = {{1, 0}, {2, 0}, {3, -1}};
  ar.SetStoring(false);
  ASSERT_EQ(b.game.ReadSaveBody(ar, false), 0);
  // The saved entry keeps its 0, and the two that the save does not know are added as -1, even for
  // the shop entry that would start at 0 in a new game.
  EXPECT_EQ(b.game.flag.stock, (std::vector<int16_t>{0, -1, -1}));
}

TEST(SGameResourceTest, SnapshotBodyLeavesRecordsAndTotalsOut) {
  FakeGame a;
  FillRun(a);
  CSerialize full, snapshot;
  a.game.WriteSaveBody(full, false);
  // The second argument leaves out the records; reader and writer must pass the same value or the
  // fields would no longer line up.
  a.game.WriteSaveBody(snapshot, true);
  EXPECT_LT(snapshot.GetBuffer().size(), full.GetBuffer().size());

  FakeGame b;
  b.game.dungeonRecords[9].playCount = 2;
  snapshot.SetStoring(false);
  ASSERT_EQ(b.game.ReadSaveBody(snapshot, true), 0);
  // The loading game keeps its own record for dungeon 9 and receives none for dungeon 1, while
  // ordinary run fields such as gold are still replaced.
  EXPECT_EQ(b.game.dungeonRecords.size(), 1u);
  EXPECT_EQ(b.game.dungeonRecords[9].playCount, 2u);
  EXPECT_EQ(b.game.gold, 1234);
}

namespace {

// Knows a single map name and notes the ids of the overrides it receives, so a test can tell that
// a call was passed on.
class RecordingDefinitions : public IDungeonTableServices {
 public:
  int GetMapImageNumber(const std::string& name) const override {
    return name == "cave" ? 4 : -1;
  }
  void SetMonsterOverride(uint16_t id, const SMonsterFields&) override { overridden.push_back(id); }
  std::vector<uint16_t> overridden;
};

}  // namespace

TEST(SGameResourceTest, ServesItsTablesAndForwardsTheDefinitionsToTheInstalledServices) {
  FakeGame f;
  IDungeonTableServices& services = GetTableServices(f.game);
  // The game state is itself the service object, so the tables handed out are its own members and
  // not copies.
  EXPECT_EQ(&services, static_cast<IDungeonTableServices*>(&f.game));
  EXPECT_EQ(services.GetFloorTable(), &f.game.dungeonData.floor);
  EXPECT_EQ(services.GetBaseTable(), &f.game.baseData);
  EXPECT_EQ(services.GetMapImageNumber("cave"), -1);  // nothing installed: neutral

  RecordingDefinitions definitions;
  f.game.definitions = &definitions;
  EXPECT_EQ(services.GetMapImageNumber("cave"), 4);
  services.SetMonsterOverride(77, SMonsterFields{});
  EXPECT_EQ(definitions.overridden, (std::vector<uint16_t>{77}));
  // The pointer is cleared because the local object is destroyed before the game that refers to
  // it.
  f.game.definitions = nullptr;
}

TEST(SGameResourceTest, TheFloorShopCategoriesAreTheGameStatesOwnAndClearedPerRun) {
  FakeGame f;
  IDungeonTableServices& services = GetTableServices(f.game);
  EXPECT_TRUE(services.GetFloorShopCategories().empty());
  f.game.shopCategories = {3, 5};
  EXPECT_EQ(services.GetFloorShopCategories(), (std::set<int>{3, 5}));
  // The categories last for one run, and the service shows the change at once because it reads the
  // game's own set.
  f.game.ResetRun();
  EXPECT_TRUE(services.GetFloorShopCategories().empty());
}

TEST(SGameResourceTest, AGoalCountsInTheTotalsAndForThePlayerCharacter) {
  SGameResource::SRecord record;
  record.CountGoal(5, 2);
  record.CountGoal(5, 2);
  record.CountGoal(7, 4);  // no such character: the totals only
  EXPECT_EQ(record.goalCounts, (std::map<int16_t, int16_t>{{5, 2}, {7, 1}}));
  EXPECT_EQ(record.familyGoalCounts[2], (std::map<int16_t, int16_t>{{5, 2}}));
  for (int family : {0, 1, 3}) EXPECT_TRUE(record.familyGoalCounts[family].empty());
  record.goalCounts[5] = INT16_MAX;
  // At the largest 16-bit value the count stays put instead of wrapping to a negative number.
  record.CountGoal(5, 0);
  EXPECT_EQ(record.goalCounts[5], INT16_MAX);
}

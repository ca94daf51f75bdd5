// The save body, its header and "save\edit.sav", read field by field by a reader written
// from the save layout, at each body version whose layout differs; and the body reader's
// refusals.
#include <gtest/gtest.h>

#include "characters/character_control.h"
#include "items/item_control.h"
#include "game/game_resource.h"
#include "platform/sjis.h"
#include "records/game_records.h"
#include "records/game_service_factory.h"
#include "records/play_data.h"
#include "records_fixture.h"
#include "shell/check_value.h"

namespace {

using recordstest::CByteReader;

// Every field gets a value of its own, so two fields of one width that trade places fail.
void Fill(SGameResource& g) {
  // The loading tests copy baseShop to the second state by hand, since the field reader finds no
  // entry for it among the fields it checks.
  g.baseShop = {{1, 0}, {2, -1}};
  g.InitNewGame();
  g.saveSlot = 7;
  g.replayCounter = 21;
  g.playerName = "Lina";
  g.dungeonName = SJ("初心の迷宮");
  g.floor = 13;
  g.subFloor = 2;
  g.branchLength = 3;
  g.branchExitFloor = 15;
  g.flag.values = {4, 5, 6, 7, 8};
  g.flag.mode = 1;
  g.flag.switches = {true, false, true};
  g.flag.stock = {9, -1};
  g.flag.delivery = {12};
  g.flag.storyEvents = {2, 4};
  g.flag.storyFlags = {6};
  g.runSeed = 0x12345678;
  g.secondSeed = 0xBEEF;
  g.broughtIn = 1;
  g.monsterSkillMemory = 31;
  g.gold = 1234;
  g.balance = 99;
  g.weapon = 0xFFFF;
  g.shield = 0xFFFF;
  g.savings = 55;
  g.bringInCost = -150;
  g.pendingFloorBonus = 66;
  g.runTurns = 600;
  g.goalEvent = 77;
  g.runInt2 = 88;
  g.trainingRun = 1;
  g.passwordMenuCount = 9;
  g.bannedMonsterType = 111;
  g.playerCharacter = 2;
  g.magicPower = 222;
  g.secondPower = 333;
  g.levelMark = 444;
  g.skills = {459, 460};
  g.learnedAbilities.fill(0xFFFF);
  g.learnedAbilities[0] = 44;
  g.party = {1, 3};
  g.triggers.fill(0);
  // Packs 3 into the high half and 459, the first entry of skills, into the low half: 0x000301CB.
  // Together with triggers[9] and bag[19], which fill the last slots, it shows that the arrays are
  // stored at full length, empty slots included.
  g.triggers[0] = (3u << 16) | 459;
  g.triggers[9] = 5;
  g.bag.fill(0xFFFF);
  g.bag[19] = 0x1111;
  g.triggerMode = 0;
  g.points = 2;
  g.showStatusLine = 0;
  g.playTimeTotal = 98765;
  g.specialRule.rulesEnabled = true;
  g.specialRule.monsterSkillRate = 150;
  g.specialRule.forbiddenItems = {5};
  g.unlockedDungeons = {1, 2, 5};
  g.passwords = {{11u, 22u}, {33u, 44u}};
  g.dungeonRecords[1].playCount = 3;
  g.dungeonRecords[1].deepestFloor = 9;
  g.dungeonRecords[1].goalCounts[4] = 1;
  g.dungeonRecords[1].familyPlayCount = {1, 2, 3, 4};
  g.dungeonRecords[1].familyGoalCounts[2][4] = 5;
  g.characterPlayData[1]->Counters[IPlayData::kKills] = 6;
  g.runPlayData->Counters[IPlayData::kKills] = 2;
  g.baseAbilities.fill(0xFFFF);
  g.baseAbilities[1] = 45;
  g.defaultAllyTactic = 14;
  g.learnedBits.assign(50, 0);
  g.learnedBits[1] = 0x80;
  g.houseRequest = 0;
  g.floorOptionRequest = 2;
}

// One layout to test. A snapshot leaves out the dungeon records, the play data and the second copy
// of the special rule; an edit-dungeon body leaves out the records and play data but keeps that
// copy. Both use the reduced item block.
struct SBodyShape {
  uint32_t version;
  bool snapshot;
  bool edit;
};

// Takes one special-rule record: a byte, three 32-bit numbers, a byte, then two lists that each
// start with their length. That is 22 bytes with both lists empty, and 24 with the one forbidden
// item that Fill sets.
void ReadRule(CByteReader& r, bool enabled) {
  EXPECT_EQ(r.U8(), enabled ? 1 : 0);
  EXPECT_EQ(r.I32(), enabled ? 150 : 100);
  EXPECT_EQ(r.I32(), 100);
  EXPECT_EQ(r.I32(), 0);
  EXPECT_EQ(r.U8(), 0);
  EXPECT_EQ(r.U32(), 0u);  // forbidden kinds
  EXPECT_EQ(r.U32(), enabled ? 1u : 0u);
  if (enabled) {
    EXPECT_EQ(r.U16(), 5);
  }
}

// Takes the part that the save body and the .head file share, starting just after the version, so
// the caller must have read those four bytes. The lists near the end are a length and then one
// byte per entry: 2, 2, 4 for storyEvents and 1, 6 for storyFlags.
void ReadHeader(CByteReader& r, bool edit) {
  EXPECT_EQ(r.U32(), 7u);
  EXPECT_EQ(r.U32(), 21u);
  EXPECT_EQ(r.Str(), "Lina");
  EXPECT_EQ(r.Str(), SJ("初心の迷宮"));
  EXPECT_EQ(r.U32(), 13u);
  EXPECT_EQ(r.U32(), 2u);
  EXPECT_EQ(r.U32(), 3u);
  EXPECT_EQ(r.U32(), 15u);
  EXPECT_EQ(r.U8(), edit ? 1 : 0);
  EXPECT_EQ(r.U32(), 4u);  // story stage
  EXPECT_EQ(r.U32(), 1u);  // difficulty
  EXPECT_EQ(r.U32(), 2u);  // goal reached
  EXPECT_EQ(r.U8(), 2);
  EXPECT_EQ(r.U8(), 4);
  EXPECT_EQ(r.U32(), 1u);  // deeper goal reached
  EXPECT_EQ(r.U8(), 6);
  // These six numbers come from saveTimeSource, so a test that calls this must pin the source to
  // the same values, as both fixtures do in SetUp.
  for (int16_t v : {2026, 1, 2, 3, 4, 5}) EXPECT_EQ(r.I16(), v);
}

// A play record in the run form, at the width it states.
void SkipPlayData(CByteReader& r, int expectedWidth, uint32_t kills) {
  // The record opens with the byte width of its counters, and the lambda below decodes with that
  // width. A wrong width fails the check here, yet the reader still steps by what the record says
  // and stays aligned for the fields after it.
  const int width = r.I32();
  EXPECT_EQ(width, expectedWidth);
  auto count = [&] { return static_cast<uint32_t>(r.Int(width)); };
  count();
  count();
  EXPECT_EQ(count(), kills);
  for (int i = 0; i < 11; ++i) count();
  for (int i = 0; i < 4; ++i) r.U32();
  EXPECT_EQ(r.U8(), 0);  // run form
  // Two maps of varying length, each a 32-bit entry count followed by four bytes per entry. The
  // count has to be read to know how far to skip; an empty map takes just its four count bytes.
  for (int map = 0; map < 2; ++map) {
    const uint32_t n = r.U32();
    r.Skip(n * 4);
  }
  for (int i = 0; i < 4; ++i) count();
  const uint32_t causes = r.U32();
  EXPECT_EQ(causes, 26u);
  for (uint32_t i = 0; i < causes; ++i) count();
  for (int i = 0; i < 13; ++i) count();
}

// Checks the record Fill made for dungeon 1, whose key the caller has already read. Goal counts
// are stored sparsely, as a length and then 16-bit pairs of index and count, so goalCounts[4] = 1
// becomes 1, 4, 1.
void ReadRecord(CByteReader& r, uint32_t version) {
  EXPECT_EQ(r.U32(), 3u);  // play count
  EXPECT_EQ(r.U32(), 9u);  // deepest floor
  EXPECT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.I16(), 4);
  EXPECT_EQ(r.I16(), 1);
  // Bodies before version 66 end the record here. From 66 on, four family blocks follow, each a
  // play count and a sparse goal list; only family 2 has an entry, the pair 4 and 5.
  if (version < 66) return;
  for (uint32_t family = 0; family < 4; ++family) {
    EXPECT_EQ(r.U32(), family + 1);
    const uint32_t m = r.U32();
    EXPECT_EQ(m, family == 2 ? 1u : 0u);
    for (uint32_t i = 0; i < m; ++i) {
      EXPECT_EQ(r.I16(), 4);
      EXPECT_EQ(r.I16(), 5);
    }
  }
}

class CSaveBodyTest : public recordstest::CGameFolderTest,
                      public ::testing::WithParamInterface<SBodyShape> {
 protected:
  void SetUp() override {
    CGameFolderTest::SetUp();
    // Both states get the same fixed clock, because the round trip compares what each of them
    // writes byte for byte, save time included.
    for (SGameResource* g : {&game, &other})
      g->saveTimeSource = [](std::array<int16_t, 6>& t) { t = {2026, 1, 2, 3, 4, 5}; };
  }
  // Measures a block by writing it alone into a scratch archive at the state's current
  // saveVersion, so set that version first. The reduced choice affects the item block only. The
  // field reader skips these bytes, and the round trip at the end of the test covers their
  // contents.
  size_t BlockSize(SGameResource& g, bool items, bool reduced) {
    CSerialize scratch;
    scratch.SetStoring(true);
    if (items)
      g.items->Serialize(scratch, reduced, static_cast<int>(g.saveVersion));
    else
      g.characters->Serialize(scratch, static_cast<int>(g.saveVersion));
    return scratch.GetBuffer().size();
  }
  CGameServiceFactory factory;
  SGameResource game{factory};
  SGameResource other{factory};
};

TEST_P(CSaveBodyTest, TheBodyReadsFieldByFieldAndRoundTripsByteForByte) {
  const SBodyShape shape = GetParam();
  Fill(game);
  game.editDungeon = shape.edit ? 1 : 0;
  // WriteSaveBody lays the body out for this version and not simply for the newest one, which lets
  // one test produce the older layouts.
  game.saveVersion = shape.version;
  CSerialize ar;
  ASSERT_EQ(game.WriteSaveBody(ar, shape.snapshot), 0);
  const std::vector<uint8_t> bytes = ar.GetBuffer();

  CByteReader r(bytes);
  EXPECT_EQ(r.U32(), shape.version);
  ReadHeader(r, shape.edit);
  EXPECT_EQ(r.I32(), 0x12345678);
  EXPECT_EQ(r.U16(), 0xBEEF);
  EXPECT_EQ(r.U8(), 1);
  EXPECT_EQ(r.U32(), 31u);
  EXPECT_EQ(r.I32(), 1234);
  EXPECT_EQ(r.I32(), 99);
  EXPECT_EQ(r.U16(), 0xFFFF);
  EXPECT_EQ(r.U16(), 0xFFFF);
  EXPECT_EQ(r.I32(), 55);
  EXPECT_EQ(r.I32(), -150);
  EXPECT_EQ(r.U32(), 66u);
  EXPECT_EQ(r.U32(), 600u);
  EXPECT_EQ(r.U32(), 77u);
  EXPECT_EQ(r.U32(), 88u);
  EXPECT_EQ(r.U8(), 1);
  EXPECT_EQ(r.U32(), 9u);
  EXPECT_EQ(r.U32(), 111u);
  EXPECT_EQ(r.U8(), 2);
  EXPECT_EQ(r.U32(), 222u);
  EXPECT_EQ(r.U32(), 333u);
  EXPECT_EQ(r.U32(), 444u);
  // The run flags.
  EXPECT_EQ(r.U32(), 1u);
  for (uint32_t v : {4u, 5u, 6u, 7u, 8u}) EXPECT_EQ(r.U32(), v);
  for (int v : {1, 0, 1}) EXPECT_EQ(r.U8(), v);
  EXPECT_EQ(r.U32(), 2u);
  EXPECT_EQ(r.I16(), 9);
  EXPECT_EQ(r.I16(), -1);
  EXPECT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.I16(), 12);
  // Skills, learned abilities, family marks, triggers, bag.
  EXPECT_EQ(r.U32(), 2u);
  EXPECT_EQ(r.I16(), 459);
  EXPECT_EQ(r.I16(), 460);
  EXPECT_EQ(r.U16(), 44);
  for (int i = 1; i < 10; ++i) EXPECT_EQ(r.U16(), 0xFFFF);
  EXPECT_EQ(r.U32(), 2u);
  EXPECT_EQ(r.U8(), 1);
  EXPECT_EQ(r.U8(), 3);
  EXPECT_EQ(r.U32(), (3u << 16) | 459);
  for (int i = 1; i < 9; ++i) EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 5u);
  for (int i = 0; i < 19; ++i) EXPECT_EQ(r.U16(), 0xFFFF);
  EXPECT_EQ(r.U16(), 0x1111);
  EXPECT_EQ(r.U8(), 0);       // trigger window always
  EXPECT_EQ(r.U32(), 2u);     // auto turn
  EXPECT_EQ(r.U8(), 0);       // view toggle
  EXPECT_EQ(r.I32(), 98765);  // play time
  EXPECT_EQ(r.U8(), 1);       // special rules enabled, then the record
  // The enabled flag is stored twice in a row: once on its own, just read, and again as the first
  // byte of the record.
  ReadRule(r, true);
  EXPECT_EQ(r.U32(), 3u);
  for (int v : {1, 2, 5}) EXPECT_EQ(r.U8(), v);
  // The roster and the item control write their own blocks.
  r.Skip(BlockSize(game, false, false));
  // The reduced choice must match the one WriteSaveBody makes for this shape. With another block
  // size the skip would end in the wrong place and the fields after it would be read shifted.
  r.Skip(BlockSize(game, true, shape.snapshot || shape.edit));
  // Training passwords.
  EXPECT_EQ(r.U32(), 2u);
  for (uint32_t v : {11u, 22u, 33u, 44u}) EXPECT_EQ(r.U32(), v);
  if (!shape.snapshot) {
    if (!shape.edit) {
      EXPECT_EQ(r.U32(), 1u);
      EXPECT_EQ(r.U32(), 1u);  // dungeon 1
      ReadRecord(r, shape.version);
      // One play record per family, in order. Fill gave kills to characterPlayData[1] alone, so
      // family 1 shows 6 and the others 0; the run's own record follows with 2.
      for (int family = 0; family < 4; ++family) SkipPlayData(r, 4, family == 1 ? 6 : 0);
      SkipPlayData(r, 4, 2);
    }
    ReadRule(r, true);
  }
  if (shape.version > 11) {
    EXPECT_EQ(r.U16(), 0xFFFF);
    EXPECT_EQ(r.U16(), 45);
    for (int i = 2; i < 10; ++i) EXPECT_EQ(r.U16(), 0xFFFF);
  }
  if (shape.version >= 20) {
    EXPECT_EQ(r.U32(), 14u);
  }
  if (shape.version >= 40) {
    EXPECT_EQ(r.U32(), 50u);
    EXPECT_EQ(r.U8(), 0);
    EXPECT_EQ(r.U8(), 0x80);
    r.Skip(48);
  }
  if (shape.version >= 100) {
    EXPECT_EQ(r.I32(), 0);  // the next floor's monster-house request
    EXPECT_EQ(r.I32(), 2);  // and its shop request
  }
  // Exactly the check value may remain, so a field too many or too few in the layout above is
  // caught here. It covers all bytes before it, version included, and is stored high byte first,
  // unlike the version number.
  ASSERT_EQ(r.Left(), 4u);
  EXPECT_EQ(r.U32BigEndian(), ComputeSaveCrc(bytes.data(), bytes.size() - 4));

  other.baseShop = game.baseShop;
  other.editDungeon = game.editDungeon;
  CSerialize load;
  load.GetBuffer() = bytes;
  ASSERT_EQ(other.ReadSaveBody(load, shape.snapshot), 0);
  // Loading keeps the version it read, so the second write uses the same old layout. A field the
  // loader drops or puts elsewhere then shows as a difference in the bytes.
  EXPECT_EQ(other.saveVersion, shape.version);
  CSerialize again;
  other.WriteSaveBody(again, shape.snapshot);
  EXPECT_EQ(again.GetBuffer(), bytes);
}

// The versions sit on both sides of the layout changes: 11 has no base abilities and 19 has them,
// 39 adds the ally tactic, 65 the learned bits, 66 the family blocks and 100 the floor requests.
// Snapshot and edit shapes run at 100 only.
INSTANTIATE_TEST_SUITE_P(Versions, CSaveBodyTest,
                         ::testing::Values(SBodyShape{11, false, false}, SBodyShape{19, false, false},
                                           SBodyShape{39, false, false}, SBodyShape{65, false, false},
                                           SBodyShape{66, false, false},
                                           SBodyShape{100, false, false}, SBodyShape{100, true, false},
                                           SBodyShape{100, false, true}));

class CSaveFilesTest : public recordstest::CGameFolderTest {
 protected:
  void SetUp() override {
    CGameFolderTest::SetUp();
    game.saveTimeSource = [](std::array<int16_t, 6>& t) { t = {2026, 1, 2, 3, 4, 5}; };
  }
  CGameServiceFactory factory;
  SGameResource game{factory};
  CGameRecords records;
};

TEST_F(CSaveFilesTest, TheHeaderFileHoldsVersionRunHeaderAndCheckValue) {
  Fill(game);
  ASSERT_EQ(records.Save(game), 0);
  const std::vector<uint8_t> head = ReadBytes("save/0007Lina.head");
  CByteReader r(head);
  EXPECT_EQ(r.U32(), 100u);
  ReadHeader(r, false);
  ASSERT_EQ(r.Left(), 4u);
  EXPECT_EQ(r.U32BigEndian(), ComputeSaveCrc(head.data(), head.size() - 4));

  CGameServiceFactory otherFactory;
  SGameResource other(otherFactory);
  EXPECT_EQ(CGameRecords::LoadSaveHeader(other, 7, "Lina", false), 0);
  EXPECT_EQ(other.dungeonName, SJ("初心の迷宮"));
  EXPECT_EQ(CGameRecords::LoadSaveHeader(other, 8, "Lina", false), 1);
  // LoadSave takes the slot from the state itself, so it finds nothing until saveSlot is 7.
  ASSERT_EQ(CGameRecords::LoadSave(other), 1);
  other.saveSlot = 7;
  other.baseShop = game.baseShop;
  ASSERT_EQ(CGameRecords::LoadSave(other), 0);
  EXPECT_EQ(other.gold, 1234);
  EXPECT_EQ(other.passwords.size(), 2u);

  std::vector<uint8_t> newer = head;
  newer.resize(newer.size() - 4);
  // The version's lowest byte comes first, so this turns 100 into 101. The check value is made
  // anew, so that the result 255 stems from the version and not from damage.
  newer[0] = 101;
  AppendSaveCrc(newer);
  WriteBytes("save/0007Lina.head", newer);
  EXPECT_EQ(CGameRecords::LoadSaveHeader(other, 7, "Lina", false), 255);
  // A damaged header does not lock the save away: the slot is read from its body and the
  // header is written again from it.
  newer.back() ^= 1;
  WriteBytes("save/0007Lina.head", newer);
  other.dungeonName.clear();
  EXPECT_EQ(CGameRecords::LoadSaveHeader(other, 7, "Lina", false), 0);
  EXPECT_EQ(other.dungeonName, SJ("初心の迷宮"));
  const std::vector<uint8_t> rebuilt = ReadBytes("save/0007Lina.head");
  ASSERT_GE(rebuilt.size(), 4u);
  EXPECT_EQ(CByteReader(rebuilt).U32(), 100u);
  const std::vector<uint8_t> check(rebuilt.end() - 4, rebuilt.end());
  EXPECT_EQ(CByteReader(check).U32BigEndian(), ComputeSaveCrc(rebuilt.data(), rebuilt.size() - 4));
}

TEST_F(CSaveFilesTest, TheEditRecordsFileHoldsItsRecordsInNameOrder) {
  game.editReplayCounter = 12;
  game.editRecords["b"].playCount = 2;
  game.editRecords["a"].playCount = 1;
  game.editRecords["a"].goalCounts[3] = 4;
  game.editRecords["a"].familyPlayCount[3] = 8;
  game.editRecordsDirty = 1;
  records.WriteEditRecords(game);
  const std::vector<uint8_t> bytes = ReadBytes("save/edit.sav");
  CByteReader r(bytes);
  EXPECT_EQ(r.U32(), 100u);
  EXPECT_EQ(r.U32(), 12u);
  EXPECT_EQ(r.U32(), 2u);
  EXPECT_EQ(r.Str(), "a");
  EXPECT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 1u);
  EXPECT_EQ(r.I16(), 3);
  EXPECT_EQ(r.I16(), 4);
  for (uint32_t family = 0; family < 4; ++family) {
    EXPECT_EQ(r.U32(), family == 3 ? 8u : 0u);
    EXPECT_EQ(r.U32(), 0u);
  }
  EXPECT_EQ(r.Str(), "b");
  EXPECT_EQ(r.U32(), 2u);
  // The rest of record "b" is zero: deepest floor and goal-list length at 4 bytes each, then four
  // families at 8 bytes each, 40 in all.
  r.Skip(4 + 4 + 4 * 8);
  ASSERT_EQ(r.Left(), 4u);
  EXPECT_EQ(r.U32BigEndian(), ComputeSaveCrc(bytes.data(), bytes.size() - 4));
}

// Gives a copy of a finished body another version, low byte first, and a matching check value, so
// only the version can cause a refusal. The body must hold at least the version and the check
// value, 8 bytes.
std::vector<uint8_t> WithVersion(std::vector<uint8_t> body, uint32_t version) {
  body.resize(body.size() - 4);
  for (int i = 0; i < 4; ++i) body[i] = static_cast<uint8_t>(version >> (8 * i));
  AppendSaveCrc(body);
  return body;
}

TEST_F(CSaveFilesTest, VersionsFrom2To31UpAreNewerAndFormatWithoutOverflow) {
  Fill(game);
  CSerialize ar;
  game.WriteSaveBody(ar, false);
  // The text shown is the version plus 100, with two decimals: 101 gives 2.01. For 0xFFFFFFFF the
  // sum is 4294967395, which would wrap to 99 in 32 bits and show as 0.99.
  const struct {
    uint32_t version;
    const char* shown;
  } cases[] = {{101, "[2.01]"}, {0x7FFFFFFF, "[21474837.47]"}, {0x80000000u, "[21474837.48]"},
               {0xFFFFFFFFu, "[42949673.95]"}};
  for (const auto& c : cases) {
    CGameServiceFactory otherFactory;
    SGameResource other(otherFactory);
    other.gold = 5;
    CSerialize load;
    load.GetBuffer() = WithVersion(ar.GetBuffer(), c.version);
    boxes->ClearShown();
    EXPECT_EQ(other.ReadSaveBody(load, false), 3) << c.version;
    // A refused body leaves gold alone, but saveVersion does take the refused number.
    EXPECT_EQ(other.saveVersion, c.version);
    EXPECT_EQ(other.gold, 5);
    ASSERT_EQ(boxes->ShownCount(), 1u);
    EXPECT_NE(boxes->Shown()[0].text.find(c.shown), std::string::npos) << c.version;
  }
}

// A body of the current version written before the next floor's requests were kept ends
// after the seen bits: it loads, with no request pending.
TEST_F(CSaveFilesTest, ABodyWithoutTheFloorRequestsLoadsWithNonePending) {
  Fill(game);
  game.saveVersion = 100;
  CSerialize ar;
  ASSERT_EQ(game.WriteSaveBody(ar, false), 0);
  std::vector<uint8_t> bytes = ar.GetBuffer();
  // Drops the check value (4 bytes) and the two 32-bit requests (8 bytes).
  bytes.resize(bytes.size() - 4 - 8);
  AppendSaveCrc(bytes);

  SGameResource other{factory};
  other.baseShop = game.baseShop;
  // Set to something other than -1 beforehand, so the -1 expected below can only come from the
  // load.
  other.houseRequest = 5;
  other.floorOptionRequest = 5;
  CSerialize load;
  load.GetBuffer() = bytes;
  ASSERT_EQ(other.ReadSaveBody(load, false), 0);
  EXPECT_EQ(other.houseRequest, -1);
  EXPECT_EQ(other.floorOptionRequest, -1);
  EXPECT_EQ(other.learnedBits[1], 0x80);
}

TEST_F(CSaveFilesTest, ABodyThatBreaksOffLeavesTheStateAsItWas) {
  Fill(game);
  CSerialize ar;
  game.WriteSaveBody(ar, false);
  std::vector<uint8_t> cut = ar.GetBuffer();
  // At version 100 the last 40 bytes are the check value, the two requests and 28 of the 50
  // learned bytes. The body thus breaks off after nearly all fields were read, and the new check
  // value makes the missing bytes the only fault.
  cut.resize(cut.size() - 40);
  AppendSaveCrc(cut);

  CGameServiceFactory otherFactory;
  SGameResource other(otherFactory);
  other.gold = 5;
  other.playerName = "Old";
  other.passwords = {{1u, 2u}};
  other.dungeonRecords[4].playCount = 9;
  other.saveTimeSource = game.saveTimeSource;
  CSerialize before;
  // Written before the load, with the clock pinned, so that comparing it with the later write also
  // covers fields not checked one by one.
  other.WriteSaveBody(before, false);
  CSerialize load;
  load.GetBuffer() = cut;
  EXPECT_EQ(other.ReadSaveBody(load, false), 2);
  EXPECT_EQ(other.gold, 5);
  EXPECT_EQ(other.playerName, "Old");
  EXPECT_EQ(other.passwords.size(), 1u);
  EXPECT_EQ(other.dungeonRecords.size(), 1u);
  CSerialize after;
  other.WriteSaveBody(after, false);
  EXPECT_EQ(after.GetBuffer(), before.GetBuffer());
}

TEST_F(CSaveFilesTest, LoadingABodyReplacesThePasswordsAndKeepsTheNewest100) {
  Fill(game);
  game.passwords.clear();
  for (uint32_t i = 0; i < 150; ++i) game.passwords.emplace_back(i, i + 1000);
  CSerialize ar;
  game.WriteSaveBody(ar, false);
  CGameServiceFactory otherFactory;
  SGameResource other(otherFactory);
  // The second round loads into a list already holding 100 pairs and must end with the same 100.
  // Of the saved pairs 0 to 149 the first 50 are dropped, which leaves 50 at the front and 149 at
  // the back.
  for (int round = 0; round < 2; ++round) {
    CSerialize load;
    load.GetBuffer() = ar.GetBuffer();
    ASSERT_EQ(other.ReadSaveBody(load, false), 0);
  }
  ASSERT_EQ(other.passwords.size(), 100u);
  EXPECT_EQ(other.passwords.front().first, 50u);
  EXPECT_EQ(other.passwords.back().first, 149u);
}

}  // namespace

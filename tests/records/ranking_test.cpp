// Ranking entries and the ranking file of a dungeon: the stored layout read field by
// field, the insertion rules and the list operations of the ranking screens.
#include "records/ranking_list.h"

#include <gtest/gtest.h>

#include "records_fixture.h"
#include "shell/check_value.h"

namespace {

using recordstest::CByteReader;

// The dungeon name picks the file, so entries made here go to ranking/cave.rnk. The running seed
// keeps equal scores apart: without it, an entry tied in all other fields would be taken for the
// same run and not inserted.
SRankingData Entry(uint32_t score, bool isProtected = false, uint32_t gold = 0, int replay = 1,
                   int slot = 1) {
  SRankingData e;
  e.DungeonName = "cave";
  e.PlayerName = "AB";
  e.Score = score;
  e.Gold = gold;
  e.ReplayNumber = replay;
  e.SlotNumber = slot;
  e.EndCause = 4;
  e.Protected = isProtected;
  // Each entry is a run of its own.
  static int32_t nextSeed = 1;
  e.RunSeed = nextSeed++;
  return e;
}

// One entry as the file holds it, read without the class.
struct SReadEntry {
  int32_t slot, replay, endCause;
  std::string name;
  uint32_t score, gold;
  bool isProtected;
  uint16_t weaponKind, shieldKind;
  std::vector<uint8_t> partyStart, partyEnd;
  bool ruleEnabled;
  int32_t ruleSkillRate = 0;
  int16_t floor, subFloor, causeValue, causeLevel, maxHp, strength, maxFullness, secondSeed;
  uint8_t level, playerKind;
  uint32_t experience, playSeconds;
  int32_t runSeed, turns;
};

// Follows the stored order with plain reads, so a mistake made alike in the class's reading and
// writing still shows. With empty parties and no rule an entry takes 152 bytes plus the name, one
// length byte and its characters.
SReadEntry ReadEntry(CByteReader& r) {
  SReadEntry e{};
  e.slot = r.I32();
  e.name = r.Str();
  e.replay = r.I32();
  e.level = r.U8();
  e.floor = r.I16();
  e.subFloor = r.I16();
  r.U8();  // training
  e.endCause = r.I32();
  e.causeValue = r.I16();
  e.causeLevel = r.I16();
  e.score = r.U32();
  e.gold = r.U32();
  e.playerKind = r.U8();
  e.experience = r.U32();
  e.maxHp = r.I16();
  e.strength = r.I16();
  r.I16();  // max strength
  r.I16();  // protection
  r.I16();  // max protection
  e.maxFullness = r.I16();
  r.U8();  // brought in
  e.runSeed = r.I32();
  e.secondSeed = r.I16();
  e.playSeconds = r.U32();
  e.turns = r.I32();
  // Each party is a 32-bit length and that many bytes. The check on what is left ends the loop
  // early if a wrong length was read.
  for (auto* v : {&e.partyStart, &e.partyEnd}) {
    const uint32_t n = r.U32();
    for (uint32_t i = 0; i < n && r.Left() > 0; ++i) v->push_back(r.U8());
  }
  // An item takes 40 bytes, of which just the leading kind is checked.
  e.weaponKind = r.U16();
  r.Skip(38);
  e.shieldKind = r.U16();
  r.Skip(38);
  // The rule block is there only when this byte is set, so entries differ in length and a wrong
  // read here shifts the fields that follow.
  e.ruleEnabled = r.U8() != 0;
  if (e.ruleEnabled) {
    r.U8();  // the rule's own enabled byte
    e.ruleSkillRate = r.I32();
    r.Skip(4 + 4 + 1);
    // Two sets, each a 32-bit count followed by two bytes per element.
    for (int set = 0; set < 2; ++set) r.Skip(2 * static_cast<size_t>(r.U32()));
  }
  e.isProtected = r.U8() != 0;
  return e;
}

struct SReadFile {
  int32_t version = -1;
  std::vector<SReadEntry> entries;
  bool crcMatches = false;
};

SReadFile ReadFileIndependently(const std::vector<uint8_t>& bytes) {
  SReadFile f;
  // Version, count and check value need 12 bytes; anything shorter returns with version -1 and no
  // entries.
  if (bytes.size() < 12) return f;
  CByteReader r(bytes);
  f.version = r.I32();
  const int32_t count = r.I32();
  for (int32_t i = 0; i < count; ++i) f.entries.push_back(ReadEntry(r));
  // Exactly the check value must remain, which proves that the entries were read at their true
  // lengths.
  EXPECT_EQ(r.Left(), 4u);
  // The check value covers all bytes before it and is stored high byte first, unlike the other
  // numbers.
  f.crcMatches = r.U32BigEndian() == ComputeSaveCrc(bytes.data(), bytes.size() - 4);
  return f;
}

class CRankingTest : public recordstest::CGameFolderTest {
 protected:
  // Writes the file without going through the list, so a test chooses the order and the protection
  // itself instead of relying on the insertion rules under test.
  void Store(std::vector<SRankingData> entries) {
    const std::vector<uint8_t> bytes = BuildRankingFile(entries);
    WriteBytes("ranking/cave.rnk", bytes);
  }
  std::vector<uint8_t> File() { return ReadBytes("ranking/cave.rnk"); }
  CRankingList list;
};

// The values are picked to expose a wrong size or sign: -1 and -5 need signed fields, while 250
// and 4321 do not fit a signed and an unsigned byte.
TEST_F(CRankingTest, AnEntryIsStoredFieldByFieldAndReadsBackWhole) {
  SRankingData e = Entry(123456, true, 77, 9, 2);
  e.Level = 31;
  e.Floor = 12;
  e.SubFloor = 2;
  e.CauseValue = -1;
  e.CauseLevel = 15;
  e.PlayerKind = 3;
  e.Experience = 99999;
  e.MaxHp = 250;
  e.Strength = 7;
  e.MaxFullness = 150;
  e.RunSeed = -5;
  e.SecondSeed = 0x1234;
  e.PlaySeconds = 3600;
  e.Turns = 4321;
  e.PartyAtStart = {1, 2};
  e.PartyAtEnd = {2};
  e.Weapon.kind = 40;
  e.Shield.kind = 41;
  e.RuleEnabled = true;
  e.Rule.rulesEnabled = true;
  e.Rule.monsterSkillRate = 150;
  e.Rule.forbiddenItems = {5, 6};
  Store({e, Entry(5)});

  const SReadFile f = ReadFileIndependently(File());
  EXPECT_EQ(f.version, 0);
  EXPECT_TRUE(f.crcMatches);
  ASSERT_EQ(f.entries.size(), 2u);
  const SReadEntry& r = f.entries[0];
  EXPECT_EQ(r.slot, 2);
  EXPECT_EQ(r.name, "AB");
  EXPECT_EQ(r.replay, 9);
  EXPECT_EQ(r.level, 31);
  EXPECT_EQ(r.floor, 12);
  EXPECT_EQ(r.subFloor, 2);
  EXPECT_EQ(r.endCause, 4);
  EXPECT_EQ(r.causeValue, -1);
  EXPECT_EQ(r.causeLevel, 15);
  EXPECT_EQ(r.score, 123456u);
  EXPECT_EQ(r.gold, 77u);
  EXPECT_EQ(r.playerKind, 3);
  EXPECT_EQ(r.experience, 99999u);
  EXPECT_EQ(r.maxHp, 250);
  EXPECT_EQ(r.strength, 7);
  EXPECT_EQ(r.maxFullness, 150);
  EXPECT_EQ(r.runSeed, -5);
  EXPECT_EQ(r.secondSeed, 0x1234);
  EXPECT_EQ(r.playSeconds, 3600u);
  EXPECT_EQ(r.turns, 4321);
  EXPECT_EQ(r.partyStart, (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(r.partyEnd, (std::vector<uint8_t>{2}));
  EXPECT_EQ(r.weaponKind, 40);
  EXPECT_EQ(r.shieldKind, 41);
  EXPECT_TRUE(r.ruleEnabled);
  EXPECT_EQ(r.ruleSkillRate, 150);
  EXPECT_TRUE(r.isProtected);
  EXPECT_FALSE(f.entries[1].ruleEnabled);

  ASSERT_EQ(list.Read("cave.rnk"), 0);
  EXPECT_EQ(list.GetFileName(), "cave.rnk");
  ASSERT_EQ(list.GetCount(), 2);
  // The entry does not store its dungeon's name; the file name stands for it, so it reads back
  // empty.
  EXPECT_EQ(list.GetEntry(0).DungeonName, "");
  EXPECT_EQ(list.GetEntry(0).Rule.forbiddenItems, (std::set<uint16_t>{5, 6}));
  EXPECT_EQ(list.GetEntry(1).Rule, SSpecialRule());
  // Written back, the file is the same bytes.
  const std::vector<uint8_t> before = File();
  ASSERT_EQ(list.Write(""), 0);
  EXPECT_EQ(File(), before);
}

// A higher score ranks first; ties go to more gold, then the later replay number, then the smaller
// slot, and a full tie stays behind the stored entry. Beyond 100 entries the last unprotected one
// is dropped, and if all are protected the list grows. The score of 3,000,000,000 would turn
// negative in a signed 32-bit comparison and lose to 5.
TEST_F(CRankingTest, InsertionTable) {
  auto hundred = [](int protectedFrom) {
    std::vector<SRankingData> v;
    // Scores run from 2000 down to 1010 in steps of 10. Thus 1605 falls between entry 39 (1610)
    // and entry 40 (1600) and takes position 40. With protection from index 90 on, index 89 is the
    // last that may be dropped.
    for (int i = 0; i < 100; ++i) v.push_back(Entry(2000 - 10 * i, i >= protectedFrom));
    return v;
  };
  struct SCase {
    const char* label;
    std::vector<SRankingData> stored;
    bool fileExists;
    SRankingData added;
    int position;
    size_t entriesAfter;
    int removedIndex;  // of the stored list, -1 none
  } cases[] = {
      {"first run of a dungeon", {}, false, Entry(10), 0, 1, -1},
      {"100 unprotected, beats entry 40", hundred(100), true, Entry(1605), 40, 100, 99},
      {"100 unprotected, beats none", hundred(100), true, Entry(0), -1, 100, -1},
      {"100, last 10 protected, rank 0", hundred(90), true, Entry(5000), 0, 100, 89},
      {"100 all protected", hundred(0), true, Entry(5000), 0, 101, -1},
      {"full tie stays behind", {Entry(5, false, 3, 2, 1)}, true, Entry(5, false, 3, 2, 1), 1, 2, -1},
      {"more gold", {Entry(5, false, 3)}, true, Entry(5, false, 4), 0, 2, -1},
      {"later replay", {Entry(5, false, 3, 2)}, true, Entry(5, false, 3, 3), 0, 2, -1},
      {"smaller slot", {Entry(5, false, 3, 2, 4)}, true, Entry(5, false, 3, 2, 3), 0, 2, -1},
      {"3,000,000,000 against 5", {Entry(5)}, true, Entry(3000000000u), 0, 2, -1},
      {"a shorter list takes a loser at the end", {Entry(50), Entry(40)}, true, Entry(1), 2, 3, -1},
  };
  for (SCase& c : cases) {
    // The file of the previous case must go, as the first-run case depends on there being none.
    std::filesystem::remove(dir.path() / "ranking" / "cave.rnk");
    if (c.fileExists) Store(c.stored);
    const std::vector<uint8_t> before = File();
    EXPECT_EQ(list.InsertEntry(c.added), c.position) << c.label;
    // Inserting works on the file and leaves no entries loaded in the list, so a caller has to
    // read the file to show them.
    EXPECT_EQ(list.GetCount(), -1) << c.label;
    const std::vector<uint8_t> after = File();
    // An entry that finds no place must leave the file byte for byte as it was.
    if (c.position < 0) {
      EXPECT_EQ(after, before) << c.label;
      continue;
    }
    const SReadFile f = ReadFileIndependently(after);
    ASSERT_EQ(f.entries.size(), c.entriesAfter) << c.label;
    // 8 bytes of version and count, 155 per entry (152 and 3 for the name "AB") and 4 of check
    // value.
    EXPECT_EQ(after.size(), 8 + 155 * c.entriesAfter + 4) << c.label;
    EXPECT_EQ(f.entries[c.position].score, c.added.Score) << c.label;
    EXPECT_EQ(f.entries[c.position].gold, c.added.Gold) << c.label;
    // The stored entries keep their order around the new one, less the removed one.
    std::vector<uint32_t> expected;
    for (size_t i = 0; i < c.stored.size(); ++i)
      if (static_cast<int>(i) != c.removedIndex) expected.push_back(c.stored[i].Score);
    // The position still fits after the removal because in each case the dropped entry ranks
    // behind the new one.
    expected.insert(expected.begin() + c.position, c.added.Score);
    std::vector<uint32_t> got;
    for (const SReadEntry& e : f.entries) got.push_back(e.score);
    EXPECT_EQ(got, expected) << c.label;
    // One entry comes in at the front and index 89 goes out, so the ten protected entries end up
    // at 90 to 99 again.
    if (c.removedIndex == 89) {
      for (size_t i = 90; i < 101 && i < f.entries.size(); ++i)
        EXPECT_TRUE(f.entries[i].isProtected) << i;
    }
  }
}

// A run is recognised by its identity, not by all its fields: a changed play time still matches,
// while another replay number or run seed makes it a new run.
TEST_F(CRankingTest, ARunThatEndsAgainAfterARestartIsEnteredOnce) {
  Store({Entry(50), Entry(40)});
  SRankingData run = Entry(45);
  ASSERT_EQ(list.InsertEntry(run), 1);
  const std::vector<uint8_t> once = File();
  // Resumed after a kill, the run ends again: the play time (and so the entry) may differ
  // a little, but it is the same run.
  SRankingData again = run;
  again.PlaySeconds += 3;
  EXPECT_EQ(list.InsertEntry(again), 1) << "its place";
  EXPECT_EQ(File(), once) << "nothing written";
  EXPECT_EQ(ReadFileIndependently(File()).entries.size(), 3u);
  // Another run of the same slot (the next replay number, or a new game's seeds) counts.
  SRankingData next = run;
  next.ReplayNumber += 1;
  EXPECT_EQ(list.InsertEntry(next), 1) << "a later replay ranks first on a tie";
  SRankingData reseeded = run;
  reseeded.RunSeed += 1000;
  // By now the order is 50, the later replay, the first run, 40. The reseeded run ties fully with
  // the first run and goes behind it, to position 3.
  EXPECT_EQ(list.InsertEntry(reseeded), 3);
  EXPECT_EQ(ReadFileIndependently(File()).entries.size(), 5u);
}

// Reading returns 1 for a missing file, 2 for a damaged one and 3 for a newer version. Inserting
// answers -1 for the last two and keeps the file, so its entries are not lost.
TEST_F(CRankingTest, DamagedOrNewerFilesAreNeverOverwrittenAndReadAsTheirCodes) {
  Store({Entry(50), Entry(40)});
  std::vector<uint8_t> damaged = File();
  // Byte 10 lies in the first entry, behind the 8 bytes of version and count, so the header stays
  // valid and the check value alone reveals the change.
  damaged[10] ^= 1;
  WriteBytes("ranking/cave.rnk", damaged);
  EXPECT_EQ(list.InsertEntry(Entry(100)), -1);
  EXPECT_EQ(File(), damaged);
  EXPECT_EQ(list.Read("cave.rnk"), 2);
  EXPECT_EQ(list.Read("missing.rnk"), 1);
  EXPECT_EQ(list.GetFileName(), "");

  // Version 1 with a good check value.
  std::vector<uint8_t> newer = {1, 0, 0, 0, 0, 0, 0, 0};
  AppendSaveCrc(newer);
  WriteBytes("ranking/cave.rnk", newer);
  EXPECT_EQ(list.InsertEntry(Entry(100)), -1);
  EXPECT_EQ(File(), newer);
  // A good list is loaded first to show that a failed read drops its entries, while the file name
  // remains set.
  Store({Entry(3)});
  ASSERT_EQ(list.Read("cave.rnk"), 0);
  WriteBytes("ranking/cave.rnk", newer);
  EXPECT_EQ(list.Read("cave.rnk"), 3);
  EXPECT_EQ(list.GetCount(), -1);
  EXPECT_EQ(list.GetFileName(), "cave.rnk");

  // A count that the bytes cannot hold reads as damaged.
  std::vector<uint8_t> huge = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
  AppendSaveCrc(huge);
  WriteBytes("ranking/cave.rnk", huge);
  EXPECT_EQ(list.Read("cave.rnk"), 2);
  // A negative count is no entries.
  std::vector<uint8_t> negative = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  AppendSaveCrc(negative);
  WriteBytes("ranking/cave.rnk", negative);
  EXPECT_EQ(list.Read("cave.rnk"), 0);
  // An empty list also reports -1, so the count alone does not tell a file without entries from
  // one that could not be read.
  EXPECT_EQ(list.GetCount(), -1);

  SRankingData outside = Entry(1);
  // The dungeon name becomes part of the path, so this one would resolve to escape.rnk beside the
  // ranking folder; the insertion is refused.
  outside.DungeonName = "../escape";
  EXPECT_EQ(list.InsertEntry(outside), -1);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "escape.rnk"));
}

TEST_F(CRankingTest, RemovingProtectingAndTheSharedClearedEntry) {
  Store({Entry(50, true), Entry(40)});
  ASSERT_EQ(list.Read("cave.rnk"), 0);
  // Removing returns -1 for a protected entry, 1 for an index outside the list and 0 when the
  // entry is gone.
  EXPECT_EQ(list.RemoveEntry(0), -1);
  EXPECT_EQ(list.RemoveEntry(2), 1);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.RemoveEntry(1), 0);
  EXPECT_EQ(list.GetCount(), 1);
  // An index outside the list yields a cleared entry, which a caller can recognise by its slot
  // number of -1.
  EXPECT_EQ(list.GetEntry(5).SlotNumber, -1);
  EXPECT_EQ(list.GetEntry(-1).SlotNumber, -1);
  list.Clear();
  EXPECT_EQ(list.GetCount(), -1);
  EXPECT_EQ(list.GetFileName(), "");
}

}  // namespace

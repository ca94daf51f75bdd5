#include <gtest/gtest.h>

#include "game/advice_bit_array.h"
#include "byte_reader.h"
#include "item_fixture.h"
#include "shell/archive.h"
#include "shell/check_value.h"

namespace itemtest {
namespace {

using SBlockReader = SByteReader;

class ItemPersistenceTest : public ItemFixture {
 protected:
  // A pool with a pot of two items in the bag, a loose sword with a memo, a box item, a
  // stored shield, a registered weapon copy, a kind name and a soul record.
  void Populate() {
    const uint16_t pot = Make(kPot);
    const uint16_t a = Make(kArrow), b = Make(kPotionA);
    At(pot).slots[0] = a;
    At(pot).slots[1] = b;
    game.bag[0] = pot;
    const uint16_t sword = Make(kSword);
    At(sword).value = 4;
    items().SetItemUserName(At(sword), S("愛剣"));
    items().Register(At(sword));
    items().SetBoxItem(1, 0, Make(kStaff));
    const uint16_t shield = Make(kShield);
    ASSERT_EQ(items().MoveToStorage(game, shield), 0);
    items().SetStorageFloor(2, 5, 0);
    items().SetKindUserName(kPotionB, S("あやしい"));
    items().GetSoulData(40).growthClass = 2;
    items().GetSoulData(40).name = S("ぷる");
    SetBit(items().seenKinds, kSword, true);
    SetBit(items().identifiedKinds, kPotionA, true);
    items().queuedGrantKnowledge.insert(static_cast<uint16_t>(kStaff << 2 | 1));
  }
  std::vector<uint8_t> Save(bool partial, int version) {
    CSerialize archive;
    items().Serialize(archive, partial, version);
    return archive.GetBuffer();
  }
  // Reads `bytes` into `into` as a load does; `archive` is left for the checks on it.
  static void Load(CItemControl& into, const std::vector<uint8_t>& bytes, bool partial, int version,
                   CSerialize& archive) {
    archive.GetBuffer() = bytes;
    archive.SetStoring(false);
    into.Serialize(archive, partial, version);
  }
};

TEST_F(ItemPersistenceTest, APoolRoundTripsByteForByte) {
  Populate();
  const std::vector<uint8_t> first = Save(false, 100);
  CItemControl other;
  other.SetDefinitions(&defs);
  CSerialize archive;
  Load(other, first, false, 100, archive);
  ASSERT_FALSE(archive.IsFailed());
  EXPECT_EQ(archive.Remaining(), 0u);
  CSerialize again;
  other.Serialize(again, false, 100);
  EXPECT_EQ(again.GetBuffer(), first);
  EXPECT_EQ(other.GetItemUserName(other.Get(3)), S("愛剣"));
  EXPECT_EQ(other.GetStorageFloor(2, 5), 0);
}

TEST_F(ItemPersistenceTest, TheBlocksFollowTheirLayoutFieldByField) {
  Populate();
  const std::vector<uint8_t> bytes = Save(false, 100);
  SBlockReader r{bytes};
  EXPECT_EQ(r.U(4), 0u);  // reserved
  const uint32_t mark = r.U(4);
  EXPECT_EQ(mark, 6u);  // pot, arrow, potion, sword, staff; the stored shield left a hole at 5
  const std::vector<uint8_t> records = r.Bytes(mark * 40);
  EXPECT_EQ(records[0] | records[1] << 8, kPot);
  EXPECT_EQ(records[40 * 3] | records[40 * 3 + 1] << 8, kSword);
  EXPECT_EQ(records[40 * 5], 0xFF);  // the freed record
  for (int box = 0; box < 3; ++box)
    for (int s = 0; s < 10; ++s) EXPECT_EQ(r.U(2), box == 1 && s == 0 ? 4u : 0xFFFFu);
  const std::vector<uint8_t> keptWeapon = r.Bytes(40);
  EXPECT_EQ(keptWeapon[0], kSword);
  EXPECT_EQ(keptWeapon[5] | keptWeapon[6] << 8, 4);  // the plus value follows the category
  EXPECT_EQ(r.Bytes(40)[0], 0xFF);                   // no kept shield

  EXPECT_EQ(r.U(4), 0u);
  const size_t kindBytes = items().GetDefinitionCount() / 8 + 1;
  EXPECT_EQ(r.Bits().size(), kindBytes);  // known kinds
  const std::vector<uint8_t> seen = r.Bits();
  EXPECT_TRUE(TestBit(seen, kSword));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.Bits().size(), 29u);  // hearts and souls
  EXPECT_TRUE(TestBit(r.Bits(), kPotionA));                       // identified kinds
  r.Bits();                                                        // rank-known kinds
  for (int i = 0; i < 6; ++i) r.Bits();                            // grant knowledge
  EXPECT_EQ(r.U(4), 1u);                                           // storage count
  EXPECT_EQ(r.Bytes(40)[0], kShield);
  EXPECT_EQ(r.U(4), 1u);  // order count
  EXPECT_EQ(r.U(2), 0u);
  std::vector<uint16_t> floor;
  for (int i = 0; i < 81; ++i) floor.push_back(static_cast<uint16_t>(r.U(2)));
  EXPECT_EQ(floor[5 * 9 + 2], 0);  // y outer, x inner
  EXPECT_EQ(std::count(floor.begin(), floor.end(), 0), 1);
  EXPECT_EQ(r.U(4), 228u);  // soul records
  for (int m = 0; m < 228; ++m) {
    EXPECT_EQ(r.U(1), 0u);
    EXPECT_EQ(r.U(4), 0u);
    EXPECT_EQ(r.U(1), m == 40 ? 2u : 255u);
    EXPECT_EQ(r.Text(), m == 40 ? S("ぷる") : "");
    for (int a = 0; a < 10; ++a) EXPECT_EQ(r.U(2), 0xFFFFu);
  }
  EXPECT_EQ(r.U(4), 1u);  // kind names
  EXPECT_EQ(r.U(4), kPotionB);
  EXPECT_EQ(r.Text(), S("あやしい"));
  EXPECT_EQ(r.U(4), 1u);  // memos of the current pool
  EXPECT_EQ(r.U(4), 0u);
  EXPECT_EQ(r.Text(), S("愛剣"));
  EXPECT_EQ(r.U(4), 0u);  // storage memos
  EXPECT_EQ(r.U(4), 1u);  // queued grant knowledge
  EXPECT_EQ(r.U(2), static_cast<uint32_t>(kStaff << 2 | 1));
  EXPECT_EQ(r.at, bytes.size());
}

TEST_F(ItemPersistenceTest, PartialBlocksOfOlderVersionsReadAsTheyWereWritten) {
  Populate();
  struct SCase {
    bool partial;
    int version;
    bool identification, queued;
  } cases[] = {{true, 4, false, false}, {true, 5, true, false}, {false, 13, true, false}, {false, 14, true, true}};
  for (const SCase& c : cases) {
    const std::vector<uint8_t> bytes = Save(c.partial, c.version);
    CItemControl other;
    other.SetDefinitions(&defs);
    other.queuedGrantKnowledge.insert(999);
    SetBit(other.identifiedKinds, kScroll, true);
    const uint16_t stored = other.FindFreeStorageSlot();
    other.GetStorageItem(stored).kind = kWing;  // what storage held before the read
    CSerialize archive;
    Load(other, bytes, c.partial, c.version, archive);
    ASSERT_FALSE(archive.IsFailed()) << c.version;
    EXPECT_EQ(archive.Remaining(), 0u) << c.version;
    EXPECT_EQ(other.IsKindIdentified(kPotionA), c.identification) << c.version;
    EXPECT_EQ(other.IsKindIdentified(kScroll), !c.identification) << c.version;
    EXPECT_EQ(other.queuedGrantKnowledge.count(999) == 0, c.queued) << c.version;
    // A partial block keeps the storage records and takes only the counts.
    EXPECT_EQ(other.GetStorage(0).kind, c.partial ? kWing : kShield) << c.version;
    EXPECT_EQ(other.GetStorageCount(), 1) << c.version;
    EXPECT_EQ(other.Get(0).kind, kPot) << c.version;
  }
}

TEST_F(ItemPersistenceTest, CountsBeyondThePoolsFailTheLoad) {
  struct SCase {
    const char* what;
    size_t offset;
    uint32_t value;
  };
  Populate();
  const std::vector<uint8_t> good = Save(false, 100);
  const size_t storageAt = 8 + 6 * 40 + 60 + 80 + 4;
  const size_t kindBytes = items().GetDefinitionCount() / 8 + 1;
  const size_t afterSets = storageAt + 7 * (4 + kindBytes) + 7 * (4 + 29);
  for (const SCase& c : {SCase{"pool", 4, 2001}, SCase{"known kinds", storageAt, 100000},
                         SCase{"storage", afterSets, 5001}}) {
    std::vector<uint8_t> bytes = good;
    for (int i = 0; i < 4; ++i) bytes[c.offset + i] = static_cast<uint8_t>(c.value >> (8 * i));
    CItemControl other;
    other.SetDefinitions(&defs);
    CSerialize archive;
    Load(other, bytes, false, 100, archive);
    EXPECT_TRUE(archive.IsFailed()) << c.what;
  }
}

TEST_F(ItemPersistenceTest, ABadIndexHandsOutAFreshBlankRecord) {
  SItem& blank = items().GetItem(2000);
  blank.kind = kSword;
  blank.value = 9;
  EXPECT_TRUE(items().GetItem(0xFFFF).IsFree());
  EXPECT_EQ(items().Get(5000).value, 0);
  EXPECT_EQ(items().GetBoxItem(3, 0), 0xFFFF);
  items().SetBoxItem(0, 10, 7);
  for (int s = 0; s < 10; ++s) EXPECT_EQ(items().GetBoxItem(0, s), 0xFFFF);
}

// Every field of the record as a free one holds it.
bool IsFreeRecord(const SItem& item) {
  const SItem free;
  return item.kind == free.kind && item.flags == free.flags && item.category == free.category &&
         item.slotCount == free.slotCount && item.wear == free.wear && item.value == free.value &&
         item.slots == free.slots && item.extraA == free.extraA && item.extraB == free.extraB &&
         item.extraC == free.extraC && item.monsterKind == free.monsterKind && item.nameId == free.nameId;
}

// Records of a run, far up both pools, in the storage order and in a soul record.
void UseFarRecords(CItemControl& items, SGameResource& game) {
  items.GetItem(1500).kind = kSword;
  items.GetItem(1500).category = 1;
  items.Touch(1500);
  for (int i = 0; i < 3; ++i) ASSERT_NE(items.MoveToStorage(game, items.CreateItem(game, kStaff, false)), 0xFFFF);
  items.GetStorageItem(4200).kind = kShield;
  items.GetSoulData(200).growthClass = 1;
}

// A new run (and a continued one, which resets first) starts from a control in which
// nothing of the run before is left: every record of both pools reads free, through the
// reading and the writing access alike, and the control saves as a fresh one does.
TEST_F(ItemPersistenceTest, AResetLeavesNoRecordOfTheRunBefore) {
  CItemControl fresh;
  fresh.SetDefinitions(&defs);
  CSerialize freshBytes;
  fresh.Serialize(freshBytes, false, 100);

  Make(kPot);
  Make(kSword);
  UseFarRecords(items(), game);
  items().queuedGrantKnowledge.insert(static_cast<uint16_t>(kStaff << 2 | 1));
  items().Reset();

  EXPECT_TRUE(items().GetUsedItems().empty());
  EXPECT_TRUE(items().GetUsedStorage().empty());
  const CItemControl& view = items();
  for (uint16_t i = 0; i < CItemControl::kPoolSize; ++i) ASSERT_TRUE(IsFreeRecord(view.Get(i))) << i;
  for (uint16_t i = 0; i < CItemControl::kStorageSize; ++i) ASSERT_TRUE(IsFreeRecord(view.GetStorage(i))) << i;
  EXPECT_EQ(items().FindFreeSlot(), 0);
  EXPECT_EQ(items().FindFreeStorageSlot(), 0);
  EXPECT_EQ(items().GetStorageOrderEntry(0), 0xFFFF);
  EXPECT_FALSE(view.GetSoulData(40).InUse());
  // Records written again over the old ones start free, the last one of each pool too.
  for (uint16_t i : {0, 3, 1500, 1999}) EXPECT_TRUE(IsFreeRecord(items().GetItem(i))) << i;
  for (uint16_t i : {0, 1, 4200, 4999}) EXPECT_TRUE(IsFreeRecord(items().GetStorageItem(i))) << i;
  EXPECT_FALSE(items().GetSoulData(200).InUse());
  EXPECT_EQ(items().GetStorageOrderEntry(1), 0xFFFF);
  CSerialize after;
  items().Serialize(after, false, 100);
  EXPECT_EQ(after.GetBuffer(), freshBytes.GetBuffer());
}

// A save read over a control that held more keeps no record beyond what the save holds.
TEST_F(ItemPersistenceTest, ALoadLeavesNoRecordBeyondTheSavedOnes) {
  Populate();
  const std::vector<uint8_t> saved = Save(false, 100);
  CItemControl other;
  other.SetDefinitions(&defs);
  CSerialize into;
  Load(other, saved, false, 100, into);
  ASSERT_FALSE(into.IsFailed());
  const std::vector<uint16_t> usedItems = other.GetUsedItems();
  const std::vector<uint16_t> usedStorage = other.GetUsedStorage();

  UseFarRecords(items(), game);
  CSerialize archive;
  Load(items(), saved, false, 100, archive);
  ASSERT_FALSE(archive.IsFailed());

  EXPECT_EQ(items().GetUsedItems(), usedItems);
  EXPECT_EQ(items().GetUsedStorage(), usedStorage);
  // The withdraw list pages through the order past its count: nothing of the fuller
  // storage shows there.
  const int order = other.GetStorageOrderCount();
  EXPECT_EQ(items().GetStorageOrderCount(), order);
  for (int k = order; k < order + 4; ++k) EXPECT_EQ(items().GetStorageOrderEntry(static_cast<uint16_t>(k)), 0xFFFF) << k;
  for (uint16_t i : {6, 7, 1500}) EXPECT_TRUE(IsFreeRecord(items().GetItem(i))) << i;
  for (uint16_t i : {1, 2, 3, 4200}) EXPECT_TRUE(IsFreeRecord(items().GetStorageItem(i))) << i;
  EXPECT_FALSE(items().GetSoulData(200).InUse());
  EXPECT_TRUE(items().GetSoulData(40).InUse());
  EXPECT_EQ(Save(false, 100), saved);
}

class ItemDictionaryTest : public ItemFixture {
 protected:
  // The fixture's game folder takes the save folder.
  void SetUp() override {
    ItemFixture::SetUp();
    std::filesystem::create_directories(std::filesystem::path(GetBaseFolder()) / "save");
  }
  void WriteFile(uint32_t version, int kind) {
    CItemControl other;
    other.SetDefinitions(&defs);
    SetBit(other.knownKinds, kind, true);
    CSerialize archive;
    archive.Serialize(version);
    for (int i = 0; i < 9; ++i) WriteBitArray(archive, *other.GetKnowledgeSet(i));
    std::vector<uint8_t> skills(4, 0);
    WriteBitArray(archive, skills);
    AppendSaveCrc(archive.GetBuffer());
    ASSERT_EQ(archive.SaveFile("save\\dic.sav"), 0);
  }
  bool FileHas(int kind) {
    CItemControl other;
    other.SetDefinitions(&defs);
    other.LoadDictionary(game);
    return other.IsKindKnown(kind);
  }
};

TEST_F(ItemDictionaryTest, SavingMergesWithTheFileByOr) {
  WriteFile(100, kShield);
  SetBit(items().knownKinds, kSword, true);
  items().SaveDictionary(game);
  EXPECT_TRUE(FileHas(kSword));
  EXPECT_TRUE(FileHas(kShield));
  EXPECT_FALSE(items().IsKindKnown(kShield));  // the live set stays as it was
}

TEST_F(ItemDictionaryTest, ANewerFileIsIgnoredAndReplacedByTheRunsKnowledge) {
  WriteFile(101, kShield);
  items().LoadDictionary(game);
  EXPECT_FALSE(items().IsKindKnown(kShield));
  SetBit(items().knownKinds, kSword, true);
  items().SaveDictionary(game);
  EXPECT_TRUE(FileHas(kSword));
  EXPECT_FALSE(FileHas(kShield));
}

}  // namespace
}  // namespace itemtest

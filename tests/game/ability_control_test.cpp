/*
 * Checks how CAbilityControl builds its ability, skill and recipe tables from text files and how
 * it answers questions about items and characters from them. Most tests share a fixture that puts
 * the text files in a temp game folder; a test may overwrite a file, then calls ReadList, which
 * must succeed before ids, marks, slots or costs mean anything. Recipes come from a separate
 * ReadComposition call, made after ReadList because materials can be skills. Items and characters
 * are plain structs filled by hand, so the slot tests depend on the loaded tables and nothing
 * else. Expected text is converted to Shift-JIS before it is compared.
 */
#include "game/ability_control.h"

#include "game/ability_catalog.h"

#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "shell/error_log.h"
#include "tables/system_fixture_files.h"
#include "support/numbered_name.h"

namespace {

// Serves both as the answer of a lookup that found nothing and as the content of an empty ability
// slot.
constexpr uint16_t kNone = 0xFFFF;

// The members are built in declaration order, so the folder and the names exist before abilities_
// and outlive it. Nothing hands names_ to abilities_: constructing the lookup is what makes item
// names resolvable while the files are read.
class AbilityControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first argument is the name the reader opens, the second the fixture it is filled from;
    // the two differ for the skill and ability files.
    folder_.WriteFixture("skill.txt", "skills.txt");
    folder_.WriteFixture("能力.txt", "abilities.txt");
    folder_.WriteFixture("composition.txt", "composition.txt");
  }
  // Can be called again after a file was rewritten: the tables are then rebuilt from the new text.
  // The ability file's path comes first, the skill file's second.
  int ReadList() {
    return abilities_.ReadList(CSystemTextFolder::Path("能力.txt"),
                               CSystemTextFolder::Path("skill.txt"));
  }
  // Matches only at the start of a message: rfind with position 0 cannot find a later occurrence.
  // A test can thus leave off a message's variable tail, such as the number of a bad id.
  bool HasDebug(const char* utf8Prefix) const {
    const std::string prefix = sjis::FromUtf8(utf8Prefix);
    for (const std::string& message : abilities_.GetDebugMessages()) {
      if (message.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }
  // The literals here are UTF-8 while the tables hold Shift-JIS, so a direct comparison of
  // Japanese text would fail even for the same words.
  static std::string S(const char* utf8) { return sjis::FromUtf8(utf8); }

  CSystemTextFolder folder_;
  CMapNameLookup names_{FixtureItemKinds(), FixtureCategories()};
  CAbilityControl abilities_;
};

// Ids are handed out by line, not by distinct name: a repeated name at 374 is readable by id,
// while a search by name gives 371.
TEST_F(AbilityControlTest, SkillIdsCountAcceptedLinesFrom371) {
  ASSERT_EQ(0, ReadList());
  // The first line after the header is a comment; the first accepted line is still 371.
  EXPECT_EQ(371, abilities_.FindSkillId(S("炎の息")));
  EXPECT_EQ(372, abilities_.FindSkillId(S("眠りの息")));  // the empty line is skipped
  EXPECT_EQ(373, abilities_.FindSkillId(S("回復")));
  EXPECT_EQ(S("眠らせる"), abilities_.GetSkillDescription(372));
  // A repeated name keeps its first id, but the line still takes the next number.
  EXPECT_EQ(S("炎の息"), abilities_.GetSkillName(374));
  EXPECT_EQ(kNone, abilities_.FindSkillId(S("未知")));
  // An id with no skill behind it gives empty text, not a failure.
  EXPECT_EQ("", abilities_.GetSkillDescription(999));
}

TEST_F(AbilityControlTest, LookupTriesItemNamesBeforeSkillNames) {
  ASSERT_EQ(0, ReadList());
  EXPECT_EQ(12, abilities_.LookupAbilityId(S("パン")));
  EXPECT_EQ(373, abilities_.LookupAbilityId(S("回復")));
  EXPECT_EQ(kNone, abilities_.LookupAbilityId(S("どこにもない")));
  // An item and a skill of the same name: the item wins.
  folder_.Write("skill.txt", "QRPX2\nパン\tスキルのパン\n");
  ASSERT_EQ(0, ReadList());
  EXPECT_EQ(12, abilities_.LookupAbilityId(S("パン")));
  // FindSkillId looks at skills alone, so the skill hidden behind the item of the same name can
  // still be reached by its own id.
  EXPECT_EQ(371, abilities_.FindSkillId(S("パン")));
}

// The ability file holds the weapon, shield and character tables in that order, with a line "@"
// between them. A row's cells are name, mark, cost, stack count, value, extra and text.
TEST_F(AbilityControlTest, TablesHoldRecordsMarksStagesAndAliases) {
  ASSERT_EQ(0, ReadList());
  using C = CAbilityControl;
  EXPECT_EQ(2, abilities_.GetTableSize(C::kWeaponTable));  // the unknown name is skipped
  EXPECT_EQ(1, abilities_.GetTableSize(C::kShieldTable));
  EXPECT_EQ(6, abilities_.GetTableSize(C::kCharacterTable));

  const SAbilityData& sword = abilities_.GetAbility(C::kWeaponTable, 4);
  EXPECT_EQ(1, sword.position);
  EXPECT_EQ(2, sword.cost);
  EXPECT_EQ(3, sword.stackCount);
  EXPECT_EQ(10, sword.value);
  EXPECT_EQ(50, sword.extra);
  EXPECT_EQ(S("銅"), sword.Mark());
  // Stack cell 0 means no stacking rule; a cell of 300 keeps its low 8 bits.
  EXPECT_EQ(255, abilities_.GetAbility(C::kWeaponTable, 3).stackCount);
  // 300 - 256 = 44: the stack count is kept in one byte.
  EXPECT_EQ(44, abilities_.GetAbility(C::kShieldTable, 8).stackCount);

  // Continuation lines give the next stages; numbers on them are ignored.
  EXPECT_EQ(S("一段目"), abilities_.GetAbilityText(C::kWeaponTable, 4, 0));
  EXPECT_EQ(S("二段目"), abilities_.GetAbilityText(C::kWeaponTable, 4, 1));
  EXPECT_EQ(S("三段目"), abilities_.GetAbilityText(C::kWeaponTable, 4, 2));
  // Without a stacking rule every stage reads as stage 0.
  EXPECT_EQ(S("こん棒の力"), abilities_.GetAbilityText(C::kWeaponTable, 3, 2));

  // 鋭い剣 (6) is an alias of 銅の剣 (4) in the weapon table only.
  EXPECT_EQ(4, abilities_.ResolveAlias(C::kWeaponTable, 6));
  // The index is looked up after the alias is resolved, so 6 gives the place of 4, which is 1, the
  // last of the two records.
  EXPECT_EQ(1, abilities_.GetAbilityIndex(C::kWeaponTable, 6));
  EXPECT_EQ(6, abilities_.ResolveAlias(C::kShieldTable, 6));
  // Aliases belong to one table: in the shield table 6 stays 6 and has no record there.
  EXPECT_FALSE(abilities_.HasAbility(C::kShieldTable, 6));

  // An empty mark after "mg" takes "魔".
  EXPECT_EQ(S("魔"), abilities_.GetAbility(C::kCharacterTable, 15).Mark());
  EXPECT_EQ(S("魔"), abilities_.GetAbility(C::kCharacterTable, 12).Mark());
  EXPECT_TRUE(HasDebug("CAbilityControl::ReadList 存在しないアイテムです"));
}

TEST_F(AbilityControlTest, ARepeatedAbilityKeepsItsFirstRecordAndTheTextsReadLast) {
  folder_.Write("能力.txt",
                "QRPX2\n"
                "銅の剣\t銅\t2\t3\t10\t50\t一段目\n"
                "\t\t\t\t\t\t二段目\n"
                "こん棒\t棍\t0\t0\t0\t0\tこん棒の力\n"
                "銅の剣\t刃\t4\t3\t20\t60\t新しい一段目\n"
                "@\n@\n");
  ASSERT_EQ(0, ReadList());
  using C = CAbilityControl;
  // Two different abilities but three records: the repeated row is still stored, and lookups stop
  // at the first one. The cost therefore stays 2 although the later row says 4.
  EXPECT_EQ(3, abilities_.GetTableSize(C::kWeaponTable));
  EXPECT_EQ(0, abilities_.GetAbilityIndex(C::kWeaponTable, 4));
  EXPECT_EQ(2, abilities_.GetAbility(C::kWeaponTable, 4).cost);
  // Each stage's text is the one read last; a stage read only once keeps its text.
  EXPECT_EQ(S("新しい一段目"), abilities_.GetAbilityText(C::kWeaponTable, 4, 0));
  EXPECT_EQ(S("二段目"), abilities_.GetAbilityText(C::kWeaponTable, 4, 1));
  EXPECT_EQ(S("こん棒の力"), abilities_.GetAbilityText(C::kWeaponTable, 3, 0));
  // No row ever gave a third stage text, so the stage reads as empty although the stack count of 3
  // allows it.
  EXPECT_EQ("", abilities_.GetAbilityText(C::kWeaponTable, 4, 2));
}

TEST_F(AbilityControlTest, MarksFindTheFirstCharacterAbilityWithThem) {
  ASSERT_EQ(0, ReadList());
  // 炎 is the mark of 炎の息 and, later, of 木の矢: the first wins.
  std::string text = S("炎眠?魔");
  // The parser moves the view forward by the character it read, so the string behind it has to
  // outlive the view. In Shift-JIS the kanji marks take two bytes and the question mark one.
  std::string_view cursor(text);
  EXPECT_EQ(371, abilities_.ParseAbilityMark(cursor));
  EXPECT_EQ(372, abilities_.ParseAbilityMark(cursor));
  EXPECT_EQ(kNone, abilities_.ParseAbilityMark(cursor));  // one byte, no such mark
  EXPECT_EQ(15, abilities_.ParseAbilityMark(cursor));     // 毒薬 before パン
  EXPECT_TRUE(cursor.empty());
  // An empty view also gives kNone, so a caller that loops has to test the view and not the result
  // to know when the text is used up.
  EXPECT_EQ(kNone, abilities_.ParseAbilityMark(cursor));
}

TEST_F(AbilityControlTest, UnknownMarkIsReportedToTheGivenLog) {
  ASSERT_EQ(0, ReadList());
  CErrorLog log;  // writes ErrorLog.txt in the temp game folder
  log.SetSource(3, "config_monster.txt");
  std::string text = S("無");
  std::string_view cursor(text);
  EXPECT_EQ(kNone, abilities_.ParseAbilityMark(cursor, &log));
  // The unknown mark is consumed as well; otherwise a loop over a mark cell would never get past
  // it.
  EXPECT_TRUE(cursor.empty());
  const std::string written = sjis::FromUtf8(folder_.dir().Read("ErrorLog.txt"));
  EXPECT_NE(std::string::npos, written.find(S("存在しない特技です(無)"))) << written;
  // Without a log nothing is written.
  const std::string again = S("無");
  std::string_view second(again);
  EXPECT_EQ(kNone, abilities_.ParseAbilityMark(second));
  // The same content as before shows that the call without a log added no entry.
  EXPECT_EQ(written, sjis::FromUtf8(folder_.dir().Read("ErrorLog.txt")));
}

// The weapon table repeats its mark before any "sk" and is noted. In the character table the first
// row has "sk", so the repeat in the two rows after it goes unnoted.
TEST_F(AbilityControlTest, RepeatedMarksAreNotedOnlyBeforeAnyMgOrSk) {
  folder_.Write("能力.txt",
                "QRPX2\nこん棒\t同\t0\t0\t0\t0\ta\n銅の剣\t同\t0\t0\t0\t0\tb\n"
                "@\n@\n毒薬\tsk\t0\t0\t0\t0\tc\nパン\t同\t0\t0\t0\t0\td\n回復薬\t同\t0\t0\t0\t0\te\n");
  ASSERT_EQ(0, ReadList());
  EXPECT_TRUE(HasDebug("印が被ってます:同"));
  // Drops the messages of the first read, so that the count below covers the second read alone.
  abilities_.ClearDebugMessages();
  ASSERT_EQ(0, ReadList());
  size_t repeated = 0;
  for (const auto& message : abilities_.GetDebugMessages()) {
    if (message.rfind(S("印が被ってます"), 0) == 0) ++repeated;
  }
  EXPECT_EQ(1u, repeated);  // the character table's repeat comes after "sk"
  EXPECT_EQ(S("技"), abilities_.GetAbility(CAbilityControl::kCharacterTable, 15).Mark());
}

TEST_F(AbilityControlTest, LongMarkCellKeepsOnlyItsFirstCharacter) {
  // The two "@" lines close empty weapon and shield tables, which puts these rows in the character
  // table. The cut is by character, not byte: two bytes remain of the first cell and one of the
  // second.
  folder_.Write("能力.txt", "QRPX2\n@\n@\n毒薬\t毒々しい\t0\t0\t0\t0\tc\nパン\tabc\t0\t0\t0\t0\td\n");
  ASSERT_EQ(0, ReadList());
  EXPECT_EQ(S("毒"), abilities_.GetAbility(CAbilityControl::kCharacterTable, 15).Mark());
  EXPECT_EQ("a", abilities_.GetAbility(CAbilityControl::kCharacterTable, 12).Mark());
}

// Positive codes mean a missing file and negative ones a missing header line: 1 and -1 for the
// ability file, 2 and -2 for the skill file.
TEST_F(AbilityControlTest, ReadListResultCodes) {
  EXPECT_EQ(0, ReadList());
  folder_.Remove("skill.txt");
  EXPECT_EQ(2, ReadList());
  folder_.Write("skill.txt", "炎の息\tno header\n");
  EXPECT_EQ(-2, ReadList());
  EXPECT_EQ(kNone, abilities_.FindSkillId(S("炎の息")));  // emptied by the attempt
  // The skill file still lacks its header here, yet the result is -1 and not -2: a fault in the
  // ability file is the one reported when both files are bad.
  folder_.Write("能力.txt", "こん棒\t棍\n");
  EXPECT_EQ(-1, ReadList());
  folder_.Remove("能力.txt");
  EXPECT_EQ(1, ReadList());
}

// Callers get a reference in either case, so an unknown id has to yield a zeroed record instead of
// no record; the debug message is the only sign of the bad access.
TEST_F(AbilityControlTest, UnknownIdReadsAsAZeroedRecordAndIsNoted) {
  ASSERT_EQ(0, ReadList());
  const SAbilityData& missing = abilities_.GetAbility(CAbilityControl::kWeaponTable, 999);
  EXPECT_EQ(0, missing.cost);
  EXPECT_EQ(0, missing.value);
  EXPECT_TRUE(HasDebug("不正な武器能力データにアクセスしました"));
  EXPECT_EQ("", abilities_.GetAbilityText(CAbilityControl::kShieldTable, 999, 0));
}

TEST_F(AbilityControlTest, OverridesComeFirstUnlessBaseOnlyAndTheFirstWins) {
  ASSERT_EQ(0, ReadList());
  using C = CAbilityControl;
  // The last argument asks for the base record and skips overrides. The result is copied, so
  // changing the cost here leaves the table itself at 2.
  SAbilityData changed = abilities_.GetAbility(C::kWeaponTable, 4, true);
  changed.cost = 7;
  abilities_.SetAbilityOverride(C::kWeaponTable, 6, changed, {S("新しい")});  // via alias
  SAbilityData second = changed;
  second.cost = 9;
  // Both overrides land on ability 4, the first through its alias 6. The second is ignored, so the
  // cost reads 7 and not 9.
  abilities_.SetAbilityOverride(C::kWeaponTable, 4, second, {S("無視")});
  EXPECT_EQ(7, abilities_.GetAbility(C::kWeaponTable, 4).cost);
  EXPECT_EQ(2, abilities_.GetAbility(C::kWeaponTable, 4, true).cost);
  EXPECT_EQ(S("新しい"), abilities_.GetAbilityText(C::kWeaponTable, 4, 0));
  // The override brought a text for stage 0 only; the later stages fall back to the base texts.
  EXPECT_EQ(S("二段目"), abilities_.GetAbilityText(C::kWeaponTable, 4, 1));
  EXPECT_EQ(S("一段目"), abilities_.GetAbilityText(C::kWeaponTable, 4, 0, true));
  abilities_.ClearOverrides();
  EXPECT_EQ(2, abilities_.GetAbility(C::kWeaponTable, 4).cost);
}

TEST_F(AbilityControlTest, SkillMagicCost) {
  std::string skills = "QRPX2\n";
  // Ids follow line order from 371, so every number up to 460 needs a line for the name "s457" to
  // end up with id 457.
  for (int id = 371; id <= 460; ++id) skills += testsupport::NumberedName("s", id) + "\tx\n";
  folder_.Write("skill.txt", skills);
  folder_.Write("能力.txt",
                "QRPX2\n@\n@\ns373\t癒\t-3\t0\t0\t7\ta\ns457\t七\t4\t0\t0\t9\tb\n"
                "s458\t八\t4\t0\t0\t0\tc\ns459\t九\t4\t0\t0\t12\td\n");
  ASSERT_EQ(0, ReadList());
  // Up to 457 the cost comes from the cost cell, so the 7 in this row's extra cell plays no part.
  EXPECT_EQ(5, abilities_.GetSkillMpCost(373));   // max(-3, 0) * 5 + 5
  EXPECT_EQ(25, abilities_.GetSkillMpCost(457));  // 4 * 5 + 5
  EXPECT_EQ(0, abilities_.GetSkillMpCost(458));   // the extra field above 457
  EXPECT_EQ(12, abilities_.GetSkillMpCost(459));
}

// ---------------------------------------------------------------- slots and counting

SItemAbilities Weapon(uint16_t kind, std::initializer_list<uint16_t> slots, int slotCount) {
  // Category 1 selects the weapon table. The slots are filled from the front and the rest stay
  // empty; a list may hold at most ten ids, the size of the slot array, since the loop does not
  // check.
  SItemAbilities item;
  item.kind = kind;
  item.category = 1;
  size_t i = 0;
  for (uint16_t id : slots) item.slots[i++] = id;
  item.slotCount = slotCount;
  return item;
}

// Slot 0 is the item's own kind and slots 1 to 10 are the array entries 0 to 9. For a stacking
// ability the state is stage * 256 plus a low byte, which is 3 on the copy that completes the
// stack and 4 on the copies before it.
TEST_F(AbilityControlTest, StackOfThreeOverThreeSlots) {
  ASSERT_EQ(0, ReadList());
  // 銅の剣 (4) needs three copies; a こん棒 (3) carries it four times.
  const SItemAbilities club = Weapon(3, {4, 4, 4, 4}, 10);
  EXPECT_EQ(CAbilityControl::kSlotNoStacking, abilities_.GetItemSlotState(club, 0));
  EXPECT_EQ(0 * 256 + 4, abilities_.GetItemSlotState(club, 1));
  EXPECT_EQ(1 * 256 + 4, abilities_.GetItemSlotState(club, 2));
  EXPECT_EQ(2 * 256 + 3, abilities_.GetItemSlotState(club, 3));
  EXPECT_EQ(0, abilities_.GetItemSlotState(club, 4));
  EXPECT_EQ(0, abilities_.GetItemSlotState(club, 5));   // empty slot
  EXPECT_EQ(0, abilities_.GetItemSlotState(club, 11));  // beyond the slots
  EXPECT_EQ(3, abilities_.CountItemAbility(club, 4));
  EXPECT_EQ(1, abilities_.CountItemAbility(club, 3));
  EXPECT_TRUE(abilities_.ItemHasAbility(club, 4));
  // The alias counts as the same ability.
  EXPECT_EQ(3, abilities_.CountItemAbility(club, 6));
  // The fourth copy is inactive and costs nothing.
  EXPECT_EQ(6, abilities_.GetItemAbilityCost(club));
}

// The sword is itself the first copy of ability 4, so two added copies complete the stack of
// three.
TEST_F(AbilityControlTest, OwnKindCountsTowardsTheStack) {
  ASSERT_EQ(0, ReadList());
  const SItemAbilities sword = Weapon(4, {4, 4}, 10);
  EXPECT_EQ(0 * 256 + 4, abilities_.GetItemSlotState(sword, 0));
  EXPECT_EQ(1 * 256 + 4, abilities_.GetItemSlotState(sword, 1));
  EXPECT_EQ(2 * 256 + 3, abilities_.GetItemSlotState(sword, 2));
  EXPECT_EQ(3, abilities_.CountItemAbility(sword, 4));
}

// The slot count is a budget for cost, not a number of entries: two copies at cost 2 need 4. An
// exact fit is allowed; one less turns off the item's own kind too.
TEST_F(AbilityControlTest, AbilitiesBeyondTheSlotCountSwitchEverythingOff) {
  ASSERT_EQ(0, ReadList());
  const SItemAbilities fits = Weapon(3, {4, 4}, 4);      // cost 4 within 4
  const SItemAbilities overfull = Weapon(3, {4, 4}, 3);  // cost 4 beyond 3
  EXPECT_EQ(1, abilities_.CountItemAbility(fits, 3));
  EXPECT_EQ(2, abilities_.CountItemAbility(fits, 4));
  EXPECT_EQ(0, abilities_.CountItemAbility(overfull, 3));  // not even its own kind
  EXPECT_EQ(0, abilities_.CountItemAbility(overfull, 4));
  EXPECT_FALSE(abilities_.ItemHasAbility(overfull, 3));
}

TEST_F(AbilityControlTest, SealedItemCountsOnlyItsOwnKindAndSlotsStopAtTheFirstGap) {
  ASSERT_EQ(0, ReadList());
  SItemAbilities sword = Weapon(4, {4, kNone, 4}, 10);
  // One for the own kind and one for the first entry; the copy behind the empty entry is not
  // reached.
  EXPECT_EQ(2, abilities_.CountItemAbility(sword, 4));
  sword.sealed = true;
  EXPECT_EQ(1, abilities_.CountItemAbility(sword, 4));
  // Items without an ability table have no abilities.
  SItemAbilities bread = Weapon(12, {4}, 10);
  bread.category = 4;
  EXPECT_EQ(0, abilities_.CountItemAbility(bread, 4));
  EXPECT_EQ(0, abilities_.GetItemSlotState(bread, 1));
}

// Character slot numbers 0 to 7 are innate and 8 is the first learned one. Only learned abilities
// count against the capacity: the innate ones here cost 5 with a capacity of 2 and still work.
TEST_F(AbilityControlTest, CharacterAbilitiesCountInnateAndLearnedSlots) {
  ASSERT_EQ(0, ReadList());
  SCharacterAbilities monster;
  monster.hasMonsterType = true;
  monster.innate[0] = 372;  // 眠りの息, stack count 1
  monster.innate[1] = 371;
  monster.learned[0] = 372;
  monster.capacity = 2;
  EXPECT_EQ(CAbilityControl::kSlotSingle, abilities_.GetCharacterSlotState(monster, 0));
  EXPECT_EQ(0, abilities_.GetCharacterSlotState(monster, 8));  // second copy of a single
  EXPECT_EQ(0, abilities_.GetCharacterSlotState(monster, 18));
  EXPECT_EQ(1, abilities_.CountCharacterAbility(monster, 372));
  EXPECT_EQ(1, abilities_.CountCharacterAbility(monster, 371));
  // The learned 372 repeats a single ability, is inactive and costs nothing. With innate abilities
  // included the sum is 2 for 372 plus 3 for 371, which makes 5.
  EXPECT_EQ(0, abilities_.GetCharacterAbilityCost(monster, false));
  EXPECT_EQ(5, abilities_.GetCharacterAbilityCost(monster, true));
  // Unlike the repeated 372, this copy is charged. Going over the capacity switches off the innate
  // 371 as well, so the count is 0 and not 1.
  monster.learned[0] = 371;  // cost 3 beyond the capacity of 2
  EXPECT_EQ(0, abilities_.CountCharacterAbility(monster, 371));
  monster.hasMonsterType = false;
  monster.capacity = 10;
  // The capacity is now ample, so the missing monster type alone makes the count 0.
  EXPECT_EQ(0, abilities_.CountCharacterAbility(monster, 371));
}

// An inactive fourth copy, an empty slot and a slot number out of range all give the same "no
// effect" text, so a caller need not check the number first.
TEST_F(AbilityControlTest, SlotTextsFollowTheStageReached) {
  ASSERT_EQ(0, ReadList());
  const SItemAbilities club = Weapon(3, {4, 4, 4, 4}, 10);
  EXPECT_EQ(S("こん棒の力"), abilities_.GetItemSlotText(club, 0, false));
  EXPECT_EQ(S("一段目"), abilities_.GetItemSlotText(club, 1, false));
  EXPECT_EQ(S("二段目"), abilities_.GetItemSlotText(club, 2, false));
  EXPECT_EQ(S("三段目"), abilities_.GetItemSlotText(club, 3, false));
  EXPECT_EQ(S("#n効果なし"), abilities_.GetItemSlotText(club, 4, false));
  EXPECT_EQ(S("#n効果なし"), abilities_.GetItemSlotText(club, 12, false));
  SCharacterAbilities monster;
  monster.hasMonsterType = true;
  monster.innate[0] = 371;
  EXPECT_EQ(S("炎を吐く"), abilities_.GetCharacterSlotText(monster, 0, true));
  EXPECT_EQ(S("#n効果なし"), abilities_.GetCharacterSlotText(monster, 8, true));
  EXPECT_EQ(S("#n効果なし"), abilities_.GetCharacterSlotText(monster, 30, true));
}

TEST_F(AbilityControlTest, FirstLineOfASlotTextStopsAtEitherLineBreak) {
  // "ソ" ends in the byte of a backslash: it must not be read as the start of "\n".
  folder_.Write("能力.txt",
                "QRPX2\nこん棒\t棍\t0\t0\t0\t0\tソnの力\\n二行目\n@\n@\n");
  // In Shift-JIS "ソ" is 83 5C, so "ソn" contains the bytes 5C 6E, the same as a written "\n". The
  // search has to step by whole characters to find the later, real one.
  ASSERT_EQ(0, ReadList());
  const SItemAbilities club = Weapon(3, {}, 10);
  EXPECT_EQ(S("ソnの力"), abilities_.GetItemSlotText(club, 0, true));
  EXPECT_EQ(S("ソnの力\\n二行目"), abilities_.GetItemSlotText(club, 0, false));
}

TEST_F(AbilityControlTest, CatalogGivesSkillClassesAndNames) {
  ASSERT_EQ(0, ReadList());
  // Names of item kinds come from this source, while ids of skills are answered from the skill
  // list.
  abilities_.SetItemNameSource([](int kind) { return "item" + std::to_string(kind); });
  const CAbilityCatalog catalog(abilities_);
  EXPECT_EQ(2, catalog.GetSkillClass(372));   // the cost column of the character table
  // The class is the raw cost cell, so -3 comes through unchanged, whereas the MP cost treats a
  // negative cell as 0.
  EXPECT_EQ(-3, catalog.GetSkillClass(373));
  EXPECT_EQ(-1, catalog.GetSkillClass(374));  // no character-table record
  EXPECT_EQ(-1, catalog.GetSkillClass(4));    // only in the weapon table
  EXPECT_EQ(S("回復"), catalog.GetAbilityName(373));
  EXPECT_EQ("item4", catalog.GetAbilityName(4));
}

// In these rows a skill that uses no item also suits no category, and a skill that does use one
// accepts some categories and refuses others, as 458 takes 6 but not 5.
TEST(AbilitySkillItemTest, SkillsThatUseAnItemAndTheCategoriesTheyTake) {
  struct SCase {
    uint16_t skill;
    int category;
    bool uses;
    bool suits;
  } cases[] = {
      {458, 6, true, true},  {458, 5, true, false}, {474, 3, true, true}, {478, 3, true, true},
      {480, 3, true, true},  {485, 5, true, true},  {494, 5, true, true}, {494, 6, true, false},
      {503, 7, true, true},  {495, 13, true, true}, {459, 3, false, false},
      {500, 7, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.uses, CAbilityControl::SkillUsesItem(c.skill)) << c.skill;
    EXPECT_EQ(c.suits, CAbilityControl::CanSkillUseItem(c.skill, c.category)) << c.skill;
  }
  EXPECT_EQ(sjis::FromUtf8("攻撃技"), CAbilityControl::GetSkillCategoryName(1));
  EXPECT_EQ("", CAbilityControl::GetSkillCategoryName(-1));
}

TEST(AbilitySkillItemTest, OncePerFloorSkillsAndRewriteCost) {
  std::array<uint8_t, 12> flags{};
  EXPECT_EQ(0, CAbilityControl::GetOncePerFloorFlagIndex(463));
  EXPECT_EQ(10, CAbilityControl::GetOncePerFloorFlagIndex(512));
  EXPECT_EQ(-1, CAbilityControl::GetOncePerFloorFlagIndex(464));
  EXPECT_TRUE(CAbilityControl::CanActivateSkill(505, flags.data(), flags.size()));
  flags[8] = 1;  // 505
  EXPECT_FALSE(CAbilityControl::CanActivateSkill(505, flags.data(), flags.size()));
  EXPECT_TRUE(CAbilityControl::CanActivateSkill(508, flags.data(), flags.size()));
  // Skill 464 has no flag index (-1), so the flags cannot block it.
  EXPECT_TRUE(CAbilityControl::CanActivateSkill(464, flags.data(), flags.size()));
  // The three cases fit 50 plus 50 for each step between the two values, in either direction: 3
  // and 3 give 50, 0 and 2 give 150, 5 and 3 give 150.
  EXPECT_EQ(50, CAbilityControl::GetRewriteCost(3, 3));
  EXPECT_EQ(150, CAbilityControl::GetRewriteCost(0, 2));
  EXPECT_EQ(150, CAbilityControl::GetRewriteCost(5, 3));
  EXPECT_EQ("", CAbilityControl::GetSkillCategoryName(5));
}

TEST_F(AbilityControlTest, AddingAbilitiesToItems) {
  // Takes the place of the fixture's names for this test and has to stay alive while the file is
  // read.
  CMapNameLookup kinds({{"a22", 22}, {"a23", 23}, {"a68", 68}, {"a261", 261}, {"a5", 5}});
  folder_.Write("能力.txt",
                "QRPX2\na22\tA\na23\tB\na261\tC\na5\tD\n@\na68\tE\na261\tC\n@\na5\tD\n");
  ASSERT_EQ(0, ReadList());
  SItemAbilities weapon = Weapon(5, {}, 3);
  weapon.stateByte = 7;
  // Eleven additions: the first one falls out of slot 10.
  for (uint16_t i = 0; i < 11; ++i) ASSERT_TRUE(abilities_.AddItemAbility(weapon, i % 2 ? 5 : 23));
  // New abilities enter at the front and push the others back. Of the additions i = 0 to 10, the
  // last (23) is in entry 0 and i = 1 (5) in entry 9. The slot count of 3 does not stop an
  // addition.
  EXPECT_EQ(23, weapon.slots[0]);
  EXPECT_EQ(5, weapon.slots[9]);
  EXPECT_EQ(0, weapon.stateByte);
  EXPECT_EQ(23, abilities_.GetLastAddedAbility());
  // 22 plates the weapon instead of taking a slot, once.
  const auto slots = weapon.slots;
  EXPECT_TRUE(abilities_.AddItemAbility(weapon, 22));
  EXPECT_EQ(5u, weapon.plating);
  EXPECT_EQ(slots, weapon.slots);
  // Plating is not a slot ability, so it also clears the record of the last one added.
  EXPECT_EQ(0xFFFF, abilities_.GetLastAddedAbility());
  EXPECT_FALSE(abilities_.AddItemAbility(weapon, 22));
  // 261 raises the slot count up to 99.
  EXPECT_TRUE(abilities_.AddItemAbility(weapon, 261));
  EXPECT_EQ(4, weapon.slotCount);
  weapon.slotCount = 99;
  EXPECT_FALSE(abilities_.AddItemAbility(weapon, 261));
  // Abilities outside the item's table, or items without a table, take nothing.
  EXPECT_FALSE(abilities_.AddItemAbility(weapon, 68));
  // Ability 68 does for a shield what 22 does for a weapon: it sets the plating and takes no slot.
  SItemAbilities shield = Weapon(68, {}, 3);
  shield.category = 2;
  EXPECT_TRUE(abilities_.AddItemAbility(shield, 68));
  EXPECT_EQ(5u, shield.plating);
  SItemAbilities bread = Weapon(12, {}, 3);
  bread.category = 4;
  EXPECT_FALSE(abilities_.AddItemAbility(bread, 5));
  EXPECT_EQ(0xFFFF, bread.slots[0]);

  CAbilityControl::RemoveAbilitySlot(weapon, 0);
  // The later entries close up by one and the last becomes empty, which keeps the list free of
  // gaps; counting would stop at a gap.
  EXPECT_EQ(5, weapon.slots[0]);
  EXPECT_EQ(0xFFFF, weapon.slots[9]);
  CAbilityControl::RemoveAbilitySlot(weapon, 10);  // out of range: nothing
  EXPECT_EQ(5, weapon.slots[0]);
}

TEST_F(AbilityControlTest, AddingAbilitiesToCharactersAndNatures) {
  std::string skills = "QRPX2\n";
  // The filler names bring the two abilities used here to ids 382 and 383, which the fire and ice
  // checks look for.
  for (int id = 371; id <= 383; ++id) skills += testsupport::NumberedName("s", id) + "\tx\n";
  folder_.Write("skill.txt", skills);
  folder_.Write("能力.txt", "QRPX2\n@\n@\ns382\t火\t1\ns383\t氷\t1\n");
  ASSERT_EQ(0, ReadList());
  SCharacterAbilities monster;
  EXPECT_FALSE(abilities_.AddCharacterAbility(monster, 382));  // no monster type
  monster.hasMonsterType = true;
  monster.capacity = 5;
  EXPECT_FALSE(abilities_.AddCharacterAbility(monster, 371));  // not in the table
  EXPECT_TRUE(abilities_.AddCharacterAbility(monster, 382));
  EXPECT_EQ(382, abilities_.GetLastAddedAbility());
  EXPECT_TRUE(abilities_.IsFireNatured(monster));
  EXPECT_FALSE(abilities_.IsIceNatured(monster));
  monster.innate[0] = 383;
  monster.innate[1] = 383;
  EXPECT_TRUE(abilities_.IsIceNatured(monster));
  monster.sealed = true;
  EXPECT_FALSE(abilities_.IsIceNatured(monster));
  // Only the unsealed count and the nature checks heed the seal; the plain count still finds both
  // innate copies.
  EXPECT_EQ(0, abilities_.CountCharacterAbilityUnsealed(monster, 383));
  EXPECT_EQ(2, abilities_.CountCharacterAbility(monster, 383));
}

// ---------------------------------------------------------------- recipes

TEST_F(AbilityControlTest, CompositionKeepsOnlyLinesWithoutErrors) {
  ASSERT_EQ(0, ReadList());
  ASSERT_EQ(0, abilities_.ReadComposition(CSystemTextFolder::Path("composition.txt")));
  // A recipe is tied either to a category or to one base kind, and the unused field holds 0 or
  // kNone. In list mode the count equals the number of materials; in set mode it says how many of
  // the set are enough.
  const auto& recipes = abilities_.GetRecipes();
  ASSERT_EQ(2u, recipes.size());
  EXPECT_EQ(6, recipes[0].result);
  EXPECT_FALSE(recipes[0].setMode);
  EXPECT_EQ(1, recipes[0].category);
  EXPECT_EQ(kNone, recipes[0].baseKind);
  EXPECT_EQ((std::vector<uint16_t>{4, 3}), recipes[0].list);
  EXPECT_EQ(2, recipes[0].count);
  EXPECT_TRUE(recipes[1].setMode);
  EXPECT_EQ(3, recipes[1].baseKind);
  EXPECT_EQ(0, recipes[1].category);
  EXPECT_EQ((std::set<uint16_t>{373, 4}), recipes[1].set);
  EXPECT_EQ(1, recipes[1].count);
  // A line with one unknown material is dropped whole, with its line number.
  EXPECT_TRUE(HasDebug("特殊合成：存在しないアイテムです(未知の素材,line=4)"));
  EXPECT_TRUE(HasDebug("特殊合成：存在しない種類です(謎,line=5)"));
  EXPECT_TRUE(HasDebug("特殊合成：重複の指定が不正です(x,line=6)"));
  EXPECT_TRUE(HasDebug("特殊合成：素材が指定されていません(line=7)"));
}

TEST_F(AbilityControlTest, CompositionResultCodes) {
  folder_.Remove("composition.txt");
  EXPECT_EQ(1, abilities_.ReadComposition(CSystemTextFolder::Path("composition.txt")));
  folder_.Write("composition.txt", "鋭い剣\t\t@武器\t銅の剣\n");
  EXPECT_EQ(-1, abilities_.ReadComposition(CSystemTextFolder::Path("composition.txt")));
}

TEST_F(AbilityControlTest, ListModeNeedsEveryListedAbilitySetModeAnyCount) {
  ASSERT_EQ(0, ReadList());
  ASSERT_EQ(0, abilities_.ReadComposition(CSystemTextFolder::Path("composition.txt")));
  // Recipe 1 (list): a weapon holding both 銅の剣 and こん棒 turns into 鋭い剣.
  EXPECT_EQ(6, abilities_.FindRecipeResult(Weapon(20, {3, 4}, 10), false));
  // Two copies of 4 do not make up for the missing 3: each listed material has to be present.
  EXPECT_EQ(-1, abilities_.FindRecipeResult(Weapon(20, {4, 4}, 10), false));
  EXPECT_EQ(-1, abilities_.FindRecipeResult(Weapon(20, {3, 4}, 10), true));  // registered
  // Recipe 2 (set, 1 of {回復, 銅の剣}) only for a こん棒.
  EXPECT_EQ(6, abilities_.FindRecipeResult(Weapon(3, {373}, 10), false));
  EXPECT_EQ(-1, abilities_.FindRecipeResult(Weapon(5, {373}, 10), false));
  // A recipe that would give the item's own kind does not apply.
  EXPECT_EQ(-1, abilities_.FindRecipeResult(Weapon(6, {3, 4}, 10), false));
}

TEST(CompositionRecipeTest, ListModeNeedsDistinctSlotsAndEmptyRequirementIsInvalid) {
  SCompositionRecipe twice;
  // The same material listed twice must be found in two separate slots.
  twice.InitForCategory(9, 1, {5, 5}, false, -1);
  std::array<uint16_t, 10> one{5, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
  std::array<uint16_t, 10> two = one;
  // Leaves entries 1 and 2 empty on purpose: matching looks past gaps, while counting an item's
  // abilities stops at the first one.
  two[3] = 5;
  EXPECT_FALSE(twice.Match(1, 1, one));
  EXPECT_TRUE(twice.Match(1, 1, two));
  EXPECT_FALSE(twice.Match(1, 2, two));  // wrong category

  SCompositionRecipe empty;
  // One material out of an empty set can never be found, so the recipe is marked invalid with the
  // result -1 and matches nothing.
  empty.InitForKind(9, 1, {}, true, 1);
  EXPECT_EQ(-1, empty.result);
  EXPECT_FALSE(empty.Match(1, 1, two));
}

}  // namespace

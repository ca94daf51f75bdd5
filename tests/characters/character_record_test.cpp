// The character records and the roster's save format: the bytes are read back with a
// reader written from the format alone, so two swapped fields fail; versions 49 and 50;
// the checks on values read; the new-floor reset that passes the party through the
// format.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "characters/character_control.h"
#include "characters/monster_table.h"
#include "game/ability_control.h"
#include "support/fake_game_services.h"
#include "platform/sjis.h"
#include "shell/archive.h"
#include "tables/system_fixture_files.h"
#include "support/numbered_name.h"

namespace {

using namespace characters;

// Little-endian reads over a byte vector, independent of the archive.
class CByteReader {
 public:
  CByteReader(const std::vector<uint8_t>& bytes, size_t start) : b_(bytes), pos_(start) {}
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
    return v;
  }
  uint16_t U16() {
    const uint16_t lo = Byte();
    return static_cast<uint16_t>(lo | (Byte() << 8));
  }
  uint8_t Byte() {
    EXPECT_LT(pos_, b_.size());
    return pos_ < b_.size() ? b_[pos_++] : 0;
  }
  double F64() {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(Byte()) << (8 * i);
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  std::string Text() {
    std::string s;
    for (uint8_t c = Byte(); c != 0; c = Byte()) s += static_cast<char>(c);
    return s;
  }
  size_t Position() const { return pos_; }

 private:
  const std::vector<uint8_t>& b_;
  size_t pos_;
};

// The heroine with every saved field set to a value of its own, named in Japanese.
void FillHeroine(SPlayer& h) {
  h.kind = kKindHeroine;
  h.monsterType = 4;
  h.level = 7;
  h.hp = 25;
  h.maxHp = 30.5;
  h.experience = 1234;
  h.direction = 5;
  h.hpFraction = 777;
  h.attack = 9;
  h.defence = 4;
  h.maxAttack = 11;
  h.maxDefence = 6;
  h.reservedWord2 = 21;
  h.growthClass = 2;
  h.allyTactic = 13;
  h.lookByte = 1;
  h.heartItem = 0x1234;
  h.magic = -3;
  h.reservedWord = 22;
  h.sizeClass = 4;
  h.abilities[0] = 400;
  h.abilities[9] = 401;
  h.good.speedUpTurns = 7;
  h.good.speedUpLevel = 2;
  h.good.invisibility = 3;
  h.good.strengthened = 4;
  h.good.potStay = 5;
  h.good.anger = 6;
  h.good.recklessness = 8;
  h.good.transformTurns = 9;
  h.good.transformForm = 12;
  h.good.storedPower = 300;
  h.bad.confusion = 11;
  h.bad.sleep = 12;
  h.bad.seal = 13;
  h.bad.paralysis = 14;
  h.bad.blindness = 15;
  h.bad.hallucination = 16;
  h.bad.frozen = 17;
  h.bad.substitute = 18;
  h.bad.slowTurns = 19;
  h.bad.slowLevel = -2;
  h.bad.weakened = 20;
  h.bad.revealed = true;
  h.name = SJ("ヴェルミラ");
  h.fullness = 87.5;
  h.maxFullness = 120;
  h.captured = 1;
}

// A roster with the named heroine and one ally in slot 3.
void FillRoster(CCharacterControl& roster) {
  FillHeroine(roster.GetPlayer());
  SMonster& ally = roster.GetSlot(3);
  ally.kind = kKindAlly;
  ally.monsterType = 24;
  ally.level = 3;
  ally.name = "Ally";
  ally.captured = 1;
  roster.RegisterSlot(3);
}

std::vector<uint8_t> Write(CCharacterControl& roster, int version) {
  CSerialize ar;
  ar.SetStoring(true);
  EXPECT_EQ(roster.Serialize(ar, version), 0);
  return ar.GetBuffer();
}

int Read(CCharacterControl& roster, const std::vector<uint8_t>& bytes, int version) {
  CSerialize ar;
  ar.GetBuffer() = bytes;
  ar.SetStoring(false);
  const int result = roster.Serialize(ar, version);
  if (result == 0) { EXPECT_EQ(ar.Remaining(), 0u); }
  return result;
}

// One character record read field by field in the format's order.
void ExpectHeroineRecord(CByteReader& r) {
  EXPECT_EQ(r.U32(), 1u);       // kind
  EXPECT_EQ(r.U32(), 4u);       // monster type
  EXPECT_EQ(r.U32(), 7u);       // level
  EXPECT_EQ(r.U32(), 25u);      // HP
  EXPECT_EQ(r.F64(), 30.5);     // max HP
  EXPECT_EQ(r.U32(), 1234u);    // experience
  EXPECT_EQ(r.U32(), 5u);       // direction
  EXPECT_EQ(r.U32(), 777u);     // HP fraction
  EXPECT_EQ(r.U32(), 9u);       // attack
  EXPECT_EQ(r.U32(), 4u);       // defence
  EXPECT_EQ(r.U32(), 11u);      // max attack
  EXPECT_EQ(r.U32(), 6u);       // max defence
  EXPECT_EQ(r.U32(), 21u);      // second reserved word
  EXPECT_EQ(r.Byte(), 2);       // growth class
  EXPECT_EQ(r.Byte(), 13);      // ally tactic
  EXPECT_EQ(r.Byte(), 1);       // look byte
  EXPECT_EQ(r.U16(), 0x1234);   // heart item
  EXPECT_EQ(r.U16(), 0xFFFD);   // magic -3
  EXPECT_EQ(r.U32(), 22u);      // reserved word
  EXPECT_EQ(r.U32(), 4u);       // size class
  EXPECT_EQ(r.U16(), 400);      // abilities
  for (int i = 1; i < 9; ++i) EXPECT_EQ(r.U16(), 0xFFFF) << i;
  EXPECT_EQ(r.U16(), 401);
  // Good conditions: seven turn bytes around the speed-up level, the form, the power.
  const uint8_t good[] = {7, 2, 3, 4, 5, 6, 8, 9};
  for (uint8_t g : good) EXPECT_EQ(r.Byte(), g);
  EXPECT_EQ(r.U16(), 12);
  EXPECT_EQ(r.U16(), 300);
  // Bad conditions: seven counters, substitute, slow turns, slow level, weakened, mark.
  const uint8_t bad[] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 0xFE, 20, 1};
  for (uint8_t b : bad) EXPECT_EQ(r.Byte(), b);
  EXPECT_EQ(r.Text(), SJ("ヴェルミラ"));
}

TEST(CharacterSaveFormatTest, TheRosterReadsFieldByFieldAtVersion50) {
  CCharacterControl roster;
  FillRoster(roster);
  const std::vector<uint8_t> bytes = Write(roster, 50);
  CByteReader r(bytes, 0);
  ExpectHeroineRecord(r);
  EXPECT_EQ(r.F64(), 87.5);  // fullness
  EXPECT_EQ(r.U32(), 120u);  // max fullness
  // Five ally records, empty ones included; slot 3 holds the ally.
  for (int slot = 0; slot < 5; ++slot) {
    const size_t start = r.Position();
    const bool ally = slot == 3;
    EXPECT_EQ(r.U32(), ally ? 2u : 0u) << slot;
    EXPECT_EQ(r.U32(), ally ? 24u : 0xFFFFu) << slot;
    EXPECT_EQ(r.U32(), ally ? 3u : 1u) << slot;
    EXPECT_EQ(r.U32(), 20u) << slot;  // HP default
    EXPECT_EQ(r.F64(), 20.0) << slot;
    while (r.Position() < start + 115) r.Byte();  // the rest of the fixed part
    EXPECT_EQ(r.Text(), ally ? "Ally" : "") << slot;
  }
  EXPECT_EQ(r.U32(), 1u);  // the ally order: one entry
  EXPECT_EQ(r.U16(), 3);
  // Version 50: the captured flags of the heroine and of slots 0-4.
  const uint8_t captured[] = {1, 0, 0, 0, 1, 0};
  for (uint8_t c : captured) EXPECT_EQ(r.Byte(), c);
  EXPECT_EQ(r.Position(), bytes.size());
}

TEST(CharacterSaveFormatTest, Versions49And50DifferBySixBytesAndReadBackEqual) {
  CCharacterControl roster;
  FillRoster(roster);
  // A record is 115 fixed bytes and its name with the NUL: the heroine's name is ten
  // bytes in CP932; then fullness and its maximum, five ally records (four unnamed, one
  // "Ally"), the order count and one entry.
  const size_t expected49 = (115 + 11) + 12 + 4 * 116 + (115 + 5) + 4 + 2;
  const std::vector<uint8_t> v49 = Write(roster, 49);
  const std::vector<uint8_t> v50 = Write(roster, 50);
  EXPECT_EQ(v49.size(), expected49);
  EXPECT_EQ(v50.size(), expected49 + 6);

  for (const int version : {49, 50}) {
    CCharacterControl other;
    ASSERT_EQ(Read(other, version == 49 ? v49 : v50, version), 0);
    EXPECT_EQ(Write(other, version), version == 49 ? v49 : v50) << version;
    EXPECT_EQ(other.GetPlayer().name, SJ("ヴェルミラ"));
    EXPECT_EQ(other.GetPlayer().fullness, 87.5);
    EXPECT_EQ(other.GetSlot(3).name, "Ally");
    EXPECT_EQ(other.GetAllyOrder(), std::vector<uint16_t>{3});
    // Only version 50 carries the captured flags.
    EXPECT_EQ(other.GetPlayer().captured, version == 50 ? 1 : 0) << version;
  }
}

TEST(CharacterSaveFormatTest, TheConditionsTheFormLeavesOutReadAsDefaults) {
  CCharacterControl roster;
  SPlayer& h = roster.GetPlayer();
  h.good.attackUp = 5;
  h.good.acting = 1;
  h.good.disguiseType = 30;
  h.bad.shadowBind = 4;
  h.bad.hold = 3;
  h.bad.holdX = 7;
  h.bad.maxHpDown = 9;
  h.bad.confusion = 2;
  const std::vector<uint8_t> bytes = Write(roster, 50);
  CCharacterControl other;
  ASSERT_EQ(Read(other, bytes, 50), 0);
  const SPlayer& o = other.GetPlayer();
  EXPECT_EQ(o.good.attackUp, 0);
  EXPECT_EQ(o.good.acting, 0);
  EXPECT_EQ(o.good.disguiseType, 0xFFFF);
  EXPECT_EQ(o.bad.shadowBind, 0);
  EXPECT_EQ(o.bad.hold, 0);
  EXPECT_EQ(o.bad.holdX, 255);
  EXPECT_EQ(o.bad.maxHpDown, 0);
  EXPECT_EQ(o.bad.confusion, 2);
}

// Patches a u32 of the first ally record (slot 0) in a written roster.
std::vector<uint8_t> WithSlot0Word(CCharacterControl& roster, size_t wordIndex, uint32_t value) {
  std::vector<uint8_t> bytes = Write(roster, 50);
  const size_t slot0 = (115 + roster.GetPlayer().name.size() + 1) + 12;
  const size_t at = slot0 + 4 * wordIndex;
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
  return bytes;
}

TEST(CharacterSaveFormatTest, ImpossibleValuesRefuseTheRoster) {
  CCharacterControl roster;
  FillRoster(roster);
  CCharacterControl reader;
  EXPECT_EQ(Read(reader, WithSlot0Word(roster, 0, 9), 50), 1) << "kind 9";
  EXPECT_EQ(Read(reader, WithSlot0Word(roster, 0, 0xFFFFFFFF), 50), 1) << "kind -1";
  EXPECT_EQ(Read(reader, WithSlot0Word(roster, 0, 8), 50), 0) << "kind 8 is an object";

  // The ally order: at most five unique slots 0-4.
  auto withOrder = [&roster](std::vector<uint16_t> order) {
    std::vector<uint8_t> bytes = Write(roster, 49);
    bytes.resize(bytes.size() - 6);  // the count and the one entry
    const uint32_t n = static_cast<uint32_t>(order.size());
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(n >> (8 * i)));
    for (uint16_t e : order) {
      bytes.push_back(static_cast<uint8_t>(e));
      bytes.push_back(static_cast<uint8_t>(e >> 8));
    }
    return bytes;
  };
  EXPECT_EQ(Read(reader, withOrder({0, 1, 2, 3, 4}), 49), 0);
  EXPECT_EQ(Read(reader, withOrder({3, 3}), 49), 1) << "duplicate";
  EXPECT_EQ(Read(reader, withOrder({5}), 49), 1) << "a monster slot";
  EXPECT_EQ(Read(reader, withOrder({0, 1, 2, 3, 4, 0}), 49), 1) << "six entries";
  // A huge count is refused before anything is allocated or read.
  std::vector<uint8_t> huge = withOrder({});
  for (size_t i = huge.size() - 4; i < huge.size(); ++i) huge[i] = 0xFF;
  CSerialize ar;
  ar.GetBuffer() = huge;
  ar.SetStoring(false);
  EXPECT_EQ(reader.Serialize(ar, 49), 1);
}

TEST(CharacterSaveFormatTest, ASizeClassOutsideTheKnownOnesReadsAsZero) {
  CCharacterControl roster;
  roster.GetSlot(0).sizeClass = 2;
  std::vector<uint8_t> bytes = Write(roster, 49);
  CCharacterControl reader;
  ASSERT_EQ(Read(reader, bytes, 49), 0);
  EXPECT_EQ(reader.GetSlot(0).sizeClass, 2);
  // The size class follows 13 words, three bytes, two shorts and the reserved word.
  const size_t slot0 = (115 + 1) + 12;
  bytes[slot0 + 67] = 9;
  ASSERT_EQ(Read(reader, bytes, 49), 0);
  EXPECT_EQ(reader.GetSlot(0).sizeClass, 0);
}

TEST(CharacterRosterTest, SlotsBeyondTheRosterShareABlankRecordThatForgetsWrites) {
  CCharacterControl roster;
  EXPECT_EQ(&roster.GetSlot(36), &roster.GetSlot(36));
  for (const int slot : {37, 65535, -2}) {
    SMonster& blank = roster.GetSlot(slot);
    EXPECT_EQ(blank.GetKind(), 0) << slot;
    EXPECT_EQ(blank.id, 0xFFFF) << slot;
    blank.kind = kKindMonster;
    blank.hp = 99;
    EXPECT_EQ(roster.GetSlot(slot).kind, 0) << slot;
    EXPECT_EQ(roster.GetSlot(slot).hp, 20) << slot;
  }
  EXPECT_EQ(&roster.GetCharacter(-1), static_cast<ICharacter*>(&roster.GetPlayer()));
  EXPECT_EQ(&roster.GetCharacter(5), static_cast<ICharacter*>(&roster.GetSlot(5)));
}

TEST(CharacterRosterTest, TheNewFloorResetRenumbersTheAlliesAndDropsWhatIsNotSaved) {
  for (const int version : {49, 50}) {
    CCharacterControl roster;
    FillHeroine(roster.GetPlayer());
    for (const int slot : {0, 2, 3}) {
      SMonster& a = roster.GetSlot(slot);
      a.kind = kKindAlly;
      a.monsterType = 24 + slot;
      a.name = testsupport::NumberedName("A", slot);
      a.good.attackUp = 4;
      a.bad.shadowBind = 3;
      a.bad.hold = SBadCondition::kHeldByCharacter;
      a.bad.confusion = 5;
      roster.RegisterSlot(slot);
    }
    roster.GetSlot(9).kind = kKindMonster;
    roster.GetSlot(9).monsterType = 40;
    roster.RegisterSlot(9);
    roster.GetPlayer().good.levelUp = 3;
    roster.GetPlayer().bad.hold = 4;

    roster.ResetForNewFloor(version);
    EXPECT_EQ(roster.GetSlot(0).id, 1);
    EXPECT_EQ(roster.GetSlot(2).id, 2);
    EXPECT_EQ(roster.GetSlot(3).id, 3);
    EXPECT_EQ(roster.GetNextId(), 4);
    EXPECT_EQ(roster.GetUsedCount(), 5);
    EXPECT_EQ(roster.GetSlot(9).kind, 0);
    EXPECT_TRUE(roster.GetMonsterOrder().empty());
    EXPECT_EQ(roster.GetAllyOrder(), (std::vector<uint16_t>{0, 2, 3}));
    for (const int slot : {0, 2, 3}) {
      const SMonster& a = roster.GetSlot(slot);
      EXPECT_EQ(a.name, testsupport::NumberedName("A", slot));
      EXPECT_EQ(a.good.attackUp, 0);
      EXPECT_EQ(a.bad.shadowBind, 0);
      EXPECT_EQ(a.bad.hold, 0);
      EXPECT_EQ(a.bad.confusion, 5);  // saved, so kept
    }
    EXPECT_EQ(roster.GetPlayer().good.levelUp, 0);
    EXPECT_EQ(roster.GetPlayer().bad.hold, 0);
    EXPECT_EQ(roster.GetPlayer().name, SJ("ヴェルミラ"));
    EXPECT_EQ(roster.GetPlayer().id, 0);
    // The captured flags survive only where the format holds them.
    EXPECT_EQ(roster.GetPlayer().captured, version == 50 ? 1 : 0);
  }
}

TEST(CharacterRosterTest, RegistrationRemovalAndCapacity) {
  CCharacterControl roster;
  roster.ResetForNewFloor(50);
  auto place = [&roster](int slot) {
    SMonster& m = roster.GetSlot(slot);
    m.kind = kKindMonster;
    m.monsterType = 40;
    m.x = slot;
    m.y = 1;
    roster.RegisterSlot(slot);
  };
  place(5);
  place(6);
  place(9);
  EXPECT_EQ(roster.GetUsedCount(), 10);
  EXPECT_EQ(roster.GetMonsterOrder(), (std::vector<uint16_t>{5, 6, 9}));
  EXPECT_EQ(roster.FindSlotById(2), 6);
  EXPECT_EQ(roster.FindSlotById(0), -1);  // the heroine's id
  EXPECT_EQ(roster.FindSlotById(-1), -1);
  EXPECT_EQ(roster.FindCharacterAt(6, 1), 6);

  gamefake::FakeFactory factory;
  SGameResource game(factory);
  // A middle slot leaves the used count; the highest shrinks it, but never below its own
  // slot number.
  roster.RemoveCharacter(6, game);
  EXPECT_EQ(roster.GetUsedCount(), 10);
  roster.RemoveCharacter(9, game);
  EXPECT_EQ(roster.GetUsedCount(), 9);
  EXPECT_EQ(roster.GetMonsterOrder(), std::vector<uint16_t>{5});
  EXPECT_EQ(roster.FindCharacterAt(6, 1), -1);

  const std::pair<int, int> capacities[] = {{0, 5}, {32, 37}, {40, 37}, {65535, 5}, {0xFFFB, 5}};
  for (const auto& [n, capacity] : capacities) {
    roster.SetMonsterCapacity(n);
    EXPECT_EQ(roster.GetCapacity(), capacity) << n;
  }
}

TEST(CharacterRosterTest, AHeldItemOfARemovedMonsterIsDeleted) {
  gamefake::FakeFactory factory;
  SGameResource game(factory);
  CCharacterControl roster;
  roster.ResetForNewFloor(50);
  SMonster& m = roster.GetSlot(5);
  m.kind = kKindMonster;
  m.monsterType = 40;
  m.heldItem = 3;
  roster.RegisterSlot(5);
  auto& items = gamefake::FakeOf<gamefake::FakeItemControl>(game.items);
  items.pool[3].kind = 10;
  roster.RemoveCharacter(5, game);
  EXPECT_EQ(items.pool[3].kind, 0xFFFF);
  EXPECT_EQ(roster.GetSlot(5).kind, 0);
}

// A new monster placed in a freed slot starts with no thinking of its own: had it kept
// the last occupant's "saw its target" flag, a light sleeper would not wake on first
// seeing the heroine, and a run continued from its log (whose slots were filled anew)
// would part from the one that was played.
TEST(CharacterRosterTest, AFreedSlotForgetsTheTurnsThinking) {
  gamefake::FakeFactory factory;
  SGameResource game(factory);
  const std::function<void(CCharacterControl&)> frees[] = {
      [&game](CCharacterControl& roster) { roster.RemoveCharacter(5, game); },
      [](CCharacterControl& roster) { roster.Clear(); },
      [](CCharacterControl& roster) { roster.GetSlot(5).Reset(); },
  };
  for (size_t way = 0; way < std::size(frees); ++way) {
    CCharacterControl roster;
    roster.ResetForNewFloor(50);
    SMonster& m = roster.GetSlot(5);
    m.kind = kKindMonster;
    m.monsterType = 40;
    roster.RegisterSlot(5);
    m.turn.inSight = 1;
    m.turn.act = m.turn.actCopy = 1;
    m.turn.woke = 1;
    m.turn.trapStop = 1;
    m.turn.actionLimit = 3;
    m.turn.startX = 7;
    m.turn.giveUpCount = 4;
    frees[way](roster);
    const SMonster::STurnState& t = roster.GetSlot(5).turn;
    EXPECT_EQ(t.inSight, 0) << way;
    EXPECT_EQ(t.act, 0) << way;
    EXPECT_EQ(t.actCopy, 0) << way;
    EXPECT_EQ(t.woke, 0) << way;
    EXPECT_EQ(t.trapStop, 0) << way;
    EXPECT_EQ(t.actionLimit, 1) << way;
    EXPECT_EQ(t.startX, -1) << way;
    EXPECT_EQ(t.giveUpCount, 0) << way;
  }
}

}  // namespace

namespace {

TEST(CharacterRecordTest, WorkPlanesAreKeptPerSizeClass) {
  platform::CPlane* large = SCharacter::GetWorkPlane(2, false);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(large->Width(), 40);
  EXPECT_EQ(SCharacter::GetWorkPlane(2, false), large);
  EXPECT_EQ(SCharacter::GetWorkPlane(4, false)->Height(), 40);
  EXPECT_TRUE(SCharacter::GetWorkPlane(7, false)->IsEmpty());
  EXPECT_EQ(SCharacter::GetWorkPlane(7, false), SCharacter::GetWorkPlane(-1, false));
  EXPECT_EQ(SCharacter::GetWorkPlane(0, true), nullptr);
}

TEST(CharacterRosterTest, ShopkeepersForgetARemovedAttackerAndTurnOnATheft) {
  gamefake::FakeFactory factory;
  SGameResource game(factory);
  CCharacterControl roster;
  roster.ResetForNewFloor(50);
  SMonster& keeper = roster.GetSlot(5);
  keeper.kind = kKindShopkeeper;
  keeper.monsterType = 20;
  roster.RegisterSlot(5);
  SMonster& thief = roster.GetSlot(6);
  thief.kind = kKindMonster;
  thief.monsterType = 40;
  roster.RegisterSlot(6);
  keeper.retaliationTarget = thief.id;
  roster.RemoveCharacter(6, game);
  EXPECT_EQ(keeper.retaliationTarget, 0xFFFF);
  EXPECT_EQ(keeper.GetKind(), kKindShopkeeper);
}

}  // namespace

namespace {

// With the monster table installed, a saved type beyond the table refuses the roster.
TEST(CharacterSaveFormatTest, AMonsterTypeBeyondTheTableRefusesTheRoster) {
  CSystemTextFolder folder;
  folder.WriteFixture("skill.txt", "skills.txt");
  folder.WriteFixture("能力.txt", "abilities.txt");
  folder.WriteFixture("モンスター.txt", "monsters.txt");
  CMapNameLookup names{FixtureItemKinds()};
  CAbilityControl abilities;
  ASSERT_EQ(abilities.ReadList(CSystemTextFolder::Path("能力.txt"), CSystemTextFolder::Path("skill.txt")), 0);
  CMonsterTable table;
  ASSERT_EQ(table.ReadMonsterTable(CSystemTextFolder::Path("モンスター.txt"), abilities), 0);
  ASSERT_EQ(table.GetTypeCount(), 12);

  CCharacterControl writer;
  CCharacterControl reader(&table, &abilities);
  for (const auto& [type, refused] : {std::pair{11, 0}, std::pair{12, 1}, std::pair{0xFFFF, 0}}) {
    writer.GetSlot(0).kind = kKindAlly;
    writer.GetSlot(0).monsterType = type;
    EXPECT_EQ(Read(reader, Write(writer, 50), 50), refused) << type;
  }
}

}  // namespace

namespace {

// The one-pass searches of the roster give what the slot-by-slot ones give: the heroine
// before any slot on her cell, the first present slot of a shared cell, no absent slot,
// nothing from outside the block; the first slot holding pending experience in a range.
TEST(CharacterRosterTest, OnePassSearchesAnswerAsTheSlotBySlotOnes) {
  CCharacterControl roster;
  roster.ResetForNewFloor(50);
  roster.GetPlayer().x = 10;
  roster.GetPlayer().y = 10;
  auto place = [&roster](int slot, int x, int y, int kind) {
    SMonster& m = roster.GetSlot(slot);
    m.kind = kind;
    m.monsterType = 40;
    m.x = x;
    m.y = y;
    roster.RegisterSlot(slot);
  };
  place(2, 9, 9, kKindAlly);
  place(5, 11, 10, kKindMonster);
  place(6, 11, 10, kKindMonster);  // behind slot 5 on the same cell
  place(7, 10, 10, kKindMonster);  // on the heroine's cell
  place(8, 12, 11, kKindMonster);  // outside the block around (10, 10)
  place(9, 10, 11, kKindMonster);
  roster.GetSlot(9).kind = 0;  // absent, left on its cell
  place(11, 9, 11, kKindMonster);
  std::array<int, 9> around{};
  for (const auto& centre : {std::pair{10, 10}, std::pair{11, 11}, std::pair{0, 0}}) {
    roster.FindCharactersAround(centre.first, centre.second, around);
    for (int k = 0; k < 9; ++k)
      EXPECT_EQ(around[static_cast<size_t>(k)],
                roster.FindCharacterAt(centre.first + k % 3 - 1, centre.second + k / 3 - 1))
          << "cell " << k << " around " << centre.first << "," << centre.second;
  }
  roster.FindCharactersAround(10, 10, around);
  EXPECT_EQ(around, (std::array<int, 9>{2, -1, -1, -1, kHeroine, 5, 11, -1, -1}));

  EXPECT_EQ(roster.FindPendingExpSlot(CCharacterControl::kAllySlots, roster.GetUsedCount()), -1);
  roster.GetSlot(8).pendingExperience = 2;
  roster.GetSlot(11).pendingExperience = -1;
  EXPECT_EQ(roster.FindPendingExpSlot(CCharacterControl::kAllySlots, roster.GetUsedCount()), 8);
  EXPECT_EQ(roster.FindPendingExpSlot(9, roster.GetUsedCount()), 11);
  EXPECT_EQ(roster.FindPendingExpSlot(9, 11), -1);
  // The in-place read answers as asking every slot's character through game/'s interface.
  const ICharacterControl& generic = roster;
  int asked = -1;
  for (int slot = 9; slot < generic.GetUsedCount() && asked < 0; ++slot)
    if (generic.GetCharacter(slot).GetPendingExp() != 0) asked = slot;
  EXPECT_EQ(asked, 11);
  EXPECT_EQ(generic.FindPendingExpSlot(9, generic.GetUsedCount()), asked);
}

}  // namespace

namespace {

// The quick look for pending experience answers as the slot-by-slot search after each way a
// slot comes to hold some or none: given some, written whole from a record holding some,
// cleared, and beyond the range asked.
TEST(CharacterRosterTest, TheQuickLookForPendingExperienceAnswersAsTheSearch) {
  CCharacterControl roster;
  roster.ResetForNewFloor(50);
  for (int slot : {1, 5, 6, 9}) {
    roster.GetSlot(slot).kind = slot == 1 ? kKindAlly : kKindMonster;
    roster.GetSlot(slot).monsterType = 40;
    roster.RegisterSlot(slot);
  }
  const int used = roster.GetUsedCount();
  auto agrees = [&](const char* step) {
    for (int end : {CCharacterControl::kAllySlots, 7, used}) {
      const bool search = roster.FindPendingExpSlot(0, end) >= 0;
      EXPECT_EQ(roster.AnyPendingExp(end), search) << step << ", slots below " << end;
    }
  };
  agrees("none held");
  // Asked again once the slots found holding none are no longer looked at.
  agrees("none held, asked again");
  roster.GetSlot(6).SetPendingExp(2);
  agrees("a monster given some");
  EXPECT_TRUE(roster.AnyPendingExp(used));
  roster.GetSlot(6).SetPendingExp(0);
  agrees("given back to none");
  EXPECT_FALSE(roster.AnyPendingExp(used));
  roster.GetSlot(1).SetPendingExp(-3);
  agrees("an ally given a negative amount");
  EXPECT_TRUE(roster.AnyPendingExp(CCharacterControl::kAllySlots));
  roster.GetSlot(1).SetPendingExp(0);
  agrees("the ally cleared");
  // A record holding some, copied over a slot found holding none, is seen.
  SMonster carried = roster.GetSlot(9);
  carried.SetPendingExp(4);
  EXPECT_FALSE(roster.AnyPendingExp(used));
  roster.GetSlot(9) = carried;
  agrees("a slot written whole");
  EXPECT_TRUE(roster.AnyPendingExp(used));
  EXPECT_FALSE(roster.AnyPendingExp(7)) << "slot 9 is beyond the range asked";
  roster.GetSlot(9).SetPendingExp(0);
  agrees("all cleared again");
  EXPECT_FALSE(roster.AnyPendingExp(used));
}

}  // namespace

/*
 * Keeps play statistics as capped counters, a list of death causes and maps from an id to a count,
 * merges one record into another, and turns a record into file bytes or a readable text. FileBytes
 * and ReadFile both go through Serialize and SerializeBody, where one sequence of calls serves
 * writing and reading, so the order of those calls is the file format. Width and ForceFullWidth
 * are shared state that sets how many bytes SerializeCount uses; the map methods change Width for
 * their own entries and then put it back.
 */
#include "records/play_data.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>

#include "game/death_causes.h"
#include "game/game_resource.h"
#include "platform/sjis.h"
#include "shell/archive.h"
#include "shell/check_value.h"
#include "shell/file.h"
#include "tables/no_id.h"

namespace {

constexpr uint32_t kMax = IPlayData::kCountMax;

// Takes 64 bits so that the sum of two 32-bit counts reaches the cap instead of wrapping round to
// a small number.
uint32_t Capped(uint64_t v) { return static_cast<uint32_t>(std::min<uint64_t>(v, kMax)); }

// The floor form stores its maps in this order and without any tag, so moving an entry makes
// existing files read into the wrong maps.
constexpr int kFloorMaps[] = {IPlayData::kInitialMonsters, IPlayData::kSpawnedMonsters,
                              IPlayData::kInitialItems,    IPlayData::kShopItems,
                              IPlayData::kDroppedItems,    IPlayData::kInitialTraps,
                              IPlayData::kSpawnedTraps};

// These maps have keys with a group number in the upper 16 bits and are stored by
// SerializeItemMap; the other floor maps have plain 16-bit keys.
bool IsItemMap(int map) {
  return map == IPlayData::kInitialItems || map == IPlayData::kShopItems ||
         map == IPlayData::kDroppedItems;
}

bool ValidWidth(int32_t width) { return width == 1 || width == 2 || width == 4; }

// Marks the archive failed (a load past its end) so the caller drops what it read.
void Fail(CSerialize& archive) {
  // With the position at the end of the buffer, the one-byte read below must run past it, which
  // sets the archive's own failure state.
  archive.ReadPosition() = static_cast<uint32_t>(archive.GetBuffer().size());
  uint8_t probe = 0;
  archive.Serialize(probe);
}

}  // namespace

// ------------------------------------------------------------------ plain operations

void SPlayData::Clear() {
  // Width and ForceFullWidth are left alone, so a cleared record keeps its storage width.
  Counters.fill(0);
  DeathCauses.assign(kDeathCauseCount, 0);
  for (auto& map : Maps) map.clear();
}

void SPlayData::SetWidth(int n) {
  if (ValidWidth(n)) Width = n;
}

// Merges another record into this one: records of the "best" kind take the larger value, other
// counters are summed, and each result is capped.
void SPlayData::Add(const SPlayData& o) {
  for (int i = 0; i < kCounterCount; ++i) {
    const bool maximum = i == kMaxDamageDealt || i == kMaxDamageTaken ||
                         (i >= kBestLevel && i <= kBestFloorKills);
    // Tested before the general maximum because it is compared with a different counter, the other
    // record's kTheftIncome: a best of 500 merged with an income of 800 becomes 800.
    if (i == kBestTheftIncome)
      Counters[i] = Capped(std::max(Counters[i], o.Counters[kTheftIncome]));
    else if (maximum)
      Counters[i] = Capped(std::max(Counters[i], o.Counters[i]));
    else
      Counters[i] = Capped(static_cast<uint64_t>(Counters[i]) + o.Counters[i]);
  }
  // A loaded record has as many causes as its file held, so the two lists can differ in length;
  // only the codes present in both are added.
  const size_t shorter = std::min(DeathCauses.size(), o.DeathCauses.size());
  for (size_t i = 0; i < shorter; ++i)
    DeathCauses[i] = static_cast<int32_t>(
        std::min<int64_t>(static_cast<int64_t>(DeathCauses[i]) + o.DeathCauses[i], kMax));
  for (int m = 0; m < kMapCount; ++m)
    for (const auto& [key, count] : o.Maps[m]) {
      // A key seen for the first time is created with a count of 0, so new and known ids take the
      // same path.
      uint32_t& mine = Maps[m][key];
      mine = Capped(static_cast<uint64_t>(mine) + count);
    }
}

void SPlayData::AddSpentMagic(int amount) {
  // Zero and negative amounts are dropped first, since the cast would turn -1 into a huge count.
  if (amount > 0) AddCounter(kMpUsed, static_cast<uint32_t>(amount));
}

uint32_t SPlayData::GetDefeatCount(uint16_t kind) const {
  // Looks the kind up with find because operator[] would add an entry and cannot be used on a
  // const map.
  auto it = Maps[kDefeatedMonsters].find(kind);
  return it != Maps[kDefeatedMonsters].end() ? it->second : 0;
}

// Books the end of a run: the cause is counted if the list has its code, the best score is raised,
// and the killer's type is noted only for a death by a monster of known type.
void SPlayData::RecordEnding(int cause, uint16_t killerType, uint32_t score) {
  if (cause >= 0 && static_cast<size_t>(cause) < DeathCauses.size() && DeathCauses[cause] < static_cast<int32_t>(kMax))
    ++DeathCauses[cause];
  // Reaching the goal and returning by the wing are counted as causes above but are not failures.
  if (cause != death_cause::kGoalReached && cause != death_cause::kReturnWing) AddCounter(kFailures, 1);
  RaiseCounter(kBestScore, score);
  if (cause == death_cause::kMonster && killerType != kNoId) IncrementIdCount(kKillerMonsters, killerType);
}

void SPlayData::AddCounter(int counter, uint32_t amount) {
  if (counter < 0 || counter >= kCounterCount) return;
  Counters[counter] = Capped(static_cast<uint64_t>(Counters[counter]) + amount);
}

void SPlayData::RaiseCounter(int counter, uint32_t value) {
  if (counter < 0 || counter >= kCounterCount) return;
  Counters[counter] = Capped(std::max(Counters[counter], value));
}

uint32_t SPlayData::GetCounter(int counter) const {
  return counter >= 0 && counter < kCounterCount ? Counters[counter] : 0;
}

void SPlayData::IncrementIdCount(int map, uint32_t key) {
  if (map < 0 || map >= kMapCount) return;
  uint32_t& count = Maps[map][key];
  // Stops at kMax, so a full count stays there.
  if (count < kMax) ++count;
}

// ------------------------------------------------------------------ stored form

size_t SPlayData::CountBytes() const {
  // Must agree with what SerializeCount writes, because the load checks divide the remaining bytes
  // by it. An invalid width gives 0, as SerializeCount then moves no bytes.
  return (Width == 4 || ForceFullWidth) ? 4 : static_cast<size_t>(ValidWidth(Width) ? Width : 0);
}

// Moves one count in the current width, in either direction. Narrow widths clamp first and write
// the result back, so the record ends up equal to the file: at width 1 a count of 300 is stored as
// 255 and is 255 in memory afterwards.
void SPlayData::SerializeCount(CSerialize& ar, uint32_t& value) {
  if (Width == 4 || ForceFullWidth) {
    ar.Serialize(value);
  } else if (Width == 1) {
    uint8_t v = static_cast<uint8_t>(std::min<uint32_t>(value, 255));
    ar.Serialize(v);
    value = v;
  } else if (Width == 2) {
    uint16_t v = static_cast<uint16_t>(std::min<uint32_t>(value, 65535));
    ar.Serialize(v);
    value = v;
  }
}

void SPlayData::SerializeIdMap(CSerialize& ar, std::map<uint32_t, uint32_t>& map) {
  const int32_t kept = Width;
  // Id maps use 2-byte counts whatever the record's own width is; that width is put back at the
  // end.
  Width = 2;
  uint32_t count = static_cast<uint32_t>(map.size());
  ar.Serialize(count);
  if (ar.IsStoring()) {
    for (auto& [key, value] : map) {
      uint16_t k = static_cast<uint16_t>(key);
      ar.Serialize(k);
      SerializeCount(ar, value);
    }
  } else if (count > ar.Remaining() / (2 + CountBytes())) {
    // An entry takes 2 key bytes and 2 count bytes here, so with 40 bytes left a count of 11 is
    // refused before the map is touched or a long loop starts.
    Fail(ar);
  } else {
    map.clear();
    for (uint32_t i = 0; i < count && !ar.IsFailed(); ++i) {
      uint16_t k = 0;
      uint32_t v = 0;
      ar.Serialize(k);
      SerializeCount(ar, v);
      map[k] = v;
    }
  }
  if (ValidWidth(kept)) Width = kept;
}

void SPlayData::SerializeItemMap(CSerialize& ar, std::map<uint32_t, uint32_t>& map) {
  const int32_t kept = Width;
  // Item maps use 1-byte counts, so a count above 255 is stored as 255.
  Width = 1;
  // Cleared once, before the loop, because all three groups are read into the same map.
  if (!ar.IsStoring()) map.clear();
  // Each group is a block of its own with a count in front, and only the lower half of the key is
  // stored. Keys of a group not listed here are not written.
  for (uint32_t group : {0u, 12u, 13u}) {
    if (ar.IsStoring()) {
      uint32_t count = 0;
      // The number of entries stands before them in the file, so the group has to be counted in a
      // pass of its own.
      for (auto& [key, value] : map) count += (key >> 16) == group;
      ar.Serialize(count);
      for (auto& [key, value] : map) {
        if ((key >> 16) != group) continue;
        uint16_t low = static_cast<uint16_t>(key);
        ar.Serialize(low);
        SerializeCount(ar, value);
      }
    } else {
      uint32_t count = 0;
      ar.Serialize(count);
      if (count > ar.Remaining() / (2 + CountBytes())) {
        Fail(ar);
        // Leaves the loop rather than the method, so that the width is still put back below.
        break;
      }
      for (uint32_t i = 0; i < count && !ar.IsFailed(); ++i) {
        uint16_t low = 0;
        uint32_t v = 0;
        ar.Serialize(low);
        SerializeCount(ar, v);
        // Rebuilds the full key from the block's group: group 12 with a low half of 5 gives
        // 786437.
        map[(group << 16) | low] = v;
      }
    }
  }
  if (ValidWidth(kept)) Width = kept;
}

// Passes the record through the archive in file order, the same way for writing and reading.
// Counters are named by index, so renumbering them changes the file's meaning just as reordering
// these lines does.
void SPlayData::SerializeBody(CSerialize& ar, bool& floorForm) {
  ar.Serialize(Width);
  // The width sets the size of the counts that follow, so a bad one has to stop the load before
  // the first of them is read.
  if (!ar.IsStoring() && !ar.IsFailed() && !ValidWidth(Width)) {
    Fail(ar);
    return;
  }
  for (int i : {0, 1, 2}) SerializeCount(ar, Counters[i]);
  for (int i = 4; i <= 9; ++i) SerializeCount(ar, Counters[i]);
  for (int i = 12; i <= 16; ++i) SerializeCount(ar, Counters[i]);
  // These four counters take 4 bytes at every width. The flag must be dropped again right after
  // them, or the counts behind them would be read in the wrong size.
  ForceFullWidth = true;
  for (int i : {3, 17, 18, 21}) SerializeCount(ar, Counters[i]);
  ForceFullWidth = false;
  // When reading, the stored flag replaces the caller's value, so the file itself decides which of
  // the two layouts follows.
  ar.Serialize(floorForm);
  if (floorForm) {
    for (int m : kFloorMaps) {
      if (IsItemMap(m))
        SerializeItemMap(ar, Maps[m]);
      else
        SerializeIdMap(ar, Maps[m]);
    }
    // The floor form ends here; the counters and causes further down are not in it, and a load
    // leaves them as they were.
    return;
  }
  SerializeIdMap(ar, Maps[kDefeatedMonsters]);
  SerializeIdMap(ar, Maps[kKillerMonsters]);
  for (int i : {19, 20, 33, 34}) SerializeCount(ar, Counters[i]);
  uint32_t length = static_cast<uint32_t>(DeathCauses.size());
  ar.Serialize(length);
  if (!ar.IsStoring()) {
    // Checked before the list is resized, so a damaged length cannot ask for a huge allocation:
    // with width 2 and 60 bytes left, at most 30 causes pass.
    if (ar.IsFailed() || length > ar.Remaining() / CountBytes()) {
      Fail(ar);
      return;
    }
    DeathCauses.assign(length, 0);
  }
  for (int32_t& cause : DeathCauses) {
    // Causes are signed in memory but share the unsigned count format, hence the detour through a
    // temporary.
    uint32_t v = static_cast<uint32_t>(cause);
    SerializeCount(ar, v);
    cause = static_cast<int32_t>(v);
  }
  for (int i = 23; i <= 32; ++i) SerializeCount(ar, Counters[i]);
  for (int i : {22, 10, 11}) SerializeCount(ar, Counters[i]);
}

void SPlayData::Serialize(CSerialize& ar, bool floorForm) {
  if (ar.IsStoring()) {
    SerializeBody(ar, floorForm);
    return;
  }
  if (ar.IsFailed()) return;
  // Reads into a copy and takes it over only after the whole body has loaded, so a damaged file
  // leaves this record unchanged.
  SPlayData copy = *this;
  copy.SerializeBody(ar, floorForm);
  if (ar.IsFailed()) return;
  copy.ForceFullWidth = false;
  *this = std::move(copy);
}

// Lays out the file as a version number, the body and a sum over everything before it. It is not
// const because storing can clamp counts in the record.
std::vector<uint8_t> SPlayData::FileBytes(bool floorForm) {
  CSerialize ar;
  ar.SetStoring(true);
  uint32_t version = 0;
  ar.Serialize(version);
  Serialize(ar, floorForm);
  AppendByteSum(ar.GetBuffer());
  return std::move(ar.GetBuffer());
}

int SPlayData::WriteFile(const std::string& path, bool floorForm) {
  const std::vector<uint8_t> bytes = FileBytes(floorForm);
  return CFile().WriteBytes(path, bytes) == 0 ? 0 : 1;
}

int SPlayData::ReadFile(const std::string& path) {
  CSerialize ar;
  if (ar.LoadFile(path) != 0) return 1;
  if (!VerifyByteSum(ar.GetBuffer())) return 2;
  // Cuts off the 2-byte sum once it has been verified, so that the body's checks on remaining
  // bytes do not count it as data.
  ar.GetBuffer().resize(ar.GetBuffer().size() - 2);
  ar.SetStoring(false);
  int32_t version = 0;
  ar.Serialize(version);
  // A version above 0 is reported as 1, like a file that cannot be read; 2 is kept for a wrong sum
  // or a damaged body.
  if (ar.IsFailed() || version > 0) return 1;
  bool unused = false;
  Serialize(ar, unused);
  return ar.IsFailed() ? 2 : 0;
}

// ------------------------------------------------------------------ texts

std::string DeathCauseText(int code) {
  // Indexed by cause code, so the order is fixed. A null entry gives an empty text; WriteText has
  // its own wording for codes 0, 4, 5, 23 and 24.
  static const char* const kTexts[death_cause::kCount] = {
      nullptr,
      "帰還の翼で戻ってきた",
      "冒険を諦めた",
      "自滅した",
      nullptr,
      nullptr,
      "石が落ちてきて倒れた",
      "ツララが落ちてきて倒れた",
      "巨大な岩が落ちてきて倒れた",
      "落とし穴に落ちて倒れた",
      "爆風に巻き込まれて倒れた",
      "魔法石の爆発に巻き込まれた",
      "トラバサミにはさまれた",
      "雷に撃たれた",
      "肉体が滅びた",
      "お腹が減って倒れた",
      "身体が弱って倒れた",
      "窒息して倒れた",
      "食べ物が原因で倒れた",
      "炎で焼かれた",
      "水がかかって倒れた",
      "ふっとんで倒れた",
      "地割れに飲み込まれた",
      nullptr,
      nullptr,
      "味方が倒された",
  };
  if (code < 0 || code >= death_cause::kCount || kTexts[code] == nullptr) return {};
  return SJ(kTexts[code]);
}

void WriteFormatted(FILE* file, const char* format, ...) {
  if (file == nullptr) return;
  // One call writes at most 511 bytes; anything longer is cut off by vsnprintf.
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // The export is a text file: every line break is CR LF.
  std::string text;
  for (const char* p = buffer; *p; ++p) {
    // Adds the CR itself, so the file has to be open in binary mode: on Windows a text-mode stream
    // would add a second one.
    if (*p == '\n') text += '\r';
    text += *p;
  }
  std::fwrite(text.data(), 1, text.size(), file);
}

void WriteSeparator(FILE* file) {
  WriteFormatted(file, "%s\n", std::string(135, '-').c_str());
}

namespace {

std::string MonsterName(const SGameResource& game, uint32_t type) {
  SMonsterFields fields;
  // The range is tested before the cast, as 65537 would otherwise be looked up as type 1.
  if (type > 0xFFFF || !game.GetMonsterRecord(static_cast<uint16_t>(type), fields)) return {};
  return fields.name;
}

std::string ItemName(const SGameResource& game, uint32_t type) {
  // Keys of 65536 and above (the grouped item keys) have no name of their own.
  SItemDefFields fields;
  if (type > 0xFFFF || !game.GetItemDef(static_cast<uint16_t>(type), true, fields)) return {};
  return fields.name;
}

// Entries "name/ count unit" joined by " , ", six to a line, then an empty line.
void WriteList(FILE* file, const std::map<uint32_t, uint32_t>& map, bool monsters,
               const char* unit, const SGameResource& game) {
  int onLine = 0;
  for (const auto& [key, count] : map) {
    // Skipped before the separator is written, so the missing entry leaves no stray comma.
    if (key == kNoId) continue;
    if (onLine > 0) WriteFormatted(file, " , ");
    const std::string name = monsters ? MonsterName(game, key) : ItemName(game, key);
    // Names go in as %s arguments and never as part of the format, so a percent sign in one is
    // harmless.
    if (monsters && unit == nullptr)
      WriteFormatted(file, "%s%s", name.c_str(), (SJ("/ ") + std::to_string(count) + SJ("匹")).c_str());
    else if (monsters)
      WriteFormatted(file, "%s/ %u%s", name.c_str(), count, unit);
    else
      WriteFormatted(file, "%s%s", name.c_str(), (SJ("/ ") + std::to_string(count) + SJ("個")).c_str());
    if (++onLine == 6) {
      WriteFormatted(file, "\n");
      onLine = 0;
    }
  }
  // Ends a line that is only partly filled. After 12 entries the loop has already ended the second
  // line, so just the empty line follows.
  if (onLine > 0) WriteFormatted(file, "\n");
  WriteFormatted(file, "\n");
}

}  // namespace

int SPlayData::WriteText(FILE* file, bool floorForm, const SGameResource& game) const {
  if (file == nullptr) return -1;
  const auto& c = Counters;
  // A text with no values is written as it stands, never read as a format.
  auto F = [&](const char* utf8Format, auto... values) {
    if constexpr (sizeof...(values) == 0)
      WriteFormatted(file, "%s", SJ(utf8Format).c_str());
    else
      WriteFormatted(file, SJ(utf8Format).c_str(), values...);
  };
  // The temporary string behind c_str() lives until the whole call has finished, so the pointer
  // stays valid while it is formatted.
  F("プレイ時間: %s\t経過ターン: %u\n", FormatPlayTime(c[kPlaySeconds]).c_str(), c[kTurnCount]);
  F("モンスター撃破数: %u\t獲得経験値: %u\n", c[kKills], c[kExpGained]);
  F("素振り: %u回\t攻撃: %u回\tミス: %u回\n", c[kSwings], c[kAttacks], c[kMisses]);
  F("(敵から)攻撃: %u回\tミス: %u回\t特技: %u回\n", c[kEnemyAttacks], c[kEnemyMisses],
    c[kEnemySkills]);
  if (c[kMpUsed] != 0) F("MP消費: %u\n", c[kMpUsed]);
  F("ダッシュ: %u回\tオートダッシュ: %u回\n", c[kDashes], c[kAutoDashes]);
  F("罠: %u回\t罠不発: %u回\n", c[kTrapsTriggered], c[kTrapsFailed]);
  if (c[kGoldSpent] != 0 || c[kGoldEarned] != 0)
    F("購入: %uG\t売却: %uG\n", c[kGoldSpent], c[kGoldEarned]);
  if (c[kThefts] != 0 || c[kTheftFailures] != 0 || c[kTheftIncome] != 0)
    F("泥棒: %u回\t泥棒失敗: %u回\t泥棒収入合計: %uG\n", c[kThefts], c[kTheftFailures],
      c[kTheftIncome]);
  F("\n");
  // The best values, failures and causes of death belong to the full form only; a floor's text
  // goes straight on to the lists.
  if (!floorForm) {
    F("[最大記録]\n");
    F("レベル: %u\tＨＰ: %u\tちから: %u\tまもり: %u\t攻撃力: %u\t防御力: %u\n", c[kBestLevel],
      c[kBestHp], c[kBestStrength], c[kBestProtection], c[kBestAttack], c[kBestDefence]);
    F("最大ダメージ: %u\t最大被ダメージ: %u\n", c[kMaxDamageDealt], c[kMaxDamageTaken]);
    F("満腹度: %u\t経験値: %u\t所持金: %uG\tスコア: %u\n", c[kBestFullness], c[kBestExperience],
      c[kBestGold], c[kBestScore]);
    F("１フロアで倒したモンスターの数: %u\n", c[kBestFloorKills]);
    F("一度の泥棒収入: %uG\n", c[kBestTheftIncome]);
    F("\n");
    F("[冒険失敗: %u回]\n", c[kFailures]);
    for (size_t code = 0; code < DeathCauses.size(); ++code) {
      if (DeathCauses[code] == 0) continue;
      std::string text;
      switch (code) {
        case 0: text = SJ("最深部に到達した"); break;
        case 4: text = SJ("モンスターに倒された"); break;
        case 5: text = SJ("仲間に倒された"); break;
        case 23: text = SJ("一定ターンが経過した"); break;
        case 24: text = SJ("一定時間が経過した"); break;
        default: text = DeathCauseText(static_cast<int>(code)); break;
      }
      // A code without wording, such as one beyond the known causes in a loaded list, is left out
      // of the text.
      if (text.empty()) continue;
      WriteFormatted(file, SJ("%s: %d回\n").c_str(), ("  " + text).c_str(), DeathCauses[code]);
    }
    if (!Maps[kKillerMonsters].empty()) {
      F("[死因モンスター]\n");
      WriteList(file, Maps[kKillerMonsters], true, SJ("回").c_str(), game);
    }
  }
  struct SSection {
    int map;
    const char* heading;
    bool monsters;
  } sections[] = {
      {kInitialMonsters, "[初期配置モンスター]\n", true},
      {kSpawnedMonsters, "[途中発生モンスター]\n", true},
      {kDefeatedMonsters, "[撃破モンスター]\n", true},
      {kInitialItems, "[初期配置アイテム]\n", false},
      {kShopItems, "[店アイテム]\n", false},
      {kDroppedItems, "[ドロップアイテム]\n", false},
      {kInitialTraps, "[初期配置罠]\n", false},
      {kSpawnedTraps, "[途中発生罠]\n", false},
  };
  for (const SSection& s : sections) {
    // An empty map gets no heading either.
    if (Maps[s.map].empty()) continue;
    F(s.heading);
    WriteList(file, Maps[s.map], s.monsters, nullptr, game);
  }
  return 0;
}

/*
 * Fills the dungeon header settings from the rows of one table. ParseLine matches a row's key
 * against a fixed keyword map, reads the next cell as the value and stores it according to the
 * key. Numbers go through the formula evaluator, while names are turned into character codes or
 * item categories. Rows add to what earlier rows left: a repeated number row works on the same
 * field, but descriptions and sets accumulate until "無し" or Reset empties them.
 */
#include "tables/dungeon_header_data.h"

#include <map>

#include "platform/sjis.h"
#include "shell/error_log.h"
#include "tables/dungeon_table_host.h"
#include "tables/formula_evaluator.h"
#include "tables/item_spec.h"
#include "tables/name_lookup.h"
#include "tables/text_field.h"

namespace {

enum HeaderKey {
  kDescription = 2,
  kDifficulty = 3,
  kCarryInCount = 4,
  kCarryInMoney = 5,
  kCarryInKinds = 6,
  kPlayer = 7,
  kCompanionCount = 8,
  kMinCompanionCount = 9,
  kForcedCompanions = 10,
  kForbiddenCompanions = 11,
  kBaseDungeon = 12,
};

// Built once, on the first call, and shared by all later rows. The lookup needs an exact match, so
// the keywords pass through SJ as the messages do.
const std::map<std::string, int>& HeaderKeys() {
  static const std::map<std::string, int> keys = {
      {SJ("説明"), kDescription},
      {SJ("難易度"), kDifficulty},
      {SJ("持ち込み数"), kCarryInCount},
      {SJ("持ち込み金額"), kCarryInMoney},
      {SJ("持ち込み種類"), kCarryInKinds},
      {SJ("プレイヤー"), kPlayer},
      {SJ("仲間人数"), kCompanionCount},
      {SJ("仲間人数最小"), kMinCompanionCount},
      {SJ("強制仲間"), kForcedCompanions},
      {SJ("禁止仲間"), kForbiddenCompanions},
      {SJ("基本ダンジョン"), kBaseDungeon},
  };
  return keys;
}

// The value cell and the cells after it up to the first empty one, each split at ',':
// "無し" empties the set, a character name adds its code, an unknown name is reported.
void ApplyCompanionCells(std::set<uint8_t>& set, const std::string& value,
                         std::string_view cursor, CErrorLog& log) {
  const INameLookup& names = GetNameLookup();
  std::string cell = value;
  std::vector<std::string> parts;
  // An empty cell ends the list even if filled cells follow it. With known names, the cells "A,B"
  // and "無し,C" leave only C, because "無し" drops what was gathered so far, including codes from
  // earlier rows.
  while (!cell.empty()) {
    SplitString(cell, ',', parts);
    for (const std::string& part : parts) {
      if (IsNoneKeyword(part)) {
        set.clear();
        continue;
      }
      const int code = names.GetCompanionCode(part);
      // The upper bound keeps kNoCharacter, the mark for no character, out of the set.
      if (code < 0 || code >= SDungeonHeaderData::kNoCharacter) {
        log.ReportDetail(SJ("存在しないキャラ名です"), part);
        continue;
      }
      set.insert(static_cast<uint8_t>(code));
    }
    cell = ReadTextField(cursor);
  }
}

}  // namespace

SDungeonHeaderData::SDungeonHeaderData() { Reset(0, 0); }

std::string SDungeonHeaderData::GetFileName() const { return "header.txt"; }

// Both floor arguments are ignored, as the header does not vary by floor.
void SDungeonHeaderData::Reset(int, int) {
  description.clear();
  difficulty = -1;
  carryInCount = 0;
  carryInMoney = 0;
  carryInKinds.clear();
  player = kNoCharacter;
  minCompanionCount = 0;
  companionCount = 0;
  forcedCompanions.clear();
  forbiddenCompanions.clear();
  baseDungeon.clear();
}

void SDungeonHeaderData::ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval,
                                   const std::string& key, std::string_view cursor) {
  CErrorLog& log = host.GetErrorLog();
  const auto& keys = HeaderKeys();
  const auto found = keys.find(key);
  if (found == keys.end()) {
    log.ReportDetail(SJ("この項目はありません"), key);
    return;
  }
  const std::string value = ReadTextField(cursor);
  switch (found->second) {
    case kDescription:
      if (IsNoneKeyword(value)) {
        description.clear();
      } else {
        // Each description row appends one entry, so row order is kept.
        description.push_back(value);
      }
      break;
    case kDifficulty:
      eval.EvaluateInt(value, difficulty);
      break;
    case kCarryInCount:
      eval.EvaluateInt(value, carryInCount);
      break;
    case kCarryInMoney:
      eval.EvaluateInt(value, carryInMoney);
      break;
    case kCompanionCount:
      eval.EvaluateInt(value, companionCount);
      break;
    case kMinCompanionCount:
      eval.EvaluateInt(value, minCompanionCount);
      break;
    case kCarryInKinds: {
      // The value cell and every further cell of the row name item categories.
      std::string cell = value;
      // Runs until the row's text is used up, so unlike the companion lists an empty cell in the
      // middle does not stop it.
      for (;;) {
        ApplyItemKindCell(carryInKinds, cell, log);
        if (cursor.empty()) break;
        cell = ReadTextField(cursor);
      }
      break;
    }
    case kPlayer: {
      if (IsNoneKeyword(value)) {
        player = kNoCharacter;
        break;
      }
      const int code = GetNameLookup().GetCompanionCode(value);
      // An unknown name is reported and leaves the player set by an earlier row in place.
      if (code < 0 || code >= kNoCharacter) {
        log.ReportDetail(SJ("存在しないキャラ名です"), value);
      } else {
        player = static_cast<uint8_t>(code);
      }
      break;
    }
    case kForcedCompanions:
      ApplyCompanionCells(forcedCompanions, value, cursor, log);
      break;
    case kForbiddenCompanions:
      ApplyCompanionCells(forbiddenCompanions, value, cursor, log);
      break;
    case kBaseDungeon:
      // Stored as written: "無し" has no special meaning here.
      baseDungeon = value;
      break;
  }
}

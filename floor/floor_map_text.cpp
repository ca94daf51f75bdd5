// A floor drawn by hand: the fixed map text named by the floor setting. A character grid
// gives terrain and rooms; sections list characters, floor objects and options. The map is
// laid centred in the generation area; errors go to "ErrorLogMap.txt" and never stop the
// game.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "floor/floor_generator.h"
#include "floor/map_text_reader.h"
#include "game/game_resource.h"
#include "game/rand.h"
#include "platform/sjis.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "tables/monster_spec.h"
#include "tables/no_id.h"
#include "tables/text_field.h"

namespace {

// The byte form of a value modifier list: each operation, its clamp, then the list's.
uint8_t ApplyToByte(const SValueModifierList& list, uint8_t value) {
  // The upper bound is tested first, and a bound that is returned is itself reduced to its low
  // byte.
  auto clamp = [](int64_t v, int min, int max) -> uint8_t {
    if (v > static_cast<int64_t>(max)) return static_cast<uint8_t>(max & 0xFF);
    if (v < static_cast<int64_t>(min)) return static_cast<uint8_t>(min & 0xFF);
    return static_cast<uint8_t>(v & 0xFF);
  };
  for (const SValueModifier& m : list.items) {
    double v = value;
    switch (m.op) {
      case SValueModifier::kSet: v = m.operand; break;
      case SValueModifier::kAdd: v += m.operand; break;
      case SValueModifier::kSubtract: v -= m.operand; break;
      case SValueModifier::kMultiply: v *= m.operand; break;
      case SValueModifier::kDivide:
        // A zero operand leaves the value as it was, yet the result still passes through this
        // modifier's own limits below. The remainder follows the same rule.
        if (m.operand != 0) v /= m.operand;
        break;
      case SValueModifier::kRemainder:
        if (m.operand != 0) v = std::fmod(v, m.operand);
        break;
      // An unknown operation skips the modifier whole, including its limits.
      default: continue;
    }
    // The clamp to 1e18 keeps the conversion to int64_t defined for huge products, and an infinite
    // or NaN result counts as 0.
    const int64_t whole = std::isfinite(v) ? static_cast<int64_t>(std::trunc(std::clamp(v, -1e18, 1e18))) : 0;
    // The number wraps to eight bits before the limits apply: 250 plus 10 is 260, which becomes 4,
    // and 3 minus 5 becomes 254. The limits therefore act on the wrapped byte, not on the full
    // result.
    value = clamp(static_cast<uint8_t>(whole & 0xFF), m.min, m.max);
  }
  return clamp(value, list.min, list.max);
}

// Accepts an optional minus sign followed by decimal digits only; an empty text, a lone "-", a
// space or a plus sign fails. On failure `out` keeps its old value, so callers can preset a
// default.
bool ParseInt(const std::string& text, int& out) {
  if (text.empty()) return false;
  size_t i = 0;
  bool negative = false;
  if (text[0] == '-') {
    negative = true;
    i = 1;
  }
  if (i >= text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // Saturating inside the loop keeps the product far from overflow however long the text is,
    // while the remaining digits are still checked: "12345678" passes 1234567, is held at 1000000
    // and ends as 1000000.
    if (v > 1000000) v = 1000000;
  }
  out = static_cast<int>(negative ? -v : v);
  return true;
}

}  // namespace

// Returns 0 for a good position, 1 or 3 when x or y is no number, and 2 or 4 when x or y is out of
// range. `x` and `y` may already be written when an error is returned, so they count only after 0.
// Positions are those of the text, before the centring offset is added.
int CFloorGenerator::ParseMapPosition(const std::string& text, int& x, int& y, int& largestX,
                                      int& largestY) {
  const size_t comma = text.find(',');
  const std::string xs = text.substr(0, comma);
  if (!ParseInt(xs, x)) return 1;
  if (x < 0 || x > 53) return 2;
  // Without a comma y becomes empty and fails as 3, and anything behind a second comma is dropped:
  // "12,5,7" reads as 12 and 5.
  std::string ys = comma == std::string::npos ? std::string() : text.substr(comma + 1);
  ys = ys.substr(0, ys.find(','));
  if (!ParseInt(ys, y)) return 3;
  if (y < 0 || y > 35) return 4;
  // The extents grow only after both coordinates have passed, so a rejected line can't shift the
  // centring in LayMapText.
  largestX = std::max(largestX, x);
  largestY = std::max(largestY, y);
  return 0;
}

namespace {

// The text's sections, in the order a file usually has them.
enum class EMapTextSection { kGrid, kCharacters, kFloor, kOptions };

// A "#name" line that opens a section; false for any other line.
bool ReadSectionHeader(const std::string& line, EMapTextSection& section) {
  if (line[0] != '#') return false;
  const std::string name = line.substr(1);
  if (name == SJ("キャラクター")) {
    section = EMapTextSection::kCharacters;
    return true;
  }
  if (name == SJ("床")) {
    section = EMapTextSection::kFloor;
    return true;
  }
  if (name == SJ("オプション")) {
    section = EMapTextSection::kOptions;
    return true;
  }
  return false;
}

// One grid line: two characters per cell, the terrain then the room.
void ReadGridLine(const std::string& line, SMapTextContent& content, CErrorLog& log) {
  std::vector<SMapTextGridCell> row;
  for (size_t i = 0; i < line.size();) {
    SMapTextGridCell cell;
    switch (line[i]) {
      case ' ':
      case '[': cell.terrain = 2; break;
      case '*': cell.terrain = 10; break;
      case '+': cell.terrain = 13; break;
      case '.': cell.terrain = 5; break;
      case '/':
        cell.terrain = 4;
        // Remembered for the whole map: LayMapText turns it into `fixedMap` at its end.
        content.water = true;
        break;
      case '<': cell.terrain = 1; break;
      case '|': cell.terrain = 3; break;
      default:
        // The bad cell is reported but still stored, so the cells to its right keep their columns.
        cell.terrain = 0;
        log.ReportDetail(SJ("存在しない地形です"), std::string_view(line).substr(i));
        break;
    }
    // A line of odd length ends in half a cell; that half is dropped and the full cells before it
    // stay.
    if (i + 1 >= line.size()) {
      log.Report(SJ("部屋番号の指定が不正です"));
      break;
    }
    const char room = line[i + 1];
    if (room == ' ') {
      cell.room = 255;
    } else if (room >= '0' && room <= '9') {
      const int number = room - '0';
      // Digits give five room values counted down from 255, and 5 to 9 repeat them with the
      // pending mark: '3' gives 252 without it, '7' gives 253 with it.
      cell.room = static_cast<uint8_t>(255 - number % 5);
      cell.pending = number >= 5 ? 1 : 0;
    } else if (room >= 'a' && room <= 'z') {
      // Letters number the rooms from 0, so 'c' is room 2. A capital names the same room and adds
      // the pending mark, and either case makes the room known to the option lines.
      cell.room = static_cast<uint8_t>(room - 'a');
      content.presentRooms[room - 'a'] = true;
    } else if (room >= 'A' && room <= 'Z') {
      cell.room = static_cast<uint8_t>(room - 'A');
      cell.pending = 1;
      content.presentRooms[room - 'A'] = true;
    } else {
      cell.room = 255;
      log.Report(SJ("部屋番号は数値がアルファベットで指定して下さい"));
    }
    row.push_back(cell);
    i += 2;
  }
  content.grid.push_back(std::move(row));
  content.widest = std::max(content.widest, content.grid.back().size());
  // The row is kept in spite of the report; LayMapGrid skips the cells that fall outside the area.
  // As `widest` is a running maximum, each later grid line reports again.
  if (content.widest >= 54) log.Report(SJ("マップの幅が大きすぎます"));
}

// An option line: ランダム配置, or the room of the monster house or the shop.
void ReadOptionLine(const std::string& option, const std::string& roomName,
                    SMapTextContent& content, CErrorLog& log) {
  // The range tests come before the lookup because the letter is used as an index. Only the small
  // letter is accepted here, also for a room the grid draws with capitals.
  const bool roomPresent = roomName.size() == 1 && roomName[0] >= 'a' && roomName[0] <= 'z' &&
                           content.presentRooms[roomName[0] - 'a'];
  int* target = nullptr;
  if (option == SJ("ランダム配置")) {
    content.randomPlacement = true;
    return;
  }
  if (option == SJ("モンスターハウス")) target = &content.houseOption;
  if (option == SJ("店")) target = &content.shopOption;
  if (target == nullptr) {
    log.ReportDetail(SJ("存在しないオプション項目です"), option);
    return;
  }
  if (!roomPresent) {
    log.ReportDetail(SJ("存在しない部屋番号です"), roomName);
    return;
  }
  *target = roomName[0] - 'a';
}

// A character line: a box, the heroine, an ice pillar or a monster.
void ReadCharacterLine(int x, int y, const std::string& name, std::string_view rest,
                       SGameResource& game, SMapTextContent& content, CErrorLog& log) {
  SMapTextCharacter entry;
  entry.x = x;
  entry.y = y;
  int boxType = -1;
  if (name == SJ("保存の箱")) boxType = 0;
  if (name == SJ("変化の箱")) boxType = 1;
  if (name == SJ("強化の箱")) boxType = 2;
  if (boxType >= 0) {
    // The first box wins; later ones are reported and dropped. A second heroine line, by contrast,
    // replaces the first.
    if (content.hasBox) {
      log.Report(SJ("箱はひとつしか配置できません"));
      return;
    }
    content.hasBox = true;
    // The cell is kept here as well as in the list, since LayMapText needs it for the map check
    // before any character is placed.
    content.box = {x, y};
    entry.kind = SMapTextCharacter::kBox;
    entry.boxType = boxType;
    content.characters.push_back(entry);
  } else if (name == SJ("主人公")) {
    content.hasHeroine = true;
    content.heroine = {x, y};
  } else if (name == SJ("氷の柱")) {
    entry.kind = SMapTextCharacter::kPillar;
    // Any other name is taken as a monster spec and is kept only when Parse returns 0.
    content.characters.push_back(entry);
  } else if (entry.spec.Parse(name, std::string(rest), game.formula, log) == 0) {
    content.characters.push_back(entry);
  }
}

// 火柱 with its strength.
void ReadPillarEntry(SMapTextFloorEntry entry, std::string_view& cursor, SMapTextContent& content,
                     CErrorLog& log) {
  entry.object = IMapControl::kObjectPillar;
  const std::string strength = ReadTextField(cursor);
  // A pillar placed from a map always burns out: its counter stays in 1..254 (255 is
  // the permanent pillar), also after a bad strength.
  int value = 0;
  // Set before parsing, so text that is no number and numbers out of range, such as 0 or 300,
  // still leave a pillar of strength 1. A strength of 255 is accepted and lowered to 254.
  entry.counter = 1;
  if (!ParseInt(strength, value)) {
    log.ReportDetail(SJ("火柱の強さ指定が不正です"), strength);
  } else if (value < 1 || value > 255) {
    log.ReportDetail(SJ("火柱の強さは1から255で指定して下さい"), strength);
  } else {
    entry.counter = static_cast<uint8_t>(std::min(value, 254));
  }
  content.secondList.push_back(entry);
}

// A spell circle, named like the pen that draws it.
void ReadCircleEntry(SMapTextFloorEntry entry, const std::string& name, SGameResource& game,
                     SMapTextContent& content, CErrorLog& log) {
  std::string pen = name;
  // Searching on from the same index is enough, because the replacement does not contain the word
  // searched for. The rest of the name stays, so it can be parsed as an item spec.
  for (size_t at = pen.find(SJ("魔法陣")); at != std::string::npos; at = pen.find(SJ("魔法陣"), at))
    pen.replace(at, SJ("魔法陣").size(), SJ("ペン"));
  SItemSpec spec;
  const bool wasEnabled = log.enabled;
  // The log is silenced during the parse so that a failure yields one message with the circle's
  // name as written, not one about a pen the text never mentions. The earlier state is put back
  // rather than forced on.
  log.enabled = false;
  const int parsed = spec.Parse(pen, std::string(), game.formula, log);
  log.enabled = wasEnabled;
  if (parsed != 0) {
    log.ReportDetail(SJ("存在しない魔法陣です"), name);
  } else if (spec.GetFixedItemId() < 0) {
    log.ReportDetail(SJ("魔法陣の指定が不正です"), name);
  } else {
    entry.object = IMapControl::kObjectCircle;
    // The circle carries the item id of its pen; PlaceMapObject hands it to PlaceSpellCircle.
    entry.value = static_cast<uint16_t>(spec.GetFixedItemId());
    content.secondList.push_back(entry);
  }
}

// An item spec: a trap when it names one, else an item created when the map is laid.
void ReadItemEntry(SMapTextFloorEntry entry, const std::string& name, std::string_view rest,
                   SGameResource& game, SMapTextContent& content, CErrorLog& log) {
  SItemSpec spec;
  if (spec.Parse(name, std::string(rest), game.formula, log) != 0) return;
  SItemDefFields def;
  const int kind = spec.GetFixedItemId();
  // A negative id means the spec fixes no single item, so there is no definition to look up and
  // the entry goes on as an item to create. Only category 17 is laid as a trap.
  if (kind >= 0 && game.GetItemDef(static_cast<uint16_t>(kind), false, def) && def.category == 17) {
    entry.object = IMapControl::kObjectTrap;
    entry.value = static_cast<uint16_t>(kind);
    entry.known = spec.enabled ? 1 : 0;
    // The modifiers start from 0. A result of 0 falls back to the low byte of the definition's
    // base value, and if that is 0 too, to 1: a count of 3 stays 3, while no count with a base
    // value of 5 gives 5.
    entry.counter = ApplyToByte(spec.count, 0);
    if (entry.counter == 0) entry.counter = static_cast<uint8_t>(def.baseValue & 0xFF);
    if (entry.counter == 0) entry.counter = 1;  // a trap has at least one use
  } else {
    entry.object = IMapControl::kObjectItem;
    // Only the spec is stored for now; `value` gets the item's id in CreateMapTextItems, which
    // must run before the entry is laid.
    entry.itemToCreate = true;
    entry.item = spec;
    entry.itemName = name;
    entry.known = spec.enabled ? 1 : 0;
  }
  content.secondList.push_back(entry);
}

// A line of the 床 section: the stairs, a floor object or an item.
void ReadFloorLine(int x, int y, int line, const std::string& name, std::string_view& cursor,
                   SGameResource& game, SMapTextContent& content, CErrorLog& log) {
  SMapTextFloorEntry entry;
  entry.x = x;
  entry.y = y;
  entry.line = line;
  if (name == SJ("階段")) {
    // The stairs are in neither list because PlaceMapStairs may have to find another cell for
    // them. A later stairs line replaces an earlier one.
    content.stairs = {x, y};
  } else if (name == SJ("ボーナス階段")) {
    entry.object = IMapControl::kObjectStairs;
    entry.value = 2;
    content.firstList.push_back(entry);
  } else if (name == SJ("固定ワープ")) {
    entry.object = IMapControl::kObjectWarp;
    content.firstList.push_back(entry);
  } else if (name == SJ("火柱")) {
    ReadPillarEntry(entry, cursor, content, log);
  } else if (name.find(SJ("魔法陣")) != std::string::npos) {
    // The word may stand anywhere in the name, so this test has to come after the exact names and
    // before the item spec, which takes whatever is left.
    ReadCircleEntry(entry, name, game, content, log);
  } else {
    ReadItemEntry(entry, name, cursor, game, content, log);
  }
}

}  // namespace

// Only collects: nothing is laid on the map here, so a bad line costs just itself and reading goes
// on. Sections matter by order, since option lines rely on the rooms gathered from the grid.
void ReadMapTextContent(CFile& file, const std::string& path, SGameResource& game,
                        SMapTextContent& content, CErrorLog& log) {
  EMapTextSection section = EMapTextSection::kGrid;
  int lineNumber = 0;
  std::string line;
  while (file.ReadLine(line) == 0) {
    ++lineNumber;
    // Kept so that CreateMapTextItems can point the log back at the last line after reporting an
    // earlier one.
    content.lines = lineNumber;
    // Set before the line is examined, so that reports made by the readers below name the right
    // line.
    log.SetSource(lineNumber, path);
    // Skipped lines still count as lines but add no grid row, so a blank line inside the grid does
    // not open a gap. A wall row has to be written with its characters.
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    if (ReadSectionHeader(line, section)) continue;
    if (section == EMapTextSection::kGrid) {
      ReadGridLine(line, content, log);
      continue;
    }
    // The cursor is a view into `line` and moves past each field read; what remains after two
    // fields goes to the character and floor readers. It must not outlive this pass, as the next
    // read changes `line`.
    std::string_view cursor = line;
    const std::string first = ReadTextField(cursor);
    const std::string second = ReadTextField(cursor);
    if (section == EMapTextSection::kOptions) {
      ReadOptionLine(first, second, content, log);
      continue;
    }
    int x = 0, y = 0;
    if (CFloorGenerator::ParseMapPosition(first, x, y, content.largestX, content.largestY) != 0) {
      log.ReportDetail(SJ("位置指定が不正です"), first);
      continue;
    }
    if (section == EMapTextSection::kCharacters)
      ReadCharacterLine(x, y, second, cursor, game, content, log);
    else
      ReadFloorLine(x, y, lineNumber, second, cursor, game, content, log);
  }
}

namespace {

// The items the text names, created in its order; an entry whose item cannot be created
// is dropped with a line for its own line of the text.
void CreateMapTextItems(SMapTextContent& content, IFloorPopulation& population,
                        const std::string& path, CErrorLog& log) {
  std::vector<SMapTextFloorEntry> kept;
  kept.reserve(content.secondList.size());
  bool reported = false;
  for (SMapTextFloorEntry& entry : content.secondList) {
    if (entry.itemToCreate) {
      const uint16_t item = population.CreateFromAppearEntry(entry.item, false);
      if (item == kNoId) {
        // The whole text has been read by now, so the log has to be pointed back at the entry's
        // own line; the last line is restored at the end for the general reports that follow.
        log.SetSource(entry.line, path);
        log.ReportDetail(SJ("アイテムが作成できませんでした"), entry.itemName);
        reported = true;
        continue;
      }
      entry.value = item;
      entry.itemToCreate = false;
    }
    kept.push_back(std::move(entry));
  }
  content.secondList = std::move(kept);
  if (reported) log.SetSource(content.lines, path);
}

// The grid into the area at `offset`; short rows are filled with wall.
void LayMapGrid(CMapControl& map, const SMapTextContent& content, SPoint offset) {
  const int width = static_cast<int>(content.widest);
  const int height = static_cast<int>(content.grid.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // A grid larger than the area is cut at the right and bottom, because the offset is never
      // negative.
      if (offset.x + x >= CFloorGenerator::kAreaWidth ||
          offset.y + y >= CFloorGenerator::kAreaHeight)
        continue;
      SMapCell& cell = map.GetAreaCell(offset.x + x, offset.y + y);
      const std::vector<SMapTextGridCell>& row = content.grid[static_cast<size_t>(y)];
      if (static_cast<size_t>(x) >= row.size()) {
        // The same values a blank cell of the grid gets: terrain 2 and room 255.
        cell.terrain = 2;
        cell.room = 255;
        continue;
      }
      cell.terrain = row[static_cast<size_t>(x)].terrain;
      cell.room = row[static_cast<size_t>(x)].room;
      // The mark is only set, never cleared, so a cell without it keeps its earlier
      // `pendingTerrain`.
      if (row[static_cast<size_t>(x)].pending) cell.pendingTerrain = 1;
    }
}

// The monsters, the box and the ice pillars; a monster in the shop that is a shopkeeper
// keeps it, one in the monster house sleeps deeply.
void PlaceMapCharacters(CMapControl& map, IFloorPopulation& population,
                        const SMapTextContent& content, SPoint offset, CErrorLog& log) {
  for (const SMapTextCharacter& entry : content.characters) {
    // Text positions become map positions by adding the centring offset and the area's origin (5,
    // 4): entry (10, 6) with offset (3, 2) stands on (18, 12).
    const SPoint cell{entry.x + offset.x + 5, entry.y + offset.y + 4};
    const int room = map.GetCell(cell.x, cell.y).room;
    int slot = -1;
    switch (entry.kind) {
      case SMapTextCharacter::kMonster:
        slot = population.SpawnFromSpec(entry.spec);
        // The division groups types by four, so types 20 to 23 count as shopkeepers. Other
        // monsters in the shop's room keep the state they were spawned with.
        if (slot >= 0 && room == content.shopOption && population.GetMonsterType(slot) / 4 == 5) {
          population.SetKind(slot, 4);
          population.SetSleepDepth(slot, 0);
        }
        // Comes after the shop's setting, so depth 6 prevails if one room was named for both.
        if (slot >= 0 && room == content.houseOption) population.SetSleepDepth(slot, 6);
        break;
      case SMapTextCharacter::kBox:
        // The box goes only onto terrain 20. Otherwise it is reported with the text's own
        // coordinates and no slot is taken.
        if (map.GetCell(cell.x, cell.y).terrain != 20) {
          char text[64];
          std::snprintf(text, sizeof text, "(%d,%d)", entry.x, entry.y);
          log.WriteLine(SJ("箱が配置できません") + text);
          continue;
        }
        slot = population.AddBox(entry.boxType);
        break;
      case SMapTextCharacter::kPillar: slot = population.AddObject(); break;
    }
    // A negative slot means nothing was created, so there is nothing to move.
    if (slot >= 0) population.SetCell(slot, cell);
  }
}

// A floor object at its entry's cell; a refusal is written to the log.
bool PlaceMapEntry(CFloorGenerator& generator, SGameResource& game, const SMapTextFloorEntry& entry,
                   SPoint offset, CErrorLog& log) {
  if (generator.PlaceMapObject(entry.x, entry.y, entry.object, entry.value, entry.known,
                               entry.counter, game, offset.x, offset.y) == 0)
    return true;
  char text[64];
  std::snprintf(text, sizeof text, "(%d,%d)", entry.x, entry.y);
  log.WriteLine(SJ("床に配置できません") + text);
  return false;
}

}  // namespace

// Returns 1 when the file can't be read or holds no grid, and 0 once a map has been laid, even if
// lines were reported on the way.
int CFloorGenerator::ReadMapText(const std::string& path, SGameResource& game) {
  CFile file;
  if (file.Read(path) != 0) return 1;
  CErrorLog log;
  log.SetLogFile("ErrorLogMap.txt");
  return LayMapText(file, path, game, log);
}

// The order of steps carries the result: items are created before entries are laid, the grid comes
// before anything that tests cells, stairs, first list, heroine and box come before CheckMap, and
// characters and the second list come after it.
int CFloorGenerator::LayMapText(CFile& file, const std::string& path, SGameResource& game, CErrorLog& log) {
  CMapControl& map = MapOf(game);
  IFloorPopulation& population = *population_;

  SMapTextContent content;
  ReadMapTextContent(file, path, game, content, log);
  CreateMapTextItems(content, population, path, log);
  if (content.grid.size() >= 36) log.Report(SJ("マップの高さが大きすぎます"));
  // Leaves before the map is written to, so the caller gets 1 with the map's cells untouched by
  // the text.
  if (content.grid.empty()) {
    log.Report(SJ("マップが設定されていません"));
    return 1;
  }
  game.formula.ReportErrors(game.errorLog);

  // Laying, centred on the larger of the grid and the positions used.
  const int width = std::max(static_cast<int>(content.widest), content.largestX);
  const int height = std::max(static_cast<int>(content.grid.size()), content.largestY);
  // Half the spare room goes to each side. The lower bound of 0 keeps an oversized map at the
  // area's edge instead of at negative cells.
  const SPoint offset{std::max(0, (kAreaWidth - width) / 2),
                      std::max(0, (kAreaHeight - height) / 2)};
  LayMapGrid(map, content, offset);
  // The shop and monster house rooms are passed as rooms to avoid if the stairs need a substitute
  // cell.
  PlaceMapStairs(game, content.stairs, offset, {content.shopOption, content.houseOption});
  for (const SMapTextFloorEntry& entry : content.firstList) PlaceMapEntry(*this, game, entry, offset, log);
  if (content.hasHeroine) {
    // Slot -1 stands for the heroine.
    population.SetCell(-1, {content.heroine.x + offset.x + 5, content.heroine.y + offset.y + 4});
  } else {
    // Without a heroine entry the map check places her at random.
    log.Report(SJ("主人公が配置されていません"));
    population.SetCell(-1, {-1, -1});
  }
  // The floor's own box request is saved because the text's box borrows `boxRequested_` and
  // `boxCell_` for the map check; the saved value returns once everything is laid.
  const bool drawnBox = boxRequested_;
  if (content.hasBox) {
    boxCell_ = {content.box.x + offset.x, content.box.y + offset.y};
    boxRequested_ = true;
  }
  // A failed check is only reported; laying goes on with the map as it is.
  if (!CheckMap(game)) log.Report(SJ("マップが不正です"));
  SetMapTextRooms(map, content.randomPlacement, content.houseOption, content.shopOption);
  PlaceMapCharacters(map, population, content, offset, log);
  // An item becomes shop goods only after it was laid and if its cell belongs to the shop's room.
  // `value` is then the id of the created item, which is what MarkShopGoods takes.
  for (const SMapTextFloorEntry& entry : content.secondList)
    if (PlaceMapEntry(*this, game, entry, offset, log) &&
        entry.object == IMapControl::kObjectItem && content.shopOption >= 0 &&
        map.GetCell(entry.x + offset.x + 5, entry.y + offset.y + 4).room == content.shopOption)
      population.MarkShopGoods(entry.value);
  // Role and split requests rolled for a generated floor do not apply to a drawn one, so none may
  // remain set.
  for (SRoleSlot& role : roles_) role.requested = false;
  for (SWaterSplit& split : splits_) split.requested = false;
  starts_.clear();
  boxRequested_ = drawnBox;
  if (content.water) map.fixedMap = 1;
  CollectRoomCells(map.scratch, map, 0, 0, IMapControl::kWidth, IMapControl::kHeight, -1,
                   game.rand, true, false);
  return 0;
}

void CFloorGenerator::PlaceMapStairs(SGameResource& game, SPoint stairs, SPoint offset,
                                     std::array<int, 2> avoidedRooms) {
  CMapControl& map = MapOf(game);
  // `stairs_` holds area coordinates, while the map calls take map coordinates; hence the (5, 4)
  // added here and taken off again for a substitute, where (12, 9) becomes (7, 5).
  stairs_ = {stairs.x + offset.x, stairs.y + offset.y};
  if (!map.CanPlaceObject(stairs_.x + 5, stairs_.y + 4, IMapControl::kObjectStairs)) {
    // The map's stairs entry is missing, was refused or stands where no stairs can: the
    // stairs go where a generated floor would put them, into a room, so the floor can
    // always be left. The lines above have told the author what was wrong.
    const SPoint chosen = ChooseFallbackStairsCell(game, avoidedRooms);
    if (chosen.x >= 0) stairs_ = {chosen.x - 5, chosen.y - 4};
  }
  map.SetObject(stairs_.x + 5, stairs_.y + 4, IMapControl::kObjectStairs, 0, true);
}

// Random placement resumes at phase 12 and leaves both rooms unassigned for now; otherwise the
// phase jumps to 14 and the named rooms get their role at once. A negative room means the text
// named none.
void CFloorGenerator::SetMapTextRooms(CMapControl& map, bool randomPlacement, int houseRoom,
                                      int shopRoom) {
  if (randomPlacement) {
    // The special rooms are filled later by the common steps, in the rooms the text named.
    phase_ = 12;
    mapTextHouseRoom_ = houseRoom;
    mapTextShopRoom_ = shopRoom;
    houseRoom_ = -1;
    shopRoom_ = -1;
  } else {
    phase_ = 14;
    if (houseRoom >= 0) map.SetMonsterHouse(houseRoom, std::string());
    if (shopRoom >= 0) shopRoom_ = shopRoom;
  }
}

// Tries ever weaker demands: a room cell outside the avoided rooms, then any room cell, then any
// cell of the area. The result is in map coordinates, or (-1, -1) when no cell can hold stairs.
SPoint CFloorGenerator::ChooseFallbackStairsCell(SGameResource& game, std::array<int, 2> avoidedRooms) {
  CMapControl& map = MapOf(game);
  std::vector<SPoint> cells;
  CollectRoomCells(cells, map, 5, 4, kAreaWidth, kAreaHeight, -1, game.rand, false, false);
  auto avoided = [&](const SPoint& p) {
    const int room = map.GetCell(p.x, p.y).room;
    return room == avoidedRooms[0] || room == avoidedRooms[1];
  };
  for (const SPoint& p : cells)
    if (!avoided(p) && map.CanPlaceObject(p.x, p.y, IMapControl::kObjectStairs)) return p;
  // An avoided room is better than a corridor, so it is allowed before rooms are given up
  // altogether.
  for (const SPoint& p : cells)
    if (map.CanPlaceObject(p.x, p.y, IMapControl::kObjectStairs)) return p;
  // A map of corridors alone: any cell that can hold them.
  for (int y = 4; y < 4 + kAreaHeight; ++y)
    for (int x = 5; x < 5 + kAreaWidth; ++x)
      if (map.CanPlaceObject(x, y, IMapControl::kObjectStairs)) return {x, y};
  return {-1, -1};
}

// Returns 0 when laid and 1 when the cell refuses the object, in which case nothing is changed.
// `x` and `y` are text positions, and `ox` and `oy` the centring offset.
int CFloorGenerator::PlaceMapObject(int x, int y, uint8_t object, uint16_t value, uint8_t known,
                                    uint8_t counter, SGameResource& game, int ox, int oy) {
  CMapControl& map = MapOf(game);
  const int mx = x + ox + 5, my = y + oy + 4;
  if (!map.CanPlaceObject(mx, my, object)) return 1;
  SMapCell& cell = map.GetCell(mx, my);
  // A circle is handed to the population with its item id; `known` and `counter` play no part for
  // it.
  if (object == IMapControl::kObjectCircle) {
    population_->PlaceSpellCircle(mx, my, value);
  } else {
    cell.object = object;
    cell.objectValue = value;
    cell.objectKnown = known;
    cell.objectCounter = counter;
    // Bonus stairs pass through here too, so the map is told whenever stairs are laid.
    if (object == IMapControl::kObjectStairs) map.ForgetStairs();
  }
  cell.objectChanged = 1;
  return 0;
}

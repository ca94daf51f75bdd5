// A floor drawn by hand: the fixed map text named by the floor setting. A character grid
// gives terrain and rooms; sections list characters, floor objects and options. The map is
// laid centred in the generation area; errors go to "ErrorLogMap.txt" and never stop the
// game.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "floor/floor_generator.h"
#include "game/game_resource.h"
#include "game/rand.h"
#include "platform/sjis.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "tables/monster_spec.h"
#include "tables/text_field.h"

namespace {

struct SGridCell {
  uint8_t terrain = 2;
  uint8_t room = 255;
  uint8_t pending = 0;
};

struct SFloorEntry {
  int x = 0, y = 0;
  uint8_t object = 0;
  uint16_t value = 0xFFFF;
  uint8_t known = 1;
  uint8_t counter = 0;
};

struct SCharacterEntry {
  int x = 0, y = 0;
  enum Kind { kMonster, kBox, kPillar } kind = kMonster;
  int boxType = 0;
  SMonsterSpec spec;
};

// The byte form of a value modifier list: each operation, its clamp, then the list's.
uint8_t ApplyToByte(const SValueModifierList& list, uint8_t value) {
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
        if (m.operand != 0) v /= m.operand;
        break;
      case SValueModifier::kRemainder:
        if (m.operand != 0) v = std::fmod(v, m.operand);
        break;
      default: continue;
    }
    const int64_t whole = std::isfinite(v) ? static_cast<int64_t>(std::trunc(std::clamp(v, -1e18, 1e18))) : 0;
    value = clamp(static_cast<uint8_t>(whole & 0xFF), m.min, m.max);
  }
  return clamp(value, list.min, list.max);
}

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
    if (v > 1000000) v = 1000000;
  }
  out = static_cast<int>(negative ? -v : v);
  return true;
}

}  // namespace

int CFloorGenerator::ParseMapPosition(const std::string& text, int& x, int& y, int& largestX,
                                      int& largestY) {
  const size_t comma = text.find(',');
  const std::string xs = text.substr(0, comma);
  if (!ParseInt(xs, x)) return 1;
  if (x < 0 || x > 53) return 2;
  std::string ys = comma == std::string::npos ? std::string() : text.substr(comma + 1);
  ys = ys.substr(0, ys.find(','));
  if (!ParseInt(ys, y)) return 3;
  if (y < 0 || y > 35) return 4;
  largestX = std::max(largestX, x);
  largestY = std::max(largestY, y);
  return 0;
}

int CFloorGenerator::ReadMapText(const std::string& path, SGameResource& game) {
  CFile file;
  if (file.Read(path) != 0) return 1;
  CMapControl& map = MapOf(game);
  IFloorPopulation& pop = *population_;
  CErrorLog log;
  log.SetLogFile("ErrorLogMap.txt");

  std::vector<std::vector<SGridCell>> grid;
  std::vector<SCharacterEntry> characters;
  std::vector<SFloorEntry> firstList, secondList;
  bool hasBox = false;
  SPoint box{0, 0};
  int boxType = 0;
  bool hasHeroine = false;
  SPoint heroine{0, 0};
  SPoint stairs{0, 0};
  int houseOption = -1, shopOption = -1;
  bool randomPlacement = false;
  bool water = false;
  int largestX = 0, largestY = 0;
  size_t widest = 0;
  bool presentRooms[26] = {};
  int section = 0;
  int lineNumber = 0;

  std::string line;
  while (file.ReadLine(line) == 0) {
    ++lineNumber;
    log.SetSource(lineNumber, path);
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    if (line[0] == '#') {
      const std::string name = line.substr(1);
      if (name == SJ("キャラクター")) {
        section = 1;
        continue;
      }
      if (name == SJ("床")) {
        section = 2;
        continue;
      }
      if (name == SJ("オプション")) {
        section = 3;
        continue;
      }
    }
    if (section == 0) {
      std::vector<SGridCell> row;
      for (size_t i = 0; i < line.size();) {
        SGridCell cell;
        const char t = line[i];
        switch (t) {
          case ' ': case '[': cell.terrain = 2; break;
          case '*': cell.terrain = 10; break;
          case '+': cell.terrain = 13; break;
          case '.': cell.terrain = 5; break;
          case '/': cell.terrain = 4; water = true; break;
          case '<': cell.terrain = 1; break;
          case '|': cell.terrain = 3; break;
          default:
            cell.terrain = 0;
            log.ReportDetail(SJ("存在しない地形です"), line.substr(i));
            break;
        }
        if (i + 1 >= line.size()) {
          log.Report(SJ("部屋番号の指定が不正です"));
          break;
        }
        const char r = line[i + 1];
        if (r == ' ') {
          cell.room = 255;
        } else if (r >= '0' && r <= '9') {
          const int n = r - '0';
          cell.room = static_cast<uint8_t>(255 - n % 5);
          cell.pending = n >= 5 ? 1 : 0;
        } else if (r >= 'a' && r <= 'z') {
          cell.room = static_cast<uint8_t>(r - 'a');
          presentRooms[r - 'a'] = true;
        } else if (r >= 'A' && r <= 'Z') {
          cell.room = static_cast<uint8_t>(r - 'A');
          cell.pending = 1;
          presentRooms[r - 'A'] = true;
        } else {
          cell.room = 255;
          log.Report(SJ("部屋番号は数値がアルファベットで指定して下さい"));
        }
        row.push_back(cell);
        i += 2;
      }
      grid.push_back(std::move(row));
      widest = std::max(widest, grid.back().size());
      if (widest >= 54) log.Report(SJ("マップの幅が大きすぎます"));
      continue;
    }
    std::string_view cursor = line;
    const std::string first = ReadTextField(cursor);
    const std::string second = ReadTextField(cursor);
    if (section == 3) {
      const bool room = second.size() == 1 && second[0] >= 'a' && second[0] <= 'z' &&
                        presentRooms[second[0] - 'a'];
      int* target = nullptr;
      if (first == SJ("ランダム配置")) {
        randomPlacement = true;
        continue;
      }
      if (first == SJ("モンスターハウス")) target = &houseOption;
      if (first == SJ("店")) target = &shopOption;
      if (target == nullptr) {
        log.ReportDetail(SJ("存在しないオプション項目です"), first);
        continue;
      }
      if (!room) {
        log.ReportDetail(SJ("存在しない部屋番号です"), second);
        continue;
      }
      *target = second[0] - 'a';
      continue;
    }
    int x = 0, y = 0;
    if (ParseMapPosition(first, x, y, largestX, largestY) != 0) {
      log.ReportDetail(SJ("位置指定が不正です"), first);
      continue;
    }
    const std::string& name = second;
    if (section == 1) {
      int type = -1;
      if (name == SJ("保存の箱")) type = 0;
      if (name == SJ("変化の箱")) type = 1;
      if (name == SJ("強化の箱")) type = 2;
      if (type >= 0) {
        if (hasBox) {
          log.Report(SJ("箱はひとつしか配置できません"));
          continue;
        }
        hasBox = true;
        box = {x, y};
        boxType = type;
        SCharacterEntry entry;
        entry.x = x;
        entry.y = y;
        entry.kind = SCharacterEntry::kBox;
        entry.boxType = type;
        characters.push_back(entry);
      } else if (name == SJ("主人公")) {
        hasHeroine = true;
        heroine = {x, y};
      } else if (name == SJ("氷の柱")) {
        SCharacterEntry entry;
        entry.x = x;
        entry.y = y;
        entry.kind = SCharacterEntry::kPillar;
        characters.push_back(entry);
      } else {
        SCharacterEntry entry;
        entry.x = x;
        entry.y = y;
        if (entry.spec.Parse(name, std::string(cursor), game.formula, log) == 0)
          characters.push_back(entry);
      }
      continue;
    }
    // Section 床.
    SFloorEntry entry;
    entry.x = x;
    entry.y = y;
    if (name == SJ("階段")) {
      stairs = {x, y};
    } else if (name == SJ("ボーナス階段")) {
      entry.object = IMapControl::kObjectStairs;
      entry.value = 2;
      firstList.push_back(entry);
    } else if (name == SJ("固定ワープ")) {
      entry.object = IMapControl::kObjectWarp;
      firstList.push_back(entry);
    } else if (name == SJ("火柱")) {
      entry.object = IMapControl::kObjectPillar;
      const std::string strength = ReadTextField(cursor);
      // A pillar placed from a map always burns out: its counter stays in 1..254 (255 is
      // the permanent pillar), also after a bad strength.
      int n = 0;
      entry.counter = 1;
      if (!ParseInt(strength, n)) {
        log.ReportDetail(SJ("火柱の強さ指定が不正です"), strength);
      } else if (n < 1 || n > 255) {
        log.ReportDetail(SJ("火柱の強さは1から255で指定して下さい"), strength);
      } else {
        entry.counter = static_cast<uint8_t>(std::min(n, 254));
      }
      secondList.push_back(entry);
    } else if (name.find(SJ("魔法陣")) != std::string::npos) {
      std::string pen = name;
      for (size_t at = pen.find(SJ("魔法陣")); at != std::string::npos; at = pen.find(SJ("魔法陣"), at))
        pen.replace(at, SJ("魔法陣").size(), SJ("ペン"));
      SItemSpec spec;
      const bool wasEnabled = log.enabled;
      log.enabled = false;
      const int parsed = spec.Parse(pen, std::string(), game.formula, log);
      log.enabled = wasEnabled;
      if (parsed != 0) {
        log.ReportDetail(SJ("存在しない魔法陣です"), name);
      } else if (spec.GetFixedItemId() < 0) {
        log.ReportDetail(SJ("魔法陣の指定が不正です"), name);
      } else {
        entry.object = IMapControl::kObjectCircle;
        entry.value = static_cast<uint16_t>(spec.GetFixedItemId());
        secondList.push_back(entry);
      }
    } else {
      SItemSpec spec;
      if (spec.Parse(name, std::string(cursor), game.formula, log) != 0) continue;
      SItemDefFields def;
      const int kind = spec.GetFixedItemId();
      if (kind >= 0 && game.GetItemDef(static_cast<uint16_t>(kind), false, def) &&
          def.category == 17) {
        entry.object = IMapControl::kObjectTrap;
        entry.value = static_cast<uint16_t>(kind);
        entry.known = spec.enabled ? 1 : 0;
        entry.counter = ApplyToByte(spec.count, 0);
        if (entry.counter == 0) entry.counter = static_cast<uint8_t>(def.baseValue & 0xFF);
        if (entry.counter == 0) entry.counter = 1;  // a trap has at least one use
      } else {
        const uint16_t item = pop.CreateFromAppearEntry(spec, false);
        if (item == IFloorPopulation::kNoItem) {
          log.ReportDetail(SJ("アイテムが作成できませんでした"), name);
          continue;
        }
        entry.object = IMapControl::kObjectItem;
        entry.value = item;
        entry.known = spec.enabled ? 1 : 0;
      }
      secondList.push_back(entry);
    }
  }
  if (grid.size() >= 36) log.Report(SJ("マップの高さが大きすぎます"));
  if (grid.empty()) {
    log.Report(SJ("マップが設定されていません"));
    return 1;
  }
  game.formula.ReportErrors(game.errorLog);

  // Laying, centred on the larger of the grid and the positions used.
  const int W = static_cast<int>(widest), H = static_cast<int>(grid.size());
  const int ox = std::max(0, (kAreaWidth - std::max(W, largestX)) / 2);
  const int oy = std::max(0, (kAreaHeight - std::max(H, largestY)) / 2);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (ox + x >= kAreaWidth || oy + y >= kAreaHeight) continue;
      SMapCell& cell = map.GetAreaCell(ox + x, oy + y);
      const std::vector<SGridCell>& row = grid[static_cast<size_t>(y)];
      if (static_cast<size_t>(x) >= row.size()) {
        cell.terrain = 2;
        cell.room = 255;
        continue;
      }
      cell.terrain = row[static_cast<size_t>(x)].terrain;
      cell.room = row[static_cast<size_t>(x)].room;
      if (row[static_cast<size_t>(x)].pending) cell.pendingTerrain = 1;
    }
  stairs_ = {stairs.x + ox, stairs.y + oy};
  if (!map.CanPlaceObject(stairs_.x + 5, stairs_.y + 4, IMapControl::kObjectStairs)) {
    // The map's stairs entry is missing, was refused or stands where no stairs can: the
    // stairs go where a generated floor would put them, into a room, so the floor can
    // always be left. The lines above have told the author what was wrong.
    const SPoint chosen = ChooseFallbackStairsCell(game, {shopOption, houseOption});
    if (chosen.x >= 0) stairs_ = {chosen.x - 5, chosen.y - 4};
  }
  map.SetObject(stairs_.x + 5, stairs_.y + 4, IMapControl::kObjectStairs, 0, true);
  auto place = [&](const SFloorEntry& e) {
    if (PlaceMapObject(e.x, e.y, e.object, e.value, e.known, e.counter, game, ox, oy) != 0) {
      char text[64];
      std::snprintf(text, sizeof text, "(%d,%d)", e.x, e.y);
      log.WriteLine(SJ("床に配置できません") + text);
      return false;
    }
    return true;
  };
  for (const SFloorEntry& e : firstList) place(e);
  if (hasHeroine) {
    pop.SetCell(-1, {heroine.x + ox + 5, heroine.y + oy + 4});
  } else {
    // Without a heroine entry the map check places her at random.
    log.Report(SJ("主人公が配置されていません"));
    pop.SetCell(-1, {-1, -1});
  }
  const bool drawnBox = boxRequested_;
  if (hasBox) {
    boxCell_ = {box.x + ox, box.y + oy};
    boxRequested_ = true;
  }
  if (!CheckMap(game)) log.Report(SJ("マップが不正です"));
  if (randomPlacement) {
    phase_ = 12;
    mapTextHouseRoom_ = houseOption;
    mapTextShopRoom_ = shopOption;
    houseRoom_ = -1;
    shopRoom_ = -1;
  } else {
    phase_ = 14;
    if (houseOption >= 0) map.SetMonsterHouse(houseOption, std::string());
    if (shopOption >= 0) shopRoom_ = shopOption;
  }
  for (const SCharacterEntry& e : characters) {
    const SPoint cell{e.x + ox + 5, e.y + oy + 4};
    const int room = map.GetCell(cell.x, cell.y).room;
    int slot = -1;
    switch (e.kind) {
      case SCharacterEntry::kMonster:
        slot = pop.SpawnFromSpec(e.spec);
        if (slot >= 0 && room == shopOption && pop.GetMonsterType(slot) / 4 == 5) {
          pop.SetKind(slot, 4);
          pop.SetSleepDepth(slot, 0);
        }
        if (slot >= 0 && room == houseOption) pop.SetSleepDepth(slot, 6);
        break;
      case SCharacterEntry::kBox:
        if (map.GetCell(cell.x, cell.y).terrain != 20) {
          char text[64];
          std::snprintf(text, sizeof text, "(%d,%d)", e.x, e.y);
          log.WriteLine(SJ("箱が配置できません") + text);
          continue;
        }
        slot = pop.AddBox(e.boxType);
        break;
      case SCharacterEntry::kPillar:
        slot = pop.AddObject();
        break;
    }
    if (slot >= 0) pop.SetCell(slot, cell);
  }
  for (const SFloorEntry& e : secondList)
    if (place(e) && e.object == IMapControl::kObjectItem && shopOption >= 0 &&
        map.GetCell(e.x + ox + 5, e.y + oy + 4).room == shopOption)
      pop.MarkShopGoods(e.value);
  for (SRoleSlot& role : roles_) role.requested = false;
  for (SWaterSplit& split : splits_) split.requested = false;
  starts_.clear();
  boxRequested_ = drawnBox;
  (void)boxType;
  if (water) map.fixedMap = 1;
  CollectRoomCells(map.scratch, map, 0, 0, IMapControl::kWidth, IMapControl::kHeight, -1,
                   game.rand, true, false);
  return 0;
}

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
  for (const SPoint& p : cells)
    if (map.CanPlaceObject(p.x, p.y, IMapControl::kObjectStairs)) return p;
  // A map of corridors alone: any cell that can hold them.
  for (int y = 4; y < 4 + kAreaHeight; ++y)
    for (int x = 5; x < 5 + kAreaWidth; ++x)
      if (map.CanPlaceObject(x, y, IMapControl::kObjectStairs)) return {x, y};
  return {-1, -1};
}

int CFloorGenerator::PlaceMapObject(int x, int y, uint8_t object, uint16_t value, uint8_t known,
                                    uint8_t counter, SGameResource& game, int ox, int oy) {
  CMapControl& map = MapOf(game);
  const int mx = x + ox + 5, my = y + oy + 4;
  if (!map.CanPlaceObject(mx, my, object)) return 1;
  SMapCell& cell = map.GetCell(mx, my);
  if (object == IMapControl::kObjectCircle) {
    population_->PlaceSpellCircle(mx, my, value);
  } else {
    cell.object = object;
    cell.objectValue = value;
    cell.objectKnown = known;
    cell.objectCounter = counter;
  }
  cell.objectChanged = 1;
  return 0;
}

// Creating items: plain kinds, randomised floor items, money, hearts, and items from the
// dungeon's four appearance tables with the special rules' refusals. Every draw goes
// through the game's one generator in the order below (replays depend on it).
#include <algorithm>
#include <sstream>

#include "game/game_resource.h"
#include "game/ability_control.h"
#include "items/item_control.h"
#include "items/item_definitions.h"
#include "items/game_monster_catalog.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "tables/floor_choice.h"
#include "tables/monster_catalog.h"
#include "tables/no_id.h"
#include "tables/random_source.h"

using namespace item_flag;
namespace cat = item_category;

namespace {

bool MonsterRecordExists(const SGameResource& game, int monsterKind) {
  return CGameMonsterCatalog(game).MonsterExists(monsterKind);
}

}  // namespace

// Two separate lists can refuse an item: one of single kinds, one of whole categories. A negative
// kind skips only the first list, and nothing is refused while rulesEnabled is off.
bool IsRefusedBySpecialRules(const SGameResource& game, int kind, int category) {
  const SSpecialRule& rules = game.specialRule;
  if (!rules.rulesEnabled) return false;
  if (!rules.forbiddenItems.empty() && kind >= 0 && rules.forbiddenItems.count(static_cast<uint16_t>(kind)))
    return true;
  if (!rules.forbiddenKinds.empty()) {
    // The category list holds sort-order positions, not category numbers. Categories above 15 are
    // looked up as 15, so 17 is refused exactly when 15 is.
    const int position = CItemControl::GetCategorySortOrder(std::min(category, 15));
    if (rules.forbiddenKinds.count(static_cast<uint16_t>(position))) return true;
  }
  return false;
}

uint16_t CItemControl::CreateItem(SGameResource& game, uint16_t kind) { return CreateItem(game, kind, false); }

uint16_t CItemControl::CreateRandomizedItem(SGameResource& game, uint16_t kind) {
  return CreateItem(game, kind, true);
}

// Returns kNoId for a kind out of range, a refused kind, a full pool or a failed initialisation.
// The refusal comes before any draw, so a refused kind leaves the generator where it was.
uint16_t CItemControl::CreateItem(SGameResource& game, int kind, bool randomized) {
  if (kind < 0 || kind > GetDefinitionCount()) return kNoId;
  if (IsRefusedBySpecialRules(game, kind, GetItemDef(kind).category)) return kNoId;
  // Kind 0 is money and has its own path. A plain request gives a fixed 500, while a randomised
  // one passes 0, which makes CreateGold roll the floor's amount.
  if (kind == 0) return CreateGold(game, randomized ? 0 : 500);
  const uint16_t index = FindFreeSlot();
  if (index == kNoId) return kNoId;
  SItem& item = pool_[index];
  const int result = randomized ? InitRandomized(game, item, kind)
                                : (kind >= GetDefinitionCount() ? 1 : item.InitKind(static_cast<uint16_t>(kind), GetItemDef(kind)));
  if (result != 0) {
    // A kind without a category leaves nothing behind.
    item.Clear();
    return kNoId;
  }
  // The mark is raised only after the initialisation succeeded, so a failed creation does not move
  // it.
  Touch(index);
  return index;
}

// A positive amount is used as given and draws nothing. Zero or less rolls the floor's
// moneyAmount.
uint16_t CItemControl::CreateGold(SGameResource& game, int amount) {
  const uint16_t index = FindFreeSlot();
  if (index == kNoId) return kNoId;
  SItem& item = pool_[index];
  item.Clear();
  // The kind must be set before ChangeValue, which looks up the definition through it.
  item.kind = 0;
  item.category = cat::kMoney;
  if (amount > 0)
    ChangeValue(item, amount);
  else
    ChangeValue(item, game.dungeonData.floor.moneyAmount.Roll(game.rand));
  item.flags |= kIdentified | kRankKnown;
  Touch(index);
  return index;
}

// The monster is checked first, so an unknown one takes no pool slot. The heart kind itself still
// passes the special rules in CreateItem.
uint16_t CItemControl::CreateHeart(SGameResource& game, int monsterKind) {
  if (!MonsterRecordExists(game, monsterKind)) return kNoId;
  const uint16_t index = CreateItem(game, item_kind::kHeart, false);
  if (index != kNoId) pool_[index].monsterKind = static_cast<uint16_t>(monsterKind);
  return index;
}

uint16_t CItemControl::CreateFromAppearEntry(SGameResource& game, const SItemSpec& spec) {
  return CreateFromAppearEntry(game, spec, false, 0);
}

// Resolves the cell to a kind and, for hearts and souls, a monster in extra, creates the record
// and then lays the cell's counts and marks over it. A nonzero option makes ApplySpecToItem run
// its finishing step.
uint16_t CItemControl::CreateFromAppearEntry(SGameResource& game, const SItemSpec& spec, bool randomized,
                                             int option) {
  CGameMonsterCatalog monsters(game);
  SFloorChoice choice;
  choice.floorItems = &game.dungeonData.item.floorItems;
  choice.shopItems = &game.dungeonData.item.shopItems;
  choice.changeItems = &game.dungeonData.item.changeItems;
  choice.treasureItems = &game.dungeonData.item.treasureItems;
  choice.floorMonsters = &game.dungeonData.monster.monsters;
  choice.monsters = &monsters;
  // Draws made while resolving must come from the game's own generator, or a replay would diverge.
  choice.rand = &game.rand;
  int kind = -1, extra = -1;
  choice.ResolveItem(spec, kind, extra);
  if (kind < 0 || kind >= 0xFFFF) return kNoId;
  // Tested here, ahead of the branches, so that the refusal covers hearts and soul pots as well as
  // plain items.
  if (IsRefusedBySpecialRules(game, kind, GetItemDef(kind).category)) return kNoId;
  uint16_t index = kNoId;
  // Without a resolved monster (extra still -1) a heart or soul is created as a plain item of its
  // kind.
  if (kind == item_kind::kHeart && extra >= 0)
    index = CreateHeart(game, extra);
  else if (kind == item_kind::kSoul && extra >= 0)
    index = CreateSoulPot(game, extra);
  else
    index = CreateItem(game, kind, randomized);
  if (index == kNoId) return kNoId;
  const SItem& item = pool_[index];
  if (item.category == 0 || item.category >= 20 || item.kind == kNoId) return kNoId;
  ApplySpecToItem(game, spec, index, option != 0);
  return index;
}

uint16_t CItemControl::FindAbilityByName(const std::string& name) const {
  if (abilities_ == nullptr || name.empty()) return kNoId;
  return abilities_->LookupAbilityId(name);
}

// Equipment, charms and souls take counts, slots and marks. The second group takes only the count
// and the seal. Other categories return before the finishing step and stay as created.
void CItemControl::ApplySpecToItem(SGameResource& /*game*/, const SItemSpec& spec, uint16_t index,
                                  bool finish) {
  SItem& item = GetItem(index);
  if (item.IsFree()) return;
  const SItemDef& def = GetItemDef(item.kind);
  std::vector<std::string> options;
  {
    std::string word;
    // Splits at commas and drops empty pieces, so "a,,b" gives two words. Going byte by byte is
    // sound for Shift-JIS, where a comma's byte never occurs as the second half of a character.
    for (char c : spec.marks) {
      if (c == ',') {
        if (!word.empty()) options.push_back(word);
        word.clear();
      } else {
        word += c;
      }
    }
    if (!word.empty()) options.push_back(word);
  }
  const std::string curse = SJ("呪"), seal = SJ("封"), unknown = SJ("未識別");
  const int c = item.category;
  if (c == cat::kWeapon || c == cat::kShield || c == cat::kCharm || c == cat::kSoul) {
    if (!spec.count.IsEmpty()) item.ApplyValueModifiers(spec.count, def);
    if (c != cat::kCharm && !spec.capacity.IsEmpty()) item.ApplySlotModifiers(spec.capacity);
    for (const std::string& o : options) {
      if (o == curse) {
        item.Curse();
      } else if (o == seal) {
        item.Seal();
      } else if (o == unknown) {
        // Stays unidentified.
      } else {
        // An ability name: the item takes the ability it names.
        const uint16_t id = FindAbilityByName(o);
        if (id != kNoId) AddAbility(item, id);
      }
    }
  } else if ((c >= 3 && c <= 10) || c == 16 || c == 17) {
    if (!spec.count.IsEmpty()) {
      // Takes the present amount off first, a stack of 7 getting -7, so that the cell's count does
      // not build on the amount the creation gave. The equipment branch above keeps its value and
      // modifies that.
      ChangeValue(item, -item.GetValue());
      item.ApplyValueModifiers(spec.count, def);
    }
    for (const std::string& o : options)
      if (o == seal) item.Seal();
  } else {
    return;
  }
  if (!finish) return;
  const auto has = [&](const std::string& w) { return std::find(options.begin(), options.end(), w) != options.end(); };
  // When finishing, the marks are the full description: a state the cell does not name is removed,
  // even if the creation rolled it.
  if (!has(curse)) item.flags &= static_cast<uint16_t>(~kCursed);
  if (!has(seal)) item.Unseal();
  if (!has(unknown)) Identify(item, false);
}

uint16_t CItemControl::CreateFromAppearTable(SGameResource& game, SAppearItem& table) {
  // A full pool returns before the table is drawn from, so it costs no random number.
  if (FindFreeSlot() == kNoId) return kNoId;
  const SItemSpec spec = table.Choose(game.rand);
  return CreateFromAppearEntry(game, spec, true, 0);
}

uint16_t CItemControl::CreateFloorAppearItem(SGameResource& game) {
  return CreateFromAppearTable(game, game.dungeonData.item.floorItems);
}

uint16_t CItemControl::CreateShopAppearItem(SGameResource& game) {
  uint16_t index = CreateFromAppearTable(game, game.dungeonData.item.shopItems);
  if (index == kNoId) index = CreateFloorAppearItem(game);
  return index;
}

uint16_t CItemControl::CreateChangeAppearItem(SGameResource& game) {
  uint16_t index = CreateFromAppearTable(game, game.dungeonData.item.changeItems);
  if (index != kNoId) return index;
  // The draw decides whether the floor or the shop table is tried first; the other is the
  // fallback. It is also made when the pool is full.
  if (game.rand.Get(2) == 0) {
    index = CreateFloorAppearItem(game);
    if (index == kNoId) index = CreateFromAppearTable(game, game.dungeonData.item.shopItems);
  } else {
    index = CreateFromAppearTable(game, game.dungeonData.item.shopItems);
    if (index == kNoId) index = CreateFloorAppearItem(game);
  }
  return index;
}

uint16_t CItemControl::CreateTreasureAppearItem(SGameResource& game) {
  uint16_t index = CreateFromAppearTable(game, game.dungeonData.item.treasureItems);
  if (index != kNoId) return index;
  std::vector<int> order = {0, 1, 2};
  ShuffleInts(order, game.rand);
  SAppearItem* tables[] = {&game.dungeonData.item.floorItems, &game.dungeonData.item.shopItems,
                           &game.dungeonData.item.changeItems};
  // Each fallback table is tried at most once. An order of 2, 0, 1 tries the change, floor and
  // shop tables in turn.
  for (int t : order) {
    index = CreateFromAppearTable(game, *tables[t]);
    if (index != kNoId) return index;
  }
  return kNoId;
}

// Returns 0 on success, 1 for a kind out of range and -1 for a kind without a category. The draws
// run in a fixed order: value, curse or seal, identification, then the surprise pot's content.
// Moving one shifts all later results.
int CItemControl::InitRandomized(SGameResource& game, SItem& item, int kind) {
  if (kind < 0 || kind >= GetDefinitionCount()) return 1;
  const SItemDef& def = GetItemDef(kind);
  item.Clear();
  item.kind = static_cast<uint16_t>(kind);
  item.InitFromDefinition(def);
  if (item.category == 0) return -1;
  const SDungeonFloorData& floor = game.dungeonData.floor;
  const int c = item.category;
  switch (c) {
    case cat::kWeapon: case cat::kShield: case cat::kFood: case cat::kPotion: case cat::kScroll:
      ChangeValue(item, floor.itemValues.Choose(c, game.rand));
      break;
    case cat::kArrow: case cat::kStone: case cat::kMedal:
      ChangeValue(item, static_cast<int>(game.rand.Get(def.max / 2 + 1)));
      // The roll is added to what the definition already gave, so the sum is cut to the maximum.
      if (item.value > def.max) item.value = static_cast<int16_t>(def.max);
      break;
    case cat::kStaff: case cat::kPen: case cat::kPot:
      // Rolls within the room between base and maximum: base 4 and maximum 7 give Get(4). A
      // maximum below the base gives Get(1) instead of a negative number turned into a huge
      // unsigned one.
      ChangeValue(item, static_cast<int>(game.rand.Get(static_cast<uint32_t>(std::max(0, def.max - def.base) + 1))));
      break;
    case cat::kCharm:
      // Subtracting 4 lets the roll lower a charm's value as well as raise it.
      ChangeValue(item, static_cast<int>(game.rand.Get(9)) - 4);
      break;
    default:
      break;
  }
  if (c == cat::kWeapon || c == cat::kShield) {
    // Needs the value rolled above. With negativeEquipmentCursed the sign alone decides, so -1 is
    // cursed and 0 is not, and no chance is drawn.
    if (floor.negativeEquipmentCursed ? item.value < 0 : floor.placedCurseChance.Test(game.rand)) item.Curse();
  } else if (c == cat::kCharm) {
    if (floor.placedCurseChance.Test(game.rand)) item.Curse();
  } else if (floor.placedSealChance.Test(game.rand)) {
    // One draw decides for all layers; a depth of 0 leaves the item unsealed even when the chance
    // hits.
    for (int i = 0; i < floor.placedSealDepth; ++i) item.Seal();
  }
  const SDungeonBaseData& base = game.dungeonData.base;
  const int dc = def.category;
  if (dc == 1 || dc == 2 || dc == 11) {
    if (floor.placedCurseHidden) item.flags |= kStateHidden;
    if (dc != 11) {
      auto it = base.identifyChances.find(dc);
      // A category without an entry makes no draw and stays unidentified here. A hit also lifts
      // the hidden mark set just above.
      if (it != base.identifyChances.end() && it->second.Test(game.rand)) {
        item.flags = static_cast<uint16_t>((item.flags & ~kStateHidden) | kIdentified | kRankKnown);
      }
    }
  } else if (dc == 3 || dc == 4 || dc == 12 || dc == 13 || dc == 15 || dc == 16 || dc == 17 || dc == 19) {
    item.flags |= kIdentified | kRankKnown;
  } else if (dc == 5 || dc == 6 || dc == 10) {
    // These categories follow what is known of the kind, so a new record of an identified kind
    // starts out identified.
    if (IsKindIdentified(kind)) item.flags |= kIdentified | kRankKnown;
  }
  if (c != cat::kWeapon && c != cat::kShield && c != cat::kCharm && floor.placedSealHidden) item.flags |= kStateHidden;
  // The dungeon-wide settings only add knowledge, whatever the chances above gave, and they leave
  // kStateHidden as it is.
  if (base.itemRankIdentified) item.flags |= kRankKnown;
  if (base.itemPerformanceIdentified) item.flags |= kIdentified;
  if (kind == item_kind::kSurprisePot) {
    // The pot that holds one item gets its content from the floor table.
    SItem* self = &item;
    const size_t selfIndex = pool_.IndexOf(self);
    // The floor draw only supplies the kind kept in the pot's monsterKind; the content comes from
    // CreateTreasureAppearItem. Pots, hearts and souls are drawn again, and a cell that is not a
    // fixed kind ends the loop with no content.
    for (int draw = 0; draw < 255; ++draw) {
      const SItemSpec spec = game.dungeonData.item.floorItems.Choose(game.rand);
      if (spec.typeFlag || spec.appear != SItemSpec::kFixed || spec.item == kNoId) break;
      const int drawnCategory = GetItemDef(spec.item).category;
      if (drawnCategory == cat::kPot || drawnCategory == cat::kHeart || drawnCategory == cat::kSoul) continue;
      item.value = 1;
      // The pot's own record must not be taken as free while its content is created.
      const uint16_t saveKind = item.kind;
      (void)saveKind;
      // This comes back into InitRandomized for the content, so its draws fall inside the pot's
      // own, and a surprise pot drawn as content fills itself the same way.
      const uint16_t content = CreateTreasureAppearItem(game);
      // The record is fetched again by its index, since creating the content worked on the same
      // pool in between.
      SItem& pot = selfIndex < kPoolSize ? pool_[selfIndex] : item;
      if (content != kNoId) {
        pot.slots[0] = content;
        pot.monsterKind = spec.item;
      }
      break;
    }
  }
  return 0;
}

// Returns 1 when the item was not registered. Weapon and shield have one kept copy each, while
// souls have one record per monster kind.
int CItemControl::Unregister(SItem& item) {
  if (!item.Has(kRegistered)) return 1;
  if (item.category == cat::kWeapon || item.category == cat::kShield) {
    item.flags &= static_cast<uint16_t>(~kRegistered);
    (item.category == cat::kWeapon ? keptWeapon_ : keptShield_).Clear();
  } else if (item.category == cat::kSoul && item.monsterKind != kNoId) {
    item.flags &= static_cast<uint16_t>(~kRegistered);
    // A default record has growthClass 255, so InUse reports the monster's entry as empty again.
    GetSoulData(item.monsterKind) = SSoulData();
  }
  return 0;
}

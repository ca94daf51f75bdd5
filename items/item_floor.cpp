// Items meeting the floor: an item landing in a fire pillar burns up and feeds it, water
// wets what lies on a cell, puts out pillars and washes away traps and circles, an item
// put down becomes the cell's object, and pots crack, break and release what they hold.
#include <algorithm>
#include <cstdlib>

#include "characters/character.h"
#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/sound_ids.h"
#include "game/spell_circle_ids.h"
#include "game/trigger_kinds.h"
#include "items/item_control.h"
#include "items/item_definitions.h"
#include "items/item_kinds.h"
#include "items/spell_circle_control.h"
#include "platform/sjis.h"
#include "tables/chance.h"
#include "tables/no_id.h"

using namespace item_flag;
namespace cat = item_category;

namespace {
// This is the number of attempts; fewer monsters appear when the spawner answers with a negative
// slot.
constexpr int kSurpriseMonsters = 4;

PotMonsterSpawner potMonsterSpawner = nullptr;

// Resets only the cell. When the object is an item, its pool record lives on and the caller has to
// deal with it.
void ClearObject(SMapCell& cell) {
  cell.objectKnown = 0;
  cell.object = 0;
  cell.objectValue = 0;
  cell.automapMark = 0;
  cell.objectCounter = 0;
  cell.playerTrap = 0;
  cell.objectChanged = 1;
}

// The pillar's counter grows by the floor's base damage, up to 254 (255 stays permanent).
void FeedPillar(SGameResource& game, SMapCell& cell) {
  if (cell.objectCounter == 255) return;
  const int grown = cell.objectCounter + game.dungeonData.floor.firePillarBaseDamage;
  // A counter of 250 fed with 10 stops at 254, because reaching 255 would make the pillar
  // permanent. A negative sum ends at 0.
  cell.objectCounter = static_cast<uint8_t>(grown >= 255 ? 254 : std::max(grown, 0));
}

}  // namespace

void CItemControl::StrengthenFirePillarAt(SGameResource& game, int slot) {
  if (slot == -1) return;
  const ICharacter& who = game.characters->GetCharacter(slot);
  SMapCell& cell = game.map->GetCell(who.GetX(), who.GetY());
  if (cell.object != IMapControl::kObjectPillar) return;
  FeedPillar(game, cell);
  game.PostMessage(SJ("炎は少し強くなった。"), -1, 1);
}

// The item is not the object of the cell, which holds the pillar, so deleting the record leaves
// nothing to unlink there. The name has to be read before the record goes.
void CItemControl::BurnItemInFirePillar(SGameResource& game, int x, int y, uint16_t index) {
  if (index >= kPoolSize || pool_[index].IsFree()) return;
  SMapCell& cell = game.map->GetCell(x, y);
  if (cell.object != IMapControl::kObjectPillar) return;
  FeedPillar(game, cell);
  game.PostMessage(GetFullName(pool_[index], game) + SJ("は燃え尽きた！"), -1, 1);
  game.PlaySE(se::kBurn);
  game.StartCellEffect(effect_kind::kFlames, x, y);
  DeleteRecord(pool_[index], false);
}

// The order of the steps decides what water does. Pillars go out and items get wet even on terrain
// 13-17, but the early return there spares traps and circles. On a lava floor items stay dry and
// the terrain is kept, while traps and circles are still washed away.
void CItemControl::ApplyWaterToCell(SGameResource& game, int x, int y, bool updateNeighbours, bool show) {
  SMapCell& cell = game.map->GetCell(x, y);
  const bool lava = MapOf(game).lavaFloor != 0;
  if (cell.object == IMapControl::kObjectPillar) ClearObject(cell);
  if (cell.object == IMapControl::kObjectItem && !lava) ChangeItemState(cell.objectValue, EStateChange::kWet);
  if (cell.terrain >= 13 && cell.terrain <= 17) return;
  if (!lava && cell.terrain >= 5 && cell.terrain <= 9) {
    // Maps 5-9 onto 13-17, so terrain 6 becomes 14, and a second splash takes the early return
    // above.
    cell.terrain = static_cast<uint8_t>(cell.terrain + 8);
    MapOf(game).ForgetKeptAnswers();  // a puddle now
    if (updateNeighbours)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) game.map->GetCell(x + dx, y + dy).objectChanged = 1;
  }
  if (cell.object == IMapControl::kObjectTrap) {
    // For a trap objectValue is an item kind, for an item it is a pool index. The message comes
    // first because ClearObject zeroes the value.
    if (show) game.PostMessage(KindName(cell.objectValue) + SJ("が\n水に濡れて　壊れた。"), -1, 1);
    ClearObject(cell);
  } else if (cell.object == IMapControl::kObjectCircle) {
    if (show) game.PostMessage(GetSpellCircleName(cell.objectValue) + SJ("は消えてしまった。"), -1, 1);
    ClearObject(cell);
  }
}

void CItemControl::SplashWaterAt(SGameResource& game, int x, int y, bool updateNeighbours, bool show) {
  const int slot = CharactersOf(game).FindLivingSlotAt(x, y);
  if (slot >= 0 && show)
    game.PostMessage(game.GetCharacterNameText(game.characters->GetCharacter(slot)) + SJ("に\n水がかかった！"), -1, 1);
  const ICharacter& heroine = game.GetPlayer();
  // The bag gets wet even when `show` is false, which only silences messages.
  if (heroine.GetX() == x && heroine.GetY() == y) game.WetBagItems(1);
  ApplyWaterToCell(game, x, y, updateNeighbours, show);
  // The effect is started only within 5 columns and 4 rows of the heroine, an area of 11 by 9
  // cells.
  if (std::abs(x - heroine.GetX()) <= 5 && std::abs(y - heroine.GetY()) <= 4) game.StartCellEffect(effect_kind::kWaterSplash, x, y);
}

// Uses up the record unless the item really comes to lie there: category 19 becomes a splash and a
// trap becomes the cell's own object. Otherwise the cell keeps the pool index and the record must
// stay alive. An object already on the cell is overwritten, so the caller has to pick a free one.
void CItemControl::PutItemOnFloor(SGameResource& game, uint16_t index, int x, int y, bool registerTrap) {
  if (index >= kPoolSize || pool_[index].IsFree()) return;
  SItem& item = pool_[index];
  SMapCell& cell = game.map->GetCell(x, y);
  if (item.category == 19) {
    SplashWaterAt(game, x, y, true, false);
    DeleteRecord(item, false);
    return;
  }
  if (item.category == cat::kTrap) {
    cell.object = IMapControl::kObjectTrap;
    cell.objectValue = item.kind;
    cell.objectChanged = 1;
    cell.objectKnown = 1;
    cell.playerTrap = 1;
    // The counter is a single byte, so a value of 0 becomes 1 and 300 becomes 255.
    cell.objectCounter = static_cast<uint8_t>(std::clamp<int>(item.value, 1, 255));
    DeleteRecord(item, false);
    if (registerTrap && game.dungeonData.floor.setTrapsTriggerable)
      game.AddTrigger(trigger_kind::kTrap, static_cast<uint16_t>(x * 256 + y));
    return;
  }
  cell.object = IMapControl::kObjectItem;
  cell.objectValue = index;
  cell.objectChanged = 1;
  cell.objectKnown = 1;
}

// Empties the pot without removing it. The answer is the number of splashes for a water pot, 0 for
// a sprung surprise, and otherwise the number of contents taken out, including those deleted for
// lack of room.
int CItemControl::ReleasePotContents(SGameResource& game, int x, int y, uint16_t potIndex) {
  if (potIndex >= kPoolSize || pool_[potIndex].category != cat::kPot) return 0;
  SItem& pot = pool_[potIndex];
  // Limits the loops below to the first ten slots, whatever value the record carries.
  const int capacity = std::clamp<int>(pot.value, 0, 10);
  std::vector<SPoint> cells;
  MapOf(game).CollectAreaCells(cells, x, y, 5, 2, -1);
  if (pot.kind == item_kind::kWaterPot) {
    int splashes = 0;
    size_t next = 0;
    for (int s = 0; s < capacity; ++s) {
      const uint16_t content = pot.slots[s];
      if (content >= kPoolSize || pool_[content].IsFree()) continue;
      // Each content other than ice wets a cell of its own. Once the cells run out the rest is
      // deleted without a splash.
      if (pool_[content].kind != item_kind::kIce && next < cells.size()) {
        SplashWaterAt(game, cells[next].x, cells[next].y, true, true);
        ++next;
        ++splashes;
      }
      DeleteRecord(pool_[content], false);
      pot.slots[s] = kNoId;
    }
    return splashes;
  }
  if (pot.kind == item_kind::kSurprisePot && pot.monsterKind != kNoId) {
    // The surprise is spent whatever it turns out to be; a circle against explosions
    // around the heroine leaves only monsters or a harmless opening.
    pot.monsterKind = kNoId;
    const ICharacter& heroine = game.characters->GetCharacter(-1);
    const bool guarded = game.spellCircles->CountAffecting(circle::kNoExplosion, game, heroine) > 0;
    // 0 falls through to an ordinary release, 1 brings monsters and 2 a blast; the smaller range
    // leaves out the 2.
    const uint32_t surprise = game.rand.Get(guarded ? 2 : 3);
    if (surprise != 0) {
      // Either surprise destroys the contents, so they are deleted before anything comes out.
      for (uint16_t& content : pot.slots) {
        if (content < kPoolSize && !pool_[content].IsFree()) DeleteRecord(pool_[content], false);
        content = kNoId;
      }
      if (surprise == 1)
        ReleaseSurpriseMonsters(game, x, y);
      else
        game.consequenceStack.Lower().Push([&] {
          SActionEntry blast;
          blast.kind = 68;
          blast.X = x;
          blast.Y = y;
          blast.E = 1;   // a large blast
          blast.B = -2;  // after 30 frames
          blast.A = -1;  // nobody set it off
          return blast;
        }());
      return 0;
    }
  }
  if (capacity <= 0) return 0;
  std::vector<uint16_t> taken;
  // Stops at the first empty slot, unlike the water loop, which skips gaps. All slots are emptied
  // before anything is put down, so no item belongs to the pot and a cell at once.
  for (int s = 0; s < capacity && pot.slots[s] != kNoId; ++s) {
    game.RemoveTrigger(trigger_kind::kBagItem, pot.slots[s]);
    taken.push_back(pot.slots[s]);
    pot.slots[s] = kNoId;
  }
  // The contents come to rest on the free cells around the pot, nearest first.
  size_t next = 0;
  for (uint16_t content : taken) {
    while (next < cells.size() && game.map->GetCell(cells[next].x, cells[next].y).object != 0) ++next;
    if (next >= cells.size()) {
      DeleteRecord(GetItem(content), false);
      continue;
    }
    PutItemOnFloor(game, content, cells[next].x, cells[next].y, false);
    // Category 19 leaves no object behind, so without this step the next item could land on the
    // same cell.
    ++next;
  }
  return static_cast<int>(taken.size());
}

void CItemControl::ReleaseSurpriseMonsters(SGameResource& game, int x, int y) {
  if (potMonsterSpawner == nullptr) return;
  CCharacterControl& roster = CharactersOf(game);
  for (int i = 0; i < kSurpriseMonsters; ++i) {
    const int slot = potMonsterSpawner(game);
    if (slot < 0) continue;
    SMonster& monster = roster.GetSlot(slot);
    // The monster first stands on the pot's own cell and is then moved to a placement cell.
    monster.x = x;
    monster.y = y;
    monster.sleepDepth = 0;
    int nx = x, ny = y;
    // Adding 4 and masking with 7 turns the direction by half a circle, so 6 becomes 2. A monster
    // without a cell is sent off by a warp instead of staying on the pot.
    if (!roster.FindPlacementCell(game, slot, x, y, (monster.direction + 4) & 7, nx, ny)) {
      game.EnqueueWarp(static_cast<uint16_t>(slot), 1, false, false);
      continue;
    }
    monster.MoveTo(nx, ny);
    monster.SetMotion(characters::kMotionHop, -1);
  }
}

// Has to be called before a surprise pot opens; until then ReleaseSurpriseMonsters returns without
// bringing any monster.
void SetPotMonsterSpawner(PotMonsterSpawner spawner) { potMonsterSpawner = spawner; }

// The contents must come out before Clear, as the release reads the kind, value and slots of the
// pot. Bag and cell are not updated here; CrackPot unlinks a carried pot beforehand.
void CItemControl::BreakPotAt(SGameResource& game, int x, int y, uint16_t potIndex) {
  if (potIndex >= kPoolSize || pool_[potIndex].category != cat::kPot) return;
  ReleasePotContents(game, x, y, potIndex);
  // The shatter sounds as it starts.
  game.StartCellEffect(effect_kind::kShatter, x, y);
  pool_[potIndex].Clear();
}

int CItemControl::CrackPot(SGameResource& game, const SChance& chance, uint16_t potIndex, int x, int y) {
  if (potIndex >= kPoolSize) return 0;
  // Taken now because the record is already cleared when the last message is posted.
  const std::string name = GetFullName(pool_[potIndex], game);
  const int answer = pool_[potIndex].TryCrack(chance, game.rand);
  if (answer == 1) {
    game.PostMessage(name + SJ("に ヒビが入った！"), -1, -1);
    return 1;
  }
  if (answer != 2) return 0;
  int position = 0;
  uint16_t holder = kNoId;
  // Unlinks the pot from where it was found: inside another pot, in the bag, or on the heroine's
  // cell when the position is past the bag. Doing so before the break leaves that cell free for
  // the contents.
  if (FindInInventory(potIndex, game, position, holder, true)) {
    if (holder != kNoId)
      RemovePotItem(game, GetItem(holder), position, false);
    else if (position < SGameResource::kBagSize)
      RemoveBagItem(game, position, false, false);
    else
      ClearObject(game.map->GetCell(game.GetPlayer().GetX(), game.GetPlayer().GetY()));
  }
  BreakPotAt(game, x, y, potIndex);
  game.PostMessage(name + SJ("が 割れた！"), -1, -1);
  return 2;
}

// Gives an empty name as long as no definitions are set.
std::string CItemControl::KindName(int kind) const { return defs_ ? defs_->GetItemName(kind) : std::string(); }

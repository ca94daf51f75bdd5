/*
 * Works out what each character is drawn holding and writes it as a set of four fields: weapon
 * overlay, grip style, shield overlay and grip flag. The heroine's set comes from her equipped
 * items, an ally's from its family alone. Since the set is written whole, nothing from an earlier
 * refresh stays behind. The swing width is read from the weapon's abilities and needs no refresh
 * first.
 */
#include "turn/equipment_view.h"

#include "characters/character.h"
#include "characters/character_control.h"
#include "game/ability_ids.h"
#include "game/game_resource.h"
#include "game/monster_families.h"
#include "items/item_control.h"
#include "items/item_definitions.h"
#include "tables/no_id.h"
#include "turn/turn_ids.h"

namespace equipview {

namespace {

constexpr int kFirstWeaponKind = 3;
constexpr int kFirstShieldKind = 50;

// Grip style (weight + 1) and grip flag of a weapon kind; the plain defaults without the
// real item control.
void WeaponStyle(const SGameResource& game, int kind, int& style, int& flag) {
  style = 1;
  flag = 0;
  const CItemControl& items = ItemsOf(game);
  if (items.GetDefinitions() == nullptr) return;
  style = 1 + items.GetDefinitions()->GetWeaponWeight(kind);
  flag = items.GetDefinitions()->GetWeaponMotion(kind);
}

void SetView(SCharacter& c, int weapon, int style, int shield, int flag) {
  c.weaponOverlay = weapon;
  c.gripStyle = style;
  c.shieldOverlay = shield;
  c.gripFlag = flag;
}

}  // namespace

void RefreshEquipmentView(SGameResource& game) {
  CCharacterControl& roster = CharactersOf(game);
  SPlayer& h = roster.GetPlayer();
  const int family = h.monsterType == kNoId ? -1 : h.GetFamilyOf(false);
  if (h.motionCode == 8) {
    SetView(h, kNoId, 2, kNoId, 1);
  } else if (game.weapon == kNoId) {
    if (family == monster_family::kZid) SetView(h, 45, 4, kNoId, 1);
    else SetView(h, kNoId, 2, kNoId, 1);
  } else {
    const int kind = game.items->GetKind(game.weapon);
    int style = 1, flag = 0;
    WeaponStyle(game, kind, style, flag);
    // Kind 3 gives overlay 0, kind 10 gives 7.
    SetView(h, kind - kFirstWeaponKind, style, kNoId, flag);
  }
  // Must come after the branches above, since each of them resets the shield overlay to kNoId.
  if (game.shield != kNoId && h.motionCode != 8)
    h.shieldOverlay = game.items->GetKind(game.shield) - kFirstShieldKind;

  for (int i = 0; i < roster.GetUsedCount(); ++i) {
    SMonster& m = roster.GetSlot(i);
    // Slots skipped here keep the view they had.
    if (m.kind != characters::kKindAlly || m.monsterType == kNoId || m.monsterType >= 24) continue;
    const int f = m.GetFamilyOf(false);
    int style = 1, flag = 0;
    if (m.motionCode == 8) {
      SetView(m, kNoId, 2, kNoId, 1);
    } else if (f == monster_family::kZid) {
      SetView(m, 45, 4, kNoId, 1);
    } else if (f == monster_family::kVoz) {
      // Kind 40 matches the overlay set next: 40 - 3 = 37.
      WeaponStyle(game, 40, style, flag);
      SetView(m, 37, style, kNoId, 0);
    } else {
      WeaponStyle(game, 5, style, flag);
      SetView(m, 2, style, kNoId, 0);
    }
  }
}

int SwingSpan(SGameResource& game) {
  // Tested first, so a weapon with both abilities sweeps all 8 directions.
  if (game.CountWeaponAbility(ability::kAllRound) > 0) return 8;
  if (game.CountWeaponAbility(ability::kThreeWay) > 0) return 3;
  return 1;
}

}  // namespace equipview

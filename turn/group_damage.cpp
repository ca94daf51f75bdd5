/*
 * Runs three queued actions over several frames: a Push function stores an entry, and the Run
 * function for its kind uses the queue's frame counter as its state, returning 1 while steps
 * remain and 0 at the end. The two group attacks show their effects first and deal damage on a
 * later frame through DamageEach. The erasing gets a slot number from a menu or from the log,
 * holds it in game.abilityChoice between frames, then edits the item and records the choice.
 */
#include "turn/group_damage.h"

#include <string>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/ability_control.h"
#include "game/action_kinds.h"
#include "game/command_kinds.h"
#include "game/death_causes.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/sound_ids.h"
#include "game/terrain_ids.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/effect_object.h"
#include "turn/run_events.h"
#include "turn/turn_ids.h"

namespace itemuse {
namespace {
constexpr int kRockDamage = 30;

LoggedRecordReader g_reader = nullptr;

int PushList(CActionQueue& queue, int kind, const std::vector<int>& slots) {
  SActionEntry entry;
  entry.kind = kind;
  entry.values = slots;
  queue.Push(entry);
  return 0;
}

// Only the low 16 bits name the slot, so 0x20005 gives slot 5.
int SlotOf(int value) { return value & 0xFFFF; }

void DamageEach(SGameResource& game, const std::vector<int>& slots, bool thunder) {
  const int strength = ItemsOf(game).GetItemDef(item_kind::kThunderScroll).base;
  for (int value : slots) {
    const int slot = SlotOf(value);
    ICharacter& c = game.characters->GetCharacter(slot);
    // Tested here, at the moment of damage, because frames have passed since the list was queued;
    // a slot listed twice is also skipped the second time if the first hit defeated it.
    if (c.GetKind() == 0 || c.IsDefeated()) continue;
    const int damage = thunder ? game.CalcThunderDamage(strength, true, c) : game.CalcDirectDamage(kRockDamage, true, c);
    game.ApplyDamage(slot, damage, kHeroine, death_cause::kMonster, true, false, false);
  }
}

// The two-symbol mark of the ability in the slot of the item, from the table of its
// category.
std::string AbilityMark(SGameResource& game, const SItem& item, int slot) {
  // The slot must already lie within item.slots; RunEraseAbility checks that before calling. The
  // result is empty when no table covers the category or the id is not in it.
  const CAbilityControl* abilities = CharactersOf(game).GetAbilities();
  if (abilities == nullptr || !CAbilityControl::HasAbilityTable(item.category)) return {};
  const uint16_t id = item.slots[static_cast<size_t>(slot)];
  if (!abilities->HasAbility(item.category, id)) return {};
  return abilities->GetAbility(item.category, id).Mark();
}

// Closes the gap by shifting later entries down, keeping their order and the vector's size:
// removing slot 0 of {5, 8, 9} leaves {8, 9, kNoId}. The vector must not be empty.
void RemoveSlot(SItem& item, int slot) {
  for (size_t s = static_cast<size_t>(slot); s + 1 < item.slots.size(); ++s) item.slots[s] = item.slots[s + 1];
  item.slots.back() = kNoId;
}

}  // namespace

void SetLoggedRecordReader(LoggedRecordReader reader) { g_reader = reader; }

int PushGroupDamage(CActionQueue& queue, const std::vector<int>& slots) {
  return PushList(queue, action_kind::kGroupDamage, slots);
}

int PushGroupRockfall(CActionQueue& queue, const std::vector<int>& slots) {
  return PushList(queue, action_kind::kGroupRockfall, slots);
}

int PushEraseAbility(CActionQueue& queue, uint16_t scroll, uint16_t target) {
  SActionEntry entry;
  entry.kind = action_kind::kEraseAbility;
  entry.A = scroll;
  entry.B = target;
  queue.Push(entry);
  return 0;
}

int RunGroupDamage(CActionQueue& queue, SGameResource& game) {
  const std::vector<int>& slots = queue.Current().values;
  switch (queue.GetFrame()) {
    case 0:
      for (int value : slots) {
        const ICharacter& c = game.characters->GetCharacter(SlotOf(value));
        SEffectObject strike;
        effects::Start(strike, game, effect_kind::kThunder, c.GetX(), c.GetY());
        runevents::AddEffectNearPlayerB(game, strike, -1);
      }
      // Outside the loop, so the strike sounds once however many characters are listed.
      game.PlaySE(se::kThunder);
      return 1;
    case 1: DamageEach(game, slots, true); return 1;
    default: return 0;
  }
}

int RunGroupRockfall(CActionQueue& queue, SGameResource& game) {
  const std::vector<int>& slots = queue.Current().values;
  switch (queue.GetFrame()) {
    case 0:
      for (int value : slots) {
        const ICharacter& c = game.characters->GetCharacter(SlotOf(value));
        SEffectObject rock;
        effects::Start(rock, game, effect_kind::kFallingRock, c.GetX(), c.GetY());
        runevents::AddEffectNearPlayer(game, rock, -1);
      }
      return 1;
    case 1: {
      bool fragments = false;
      for (int value : slots) {
        const ICharacter& c = game.characters->GetCharacter(SlotOf(value));
        // Over water a rock makes a splash and no fragments, but the character is still damaged on
        // frame 2, since DamageEach does not look at terrain.
        if (game.map->GetCell(c.GetX(), c.GetY()).terrain == terrain::kWater) {
          SEffectObject splash;
          effects::Start(splash, game, effect_kind::kWaterSplash, c.GetX(), c.GetY());
          game.effectList2.push_back(splash);
          continue;
        }
        // Four fragments for each cell that is not water: three targets with one over water give
        // eight fragments and one splash.
        for (int angle : {16, 99, 175, 224}) {
          SEffectObject piece;
          effects::StartFragment(piece, game, effect_kind::kFallingRock, angle, true, c.GetX(), c.GetY());
          game.effectList2.push_back(piece);
        }
        fragments = true;
      }
      if (fragments) game.PlaySE(se::kRockLands);
      return 1;
    }
    case 2: DamageEach(game, slots, false); return 1;
    default: return 0;
  }
}

// In normal play frame 0 only waits, frame 1 opens the menu and a later frame erases. Otherwise
// frame 0 takes the choice from the log and frame 1 already erases.
int RunEraseAbility(CActionQueue& queue, SGameResource& game) {
  const SActionEntry& entry = queue.Current();
  const bool normal = game.playMode == SGameResource::kPlayModeNormal;
  const int frame = queue.GetFrame();
  if (frame == 0) {
    if (normal) return 1;
    SActionRecord marker;
    SActionRecord choice;
    // The marker is read before the choice, matching the order in which they are recorded below.
    if (g_reader == nullptr || !g_reader(game, command_kind::kEraseAbilityMarker, marker) || !g_reader(game, command_kind::kEraseAbilityChoice, choice))
      return 0;
    game.abilityChoice = static_cast<uint16_t>(choice.b);
    return 1;
  }
  if (frame == 1 && normal) {
    // The field holds the target item while the menu is being requested; afterwards it is read as
    // a slot number, or kNoId for no choice.
    game.abilityChoice = static_cast<uint16_t>(entry.B);
    game.RequestMenu(1, kMenuKindAbilityRemoval);
    return 1;
  }
  const uint16_t slot = game.abilityChoice;
  if (slot == kNoId) return 0;
  // Cleared before the range check, so a refused choice does not linger for a later erase.
  game.abilityChoice = kNoId;
  const uint16_t target = static_cast<uint16_t>(entry.B);
  SItem& item = ItemsOf(game).GetItem(target);
  if (slot >= item.slots.size()) return 0;
  // The text is built before RemoveSlot, which would put the next ability's id in this slot.
  const std::string text = ItemsOf(game).GetMessageName(game, target) + SJ("の\n能力#g『") + AbilityMark(game, item, slot) +
                           SJ("』#を消した。");
  RemoveSlot(item, slot);
  game.PostMessage(text, -1, 1);
  // Reached only after an ability slot was removed, so a declined menu leaves no records.
  SActionRecord record;
  record.kind = command_kind::kEraseAbilityMarker;
  game.RecordAction(record);
  // The slot goes where the log's word for this kind carries its argument.
  record.kind = command_kind::kEraseAbilityChoice;
  record.b = slot;
  game.RecordAction(record);
  game.FlushActionLog();
  return 0;
}

}  // namespace itemuse

#include "turn/skill_support.h"

#include <cstdlib>

#include "characters/character_control.h"
#include "game/ability_control.h"
#include "game/game_resource.h"
#include "game/message_texts.h"
#include "items/item.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "turn/action_queue.h"

namespace skills {

namespace {
constexpr int kCircleNoThrowing = 233;
constexpr uint16_t kCircleProof = 373;
}  // namespace

uint16_t ChosenValue(const SActionEntry& entry) {
  if (entry.targets.empty() || entry.targets.front().x == kTargetMark) return kNone;
  return entry.targets.front().id;
}

int SlotOf(SGameResource& game, const SCharacter& character) {
  CCharacterControl& roster = CharactersOf(game);
  if (&character == &roster.GetPlayer()) return kHeroine;
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot)
    if (&roster.GetSlot(slot) == &character) return slot;
  return -1;
}

SCharacter& CharacterOfSlot(SGameResource& game, int slot) {
  return CharactersOf(game).GetRecord(slot == kHeroine ? -1 : slot);
}

bool IsHeroine(SGameResource& game, const SCharacter& character) {
  return &character == &CharactersOf(game).GetPlayer();
}

void Post(SGameResource& game, const std::string& text, int sound, int wait) {
  game.messages->AddMessage(text, sound, wait, true);
}

std::string NameOf(SGameResource& game, const SCharacter& character) {
  return game.GetCharacterNameText(character);
}

std::string ItemNameOf(SGameResource& game, uint16_t item) {
  const IItemControl& items = *game.items;
  const uint16_t flags = items.GetFlags(item);
  SItemColorFacts facts;
  facts.kind = items.GetKind(item);
  facts.category = items.GetCategory(item);
  facts.value = items.GetValue(item);
  facts.identified = items.IsIdentified(item);
  facts.stateHidden = (flags & item_flag::kStateHidden) != 0;
  facts.sealed = items.IsSealed(item);
  facts.cursed = (flags & item_flag::kCursed) != 0;
  facts.protectedItem = (flags & item_flag::kProtected) != 0;
  return ItemNameTextFor(facts, items.GetFullName(game, item));
}

void RecordHit(SGameResource& game, SCharacter& user, const SCharacter& target) {
  if (IsHeroine(game, target)) {
    const int slot = SlotOf(game, user);
    if (slot != -1) game.AddPlayerAttacker(static_cast<uint16_t>(slot));
  }
  user.rememberedOpponents[1] = target.id;
}

int CountOf(const SCharacter& user, uint16_t id) {
  if (user.monsterType == 0xFFFF) return 0;
  return user.CountAbilityUnsealed(id);
}

int ValueOf(SGameResource& game, uint16_t id) {
  return game.GetAbilityValue(CAbilityControl::kCharacterTable, id);
}

bool CircleCovers(SGameResource& game, int kind, const SCharacter& character) {
  return game.IsCoveredByCircle(kind, character);
}

std::set<int> MonstersAroundHeroine(SGameResource& game) {
  CCharacterControl& roster = CharactersOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  const SMapCell& own = game.map->GetCell(heroine.x, heroine.y);
  std::set<int> out;
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    const SMonster& c = roster.GetSlot(slot);
    if (c.id == kNone || c.GetKind() != 3 || c.CountAbilityUnsealed(kCircleProof) > 0) continue;
    const bool adjacent = std::abs(c.x - heroine.x) <= 1 && std::abs(c.y - heroine.y) <= 1;
    const bool sameRoom =
        own.IsInRoom() && game.map->GetCell(c.x, c.y).room == own.room;
    if (adjacent || sameRoom) out.insert(slot);
  }
  return out;
}

void PushThrowOf(CActionQueue& queue, SGameResource& game, uint16_t item, int thrower) {
  SCharacter& who = CharacterOfSlot(game, thrower);
  if (CircleCovers(game, kCircleNoThrowing, who)) {
    if (IsHeroine(game, who)) Post(game, SJ("しかし 手から離れなかった。"));
    return;
  }
  const int category = game.items->GetCategory(item);
  uint16_t thrown = item;
  // A stack leaves the hand one at a time.
  if ((category == item_category::kArrow || category == item_category::kStone ||
       category == item_category::kMedal) &&
      game.items->GetValue(item) > 1)
    thrown = ItemsOf(game).SplitOne(item);
  SMapCell& cell = game.map->GetCell(who.x, who.y);
  if (cell.object == IMapControl::kObjectItem && cell.objectValue == item) {
    cell.object = 0;
    cell.objectValue = 0;
    cell.objectChanged = 1;
  }
  SActionEntry entry;
  entry.kind = category == item_category::kArrow ? 33 : 32;
  entry.A = thrown;
  entry.B = who.GetDirection();
  entry.X = who.x;
  entry.Y = who.y;
  entry.E = thrower == -1 ? kHeroine : thrower;
  queue.Push(entry);
}

uint16_t MakeShotArrow(SGameResource& game, uint16_t kind) {
  const bool rules = game.specialRule.rulesEnabled;
  game.specialRule.rulesEnabled = false;
  const uint16_t arrow = game.items->CreateRandomizedItem(game, kind);
  game.specialRule.rulesEnabled = rules;
  if (arrow == kNone || game.items->IsFree(arrow)) return kNone;
  game.items->SetValue(arrow, 1);
  if (game.dungeonData.floor.monsterArrowsUnpickable)
    game.items->SetFlags(arrow, game.items->GetFlags(arrow) | item_flag::kTemporary);
  return arrow;
}

}  // namespace skills

/*
 * Moves monsters between souls and the ally slots, and runs the heart and the wing, which share
 * the same frame pattern. The Push functions queue an entry with the soul's item index in A, and
 * the Run handlers play it: usually the pose on frame 0, the effect on frame 1 and the item's
 * disposal at the end. A released ally and its soul are tied by the ally's heartItem and by the
 * soul's value, which is 0 while the monster is out. Calling back and capturing write the monster
 * into the soul before its slot is removed.
 */
#include "turn/soul_actions.h"

#include <cstdlib>

#include "characters/character.h"
#include "characters/character_control.h"
#include "characters/condition_inflict.h"
#include "characters/heart_soul.h"
#include "characters/monster_table.h"
#include "game/ability_ids.h"
#include "game/character_kinds.h"
#include "game/death_causes.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/sound_ids.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/effect_object.h"
#include "turn/falling_items.h"
#include "turn/item_use_checks.h"
#include "turn/turn_ids.h"

namespace soulactions {

namespace {
namespace cat = item_category;

using itemuse::ItemName;

SActionEntry SoulEntry(int kind, uint16_t soul) {
  SActionEntry entry;
  entry.kind = kind;
  entry.A = soul;
  return entry;
}

using itemuse::LiftFromHeroineCell;

// An empty soul has the category but kNoId as its monster.
bool IsSoulHoldingMonster(const SItem& item) {
  return item.category == cat::kSoul && item.monsterKind != kNoId;
}

}  // namespace

SHeartSoul SoulHeartOf(SGameResource& game, const SItem& soul) {
  SHeartSoul heart;
  heart.itemCategory = item_category::kSoul;
  heart.monsterType = soul.monsterKind;
  heart.value = soul.value;
  heart.name = CharactersOf(game).GetMonsterName(soul.monsterKind);
  heart.abilities = soul.slots;
  heart.magic = static_cast<int8_t>(soul.slotCount);
  heart.growthClass = static_cast<uint8_t>(soul.extraA);
  // Only 12 to 17 are accepted as a stored tactic: 17 is kept, while 0 or 18 gives way to the
  // game's default.
  const int tactic = soul.extraB;
  heart.tactic = static_cast<uint8_t>(tactic >= 12 && tactic <= 17 ? tactic : game.defaultAllyTactic);
  heart.experience = soul.extraC;
  heart.itemFlags = soul.flags;
  return heart;
}

namespace {

void StartSoulFlash(SGameResource& game, int x, int y, int toX, int toY) {
  SEffectObject e;
  effects::StartSoulFlash(e, game, x, y, toX, toY);
  game.effectList1.push_back(e);
}

}  // namespace

// ------------------------------------------------------------------ enqueuers

int PushSoulRelease(CActionQueue& queue, SGameResource& game, uint16_t soul, int x, int y, int direction,
                    bool thrown, bool landed) {
  // landed matters only for a thrown soul: thrown without landed gives kReleaseAgainstWall, not
  // thrown gives kReleaseUsed whatever landed says.
  SActionEntry entry = SoulEntry(!thrown ? kReleaseUsed : landed ? kReleaseLanded : kReleaseAgainstWall, soul);
  entry.X = x;
  entry.Y = y;
  entry.E = direction;
  entry.B = CharactersOf(game).FindLivingSlotAt(x, y);
  queue.Push(entry);
  LiftFromHeroineCell(game, soul);
  return 0;
}

int PushCallAlly(CActionQueue& queue, uint16_t soul) {
  queue.Push(SoulEntry(kCallAlly, soul));
  return 0;
}

int PushCaptureSoul(CActionQueue& queue, uint16_t soul) {
  queue.Push(SoulEntry(kCaptureSoul, soul));
  return 0;
}

int PushPossess(CActionQueue& queue, uint16_t soul) {
  queue.Push(SoulEntry(kPossess, soul));
  return 0;
}

// ------------------------------------------------------------------ allies from souls

int AddAllyFromSoul(SGameResource& game, uint16_t soulIndex) {
  CItemControl& items = ItemsOf(game);
  SItem& soul = items.GetItem(soulIndex);
  // A value of 0 also marks a soul whose monster is already out, so the same soul can't release
  // two allies.
  if (!IsSoulHoldingMonster(soul) || soul.value <= 0) return -1;
  CCharacterControl& roster = CharactersOf(game);
  int slot = -1;
  for (int s = 0; s < ICharacterControl::kAllySlots && slot < 0; ++s)
    if (!roster.GetSlot(s).IsPresent()) slot = s;
  if (slot < 0) return -1;
  SMonster& ally = roster.GetSlot(slot);
  // The slot was free before, and Reset empties it again if the setup fails halfway. The soul is
  // untouched at this point, so a failure costs it nothing.
  if (ally.InitFromHeartItem(game, SoulHeartOf(game, soul)) != 0) {
    ally.Reset();
    return -1;
  }
  // RunCallAlly later finds the ally by this link.
  ally.heartItem = soulIndex;
  roster.RegisterSlot(slot);
  // Cleared last, because SoulHeartOf reads the value when the ally is set up; clearing it earlier
  // would build the ally from 0.
  soul.value = 0;
  return slot;
}

// ------------------------------------------------------------------ handlers

int RunUseHeart(CActionQueue& queue, SGameResource& game) {
  const uint16_t heart = static_cast<uint16_t>(queue.Current().A);
  SPlayer& heroine = CharactersOf(game).GetPlayer();
  if (queue.GetFrame() == 0) {
    // Refusing on frame 0 ends the action before the pose, and the heart is not consumed.
    if (itemuse::RefuseSealedItem(game, heart, "")) return 0;
    heroine.SetMotion(characters::kMotionUseHeart, -1);
    game.PostMessage(ItemName(game, heart) + SJ("を使った。"), se::kItemUsed, 1);
    return 1;
  }
  // Copied out here, so that nothing below has to read the item once ConsumeItemUse has run.
  const uint16_t monster = ItemsOf(game).Get(heart).monsterKind;
  if (monster == kNoId) {
    game.PostMessage(SJ("しかし 何も起こらなかった。"), -1, 1);
    // A heart without a monster is used up as well, although it does nothing.
    itemuse::ConsumeItemUse(game, heart);
    return 0;
  }
  // Learning is tried first; only when LearnMonsterAbility reports failure does the heroine change
  // form. The slot -1 stands for her.
  if (!game.LearnMonsterAbility(heroine, monster)) TransformCharacter(game, -1, monster, 1.0);
  itemuse::ConsumeItemUse(game, heart);
  game.AddEffect(heroine.GetX(), heroine.GetY(), burst::kChange);
  return 0;
}

int RunUseWing(CActionQueue& queue, SGameResource& game) {
  const uint16_t wing = static_cast<uint16_t>(queue.Current().A);
  SPlayer& heroine = CharactersOf(game).GetPlayer();
  const bool returnWing = ItemsOf(game).Get(wing).kind == item_kind::kReturnWing;
  switch (queue.GetFrame()) {
    case 0:
      if (itemuse::RefuseSealedItem(game, wing, "")) return 0;
      heroine.SetMotion(characters::kMotionUseWing, -1);
      game.PostMessage(ItemName(game, wing) + SJ("を使った。"), se::kItemUsed, 1);
      return 1;
    case 1:
      // Any other wing ends here: it is disposed of and the run goes on.
      if (!returnWing) {
        itemuse::DisposeUsedItem(game, wing);
        return 0;
      }
      if (game.playMode == SGameResource::kPlayModeResume) {
        // A resumed run never ends here: the resume is checked and play goes on.
        if (game.records->CheckResumeStamp(game) != 0) game.ShowErrorBox(SJ("中断データのロードに失敗しました。"));
        // Leaves before both ConsumeItemUse and DisposeUsedItem, so this branch does not use up
        // the wing.
        return 0;
      }
      // In a storage run the wing is spent without taking the heroine out.
      if (game.IsStorageRun()) {
        game.PostMessage(SJ("しかし　不思議な力でかき消された。"), -1, 1);
        itemuse::DisposeUsedItem(game, wing);
        return 0;
      }
      heroine.SetMotion(characters::kMotionFlyAway, 32);
      game.PlaySE(se::kWing);
      return 1;
    case 2:
      // The wing is consumed first, before the replay or the run is closed.
      itemuse::ConsumeItemUse(game, wing);
      // The death cause and EndRun belong to a real run; when EndReplay reports true, both are
      // left out.
      if (!game.records->EndReplay(game)) {
        game.SetDeathCause(death_cause::kReturnWing, 0);
        game.EndRun();
      }
      return 1;
    default:
      return 0;
  }
}

int RunSoulRelease(CActionQueue& queue, SGameResource& game) {
  SActionEntry& entry = queue.Current();
  const int kind = entry.kind;
  const uint16_t soul = static_cast<uint16_t>(entry.A);
  CCharacterControl& roster = CharactersOf(game);
  SPlayer& heroine = roster.GetPlayer();
  if (queue.GetFrame() == 0) {
    // Only a soul used by hand has a pose and a sound; a thrown one just lets this frame pass.
    if (kind == kReleaseUsed) {
      heroine.SetMotion(characters::kMotionUseSoul, -1);
      game.PlaySE(se::kPotInOut);
    }
    return 1;
  }
  // All the work belongs to frame 1. Without this stop a later frame would try to release and drop
  // the soul again.
  if (queue.GetFrame() >= 2) return 0;

  bool refused = false;
  // A soul used by hand is refused with a text, whereas a thrown one only has its seal tested.
  if (kind == kReleaseUsed)
    refused = itemuse::RefuseSealedItem(game, soul, SJ("出てこなかった。"));
  else
    refused = game.items->IsSealed(soul);
  if (!refused) {
    const int slot = AddAllyFromSoul(game, soul);
    if (slot < 0) {
      // A thrown soul that yields no ally says nothing here.
      if (kind == kReleaseUsed) game.PostMessage(SJ("しかし 出てこなかった。"), -1, 1);
    } else {
      SMonster& ally = roster.GetSlot(slot);
      ally.x = entry.X;
      ally.y = entry.Y;
      ally.SetDirection(entry.E & 7);
      // A thrown soul's monster faces back along the flight: direction 6 gives (6 + 4) & 7 = 2.
      // The mask keeps the result within 0 to 7.
      if (kind != kReleaseUsed) ally.SetDirection((entry.E + 4) & 7);
      // Used by hand, the monster starts from the heroine's present cell instead of the one stored
      // in the entry.
      if (kind == kReleaseUsed) {
        ally.x = heroine.GetX();
        ally.y = heroine.GetY();
      }
      const int startX = ally.x;
      const int startY = ally.y;
      int cellX = -1, cellY = -1;
      if (!roster.FindPlacementCell(game, slot, startX, startY, ally.GetDirection(), cellX, cellY)) {
        // The monster is put back while its slot is still filled, since the capture takes it from
        // there. Only then are the link cut and the slot removed.
        game.items->CaptureIntoSoul(game, soul, slot);
        game.PostMessage(SJ("しかし 出てこなかった。"), -1, 1);
        ally.heartItem = kNoId;
        roster.RemoveCharacter(slot, game);
      } else {
        ally.MoveTo(cellX, cellY);
        // MoveTo has already put the ally on its final cell; the offset of 32 for each cell shows
        // it at the start, so that it can leap over. From x 5 to 6 this is (5 - 6) * 32 = -32.
        ally.offsetX = (startX - cellX) * 32;
        ally.offsetY = (startY - cellY) * 32;
        ally.SetMotion(characters::kMotionLeapOut, -1);
        ally.FaceToward(entry.X, entry.Y);
        game.PlaySE(se::kSoulCapture);
      }
    }
  }
  // Runs even when the release was refused or failed. A landed soul is dropped on its cell and a
  // used one disposed of; for kReleaseAgainstWall neither happens here.
  if (kind == kReleaseLanded)
    PushDropItem(ConsequenceQueueOf(game), soul, entry.X, entry.Y, false, false);
  else if (kind == kReleaseUsed)
    itemuse::DisposeUsedItem(game, soul);
  return 1;
}

int RunCallAlly(CActionQueue& queue, SGameResource& game) {
  const uint16_t soul = static_cast<uint16_t>(queue.Current().A);
  CItemControl& items = ItemsOf(game);
  if (items.Get(soul).category != cat::kSoul) return 0;
  if (itemuse::RefuseSealedItem(game, soul, SJ("呼べなかった。"))) return 0;
  CCharacterControl& roster = CharactersOf(game);
  int slot = -1;
  for (int s = 0; s < ICharacterControl::kAllySlots && slot < 0; ++s) {
    const SMonster& c = roster.GetSlot(s);
    // Presence is tested too, so that a link left in an empty slot does not count.
    if (c.IsPresent() && c.heartItem == soul) slot = s;
  }
  if (slot < 0) {
    game.PostMessage(SJ("しかし 呼べなかった。"), -1, 1);
    return 0;
  }
  SMonster& ally = roster.GetSlot(slot);
  const SPlayer& heroine = roster.GetPlayer();
  // Copied now because the last message needs the name after the ally has been removed.
  const std::string name = game.GetCharacterNameText(ally);
  // An ally more than one cell away is not taken back yet: it gets tactic 17 and the soul stays as
  // it is. With the heroine at (5,5), an ally at (7,5) is too far and one at (6,4) is near enough.
  // Calling again once it is adjacent completes the return.
  if (std::abs(ally.x - heroine.x) > 1 || std::abs(ally.y - heroine.y) > 1) {
    game.PostMessage(name + SJ("を呼んだ。"), -1, 1);
    ally.allyTactic = 17;
    return 0;
  }
  // Any result but 0 is a failure and leaves the ally on the map with its link intact.
  if (items.CaptureIntoSoul(game, soul, slot) != 0) {
    game.PostMessage(SJ("しかし　戻ることができなかった。"), -1, 1);
    return 0;
  }
  // Needs the ally's position, so it comes before RemoveCharacter.
  StartSoulFlash(game, ally.x, ally.y, heroine.x, heroine.y);
  game.PlaySE(se::kSoulCapture);
  ally.heartItem = kNoId;
  if (ally.HasHeldItem() && (ally.CountAbilityAny(ability::kSwallows) > 0 ||
                             items.Get(static_cast<uint16_t>(ally.heldItem)).Has(item_flag::kTemporary))) {
    items.DeleteItem(game, static_cast<uint16_t>(ally.heldItem));
    // Reset so that RemoveCharacter does not meet the index of an item just deleted.
    ally.heldItem = -1;
  }
  roster.RemoveCharacter(slot, game);
  game.PostMessage(name + SJ("を呼び戻した。"), -1, 1);
  return 0;
}

int RunCaptureSoul(CActionQueue& queue, SGameResource& game) {
  const uint16_t soul = static_cast<uint16_t>(queue.Current().A);
  CCharacterControl& roster = CharactersOf(game);
  SPlayer& heroine = roster.GetPlayer();
  CItemControl& items = ItemsOf(game);
  switch (queue.GetFrame()) {
    case 0:
      heroine.SetMotion(characters::kMotionUseSoul, -1);
      game.PlaySE(se::kPotInOut);
      LiftFromHeroineCell(game, soul);
      return 1;
    case 1: {
      // A sealed soul ends the action here and skips the disposal on frame 2. The later failures
      // return 1 instead, so the soul still passes through DisposeUsedItem.
      if (itemuse::RefuseSealedItem(game, soul, "")) return 0;
      int fx = 0, fy = 0;
      heroine.GetNeighbourCell(heroine.GetDirection(), fx, fy);
      const int slot = roster.FindLivingSlotAt(fx, fy);
      if (slot < 0) {
        game.PostMessage(SJ("目の前にモンスターはいなかった。"), -1, 1);
        return 1;
      }
      const SItem& record = items.Get(soul);
      // Only an empty soul can capture; one that already holds a monster is left unchanged.
      if (record.category != cat::kSoul || record.monsterKind != kNoId) return 1;
      SMonster& c = roster.GetSlot(slot);
      if (!CMonsterTable::IsOrdinaryMonsterType(c.monsterType) || c.monsterType == kNoId) return 1;
      if (slot < ICharacterControl::kAllySlots) {
        // An ally that already belongs to a soul keeps it; only one without a link can be taken.
        if (c.kind != characters::kKindAlly || c.heartItem != kNoId) return 1;
        if (items.CaptureIntoSoul(game, soul, slot) != 0) {
          game.PostMessage(SJ("しかし　捕まえられなかった。"), -1, 1);
          return 1;
        }
        game.PostMessage(game.GetCharacterNameText(c) + SJ("を捕まえた！"), -1, 1);
        // Drawn while the ally still has its cell; the next steps remove it.
        StartSoulFlash(game, c.x, c.y, heroine.x, heroine.y);
        game.PlaySE(se::kSoulCapture);
        roster.RemoveCharacter(slot, game);
        return 1;
      }
      if (c.kind != characters::kKindMonster) return 1;
      game.PostMessage(game.GetCharacterNameText(c) + SJ("の魂が現れた！"), -1, 1);
      // One soul may mark a single monster, so an earlier mark is lifted before the new one is
      // set. Ally slots are skipped, as this branch never marks them.
      for (int s = ICharacterControl::kAllySlots; s < roster.GetUsedCount(); ++s)
        if (s != slot && roster.GetSlot(s).soulLink == soul) roster.GetSlot(s).soulLink = kNoId;
      c.soulLink = soul;
      // The link runs both ways: the monster knows the soul, and the still empty soul keeps the
      // monster's id in slots[0], a field that SoulHeartOf reads as abilities once a monster is
      // inside.
      items.GetItem(soul).slots[0] = c.id;
      game.PlaySE(se::kSoulCapture);
      return 1;
    }
    default:
      itemuse::DisposeUsedItem(game, soul);
      return 0;
  }
}

int RunPossess(CActionQueue& queue, SGameResource& game) {
  const uint16_t soul = static_cast<uint16_t>(queue.Current().A);
  CCharacterControl& roster = CharactersOf(game);
  SPlayer& heroine = roster.GetPlayer();
  switch (queue.GetFrame()) {
    case 0:
      // Checked before the pose and the lift, so an empty soul ends the action with nothing
      // changed.
      if (!IsSoulHoldingMonster(ItemsOf(game).Get(soul))) return 0;
      heroine.SetMotion(characters::kMotionUseSoul, -1);
      game.PlaySE(se::kPotInOut);
      LiftFromHeroineCell(game, soul);
      return 1;
    case 1:
      if (itemuse::RefuseSealedItem(game, soul, "")) return 0;
      // Any result but 0 means failure. Either way the next frame disposes of the soul.
      if (roster.TransformPlayerWithHeart(SoulHeartOf(game, ItemsOf(game).Get(soul)), soul, game) != 0)
        game.PostMessage(SJ("しかし 憑依できなかった。"), -1, 1);
      else
        game.AddEffect(heroine.GetX(), heroine.GetY(), burst::kPossession);
      return 1;
    default:
      itemuse::DisposeUsedItem(game, soul);
      return 0;
  }
}

void InstallHandlers(CActionQueue& queue) {
  queue.SetHandler(kUseHeart, &RunUseHeart);
  queue.SetHandler(kUseWing, &RunUseWing);
  // The three kinds share one handler, which reads entry.kind to tell use, landing and wall apart.
  queue.SetHandler(kReleaseUsed, &RunSoulRelease);
  queue.SetHandler(kReleaseLanded, &RunSoulRelease);
  queue.SetHandler(kReleaseAgainstWall, &RunSoulRelease);
  queue.SetHandler(kCallAlly, &RunCallAlly);
  queue.SetHandler(kCaptureSoul, &RunCaptureSoul);
  queue.SetHandler(kPossess, &RunPossess);
}

}  // namespace soulactions

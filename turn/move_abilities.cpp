/*
 * Carries out skills that move characters or items: blows that push, warps, pulls, throws and
 * thefts. The queue calls a handler frame after frame with the same entry; a non-zero return asks
 * for another frame and 0 ends the skill. Between calls a handler keeps its state in the entry: A
 * is the user's slot, B the target's, and E and values hold what a later frame needs. Melee hits,
 * trips and item flights are pushed onto the consequence queue, not carried out on the spot.
 * InstallMoveAbilities binds the handlers to their ability numbers.
 */
#include "turn/move_abilities.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "characters/character.h"
#include "characters/character_control.h"
#include "characters/condition_inflict.h"
#include "floor/map_control.h"
#include "game/ability_ids.h"
#include "game/death_causes.h"
#include "game/game_resource.h"
#include "game/item_flags.h"
#include "game/sound_ids.h"
#include "game/spell_circle_ids.h"
#include "items/item.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "tables/appear_item.h"
#include "tables/no_id.h"
#include "turn/ability_support.h"
#include "turn/ability_table.h"
#include "turn/action_queue.h"
#include "turn/attack_actions.h"
#include "turn/falling_items.h"
#include "turn/flight_path.h"
#include "turn/movement_actions.h"
#include "turn/throwing.h"
#include "turn/turn_ids.h"

using namespace abilityfx;

namespace abilities {

namespace {

// The eight neighbour cells of a cell.

// The target turns a blow back: ability 374, or the heroine's charm of return works.
bool TurnsBack(SGameResource& game, SCharacter& target) {
  // The ability is tested first, so the charm is not tried for a heroine who already turns blows
  // back by herself.
  if (CountOf(target, ability::kSendsBack) > 0) return true;
  return IsHeroine(game, target) && game.TryCharm(item_kind::kSendBackCharm, true);
}

// Placing a member of a group warp on its new cell.
void PlaceWarped(SGameResource& game, SCharacter& member, int slot, const SPoint& from, const SPoint& to,
                 const SCharacter& user, const SCharacter& target, bool withSound) {
  // The group warp has set the member to (-1, -1) by now. Its old cell is restored first so that
  // MoveTo starts from there and not from outside the map.
  member.x = from.x;
  member.y = from.y;
  member.MoveTo(to.x, to.y);
  Pose(member, characters::kMotionHighJump, -1);
  member.FaceToward(target.x, target.y);
  // The warp is announced once for the whole group, through the user; the other members move
  // without a message.
  if (&member == &user) Post(game, NameOf(game, member) + SJ("は　ワープした！"), withSound ? 49 : -1);
  // Members of a group not led by an ally wake up and have their action count cleared. Allies keep
  // both values.
  if (user.GetKind() != characters::kKindAlly) {
    member.actionCount = 0;
    member.sleepDepth = 0;
  }
  member.destinationX = target.x;
  member.destinationY = target.y;
  (void)slot;
}

}  // namespace

// ---------------------------------------------------------------- 392 knock-back blow
int SkillKnockBack(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  // Frame 0 queues the knock-back, frame 1 the trip, frame 2 only waits, and frame 3 gives the
  // target its old facing back. With an ability count of 2 the knock-back is queued with 2 and 5 *
  // 2 = 10.
  SActionEntry& entry = queue.Current();
  const int frame = queue.GetFrame();
  const int n = CountOf(user, ability::kKnockBackBlow);
  if (frame == 0) {
    Pose(user, characters::kMotionMonsterWave, 16);
    game.PlaySE(se::kKnockBackBlow);
    if (target == nullptr) return 0;
    // The target is turned to the user's direction for the push, so its own facing has to be kept
    // in E until the last frame.
    entry.E = target->direction;
    target->SetDirection(user.direction);
    ConsequenceQueueOf(game).PushKnockback(entry.B, user.direction, n, entry.A, 5 * n);
    RecordHit(game, user, *target);
    return 1;
  }
  // A target defeated by the knock-back ends the skill here, before the trip is queued or its
  // facing restored.
  if (target == nullptr || target->IsDefeated()) return 0;
  if (frame == 1) {
    ConsequenceQueueOf(game).PushTrip(entry.B);
    return 1;
  }
  if (frame == 2) return 1;
  target->SetDirection(entry.E);
  if (IsHeroine(game, user)) return 0;
  LookForTarget(game, user, *target);
  return 0;
}

// ---------------------------------------------------------------- 394 group warp
int SkillGroupWarp(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  // Frame 0 moves the whole group and lists the slots in the entry's values; frame 1 goes through
  // that list and applies the fire pillars at the new cells.
  SActionEntry& entry = queue.Current();
  const int frame = queue.GetFrame();
  CCharacterControl& roster = CharactersOf(game);
  // This still asks for a second frame. The entry's values are left as they were, so no member is
  // added for the fire pillar loop.
  if (frame == 0 && target == nullptr) {
    Post(game, SJ("しかし ワープできなかった。"));
    Pose(user, characters::kMotionUseAbility, 24);
    return 1;
  }
  if (frame == 0) {
    const bool allyParty = user.GetKind() == characters::kKindAlly;
    // The user comes first in the list and so gets the first choice of the cells around the
    // target.
    std::vector<int> members{SlotOf(game, user)};
    if (allyParty) {
      if (!IsHeroine(game, user)) members.push_back(kHeroine);
      for (int slot = 0; slot < ICharacterControl::kAllySlots; ++slot)
        if (&roster.GetSlot(slot) != &user && roster.GetSlot(slot).GetKind() == characters::kKindAlly)
          members.push_back(slot);
    } else {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if (dx == 0 && dy == 0) continue;
          const int slot = roster.FindLivingSlotAt(user.x + dx, user.y + dy);
          // Only living monsters next to the user come along; the heroine is passed over even when
          // she stands beside it.
          if (slot == -1 || slot == kHeroine) continue;
          if (roster.GetSlot(slot).GetKind() == characters::kKindMonster) members.push_back(slot);
        }
    }
    // Everyone leaves the map for the moment, so that they do not block each other.
    std::vector<SPoint> home;
    for (int slot : members) {
      SCharacter& member = CharacterOf(game, slot);
      home.push_back({member.x, member.y});
      member.x = -1;
      member.y = -1;
    }
    // The order begins with the cell the target faces, then the one behind it, the two sides and
    // the diagonals. An ally's party has every direction turned by 4 and so begins behind. For a
    // target facing 2 the order is 2, 6, 0, 4, 1, 5, 7, 3, and for allies 6, 2, 4, 0, 5, 1, 3, 7.
    // The & 7 also brings negative values into 0 to 7.
    const int e = target->direction;
    std::vector<int> directions{e, e - 4, e - 2, e + 2, e - 1, e + 3, e - 3, e + 1};
    for (int& d : directions) d = (d + (allyParty ? 4 : 0)) & 7;
    std::vector<bool> placed(members.size(), false);
    // The position in the direction list is shared by all members and only moves forward: a cell
    // that was taken or refused is not tried again for the next member. At most eight members can
    // land around the target.
    int p = 0;
    for (size_t i = 0; i < members.size() && p <= 7; ++i) {
      SCharacter& member = CharacterOf(game, members[i]);
      while (p <= 7) {
        const SPoint cell = Neighbour(target->x, target->y, directions[static_cast<size_t>(p)]);
        ++p;
        if (!IsFreeCellFor(game, members[i], cell.x, cell.y)) continue;
        PlaceWarped(game, member, members[i], home[i], cell, user, *target, true);
        entry.values.push_back(members[i]);
        placed[i] = true;
        break;
      }
    }
    // Whoever found no cell around the target is placed near its old cell. Members not yet handled
    // are still off the map, so their old cells do not count as taken by them.
    for (size_t i = 0; i < members.size(); ++i) {
      if (placed[i]) continue;
      SCharacter& member = CharacterOf(game, members[i]);
      int x = -1, y = -1;
      if (!roster.FindPlacementCell(game, members[i] == kHeroine ? -1 : members[i], home[i].x, home[i].y, 0,
                                    x, y)) {
        // With no cell to be had, the member goes back to where it stood and a warp is queued to
        // settle it.
        member.x = home[i].x;
        member.y = home[i].y;
        game.EnqueueWarp(static_cast<uint16_t>(members[i]), 2, false, true);
      } else {
        PlaceWarped(game, member, members[i], home[i], {x, y}, user, *target, false);
      }
      // Members placed by this second loop join the list too, so the next frame covers the whole
      // group.
      entry.values.push_back(members[i]);
    }
    return 1;
  }
  for (int slot : entry.values) {
    const SCharacter& member = CharacterOf(game, slot);
    ApplyFirePillar(game, member.x, member.y, false);
  }
  return 0;
}

// ---------------------------------------------------------------- 395 pull
int SkillPull(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  // Frame 0 drags the target to a cell beside the user, frame 1 applies a fire pillar at the
  // target's cell, and frame 2 strikes if the target can be attacked from there.
  SActionEntry& entry = queue.Current();
  const int frame = queue.GetFrame();
  if (target == nullptr) return 0;
  if (frame == 0) {
    // An immovable target does not end the skill: the later frames still run, so a target already
    // within reach is struck all the same.
    if (target->IsImmovable(game, false)) {
      Post(game, SJ("しかし 引き寄せられなかった。"));
      return 1;
    }
    // A target held at its cell or bound by its shadow ends the skill without a message and
    // without the strike.
    if (target->IsHeldAtCell() || target->bad.shadowBind != 0) return 0;
    int landingDirection = -1;
    SPoint landing{-1, -1};
    for (int i = 1; i <= 8; ++i) {
      // The search fans out from the user's facing, alternating sides: offsets 0, -1, +1, -2, +2,
      // -3, +3, -4. A user facing 2 tries 2, 1, 3, 0, 4, 7, 5, 6. The first cell with terrain
      // above 4 and nobody on it is taken, and no other is tried if the tests below refuse it.
      const int d = (user.direction + ((i & 1) != 0 ? 1 : -1) * (i / 2)) & 7;
      const SPoint cell = Neighbour(user.x, user.y, d);
      if (OnGrid(cell.x, cell.y) && game.map->GetCell(cell.x, cell.y).terrain > 4 &&
          !CharactersOf(game).IsCellTaken(cell.x, cell.y, -1)) {
        landing = cell;
        landingDirection = d;
        break;
      }
    }
    if (landingDirection == -1) return 0;
    const SPoint old{target->x, target->y};
    // The target is put on the landing cell just long enough to ask whether the user could attack
    // it there. It must be back on its old cell before MoveTo, so that the move starts from the
    // right place.
    target->x = landing.x;
    target->y = landing.y;
    const bool strikable = user.CanAttackInDirection(landingDirection, game, false);
    target->x = old.x;
    target->y = old.y;
    const bool fits = IsFreeCellFor(game, entry.B, landing.x, landing.y);
    if (strikable && fits) {
      target->MoveTo(landing.x, landing.y);
      Pose(*target, 20, -1);
      Post(game, NameOf(game, *target) + SJ("は　引き寄せられた！"));
      Pose(user, characters::kMotionUseAbility, 16);
      user.rememberedOpponents[1] = target->id;
      // A pulled heroine now sees from another cell, so the explored part of the map is brought up
      // to date as well.
      if (IsHeroine(game, *target)) {
        game.AddPlayerAttacker(user.id);
        MapOf(game).UpdateExplored(target->x, target->y);
      }
    } else {
      Post(game, SJ("しかし 引き寄せられなかった。"));
    }
    return 1;
  }
  if (frame == 1) {
    ApplyFirePillar(game, target->x, target->y, false);
    return 1;
  }
  // This is tested anew and does not depend on the pull having worked; a target that is out of
  // reach by now is left alone.
  if (frame == 2 && user.CanAttack(*target, game, false)) {
    Pose(user, characters::kMotionStrike, -1);
    game.PlayAttackSound(user);
    PushMeleeHit(ConsequenceQueueOf(game), entry.A, entry.B, target->x, target->y, true);
  }
  return 0;
}

// ---------------------------------------------------------------- 396 dash strike
int SkillDashStrike(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  // Frame 0 jumps onto the target's own cell, frame 1 settles the blow, frame 2 queues a warp to
  // part the two, and frame 3 turns the user back to the target.
  SActionEntry& entry = queue.Current();
  const int frame = queue.GetFrame();
  if (frame == 0) {
    game.PlaySE(se::kDashStrike);
    if (target != nullptr) {
      // The facing is set before the move, because once both stand on the same cell there is no
      // direction between them.
      user.FaceToward(target->x, target->y);
      user.MoveTo(target->x, target->y);
      Pose(user, characters::kMotionHighJump, 24);
      user.destinationX = target->x;
      user.destinationY = target->y;
    } else {
      // Without a target the user advances one cell if the step is allowed, and frame 1 ends the
      // skill. No warp is needed then, since the cell was not shared.
      if (user.CanStep(user.direction, game, false)) {
        const SPoint ahead = Neighbour(user.x, user.y, user.direction);
        user.MoveTo(ahead.x, ahead.y);
      }
      Pose(user, characters::kMotionHighJump, 24);
    }
    return 1;
  }
  if (frame == 1) {
    if (target == nullptr) return 0;
    // Turning the blow back comes before the hit check, so in that case no hit is tested and no
    // melee hit is queued. The attack is recorded in all three outcomes.
    if (TurnsBack(game, *target)) {
      Post(game, SJ("しかし 跳ね返した！"));
    } else if (game.CheckAttackHits(user, *target)) {
      PushMeleeHit(ConsequenceQueueOf(game), entry.A, entry.B, user.x, user.y, false);
    } else {
      Post(game, SJ("攻撃は 外れた。"), se::kMiss);
    }
    RecordHit(game, user, *target);
    return 1;
  }
  if (frame == 2) {
    // The user still stands on the target's cell, hit or miss; this warp gets it off.
    game.EnqueueWarp(static_cast<uint16_t>(entry.A), 2, false, true);
    return 1;
  }
  if (target != nullptr) user.FaceToward(target->x, target->y);
  return 0;
}

// ---------------------------------------------------------------- 401, 402 steal gold
int SkillStealGold(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  SActionEntry& entry = queue.Current();
  const bool heroineUser = IsHeroine(game, user);
  // A user with this ability first looks for money under its own feet and throws it, with or
  // without a target. When no money lies there, the handler goes on to the theft below.
  if (CountOf(user, ability::kThrowsGold) > 0) {
    if (Covered(game, circle::kItemsStayInHand, user)) {
      if (heroineUser) Post(game, SJ("しかし できなかった。"));
      return 0;
    }
    const SMapCell& cell = game.map->GetCell(user.x, user.y);
    if (cell.object == IMapControl::kObjectItem && game.items->GetCategory(cell.objectValue) == item_category::kMoney) {
      PushThrow(TurnQueueOf(game), game, cell.objectValue, entry.A);
      if (!heroineUser && user.GetKind() != characters::kKindAlly)
        Post(game, NameOf(game, user) + SJ("は\n") + SJ("お金を投げてきた！"), -1, 0);
      return 0;
    }
  }
  if (target == nullptr) {
    game.PlaySE(se::kTheft);
    Pose(user, characters::kMotionUseAbility, 8);
    return 0;
  }
  if (queue.GetFrame() == 0 && Covered(game, circle::kItemsStayInHand, *target)) {
    Pose(user, characters::kMotionUseAbility, 8);
    game.PlaySE(se::kTheft);
    if (heroineUser) Post(game, SJ("しかし 盗めなかった。"));
    return 0;
  }
  if (!user.CanAttackInDirection(user.direction, game, false)) return 0;
  Pose(user, characters::kMotionUseAbility, 8);
  // Each count of the ability is worth 400 gold: a count of 2 gives 800, and a heroine with 300
  // gold loses min(800, 300) = 300.
  int amount = 400 * CountOf(user, ability::kStealGold);
  if (target->GetKind() == characters::kKindHeroine) {
    amount = std::min(amount, static_cast<int>(game.gold));
    // An empty purse fails with the same message and sound as a shield that guards against theft.
    if (amount <= 0 || game.CountShieldAbility(ability::kTheftGuard) >= 1) {
      Post(game, SJ("しかし 盗めなかった。"), se::kTheft);
      return 0;
    }
    user.rememberedOpponents[1] = target->id;
    game.AddGold(-amount);
    game.AddPlayerAttacker(user.id);
  } else {
    user.rememberedOpponents[1] = target->id;
    if (IsBoxOrObject(*target)) return 0;
    // heldItem has three states: a real id, kNoId for an item not yet decided, and -1 for nothing.
    // Only the undecided item can turn into gold, and it becomes -1 afterwards, so the same
    // character cannot be robbed twice.
    if (target->heldItem != kNoId) {
      Post(game, SJ("しかし 盗めなかった。"), se::kTheft);
      return 0;
    }
    target->heldItem = -1;
  }
  const uint16_t money = ItemsOf(game).CreateGold(game, amount);
  if (money == kNoId) return 0;
  Post(game, NameOf(game, user) + SJ("は\n") + ItemNameOf(game, money) + SJ("を盗んだ！"), se::kTheft);
  // The stolen gold is a real item that flies from the target's cell to the user's; it is not
  // added to a purse here.
  PushItemLanding(ConsequenceQueueOf(game), money, target->x, target->y, user.x, user.y, false, false);
  return 0;
}

// ---------------------------------------------------------------- 408, 410 steal items
namespace {

// The loot of a monster or ally target; 0xFFFF none.
uint16_t LootOfCharacter(SGameResource& game, SCharacter& target, bool equipment) {
  CItemControl& items = ItemsOf(game);
  uint16_t loot = kNoId;
  // A real item is taken as it is, an undecided one (kNoId) is created now, and -1 yields nothing.
  // The target is left with -1 whatever happens, even if the creation failed.
  if (target.HasHeldItem()) {
    loot = static_cast<uint16_t>(target.heldItem);
  } else if (target.heldItem == kNoId) {
    if (!equipment) {
      loot = items.CreateFloorAppearItem(game);
    } else {
      SAppearItem& table = game.dungeonData.item.floorItems;
      // A coin toss decides whether a shield or a weapon is tried first. If neither kind can be
      // created, an ordinary floor item takes its place, so a theft of equipment can bring
      // something else from a monster.
      const int first = game.rand.Get(2) == 0 ? item_category::kShield : item_category::kWeapon;
      const int second = first == item_category::kShield ? item_category::kWeapon : item_category::kShield;
      loot = items.CreateFromAppearEntry(game, table.ChooseOfKind(first, game.rand));
      if (loot == kNoId) loot = items.CreateFromAppearEntry(game, table.ChooseOfKind(second, game.rand));
      if (loot == kNoId) loot = items.CreateFloorAppearItem(game);
    }
  }
  target.heldItem = -1;
  return loot;
}

// Items of these two categories are not put into the theft bag; they are stolen alone or passed
// over.
bool IsPotLike(int category) { return category == item_category::kPot || category == item_category::kSoul; }

}  // namespace

int SkillStealItems(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  // Frame 0 picks the loot and hands it to the user; frame 1, reached only after a successful
  // theft, changes the thief's speed and queues its warp. Two abilities share this handler, and
  // the one in use decides between equipped and unequipped items.
  SActionEntry& entry = queue.Current();
  const int frame = queue.GetFrame();
  const bool heroineUser = IsHeroine(game, user);
  const bool equipment = user.GetUsingSkill() == ability::kStealEquipment;
  if (target == nullptr) {
    Pose(user, characters::kMotionUseAbility, 8);
    game.PlaySE(se::kTheft);
    return 0;
  }
  if (frame == 0) {
    if (Covered(game, circle::kItemsStayInHand, *target)) {
      Pose(user, characters::kMotionUseAbility, 8);
      game.PlaySE(se::kTheft);
      if (heroineUser) Post(game, SJ("しかし 盗めなかった。"));
      return 0;
    }
    // A character can hold one item, so a thief already carrying something gives up before the
    // gesture. The heroine is exempt because her loot goes to the bag.
    if (!heroineUser && user.HasHeldItem()) return 0;
    game.PlaySE(se::kTheft);
    Pose(user, characters::kMotionUseAbility, 8);
    CItemControl& items = ItemsOf(game);
    uint16_t loot = kNoId;
    std::vector<uint16_t> taken;
    if (!IsHeroine(game, *target)) {
      if (CharactersOf(game).FindLivingSlotAt(target->x, target->y) == -1) {
        Post(game, SJ("しかし　何も盗めなかった。"));
        return 0;
      }
      loot = LootOfCharacter(game, *target, equipment);
      if (loot == kNoId) {
        Post(game, SJ("しかし　何も盗めなかった。"));
        return 0;
      }
    } else {
      // At least one item is wanted even when the user has no count of this ability, as can happen
      // when it steals equipment.
      const int wanted = std::max(1, CountOf(user, ability::kStealItems));
      std::vector<int> slots;
      for (int slot = 0; slot < SGameResource::kBagSize; ++slot)
        if (game.bag[static_cast<size_t>(slot)] != kNoId) slots.push_back(slot);
      // The shuffle comes before the shield test, so it draws from game.rand even when the theft
      // is then refused. Swapping the two would shift the later random results.
      ShuffleInPlace(game.rand, slots);
      if (game.CountShieldAbility(ability::kTheftGuard) > 0) {
        Post(game, SJ("しかし　何も盗まれなかった。"));
        return 0;
      }
      uint16_t container = kNoId;
      bool first = true;
      std::vector<int> takenSlots;
      for (int slot : slots) {
        const uint16_t item = game.bag[static_cast<size_t>(slot)];
        const bool equipped = item == game.weapon || item == game.shield;
        // The equipment theft looks only at the weapon and shield in use, and the other theft only
        // at what is left.
        if (equipment != equipped) continue;
        const bool pot = IsPotLike(items.GetCategory(item));
        // The first fitting item decides the form of the theft: a pot is taken alone, anything
        // else opens a theft bag that collects the items. With 3 wanted and the order plain, pot,
        // plain, plain, the bag gets the three plain items and the pot is skipped; were the pot
        // first, it alone would go.
        if (first) {
          first = false;
          if (pot) {
            loot = item;
            takenSlots.push_back(slot);
            break;
          }
          container = items.CreateItem(game, item_kind::kTheftBag, true);
          // If no bag can be created, the theft falls back to this single item.
          if (container == kNoId) {
            loot = item;
            takenSlots.push_back(slot);
            break;
          }
          // The bag's value counts its filled slots and is also the index of the next free one, so
          // it has to start at 0.
          items.GetItem(container).value = 0;
          loot = container;
        } else if (pot) {
          continue;
        }
        SItem& box = items.GetItem(container);
        if (box.value >= static_cast<int>(box.slots.size())) break;
        box.slots[static_cast<size_t>(box.value)] = item;
        ++box.value;
        taken.push_back(item);
        takenSlots.push_back(slot);
        if (static_cast<int>(taken.size()) >= wanted) break;
      }
      // Taken out of the bag from the highest slot down, so the slots stay valid.
      std::sort(takenSlots.rbegin(), takenSlots.rend());
      for (int slot : takenSlots) items.TakeBagItem(game, slot, false);
      // A bag into which nothing was put is deleted again, and the theft counts as failed.
      if (loot != kNoId && container != kNoId && taken.empty()) {
        items.DeleteItem(game, container);
        loot = kNoId;
      }
      if (loot == kNoId) {
        Post(game, SJ("しかし　何も盗まれなかった。"));
        return 0;
      }
    }
    if (heroineUser) {
      // When the heroine's bag does not accept the loot, it is dropped at the target's cell
      // instead of being lost.
      if (items.AddToBag(game, loot, true) != 0)
        PushDropItem(ConsequenceQueueOf(game), loot, target->x, target->y, true, false);
    } else {
      user.heldItem = loot;
    }
    // Loot taken without a theft bag is not in the list yet. Adding it here lets one loop report
    // both cases; with a bag, the contents are named and not the bag.
    if (taken.empty()) taken.push_back(loot);
    for (size_t i = 0; i < taken.size(); ++i) {
      std::string text = ItemNameOf(game, taken[i]) + SJ("を盗んだ！");
      if (i == 0 && !heroineUser) text = NameOf(game, user) + SJ("は\n") + text;
      Post(game, text, -1, heroineUser ? 1 : -1);
    }
    return 1;
  }
  if (frame == 1) {
    // The count of the ability sets the thief's pace for its escape: 2 leaves it unchanged, 3
    // speeds it up once, 4 twice, and any other count, 1 included, slows it down.
    switch (CountOf(user, ability::kStealItems)) {
      case 2: break;
      case 3: GrantSpeedUp(game, entry.A); break;
      case 4:
        GrantSpeedUp(game, entry.A);
        GrantSpeedUp(game, entry.A);
        break;
      default: InflictSlowDown(game, entry.A); break;
    }
    ConsequenceQueueOf(game).PushWarp(entry.A);
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------- 409 take the item underfoot
int SkillTakeUnderfoot(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter*) {
  // The theft is done in frame 0; the return of 1 at the end leads to one more call, which this
  // test ends. The target plays no part.
  if (queue.GetFrame() != 0 || user.HasHeldItem()) return 0;
  SMapCell& cell = game.map->GetCell(user.x, user.y);
  if (cell.object != IMapControl::kObjectItem) return 0;
  const uint16_t item = cell.objectValue;
  // Goods of a shop are left where they lie.
  if ((game.items->GetFlags(item) & item_flag::kShopGoods) != 0) return 0;
  user.heldItem = item;
  // The item now belongs to the user, so the cell must forget it completely. Otherwise the same
  // item would be both held and on the floor.
  cell.object = 0;
  cell.objectKnown = 0;
  cell.objectValue = 0;
  cell.objectCounter = 0;
  cell.automapMark = 0;
  cell.objectChanged = 1;
  ConsequenceQueueOf(game).PushWarp(queue.Current().A);
  Post(game, NameOf(game, user) + SJ("は\n") + ItemNameOf(game, item) + SJ("を盗んだ！"));
  return 1;
}

// ---------------------------------------------------------------- 417 throw a character
int SkillThrowCharacter(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  // Frame 0 lifts the target onto the user's cell, frame 1 picks a landing cell and throws, frame
  // 2 settles what it meets there, frame 3 deals with a throw that was turned back, frame 4 frees
  // the target's position and frame 5 applies a fire pillar.
  SActionEntry& entry = queue.Current();
  int frame = queue.GetFrame();
  const int n = CountOf(user, ability::kThrowTarget);
  // A count of 1 reaches 4 cells with damage unit 5, a count of 3 reaches 8 cells with unit 15.
  const int reach = 2 * n + 2;
  const int unit = 5 * n;
  if (target == nullptr) {
    Pose(user, characters::kMotionUseAbility, 16);
    game.PlaySE(se::kCharacterThrown);
    return 0;
  }
  if (frame == 0) {
    game.PlaySE(se::kCharacterThrown);
    if (target->IsImmovable(game, false)) {
      Pose(user, characters::kMotionUseAbility, 16);
      Post(game, SJ("しかし 投げられなかった。"));
      return 0;
    }
    target->MoveTo(user.x, user.y);
    Pose(*target, 48, -1);
    Pose(user, characters::kMotionUseAbility, 16);
    Post(game, NameOf(game, user) + SJ("は\n") + NameOf(game, *target) + SJ("を 放り投げた！"), -1, 0);
    return 1;
  }
  if (frame == 1) {
    if (Covered(game, circle::kItemsStayInHand, *target)) {
      if (IsHeroine(game, user)) Post(game, SJ("しかし できなかった。"));
      // The target was already lifted onto the user's cell in frame 0, so giving up now needs a
      // warp to part them.
      game.EnqueueWarp(static_cast<uint16_t>(entry.B), 2, true, false);
      return 0;
    }
    std::vector<SPoint> candidates;
    // The whole square within reach is searched for traps, warps and pillars. These come first:
    // characters are considered only when no such cell exists.
    for (int y = user.y - reach; y <= user.y + reach; ++y)
      for (int x = user.x - reach; x <= user.x + reach; ++x) {
        if (!OnGrid(x, y) || (x == user.x && y == user.y)) continue;
        const uint8_t object = game.map->GetCell(x, y).object;
        if (object == IMapControl::kObjectTrap || object == IMapControl::kObjectWarp ||
            object == IMapControl::kObjectPillar)
          candidates.push_back({x, y});
      }
    if (candidates.empty()) {
      const bool userOnHeroineSide = user.GetKind() == characters::kKindHeroine || user.GetKind() == characters::kKindAlly;
      auto consider = [&](int slot) {
        SCharacter& c = CharacterOf(game, slot);
        if (!c.IsPresent() || c.monsterType == kNoId || &c == &user || &c == target) return;
        // The distance is the larger of the two axis differences, which gives the same square as
        // the search above.
        if (GetChebyshevDistance(user.x, user.y, c.x, c.y) > reach) return;
        if (c.IsInvisibleTo(game) && !TracksAndSees(game, c, user)) return;
        const bool onHeroineSide = c.GetKind() == characters::kKindHeroine || c.GetKind() == characters::kKindAlly;
        // A user on the heroine's side does not throw at that side. Other users have no such
        // limit, so a monster may throw the target at another monster.
        if (userOnHeroineSide && onHeroineSide) return;
        candidates.push_back({c.x, c.y});
      };
      for (int slot = 0; slot < ICharacterControl::kSlots; ++slot) consider(slot);
      consider(kHeroine);
    }
    SPoint landing;
    if (!candidates.empty()) {
      // After the shuffle the first cell outside a monster house is taken; if all of them lie
      // inside one, the first of the shuffled list stands.
      ShuffleInPlace(game.rand, candidates);
      landing = candidates.front();
      for (const SPoint& cell : candidates)
        if (MapOf(game).IsInMonsterHouseRoom(cell.x, cell.y) == 0) {
          landing = cell;
          break;
        }
    } else {
      int range = reach;
      // With nothing to aim at, the target simply flies along the user's facing.
      landing = TraceFlightPath(game, range, user.x, user.y, user.direction, false, true);
    }
    target->MoveTo(landing.x, landing.y);
    Pose(*target, 49, 32);
    Pose(user, characters::kMotionStrike, -1);
    // The user turns to the landing cell first, because the next line derives the target's facing
    // from it: opposite to the user's, so it looks back at the thrower.
    user.FaceToward(landing.x, landing.y);
    target->SetDirection(user.direction + 4);
    if (IsHeroine(game, *target)) MapOf(game).UpdateExplored(target->x, target->y);
    return 1;
  }
  if (frame == 2) {
    const SPoint cellAt{target->x, target->y};
    // The target is taken off the map for a moment, because otherwise the search for another
    // occupant could find the thrown character itself.
    target->x = -1;
    target->y = -1;
    const int other = FindOccupant(game, cellAt.x, cellAt.y);
    target->x = cellAt.x;
    target->y = cellAt.y;
    const SMapCell& cell = game.map->GetCell(cellAt.x, cellAt.y);
    // The cases exclude each other in this order: terrain of 2 or less hurts the target by 10 per
    // count, then a pillar, then a character standing there, and only a cell without these can set
    // off a trap.
    if (cell.terrain <= 2) {
      game.ApplyDamage(entry.B, game.CalcDirectDamage(10 * n, false, *target), entry.A, death_cause::kMonster, false, false, false);
    } else if (cell.object == IMapControl::kObjectPillar) {
      ApplyFirePillar(game, cellAt.x, cellAt.y, false);
    } else if (other != -1) {
      SCharacter& struck = CharacterOf(game, other);
      // A turned-back throw sends the target to the user's cell without damage for now. E keeps
      // the slot of whoever sent it back, which the next frame names as the source of the damage.
      if (TurnsBack(game, struck)) {
        target->MoveTo(user.x, user.y);
        Pose(*target, 49, 32);
        Pose(user, characters::kMotionStrike, -1);
        entry.E = other;
      } else {
        game.ApplyDamage(other, game.CalcDirectDamage(unit, false, struck), entry.A, death_cause::kMonster, false, false, false);
        game.ApplyDamage(entry.B, game.CalcDirectDamage(unit, false, *target), entry.A, death_cause::kMonster, false, false, false);
      }
    } else {
      game.TriggerTrapUnder(entry.B == kHeroine ? -1 : entry.B, true);
    }
    return 1;
  }
  if (frame == 3) {
    // Sharing the user's cell is the sign that the throw was turned back: both then take the unit
    // damage. Otherwise nothing is due in this frame, and the handler goes straight on to frame 4
    // within the same call.
    if (target->x == user.x && target->y == user.y) {
      game.ApplyDamage(entry.A, game.CalcDirectDamage(unit, false, user), entry.E, death_cause::kMonster, false, false, false);
      game.ApplyDamage(entry.B, game.CalcDirectDamage(unit, false, *target), entry.E, death_cause::kMonster, false, false, false);
      return 1;
    }
    queue.SetFrame(4);
    frame = 4;
  }
  if (frame == 4) {
    if (!target->IsDefeated()) {
      const SPoint ahead = Neighbour(target->x, target->y, target->direction);
      const bool free = IsFreeCellFor(game, entry.B, ahead.x, ahead.y);
      // A target stuck in terrain below 3 steps out along its facing, which after a throw points
      // back to the thrower, provided that cell is free. In all other cases a warp finds it a
      // place of its own, which also separates it from a character it landed on.
      if (game.map->GetCell(target->x, target->y).terrain < 3 && free) {
        target->MoveTo(ahead.x, ahead.y);
        Pose(*target, 20, -1);
      } else {
        game.EnqueueWarp(static_cast<uint16_t>(entry.B), 2, true, false);
      }
      if (!IsHeroine(game, user)) LookForTarget(game, user, *target);
    }
    return 1;
  }
  ApplyFirePillar(game, target->x, target->y, false);
  return 0;
}

// ---------------------------------------------------------------- 421 sword dance
int SkillSwordDance(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  // Frame 0 announces the dance; each later frame up to n + 1 strikes at most one neighbour. A
  // count of 2 therefore gives up to three strikes, in frames 1, 2 and 3, and frame 4 ends the
  // skill.
  SActionEntry& entry = queue.Current();
  const int frame = queue.GetFrame();
  const int n = CountOf(user, ability::kSwordDance);
  if (frame == 0) {
    Post(game, NameOf(game, user) + SJ("は\n剣の舞を踊った！"), se::kSpin, 0);
    Pose(user, characters::kMotionUseAbility, 12);
    if (target != nullptr && IsHeroineInOwnForm(*target)) {
      // A heroine's shield can stop the dance before the first strike: a count of 1 makes it fail,
      // 2 or more puts the dancer to sleep.
      const int guard = game.CountShieldAbility(ability::kDanceGuard);
      if (guard >= 2) {
        InflictSleep(game, entry.A);
        return 0;
      }
      if (guard == 1) {
        Post(game, SJ("しかし 失敗した。"));
        return 0;
      }
    }
    return 1;
  }
  if (frame > n + 1) return 0;
  std::vector<int> directions{0, 1, 2, 3, 4, 5, 6, 7};
  // The directions are shuffled anew in each frame, so the same neighbour can be struck more than
  // once. The draw is made even when nobody stands near.
  ShuffleInPlace(game.rand, directions);
  CCharacterControl& roster = CharactersOf(game);
  for (int d : directions) {
    const SPoint cell = Neighbour(user.x, user.y, d);
    const int slot = roster.FindCharacterAt(cell.x, cell.y);
    if (slot == -1) continue;
    SCharacter& c = CharacterOf(game, slot);
    // Sides are not compared here: apart from boxes and the defeated, any neighbour the user can
    // perceive and attack may be struck, its own allies included.
    if (c.GetKind() == characters::kKindBox || c.IsDefeated()) continue;
    if (c.IsInvisibleTo(game) && !TracksAndSees(game, c, user)) continue;
    if (!user.CanAttackInDirection(d, game, false)) continue;
    user.SetDirection(d);
    Pose(user, characters::kMotionStrike, -1);
    game.PlayAttackSound(user);
    if (game.CheckAttackHits(user, c)) {
      PushMeleeHit(ConsequenceQueueOf(game), entry.A, slot, c.x, c.y, true);
    } else {
      game.PlaySE(se::kMiss);
      Post(game, SJ("攻撃は 外れた。"));
    }
    // A miss uses up the frame's strike just as a hit does. Without anyone to strike the frame
    // passes idle.
    break;
  }
  return 1;
}

// ---------------------------------------------------------------- 445, 446 knock an item away
int SkillKnockAwayItem(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  // Every path returns 0, so the skill is over within one frame; the item's flight runs from the
  // consequence queue.
  SActionEntry& entry = queue.Current();
  Pose(user, characters::kMotionUseAbility, 24);
  game.PlaySE(se::kItemKnockedAway);
  if (target == nullptr) return 0;
  if (queue.GetFrame() == 0 && Covered(game, circle::kItemsStayInHand, *target)) {
    if (IsHeroine(game, user)) Post(game, SJ("しかし できなかった。"));
    return 0;
  }
  const bool prefersPots = user.GetUsingSkill() == ability::kKnockPotAway;
  int range = CountOf(user, ability::kKnockItemAway);
  CItemControl& items = ItemsOf(game);
  uint16_t item = kNoId;
  if (IsHeroine(game, *target)) {
    std::vector<int> slots;
    for (int slot = 0; slot < SGameResource::kBagSize; ++slot) {
      const uint16_t held = game.bag[static_cast<size_t>(slot)];
      // Weapon, shield and anything flagged as equipped stay with the heroine; only loose items
      // can be knocked away.
      if (held == kNoId || held == game.weapon || held == game.shield) continue;
      if ((items.GetFlags(held) & item_flag::kEquipped) != 0) continue;
      slots.push_back(slot);
    }
    if (slots.empty()) return 0;
    ShuffleInPlace(game.rand, slots);
    int chosen = slots.front();
    if (prefersPots) {
      // The pot ability takes the first pot in the shuffled order and then throws it with a fixed
      // range of 3. Without a pot in the bag, the randomly chosen item and the normal range
      // remain.
      for (int slot : slots)
        if (items.GetCategory(game.bag[static_cast<size_t>(slot)]) == item_category::kPot) {
          chosen = slot;
          range = 3;
          break;
        }
    }
    item = game.bag[static_cast<size_t>(chosen)];
    items.TakeBagItem(game, chosen, false);
  } else if (target->GetKind() == characters::kKindMonster) {
    // As with theft, -1 means nothing to lose and kNoId an item still to be created, for which the
    // pot ability tries a pot first. Either way the monster is left with nothing.
    if (target->heldItem == -1) return 0;
    if (target->heldItem == kNoId) {
      if (prefersPots)
        item = items.CreateFromAppearEntry(
            game, game.dungeonData.item.floorItems.ChooseOfKind(item_category::kPot, game.rand));
      if (item == kNoId) item = items.CreateFloorAppearItem(game);
    } else {
      item = static_cast<uint16_t>(target->heldItem);
    }
    target->heldItem = -1;
  } else {
    // Targets that are neither the heroine nor a monster, allies among them, lose nothing.
    return 0;
  }
  if (item == kNoId) return 0;
  // The item starts from the target's cell and flies in the direction the user faces, with the
  // user's slot passed along.
  PushThrowFromCell(ConsequenceQueueOf(game), item, target->x, target->y, user.direction, range, entry.A);
  RecordHit(game, user, *target);
  return 0;
}

}  // namespace abilities

// Three handlers are entered under two numbers each. The item theft and the item knock tell their
// two apart by the skill in use, so a new number bound to them would behave as the plain variant;
// the gold theft goes by the user's ability counts instead.
void InstallMoveAbilities(SAbilityTable& table) {
  table.Set(392, &abilities::SkillKnockBack);
  table.Set(394, &abilities::SkillGroupWarp);
  table.Set(395, &abilities::SkillPull);
  table.Set(396, &abilities::SkillDashStrike);
  table.Set(401, &abilities::SkillStealGold);
  table.Set(402, &abilities::SkillStealGold);
  table.Set(408, &abilities::SkillStealItems);
  table.Set(409, &abilities::SkillTakeUnderfoot);
  table.Set(410, &abilities::SkillStealItems);
  table.Set(417, &abilities::SkillThrowCharacter);
  table.Set(421, &abilities::SkillSwordDance);
  table.Set(445, &abilities::SkillKnockAwayItem);
  table.Set(446, &abilities::SkillKnockAwayItem);
}

/*
 * Implements six monster abilities as handlers that RunSkill calls once per frame with the user
 * and the target, the latter null when it is gone. Each takes its strength from the user's count
 * of the ability, and those lasting several frames keep cells, slots and the source of damage in
 * the queue entry. Burning, explosions, warps and knockbacks are pushed onto the consequence
 * queue, while damage and conditions are applied at once. The dance differs by leaving a command
 * for the heroine in game.forcedCommand.
 */
#include "turn/spell_abilities.h"

#include <vector>

#include "characters/character.h"
#include "characters/character_control.h"
#include "characters/condition_inflict.h"
#include "characters/monster_table.h"
#include "floor/map_control.h"
#include "game/ability_ids.h"
#include "game/death_causes.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/sound_ids.h"
#include "game/spell_circle_ids.h"
#include "game/monster_families.h"
#include "items/item.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "tables/weighted_pick.h"
#include "turn/ability_support.h"
#include "turn/ability_table.h"
#include "turn/action_queue.h"
#include "turn/effect_object.h"
#include "turn/flight_path.h"
#include "turn/run_events.h"
#include "turn/turn_ids.h"

using namespace abilityfx;

namespace abilities {

namespace {

// The breath's frame counter after its first frame, by kind.
constexpr int kBreathFrames[3] = {10, 20, 30};

}  // namespace

// The weights add up to 33, so result 0 comes up 8 times in 33 and result 5 only 3 times. The
// caller's switches rely on results from 0 to 5.
int DrawMysteryResult(SGameResource& game) { return PickWeighted({8, 7, 6, 5, 4, 3}, game.rand); }

int DrawBreathKind(SGameResource& game, int b, bool targetFrozen) {
  int kind = 0;
  // With b of 2, kinds 0 and 1 are equally likely. With 3, one chance in three and then one in two
  // of the rest give each kind a third. Other values of b start from kind 0.
  if (b == 2) {
    if (game.RandomChance(b - 1, 2)) kind = 1;
  } else if (b == 3) {
    if (game.RandomChance(1, 3)) kind = 1;
    else if (game.RandomChance(1, 2)) kind = 2;
  }
  // A frozen target turns kind 0 into 1, fire into cold, unless b is 1, which can only breathe
  // fire.
  if (kind == 0 && targetFrozen && b != 1) kind = 1;
  return kind;
}

// ---------------------------------------------------------------- 407 mystery spell
int SkillMysterySpell(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  SActionEntry& entry = queue.Current();
  const int frame = queue.GetFrame();
  if (frame == 0) {
    Post(game, NameOf(game, user) + SJ("は\nあやしげな呪文を唱えた！"), se::kStaffCharge);
    Pose(user, characters::kMotionUseAbility, 16);
    // The words and the pose come even without a target; the skill then ends after this frame.
    return target != nullptr ? 1 : 0;
  }
  if (target == nullptr) return 0;
  if (frame == 1) {
    const auto turnBack = [&] {
      entry.B = entry.A;
      game.PlaySE(se::kSentBack);
      return 1;
    };
    if (!IsHeroineInOwnForm(*target) && target->monsterType == kNoId)
      return target->GetKind() == characters::kKindObject ? turnBack() : 0;
    if (CountOf(*target, ability::kReflectsMagic) > 0) return turnBack();
    if (CountOf(*target, ability::kMagicProof) > 0) {
      Post(game, SJ("しかし 魔法は効かなかった。"));
      return 0;
    }
    if (IsHeroineInOwnForm(*target)) {
      const int guard = game.CountShieldAbility(ability::kMagicGuard);
      if (guard == 1) {
        Post(game, SJ("しかし 魔法は効かなかった。"));
        return 0;
      }
      if (guard == 2) {
        Post(game, NameOf(game, *target) + SJ("は 魔法を跳ね返した！"));
        return turnBack();
      }
    }
    Pose(*target, 12, -1);
    return 1;
  }
  if (frame == 2) {
    const int slot = entry.B;
    SCharacter& victim = CharacterOf(game, slot);
    const int result = DrawMysteryResult(game);
    const int n = CountOf(user, ability::kMysterySpell);
    // The count chooses the table and the draw its row. Counts of 2 and 3 have their own tables,
    // and any other count uses the last one.
    if (n == 2) {
      switch (result) {
        case 0: InflictSlowDown(game, slot); break;
        case 1: InflictConfusion(game, slot); break;
        case 2: game.ApplyDamage(slot, game.CalcDirectDamage(30, false, victim), entry.A, death_cause::kMonster, false, false, false); break;
        case 3:
          // Only the heroine in her own form is fed, and the text appears only if her fullness
          // really rose.
          if (IsHeroineInOwnForm(victim) && victim.AddFullness(5.0, false) > 0) Post(game, SJ("少し　お腹がふくれた。"));
          break;
        case 4: game.IncreaseMaxHp(slot, 10, true); break;
        default: GrantRecklessness(game, slot); break;
      }
    } else if (n == 3) {
      switch (result) {
        case 0: InflictSleep(game, slot); break;
        case 1: MorphCharacter(game, slot, 15); break;
        case 2: game.IncreaseDefense(slot, 10, true); break;
        case 3:
          // Only the heroine and allies lose a level; a monster's level stays.
          if (IsHeroine(game, victim)) game.ChangePlayerLevel(-1, game.GetFloorRules().levelCap, true);
          else if (victim.GetKind() == characters::kKindAlly) game.ChangeCharacterLevel(victim, -1);
          break;
        // Queued rather than done here, so the victim is still in place when RecordHit runs below.
        case 4: ConsequenceQueueOf(game).PushWarp(slot); break;
        default:
          // The base is half the current HP, rounded down: 37 HP gives 18 before CalcThunderDamage
          // adjusts it.
          game.ApplyDamage(slot, game.CalcThunderDamage(victim.hp / 2, false, victim), entry.A, death_cause::kMonster, false, false, false);
          AddEffect(game, 2, effect_kind::kThunder, victim.x, victim.y);
          game.PlaySE(se::kThunder);
          break;
      }
    } else {
      switch (result) {
        case 0:
          victim.bad.Clear();
          Post(game, NameOf(game, victim) + SJ("の体調が良くなった。"), se::kRecover);
          break;
        case 1:
          victim.ApplyParalysis(10, game);
          game.PlaySE(se::kParalysis);
          break;
        case 2: {
          const int direction = entry.B == entry.A ? user.direction + 4 : user.direction;
          ConsequenceQueueOf(game).PushKnockback(slot, direction & 7, 10, entry.A, 5);
          break;
        }
        case 3: game.RecoverHp(slot, 10, entry.A, false); break;
        case 4: GrantSpeedUp(game, slot); break;
        default: InflictBlindness(game, slot); break;
      }
    }
    // Reached after any result, so a helpful one such as healing is recorded as a hit too.
    RecordHit(game, user, victim);
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------- 416 fire whirl
int SkillFireWhirl(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  SActionEntry& entry = queue.Current();
  if (queue.GetFrame() != 0) return 0;
  // Monsters that aren't allies look for a circle next to them first, starting with the cell they
  // face: from direction 6 the order is 6, 7, 0, 1 and so on.
  if (!IsHeroine(game, user) && user.GetKind() != characters::kKindAlly) {
    for (int i = 0; i < 8; ++i) {
      const int d = (user.direction + i) & 7;
      const SPoint cell = Neighbour(user.x, user.y, d);
      if (game.map->GetCell(cell.x, cell.y).object == IMapControl::kObjectCircle) {
        user.SetDirection(d);
        user.targetId = kNoId;
        // Dropping the target makes the circle's cell, now straight ahead, the centre of the fire.
        target = nullptr;
        break;
      }
    }
    // With neither a target nor a circle ahead the skill ends before any pose or text.
    if (target == nullptr && game.map->GetCell(Neighbour(user.x, user.y, user.direction).x,
                                               Neighbour(user.x, user.y, user.direction).y)
                                     .object != IMapControl::kObjectCircle)
      return 0;
  }
  Pose(user, characters::kMotionUseAbility, 24);
  Post(game, NameOf(game, user) + SJ("は\n炎を巻き起こした！"), -1, 0);
  const int n = CountOf(user, ability::kFireWhirl);
  // The count raises the strength as well as the area: a base of 10 burns for 30 at a count of 3.
  const int strength = n * game.dungeonData.floor.firePillarBaseDamage;
  const SPoint centre = target != nullptr ? SPoint{target->x, target->y} : Neighbour(user.x, user.y, user.direction);
  CActionQueue& consequences = ConsequenceQueueOf(game);
  switch (n) {
    case 1: runevents::PushBurnCell(consequences, centre.x, centre.y, entry.A, strength); break;
    case 2:
      // The two slanting cells are queued first and the one straight ahead last.
      for (int d : {user.direction + 1, user.direction - 1, user.direction}) {
        const SPoint cell = Neighbour(user.x, user.y, d);
        runevents::PushBurnCell(consequences, cell.x, cell.y, entry.A, strength);
      }
      break;
    case 3: {
      std::vector<SPoint> line;
      SPoint cell = Neighbour(user.x, user.y, user.direction);
      // The line holds at most five cells and stops before the first with terrain below 3. It
      // follows the user's facing, not the target.
      while (line.size() < 5 && game.map->GetCell(cell.x, cell.y).terrain >= 3) {
        line.push_back(cell);
        cell = Neighbour(cell.x, cell.y, user.direction);
      }
      // Queued from the far end back to the user: with two open cells, the second comes before the
      // first.
      for (auto it = line.rbegin(); it != line.rend(); ++it) runevents::PushBurnCell(consequences, it->x, it->y, entry.A, strength);
      break;
    }
    case 4:
      // Eight cells around the centre and then the centre itself, nine in all. When the target is
      // adjacent, the user's own cell is among them.
      for (int d = 0; d < 8; ++d) {
        const SPoint cell = Neighbour(centre.x, centre.y, d);
        runevents::PushBurnCell(consequences, cell.x, cell.y, entry.A, strength);
      }
      runevents::PushBurnCell(consequences, centre.x, centre.y, entry.A, strength);
      break;
    default: break;
  }
  return 1;
}

// ---------------------------------------------------------------- 419 bomb
int SkillBomb(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  SActionEntry& entry = queue.Current();
  const int frame = queue.GetFrame();
  const int n = CountOf(user, ability::kBomb);
  if (frame == 0) {
    Pose(user, characters::kMotionUseAbility, 24);
    Post(game, NameOf(game, user) + SJ("は\n爆弾を投げた！"), se::kThrow, 0);
    // The cell is fixed on this frame; the explosion on frame 2 uses it even if the target has
    // moved away by then.
    if (target != nullptr) {
      entry.X = target->x;
      entry.Y = target->y;
    } else {
      SPoint cell{user.x, user.y};
      // Without a target the bomb flies n cells ahead. The loop leaves after stepping onto a cell
      // with terrain below 3, so that cell is where it lands: with n of 3 and the second cell
      // blocked, it is the second.
      for (int i = 0; i < n; ++i) {
        cell = Neighbour(cell.x, cell.y, user.direction);
        if (game.map->GetCell(cell.x, cell.y).terrain < 3) break;
      }
      entry.X = cell.x;
      entry.Y = cell.y;
    }
    // Under this circle the bomb does not leave the hand: no flight is drawn, and the blast is set
    // to the user's own cell.
    if (Covered(game, circle::kItemsStayInHand, user)) {
      entry.X = user.x;
      entry.Y = user.y;
    } else {
      AddEffect(game, 1, effect_kind::kKnockedAwayItem, user.x, user.y, entry.X, entry.Y, 24);
    }
    return 1;
  }
  if (frame == 1) {
    // E names who is answerable for the explosion; it is the user unless the bomb is sent back.
    entry.E = entry.A;
    // The charm is tried only if the target is the heroine and lacks the ability, so she does not
    // call on it needlessly.
    if (target != nullptr && (CountOf(*target, ability::kSendsBack) > 0 ||
                              (IsHeroine(game, *target) && game.TryCharm(item_kind::kSendBackCharm, true)))) {
      AddEffect(game, 1, effect_kind::kKnockedAwayItem, target->x, target->y, user.x, user.y, 24);
      entry.X = user.x;
      entry.Y = user.y;
      // The one who sent the bomb back becomes the source of the blast.
      entry.E = entry.B;
    }
    return 1;
  }
  if (frame == 2) {
    // Strength grows by 5 for each count: 10 for n of 1, 15 for 2 and 20 for 3.
    ConsequenceQueueOf(game).PushExplosion(entry.X, entry.Y, 0, 5 * n + 5, entry.E);
    return 1;
  }
  // One frame after the explosion was queued; a target no longer present arrives here as null and
  // no hit is recorded.
  if (target != nullptr) RecordHit(game, user, *target);
  return 0;
}

// ---------------------------------------------------------------- 423 strange dance
int SkillStrangeDance(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  SActionEntry& entry = queue.Current();
  Pose(user, characters::kMotionSpin, -1);
  // Set after Pose so that this value is the one that stays.
  user.motionFrame = 32;
  Post(game, NameOf(game, user) + SJ("は\nふしぎな踊りを踊った！"), se::kMutteredSpell);
  if (target == nullptr) return 0;
  // Only the heroine in her own form can be given a forced command; any other target is merely
  // confused.
  if (!IsHeroineInOwnForm(*target)) {
    InflictConfusion(game, entry.B);
    return 0;
  }
  const int guard = game.CountShieldAbility(ability::kDanceGuard);
  // Two or more turn the dance on the dancer, who falls asleep; exactly one only makes it fail.
  if (guard >= 2) {
    InflictSleep(game, entry.A);
    return 0;
  }
  if (guard == 1) {
    Post(game, SJ("しかし 失敗した。"));
    return 0;
  }
  if (Covered(game, circle::kWard, *target)) {
    Post(game, SJ("しかし　操られなかった。"));
    return 0;
  }
  SActionRecord& forced = game.forcedCommand;
  // Emptied before it is filled, so no field of an earlier command survives in one that sets fewer
  // of them.
  forced.Clear();
  if (target->IsSealedOrSubstitute()) {
    forced.kind = 8;
    forced.a = static_cast<int>(game.rand.Get(8));
    return 0;
  }
  std::vector<int> slots;
  // The bag is searched in shuffled order and the first item that passes is taken, which makes the
  // choice random.
  game.GetShuffledBagSlots(slots);
  const int m = CountOf(user, ability::kStrangeDance);
  CItemControl& items = ItemsOf(game);
  for (size_t position = 0; position < slots.size(); ++position) {
    const uint16_t item = game.bag[static_cast<size_t>(slots[position])];
    const int category = items.GetCategory(item);
    const bool equipped = item == game.weapon || item == game.shield;
    int way = 3;
    if (category == item_category::kWeapon || category == item_category::kShield ||
        category == item_category::kCharm) {
      // Below a count of 3, the weapon and shield in use are passed over; from 3 on even they can
      // be chosen.
      if (m < 3 && equipped) continue;
      way = 1;
    } else if (category == item_category::kArrow || category == item_category::kMoney) {
      way = 2;
    } else if (category == item_category::kPot && m < 2) {
      // At a count of 1 pots are left alone. An item of any category not named here keeps way 3.
      continue;
    }
    forced.kind = 9;
    forced.b = item;
    forced.c = way;
    if (items.NeedsTargetItem(items.Get(item))) {
      // Up to a count of 3, an item that needs a second item is aimed at itself, unless it is a
      // pot.
      if (m <= 3 && category != item_category::kPot) {
        forced.a = item;
      } else {
        // Takes the partner from another place in the shuffled list and wraps at its end: position
        // 3 of 5 slots gives 6 % 5 = 1.
        const size_t other = (2 * position) % slots.size();
        forced.a = game.bag[static_cast<size_t>(slots[other])];
      }
    }
    // The first item that passes settles the command; the rest of the bag isn't looked at.
    return 0;
  }
  // Every bag item was skipped: the dance leaves no command behind.
  forced.Clear();
  return 0;
}

// ---------------------------------------------------------------- 424 breath
int SkillBreath(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  SActionEntry& entry = queue.Current();
  const int frame = queue.GetFrame();
  const int b = CountOf(user, ability::kBreath);
  const int c = b - 1;
  if (frame == 0) {
    // The target is used only for this test. Who is hit depends on where the breath ends.
    const int kind = DrawBreathKind(game, b, target != nullptr && target->bad.frozen != 0);
    static const char* const kTexts[3] = {"炎を吐いた！", "冷気を吐いた！", "毒のガスを吐いた！"};
    static const int kSounds[3] = {17, 18, 39};
    Post(game, NameOf(game, user) + SJ("は ") + SJ(kTexts[kind]), kSounds[kind], 0);
    Pose(user, characters::kMotionUseAbility, 16);
    // The frame number carries the drawn kind: 10, 20 or 30 makes the next frame 11, 21 or 31, so
    // the kind needs no field of its own.
    queue.SetFrame(kBreathFrames[kind]);
    // -1 means that nobody was hit, and it stays unless the path ends at an occupant.
    entry.B = -1;
    int range = 0xFFFF;
    const SPoint end = TraceFlightPath(game, range, user.x, user.y, user.direction, false, kind == 1);
    static const int kEffects[3] = {effect_kind::kFireBreath, effect_kind::kColdBreath, effect_kind::kPoisonBreath};
    // The gas breath poisons: its trail is drawn in the poison cloud's style (1).
    AddEffect(game, 1, kEffects[kind], user.x, user.y, end.x, end.y, -1, kind == 2 ? 1 : 0);
    const int slot = FindOccupant(game, end.x, end.y);
    // A box can stop the breath but isn't made its victim.
    if (slot != -1 && CharacterOf(game, slot).GetKind() != characters::kKindBox) entry.B = slot;
    return 1;
  }
  if (frame == 11 || frame == 21 || frame == 31) {
    if (entry.B == -1) return 0;
    SCharacter& victim = CharacterOf(game, entry.B);
    // A victim at sleep depth 7 is left out of damage, side effects and the hit record.
    if (victim.sleepDepth == 7) return 0;
    const bool heroine = IsHeroine(game, victim);
    if (frame == 11) {
      // Fire does 30, 50 or 70 for b of 1, 2 or 3, before CalcFireDamage adjusts it.
      game.ApplyDamage(entry.B, game.CalcFireDamage(20 * c + 30, false, victim), entry.A, death_cause::kMonster, false, false, false);
      // Fire thaws before it burns: if a frozen bag item was thawed, nothing is burnt.
      if (heroine && game.ThawBagItems(1) == 0) game.BurnBagItems(1);
    } else if (frame == 21) {
      // The base is 20, 40 or 60, less than fire, but the victim is frozen as well.
      game.ApplyDamage(entry.B, game.CalcColdDamage(20 * c + 20, false, victim), entry.A, death_cause::kMonster, false, false, false);
      InflictFreeze(game, entry.B);
      if (heroine) game.FreezeBagItems(1);
    } else {
      // The weakest base, 10, 30 or 50, comes with a slowdown and a loss of strength.
      game.ApplyDamage(entry.B, game.CalcDirectDamage(20 * c + 10, false, victim), entry.A, death_cause::kMonster, false, false, false);
      InflictSlowDown(game, entry.B);
      game.ChangeStrength(victim, -1, false);
    }
    RecordHit(game, user, victim);
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------- 436 hatching
int SkillHatch(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter*) {
  SActionEntry& entry = queue.Current();
  const int a = CountOf(user, ability::kHatching);
  CCharacterControl& roster = CharactersOf(game);
  if (queue.GetFrame() == 0) {
    // Away from the heroine only the sound is reported, without naming the user.
    if (game.IsNearPlayer(user.x, user.y))
      Post(game, NameOf(game, user) + SJ("が 孵化した！"));
    else
      Post(game, SJ("何かが割れる音がした！"));
    game.PlaySE(se::kShatter);
    // Six pieces of shell fly up, each at its angle and in one of three colours.
    static const int kShells[6][2] = {{32, 1}, {76, 0}, {120, 2}, {155, 0}, {200, 2}, {232, 1}};
    for (const auto& [angle, row] : kShells) {
      SEffectObject shell;
      effects::StartThrownIcon(shell, game, row, angle, user.x, user.y);
      game.effectList2.push_back(shell);
    }
    if (user.GetKind() == characters::kKindAlly) {
      Pose(user, user.GetFamilyOf(false) == monster_family::kEggs ? 14 : 55, 24);
    } else if (user.GetKind() == characters::kKindMonster) {
      Pose(user, characters::kMotionDefeated, 24);
      int hatches = 2;
      // The count decides how many attempts are made: a draw on top of 1 or 2 for counts 1 and 2,
      // a single one for 3. Any other count keeps 2.
      if (a == 1) hatches = 1 + static_cast<int>(game.rand.Get(4));
      else if (a == 2) hatches = 2 + static_cast<int>(game.rand.Get(4));
      else if (a == 3) hatches = 1;
      const int family = user.GetFamilyOf(false);
      for (int i = 0; i < hatches; ++i) {
        // The hook may be unset; then nothing hatches, but the egg is still removed on the next
        // frame.
        if (!SpawnHooks().spawnFromAppearTable) break;
        const int slot = SpawnHooks().spawnFromAppearTable(game, family);
        if (slot < 0) continue;
        SMonster& born = roster.GetSlot(slot);
        // An egg must not hatch into its own family. The newborn is removed and the attempt is
        // lost, so fewer may appear than were drawn.
        if (born.GetFamilyOf(false) == family) {
          roster.RemoveCharacter(slot, game);
          continue;
        }
        born.x = user.x;
        born.y = user.y;
        born.sleepDepth = 0;
        // Above a count of 2 the newborn rises in rank; when RankUpMonster returns 0, its level is
        // raised instead.
        if (a > 2 && roster.RankUpMonster(slot, game) == 0)
          born.SetLevelClamped(born.level + game.baseData.monsterLevelUp, game);
        // Filled after the change of rank or level, so that it starts with the full HP of its
        // final form.
        born.hp = born.GetMaxHP(game);
        int x = -1, y = -1;
        // The newborn stands on the egg's cell until now. If no free cell is found it is removed,
        // since two characters would otherwise share that cell.
        if (roster.FindPlacementCell(game, slot, user.x, user.y, (born.direction + 4) & 7, x, y) &&
            !roster.IsCellTaken(x, y, slot)) {
          born.MoveTo(x, y);
          Pose(born, characters::kMotionHop, -1);
        } else {
          roster.RemoveCharacter(slot, game);
        }
      }
    }
    return 1;
  }
  if (user.GetKind() != characters::kKindAlly) {
    // The egg disappears only now, after its defeat pose has begun and its young have been placed
    // from its cell.
    if (entry.A != kHeroine) roster.RemoveCharacter(entry.A, game);
    return 0;
  }
  SAppearMonster& table = game.dungeonData.monster.monsters;
  if (!CMonsterTable::IsOrdinaryMonsterType(user.monsterType)) {
    // An ally whose type isn't an ordinary monster draws by the count: a of 1 asks for level 0, a
    // of 3 for level 2.
    const int32_t id = table.ChooseIdOfLevel(a - 1, game.rand);
    if (id == kNoId) Post(game, SJ("しかし 変化しなかった。"));
    else TransformCharacter(game, entry.A, static_cast<uint16_t>(id));
    return 0;
  }
  // An ordinary ally is reborn by its own rank instead. A draw of its present type counts as no
  // change.
  const int32_t id = table.ChooseIdOfLevel(user.GetRank(true), game.rand);
  if (id != kNoId && entry.A != kHeroine && id != user.monsterType) {
    // Set before LoadBaseStats and NameOf, so that the stats and the message belong to the new
    // monster.
    user.monsterType = id;
    user.kind = characters::kKindAlly;
    Pose(user, characters::kMotionIdle, -1);
    user.LoadBaseStats();
    Post(game, SJ("生まれ変わって ") + NameOf(game, user) + SJ("になった！"));
    if (user.heartItem != kNoId) {
      SItem& heart = ItemsOf(game).GetItem(user.heartItem);
      // Read before Unregister, which may clear the flag that decides about the message.
      const bool registered = heart.Has(item_flag::kRegistered);
      ItemsOf(game).Unregister(heart);
      if (registered) Post(game, SJ("倉庫の登録が解除された。"));
      // The linked item must follow the change, or it would go on naming the old monster.
      heart.monsterKind = static_cast<uint16_t>(id);
    }
  } else {
    Post(game, SJ("しかし 何も起きなかった。"));
    Pose(user, characters::kMotionIdle, -1);
  }
  return 0;
}

}  // namespace abilities

// All six ids lie below kFirstLearnedSkill (458), the range in which RunSkill consults the handler
// table.
void InstallSpellAbilities(SAbilityTable& table) {
  table.Set(407, &abilities::SkillMysterySpell);
  table.Set(416, &abilities::SkillFireWhirl);
  table.Set(419, &abilities::SkillBomb);
  table.Set(423, &abilities::SkillStrangeDance);
  table.Set(424, &abilities::SkillBreath);
  table.Set(436, &abilities::SkillHatch);
}

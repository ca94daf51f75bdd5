// The turn of an ally or monster: the speed gauge, the skill it means to use, waking up,
// the behaviour code of this turn and the steps it takes. Attacks and skills are only
// recorded (act flag and action count); the action phase carries them out.
#include <algorithm>
#include <vector>

#include "characters/character.h"
#include "characters/character_control.h"
#include "characters/character_movement.h"
#include "characters/monster_definition.h"
#include "characters/monster_table.h"
#include "characters/thinking_support.h"
#include "floor/map_control.h"
#include "game/ability_control.h"
#include "game/game_resource.h"
#include "game/geometry.h"
#include "game/sound_ids.h"
#include "game/terrain_ids.h"
#include "tables/system_records.h"

using namespace characters;

namespace characters {

bool IsOnFloor(SGameResource& game, int id) {
  CCharacterControl& roster = CharactersOf(game);
  if (IsNone16(id)) return false;
  if (id == roster.GetPlayer().id) return true;
  const int slot = roster.FindSlotById(id);
  return slot >= 0 && roster.GetSlot(slot).IsPresent() && roster.GetSlot(slot).IsLiving();
}

uint16_t ItemOnCell(const SGameResource& game, int x, int y) {
  const SMapCell& cell = game.map->GetCell(x, y);
  return cell.object == IMapControl::kObjectItem ? cell.objectValue : 0xFFFF;
}

bool MoneyOnCell(const SGameResource& game, int x, int y) {
  const uint16_t item = ItemOnCell(game, x, y);
  return item != 0xFFFF && game.items->GetCategory(item) == 16;
}

bool FreeItemOnCell(const SGameResource& game, int x, int y) {
  const uint16_t item = ItemOnCell(game, x, y);
  return item != 0xFFFF && (game.items->GetFlags(item) & IItemControl::kFlagShopGoods) == 0;
}

bool IsSupport(const SCharacter& c, uint16_t skill) {
  const CCharacterControl* roster = c.GetOwner();
  if (IsNone16(skill) || roster == nullptr || roster->GetAbilities() == nullptr) return false;
  return IsSupportSkill(skill, *roster->GetAbilities());
}

}  // namespace characters

namespace {

constexpr int kPointsPerStep = 72;

bool SeesClearly(const SCharacter& c) {
  return c.bad.confusion == 0 && c.bad.blindness == 0 && c.bad.hallucination == 0;
}

// Whether a character near the clever monster's target keeps it from being clever: awake
// and free of every state that would stop it from fighting.
bool IsAlertGuard(const SMonster& c, const SGameResource& game) {
  return c.sleepDepth == 0 && c.bad.sleep == 0 && c.bad.blindness == 0 && c.bad.frozen == 0 &&
         c.bad.hallucination == 0 && !c.IsStill() && c.bad.confusion == 0 &&
         !c.IsInvisibleTo(game) && c.bad.paralysis == 0 && c.bad.substitute == 0;
}

}  // namespace

// ------------------------------------------------------------------ gauge, skill, waking

void SMonster::ChargeSpeedGauge(SGameResource& game) {
  const int s = GetSpeed(game);
  if (s != lastSpeedLevel) {
    speedGauge = 0;
    lastSpeedLevel = s;
  }
  const int p = std::max(0, CharactersOf(game).GetPlayer().GetSpeed(game));
  int c = 6 * (s + 1);
  if (c == 0) c = 3;
  speedGauge += c * 12 / (p + 1);
}

void SMonster::ChooseSkill(SGameResource& game) {
  chosenSkill = 0xFFFF;
  const int family = GetFamilyOf(false);
  if (!game.dungeonData.floor.magicUsed && (family == 1 || family == 3)) return;
  if (GetFamilyOf(true) == kFormTakingFamily) {
    // One of the learned monsters, drawn among the filled rows, lends its form for the
    // turn, and its skills are the ones to choose from.
    game.formIndex = -1;
    const int count = static_cast<int>(std::count_if(game.learnedAbilities.begin(), game.learnedAbilities.end(),
                                                     [](uint16_t type) { return !IsNone16(type); }));
    if (count == 0) return;
    const int row = static_cast<int>(game.rand.Get(static_cast<uint32_t>(count)));
    const uint16_t type = game.learnedAbilities[static_cast<size_t>(row)];
    if (!IsNone16(type)) {
      good.acting = 1;
      ApplyTransformation(1, type, game);
      game.formIndex = row;
    }
  }
  std::vector<uint16_t> skills;
  CharactersOf(game).CollectUsableSkills(*this, skills, skill402Flag);
  if (skills.size() == 1) chosenSkill = skills[0];
  else if (skills.size() > 1) chosenSkill = skills[game.rand.Get(static_cast<uint32_t>(skills.size()))];
}

bool SMonster::IsReadySkill(const SGameResource&) const {
  switch (chosenSkill) {
    case 394: case 396: case 409: case 416: case 429: case 431: case 432: return true;
    case 422: return CountAbilityUnsealed(422) > 3;
    case 426: return CountAbilityUnsealed(426) >= 2;
    default: return false;
  }
}

bool SMonster::TryWakeUp(CRand& rand, bool skip, bool provoked, double factor) {
  if (skip || sleepDepth == 0) return false;
  if (sleepDepth == 1) {
    sleepDepth = 0;
    return true;
  }
  if (sleepDepth == 7 || (sleepDepth == 6 && !provoked)) return false;
  int base = sleepDepth == 4 ? 11 : sleepDepth == 3 ? 51 : sleepDepth == 2 ? 91 : 0;
  if (provoked && base > 0) base += 255;
  if (provoked && sleepDepth == 6) base += 255;
  const int chance = static_cast<int>((base - 1) * factor);
  if (chance > 0 && static_cast<int>(rand.Get(100)) < chance) {
    sleepDepth = 0;
    return true;
  }
  return false;
}

void SCharacter::ClearSleep() {
  bad.sleep = 0;
  if (sleepDepth != 7) sleepDepth = 0;
}

void SMonster::CheckGiveUpTarget(SGameResource& game, uint16_t before) {
  if (kind != kKindAlly) return;
  if (targetId == before && IsOnFloor(game, targetId)) {
    const SCharacter& t = TargetOf(game, *this);
    const int d = Chebyshev(x, y, t.x, t.y);
    if (lastTargetDistance == -1) lastTargetDistance = d;
    if (d >= lastTargetDistance) ++turn.giveUpCount;
    lastTargetDistance = d;
    if (turn.giveUpCount > 5) {
      givenUpTargets.insert(targetId);
      turn.giveUpCount = 0;
      lastTargetDistance = -1;
    }
    return;
  }
  turn.giveUpCount = 0;
  lastTargetDistance = -1;
}

// ------------------------------------------------------------------ the turn

void SMonster::TakeTurn(SGameResource& game, bool dash, int forcedTarget, double wakeFactor) {
  CCharacterControl& roster = CharactersOf(game);
  CMapControl& map = MapOf(game);
  const bool ally = kind == kKindAlly;
  ChargeSpeedGauge(game);
  ChooseSkill(game);
  turn.startX = x;
  turn.startY = y;
  turnDone = 0;
  turn.act = turn.actCopy = turn.needsRoomPath = 0;
  movedThisTurn = 0;
  turn.trapStop = 0;
  turn.woke = 0;
  turn.cameToHeroine = 0;
  actionCount = 0;
  turn.actionLimit = std::max(1, GetActionSpeed(game) + 1);

  if (bad.hold != 0 && bad.hold != SBadCondition::kHeldByCharacter && (bad.holdX != x || bad.holdY != y)) {
    bad.hold = 0;
    bad.holdX = bad.holdY = 255;
  }
  if (!IsNone16(retaliationTarget) && !IsOnFloor(game, retaliationTarget)) retaliationTarget = 0xFFFF;
  const bool shopkeeper = kind == kKindShopkeeper || kind == kKindShopkeeper2;
  if (!shopkeeper && forcedTarget != -1) {
    if (targetId != static_cast<uint16_t>(forcedTarget)) DropDestination();
    targetId = static_cast<uint16_t>(forcedTarget);
  } else if (shopkeeper && !IsNone16(retaliationTarget)) {
    if (targetId != retaliationTarget) DropDestination();
    targetId = retaliationTarget;
  }

  const SCharacter* previousTarget = &roster.GetPlayer();
  int tx = roster.GetPlayer().x, ty = roster.GetPlayer().y;
  while (speedGauge >= kPointsPerStep) {
    ++actionCount;
    speedGauge -= kPointsPerStep;
    if (!CanAct()) {
      --actionCount;
      continue;
    }
    if (kind == kKindResident) {
      --actionCount;
      if (!OnDestination()) {
        ChooseStep(game, -1, -1, 0);
        if (CanStep(direction, game, false)) {
          Walk(game, dash, -1, -1, 0);
        }
      }
      break;
    }
    if (shopkeeper && KeepShopWatch(game)) {
      --actionCount;
      if (!SeesClearly(*this)) continue;
      const SCharacter& watched = forcedTarget != -1 ? roster.GetById(forcedTarget) : roster.GetPlayer();
      turn.inSight = CanSee(game, watched) ? 1 : 0;
      if (StepShopGuard(game)) {
        if (turn.inSight != 0) {
          FaceToward(watched.x, watched.y);
        } else {
          for (int d = 0; d < 8; ++d) {
            const SCell n = NeighbourOf(x, y, d);
            if (CanStep(d, game, false) && map.GetCell(n.x, n.y).terrain == terrain::kShopFloor) {
              direction = d;
              break;
            }
          }
        }
      } else if (CanStep(direction, game, false)) {
        Walk(game, dash, -1, -1, 0);
      }
      continue;
    }
    if (turnDone != 0 || turn.act != 0) continue;

    turn.needsRoomPath = NeedsRoomPath(game) ? 1 : 0;
    turn.act = DecideSkillUse(game) ? 1 : 0;
    if (ally && newlyJoined != 0 && !IsSupport(*this, chosenSkill)) {
      newlyJoined = 0;
      turn.act = 1;
    }
    if (ally && turn.act == 0) chosenSkill = 0xFFFF;
    turn.actCopy = turn.act;
    // A form taken for a skill it will not use ends at once.
    if (GetFamilyOf(true) == kFormTakingFamily && turn.act == 0) {
      game.formIndex = -1;
      if (good.acting != 0) {
        good.transformTurns = 0;
        good.transformForm = -1;
        good.acting = 0;
        good.forcedTransform = 0;
      }
    }

    // This turn's behaviour code.
    const int record = OwnRecord().behaviour;
    int code = record;
    if (record != kBehaviourStill) {
      if (ally) {
        const int maxHp = GetMaxHP(game);
        code = allyTactic;
        const bool heroineOrNone = IsNone16(targetId) || targetId == roster.GetPlayer().id;
        if (!heroineOrNone && maxHp > 0 && static_cast<int64_t>(hp) * 100 / maxHp < 30) {
          if (behaviourCode != kBehaviourFlee) DropDestination();
          code = kBehaviourFlee;
        }
        if (bad.hallucination != 0) code = kBehaviourFlee;
        if (bad.confusion != 0 || bad.blindness != 0) code = kBehaviourNormal;
      } else {
        if (code == kBehaviourNormal && CountAbilityUnsealed(402) > 0) code = kBehaviourGold;
        if (kind == kKindMonster && HasHeldItem() && CountAbilityUnsealed(448) == 0) code = kBehaviourFlee;
        if (code == kBehaviourRetreat && !IsNone16(retaliationTarget)) code = kBehaviourNormal;
        if (IsSealedOrSubstitute()) code = kBehaviourNormal;
        if (bad.hallucination != 0) code = kBehaviourFlee;
        if (bad.confusion != 0 || bad.blindness != 0) code = kBehaviourNormal;
      }
    }
    if (code == kBehaviourClever) {
      const SCharacter& p = *previousTarget;
      bool plain = p.hp <= p.GetMaxHP(game) / 2;
      for (int i = 0; i < roster.GetUsedCount() && !plain; ++i) {
        const SMonster& c = roster.GetSlot(i);
        if (c.IsPresent() && c.IsLiving() && Chebyshev(c.x, c.y, p.x, p.y) <= 1 && IsAlertGuard(c, game))
          plain = true;
      }
      if (plain) code = kBehaviourNormal;
    }
    behaviourCode = code;

    // Think.
    const uint16_t before = targetId;
    ChooseTarget(game, 0);
    CheckGiveUpTarget(game, before);
    if (IsNone16(targetId)) turn.act = 0;
    SCharacter& target = TargetOf(game, *this);
    previousTarget = &target;
    tx = target.x;
    ty = target.y;
    const uint8_t wasInSight = turn.inSight;
    turn.inSight = !IsNone16(targetId) && CanSee(game, target) ? 1 : 0;
    if (turn.inSight != 0) noProgress = 0;

    if (turn.act != 0) {
      int n = -1;
      if (!CanUseSkillOn(game, target, n)) {
        turn.act = 0;
        if (!CMonsterTable::IsOrdinaryMonsterType(monsterType)) {
          for (int retry = 0; retry < 8; ++retry) {
            ChooseSkill(game);
            if (IsNone16(chosenSkill)) break;
            int again = -1;
            if (CanUseSkillOn(game, target, again)) {
              turn.act = 1;
              break;
            }
          }
        }
      }
    }

    const int quick = CountAbilityUnsealed(393);
    if ((sleepDepth != 0 || bad.sleep != 0) && quick > 0 &&
        IsAdjacentCell(x, y, tx, ty) && !(tx == x && ty == y) &&
        CanAttackInDirection(DirectionToward(x, y, tx, ty), game, false)) {
      sleepDepth = 0;
      bad.sleep = 0;
      turnDone = 1;
      turn.act = 0;
      turn.actionLimit += quick;
      actionCount = quick;
    }

    if (sleepDepth != 0) {
      const bool heroine = &target == &roster.GetPlayer();
      const double factor = heroine ? wakeFactor : 1.0;
      bool wokeNow = false;
      if (turn.inSight != 0) {
        const bool adjacent = Chebyshev(x, y, tx, ty) <= 1;
        const bool sameRoom = !InCorridor(game, x, y) && RoomOf(game, tx, ty) == RoomOf(game, x, y);
        if (!adjacent) {
          if (sleepDepth == 6) {
            if (sameRoom) {
              sleepDepth = 0;
              wokeNow = true;
            }
          } else if (sameRoom && wasInSight == 0) {
            wokeNow = TryWakeUp(game.rand, false, false, factor);
          }
        } else {
          wokeNow = TryWakeUp(game.rand, false, true, factor);
        }
      }
      if (wokeNow) {
        turn.woke = 1;
        ChooseDestination(game, code);
        FaceToward(tx, ty);
      }
      --actionCount;
      speedGauge = 0;
      continue;
    }

    if (!ally && newlyJoined != 0) {
      newlyJoined = 0;
      --actionCount;
      break;
    }
    if (turn.act != 0 || turnDone != 0) {
      ChooseDestination(game, code);
      continue;
    }
    const bool blind = bad.blindness != 0;
    const bool confused = bad.confusion != 0;
    const bool fleeing = code == kBehaviourFlee || code == kBehaviourRetreat;
    if (ally && allyTactic != 14) noProgress = 0;
    const int stuckLimit = blind ? 2 : InCorridor(game, x, y) ? 5 : 10;
    if (noProgress >= stuckLimit) {
      if (blind) {
        direction = (direction + 4) & 7;
        MaybeTurnRandomly(game);
        turnDone = 1;
      } else {
        direction = (direction - 4) & 7;
      }
      DropDestination();
      noProgress = 0;
    }
    if (!blind && InCorridor(game, x, y) && HasDestination() &&
        !IsAdjacentCell(x, y, destinationX, destinationY)) {
      DropDestination();
      noProgress = 0;
    }
    if (fleeing && HasDestination()) {
      const int who = roster.FindCharacterAt(destinationX, destinationY);
      if (who != -1 && !(who >= 0 && &roster.GetSlot(who) == this)) {
        if (!ally || (who >= 0 && who < CCharacterControl::kSlots && roster.GetSlot(who).kind == kKindMonster))
          DropDestination();
      }
    }
    if (code == kBehaviourGold) {
      if (!HasDestination() || OnDestination()) SeekGold(game);
      if (OnDestination() && MoneyOnCell(game, x, y)) turn.act = 1;
    }
    if (code == kBehaviourCircle) SeekSpellCircle(game);
    if (turn.act != 0 || turnDone != 0) continue;

    if (!blind) {
      if (ally) {
        ChooseAllyDestination(game, code);
      } else {
        if (code == kBehaviourItem) SeekItem(game);
        ChooseDestination(game, code);
        if (!HasDestination() || OnDestination()) ChooseWanderDestination(game, tx, ty, code);
        if (code == kBehaviourDigger && turn.inSight == 0) SeekDigCell(game);
      }
    } else if (CanStep(direction, game, false)) {
      noProgress = 0;
    }
    if (!blind && !confused) ChooseStep(game, tx, ty, code);

    // Random moves.
    bool random = false;
    if (record == kBehaviourRandom && !IsSealedOrSubstitute()) random = game.RandomChance(1, 2);
    if (!blind && (confused || bad.substitute != 0 || random || !HasDestination())) {
      static constexpr int kRetry[8] = {0, -1, 1, -2, 2, -3, 3, -4};
      noProgress = 0;
      for (int attempt = 0; attempt < 8; ++attempt) {
        const int d = direction;
        MaybeTurnRandomly(game);
        if (CanStep(direction, game, false)) {
          turn.act = 0;
          turnDone = 0;
          if (code == kBehaviourRandom) {
            direction = d;
            MaybeTurnRandomly(game);
            if (!CanStep(direction, game, false)) turnDone = 1;
          }
          break;
        }
        if (CanStepTerrain(direction, game)) {
          turnDone = 1;
          break;
        }
        direction = (d + kRetry[attempt]) & 7;
      }
      if (ally && confused) turnDone = 0;
    }

    if (IsHeldAtCell() || bad.shadowBind != 0) continue;
    if (ally && bad.hallucination == 0 && bad.substitute == 0 && code != kBehaviourFlee) {
      if (!HasDestination() || OnDestination()) continue;
      if (allyTactic == 16 && map.GetCell(x, y).object != IMapControl::kObjectPillar) continue;
      if (confused || blind) continue;
    }
    if (!confused && bad.substitute == 0 && bad.seal == 0 && !blind && bad.hallucination == 0 &&
        sleepDepth == 0 && CountAbilityUnsealed(434) > 0) {
      const SCell front = NeighbourOf(x, y, direction);
      if (map.GetCell(front.x, front.y).terrain == 2) {
        chosenSkill = 434;
        turnDone = 1;
      }
    }

    if (code != kBehaviourStill && turnDone == 0 && turn.act == 0 && CanStep(direction, game, false)) {
      if (turn.trapStop == 0) {
        Walk(game, dash, turn.inSight != 0 ? tx : -1, ty, code);
        --actionCount;
        const SMapCell& cell = map.GetCell(x, y);
        const bool catches = (cell.object == IMapControl::kObjectTrap || cell.object == IMapControl::kObjectWarp) &&
                             game.dungeonData.floor.enemiesTriggerTraps && CanTriggerTraps(game);
        if (catches || cell.object == IMapControl::kObjectPillar) turn.trapStop = 1;
        if (cell.terrain == 4) OnEnterWater(game, 1);
        if (ally && targetId == roster.GetPlayer().id) turn.cameToHeroine = 1;
        ChooseTarget(game, 0);
        if (OnDestination() && !IsNone16(targetId)) {
          SCharacter& now = TargetOf(game, *this);
          turn.inSight = CanSee(game, now) ? 1 : 0;
          if (turn.inSight != 0) ChooseDestination(game, code);
        } else if (!InCorridor(game, turn.startX, turn.startY) && InCorridor(game, x, y)) {
          DropDestination();
          noProgress = 0;
        }
      }
      continue;
    }
    if (turnDone == 0 && turn.act == 0) {
      ++noProgress;
      turnDone = 1;
    }
  }

  if (turn.woke != 0) actionCount = 0;
  if (!ally && (bad.substitute != 0 || behaviourCode == kBehaviourFlee)) {
    turn.act = 0;
    turnDone = 0;
    actionCount = 0;
    turn.inSight = 0;
    targetId = 0xFFFF;
  }
  if (actionCount > 0) {
    actionCount += std::max(0, GetActionSpeed(game) - GetSpeed(game));
    actionCount = std::clamp(actionCount, 1, std::max(1, turn.actionLimit));
  }
  if (IsHeldAtCell()) {
    const SMapCell& cell = map.GetCell(x, y);
    if (cell.object == IMapControl::kObjectTrap && cell.objectValue == 327) {
      SEffectObject effect;
      effect.effectKind = 44;
      effect.x = x;
      effect.y = y;
      game.effectList2.push_back(effect);
      game.PlaySE(se::kCannotMove);
    }
  }
  if (GetFamilyOf(false) == 2 && turnDone != 0 && !IsNone16(targetId)) {
    int n = 0;
    if (CanUseSkillOn(game, TargetOf(game, *this), n)) {
      turnDone = 0;
      turn.act = 1;
    }
  }
  if (ally && turn.cameToHeroine != 0) {
    turn.act = 0;
    turnDone = 0;
    actionCount = 0;
  }
}

// ------------------------------------------------------------------ the roster's move phase

SCharacter& CCharacterControl::GetById(int id) {
  if (IsNone16(id) || id == player_.id) return player_;
  const int slot = FindSlotById(id);
  return slot >= 0 ? static_cast<SCharacter&>(slots_[static_cast<size_t>(slot)]) : player_;
}

int CCharacterControl::CountDownConditions(SGameResource& game, int slot) {
  SCharacter& c = GetRecord(slot);
  if (IsNone16(c.monsterType) && c.GetKind() != kKindObject) return 0;
  return c.CountDownConditions(game);
}

void CCharacterControl::TurnUpkeep(SGameResource& game, int slot) {
  SCharacter& c = GetRecord(slot);
  if (c.IsPresent() && !IsNone16(c.monsterType)) c.TurnUpkeep(game);
}

int CCharacterControl::GetForcedTarget(const SGameResource& game) const {
  for (int i = 0; i < usedCount_; ++i) {
    const SMonster& c = slots_[static_cast<size_t>(i)];
    if (c.IsPresent() && c.IsLiving() && c.bad.substitute != 0 && !c.IsInvisibleTo(game) &&
        c.good.potStay == 0 && c.sleepDepth != 7)
      return c.id;
  }
  return -1;
}

double CCharacterControl::GetWakeFactor(const SGameResource& game) const {
  const int n = game.CountShieldAbility(63);
  if (n <= 0) return 1.0;
  const double v = game.GetAbilityValue(CAbilityControl::kShieldTable, 63) / 100.0;
  double f = 1.0;
  for (int i = 0; i < n; ++i) f *= v;
  return f;
}

void CCharacterControl::MoveCharacters(SGameResource& game, bool dash, int moved) {
  const int forced = GetForcedTarget(game);
  const double factor = GetWakeFactor(game);
  auto run = [&](int slot) {
    if (slot < 0 || slot >= kSlots || slot == moved) return;
    SMonster& c = slots_[static_cast<size_t>(slot)];
    if (!c.IsPresent() || IsNone16(c.monsterType) || c.IsDefeated()) return;
    c.TakeTurn(game, dash, forced, factor);
  };
  const std::vector<uint16_t> allies = allyOrder_;
  for (uint16_t slot : allies) run(slot);
  const std::vector<uint16_t> others = monsterOrder_;
  for (uint16_t slot : others)
    if (slot >= kFirstMonsterSlot) run(slot);
}

void CCharacterControl::CollectUsableSkills(SCharacter& c, std::vector<uint16_t>& out,
                                            uint8_t& has402) const {
  if (tables_.abilities == nullptr) {
    out.clear();
    has402 = 0;
    return;
  }
  int form = c.monsterType;
  if (!c.IsHeartTransformed() && c.good.transformTurns != 0 && c.good.transformForm >= 0)
    form = c.good.transformForm;
  if (c.GetAbilityCost(false) > c.magic) return;
  has402 = 0;
  out.clear();
  auto add = [&](uint16_t id) {
    if (!IsMonsterSkill(id, *tables_.abilities)) return;
    if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    if (id == 402) has402 = 1;
  };
  for (uint16_t id : GetMonsterRecord(form).skills) {
    if (IsNone16(id)) break;
    add(id);
  }
  if (c.good.transformTurns == 0)
    for (uint16_t id : c.abilities) {
      if (IsNone16(id)) break;
      add(id);
    }
}

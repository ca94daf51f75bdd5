// Damage, death and defeat: a computed damage or recovery applied to a character with
// its message and pop-up, the side effects of the equipment and the characters involved,
// and a defeat with its message, experience and magic power. Every random draw comes from
// the game's one generator in the order of the steps here, which replays repeat.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/ability_control.h"
#include "game/ability_ids.h"
#include "game/battle_math.h"
#include "game/character_kinds.h"
#include "game/defeat_experience.h"
#include "game/game_resource.h"
#include "game/sound_ids.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "shell/game_config.h"
#include "shell/settings_file.h"

namespace {

constexpr int kNobody = -1;
constexpr int kPlayerId = 0xFFFF;
constexpr size_t kPrefixWrap = 48;

}  // namespace

void SGameResource::SetDeathCause(int code, int b) {
  if (code == 4) {
    if (b == kPlayerId) {
      deathCause = 3;
      return;
    }
    if (b == kNobody) return;
    const ICharacter& c = characters->GetCharacter(b);
    killerType = c.GetMonsterType();
    if (c.GetKind() == characters::kKindObject) {
      deathCause = 3;
      return;
    }
    deathDetail = static_cast<uint16_t>(c.GetEffectiveLevel(*this, true));
    deathCause = c.GetKind() == characters::kKindAlly ? 5 : 4;
    return;
  }
  deathCause = code;
  if (code == 23 || code == 24) killerType = static_cast<uint16_t>(b);
}

int SGameResource::GetTrapOwnerId() const {
  return dungeonData.floor.enemiesTriggerTraps ? kPlayerId : kNobody;
}

namespace {

// A source naming a slot without a monster is nobody.
int ResolveSource(const ICharacterControl& roster, int source) {
  if (source == kNobody || source == kPlayerId) return source;
  if (source < 0 || roster.GetCharacter(source).GetMonsterType() == ICharacter::kNoType)
    return kNobody;
  return source;
}

}  // namespace

void SGameResource::ApplyDamage(int a, int b, int c, int d, bool e, bool f, bool g) {
  if (f) c = GetTrapOwnerId();
  const bool targetIsPlayer = a == kPlayerId;
  if (targetIsPlayer) SetDeathCause(d, c);
  c = ResolveSource(*characters, c);

  ICharacter& target = characters->GetCharacter(a);
  ICharacter* tcb = FightingSide(target);
  if (tcb == nullptr) return;  // the blank character is nobody
  const int kind = target.GetKind();
  if (kind == characters::kKindBox) return;
  if (kind == characters::kKindObject) {
    tcb->TakeDamage(1);
    DefeatCharacter(a, c, false, f);
    return;
  }
  if (target.IsDefeated()) return;

  // Message prefix and wording.
  const std::string targetName = GetCharacterNameText(target);
  std::string prefix;
  bool received = true;
  ICharacter* source = c != kNobody ? &characters->GetCharacter(c) : nullptr;
  const bool sourceIsPlayer = c == kPlayerId;
  if (source == nullptr) {
    if (!targetIsPlayer) prefix = targetName + SJ("は");
  } else if (source->GetKind() == characters::kKindMonster && kind == characters::kKindAlly) {
    prefix = targetName + SJ("は");
  } else {
    prefix = GetCharacterNameText(*source);
    if (!targetIsPlayer) {
      prefix += SJ("は ");
      if (prefix.size() + targetName.size() > kPrefixWrap) prefix += "\n";
      prefix += targetName + SJ("に ");
      received = false;
    } else {
      prefix += sourceIsPlayer ? SJ("は ") : SJ("から ");
    }
  }
  if (!prefix.empty()) prefix += "\n";
  if (g) prefix.clear();

  ICharacter& player = GetPlayer();
  // The heroine's weapon acting on her own blow.
  if (e && sourceIsPlayer && weapon != kNone16) {
    pendingRecovery = battle::SaturateToInt(
        pendingRecovery + battle::Times(GetAbilityValue(CAbilityControl::kWeaponTable, ability::kRegainOnHit),
                                        CountWeaponAbility(ability::kRegainOnHit)));
    if (CountWeaponAbility(ability::kWearingPower) > 0) items->AddPlus(weapon, -1);
    const int hunger = CountWeaponAbility(ability::kHungerOnHit);
    if (hunger > 0)
      player.AddFullness(-GetAbilityValue(CAbilityControl::kWeaponTable, ability::kHungerOnHit) * hunger / 100.0,
                         false);
    const int food = CountWeaponAbility(ability::kFeedingHits);
    if (food > 0)
      player.AddFullness(GetAbilityValue(CAbilityControl::kWeaponTable, ability::kFeedingHits) * food / 100.0, false);
  }
  // The heroine's shield acting on a blow she takes.
  if (e && targetIsPlayer) {
    pendingRecovery = battle::SaturateToInt(
        pendingRecovery + battle::Times(GetAbilityValue(CAbilityControl::kShieldTable, ability::kRegainOnHit),
                                        CountShieldAbility(ability::kRegainOnHit)));
    if (shield != kNone16 && b > 0) {
      const int64_t cut = battle::Times(GetAbilityValue(CAbilityControl::kShieldTable, ability::kDirectDamage),
                                        CountShieldAbility(ability::kDirectDamage)) +
                          battle::Times(GetAbilityValue(CAbilityControl::kShieldTable, ability::kProtectionBonus),
                                        CountShieldAbility(ability::kProtectionBonus));
      b = std::max<int64_t>(1, b - cut);
      const int32_t base = items->GetDefinitionPower(shield) + items->GetValue(shield);
      if (base > 0 && GetShieldPower(shield, false) > 0 && CountShieldAbility(ability::kWearingGuard) > 0) {
        items->AddPlus(shield, -1);
        b = battle::SaturateToInt(int64_t{b} * GetAbilityValue(CAbilityControl::kShieldTable, ability::kWearingGuard) /
                                  100);
      }
    }
  }
  if (targetIsPlayer && IsFloorSkillActive(ability::kDefenceUp)) b = b - b / 2;

  if (b < 1) {
    PostMessage(prefix + (received ? SJ("ダメージを受けなかった。") : SJ("ダメージを与えられなかった。")),
                10, 1);
    b = 0;
  } else {
    if (battleServices != nullptr) {
      if (sourceIsPlayer)
        battle::UpdateMaxCounter(battleServices->Counter(IBattleServices::ECounter::kHighestDamageDealt), b);
      if (targetIsPlayer)
        battle::UpdateMaxCounter(battleServices->Counter(IBattleServices::ECounter::kHighestDamageTaken), b);
    }
    tcb->TakeDamage(b);
    tcb->StartMotion(12);
    const std::string text = prefix + GetNumberText(b) +
                             (received ? SJ("のダメージを受けた。") : SJ("のダメージを与えた。"));
    PlaySE(se::kDamage);
    const SGameConfig& config = GetGameConfig();
    bool popup = false;
    if (config.damagePopup) {
      popup = targetIsPlayer ||
              (tcb->IsShownToPlayer() && std::abs(target.GetX() - player.GetX()) <= 5 &&
               std::abs(target.GetY() - player.GetY()) <= 4);
    }
    if (popup && battleServices != nullptr && !SkipsPresentation()) {
      const int row = (targetIsPlayer || kind == characters::kKindAlly) ? 1 : 0;
      battleServices->AddNumberPopup(b, row, target, config.largePopupDigits);
    }
    if (popup && config.popupWithoutMessage)
      messages->AddToHistory(text);
    else
      messages->AddMessage(text, -1, 1, true);
  }

  // Reactions.
  using ECondition = IBattleServices::ECondition;
  IBattleServices* services = battleServices;
  if (e) {
    if (targetIsPlayer && kind == characters::kKindHeroine && shield != kNone16) {
      const int stored = CountShieldAbility(ability::kDamageBank);
      if (stored > 0 && b > 0)
        tcb->Good().storedPower = static_cast<uint16_t>(std::clamp<int64_t>(
            tcb->Good().storedPower +
                int64_t{b} * GetAbilityValue(CAbilityControl::kShieldTable, ability::kDamageBank) / 100,
            0, 0xFFFF));
      if (source != nullptr && services != nullptr) {
        if (CountShieldAbility(ability::kRevealInvisible) > 0 && !sourceIsPlayer) services->ExposeCharacter(c);
        const int hunger = CountShieldAbility(ability::kHungryHits);
        if (hunger > 0)
          GetPlayer().AddFullness(
              -GetAbilityValue(CAbilityControl::kShieldTable, ability::kHungryHits) * hunger / 100.0, false);
        struct SReaction {
          uint16_t id;
          uint16_t chanceId;  // the ability whose value is the chance
        };
        static constexpr SReaction kReactions[] = {{ability::kBindingShield, ability::kBindingShield},
                                                   {ability::kRandomCondition, ability::kRandomCondition},
                                                   {ability::kConfusingShield, ability::kConfusingStone},
                                                   {ability::kSleepingShield, ability::kSleepingShield},
                                                   {ability::kBlindingShield, ability::kBlindingShield},
                                                   {ability::kParalysingShield, ability::kParalysingShield}};
        for (const SReaction& r : kReactions) {
          const int copies = CountShieldAbility(r.id);
          const int32_t chance = GetAbilityValue(CAbilityControl::kShieldTable, r.chanceId);
          bool hit = false;
          for (int i = 0; i < copies && !hit; ++i) hit = RandomChance(chance, 100);
          if (!hit || sourceIsPlayer) continue;
          switch (r.id) {
            case ability::kBindingShield:
              services->Inflict(ECondition::kParalysis, c, 1.0);
              services->Inflict(ECondition::kShadowBind, c, 1.0);
              break;
            case ability::kRandomCondition: {
              static constexpr ECondition kAny[] = {ECondition::kSleep, ECondition::kSeal,
                                                    ECondition::kConfusion, ECondition::kBlindness,
                                                    ECondition::kHallucination};
              services->Inflict(kAny[rand.Get(5)], c, 1.0);
              break;
            }
            case ability::kConfusingShield: services->Inflict(ECondition::kConfusion, c, 1.0); break;
            case ability::kSleepingShield: services->Inflict(ECondition::kSleep, c, 1.0); break;
            case ability::kBlindingShield: services->Inflict(ECondition::kBlindness, c, 1.0); break;
            default: services->Inflict(ECondition::kParalysis, c, 1.0); break;
          }
        }
      }
    } else if (!targetIsPlayer && b > 0) {
      const int stored = tcb->CountAbility(ability::kDamageBank, false);
      if (stored > 0)
        tcb->Good().storedPower = static_cast<uint16_t>(std::clamp<int64_t>(
            tcb->Good().storedPower +
                int64_t{b} * GetAbilityValue(CAbilityControl::kCharacterTable, ability::kDamageBank) / 100,
            0, 0xFFFF));
    }
  }

  // A killing blow skips only what would act on the defeated target (its conditions, warp
  // and split); the attacker's own steps still follow.
  const bool defeated = DefeatCharacter(a, c, e, f) != 0;

  if (e && !defeated) {
    SBadCondition& s = tcb->Bad();
    const SGoodCondition& g = tcb->Good();
    if (s.frozen != 0 && rand.Get(2) == 0) s.frozen = 1;
    if (s.confusion > 1) --s.confusion;
    if (s.hallucination != 0) s.hallucination = 1;
    if (sourceIsPlayer && weapon != kNone16 && services != nullptr) {
      struct SOnHit {
        uint16_t id;
        int condition;  // −1: one of five drawn
      };
      static constexpr SOnHit kOnHit[] = {{ability::kRandomCondition, -1},
                                          {ability::kSleepingStone, static_cast<int>(ECondition::kSleep)},
                                          {ability::kSealingStone, static_cast<int>(ECondition::kSeal)},
                                          {ability::kConfusingStone, static_cast<int>(ECondition::kConfusion)},
                                          {ability::kHallucinationStone, static_cast<int>(ECondition::kHallucination)},
                                          {ability::kBlindingStone, static_cast<int>(ECondition::kBlindness)},
                                          {ability::kSlowingStone, static_cast<int>(ECondition::kSlowDown)},
                                          {ability::kShadowBindStone, static_cast<int>(ECondition::kShadowBind)},
                                          {ability::kIcicles, static_cast<int>(ECondition::kFreeze)}};
      for (const SOnHit& h : kOnHit) {
        const int copies = CountWeaponAbility(h.id);
        const int32_t chance = GetAbilityValue(CAbilityControl::kWeaponTable, h.id);
        bool hit = false;
        for (int i = 0; i < copies && !hit; ++i) hit = RandomChance(chance, 100);
        if (!hit) continue;
        if (h.condition >= 0) {
          services->Inflict(static_cast<ECondition>(h.condition), a, 1.0);
        } else {
          static constexpr ECondition kAny[] = {ECondition::kSleep, ECondition::kSeal,
                                                ECondition::kConfusion, ECondition::kBlindness,
                                                ECondition::kHallucination};
          services->Inflict(kAny[rand.Get(5)], a, 1.0);
        }
      }
      auto weaken = [&](int32_t value) {
        return battle::SaturateToInt(
            int64_t{g.defenceUp - s.defenceDown + 100} * value / 100);
      };
      for (int i = 0; i < CountWeaponAbility(ability::kDefenceBreaker); ++i)
        tcb->DefenceDown(weaken(GetAbilityValue(CAbilityControl::kWeaponTable, ability::kDefenceBreaker)));
      for (int i = 0; i < CountWeaponAbility(ability::kWeakeningBlow); ++i) {
        tcb->DefenceDown(weaken(GetAbilityValue(CAbilityControl::kWeaponTable, ability::kWeakeningBlow)));
        tcb->AttackDown(battle::SaturateToInt(int64_t{g.attackUp - s.attackDown + 100} *
                                              GetAbilityValue(CAbilityControl::kWeaponTable, ability::kWeakeningBlow) /
                                              100));
      }
      if (CountWeaponAbility(ability::kRevealInvisible) > 0) services->ExposeCharacter(a);
    }
  }

  // Warp.
  const SBadCondition& ts = tcb->Bad();
  int64_t o = 0;
  if (!(ts.seal != 0 || ts.substitute != 0 || targetIsPlayer))
    o = battle::Times(GetAbilityValue(CAbilityControl::kCharacterTable, ability::kWarpsWhenHit),
                      tcb->CountAbility(ability::kWarpsWhenHit, false));
  auto chanceFrom = [&o](int32_t v, int n) {
    o = static_cast<int64_t>(std::trunc((1.0 - std::pow(1.0 - v / 100.0, n)) * 100.0 + o));
  };
  if (targetIsPlayer && kind == characters::kKindHeroine && CountShieldAbility(ability::kWarpOnHit) > 0)
    chanceFrom(GetAbilityValue(CAbilityControl::kShieldTable, ability::kWarpOnHit),
               CountShieldAbility(ability::kWarpOnHit));
  else if (sourceIsPlayer && e && CountWeaponAbility(ability::kWarpOnHit) > 0)
    chanceFrom(GetAbilityValue(CAbilityControl::kWeaponTable, ability::kWarpOnHit),
               CountWeaponAbility(ability::kWarpOnHit));
  if (!defeated && o > 0 && (o > 99 || RandomChance(static_cast<int>(std::min<int64_t>(o, INT32_MAX)), 100))) {
    PostMessage(targetName + SJ("はワープした！"), -1, 0);
    if (battleServices != nullptr) battleServices->PushWarp(a);
  }

  // Split.
  if (!defeated && !targetIsPlayer && ts.seal == 0 && ts.substitute == 0 &&
      tcb->CountAbility(ability::kSplitsWhenHit, false) > 0 && RandomChance(1, 2)) {
    PostMessage(targetName + SJ("は分裂した！"), -1, 0);
    if (services != nullptr) services->SummonBeside(a);
  }

  // Protective charms of the heroine.
  if (e && targetIsPlayer && services != nullptr) {
    if (TryCharm(item_kind::kSleepCharm, true)) services->Inflict(ECondition::kSleep, kPlayerId, 1.0);
    if (TryCharm(item_kind::kTransformCharm, true)) services->TransformPlayerByCharm();
  }

  // The attacking monster feeds on the blow.
  if (e && source != nullptr && !sourceIsPlayer) {
    if (ICharacter* scb = FightingSide(*source)) {
      const int64_t regain = battle::Times(GetAbilityValue(CAbilityControl::kCharacterTable, ability::kRegainOnHit),
                                           scb->CountAbility(ability::kRegainOnHit, false));
      if (regain > 0) scb->Heal(battle::SaturateToInt(regain), *this);
      const int k = scb->CountAbility(ability::kMaxHpLossOnHit, false);
      static constexpr int kDrop[] = {0, 3, 15, 40, 80};
      const int drop = k < 5 ? kDrop[std::max(k, 0)] : 20 * k;
      if (!defeated && drop > 0 && target.AddStoredMaxHP(-drop, *this) != 0)
        PostMessage(targetName + SJ("の 体力が下がった。"), -1, 1);
    }
  }
}

int SGameResource::DefeatCharacter(int a, int b, bool c, bool d) {
  if (d) b = GetTrapOwnerId();
  if (a == kPlayerId) {
    ICharacter& player = GetPlayer();
    if (player.GetHP() < 1 && b != kNobody && b != kPlayerId &&
        characters->GetCharacter(b).GetFamily(false) == 5)
      failedTheftSurvival = baseData.thiefSurvivesFailedTheft ? 1 : 0;
    return 0;
  }
  ICharacter& target = characters->GetCharacter(a);
  ICharacter* tcb = FightingSide(target);
  if (tcb == nullptr || target.GetHP() >= 1) return 0;
  tcb->ClearPossession();

  const int kind = target.GetKind();
  ICharacter* killer = (b != kNobody) ? &characters->GetCharacter(b) : nullptr;
  if (killer != nullptr && b != kPlayerId && killer->GetKind() == 0) killer = nullptr;
  const int killerKind = killer != nullptr ? killer->GetKind() : 0;
  std::string text;
  if (kind != characters::kKindBox && kind != characters::kKindObject) {
    const std::string name = GetCharacterNameText(target);
    if (b == a)
      text = name + SJ("は自滅した。");
    else if (kind == characters::kKindAlly || killer == nullptr)
      text = name + SJ("は力尽きた。");
    else if (killerKind == characters::kKindMonster)
      text = GetCharacterNameText(*killer) + SJ("は\n") + name + SJ("を倒した。");
    else
      text = name + SJ("を倒した。");
  }
  if (battleServices != nullptr && b == kPlayerId && c && kind == characters::kKindMonster &&
      target.GetMonsterType() > 23 && target.GetMonsterType() != ICharacter::kNoType) {
    if (CaptureIntoSoulItem(a) || CaptureByForm(a)) return 1;
  }
  if (!text.empty()) PostMessage(text, -1, 1);
  if (battleServices != nullptr) battleServices->PushDefeat(b, a, c);

  const bool killerSide = b == kPlayerId || killerKind == characters::kKindAlly;
  const bool eligible = b >= 0 && kind != characters::kKindBox && kind != characters::kKindObject &&
                        ((killerSide && kind != characters::kKindAlly) ||
                         (killerKind == characters::kKindMonster && killer != nullptr && !killer->IsDefeated()));
  if (!eligible) return 1;
  // Experience is pending until the turn's phases give it out (GrantPendingExp), where a
  // monster's kills rank it up.
  if (killerKind == characters::kKindMonster && b != kPlayerId) {
    killer->SetPendingExp(killer->GetPendingExp() + 1);
    return 1;
  }
  if (battleServices != nullptr) battleServices->CountDefeatedType(target.GetMonsterType());
  if (kind != characters::kKindMonster) return 1;

  ICharacter& player = GetPlayer();
  SDefeatExperienceInput in;
  in.experienceValue = tcb->GetExperienceValue();
  in.killerIsPlayer = b == kPlayerId;
  in.trap = d;
  in.playerTransformed = player.GetFormType() != ICharacter::kNoType;
  in.playerSharesAllyKills = dungeonData.floor.playerSharesAllyExperience;
  in.alliesSharePlayerKills = dungeonData.floor.alliesShareKillExperience;
  in.levelDifferenceRule = baseData.experienceByLevelDifference;
  in.targetEffectiveLevel = target.GetEffectiveLevel(*this, true);
  in.targetTotalLevel = tcb->GetRecordBaseLevel() + in.targetEffectiveLevel - 1;
  in.playerLevel = player.GetEffectiveLevel(*this, true);
  for (int j = 0; j < SDefeatExperienceInput::kAllies; ++j) {
    ICharacter& ally = characters->GetCharacter(j);
    const ICharacter* acb = FightingSide(ally);
    const size_t s = static_cast<size_t>(j);
    in.allyPresent[s] = acb != nullptr && ally.GetMonsterType() != ICharacter::kNoType;
    if (!in.allyPresent[s]) continue;
    if (&ally == killer) in.killerAlly = j;
    in.allyLevel[s] = ally.GetEffectiveLevel(*this, true);
    in.allyBaseLevel[s] = acb->GetRecordBaseLevel();
    in.allyDoubleExperience[s] = acb->HasDoubleExperience();
    if (ally.GetKind() == characters::kKindAlly)
      in.allyAdjustment[s] = battle::SaturateToInt(
          battle::Times(GetAbilityValue(CAbilityControl::kCharacterTable, ability::kExperienceBonus),
                        acb->CountAbility(ability::kExperienceBonus, true)));
  }
  if (player.GetKind() == characters::kKindHeroine && shield != kNone16) {
    in.playerAdjustments.push_back(-battle::SaturateToInt(
        battle::Times(GetAbilityValue(CAbilityControl::kShieldTable, ability::kLessExperienceGained),
                      CountShieldAbility(ability::kLessExperienceGained))));
    in.playerAdjustments.push_back(
        -battle::SaturateToInt(battle::Times(GetAbilityValue(CAbilityControl::kShieldTable, ability::kLessExperience),
                                             CountShieldAbility(ability::kLessExperience))));
    in.playerAdjustments.push_back(
        battle::SaturateToInt(battle::Times(GetAbilityValue(CAbilityControl::kShieldTable, ability::kMoreExperience),
                                            CountShieldAbility(ability::kMoreExperience))));
  }
  if (b == kPlayerId && c && weapon != kNone16) {
    in.playerAdjustments.push_back(-battle::SaturateToInt(
        battle::Times(GetAbilityValue(CAbilityControl::kWeaponTable, ability::kLessExperienceGained),
                      CountWeaponAbility(ability::kLessExperienceGained))));
    in.playerAdjustments.push_back(
        battle::SaturateToInt(battle::Times(GetAbilityValue(CAbilityControl::kWeaponTable, ability::kMoreExperience),
                                            CountWeaponAbility(ability::kMoreExperience))));
  }
  in.experienceChange = &dungeonData.floor.experienceChange;
  in.allyKillExperienceChange = &dungeonData.floor.allyKillExperienceChange;
  in.trapKillExperienceChange = &dungeonData.floor.trapKillExperienceChange;
  const SDefeatExperience got = ComputeDefeatExperience(in);

  const int gained = static_cast<int>(std::min<uint32_t>(got.player, INT32_MAX));
  if (gained > 0) player.SetPendingExp(battle::SaturateToInt(int64_t{player.GetPendingExp()} + gained));
  if (battleServices != nullptr)
    battle::AddCappedCounter(battleServices->Counter(IBattleServices::ECounter::kTotalExperience), gained);
  AddSavings(25);
  for (int j = 0; j < SDefeatExperienceInput::kAllies; ++j) {
    const uint32_t share = got.allies[static_cast<size_t>(j)];
    if (share == 0) continue;
    ICharacter& ally = characters->GetCharacter(j);
    ally.SetPendingExp(battle::SaturateToInt(int64_t{ally.GetPendingExp()} + share));
  }
  const int32_t magic = Formulas().DefeatMagicGain(dungeonData.floor.defeatMagicGainFormula, false,
                                                   tcb->GetRankInFamily());
  AddMagicPower(magic, true);
  if (battleServices != nullptr) {
    for (auto counter : {IBattleServices::ECounter::kMonstersDefeated,
                         IBattleServices::ECounter::kSecondDefeatCount}) {
      uint32_t& v = battleServices->Counter(counter);
      if (v < battle::kCounterMax) ++v;
    }
  }
  return 1;
}

bool SGameResource::CaptureIntoSoulItem(int a) {
  ICharacter& target = characters->GetCharacter(a);
  ICharacter* tcb = FightingSide(target);
  IBattleServices& services = *battleServices;
  const uint16_t soul = tcb->GetSoulLink();
  if (soul == kNone16 || items->GetCategory(soul) != 13 ||
      !items->IsEmptySoulFor(soul, target.GetMonsterType()))
    return false;
  int x = -1, y = -1;
  if (std::find(bag.begin(), bag.end(), soul) != bag.end()) {
    x = GetPlayer().GetX();
    y = GetPlayer().GetY();
  } else {
    for (int row = 0; row < IMapControl::kHeight && x < 0; ++row)
      for (int col = 0; col < IMapControl::kWidth && x < 0; ++col) {
        const SMapCellView cell = map->GetCell(col, row);
        if (cell.object == IMapControl::kObjectItem && cell.objectValue == soul) {
          x = col;
          y = row;
        }
      }
  }
  if (x < 0) return false;
  // A soul that cannot take the monster leaves it on the floor, holding what it held.
  if (items->CaptureIntoSoul(*this, soul, a) != 0) return false;
  const uint16_t held = tcb->GetHeldItem();
  tcb->SetHeldItem(kNone16);
  PostMessage(GetCharacterNameText(target) + SJ("を捕まえた！"), -1, 1);
  services.StartSoulFlash(target.GetX(), target.GetY(), x, y);
  PlaySE(se::kSoulCapture);
  services.DropItem(held, target.GetX(), target.GetY());
  characters->RemoveCharacter(a, *this);
  return true;
}

bool SGameResource::CaptureByForm(int a) {
  ICharacter& player = GetPlayer();
  if (player.GetFamily(false) != 3) return false;
  ICharacter& target = characters->GetCharacter(a);
  ICharacter* tcb = FightingSide(target);
  IBattleServices& services = *battleServices;
  const SChance chance =
      Formulas().SoulCapture(baseData.soulCaptureFormula, false, player.GetEffectiveLevel(*this, true),
                             tcb->GetRecordBaseLevel() + target.GetEffectiveLevel(*this, true) - 1);
  if (!chance.Test(rand)) return false;
  const uint16_t pot = items->CreateItem(*this, item_kind::kSoul);
  if (pot == kNone16) return false;
  const uint16_t held = tcb->GetHeldItem();
  tcb->SetHeldItem(kNone16);
  const uint32_t value = tcb->GetExperienceValue();
  tcb->SetExperienceValue(static_cast<uint32_t>(std::min<uint64_t>(uint64_t{value} * 4, UINT32_MAX)));
  const int x = target.GetX();
  const int y = target.GetY();
  const int ally = services.MakeAllyFromPot(pot, a);
  if (ally < 0) {
    tcb->SetExperienceValue(value);
    items->DeleteItem(*this, pot);
    // The monster keeps what it held, so its drops still include it.
    tcb->SetHeldItem(held);
    return false;
  }
  ICharacter& joined = characters->GetCharacter(ally);
  if (ICharacter* jcb = FightingSide(joined)) jcb->MoveTo(x, y);
  AddCharacterExp(joined, 0, true, false);
  services.PushSoulCapture(ally);
  services.StartSoulFlash(x, y, x, y);
  PlaySE(se::kSoulCapture);
  services.DropItem(held, x, y);
  items->DeleteItem(*this, pot);
  characters->RemoveCharacter(a, *this);
  return true;
}

void SGameResource::RecoverHp(int a, int amount, int source, bool quiet) {
  if (a == kPlayerId) deathCause = 14;
  source = ResolveSource(*characters, source);
  ICharacter& target = characters->GetCharacter(a);
  ICharacter* cb = FightingSide(target);
  if (cb == nullptr) return;
  const int kind = target.GetKind();
  if (kind == characters::kKindBox || kind == characters::kKindObject || target.IsDefeated()) return;
  if (cb->CountAbility(ability::kHealingHurts, false) > 0) {
    ApplyDamage(a, CalcDirectDamage(amount, false, target), source, 14, false, false, quiet);
    return;
  }
  const int32_t r = cb->Heal(amount, *this);
  if (r <= 0) return;
  if (quiet) {
    PlaySE(se::kRecover);
    return;
  }
  const std::string who = a == kPlayerId ? SJ("ＨＰが") : GetCharacterNameText(target) + SJ("のＨＰが\n");
  PostMessage(who + GetNumberText(r) + SJ("回復した。"), 56, 1);
  const SGameConfig& config = GetGameConfig();
  if (config.damagePopup && battleServices != nullptr && !SkipsPresentation())
    battleServices->AddNumberPopup(r, 2, target, config.largePopupDigits);
}

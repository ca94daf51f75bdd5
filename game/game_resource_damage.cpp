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
#include "game/death_causes.h"
#include "game/defeat_experience.h"
#include "game/game_resource.h"
#include "game/motion_ids.h"
#include "game/sound_ids.h"
#include "game/monster_families.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "shell/game_config.h"
#include "shell/settings_file.h"
#include "tables/no_id.h"

namespace {

// Counted in bytes of the finished string, not in characters, so a two-byte character counts
// twice. The attacker's name with its particle plus the target's name may reach 48 on one line;
// from 49 on the target's name starts a new line.
constexpr size_t kPrefixWrap = 48;

}  // namespace

// The second argument depends on the code: the attacker's slot for kMonster, a plain number for
// the turn and time limits, and ignored for other codes.
void SGameResource::SetDeathCause(int code, int characterOrValue) {
  if (code == death_cause::kMonster) {
    // Tested before the roster lookup, so a blow she dealt herself is recorded without touching
    // killerType or deathDetail.
    if (characterOrValue == kHeroine) {
      deathCause = death_cause::kSelfDestruction;
      return;
    }
    // With nobody to blame, the cause and killer recorded earlier stay as they were.
    if (characterOrValue == ICharacterControl::kNobody) return;
    const ICharacter& killer = characters.Lower().GetCharacter(characterOrValue);
    killerType = killer.GetMonsterType();
    // An object's type is already in killerType at this point, but the cause becomes
    // self-destruction and deathDetail keeps its old value.
    if (killer.GetKind() == characters::kKindObject) {
      deathCause = death_cause::kSelfDestruction;
      return;
    }
    deathDetail = static_cast<uint16_t>(killer.GetEffectiveLevel(*this, true));
    deathCause = killer.GetKind() == characters::kKindAlly ? death_cause::kAlly : death_cause::kMonster;
    return;
  }
  deathCause = code;
  // For the two limits killerType carries the number passed in, not a monster type.
  if (code == death_cause::kTurnLimit || code == death_cause::kTimeLimit) killerType = static_cast<uint16_t>(characterOrValue);
}

// The answer replaces whatever source a trap's caller passed. With the heroine as owner, a trap
// that kills a monster counts as her kill and leads to experience; with nobody as owner it earns
// none.
int SGameResource::GetTrapOwnerId() const {
  return dungeonData.floor.enemiesTriggerTraps ? kHeroine : ICharacterControl::kNobody;
}

namespace {

// A source naming a slot without a monster is nobody.
int ResolveSource(const ICharacterControl& roster, int source) {
  if (source == ICharacterControl::kNobody || source == kHeroine) return source;
  // The negative test must stay first: it keeps a negative slot from reaching the roster lookup.
  if (source < 0 || roster.GetCharacter(source).GetMonsterType() == kNoId)
    return ICharacterControl::kNobody;
  return source;
}

// One blow as ApplyDamage resolved it: who takes it, who gave it, and whether the blow's
// equipment and ability effects act (`effects`).
struct SBlow {
  // The struct holds references and pointers into the roster, so it is meant to live no longer
  // than the ApplyDamage call that builds it.
  int targetId;
  int sourceId;
  ICharacter& target;
  ICharacter* fighter;  // the target's fighting side, never null
  ICharacter* source;   // null for nobody
  // Kept apart from targetIsPlayer, which comes from the slot alone. The heroine's shield effects
  // after the blow ask for both her slot and the heroine kind.
  int kind;             // the target's kind
  bool targetIsPlayer;
  bool sourceIsPlayer;
  bool effects;
  std::string targetName;
};

// The message's opening: who hit whom. `received` tells whether the message is worded from
// the target's side (受けた) or the source's (与えた).
std::string DamagePrefix(SGameResource& game, const SBlow& blow, bool& received) {
  std::string prefix;
  received = true;
  // Damage from nobody to the heroine leaves the prefix empty, so her message starts directly with
  // the number.
  if (blow.source == nullptr) {
    if (!blow.targetIsPlayer) prefix = blow.targetName + SJ("は");
  } else if (blow.source->GetKind() == characters::kKindMonster &&
             blow.kind == characters::kKindAlly) {
    // When a monster hits an ally the attacker is not named; the line is worded from the ally's
    // side and `received` stays true.
    prefix = blow.targetName + SJ("は");
  } else {
    prefix = game.GetCharacterNameText(*blow.source);
    if (!blow.targetIsPlayer) {
      prefix += SJ("は ");
      // The prefix already holds the attacker's name and particle here, so the sum measures the
      // whole line up to the target's name.
      if (prefix.size() + blow.targetName.size() > kPrefixWrap) prefix += "\n";
      prefix += blow.targetName + SJ("に ");
      received = false;
    } else {
      // A blow the heroine deals herself makes her the subject of the sentence; one from another
      // character is worded as coming from that character.
      prefix += blow.sourceIsPlayer ? SJ("は ") : SJ("から ");
    }
  }
  // The line break puts the damage text on its own line. An empty prefix gets none, or the message
  // would open with a blank line.
  if (!prefix.empty()) prefix += "\n";
  return prefix;
}

// The heroine's weapon acting on her own blow: recovery, wear and hunger.
void ApplyWeaponOnOwnBlow(SGameResource& game) {
  ICharacter& player = game.GetPlayer();
  // The recovery is only added to pendingRecovery, as value times copies, and no HP is healed
  // here. It does not depend on the damage, which has not been dealt yet.
  game.pendingRecovery = battle::SaturateToInt(
      game.pendingRecovery + battle::Times(game.GetAbilityValue(CAbilityControl::kWeaponTable, ability::kRegainOnHit),
                                           game.CountWeaponAbility(ability::kRegainOnHit)));
  // The weapon loses one plus per blow however many copies of the ability it has.
  if (game.CountWeaponAbility(ability::kWearingPower) > 0) game.items.Lower().AddPlus(game.weapon, -1);
  const int hunger = game.CountWeaponAbility(ability::kHungerOnHit);
  // The ability value is in hundredths of a fullness point: a value of 50 with two copies takes 50
  // * 2 / 100.0 = 1.0. Dividing by 100.0 keeps fractions that integer division would drop.
  if (hunger > 0)
    player.AddFullness(-game.GetAbilityValue(CAbilityControl::kWeaponTable, ability::kHungerOnHit) * hunger / 100.0,
                       false);
  const int food = game.CountWeaponAbility(ability::kFeedingHits);
  if (food > 0)
    player.AddFullness(game.GetAbilityValue(CAbilityControl::kWeaponTable, ability::kFeedingHits) * food / 100.0,
                       false);
}

// The heroine's shield acting on a blow she takes: recovery, then the cuts; the damage left.
int ApplyShieldOnBlowTaken(SGameResource& game, int damage) {
  // Credited before the test for damage, so a blow that does nothing still earns the recovery.
  game.pendingRecovery = battle::SaturateToInt(
      game.pendingRecovery + battle::Times(game.GetAbilityValue(CAbilityControl::kShieldTable, ability::kRegainOnHit),
                                           game.CountShieldAbility(ability::kRegainOnHit)));
  // Without this return, the minimum of 1 below would turn a blow of 0 into a blow of 1.
  if (game.shield == kNoId || damage <= 0) return damage;
  // Both abilities cut a flat amount, and their cuts are summed. With values 3 and 5, two copies
  // of the first and one of the second cut 3 * 2 + 5 = 11: a blow of 20 becomes 9, and one of 8
  // stops at 1.
  const int64_t cut = battle::Times(game.GetAbilityValue(CAbilityControl::kShieldTable, ability::kDirectDamage),
                                    game.CountShieldAbility(ability::kDirectDamage)) +
                      battle::Times(game.GetAbilityValue(CAbilityControl::kShieldTable, ability::kProtectionBonus),
                                    game.CountShieldAbility(ability::kProtectionBonus));
  damage = std::max<int64_t>(1, damage - cut);
  const int32_t base =
      game.items.Lower().GetDefinitionPower(game.shield) + game.items.Lower().GetValue(game.shield);
  // The shield wears, and cuts the damage to a percentage, only while both its base value and its
  // current power are above 0. A worn-out shield therefore stops giving this cut.
  if (base > 0 && game.GetShieldPower(game.shield, false) > 0 && game.CountShieldAbility(ability::kWearingGuard) > 0) {
    game.items.Lower().AddPlus(game.shield, -1);
    // This runs after the minimum of 1 and rounds down, so it can still bring the damage to 0. At
    // 50 percent a blow of 9 becomes 4 and a blow of 1 becomes 0, which DealDamage reports as no
    // damage.
    damage = battle::SaturateToInt(int64_t{damage} *
                                   game.GetAbilityValue(CAbilityControl::kShieldTable, ability::kWearingGuard) / 100);
  }
  return damage;
}

// The damage taken, its counters, sound, message and pop-up; a damage below 1 is none.
// Returns the damage dealt.
int DealDamage(SGameResource& game, const SBlow& blow, int damage, const std::string& prefix,
               bool received) {
  // No HP, motion, record or pop-up is touched on this path. The returned 0 also keeps ReactToBlow
  // from storing power.
  if (damage < 1) {
    game.PostMessage(
        prefix + (received ? SJ("ダメージを受けなかった。") : SJ("ダメージを与えられなかった。")),
        se::kMiss, 1);
    return 0;
  }
  IBattleServices* services = game.battleServices;
  if (services != nullptr) {
    // Two separate tests, since a blow the heroine deals herself counts for both records.
    if (blow.sourceIsPlayer)
      battle::UpdateMaxCounter(services->Counter(IBattleServices::ECounter::kHighestDamageDealt),
                               damage);
    if (blow.targetIsPlayer)
      battle::UpdateMaxCounter(services->Counter(IBattleServices::ECounter::kHighestDamageTaken),
                               damage);
  }
  // This only lowers the HP. Whether the target falls is decided later, when DefeatCharacter reads
  // the HP again.
  blow.fighter->TakeDamage(damage);
  blow.fighter->StartMotion(characters::kMotionHurt);
  const std::string text = prefix + SGameResource::GetNumberText(damage) +
                           (received ? SJ("のダメージを受けた。") : SJ("のダメージを与えた。"));
  game.PlaySE(se::kDamage);
  const SGameConfig& config = GetGameConfig();
  const ICharacter& player = game.GetPlayer();
  bool popup = false;
  if (config.damagePopup) {
    // Damage to the heroine qualifies at once. Another target must be shown to her and lie within
    // 5 columns and 4 rows, both limits included, so 5 columns away still shows and 6 does not.
    popup = blow.targetIsPlayer ||
            (blow.fighter->IsShownToPlayer() && std::abs(blow.target.GetX() - player.GetX()) <= 5 &&
             std::abs(blow.target.GetY() - player.GetY()) <= 4);
  }
  // `popup` itself is left unchanged when presentation is skipped, so the choice between message
  // and history below comes out the same either way.
  if (popup && services != nullptr && !game.SkipsPresentation()) {
    // Row 1 is for the heroine and her allies, row 0 for other targets; RecoverHp uses row 2.
    const int row = (blow.targetIsPlayer || blow.kind == characters::kKindAlly) ? 1 : 0;
    services->AddNumberPopup(damage, row, blow.target, config.largePopupDigits);
  }
  // When the pop-up stands in for the message, the text goes to the history alone, so the blow can
  // still be looked up there.
  if (popup && config.popupWithoutMessage)
    game.messages.AddToHistory(text);
  else
    game.messages.AddMessage(text, -1, 1, true);
  return damage;
}

// Adds a percentage of the damage, computed in 64 bits and held within the 16-bit field. At 25
// percent, 40 damage adds 10; a store of 65530 given 10 more stops at 65535 where a plain cast
// would wrap around.
void AddStoredPower(ICharacter& fighter, int damage, int32_t percent) {
  fighter.Good().storedPower = static_cast<uint16_t>(
      std::clamp<int64_t>(fighter.Good().storedPower + int64_t{damage} * percent / 100, 0, 0xFFFF));
}

// The heroine's shield answering the one who hit her: hunger, and the conditions its
// abilities may inflict on the attacker.
void ReactWithShield(SGameResource& game, const SBlow& blow, IBattleServices& services) {
  using ECondition = IBattleServices::ECondition;
  if (game.CountShieldAbility(ability::kRevealInvisible) > 0 && !blow.sourceIsPlayer)
    services.ExposeCharacter(blow.sourceId);
  const int hunger = game.CountShieldAbility(ability::kHungryHits);
  if (hunger > 0)
    game.GetPlayer().AddFullness(
        -game.GetAbilityValue(CAbilityControl::kShieldTable, ability::kHungryHits) * hunger / 100.0, false);
  struct SReaction {
    uint16_t id;
    uint16_t chanceId;  // the ability whose value is the chance
  };
  // The order of the rows is the order of the random draws, so moving one changes replays. The
  // confusing shield takes its chance from the value of another ability, kConfusingStone, looked
  // up in the shield table.
  static constexpr SReaction kReactions[] = {
      {ability::kBindingShield, ability::kBindingShield},
      {ability::kRandomCondition, ability::kRandomCondition},
      {ability::kConfusingShield, ability::kConfusingStone},
      {ability::kSleepingShield, ability::kSleepingShield},
      {ability::kBlindingShield, ability::kBlindingShield},
      {ability::kParalysingShield, ability::kParalysingShield}};
  const int attacker = blow.sourceId;
  for (const SReaction& reaction : kReactions) {
    const int copies = game.CountShieldAbility(reaction.id);
    const int32_t chance = game.GetAbilityValue(CAbilityControl::kShieldTable, reaction.chanceId);
    bool hit = false;
    // Each copy draws once until the first success, and further copies are not drawn. Three copies
    // at 20 percent succeed with 1 - 0.8 * 0.8 * 0.8 = 48.8 percent. The number of draws depends
    // on the outcomes.
    for (int i = 0; i < copies && !hit; ++i) hit = game.RandomChance(chance, 100);
    // The test for the heroine's own blow comes after the chance draws, so they are used up even
    // when she hit herself and nothing is inflicted.
    if (!hit || blow.sourceIsPlayer) continue;
    switch (reaction.id) {
      case ability::kBindingShield:
        services.Inflict(ECondition::kParalysis, attacker, 1.0);
        services.Inflict(ECondition::kShadowBind, attacker, 1.0);
        break;
      case ability::kRandomCondition: {
        static constexpr ECondition kAny[] = {ECondition::kSleep, ECondition::kSeal,
                                              ECondition::kConfusion, ECondition::kBlindness,
                                              ECondition::kHallucination};
        // One more draw, made only after the chance succeeded and the attacker is known to be
        // someone else.
        services.Inflict(kAny[game.rand.Get(5)], attacker, 1.0);
        break;
      }
      case ability::kConfusingShield: services.Inflict(ECondition::kConfusion, attacker, 1.0); break;
      case ability::kSleepingShield: services.Inflict(ECondition::kSleep, attacker, 1.0); break;
      case ability::kBlindingShield: services.Inflict(ECondition::kBlindness, attacker, 1.0); break;
      // The paralysing shield is the one row that reaches the default. A new row in the table
      // needs its own case, or it will paralyse as well.
      default: services.Inflict(ECondition::kParalysis, attacker, 1.0); break;
    }
  }
}

// The target's answer to a blow with effects, before a defeat is decided: stored power,
// and for the heroine her shield's reactions.
void ReactToBlow(SGameResource& game, const SBlow& blow, int damage) {
  if (blow.targetIsPlayer && blow.kind == characters::kKindHeroine &&
      game.shield != kNoId) {
    const int stored = game.CountShieldAbility(ability::kDamageBank);
    // Storing power needs damage actually dealt, but the shield's reactions below run even after a
    // blow of 0.
    if (stored > 0 && damage > 0)
      AddStoredPower(*blow.fighter, damage,
                     game.GetAbilityValue(CAbilityControl::kShieldTable, ability::kDamageBank));
    if (blow.source != nullptr && game.battleServices != nullptr)
      ReactWithShield(game, blow, *game.battleServices);
  } else if (!blow.targetIsPlayer && damage > 0) {
    // Monsters and allies use their own ability and the character table, where the heroine uses
    // her shield and its table.
    const int stored = blow.fighter->CountAbility(ability::kDamageBank, false);
    if (stored > 0)
      AddStoredPower(*blow.fighter, damage,
                     game.GetAbilityValue(CAbilityControl::kCharacterTable, ability::kDamageBank));
  }
}

// The heroine's weapon acting on the monster she hit and did not defeat: conditions and
// lowered defence and attack.
void ApplyWeaponOnHit(SGameResource& game, const SBlow& blow, IBattleServices& services) {
  using ECondition = IBattleServices::ECondition;
  // These are references to the live state, so each later reading sees what earlier steps of this
  // function have changed.
  const SBadCondition& bad = blow.fighter->Bad();
  const SGoodCondition& good = blow.fighter->Good();
  struct SOnHit {
    uint16_t id;
    int condition;  // −1: one of five drawn
  };
  // The rows are tried from top to bottom and their draws follow that order. Several can succeed
  // on the same blow, so one hit may inflict more than one condition.
  static constexpr SOnHit kOnHit[] = {{ability::kRandomCondition, -1},
                                      {ability::kSleepingStone, static_cast<int>(ECondition::kSleep)},
                                      {ability::kSealingStone, static_cast<int>(ECondition::kSeal)},
                                      {ability::kConfusingStone, static_cast<int>(ECondition::kConfusion)},
                                      {ability::kHallucinationStone, static_cast<int>(ECondition::kHallucination)},
                                      {ability::kBlindingStone, static_cast<int>(ECondition::kBlindness)},
                                      {ability::kSlowingStone, static_cast<int>(ECondition::kSlowDown)},
                                      {ability::kShadowBindStone, static_cast<int>(ECondition::kShadowBind)},
                                      {ability::kIcicles, static_cast<int>(ECondition::kFreeze)}};
  for (const SOnHit& onHit : kOnHit) {
    const int copies = game.CountWeaponAbility(onHit.id);
    const int32_t chance = game.GetAbilityValue(CAbilityControl::kWeaponTable, onHit.id);
    bool hit = false;
    for (int i = 0; i < copies && !hit; ++i) hit = game.RandomChance(chance, 100);
    if (!hit) continue;
    if (onHit.condition >= 0) {
      services.Inflict(static_cast<ECondition>(onHit.condition), blow.targetId, 1.0);
    } else {
      static constexpr ECondition kAny[] = {ECondition::kSleep, ECondition::kSeal,
                                            ECondition::kConfusion, ECondition::kBlindness,
                                            ECondition::kHallucination};
      services.Inflict(kAny[game.rand.Get(5)], blow.targetId, 1.0);
    }
  }
  // The reduction is a percentage of the defence level as it stands, where 100 means unchanged.
  // With defenceUp 20, defenceDown 0 and a value of 10 it is 120 * 10 / 100 = 12; with defenceDown
  // 50 it is 70 * 10 / 100 = 7.
  auto weaken = [&](int32_t value) {
    return battle::SaturateToInt(int64_t{good.defenceUp - bad.defenceDown + 100} * value / 100);
  };
  // The amount is worked out anew for each copy from the current defence level, so copies are not
  // simply multiplied.
  for (int i = 0; i < game.CountWeaponAbility(ability::kDefenceBreaker); ++i)
    blow.fighter->DefenceDown(weaken(game.GetAbilityValue(CAbilityControl::kWeaponTable, ability::kDefenceBreaker)));
  for (int i = 0; i < game.CountWeaponAbility(ability::kWeakeningBlow); ++i) {
    blow.fighter->DefenceDown(weaken(game.GetAbilityValue(CAbilityControl::kWeaponTable, ability::kWeakeningBlow)));
    blow.fighter->AttackDown(
        battle::SaturateToInt(int64_t{good.attackUp - bad.attackDown + 100} *
                              game.GetAbilityValue(CAbilityControl::kWeaponTable, ability::kWeakeningBlow) / 100));
  }
  if (game.CountWeaponAbility(ability::kRevealInvisible) > 0) services.ExposeCharacter(blow.targetId);
}

// The blow's aftermath on a target that was not defeated: conditions the blow wears off,
// then the heroine's weapon.
void AfterSurvivedBlow(SGameResource& game, const SBlow& blow) {
  SBadCondition& bad = blow.fighter->Bad();
  // The draw is made only for a frozen target. Half the time the counter is cut to 1, not 0, so
  // the condition is not lifted on the spot.
  if (bad.frozen != 0 && game.rand.Get(2) == 0) bad.frozen = 1;
  // Confusion loses one per blow but stops at 1: 5 becomes 4, while 1 stays 1 and is not ended by
  // the blow.
  if (bad.confusion > 1) --bad.confusion;
  if (bad.hallucination != 0) bad.hallucination = 1;
  // The weapon acts after the wearing off above, so a condition it inflicts now is not shortened
  // by the same blow.
  if (blow.sourceIsPlayer && game.weapon != kNoId &&
      game.battleServices != nullptr)
    ApplyWeaponOnHit(game, blow, *game.battleServices);
}

// The chance in percent that the target warps away after the blow: its own ability, the
// heroine's shield when she is hit, or the heroine's weapon when she hits.
int64_t WarpChance(SGameResource& game, const SBlow& blow) {
  const SBadCondition& bad = blow.fighter->Bad();
  int64_t chance = 0;
  // A seal or a substitute switches off the target's own warp ability, and the heroine's slot does
  // not use it. Here copies simply multiply the chance, so the sum can pass 100.
  if (!(bad.seal != 0 || bad.substitute != 0 || blow.targetIsPlayer))
    chance = battle::Times(game.GetAbilityValue(CAbilityControl::kCharacterTable, ability::kWarpsWhenHit),
                           blow.fighter->CountAbility(ability::kWarpsWhenHit, false));
  // Equipment copies combine as independent chances, and the result is added to the chance so far.
  // Two copies at 50 percent give 75, and with 10 already there 85. Fractions are dropped: two
  // copies at 25 percent give 43.75, which becomes 43.
  auto addChance = [&chance](int32_t percent, int copies) {
    chance = static_cast<int64_t>(
        std::trunc((1.0 - std::pow(1.0 - percent / 100.0, copies)) * 100.0 + chance));
  };
  // At most one equipment chance applies. When the heroine hits herself the shield is looked at
  // first, and the weapon only if the shield lacks the ability. The shield also counts for blows
  // without effects, the weapon does not.
  if (blow.targetIsPlayer && blow.kind == characters::kKindHeroine &&
      game.CountShieldAbility(ability::kWarpOnHit) > 0)
    addChance(game.GetAbilityValue(CAbilityControl::kShieldTable, ability::kWarpOnHit),
              game.CountShieldAbility(ability::kWarpOnHit));
  else if (blow.sourceIsPlayer && blow.effects && game.CountWeaponAbility(ability::kWarpOnHit) > 0)
    addChance(game.GetAbilityValue(CAbilityControl::kWeaponTable, ability::kWarpOnHit),
              game.CountWeaponAbility(ability::kWarpOnHit));
  return chance;
}

// A target that survived may warp away or split in two.
void TryWarpOrSplit(SGameResource& game, const SBlow& blow, bool defeated) {
  const int64_t warpChance = WarpChance(game, blow);
  // A chance of 100 or more warps without a draw, and a defeated target or a chance of 0 draws
  // nothing either. Changing the order of these tests would shift the later random numbers.
  if (!defeated && warpChance > 0 &&
      (warpChance > 99 ||
       game.RandomChance(static_cast<int>(std::min<int64_t>(warpChance, INT32_MAX)), 100))) {
    game.PostMessage(blow.targetName + SJ("はワープした！"), -1, 0);
    if (game.battleServices != nullptr) game.battleServices->PushWarp(blow.targetId);
  }
  // The split is tested separately from the warp, so a target that has just warped may still
  // split. The coin toss stands last in the condition and is drawn only when the other tests pass.
  const SBadCondition& bad = blow.fighter->Bad();
  if (!defeated && !blow.targetIsPlayer && bad.seal == 0 && bad.substitute == 0 &&
      blow.fighter->CountAbility(ability::kSplitsWhenHit, false) > 0 && game.RandomChance(1, 2)) {
    game.PostMessage(blow.targetName + SJ("は分裂した！"), -1, 0);
    if (game.battleServices != nullptr) game.battleServices->SummonBeside(blow.targetId);
  }
}

// The attacking monster feeds on the blow: it heals, and lowers the target's maximum HP.
void FeedAttacker(SGameResource& game, const SBlow& blow, bool defeated) {
  ICharacter* attacker = FightingSide(*blow.source);
  if (attacker == nullptr) return;
  // The healing comes from the ability's value and copies, not from the damage, so it also follows
  // a blow that dealt none or one that defeated the target.
  const int64_t regain = battle::Times(game.GetAbilityValue(CAbilityControl::kCharacterTable, ability::kRegainOnHit),
                                       attacker->CountAbility(ability::kRegainOnHit, false));
  if (regain > 0) attacker->Heal(battle::SaturateToInt(regain), game);
  const int copies = attacker->CountAbility(ability::kMaxHpLossOnHit, false);
  static constexpr int kDrop[] = {0, 3, 15, 40, 80};
  // One to four copies take 3, 15, 40 and 80; from five on it is 20 per copy, so 5 take 100 and 6
  // take 120. A negative count is read as 0, which keeps the table index in range.
  const int drop = copies < 5 ? kDrop[std::max(copies, 0)] : 20 * copies;
  if (!defeated && drop > 0 && blow.target.AddStoredMaxHP(-drop, game) != 0)
    game.PostMessage(blow.targetName + SJ("の 体力が下がった。"), -1, 1);
}

}  // namespace

// The steps run in a fixed order: equipment changes the damage, the damage is dealt, the target
// reacts, defeat is decided, and then come the after-effects. Several steps draw random numbers,
// so their order is part of the result. With `effects` false the equipment, reactions, charms and
// feeding are skipped, but warp and split are still tried.
void SGameResource::ApplyDamage(int target, int damage, int source, int damageType, bool effects,
                                bool trap, bool noPrefix) {
  if (trap) source = GetTrapOwnerId();
  const bool targetIsPlayer = target == kHeroine;
  // Recorded before any damage, so the cause is in place if this blow kills her. It is overwritten
  // by the next blow and set even when she survives.
  if (targetIsPlayer) SetDeathCause(damageType, source);
  source = ResolveSource(characters.Lower(), source);

  ICharacter& targetCharacter = characters.Lower().GetCharacter(target);
  ICharacter* fighter = FightingSide(targetCharacter);
  if (fighter == nullptr) return;  // the blank character is nobody
  const int kind = targetCharacter.GetKind();
  if (kind == characters::kKindBox) return;
  if (kind == characters::kKindObject) {
    // An object loses exactly 1 HP per hit, whatever the computed damage, with no damage message.
    // DefeatCharacter then acts only if its HP has run out.
    fighter->TakeDamage(1);
    DefeatCharacter(target, source, false, trap);
    return;
  }
  // A target already down is left alone, so it cannot be defeated and rewarded a second time.
  if (targetCharacter.IsDefeated()) return;

  const SBlow blow{target,
                   source,
                   targetCharacter,
                   fighter,
                   source != ICharacterControl::kNobody ? &characters.Lower().GetCharacter(source) : nullptr,
                   kind,
                   targetIsPlayer,
                   source == kHeroine,
                   effects,
                   GetCharacterNameText(targetCharacter)};
  bool received = true;
  std::string prefix = DamagePrefix(*this, blow, received);
  // Only the opening is dropped; `received` keeps its value, so the damage text is still worded
  // from the right side.
  if (noPrefix) prefix.clear();

  if (effects && blow.sourceIsPlayer && weapon != kNoId) ApplyWeaponOnOwnBlow(*this);
  if (effects && targetIsPlayer) damage = ApplyShieldOnBlowTaken(*this, damage);
  // Halves the damage and rounds up, after the shield: 7 becomes 4, and 1 stays 1. Unlike the
  // shield's cuts it also applies to blows without effects.
  if (targetIsPlayer && IsFloorSkillActive(ability::kDefenceUp)) damage = damage - damage / 2;
  // From here on `damage` is what was really dealt, 0 for a blow that failed, and ReactToBlow
  // relies on that.
  damage = DealDamage(*this, blow, damage, prefix, received);
  if (effects) ReactToBlow(*this, blow, damage);

  // A killing blow skips only what would act on the defeated target (its conditions, warp
  // and split); the attacker's own steps still follow.
  const bool defeated = DefeatCharacter(target, source, effects, trap) != 0;
  if (effects && !defeated) AfterSurvivedBlow(*this, blow);
  TryWarpOrSplit(*this, blow, defeated);

  // Protective charms of the heroine.
  if (effects && targetIsPlayer && battleServices != nullptr) {
    if (TryCharm(item_kind::kSleepCharm, true))
      battleServices->Inflict(IBattleServices::ECondition::kSleep, kHeroine, 1.0);
    if (TryCharm(item_kind::kTransformCharm, true)) battleServices->TransformPlayerByCharm();
  }
  if (effects && blow.source != nullptr && !blow.sourceIsPlayer)
    FeedAttacker(*this, blow, defeated);
}

// Returns 1 when the target is out of the fight, by defeat or capture, and 0 when it still has HP
// or is the heroine. It checks the HP itself, so it can be called after any blow.
int SGameResource::DefeatCharacter(int target, int killer, bool effects, bool trap) {
  if (trap) killer = GetTrapOwnerId();
  if (target == kHeroine) {
    ICharacter& player = GetPlayer();
    // Her own defeat is not handled here; only a death at the hands of a shopkeeper is noted for
    // later.
    if (player.GetHP() < 1 && killer != ICharacterControl::kNobody && killer != kHeroine &&
        characters.Lower().GetCharacter(killer).GetFamily(false) == monster_family::kShopkeeper)
      failedTheftSurvival = baseData.thiefSurvivesFailedTheft ? 1 : 0;
    return 0;
  }
  ICharacter& targetCharacter = characters.Lower().GetCharacter(target);
  ICharacter* tcb = FightingSide(targetCharacter);
  if (tcb == nullptr || targetCharacter.GetHP() >= 1) return 0;
  tcb->ClearPossession();

  const int kind = targetCharacter.GetKind();
  ICharacter* killerCharacter = (killer != ICharacterControl::kNobody) ? &characters.Lower().GetCharacter(killer) : nullptr;
  // A slot of kind 0 is treated as no killer for the message and the kind checks, while the number
  // in `killer` stays as it was.
  if (killerCharacter != nullptr && killer != kHeroine && killerCharacter->GetKind() == 0)
    killerCharacter = nullptr;
  const int killerKind = killerCharacter != nullptr ? killerCharacter->GetKind() : 0;
  std::string text;
  if (kind != characters::kKindBox && kind != characters::kKindObject) {
    const std::string name = GetCharacterNameText(targetCharacter);
    if (killer == target)
      text = name + SJ("は自滅した。");
    else if (kind == characters::kKindAlly || killerCharacter == nullptr)
      text = name + SJ("は力尽きた。");
    else if (killerKind == characters::kKindMonster)
      text = GetCharacterNameText(*killerCharacter) + SJ("は\n") + name + SJ("を倒した。");
    else
      text = name + SJ("を倒した。");
  }
  // Capture is tried before the defeat is announced. When it succeeds there is no defeat message,
  // PushDefeat, experience or magic power for this monster. The linked soul item goes first, so
  // the random draw of CaptureByForm happens only if that fails.
  if (battleServices != nullptr && killer == kHeroine && effects &&
      kind == characters::kKindMonster && targetCharacter.GetMonsterType() > 23 &&
      targetCharacter.GetMonsterType() != kNoId) {
    if (CaptureIntoSoulItem(target) || CaptureByForm(target)) return 1;
  }
  if (!text.empty()) PostMessage(text, -1, 1);
  if (battleServices != nullptr) battleServices->PushDefeat(killer, target, effects);

  const bool killerSide = killer == kHeroine || killerKind == characters::kKindAlly;
  // A reward needs a killer on the heroine's side and a target that is not an ally, or a monster
  // killer that is itself still standing. Boxes and objects never give one.
  const bool eligible = killer >= 0 && kind != characters::kKindBox &&
                        kind != characters::kKindObject &&
                        ((killerSide && kind != characters::kKindAlly) ||
                         (killerKind == characters::kKindMonster && killerCharacter != nullptr &&
                          !killerCharacter->IsDefeated()));
  if (!eligible) return 1;
  // Experience is pending until the turn's phases give it out (GrantPendingExp), where a
  // monster's kills rank it up.
  if (killerKind == characters::kKindMonster && killer != kHeroine) {
    killerCharacter->SetPendingExp(killerCharacter->GetPendingExp() + 1);
    return 1;
  }
  // Counted before the test for the monster kind, so other eligible kinds are counted too although
  // they give no experience.
  if (battleServices != nullptr)
    battleServices->CountDefeatedType(targetCharacter.GetMonsterType());
  if (kind != characters::kKindMonster) return 1;

  ICharacter& player = GetPlayer();
  SDefeatExperienceInput in;
  in.experienceValue = tcb->GetExperienceValue();
  in.killerIsPlayer = killer == kHeroine;
  in.trap = trap;
  in.playerTransformed = player.GetFormType() != kNoId;
  in.playerSharesAllyKills = dungeonData.floor.playerSharesAllyExperience;
  in.alliesSharePlayerKills = dungeonData.floor.alliesShareKillExperience;
  in.levelDifferenceRule = baseData.experienceByLevelDifference;
  in.targetEffectiveLevel = targetCharacter.GetEffectiveLevel(*this, true);
  // Both levels start at 1, hence the minus one: a base level of 11 with an effective level of 3
  // gives 11 + 3 - 1 = 13.
  in.targetTotalLevel = tcb->GetRecordBaseLevel() + in.targetEffectiveLevel - 1;
  in.playerLevel = player.GetEffectiveLevel(*this, true);
  for (int j = 0; j < SDefeatExperienceInput::kAllies; ++j) {
    ICharacter& ally = characters.Lower().GetCharacter(j);
    const ICharacter* acb = FightingSide(ally);
    const size_t s = static_cast<size_t>(j);
    in.allyPresent[s] = acb != nullptr && ally.GetMonsterType() != kNoId;
    if (!in.allyPresent[s]) continue;
    // Set only when the killer stands in one of the ally slots; for the heroine's own kill it
    // keeps its default.
    if (&ally == killerCharacter) in.killerAlly = j;
    in.allyLevel[s] = ally.GetEffectiveLevel(*this, true);
    in.allyBaseLevel[s] = acb->GetRecordBaseLevel();
    in.allyDoubleExperience[s] = acb->HasDoubleExperience();
    if (ally.GetKind() == characters::kKindAlly)
      in.allyAdjustment[s] = battle::SaturateToInt(
          battle::Times(GetAbilityValue(CAbilityControl::kCharacterTable, ability::kExperienceBonus), acb->CountAbility(ability::kExperienceBonus, true)));
  }
  // The shield changes her experience no matter who on her side made the kill. The weapon below
  // counts only for her own kill by a blow with effects.
  if (player.GetKind() == characters::kKindHeroine && shield != kNoId) {
    // Abilities that reduce experience enter as negative numbers, those that raise it as positive
    // ones: a value of 10 with two copies goes in as -20 or 20.
    in.playerAdjustments.push_back(
        -battle::SaturateToInt(battle::Times(GetAbilityValue(CAbilityControl::kShieldTable, ability::kLessExperienceGained), CountShieldAbility(ability::kLessExperienceGained))));
    in.playerAdjustments.push_back(
        -battle::SaturateToInt(battle::Times(GetAbilityValue(CAbilityControl::kShieldTable, ability::kLessExperience), CountShieldAbility(ability::kLessExperience))));
    in.playerAdjustments.push_back(
        battle::SaturateToInt(battle::Times(GetAbilityValue(CAbilityControl::kShieldTable, ability::kMoreExperience), CountShieldAbility(ability::kMoreExperience))));
  }
  if (killer == kHeroine && effects && weapon != kNoId) {
    in.playerAdjustments.push_back(
        -battle::SaturateToInt(battle::Times(GetAbilityValue(CAbilityControl::kWeaponTable, ability::kLessExperienceGained), CountWeaponAbility(ability::kLessExperienceGained))));
    in.playerAdjustments.push_back(
        battle::SaturateToInt(battle::Times(GetAbilityValue(CAbilityControl::kWeaponTable, ability::kMoreExperience), CountWeaponAbility(ability::kMoreExperience))));
  }
  in.experienceChange = &dungeonData.floor.experienceChange;
  in.allyKillExperienceChange = &dungeonData.floor.allyKillExperienceChange;
  in.trapKillExperienceChange = &dungeonData.floor.trapKillExperienceChange;
  const SDefeatExperience got = ComputeDefeatExperience(in);

  // The unsigned result is capped before the cast, or a huge one would turn negative and count as
  // no gain.
  const int gained = static_cast<int>(std::min<uint32_t>(got.player, INT32_MAX));
  if (gained > 0) player.SetPendingExp(battle::SaturateToInt(int64_t{player.GetPendingExp()} + gained));
  // Only the heroine's share goes into this total, and it is counted now although she receives the
  // experience later.
  if (battleServices != nullptr)
    battle::AddCappedCounter(battleServices->Counter(IBattleServices::ECounter::kTotalExperience), gained);
  // Given for each monster that gets this far, even when its experience came out as 0.
  AddSavings(25);
  for (int j = 0; j < SDefeatExperienceInput::kAllies; ++j) {
    const uint32_t share = got.allies[static_cast<size_t>(j)];
    if (share == 0) continue;
    ICharacter& ally = characters.Lower().GetCharacter(j);
    ally.SetPendingExp(battle::SaturateToInt(int64_t{ally.GetPendingExp()} + share));
  }
  // The gain depends on the rank within the monster's family, not on its level, and goes to the
  // heroine's side even when an ally made the kill.
  const int32_t magic = Formulas().DefeatMagicGain(dungeonData.floor.defeatMagicGainFormula, false,
                                                   tcb->GetRankInFamily());
  AddMagicPower(magic, true);
  if (battleServices != nullptr) {
    for (auto counter : {IBattleServices::ECounter::kMonstersDefeated,
                         IBattleServices::ECounter::kSecondDefeatCount}) {
      uint32_t& v = battleServices->Counter(counter);
      // The test stops the counter at its maximum instead of letting it wrap to 0.
      if (v < battle::kCounterMax) ++v;
    }
  }
  return 1;
}

// Needs battleServices to be set, which DefeatCharacter checks before the call. A false return
// leaves the monster in place, so the caller can go on to the next way of capture.
bool SGameResource::CaptureIntoSoulItem(int target) {
  ICharacter& targetCharacter = characters.Lower().GetCharacter(target);
  ICharacter* tcb = FightingSide(targetCharacter);
  IBattleServices& services = *battleServices;
  const uint16_t soul = tcb->GetSoulLink();
  if (soul == kNoId || items.Lower().GetCategory(soul) != 13 ||
      !items.Lower().IsEmptySoulFor(soul, targetCharacter.GetMonsterType()))
    return false;
  // The position is where the capture flash ends, and -1 means not found. A soul in the bag uses
  // the heroine's tile; otherwise the map is searched for the item lying on the floor, and both
  // loops stop once x is set.
  int x = -1, y = -1;
  if (std::find(bag.begin(), bag.end(), soul) != bag.end()) {
    x = GetPlayer().GetX();
    y = GetPlayer().GetY();
  } else {
    for (int row = 0; row < IMapControl::kHeight && x < 0; ++row)
      for (int col = 0; col < IMapControl::kWidth && x < 0; ++col) {
        const SMapCellView cell = map.Lower().GetCell(col, row);
        if (cell.object == IMapControl::kObjectItem && cell.objectValue == soul) {
          x = col;
          y = row;
        }
      }
  }
  // A soul that is neither in the bag nor on the floor cannot capture.
  if (x < 0) return false;
  // A soul that cannot take the monster leaves it on the floor, holding what it held.
  if (items.Lower().CaptureIntoSoul(*this, soul, target) != 0) return false;
  // The held item is taken off only after the capture has succeeded, then dropped on the monster's
  // tile. The character is removed last, since its name and position are still read until then.
  const uint16_t held = tcb->GetHeldItem();
  tcb->SetHeldItem(kNoId);
  PostMessage(GetCharacterNameText(targetCharacter) + SJ("を捕まえた！"), -1, 1);
  services.StartSoulFlash(targetCharacter.GetX(), targetCharacter.GetY(), x, y);
  PlaySE(se::kSoulCapture);
  services.DropItem(held, targetCharacter.GetX(), targetCharacter.GetY());
  characters.Lower().RemoveCharacter(target, *this);
  return true;
}

bool SGameResource::CaptureByForm(int target) {
  ICharacter& player = GetPlayer();
  if (player.GetFamily(false) != monster_family::kVoz) return false;
  ICharacter& targetCharacter = characters.Lower().GetCharacter(target);
  ICharacter* tcb = FightingSide(targetCharacter);
  IBattleServices& services = *battleServices;
  // The chance is built from the heroine's effective level and the monster's total level, worked
  // out as in DefeatCharacter. The draw in Test is made only while she has this family's form.
  const SChance chance = Formulas().SoulCapture(
      baseData.soulCaptureFormula, false, player.GetEffectiveLevel(*this, true),
      tcb->GetRecordBaseLevel() + targetCharacter.GetEffectiveLevel(*this, true) - 1);
  if (!chance.Test(rand)) return false;
  // This soul item serves only to make the ally. It is deleted on the success path and on the
  // failure path, so none is left over.
  const uint16_t pot = items.Lower().CreateItem(*this, item_kind::kSoul);
  if (pot == kNoId) return false;
  const uint16_t held = tcb->GetHeldItem();
  tcb->SetHeldItem(kNoId);
  const uint32_t value = tcb->GetExperienceValue();
  // The value is raised fourfold before the ally is made: 500 becomes 2000. The product is
  // computed in 64 bits and capped at the 32-bit maximum. If no ally can be made, the old value is
  // put back below.
  tcb->SetExperienceValue(static_cast<uint32_t>(std::min<uint64_t>(uint64_t{value} * 4, UINT32_MAX)));
  const int x = targetCharacter.GetX();
  const int y = targetCharacter.GetY();
  // A negative slot means no ally was made. Everything changed so far must then be undone, because
  // DefeatCharacter goes on to reward the defeat of this same monster.
  const int ally = services.MakeAllyFromPot(pot, target);
  if (ally < 0) {
    tcb->SetExperienceValue(value);
    items.Lower().DeleteItem(*this, pot);
    // The monster keeps what it held, so its drops still include it.
    tcb->SetHeldItem(held);
    return false;
  }
  ICharacter& joined = characters.Lower().GetCharacter(ally);
  // The new ally takes over the monster's tile, using the position saved before the ally was made.
  // The monster itself is removed only at the end.
  if (ICharacter* jcb = FightingSide(joined)) jcb->MoveTo(x, y);
  AddCharacterExp(joined, 0, true, false);
  services.PushSoulCapture(ally);
  services.StartSoulFlash(x, y, x, y);
  PlaySE(se::kSoulCapture);
  services.DropItem(held, x, y);
  items.Lower().DeleteItem(*this, pot);
  characters.Lower().RemoveCharacter(target, *this);
  return true;
}

void SGameResource::RecoverHp(int target, int amount, int source, bool quiet) {
  if (target == kHeroine) deathCause = death_cause::kBodyDestroyed;
  source = ResolveSource(characters.Lower(), source);
  ICharacter& targetCharacter = characters.Lower().GetCharacter(target);
  ICharacter* cb = FightingSide(targetCharacter);
  if (cb == nullptr) return;
  const int kind = targetCharacter.GetKind();
  if (kind == characters::kKindBox || kind == characters::kKindObject ||
      targetCharacter.IsDefeated())
    return;
  // For a character with this ability the recovery becomes damage. It goes through ApplyDamage
  // without effects, so no equipment reacts, and `quiet` drops only the names from the message.
  // `source` matters on this path alone.
  if (cb->CountAbility(ability::kHealingHurts, false) > 0) {
    ApplyDamage(target, CalcDirectDamage(amount, false, targetCharacter), source, death_cause::kBodyDestroyed, false, false,
                quiet);
    return;
  }
  const int32_t r = cb->Heal(amount, *this);
  // Heal returns the HP really gained, so a recovery that changes nothing makes no sound and shows
  // no message.
  if (r <= 0) return;
  // A quiet recovery is heard but leaves no message and no pop-up.
  if (quiet) {
    PlaySE(se::kRecover);
    return;
  }
  const std::string who =
      target == kHeroine ? SJ("ＨＰが") : GetCharacterNameText(targetCharacter) + SJ("のＨＰが\n");
  PostMessage(who + GetNumberText(r) + SJ("回復した。"), se::kRecover, 1);
  const SGameConfig& config = GetGameConfig();
  // Unlike damage, a recovery is not tested for distance or visibility before its pop-up, and the
  // message is posted whether or not the pop-up is shown.
  if (config.damagePopup && battleServices != nullptr && !SkipsPresentation())
    battleServices->AddNumberPopup(r, 2, targetCharacter, config.largePopupDigits);
}

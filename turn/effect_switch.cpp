/*
 * Runs the effect of one skill, frame by frame, for a character using it. RunSkillEffect bundles
 * queue, game, user and target into an SCall, announces the skill where its id calls for it, and
 * lets Effect pick the handler by id. A handler returns 1 to be called again on the next frame and
 * 0 when it has finished, and keeps what it needs between frames in the current queue entry (X, Y,
 * values). Results are applied at once, pushed as follow-up actions onto a queue, or stored as
 * timed counters shared by the whole game.
 */
#include "turn/effect_switch.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>

#include "characters/character.h"
#include "characters/character_control.h"
#include "characters/condition_inflict.h"
#include "floor/map_control.h"
#include "game/ability_ids.h"
#include "game/action_kinds.h"
#include "game/death_causes.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/geometry.h"
#include "game/sound_ids.h"
#include "items/item.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/effect_object.h"
#include "turn/flight_path.h"
#include "turn/meteor_skill.h"
#include "turn/skill_action.h"
#include "turn/skill_support.h"
#include "turn/staff_actions.h"
#include "turn/throwing.h"
#include "turn/turn_ids.h"

using namespace skills;

namespace {


constexpr int kMapWidth = IMapControl::kWidth;
constexpr int kMapHeight = IMapControl::kHeight;

// Everything one frame of a skill works with.
struct SCall {
  // The references are valid for one call only, because a new SCall is built every frame; anything
  // a later frame needs has to be stored in the queue entry.
  CActionQueue& queue;
  SGameResource& game;
  SCharacter& user;
  // May be null. It is the target as it was when the call began, so a target set through
  // SetSkillTarget during a frame does not show up here in that same frame.
  SCharacter* target;
  int id;
  // A copy of the queue's frame taken when the call began; calling SetFrame on the queue does not
  // change it.
  int frame;
  SActionEntry& entry() { return queue.Current(); }
  int userSlot() { return queue.Current().A; }
};

// The counters belong to the game and not to a character, so a skill that sets one overwrites
// whatever an earlier use left there, whoever the user was.
uint8_t& Counter(SGameResource& game, int byte) {
  return game.floorLists.timedSkills[static_cast<size_t>(byte)];
}
// A counter set from a skill value keeps its low eight bits.
void SetCounter(SGameResource& game, int byte, int value) {
  // A value above 255 wraps: 300 is stored as 44, and 256 as 0, which Charged, for one, reads as
  // not set.
  Counter(game, byte) = static_cast<uint8_t>(value & 0xFF);
}

// The charge doubles the reach of a few skills, for the heroine in her own form only.
bool Charged(SCall& c) {
  // Asking does not spend the charge, so a handler may call this wherever it needs the reach.
  return Counter(c.game, skillstate::kCharge) > 0 && c.user.GetKind() == 1 && IsHeroine(c.game, c.user);
}

bool OnMap(int x, int y) { return x >= 0 && x < kMapWidth && y >= 0 && y < kMapHeight; }

// The cell is not checked against the map edge; callers go through CharacterAt or OnMap before
// they touch the map with it.
SPoint FrontCell(const SCharacter& user) {
  int dx = 0, dy = 0;
  GetDirectionVector(user.GetDirection(), dx, dy);
  return {user.x + dx, user.y + dy};
}

// The character on a cell (a slot, 0xFFFF the heroine), -1 none.
int CharacterAt(SGameResource& game, int x, int y) {
  // The bounds test lets callers scan squares and neighbours that hang over the map edge without
  // clipping them first.
  if (!OnMap(x, y)) return -1;
  return game.characters->FindCharacterAt(x, y);
}

// A living character (the heroine included) stands on the cell.
bool LivingAt(SGameResource& game, int x, int y) {
  const int slot = CharacterAt(game, x, y);
  return slot != -1 && !CharacterOf(game, slot).IsDefeated();
}

// True for a character floating on water or inside a wall; the spells use it to pass over such
// characters.
bool OutOfReach(SGameResource& game, const SCharacter& c) {
  return c.IsFloatingOnWater(game) || c.IsInsideWall(game);
}

// The cause of death passed on is the monster one whoever uses the skill; the user's slot goes
// along as the source of the damage.
void ApplySkillDamage(SCall& c, int slot, int damage, bool lastFlag) {
  c.game.ApplyDamage(slot, damage, c.userSlot(), death_cause::kMonster, false, false, lastFlag);
}

// The list receives a copy, so changes to an effect after this call would have to be made on the
// list's element. ColdSweep builds its shards by hand for that reason.
void AddSwitchEffect(std::vector<SEffectObject>& list, SGameResource& game, int kind, int x, int y) {
  SEffectObject e;
  effects::Start(e, game, kind, x, y);
  list.push_back(e);
}

// Fills the fields directly instead of going through effects::Start, since style, duration and
// offset all come from the caller.
void AddSparkle(std::vector<SEffectObject>& list, const SCharacter& on, int style, int frames,
                int offsetX, int offsetY) {
  SEffectObject e;
  e.effectKind = effect_kind::kSparkle;
  e.effectValue = style;
  e.frameCount = frames;
  e.x = on.x;
  e.y = on.y;
  e.offsetX = offsetX;
  e.offsetY = offsetY;
  list.push_back(e);
}

// ------------------------------------------------------------------ announcement

bool StrikePose(int id) {
  return (id >= 463 && id <= 480) || id == ability::kDrinkPotion || id == ability::kPiercingThrow ||
         id == ability::kSealFront || id == ability::kDrainFront || id == ability::kTrip || id == ability::kDigWall;
}

// Sets the pose for 24 frames and posts the message. The charge names its user in the message,
// while the other skills are named by their ability text.
void Announce(SCall& c) {
  c.user.SetMotion(StrikePose(c.id) ? 43 : 42, 24);
  c.game.PlaySE(se::kSkillAnnounced);
  if (c.id == ability::kCharge)
    Post(c.game, NameOf(c.game, c.user) + SJ("は 気合を溜めた！"));
  else
    Post(c.game, c.game.GetAbilityNameText(static_cast<uint16_t>(c.id)) + SJ("を放った！"));
}

// ------------------------------------------------------------------ magic (459-462)

int MagicPower(SCall& c) { return ValueOf(c.game, static_cast<uint16_t>(c.id)) * c.game.CalcAttack(c.user) / 100; }

// Asked again on the frames after the cast, before the target is dereferenced, so a spell that
// found nobody ends quietly and one whose target has since gone out of reach does nothing more.
bool MagicMisses(SCall& c) {
  return c.target == nullptr || c.target == &c.user || OutOfReach(c.game, *c.target);
}

// Frame 0 picks the target and launches the fireball, frame 1 deals the damage, and the last call
// records the hit. The cell aimed at stays in the entry's X and Y so that the burn appears where
// the ball was sent, even if the target has moved.
int FireMagic(SCall& c) {
  SActionEntry& e = c.entry();
  if (c.frame == 0) {
    c.user.SetMotion(characters::kMotionShortStrike, -1);
    Post(c.game, NameOf(c.game, c.user) + SJ("は 炎の魔法を放った！"), -1, 0);
    const uint16_t aimed = c.user.ChooseSkillTarget(c.game);
    CCharacterControl& roster = CharactersOf(c.game);
    SCharacter* target = nullptr;
    if (aimed != kNoId) {
      // The heroine is not found through the slot table, so her id is compared first and mapped to
      // her special slot number. An id that no longer has a slot leaves the target empty, and the
      // spell then flies straight ahead.
      const int slot = aimed == roster.GetPlayer().id ? kHeroine : roster.FindSlotById(aimed);
      if (slot != -1) {
        SetSkillTarget(c.queue, c.game, slot);
        target = &CharacterOf(c.game, slot);
      }
    }
    e.X = target != nullptr ? target->x : c.user.x;
    e.Y = target != nullptr ? target->y : c.user.y;
    // Without a chosen target the ball flies up to three cells in the facing direction. It stops
    // before the map edge or a cell of terrain 2 or lower, and on the first character within
    // reach; characters out of reach are flown over.
    if (target == nullptr) {
      int dx = 0, dy = 0;
      GetDirectionVector(c.user.GetDirection(), dx, dy);
      for (int step = 0; step < 3; ++step) {
        const int nx = e.X + dx, ny = e.Y + dy;
        if (!OnMap(nx, ny) || c.game.map->GetCell(nx, ny).terrain <= 2) break;
        e.X = nx;
        e.Y = ny;
        const int slot = CharacterAt(c.game, nx, ny);
        if (slot == -1) continue;
        SCharacter& there = CharacterOf(c.game, slot);
        if (OutOfReach(c.game, there)) continue;
        c.user.targetId = there.id;
        SetSkillTarget(c.queue, c.game, slot);
        break;
      }
    }
    // The duration grows with the distance: three cells give 4 * 3 + 4 = 16 frames. If the very
    // first cell is blocked, the ball ends on the user's own cell and lasts 4.
    abilityfx::AddEffect(c.game, 1, effect_kind::kFireball, c.user.x, c.user.y, e.X, e.Y,
                         4 * GetChebyshevDistance(c.user.x, c.user.y, e.X, e.Y) + 4);
    c.game.PlaySE(se::kStaffCharge);
    return 1;
  }
  if (c.frame == 1) {
    // The next call sees frame 3.
    c.queue.SetFrame(2);
    if (MagicMisses(c)) return 0;
    const int damage = c.game.CalcFireDamage(MagicPower(c), true, *c.target);
    ApplySkillDamage(c, SlotOf(c.game, *c.target), damage, false);
    AddSwitchEffect(c.game.effectList2, c.game, 34, e.X, e.Y);
    c.game.PlaySE(se::kBurn);
    return 1;
  }
  if (MagicMisses(c)) return 0;
  RecordHit(c.game, c.user, *c.target);
  return 0;
}

// The beam always goes straight along the facing direction to the end of the traced path, and only
// a character standing on that end cell can become the target. Frame 1 deals the damage and frame
// 2 records the hit.
int ColdMagic(SCall& c) {
  SActionEntry& e = c.entry();
  if (c.frame == 0) {
    c.user.SetMotion(characters::kMotionShortStrike, -1);
    Post(c.game, NameOf(c.game, c.user) + SJ("は 冷気の魔法を放った！"), -1, 0);
    int range = 5;
    const SPoint end =
        TraceFlightPath(c.game, range, c.user.x, c.user.y, c.user.GetDirection(), false, false);
    e.X = end.x;
    e.Y = end.y;
    SEffectObject ray;
    effects::StartFrostBeam(ray, c.game, c.user.x, c.user.y, end.x, end.y);
    c.game.effectList1.push_back(ray);
    c.game.PlaySE(se::kCold);
    const int slot = CharacterAt(c.game, end.x, end.y);
    // A path that ends on the user's own cell would otherwise find the user as the character hit.
    if (slot == -1 || (end.x == c.user.x && end.y == c.user.y)) return 0;
    if (CharacterOf(c.game, slot).GetKind() == 7) return 0;
    SetSkillTarget(c.queue, c.game, slot);
    return 1;
  }
  // Tested on both later frames, so a target at sleep depth 7 takes no damage and no hit is
  // recorded for it.
  if (MagicMisses(c) || c.target->sleepDepth == 7) return 0;
  if (c.frame == 1) {
    const int damage = c.game.CalcColdDamage(MagicPower(c), true, *c.target);
    ApplySkillDamage(c, SlotOf(c.game, *c.target), damage, true);
    return 1;
  }
  RecordHit(c.game, c.user, *c.target);
  return 0;
}

// Frame 0 shows the explosion, frame 1 strikes the neighbours, and frame 2 only ends the skill.
int BlastMagic(SCall& c) {
  if (c.frame == 0) {
    c.user.SetMotion(characters::kMotionShortStrike, -1);
    Post(c.game, NameOf(c.game, c.user) + SJ("は 爆破の魔法を放った！"), -1, 0);
    AddSwitchEffect(c.game.effectList2, c.game, 25, c.user.x, c.user.y);
    c.game.PlaySE(se::kExplosion);
    return 1;
  }
  if (c.frame >= 2) return 0;
  const int power = MagicPower(c);
  const int facing = c.user.GetDirection();
  for (int i = 0; i < 8; ++i) {
    // Starts with the facing direction and goes round all eight; the mask wraps the number, so
    // facing 6 with i = 3 gives 9 & 7 = 1.
    const int d = (facing + i) & 7;
    int x = 0, y = 0;
    c.user.GetNeighbourCell(d, x, y);
    const int slot = CharacterAt(c.game, x, y);
    if (slot == -1) continue;
    SCharacter& hit = CharacterOf(c.game, slot);
    if (hit.IsDefeated() || (hit.GetKind() != 3 && hit.GetKind() != 8) || OutOfReach(c.game, hit))
      continue;
    // Only the character straight ahead is remembered as an opponent, although the blast reaches
    // the other neighbours too. The id is stored before the damage is applied.
    if (i == 0) c.user.rememberedOpponents[1] = hit.id;
    ApplySkillDamage(c, slot, c.game.CalcDirectDamage(power, true, hit), true);
  }
  return 1;
}

// Thunder strikes every living monster in the square of radius r around the user, the
// user, the circle-proof and those out of reach left out; `damage` gives each its amount.
template <typename Damage>
void StrikeThunderSquare(SCall& c, int r, Damage damage) {
  // Radius 2 covers 5 x 5 cells and radius 4 covers 9 x 9. Cells beyond the map edge yield no
  // character, so the loops need no clipping.
  for (int y = c.user.y - r; y <= c.user.y + r; ++y)
    for (int x = c.user.x - r; x <= c.user.x + r; ++x) {
      const int slot = CharacterAt(c.game, x, y);
      if (slot == -1) continue;
      SCharacter& hit = CharacterOf(c.game, slot);
      if (&hit == &c.user || hit.IsDefeated() || hit.GetKind() != 3 ||
          hit.CountAbilityUnsealed(ability::kMagicProof) > 0 || OutOfReach(c.game, hit))
        continue;
      AddSwitchEffect(c.game.effectList2, c.game, 17, x, y);
      ApplySkillDamage(c, slot, damage(hit), true);
    }
}

int ThunderMagic(SCall& c) {
  // Everything happens on frame 0; the return of 1 there leads to one more call, which ends the
  // skill here.
  if (c.frame != 0) return 0;
  c.user.SetMotion(characters::kMotionShortStrike, -1);
  Post(c.game, NameOf(c.game, c.user) + SJ("は 雷の魔法を放った！"), -1, 0);
  c.game.PlaySE(se::kThunder);
  const int power = MagicPower(c);
  StrikeThunderSquare(c, 2, [&](SCharacter& hit) { return c.game.CalcThunderDamage(power, true, hit); });
  return 1;
}

// ------------------------------------------------------------------ blows

// The user's blow on a character, the heroine's weapon left out when `bare`.
int BlowDamage(SCall& c, SCharacter& on, bool bare) {
  if (!bare) return c.game.CalcMeleeDamage(c.user, on, false);
  // The damage formula takes no weapon argument, so the equipped weapon is taken out of the game
  // state around the call. Keep the restore on every path between the two assignments, or the
  // heroine would stay unarmed.
  const uint16_t weapon = c.game.weapon;
  c.game.weapon = kNoId;
  const int damage = c.game.CalcMeleeDamage(c.user, on, false);
  c.game.weapon = weapon;
  return damage;
}

int ScaledBlow(SCall& c, SCharacter& on) {
  // The skill's value is a percentage of a normal blow, truncated: a blow of 33 at value 150 gives
  // 4950 / 100 = 49.
  return BlowDamage(c, on, false) * ValueOf(c.game, static_cast<uint16_t>(c.id)) / 100;
}

// Frame 1 only plays the motion. The next frame looks up the character in front afresh, computes
// the damage without the weapon, and hands both push and damage to the consequence queue instead
// of applying them here.
int KnockbackBlow(SCall& c) {
  if (c.frame == 1) {
    c.user.SetMotion(characters::kMotionNudge, -1);
    c.game.PlaySE(se::kKnockBackBlow);
    return 1;
  }
  const SPoint f = FrontCell(c.user);
  const int slot = CharacterAt(c.game, f.x, f.y);
  if (slot == -1) return 0;
  const int damage = BlowDamage(c, CharacterOf(c.game, slot), true);
  ConsequenceQueueOf(c.game).PushKnockback(slot, c.user.GetDirection(), Charged(c) ? 5 : 3,
                                           c.userSlot(), damage);
  return 0;
}

bool CannotMove(const SCharacter& user) { return user.bad.shadowBind != 0 || user.IsHeldAtCell(); }

void StepUser(SCharacter& user, int x, int y) {
  user.previousX = user.x;
  user.previousY = user.y;
  user.x = x;
  user.y = y;
}

// Frame 1 measures the run and collects the slots of everyone on the way, frame 2 makes the last
// step, frame 3 rolls a hit for each slot collected, and the following call queues the warp.
// Characters do not stop the run, so the user may end on an occupied cell.
int Dash(SCall& c) {
  SActionEntry& e = c.entry();
  const int facing = c.user.GetDirection();
  int dx = 0, dy = 0;
  GetDirectionVector(facing, dx, dy);
  if (c.frame == 1) {
    if (CannotMove(c.user)) {
      Post(c.game, SJ("しかし 移動できない！"));
      return 0;
    }
    const int n = Charged(c) ? 10 : 5;
    // The start cell becomes the previous position, while the loop below moves the user itself as
    // a probe.
    c.user.previousX = c.user.x;
    c.user.previousY = c.user.y;
    e.values.clear();
    int steps = 0;
    for (int i = 0; i < n; ++i) {
      // A blocked step leaves the position unchanged, so the remaining rounds test the same step
      // again and steps counts only the cells entered.
      if (!c.user.CanStepTerrain(facing, c.game)) continue;
      const int nx = c.user.x + dx, ny = c.user.y + dy;
      const int slot = CharactersOf(c.game).FindLivingSlotAt(nx, ny);
      if (slot != -1) e.values.push_back(slot);
      c.user.x = nx;
      c.user.y = ny;
      ++steps;
    }
    if (steps == 0) {
      Post(c.game, SJ("しかし ここでは使えない。"));
      return 0;
    }
    c.game.PlaySE(se::kDash);
    // Takes back the last cell so that frame 2 can make it as a separate step. From x = 10 facing
    // right with five free cells, the probe reaches 15, the user is set to 14 with previous 10,
    // and frame 2 then moves from 14 to 15.
    c.user.x -= dx;
    c.user.y -= dy;
    c.user.SetMotion(characters::kMotionCharge, 2 * steps);
    return 1;
  }
  if (c.frame == 2) {
    // The last cell was already tested on frame 1, but the step is tested again because it is a
    // real move now. The explored area is updated after it, so that it counts from the final cell.
    if (c.user.CanStepTerrain(facing, c.game)) {
      StepUser(c.user, c.user.x + dx, c.user.y + dy);
      c.user.SetMotion(characters::kMotionDash, 8);
    }
    if (IsHeroine(c.game, c.user)) MapOf(c.game).UpdateExplored(c.user.x, c.user.y);
    return 1;
  }
  if (c.frame == 3) {
    for (int slot : e.values) {
      SCharacter& hit = CharacterOf(c.game, slot);
      // Each character gets its own roll, so one miss does not spare the others.
      if (c.game.CheckAttackHits(c.user, hit)) {
        ApplySkillDamage(c, slot, ScaledBlow(c, hit), true);
      } else {
        c.game.PlaySE(se::kMiss);
        Post(c.game, SJ("攻撃は 外れた。"));
      }
    }
    return 1;
  }
  c.game.EnqueueWarp(static_cast<uint16_t>(c.userSlot()), 2, true, false);
  return 0;
}

// Frame 1 finds the cell where the ray ends and starts the picture; the next frame burns whoever
// stands on that cell.
int FlameRay(SCall& c) {
  SActionEntry& e = c.entry();
  if (c.frame == 1) {
    e.X = e.Y = -1;
    const int n = Charged(c) ? 10 : 5;
    int dx = 0, dy = 0;
    GetDirectionVector(c.user.GetDirection(), dx, dy);
    SPoint at = FrontCell(c.user);
    int steps = 0;
    // The search starts on the cell in front and stops on the obstacle itself, so the end may be a
    // wall or a living character's cell. Uncharged, five further steps are allowed: from x = 10
    // facing right it can get from 11 to 16.
    while (OnMap(at.x, at.y) && c.game.map->GetCell(at.x, at.y).terrain > 2 &&
           !LivingAt(c.game, at.x, at.y) && steps < n) {
      at = {at.x + dx, at.y + dy};
      ++steps;
    }
    e.X = at.x;
    e.Y = at.y;
    SEffectObject ray;
    effects::StartBolt(ray, c.game, c.user.x, c.user.y, at.x, at.y, 0);
    c.game.effectList1.push_back(ray);
    c.game.PlaySE(se::kFire);
    c.user.SetMotion(characters::kMotionStrike, -1);
    return 1;
  }
  if (e.X == -1) return 0;
  const int slot = CharacterAt(c.game, e.X, e.Y);
  if (slot == -1) return 0;
  SCharacter& hit = CharacterOf(c.game, slot);
  ApplySkillDamage(c, slot, c.game.CalcFireDamage(ScaledBlow(c, hit), false, hit), false);
  AddSwitchEffect(c.game.effectList2, c.game, 34, e.X, e.Y);
  return 0;
}

int ColdSweep(SCall& c) {
  SActionEntry& e = c.entry();
  if (c.frame == 1) {
    e.values.clear();
    const int n = Charged(c) ? 8 : 3;
    // Fans out from the facing direction, alternating sides: facing 2 gives 2, then 2 + 7 = 9 & 7
    // = 1, then 3. The charged count of 8 goes on in this way until all eight neighbours are
    // covered, the cell behind last.
    for (int b = 1; b <= n; ++b) {
      const int d = (c.user.GetDirection() + ((b % 2 == 1) ? 1 : 7) * (b / 2)) & 7;
      int x = 0, y = 0;
      c.user.GetNeighbourCell(d, x, y);
      SEffectObject ray;
      effects::StartFrostBeam(ray, c.game, c.user.x, c.user.y, x, y);
      c.game.effectList1.push_back(ray);
      const int slot = CharacterAt(c.game, x, y);
      if (slot != -1) e.values.push_back(slot);
    }
    c.game.PlaySE(se::kCold);
    c.user.SetMotion(characters::kMotionStrike, -1);
    return 1;
  }
  for (int slot : e.values) {
    SCharacter& hit = CharacterOf(c.game, slot);
    // The cell is read before the damage is applied, so the shards burst where the character stood
    // when hit.
    const int x = hit.x, y = hit.y;
    ApplySkillDamage(c, slot, c.game.CalcColdDamage(ScaledBlow(c, hit), false, hit), true);
    for (int angle : {16, 99, 175, 224}) {
      SEffectObject shard;
      effects::Start(shard, c.game, effect_kind::kFallingIcicle, x, y);
      // Set after Start so that the kind's set-up cannot overwrite the angle.
      shard.effectValue = angle;
      c.game.effectList2.push_back(shard);
    }
  }
  return 0;
}

// Needs no frame check: it strikes on its first call after the announcement and returns 0 at once.
int ThunderStorm(SCall& c) {
  c.game.PlaySE(se::kThunder);
  StrikeThunderSquare(c, Charged(c) ? 4 : 3, [&](SCharacter& hit) {
    return c.game.CalcThunderDamage(ScaledBlow(c, hit), false, hit);
  });
  return 0;
}

// Frame 1 plays the spin and lets the heroine's shield ability break the skill; frames 2 to 4 each
// try one blow at a random neighbour, so at most three blows fall. The same character can be
// struck more than once.
int Flurry(SCall& c) {
  if (c.frame == 1) {
    c.game.PlaySE(se::kSpin);
    c.user.SetMotion(characters::kMotionSpinSwing, 16);
    if (c.target != nullptr && IsHeroine(c.game, *c.target)) {
      // Two or more of the ability put the attacker to sleep, and a single one merely makes the
      // skill fail.
      const int guard = c.game.CountShieldAbility(ability::kDanceGuard);
      if (guard >= 2) {
        InflictSleep(c.game, c.userSlot());
        return 0;
      }
      if (guard == 1) {
        Post(c.game, SJ("しかし 失敗した。"));
        return 0;
      }
    }
    return 1;
  }
  if (c.frame >= 5) return 0;
  std::array<int, 8> order{0, 1, 2, 3, 4, 5, 6, 7};
  // Shuffles the eight directions by swapping each place with itself or a later one. This relies
  // on Get(n) staying below n: at j = 7 it may only give 0, or the index would leave the array.
  for (uint32_t j = 0; j < 8; ++j)
    std::swap(order[j], order[j + c.game.rand.Get(8 - j)]);
  for (int d : order) {
    int x = 0, y = 0;
    c.user.GetNeighbourCell(d, x, y);
    const int slot = CharacterAt(c.game, x, y);
    if (slot == -1) continue;
    SCharacter& hit = CharacterOf(c.game, slot);
    if (hit.GetKind() == 7 || hit.IsDefeated()) continue;
    const bool hidden = hit.good.invisibility > 0 && !hit.bad.revealed;
    // An invisible, unrevealed character is passed over, unless it is targeting the user and can
    // see them.
    if (hidden && !(hit.targetId == c.user.id && hit.CanSee(c.game, c.user))) continue;
    if (!c.user.CanAttackInDirection(d, c.game, false)) continue;
    c.user.SetDirection(d);
    c.user.SetMotion(characters::kMotionStrike, -1);
    c.game.PlayAttackSound(c.user);
    if (c.game.CheckAttackHits(c.user, hit)) {
      // The blow is queued as an action of its own, so its damage is not dealt inside this loop.
      SActionEntry blow;
      blow.kind = 2;
      blow.A = c.userSlot();
      blow.B = slot;
      blow.X = x;
      blow.Y = y;
      blow.E = 1;
      ConsequenceQueueOf(c.game).Push(blow);
    } else {
      c.game.PlaySE(se::kMiss);
      Post(c.game, SJ("攻撃は 外れた。"));
    }
    // Hit or miss, the first neighbour that can be attacked uses up this frame's blow.
    break;
  }
  return 1;
}

// The weapon shows its motion on frame 1 and gets the ability on the next call, while the shield
// does both on frame 1. The equipment is looked up on each call, so an empty hand ends the skill
// before any motion.
int Enhance(SCall& c, bool weapon) {
  const uint16_t item = weapon ? c.game.weapon : c.game.shield;
  if (item == kNoId) {
    Post(c.game, SJ("しかし 装備しているものがなかった。"));
    return 0;
  }
  if (c.frame == 1) {
    c.user.SetMotion(weapon ? 31 : 32, -1);
    if (weapon)
      AddSparkle(c.game.effectList1, c.user, 0, 24, -4, -16);
    else
      AddSparkle(c.game.effectList1, c.user, 0, 24, 12, -8);
    c.game.PlaySE(se::kStrengthenEquipment);
    if (weapon) return 1;
  }
  CItemControl& items = ItemsOf(c.game);
  bool accepted = false;
  for (int i = 0; i < 3; ++i)
    accepted = items.AddAbility(items.GetItem(item), static_cast<uint16_t>(c.id)) || accepted;
  if (accepted)
    Post(c.game, ItemNameOf(c.game, item) + SJ("が 一時的に強化された！"));
  else
    Post(c.game, SJ("しかし 能力は付かなかった。"));
  return 0;
}

// The item chosen for the skill when it is of the category; else the refusal (no item
// chosen, or one of another category) is posted and 0xFFFF answered. Nothing is used up.
uint16_t ChosenItemOf(SCall& c, int category, const char* noneText, const char* wrongText) {
  const uint16_t item = ChosenValue(c.entry());
  if (item == kNoId) {
    Post(c.game, SJ(noneText));
    return kNoId;
  }
  if (c.game.items->GetCategory(item) != category) {
    Post(c.game, SJ(wrongText));
    return kNoId;
  }
  return item;
}

// ------------------------------------------------------------------ the cell in front

int FrontSlot(SCall& c) {
  const SPoint f = FrontCell(c.user);
  return CharacterAt(c.game, f.x, f.y);
}

// Works on whatever character stands in front, with no check of its kind. If the seal does not
// take, only the motion is seen and no message is posted.
int Seal(SCall& c) {
  const int slot = FrontSlot(c);
  if (slot == -1) {
    Post(c.game, SJ("しかし 効果が無かった。"));
    return 0;
  }
  SCharacter& on = CharacterOf(c.game, slot);
  c.user.SetMotion(characters::kMotionNudge, -1);
  const int turns = c.game.GetConditionDuration(
      on, GetConditionSetterInfo(EConditionSetter::kSeal).slot);
  if (on.ApplySeal(turns, c.game)) {
    c.game.PlaySE(se::kSealed);
    Post(c.game, NameOf(c.game, on) + SJ("を 封印した！"));
  }
  return 0;
}

int Drain(SCall& c) {
  const int slot = FrontSlot(c);
  if (slot != -1) c.user.SetMotion(characters::kMotionNudge, -1);
  // The test for an empty cell comes first because the slot is used as an index right after it.
  if (slot == -1 || CharacterOf(c.game, slot).GetKind() != 3 ||
      CharacterOf(c.game, slot).CountAbilityUnsealed(ability::kHealingHurts) > 0) {
    Post(c.game, SJ("しかし 効果が無かった。"));
    return 0;
  }
  SCharacter& on = CharacterOf(c.game, slot);
  c.game.PlaySE(se::kDrain);
  const int damage = c.game.CalcMeleeDamage(c.user, on, false);
  ApplySkillDamage(c, slot, damage, false);
  // The user recovers the computed damage and not the HP actually lost, so a blow of 30 on a
  // target with 10 HP left still asks for 30.
  c.game.RecoverHp(c.userSlot(), damage, c.userSlot(), false);
  return 0;
}

int Trip(SCall& c) {
  const int slot = FrontSlot(c);
  if (slot == -1 || CharacterOf(c.game, slot).CountAbilityUnsealed(ability::kFlies) > 0) {
    Post(c.game, SJ("しかし 効果が無かった。"));
    return 0;
  }
  c.game.PlaySE(se::kNudge);
  c.user.SetMotion(characters::kMotionNudge, -1);
  ConsequenceQueueOf(c.game).PushTrip(slot);
  return 0;
}

int Dig(SCall& c) {
  const SPoint f = FrontCell(c.user);
  // Only terrain 2 can be dug, whereas the rays and the fireball are stopped by anything up to 2.
  // The map edge is checked first because GetCell is read directly here.
  if (!OnMap(f.x, f.y) || c.game.map->GetCell(f.x, f.y).terrain != 2) {
    Post(c.game, SJ("ここは 掘れない。"));
    return 0;
  }
  c.user.SetMotion(characters::kMotionNudge, -1);
  c.game.PlaySE(se::kWallDug);
  DigTunnel(c.game, f.x, f.y, c.user.GetDirection());
  return 0;
}

int SleepWave(SCall& c) {
  if (c.frame == 1) {
    AddSwitchEffect(c.game.effectList1, c.game, 50, c.user.x, c.user.y);
    c.game.PlaySE(se::kGas);
    return 1;
  }
  bool any = false;
  for (int i = 0; i < 8; ++i) {
    int x = 0, y = 0;
    c.user.GetNeighbourCell((c.user.GetDirection() + i) & 7, x, y);
    const int slot = CharacterAt(c.game, x, y);
    if (slot == -1) continue;
    SCharacter& on = CharacterOf(c.game, slot);
    // The kind is tested first, so sleep is not even tried on characters of another kind.
    if (on.GetKind() == 3 && on.ApplySleep(ValueOf(c.game, ability::kSleepWave), c.game)) any = true;
  }
  if (any) c.game.PlaySE(se::kSleep);
  return 0;
}

int Binding(SCall& c) {
  bool any = false;
  // The monsters are those around the heroine, whoever uses the skill. Each one is tried, and a
  // single success is enough for the sound.
  for (int slot : MonstersAroundHeroine(c.game))
    if (CharacterOf(c.game, slot).ApplyRooted(ValueOf(c.game, ability::kBindRoom), c.game)) any = true;
  if (any)
    c.game.PlaySE(se::kBearTrap);
  else
    Post(c.game, SJ("しかし 効果がなかった。"));
  return 0;
}

// Frame 1 asks for the fade-out, frame 2 for the fade-in, and the frame after that passes the
// user's conditions on to the monsters around the heroine. The user keeps them all.
int PassConditions(SCall& c) {
  if (c.frame == 1) {
    c.game.PlaySE(se::kScrollFadeOut);
    c.game.fadeOutRequest = 60;
    return 1;
  }
  if (c.frame == 2) {
    c.game.fadeInRequest = 30;
    return 1;
  }
  const SBadCondition& own = c.user.bad;
  const bool slow = c.user.GetSpeed(c.game) < 0;
  for (int slot : MonstersAroundHeroine(c.game)) {
    if (own.confusion != 0) InflictConfusion(c.game, slot);
    if (own.blindness != 0) InflictBlindness(c.game, slot);
    if (own.hallucination != 0) InflictHallucination(c.game, slot);
    if (own.shadowBind != 0) InflictShadowBind(c.game, slot);
    if (own.weakened != 0) InflictPowerDown(c.game, slot);
    if (slow) InflictSlowDown(c.game, slot);
    SBadCondition& bad = CharacterOf(c.game, slot).bad;
    // The larger value wins, so a monster already worse off is not improved: own 3 against 5 stays
    // 5.
    bad.attackDown = std::max(bad.attackDown, own.attackDown);
    bad.defenceDown = std::max(bad.defenceDown, own.defenceDown);
    bad.levelDown = std::max(bad.levelDown, own.levelDown);
    bad.maxHpDown = std::max(bad.maxHpDown, own.maxHpDown);
  }
  return 0;
}

int WaveStaff(SCall& c) {
  const uint16_t item = ChosenItemOf(c, item_category::kStaff, "しかし 使えなかった。", "これは使えない。");
  if (item == kNoId) return 0;
  // The staff action waves it from the user's cell in its facing and spends the use.
  SActionEntry wave;
  wave.kind = action_kind::kWaveStaff;
  wave.A = item;
  wave.B = c.userSlot();
  ConsequenceQueueOf(c.game).Push(wave);
  AddSparkle(c.game.effectList2, c.user, 2, 32, 0, 0);
  c.game.PlaySE(se::kItemUsed);
  SMapCell& cell = c.game.map->GetCell(c.user.x, c.user.y);
  // The chosen staff may be lying on the floor under the user. The cell is then emptied so that it
  // no longer refers to an item the queued action is about to use; the item itself is left alone
  // here.
  if (cell.object == IMapControl::kObjectItem && cell.objectValue == item) {
    cell.object = 0;
    cell.objectValue = 0;
    cell.objectChanged = 1;
  }
  return 0;
}

// ------------------------------------------------------------------ the chosen item

void Shoot(SCall& c) {
  const uint16_t item = ChosenValue(c.entry());
  if (item == kNoId)
    Post(c.game, SJ("しかし 撃てなかった。"));
  else
    PushThrow(ConsequenceQueueOf(c.game), c.game, item, c.userSlot());
}

void Volley(SCall& c) {
  const uint16_t item = ChosenItemOf(c, item_category::kArrow, "しかし 撃てなかった。", "これは撃てない。");
  if (item == kNoId) return;
  // One throw is queued for each arrow, up to five: a bundle of 3 gives three throws and one of 12
  // gives five.
  const int shots = std::min(c.game.items->GetValue(item), 5);
  for (int i = 0; i < shots; ++i) PushThrow(ConsequenceQueueOf(c.game), c.game, item, c.userSlot());
}

void Drink(SCall& c) {
  const uint16_t item = ChosenItemOf(c, item_category::kPotion, "しかし 使えなかった。", "これは飲めない。");
  if (item == kNoId) return;
  ConsequenceQueueOf(c.game).PushUseItem(item, kNoId, c.game);
}

void StopTime(SCall& c) {
  Post(c.game, SJ("時が止まった！"));
  SetCounter(c.game, skillstate::kStoppedTime, 11);
  // A second stop while one is pending keeps the track the first one interrupted.
  if (c.game.musicRequest == -1 && c.game.battleServices != nullptr)
    c.game.musicRequest = c.game.battleServices->GetFloorMusic();
  c.game.sound->FadeOutMusic(0);
}

void CureParty(SCall& c) {
  CCharacterControl& roster = CharactersOf(c.game);
  roster.GetPlayer().bad.Clear();
  // Clears the five slots without asking whether they are occupied or their characters alive.
  for (int slot = 0; slot < 5; ++slot) roster.GetSlot(slot).bad.Clear();
  Post(c.game, SJ("体調が良くなった。"), se::kRecover);
}

void TrueSight(SCall& c) {
  SetCounter(c.game, skillstate::kTrueSight, 1);
  MapOf(c.game).RevealAllTraps();
  CCharacterControl& roster = CharactersOf(c.game);
  auto unmask = [](SCharacter& who) {
    who.good.disguiseTurns = 0;
    who.good.disguiseType = kNoId;
  };
  unmask(roster.GetPlayer());
  // Goes over all used slots, not just the party, so disguised monsters are unmasked as well.
  // Turns and type are reset together to keep the two in step.
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) unmask(roster.GetSlot(slot));
}

// The map shows where the floor's items (or monsters) are.
void RevealPositions(SCall& c, bool monsters) {
  Post(c.game, monsters ? SJ("モンスターの位置がわかった！") : SJ("アイテムの位置がわかった！"));
  CMapControl& map = MapOf(c.game);
  (monsters ? map.monsterPositionsKnown : map.itemPositionsKnown) = 1;
  map.anyPositionKnown = 1;
}

// The blow skills deal no damage here: they put an ordinary attack on the cell in front into the
// turn queue, not into the consequence queue the other skills use.
void PushAttackOfUser(SCall& c) {
  const SPoint f = FrontCell(c.user);
  SActionEntry attack;
  attack.kind = 1;
  attack.A = c.userSlot();
  attack.X = f.x;
  attack.Y = f.y;
  TurnQueueOf(c.game).Push(attack);
}

// Cases that ignore the frame and return 0 run exactly once. A case that returns a handler's
// result may be called again, so it must not set a counter or queue an action outside a frame
// check.
int Effect(SCall& c) {
  SGameResource& game = c.game;
  switch (c.id) {
    case ability::kReadScroll: {
      const uint16_t item = ChosenValue(c.entry());
      if (item != kNoId) Post(game, ItemNameOf(game, item));
      return 0;
    }
    case ability::kFireSpell: return FireMagic(c);
    case ability::kColdSpell: return ColdMagic(c);
    case ability::kBlastSpell: return BlastMagic(c);
    case ability::kThunderSpell: return ThunderMagic(c);
    case ability::kCharge: SetCounter(game, skillstate::kCharge, 2); return 0;
    case ability::kSkillBlow:
    case ability::kBeastBlow:
    case ability::kFlyingBlow:
    case ability::kHumanBlow:
    case ability::kUndeadBlow:
    case ability::kDrainBlow:
    case ability::kWaterBlow:
    case ability::kStoneBlow: PushAttackOfUser(c); return 0;
    case ability::kKnockBackSkill: return KnockbackBlow(c);
    case ability::kShadowShot:
    case ability::kThrowPotion:
    case ability::kPiercingThrow: Shoot(c); return 0;
    case ability::kDash: return Dash(c);
    case ability::kFlameRay: return FlameRay(c);
    case ability::kColdSweep: return ColdSweep(c);
    case ability::kQuickShadowShot:
      // Set before the shot is queued, and even when no item was chosen. Other users get the shot
      // without the counter.
      if (IsHeroine(game, c.user)) SetCounter(game, skillstate::kFreeTurn, 1);
      Shoot(c);
      return 0;
    case ability::kFlurry: return Flurry(c);
    case ability::kVolley: Volley(c); return 0;
    case ability::kThunderStorm: return ThunderStorm(c);
    // Gets the queue itself instead of the SCall, and its result is passed on like that of the
    // handlers here.
    case ability::kMeteor: return abilities::SkillMeteor(c.queue, game, c.user, c.target);
    case ability::kConcentration:
      SetCounter(game, skillstate::kConcentration, ValueOf(game, ability::kConcentration));
      return 0;
    case ability::kSuperRegeneration:
      SetCounter(game, skillstate::kSuperRegeneration, ValueOf(game, ability::kSuperRegeneration));
      return 0;
    case ability::kDrinkPotion: Drink(c); return 0;
    case ability::kStrengthUp: SetCounter(game, skillstate::kStrength, ValueOf(game, ability::kStrengthUp)); return 0;
    case ability::kDefenceUp: SetCounter(game, skillstate::kDefence, ValueOf(game, ability::kDefenceUp)); return 0;
    case ability::kWeaponBoost: return Enhance(c, true);
    case ability::kShieldBoost: return Enhance(c, false);
    case ability::kAwakening: SetCounter(game, skillstate::kLevelBoost, 1); return 0;
    case ability::kSpiritProtection:
      SetCounter(game, skillstate::kProtection, ValueOf(game, ability::kSpiritProtection));
      return 0;
    case ability::kTimeStop: StopTime(c); return 0;
    case ability::kRecklessness:
      c.user.ApplyRecklessness(ValueOf(game, ability::kRecklessness), game);
      game.PlaySE(se::kStrengthened);
      return 0;
    case ability::kSealFront: return Seal(c);
    case ability::kDrainFront: return Drain(c);
    case ability::kSummonHelper:
      if (game.battleServices != nullptr) game.battleServices->SummonBeside(c.userSlot());
      return 0;
    case ability::kSleepWave: return SleepWave(c);
    case ability::kBindRoom: return Binding(c);
    case ability::kSelfExplosion: ConsequenceQueueOf(game).PushExplosion(c.user.x, c.user.y, 0, -1, -1); return 0;
    case ability::kPassConditions: return PassConditions(c);
    case ability::kWaveStaff: return WaveStaff(c);
    case ability::kCureParty: CureParty(c); return 0;
    case ability::kTrueSight: TrueSight(c); return 0;
    case ability::kFindItems: RevealPositions(c, false); return 0;
    case ability::kWarpSelf: ConsequenceQueueOf(game).PushWarp(c.userSlot()); return 0;
    case ability::kWaterWalk: SetCounter(game, skillstate::kWaterWalk, ValueOf(game, ability::kWaterWalk)); return 0;
    case ability::kTrip: return Trip(c);
    case ability::kDigWall: return Dig(c);
    case ability::kFindMonsters: RevealPositions(c, true); return 0;
    case ability::kEarthWalk: SetCounter(game, skillstate::kEarthWalk, ValueOf(game, ability::kEarthWalk)); return 0;
    default: return 0;  // 464 and the ids above 512: the announcement only
  }
}

}  // namespace

int RunSkillEffect(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target,
                   int skillId) {
  SCall c{queue, game, user, target, skillId, queue.GetFrame()};
  // Smaller ids have no effect here and end at once. Ids from 458 to 462 skip the announcement and
  // reach Effect on frame 0 already, which is why the spells start at frame 0 and the skills from
  // 463 on at frame 1.
  if (skillId < 458) return 0;
  if (skillId >= 463 && c.frame == 0) {
    Announce(c);
    return 1;
  }
  return Effect(c);
}

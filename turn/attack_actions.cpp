/*
 * Carries a plain blow from the decision to strike through to its damage, including swings that
 * meet only a wall or empty ground. The first frame of an attack picks a direction and targets and
 * pushes hit or dig entries onto its own queue; its second frame plays the strike, and those
 * entries run once it has ended. A hit settles miss, instant kill, critical and elemental shares
 * in that order. The second frame of the heroine's hits, and of the dig entry, adds the weapon's
 * area damage. Direction, target and chosen skill stay in the character records between frames, so
 * later steps depend on what the first one wrote there.
 */
#include "turn/attack_actions.h"

#include "characters/character.h"
#include "characters/character_control.h"
#include "characters/character_movement.h"
#include "floor/map_control.h"
#include "game/ability_control.h"
#include "game/ability_ids.h"
#include "game/action_kinds.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/sound_ids.h"
#include "game/monster_families.h"
#include "items/item_control.h"
#include "items/item_definitions.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/action_handlers.h"
#include "turn/action_queue.h"
#include "turn/defeat_actions.h"
#include "turn/effect_object.h"
#include "turn/equipment_view.h"
#include "turn/flight_path.h"
#include "turn/turn_ids.h"

namespace {

using characters::IsNone16;
using characters::NeighbourOf;



// Damage types naming the blow (and the cause of a death).
constexpr int kDamageMelee = 4;
constexpr int kDamageWeaponArea = 3;

// Motions.


SCharacter& Record(SGameResource& game, int slot) { return CharactersOf(game).GetRecord(slot); }

SPoint Front(const SCharacter& c) {
  const characters::SCell cell = NeighbourOf(c.x, c.y, c.direction);
  return {cell.x, cell.y};
}

int Terrain(SGameResource& game, int x, int y) { return game.map->GetCell(x, y).terrain; }

// While this holds, the heroine also strikes shopkeepers, residents and boxes, and an ally loses
// its restriction to monsters.
bool IsUnsure(const SCharacter& c) {
  return c.bad.confusion != 0 || c.bad.blindness != 0 || c.bad.hallucination != 0;
}

// The play record counts only while it stays below its cap (AddCounter stops there).
void Count(SGameResource& game, int counter) { game.floorPlayData.Lower().AddCounter(counter, 1); }

void PostWatching(SGameResource& game, const SCharacter& who) {
  game.PostMessage(game.GetCharacterNameText(who) + SJ("は 様子を見ている。"), -1, 1);
}

SActionEntry TownEntry(int kind, int slot, const SCharacter& who) {
  SActionEntry entry;
  entry.kind = kind;
  entry.B = slot;
  entry.X = who.x;
  entry.Y = who.y;
  // Only the box entry starts with kNoId in E; the other kinds keep the field's default.
  if (kind == action_kind::kBox) entry.E = kNoId;
  return entry;
}

SActionEntry CellEntry(int kind, int x, int y) {
  SActionEntry entry;
  entry.kind = kind;
  entry.X = x;
  entry.Y = y;
  return entry;
}

SActionEntry MeleeEntry(int attacker, int target, int x, int y, bool skillBlow) {
  SActionEntry entry;
  entry.kind = action_kind::kMeleeHit;
  entry.A = attacker;
  // The slot is cut to 16 bits, but -1 is passed through: masked, it would become 65535 and slip
  // past the test for a missing target in RunMeleeHit.
  entry.B = target == -1 ? -1 : (target & 0xFFFF);
  entry.X = x;
  entry.Y = y;
  entry.E = skillBlow ? 1 : 0;
  return entry;
}

void AddToSecondList(SGameResource& game, const SEffectObject& effect) {
  game.effectList2.push_back(effect);
}

// A digging weapon wears down: its dig counter (the record's first extra byte) counts the
// walls dug and, once it reaches the ability's value times its copies, the weapon loses
// one of its value and the counter starts again. A product of 0 or less wears nothing.
void WearDiggingWeapon(SGameResource& game, int copies) {
  // The product is taken in 64 bits so that it cannot overflow. With an ability value of 10 and 2
  // copies the limit is 20: starting from 0, the twentieth wall costs the weapon one point and
  // clears the counter.
  const int64_t limit = int64_t{game.GetAbilityValue(CAbilityControl::kWeaponTable, ability::kDigging)} * copies;
  if (limit <= 0) return;
  CItemControl& items = ItemsOf(game);
  SItem& weapon = items.GetItem(game.weapon);
  // The counter lives in a signed byte and is read as unsigned, so counts above 127 survive being
  // stored.
  const int counter = static_cast<uint8_t>(weapon.extraA) + 1;
  if (counter >= limit) {
    weapon.AddValue(-1, items.GetItemDef(weapon.kind));
    weapon.extraA = 0;
  } else {
    weapon.extraA = static_cast<int8_t>(counter);
  }
}

}  // namespace

// ------------------------------------------------------------------ enqueuers

int PushAttack(CActionQueue& queue, int attacker) {
  SActionEntry entry;
  entry.kind = action_kind::kAttack;
  entry.A = attacker;
  // E stays 0 for a real blow; DecideMonsterAttack sets it to 1 when the attacker only nudges a
  // friend awake.
  entry.E = 0;
  queue.Push(entry);
  return 0;
}

int PushMeleeHit(CActionQueue& queue, int attacker, int target, int x, int y, bool skillBlow) {
  queue.Push(MeleeEntry(attacker, target, x, y, skillBlow));
  return 0;
}

int PushMeleeHitList(CActionQueue& queue, int attacker, int target, int x, int y,
                     bool skillBlow) {
  SActionEntry entry = MeleeEntry(attacker, target, x, y, skillBlow);
  // It is the presence of a value that matters, not the 0: RunMeleeHit treats a non-empty list as
  // a nudge, which cannot miss and deals 1 damage.
  entry.values.push_back(0);
  queue.Push(entry);
  return 0;
}

int PushPause(CActionQueue& queue, int x, int y) {
  queue.Push(CellEntry(action_kind::kPause, x, y));
  return 0;
}

int PushDigWall(CActionQueue& queue, int x, int y) {
  queue.Push(CellEntry(action_kind::kDigWall, x, y));
  return 0;
}

// ------------------------------------------------------------------ shared pieces

int GetWeaponMotionLength(SGameResource& game) {
  // The result is at least 1, since a motion of 0 or less from the table also falls back to 2.
  // Callers double it: the default gives a swing of 2 * 2 + 2 = 6 and a strike of 2 * 2 + 4 = 8.
  constexpr int kWithoutWeapon = 2;
  if (game.weapon == kNoId) return kWithoutWeapon;
  // Without a weapon table every weapon strikes with the default motion.
  const CItemControl& items = ItemsOf(game);
  if (items.GetDefinitions() == nullptr) return kWithoutWeapon;
  const int motion = items.GetDefinitions()->GetWeaponMotion(items.GetKind(game.weapon));
  return motion > 0 ? motion : kWithoutWeapon;
}

// Lists the cells the heroine's blow can reach, the front cell first and the cell beyond it last.
// Weapon abilities count only in her own form; in another form she reaches just the front cell.
std::vector<SPoint> CollectStruckCells(SGameResource& game) {
  SPlayer& heroine = CharactersOf(game).GetPlayer();
  const bool ownForm = heroine.GetKind() == characters::kKindHeroine;
  const bool allRound = ownForm && game.CountWeaponAbility(ability::kAllRound) > 0;
  const bool threeWay = ownForm && game.CountWeaponAbility(ability::kThreeWay) > 0;
  const int reach = ownForm ? game.CountWeaponAbility(ability::kLongReach) : 0;
  const int facing = heroine.direction;
  std::vector<SPoint> cells;
  auto add = [&](int d) {
    // Masking with 7 wraps the eight directions: facing 0 minus 1 becomes 7, and 7 plus 1 becomes
    // 0. A direction she cannot attack in adds no cell.
    if (!heroine.CanAttackInDirection(d & 7, game, false)) return false;
    const characters::SCell c = NeighbourOf(heroine.x, heroine.y, d & 7);
    cells.push_back({c.x, c.y});
    return true;
  };
  const bool frontAdded = add(facing);
  // Striking all round takes precedence, because its seven turns already include the two sides of
  // the three-way blow.
  if (allRound) {
    for (int i = 1; i <= 7; ++i) add(facing + i);
  } else if (threeWay) {
    add(facing - 1);
    add(facing + 1);
  }
  // One copy of the long reach serves only when the front cell could not be attacked; with two or
  // more copies the cell beyond is tried in addition to the front one.
  if (reach > 1 || (reach > 0 && !frontAdded)) {
    // The second cell is tested as if she stood on the front cell.
    const int homeX = heroine.x, homeY = heroine.y;
    const SPoint front = Front(heroine);
    heroine.x = front.x;
    heroine.y = front.y;
    if (heroine.CanAttackInDirection(facing, game, false)) {
      const characters::SCell beyond = NeighbourOf(front.x, front.y, facing);
      cells.push_back({beyond.x, beyond.y});
      // A blow reaching past a wall wears the charm that lets her through walls.
      if (ownForm && Terrain(game, front.x, front.y) <= 2) game.wallStrike = 1;
    }
    // The position was changed only for the test above and has to be restored on every path, or
    // she would really have moved a cell.
    heroine.x = homeX;
    heroine.y = homeY;
  }
  return cells;
}

// ------------------------------------------------------------------ kind 1

int DecidePlayerAttack(CActionQueue& queue, SGameResource& game) {
  // Returns 1 when a swing follows on the next frame and 0 when the attack ends here, with a
  // conversation, a nudge or no action.
  CCharacterControl& roster = CharactersOf(game);
  SPlayer& heroine = roster.GetPlayer();
  SActionEntry& entry = queue.Current();
  // A confused heroine may turn here, so this must come before the front cell and the struck cells
  // are worked out.
  if (heroine.bad.confusion != 0) heroine.MaybeTurnRandomly(game);
  const bool ownForm = heroine.GetKind() == characters::kKindHeroine;
  SPoint front = Front(heroine);

  if (heroine.GetFormType() != kNoId) {
    const int there = roster.FindCharacterAt(front.x, front.y);
    if (there != -1 && !IsHeroineSlot(there) &&
        game.IsTargetExposed(heroine, roster.GetCharacter(there))) {
      PostWatching(game, heroine);
      heroine.SetMotion(characters::kMotionIdle, -1);
      return 0;
    }
  }

  entry.X = front.x;
  entry.Y = front.y;
  const std::vector<SPoint> cells = CollectStruckCells(game);
  const bool unsure = IsUnsure(heroine);
  // Chosen skills 465 to 472, both included, mark the blow as a skill's. Such a blow skips the
  // talking and nudging below, and the mark is passed on to the hit.
  const bool skillBlow = heroine.chosenSkill >= 465 && heroine.chosenSkill <= 472;

  // Friends, shopkeepers, keepers and boxes in front are talked to or nudged, not struck.
  if (!unsure && !skillBlow) {
    const int slot = roster.FindLivingSlotAt(front.x, front.y);
    if (slot >= 0) {
      SMonster& occupant = roster.GetSlot(slot);
      switch (occupant.kind) {
        case characters::kKindAlly:
          // The nudge needs no swing: returning 0 ends the attack, and the pushed hit starts in
          // the same pass. An ally that is not incapacitated is neither nudged nor struck, and the
          // swing goes on past it.
          if (occupant.IsIncapacitated(game)) {
            game.advice.Obtain(25);
            PushMeleeHitList(queue, kHeroine, slot, front.x, front.y, false);
            return 0;
          }
          break;
        case characters::kKindShopkeeper:
        case characters::kKindShopkeeper2:
          // These go onto the consequence stack rather than the queue running this attack, which
          // ends without a swing.
          game.consequenceStack->Push(TownEntry(action_kind::kShopkeeper, slot, occupant));
          return 0;
        case characters::kKindResident:
          game.consequenceStack->Push(TownEntry(action_kind::kStorageKeeper, slot, occupant));
          return 0;
        case characters::kKindBox:
          game.consequenceStack->Push(TownEntry(action_kind::kBox, slot, occupant));
          game.advice.Obtain(26);
          return 0;
        default: break;
      }
    }
  }

  // Pushed last to first: the newest entry runs first, so the hits land front first.
  const bool familyTwo = heroine.GetFamilyOf(false) == monster_family::kZid;
  bool struck = false;
  for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
    const int slot = roster.FindLivingSlotAt(it->x, it->y);
    if (slot < 0) continue;
    const SMonster& occupant = roster.GetSlot(slot);
    // A sleeper at depth 7 whose cell is still wall cannot be hit.
    if (occupant.sleepDepth == 7 && Terrain(game, it->x, it->y) <= 2) continue;
    bool strike = false;
    switch (occupant.kind) {
      case characters::kKindMonster: strike = !familyTwo; break;
      case characters::kKindShopkeeper:
      case characters::kKindShopkeeper2:
      case characters::kKindResident:
      // Allies fall to the default case, so the heroine does not strike them even when confused or
      // blind.
      case characters::kKindBox: strike = unsure && !familyTwo; break;
      case characters::kKindObject: strike = true; break;
      default: break;
    }
    if (!strike) continue;
    PushMeleeHit(queue, kHeroine, slot, occupant.x, occupant.y, skillBlow);
    struck = true;
  }

  heroine.SetMotion(characters::kMotionSwing, ownForm ? 2 * GetWeaponMotionLength(game) + 2 : -1);
  // With nobody struck, the dig entry takes the place of a hit: it tries the wall or hidden trap
  // ahead and then applies the area damage that would otherwise follow a hit.
  if (!struck) PushDigWall(queue, front.x, front.y);
  return 1;
}

// Settles direction, target and kind of blow for the monster or ally in the slot. A return of 0
// gives the attack up; 1 asks for the strike frame, with a hit already pushed unless the attacker
// is digging a wall.
int DecideMonsterAttack(CActionQueue& queue, SGameResource& game, int slot) {
  CCharacterControl& roster = CharactersOf(game);
  SMonster& m = roster.GetSlot(slot);
  SActionEntry& entry = queue.Current();
  if (IsNone16(m.monsterType)) return 0;
  const bool ally = m.kind == characters::kKindAlly;
  const int heroineId = roster.GetPlayer().id;
  auto isFriend = [&](const SCharacter& c) {
    return &c == &roster.GetPlayer() || c.GetKind() == characters::kKindAlly;
  };

  if (m.bad.confusion != 0) {
    m.MaybeTurnRandomly(game);
    // A confused ally gives up when its target is a friend, rather than letting a random turn
    // decide.
    if (ally && isFriend(roster.GetById(m.targetId))) return 0;
  } else if (m.bad.blindness == 0 && m.chosenSkill != ability::kWallDigger) {
    SCharacter& target = roster.GetById(m.targetId);
    if (target.IsInsidePot() || target.sleepDepth == 7) return 0;
    // This reads the sight flag left from before, so it must precede the line that renews it: a
    // target that has turned invisible is still pursued if it was in sight until now.
    if (target.IsInvisibleTo(game) && m.turn.inSight == 0) return 0;
    m.turn.inSight = m.CanSee(game, target) ? 1 : 0;
    if (m.turn.inSight != 0) m.FaceToward(target.x, target.y);
  }

  const SPoint front = Front(m);
  // Nothing is pushed for a digger: the wall falls on the strike frame, in FinishMonsterSwing.
  // Only terrain 2 starts this; other terrain lets it go on as an ordinary attacker.
  if (m.chosenSkill == ability::kWallDigger && m.CanStep(m.direction, game, false) &&
      Terrain(game, front.x, front.y) == 2) {
    if (game.IsNearPlayer(m.x, m.y)) m.SetMotion(characters::kMotionSwing, -1);
    return 1;
  }

  if (!m.CanAttackInDirection(m.direction, game, false)) {
    // An ally that cannot strike ahead turns to an adjacent heroine. Unless it is confused, blind
    // or hallucinating, the checks further down then allow only a nudge, and only if she is
    // incapacitated.
    if (ally) {
      const SPlayer& heroine = roster.GetPlayer();
      if (!IsAdjacentCell(m.x, m.y, heroine.x, heroine.y)) return 0;
      m.FaceToward(heroine.x, heroine.y);
      m.targetId = static_cast<uint16_t>(heroineId);
    } else {
      int found = -1;
      for (int s = 0; s < roster.GetUsedCount(); ++s) {
        const SMonster& c = roster.GetSlot(s);
        if (s == slot || !c.IsLiving()) continue;
        // Instead of its target a monster accepts an object or a paralysed character within reach;
        // the lowest slot number wins.
        if (c.kind != characters::kKindObject && c.bad.paralysis == 0) continue;
        if (!m.CanAttack(c, game, false)) continue;
        found = s;
        break;
      }
      if (found < 0 || IsNone16(roster.GetSlot(found).id)) return 0;
      const SMonster& c = roster.GetSlot(found);
      m.FaceToward(c.x, c.y);
      m.targetId = c.id;
    }
    // Facing has changed, so the direction is tested again before the cell ahead is used.
    if (!m.CanAttackInDirection(m.direction, game, false)) return 0;
  }

  const SPoint at = Front(m);
  const int cSlot = roster.FindCharacterAt(at.x, at.y);
  if (cSlot == -1) return 0;
  SCharacter& c = roster.GetRecord(cSlot);
  if (c.GetKind() == characters::kKindBox) return 0;
  entry.E = 0;
  const bool objectOrParalysed = c.GetKind() == characters::kKindObject || c.bad.paralysis != 0;
  // Someone other than the target stands in the way. A monster switches to an object or a
  // paralysed character; an ally does not switch and gives up.
  if (c.id != m.targetId) {
    if (ally || !objectOrParalysed) return 0;
    m.targetId = c.id;
  }

  // A clear-headed ally nudges an incapacitated friend and otherwise strikes only monsters, and
  // not even those if it is of this family.
  if (ally && !IsUnsure(m)) {
    if (isFriend(c) && c.IsIncapacitated(game)) {
      game.advice.Obtain(25);
      entry.E = 1;
    }
    if (entry.E == 0 && c.GetKind() != characters::kKindMonster) return 0;
    if (entry.E == 0 && m.GetFamilyOf(false) == monster_family::kZid) return 0;
  }

  // An attacker whose attack works out at 0 just watches. Sealing, substitution, blindness and
  // confusion lift this check, so such an attacker still strikes.
  if (!m.IsSealedOrSubstitute() && m.bad.blindness == 0 && m.bad.confusion == 0 &&
      game.CalcAttack(m) == 0) {
    if (c.GetKind() != characters::kKindObject) PostWatching(game, m);
    return 0;
  }
  if (game.IsTargetExposed(m, c)) {
    PostWatching(game, m);
    m.SetMotion(characters::kMotionIdle, -1);
    return 0;
  }

  const int targetSlot = IsHeroineSlot(cSlot) ? kHeroine : cSlot;
  if (entry.E == 1) {
    PushMeleeHitList(queue, entry.A, targetSlot, c.x, c.y, false);
  } else {
    PushMeleeHit(queue, entry.A, targetSlot, c.x, c.y, !IsNone16(m.chosenSkill));
    m.SetMotion(characters::kMotionSwing, -1);
  }
  if (isFriend(c)) game.friendAttacked = 1;
  // The form-taking family strikes in the form of the learned monster stored for the turn,
  // once a turn.
  if (m.GetFamilyOf(false) == monster_family::kVoz && game.GetStoredForm() != kNoId && entry.E != 1 &&
      m.good.acting == 0) {
    m.good.acting = 1;
    m.ApplyTransformation(1, game.GetStoredForm(), game);
    game.AddEffect(m.x, m.y, burst::kChange);
  }
  return 1;
}

namespace {

// The heroine's own blow, second frame: the weapon's bursts and her swing.
int FinishPlayerSwing(SGameResource& game) {
  // Only sounds, effects and motion are produced here; the damage belonging to the bursts comes
  // later from ApplyWeaponAreaDamage.
  SPlayer& heroine = CharactersOf(game).GetPlayer();
  if (heroine.GetKind() != characters::kKindHeroine) {
    heroine.SetMotion(characters::kMotionStrike, -1);
    return 0;
  }
  const SPoint f = Front(heroine);
  const bool wall = Terrain(game, f.x, f.y) <= 2;
  if (game.weapon != kNoId) {
    if (game.CountWeaponAbility(ability::kThunderBurst) > 0) {
      SEffectObject strike;
      effects::Start(strike, game, effect_kind::kThunder, f.x, f.y);
      AddToSecondList(game, strike);
      game.PlaySE(se::kThunder);
    }
    if (game.CountWeaponAbility(ability::kIcicles) > 0) {
      for (int angle : {16, 99, 175, 224}) {
        SEffectObject piece;
        effects::StartFragment(piece, game, effect_kind::kFallingIcicle, angle, false, f.x, f.y);
        AddToSecondList(game, piece);
      }
      game.PlaySE(se::kCold);
    }
    if (game.CountWeaponAbility(ability::kFlameLine) > 0) {
      SPoint end = f;
      // The bolt ends on the first wall it meets, or two cells past the front one. Standing at x 5
      // and facing along x, she sends it to x 8 over open ground, but only to x 6 when the front
      // cell is wall.
      for (int i = 0; i < 2 && Terrain(game, end.x, end.y) > 2; ++i) {
        const characters::SCell next = NeighbourOf(end.x, end.y, heroine.direction);
        end = {next.x, next.y};
      }
      SEffectObject bolt;
      effects::StartBolt(bolt, game, heroine.x, heroine.y, end.x, end.y, 0);
      AddToSecondList(game, bolt);
      game.PlaySE(se::kFire);
    }
  }
  heroine.SetMotion(wall ? characters::kMotionShortStrike : characters::kMotionStrike, 2 * GetWeaponMotionLength(game) + 4);
  heroine.swingSpan = game.weapon != kNoId ? equipview::SwingSpan(game) : 0;
  return 0;
}

// Returns 1 only for a dig the player can see, which keeps the entry one more frame; other
// outcomes end the attack.
int FinishMonsterSwing(SGameResource& game, SMonster& m, bool nudge) {
  if (nudge) {
    m.SetMotion(characters::kMotionNudge, -1);
    return 0;
  }
  if (m.chosenSkill == ability::kWallDigger) {
    const SPoint f = Front(m);
    // A non-zero answer means no wall was opened, and the attack ends without motion or digging
    // sound.
    if (MapOf(game).DigWall(f.x, f.y) != 0) return 0;
    if (game.IsNearPlayer(m.x, m.y) && m.IsVisible()) {
      m.SetMotion(characters::kMotionStrike, -1);
      game.PlaySE(se::kWallDug);
      return 1;
    }
    return 0;
  }
  m.SetMotion(characters::kMotionStrike, -1);
  return 0;
}

}  // namespace

int RunAttack(CActionQueue& queue, SGameResource& game) {
  // Frame 0 decides, frame 1 strikes, and frame 2 is reached only after a visible dig and ends the
  // entry.
  SActionEntry& entry = queue.Current();
  const bool heroine = IsHeroineSlot(entry.A);
  int frame = queue.GetFrame();
  if (frame == 0) {
    if (heroine) return DecidePlayerAttack(queue, game);
    // An attacker index outside the slot table ends the entry before any record is looked up.
    if (entry.A < 0 || entry.A >= ICharacterControl::kSlots) return 0;
    const int r = DecideMonsterAttack(queue, game, entry.A);
    const SMonster& m = CharactersOf(game).GetSlot(entry.A);
    if (m.chosenSkill != ability::kWallDigger || game.IsNearPlayer(m.x, m.y)) return r;
    frame = 1;  // a digger out of hearing digs in this same frame
  }
  if (frame != 1) return 0;
  SCharacter& attacker = Record(game, heroine ? kHeroine : entry.A);
  if (!heroine && entry.E == 1)
    game.PlaySE(se::kNudge);
  else
    game.PlayAttackSound(attacker);
  if (heroine) return FinishPlayerSwing(game);
  return FinishMonsterSwing(game, CharactersOf(game).GetSlot(entry.A), entry.E == 1);
}

// ------------------------------------------------------------------ kind 2

int RunMeleeHit(CActionQueue& queue, SGameResource& game) {
  SActionEntry& entry = queue.Current();
  if (queue.GetFrame() >= 1) {
    // Area damage waits for the frame after the blow, so the blow itself is settled first.
    if (IsHeroineSlot(entry.A)) ApplyWeaponAreaDamage(game);
    return 0;
  }
  if (entry.A == -1 || entry.B == -1) return 0;
  CCharacterControl& roster = CharactersOf(game);
  SCharacter& attacker = roster.GetRecord(entry.A);
  SCharacter& target = roster.GetRecord(entry.B);
  const int a = IsHeroineSlot(entry.A) ? kHeroine : entry.A;
  const int b = IsHeroineSlot(entry.B) ? kHeroine : entry.B;
  const bool attackerIsHeroine = &attacker == &roster.GetPlayer();
  const bool targetIsHeroine = &target == &roster.GetPlayer();
  if (attackerIsHeroine) Count(game, IPlayData::kAttacks);
  if (targetIsHeroine) Count(game, IPlayData::kEnemyAttacks);

  if (target.GetKind() == characters::kKindObject) {
    if (game.IsNearPlayer(target.x, target.y)) {
      // Anyone but the heroine is named, or the line reads as her own blow.
      const std::string striker = attackerIsHeroine ? std::string() : game.GetCharacterNameText(attacker) + SJ("は ");
      game.PostMessage(striker + SJ("氷の柱を叩いた。"), -1, 1);
      game.PlaySE(se::kCold);
    }
    // An object takes exactly 1 damage from any attacker, with no roll to hit. Its defeat is
    // pushed onto the consequence stack.
    target.TakeDamage(int32_t{1});
    if (target.hp < 1) PushDefeat(*game.consequenceStack, a, b, false);
    return 1;
  }
  if (target.GetKind() == characters::kKindBox) return 1;

  // A skill's blow (E 1) comes with no line of its own naming the one who struck, so its
  // damage line names both sides as every other blow does: never quiet here.
  if (!entry.values.empty()) {
    attacker.SetMotion(characters::kMotionNudge, -1);
    game.ApplyDamage(b, 1, a, kDamageMelee, true, false, false);
  } else if (!game.CheckAttackHits(attacker, target)) {
    // The message names the side that matters to the player: a friend who dodged, or otherwise the
    // attacker who missed.
    const bool friendTarget = targetIsHeroine || target.GetKind() == characters::kKindAlly;
    game.PostMessage(friendTarget ? game.GetCharacterNameText(target) + SJ("は 攻撃をかわした。")
                                  : game.GetCharacterNameText(attacker) + SJ("の攻撃は外れた。"),
                     -1, 1);
    game.PlaySE(se::kMiss);
    if (attackerIsHeroine) Count(game, IPlayData::kMisses);
    if (targetIsHeroine) Count(game, IPlayData::kEnemyMisses);
  } else {
    if (attackerIsHeroine && attacker.GetKind() == characters::kKindHeroine &&
        target.GetKind() != characters::kKindResident && game.weapon != kNoId) {
      const int copies = game.CountWeaponAbility(ability::kInstantKill);
      const int32_t chance = game.GetAbilityValue(CAbilityControl::kWeaponTable, ability::kInstantKill);
      // Each copy rolls on its own, so copies do not simply add up: two copies at a chance of 10
      // in 100 kill in 19 of 100 blows. A kill skips the critical roll and the damage.
      for (int i = 0; i < copies; ++i) {
        if (!game.RandomChance(chance, 100)) continue;
        target.hp = 0;
        game.DefeatCharacter(b, a, true, false);
        game.PlaySE(se::kInstantKill);
        return 1;
      }
    }
    const bool critical = game.RollCriticalHit(attacker, target);
    if (critical) {
      const bool friendly = attackerIsHeroine || attacker.GetKind() == characters::kKindAlly;
      game.PostMessage(friendly ? SJ("会心の一撃！") : SJ("痛恨の一撃！"), -1, 1);
      game.PlaySE(se::kCriticalHit);
    }
    int32_t d = game.CalcMeleeDamage(attacker, target, critical);
    // About a third of the damage is exchanged for its elemental counterpart. For 11 the share is
    // 12 / 3 = 4; if the fire calculation turns that into 6, the total is 11 - 4 + 6 = 13. At 1
    // the share would be 0, so there is nothing to exchange.
    if (d > 1) {
      int32_t t = (d + 1) / 3;
      if (attacker.IsFireNatured())
        d = d - t + game.CalcFireDamage(t, false, target);
      else if (attacker.IsIceNatured())
        d = d - t + game.CalcColdDamage(t, false, target);
      if (attacker.CountAbility(ability::kThunderNature, false) > 0) {
        // Thunder comes on top of fire or ice and takes its share from the damage already changed:
        // 13 gives 14 / 3 = 4.
        t = (d + 1) / 3;
        d = d - t + game.CalcThunderDamage(t, false, target);
      }
    }
    // This comes last, so neither a critical nor an element lifts this family's blow above 1.
    if (attacker.GetFamilyOf(false) == monster_family::kZid) d = 1;
    game.ApplyDamage(b, d, a, kDamageMelee, IsAdjacentCell(attacker.x, attacker.y, target.x, target.y),
                     false, false);
  }
  // Reached after a miss or a nudge as well as after damage, so an attacker is noted even if the
  // heroine was not hurt.
  if (targetIsHeroine) game.AddPlayerAttacker(attacker.id);
  return 1;
}

// Deals the flame line's and thunder burst's damage around the front cell, based on where the
// heroine stands and faces at this moment. Without a weapon it does nothing.
void ApplyWeaponAreaDamage(SGameResource& game) {
  if (game.weapon == kNoId) return;
  CCharacterControl& roster = CharactersOf(game);
  SPlayer& heroine = roster.GetPlayer();
  const SPoint front = Front(heroine);
  // If her blow could reach the front cell, whoever stands there is left out of both areas,
  // whether the blow hit or missed. If it could not, the front cell is included.
  const bool frontStruck = heroine.CanAttackInDirection(heroine.direction, game, false);
  auto reached = [&](int slot) {
    const SMonster& c = roster.GetSlot(slot);
    return !c.IsInsideWall(game) && !c.IsFloatingOnWater(game);
  };
  if (game.CountWeaponAbility(ability::kFlameLine) > 0) {
    const int32_t power = game.GetAbilityValue(CAbilityControl::kWeaponTable, ability::kFlameLine);
    SPoint cell = front;
    for (int i = 0; i < 3; ++i) {
      // The line covers three cells; with the front cell left out, only the second and third burn.
      // There is no test of kind, so an ally in the line is hurt too.
      if (i > 0 || !frontStruck) {
        const int slot = roster.FindLivingSlotAt(cell.x, cell.y);
        if (slot >= 0 && reached(slot))
          game.ApplyDamage(slot, game.CalcFireDamage(power, false, roster.GetSlot(slot)), kHeroine,
                           kDamageWeaponArea, false, false, true);
      }
      const characters::SCell next = NeighbourOf(cell.x, cell.y, heroine.direction);
      cell = {next.x, next.y};
    }
  }
  if (game.CountWeaponAbility(ability::kThunderBurst) > 0) {
    const int32_t power = game.GetAbilityValue(CAbilityControl::kWeaponTable, ability::kThunderBurst);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx == 0 && dy == 0 && frontStruck) continue;
        const int slot = roster.FindLivingSlotAt(front.x + dx, front.y + dy);
        // The burst covers the three by three block around the front cell, which can include cells
        // beside the heroine, and spares everyone but monsters.
        if (slot < 0 || roster.GetSlot(slot).kind != characters::kKindMonster || !reached(slot))
          continue;
        game.ApplyDamage(slot, game.CalcThunderDamage(power, false, roster.GetSlot(slot)), kHeroine,
                         kDamageWeaponArea, false, false, true);
      }
  }
}

// ------------------------------------------------------------------ kinds 3 and 5

int RunPause(CActionQueue& queue, SGameResource&) { return queue.GetFrame() == 0 ? 1 : 0; }

// Handles a swing that struck nobody. Frame 0 tries hidden terrain, then a soft wall, then the
// weapon's digging, and stops at the first that opens; if none does, it looks for a hidden trap.
// Frame 1 applies the area damage and counts the swing.
int RunDigWall(CActionQueue& queue, SGameResource& game) {
  SActionEntry& entry = queue.Current();
  if (queue.GetFrame() >= 1) {
    ApplyWeaponAreaDamage(game);
    Count(game, IPlayData::kSwings);
    return 0;
  }
  CCharacterControl& roster = CharactersOf(game);
  CMapControl& map = MapOf(game);
  SPlayer& heroine = roster.GetPlayer();
  // Odd directions are diagonals, and no wall is opened across a corner.
  const bool diagonal = (heroine.direction & 1) != 0;
  const bool ownForm = heroine.GetKind() == characters::kKindHeroine;
  if (heroine.GetFamilyOf(false) == monster_family::kZid) game.UseFirstSkillAutomatically();

  if (!diagonal && map.GetCell(entry.X, entry.Y).pendingTerrain != 0 &&
      map.Uncover(entry.X, entry.Y, heroine.direction)) {
    roster.MarkMonsterHouseSleepers(game);
    map.UpdateExplored(heroine.x, heroine.y);
    game.PlaySE(se::kWallDug);
    return 1;
  }
  // While she stands inside a wall herself, no digging takes place and only the trap check
  // remains.
  if (Terrain(game, heroine.x, heroine.y) > 2) {
    if (map.softWallFloor != 0 && !diagonal && map.DigWall(entry.X, entry.Y) == 0) {
      map.UpdateExplored(heroine.x, heroine.y);
      game.PlaySE(se::kWallDug);
      return 1;
    }
    if (ownForm && game.weapon != kNoId && !diagonal) {
      const int digCopies = game.CountWeaponAbility(ability::kDigging);
      // Ordinary digging fails once the weapon's strength is used up: a definition power of 3 with
      // a value of -3 sums to 0 and does not dig. The sure ability ignores this.
      bool dig = digCopies > 0;
      if (game.GetWeaponPower(game.weapon, false) < 1 ||
          game.items->GetValue(game.weapon) + game.items->GetDefinitionPower(game.weapon) < 1)
        dig = false;
      if (dig || game.CountWeaponAbility(ability::kSureDigging) > 0) {
        // Terrain 1 and below resists any weapon. The message appears only when the weapon could
        // otherwise dig.
        if (Terrain(game, entry.X, entry.Y) <= 1) {
          game.PostMessage(SJ("この壁は壊せない。"), se::kWallDug, 0);
          return 1;
        }
        if (map.DigWall(entry.X, entry.Y) == 0) {
          map.UpdateExplored(heroine.x, heroine.y);
          game.PlaySE(se::kWallDug);
          // Wear applies whenever ordinary digging was usable, even if the weapon also has the
          // sure ability; a weapon digging by the sure ability alone does not wear.
          if (dig) WearDiggingWeapon(game, digCopies);
          return 1;
        }
      }
    }
    if (ownForm) map.GetCell(entry.X, entry.Y).touched = 1;
  }
  SMapCell& cell = map.GetCell(entry.X, entry.Y);
  // Swinging at a cell reveals an unknown trap there without setting it off here.
  if (cell.object == IMapControl::kObjectTrap && cell.objectKnown == 0) {
    if (!game.dungeonData.floor.visibleTrapTriggerChance.IsNever()) {
      // A bare wait: the wait effect lasts as many frames as its first coordinate.
      SEffectObject wait;
      effects::Start(wait, game, effect_kind::kWait, 60, 0);
      game.effectList1.push_back(wait);
    }
    game.PlaySE(se::kHiddenTrapRevealed);
    map.RevealObject(entry.X, entry.Y);
  }
  return 1;
}

// The kinds are set one by one and the results are not looked at; a kind left without a handler is
// caught by the queue's constructor once installation is over.
void InstallAttackHandlers(CActionQueue& queue) {
  queue.SetHandler(action_kind::kAttack, &RunAttack);
  queue.SetHandler(action_kind::kMeleeHit, &RunMeleeHit);
  queue.SetHandler(action_kind::kPause, &RunPause);
  queue.SetHandler(action_kind::kDefeat, &RunDefeat);
  queue.SetHandler(action_kind::kDigWall, &RunDigWall);
}

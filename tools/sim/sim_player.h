// The players of the dungeon simulator: each looks at the game state between two turns and
// answers the next command, as a person at the keys would. They read the state only; every
// choice draws from the player's own generator, never from the game's, so a player changes
// the run only through the commands it gives.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/geometry.h"
#include "tables/no_id.h"

struct SGameResource;

namespace sim {

// The command kinds the players give (the dungeon scene's command records).
constexpr int kFace = 3, kWalk = 6, kDash = 7, kAttack = 8, kItem = 9, kRest = 10;
// The item sub-commands.
constexpr int kEquip = 1, kThrow = 2, kUse = 3;

// One command; kind 0 none. `face` >= 0 turns the heroine that way first (a turn of its own
// that takes no time, as the direction key does before an attack, a throw or a zap).
struct SCommand {
  int kind = 0;
  int a = 0;
  int b = 0;
  int c = 0;
  int face = -1;
};

class IPlayer {
 public:
  virtual ~IPlayer() = default;
  // A new floor has been entered.
  virtual void EnterFloor(const SGameResource& game) = 0;
  virtual SCommand Choose(SGameResource& game) = 0;
  // The item command passed no time: the game turned it down (a cursed item that will not
  // come off, a sealed one, a throw the floor forbids). It is not chosen again on this floor.
  virtual void Refused(uint16_t item) = 0;
};

// splitmix64: a player's own choices, apart from the game's generator.
class CPlayerRandom {
 public:
  explicit CPlayerRandom(uint64_t seed) : state_(seed) {}
  int Next(int n) {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<int>(z % static_cast<uint64_t>(n));
  }

 private:
  uint64_t state_;
};

// What a careful player makes of an item kind once its name is known.
enum class ERole : uint8_t {
  kOther,
  // Food.
  kFood, kBadFood, kHealingFood,
  // Potions drunk.
  kHeal, kCureAll, kCure, kLife, kStrength, kGuard, kGrowth, kVigor, kWarp, kFireBreath,
  kFullness,
  // Potions, stones and scrolls thrown at a foe.
  kHarmfulPotion, kStone, kBanish,
  // Scrolls read.
  kIdentify, kIdentifyAll, kUncurse, kMap, kWeaponUp, kShieldUp, kHealScroll, kParalyze,
  kConfuseAll, kThunder, kRally, kWeaken, kClearTraps,
  // Staves zapped at a foe: one that holds it back, one that hurts it; one that heals an ally.
  kHoldStaff, kHurtStaff, kHealStaff,
  // Missiles.
  kMissile,
  // Charms worth wearing.
  kGoodCharm,
  // Digging tools.
  kDigger,
};

// The careful player: heals and eats in time, throws, zaps and reads what it knows, tries
// unknown items where that is safe (or where nothing else is left), wears the best weapon,
// shield and charms it has, waits for a foe to come to it, keeps its companions alive,
// takes the stairs when the floor is done or the fight is lost, and digs where the way on
// lies behind a wall.
class CCarefulPlayer : public IPlayer {
 public:
  explicit CCarefulPlayer(uint64_t seed) : random_(seed) {}

  void EnterFloor(const SGameResource& game) override;
  SCommand Choose(SGameResource& game) override;
  void Refused(uint16_t item) override { refused_.insert(item); }

  // The role of the kind under the name the player sees (kOther for an unknown kind).
  ERole RoleOf(SGameResource& game, uint16_t item);

 private:
  struct SFoe {
    int slot = -1;
    SPoint at;
    int distance = 0;
    bool asleep = false;
    int hp = 0;
    int type = 0;
  };
  struct SLine {
    int direction = -1;
    int distance = 0;
  };

  static int Index(SPoint p);
  static SPoint Step(SPoint p, int d);
  // The walls that stop a diagonal step or blow at the corners.
  bool DiagonalOpen(const SGameResource& game, SPoint from, int d) const;
  // The first character in a straight line from the heroine, within `reach`: its slot and
  // the line, or slot -1.
  int FirstInLine(SGameResource& game, int direction, int reach, int& distance) const;
  // A straight line to the slot with nothing between (direction -1 none).
  SLine LineTo(SGameResource& game, int slot, int reach) const;

  void LearnRoles(SGameResource& game);
  bool Known(SGameResource& game, uint16_t item) const;
  // The first usable bag item of the role (not refused, not sealed); kNoId none.
  uint16_t Find(SGameResource& game, ERole role) const;
  // The first usable unknown bag item of the category; kNoId none.
  uint16_t FindUnknown(SGameResource& game, int category) const;
  int BagCount(const SGameResource& game) const;
  // The item a target-taking scroll or stone is best used on: an unknown item first.
  uint16_t TargetFor(SGameResource& game, uint16_t used) const;

  // a -1: the heroine's own facing, as the item menu gives it.
  SCommand UseItem(uint16_t item, int face = -1) const { return {kItem, face, item, kUse, face}; }
  SCommand Throw(uint16_t item, int direction) const { return {kItem, direction, item, kThrow, direction}; }
  SCommand Equip(uint16_t item) const { return {kItem, 0, item, kEquip, -1}; }
  SCommand UseOn(SGameResource& game, uint16_t item);

  // The choices, in the order a careful player weighs them; each answers kind 0 to pass.
  SCommand Emergency(SGameResource& game, const std::vector<SFoe>& adjacent);
  SCommand Fight(SGameResource& game, const std::vector<SFoe>& adjacent, bool& attacked);
  SCommand CareForAllies(SGameResource& game);
  SCommand AtRange(SGameResource& game, const std::vector<SFoe>& foes);
  SCommand Tidy(SGameResource& game);
  SCommand TryUnknown(SGameResource& game);
  SCommand Move(SGameResource& game, bool leave);
  // Breadth-first over the floor toward the nearest wanted cell; digging through walls
  // when `dig`. The first step's direction, or -1.
  int PathStep(SGameResource& game, bool leave, bool dig, bool searchWalls, SPoint& reached, bool warp = false);

  // The weapon or shield strength a player reads off the name and the known plus.
  int EquipmentStrength(SGameResource& game, uint16_t item) const;
  // The heaviest hit a foe of this type has dealt her, 0 none seen.
  int HitOf(int type) const;

  CPlayerRandom random_;
  std::map<uint16_t, ERole> roles_;
  bool rolesLearned_ = false;
  std::vector<uint8_t> near_;
  std::vector<uint8_t> searched_;
  std::vector<uint8_t> warps_;  // the times she stepped onto each warp cell
  std::set<uint16_t> refused_;
  std::set<uint16_t> tried_;
  int floorTurns_ = 0;
  int quietTurns_ = 0;
  int waited_ = 0;
  int lastHp_ = -1;
  std::vector<int> lastAdjacentTypes_;
  std::map<int, int> hits_;  // the heaviest hit by monster type
  int attackedSlot_ = -1;
  int attackedHp_ = 0;
  std::vector<uint8_t> unharmed_;  // blows in a row that left the slot's HP unchanged
  SPoint last_{-1, -1};
  int lastDirection_ = -1;
  std::vector<uint8_t> blocked_;
  bool leaving_ = false;
  bool mapRead_ = false;
  bool lastRest_ = false;
  // The way on lies behind a wall: the digging tool stays in hand.
  bool digging_ = false;
  std::map<uint16_t, int> zaps_;  // bolts an unknown staff has been tried for
};

}  // namespace sim

// What the battle, damage and per-turn rules of the game state need from the subsystems
// above `game/` that the other service interfaces do not carry (items and their
// protective charms answer through the item control and the game state, music through
// the sound output): the floor's play-record counters, effect objects, the monster house,
// the actions that defeat, warp, throw and summon queue, and the pieces of the effect
// layer that the characters, the map and the effects draw. The application installs the
// real one; without it the rules run with no effects and queue nothing.
#pragma once

#include <cstdint>
#include <string>

struct SEffectObject;
namespace platform {
class CPlane;
}

class ICharacter;

class IBattleServices {
 public:
  // Counters of the floor's play record that battle raises.
  enum class ECounter {
    kHighestDamageDealt,
    kHighestDamageTaken,
    kHighestAttack,
    kHighestDefence,
    kTotalExperience,
    kMonstersDefeated,
    kSecondDefeatCount,
    kFailedThefts,
    kTradeValue,
    kTradeCount,
  };

  virtual ~IBattleServices() = default;

  virtual uint32_t& Counter(ECounter counter) = 0;
  virtual void CountDefeatedType(uint16_t monsterType) = 0;

  // Effects and actions. A number effect of the value follows its owner (colour row 0
  // others, 1 the heroine and allies, 2 recovery); the caller leaves it out while the
  // game skips presentation.
  virtual void AddNumberPopup(int value, int colourRow, const ICharacter& owner, bool large) = 0;
  virtual void PushDefeat(int killer, int target, bool effects) = 0;
  // Queues the warp; a retreating monster forgets the target of its retreat.
  virtual void PushWarp(int target) = 0;

  // Per-turn services: the floor's monster house (its room number, -1 none, and name),
  // entering it (discovered, its room revealed, its sleepers marked and, unless only the
  // heroine entered under her food effect that keeps monsters asleep, woken).
  virtual int GetMonsterHouseRoom() const = 0;
  virtual std::string GetMonsterHouseName() const = 0;
  virtual void EnterMonsterHouse(bool onlyPlayerEntered) = 0;
  // The music track of the current floor and sub-floor, -1 none.
  virtual int GetFloorMusic() const = 0;
  // One frame of an effect object; true when it is over.
  virtual bool StepEffect(SEffectObject& effect) = 0;
  // Draws an effect object at the heroine's view origin.
  virtual void DrawEffect(platform::CPlane& plane, SEffectObject& effect) = 0;
  // Starts an effect of the kind on the cell in the second effect list, set up (and
  // sounding) as the effects start it: flames, a water splash, a shatter.
  virtual void StartCellEffect(int kind, int x, int y) = 0;
  // The item flies on from the cell (action kind 32) on the turn stack.
  virtual void PushThrowFromCell(uint16_t item, int x, int y, int direction) = 0;
  // The attack sound of a weapon item kind.
  virtual int GetAttackSound(uint16_t itemKind) const = 0;

  // Conditions given by blows and equipment, each with its setting's duration times the
  // factor, its sound and message (or the refusal message).
  enum class ECondition {
    kSleep,
    kSeal,
    kConfusion,
    kBlindness,
    kHallucination,
    kParalysis,
    kShadowBind,
    kSlowDown,
    kFreeze,
  };
  virtual void Inflict(ECondition condition, int slot, double factor) = 0;
  // An invisible character is revealed for good and a possession link it holds ends
  // (sound 62 for each).
  virtual void ExposeCharacter(int slot) = 0;
  // A monster of the slot's kind (a random one of the floor for the heroine and her
  // allies) is called to a free cell beside it; true when one came.
  virtual bool SummonBeside(int slot) = 0;
  // The protective charm that turns the heroine into a monster of the floor took effect.
  virtual void TransformPlayerByCharm() = 0;

  // Capture of defeated monsters.
  virtual void StartSoulFlash(int fromX, int fromY, int toX, int toY) = 0;
  // Drops an item at a cell (nothing for 0xFFFF).
  virtual void DropItem(uint16_t item, int x, int y) = 0;
  // The soul pot takes the monster of the slot and an ally is made from it: the new ally
  // slot (with the joined-by-capture and double-experience marks), −1 when either fails.
  virtual int MakeAllyFromPot(uint16_t pot, int slot) = 0;
  virtual void PushSoulCapture(int allySlot) = 0;

  // Displacement.
  // Action kind 15 (warp) or 16 (slide to the cell, setting off its trap when asked) for
  // the slot, onto the turn stack or the consequence stack.
  virtual void PushMove(int slot, int actionKind, int x, int y, bool trap, bool turnStack) = 0;
  // Moves the slot's character to a free random cell.
  virtual void PlaceRandomly(int slot) = 0;
  // The heroine's explored area and view from the cell.
  virtual void UpdateExplored(int x, int y) = 0;
  // The map follows the heroine's blindness.
  virtual void SetBlindView(bool blind) = 0;

  // The effect layer's pieces drawn by the subsystems that own them: an item landing later
  // drawn as a flying item, the heroine (index −1) or an ally with its equipment, the
  // map's marker cells (false while the floor shows none) and the heroine's aim cell
  // (false while she does not aim).
  virtual void DrawLanding(platform::CPlane& plane, uint16_t item, int x, int y, int direction) = 0;
  virtual void DrawCharacterWithEquipment(platform::CPlane& plane, int slot) = 0;
  virtual bool GetMarkerCells(int (&cells)[2][2]) const = 0;
  virtual bool GetAimCell(int& x, int& y) const = 0;
};

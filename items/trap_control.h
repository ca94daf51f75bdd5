// Traps as map objects. A trap lives only in its map cell (object code 10 with the trap
// kind 325..349 as value, the object-visible flag, the remaining uses and the fixed flag);
// a fixed warp (object 11) goes off as kind 326. The control lays traps, takes them up,
// sets them off (message, sound and the trap's effect as an action entry) and, at the end
// of the turn, removes the traps whose uses ran out.
//
// It keeps two sets of cells (key x + y * 65536): the traps that went off this turn (a
// trap goes off at most once per turn) and the worn-out traps waiting for the end of turn.
#pragma once

#include <cstdint>
#include <set>

#include "game/game_services.h"
#include "game/sound_ids.h"
#include "platform/plane.h"
#include "shell/blt_support.h"

class CTrapControl : public ITrapControl, public OrlendGameBase::CBltSupport {
 public:
  static constexpr int kFadeFrames = 64;

  static uint32_t Key(int x, int y) {
    return static_cast<uint32_t>(x) + static_cast<uint32_t>(y) * 65536u;
  }

  // 0 laid; 1 the kind is not a trap; 2 the cell cannot take a trap. uses -1 draws them
  // from the definition's maximum; the stored uses are clamped to 1..255.
  int SetTrap(SGameResource& game, int x, int y, int kind, int uses, bool takeable);
  // A trap of the floor's trap table: 3 the floor has no trap table, 1 refused, else as
  // SetTrap.
  int PlaceRandomTrap(SGameResource& game, int x, int y);
  // Uses drawn for a trap of the kind: from max / 4 to max - 1 of its definition, at least 1.
  static int DrawUses(SGameResource& game, int kind);
  // -1 a fixed trap or fixed warp (left on the map); 1 no trap; 0 taken: kind and uses
  // are handed out and the cell is cleared.
  int TakeTrapAt(SGameResource& game, int x, int y, uint16_t& kind, int& uses) override;
  // 1 when the cell holds no trap, else 0 after clearing it.
  int RemoveTrap(SGameResource& game, int x, int y);
  // Forgets the traps that went off and the worn-out ones (a new floor).
  void Clear();
  void StepOnTrap(int x, int y, SGameResource& game) override;
  // The heroine stepped on the trap without setting it off (her shield saved her).
  void AvoidTrap(SGameResource& game, int x, int y);
  // End of turn: the traps that went off may go off again; worn-out traps fade away,
  // except a bear trap that still holds a character.
  void RemoveWornOutTraps(SGameResource& game);
  void DrawTrap(platform::CPlane& target, int sx, int sy, int kind, bool halfBright,
                bool fixed);

  // While set (a floor is being built) laid traps count as initial traps, else as traps
  // laid during the floor.
  void SetInitialPlacement(bool initial) { initialPlacement_ = initial ? 1 : 0; }
  bool IsInitialPlacement() const { return initialPlacement_ != 0; }
  const std::set<uint32_t>& GetTriggered() const { return triggered_; }
  const std::set<uint32_t>& GetWornOut() const { return wornOut_; }

 private:
  void ApplyEffect(SGameResource& game, int kind, int x, int y, int victimSlot);

  std::set<uint32_t> triggered_;
  std::set<uint32_t> wornOut_;
  uint8_t initialPlacement_ = 0;
};

// Takes a trap or a spell circle off its cell: no object, no uses, no marks.
void ClearCellObject(SMapCell& cell);
// The source rectangle of the trap kind's sprite in image 11 (all zero for another kind).
platform::Rect GetTrapSpriteRect(int kind);
// "#6" + the trap kind's name + "#".
std::string GetTrapNameText(const SGameResource& game, int kind);

// The trap control the game state owns.
CTrapControl& TrapsOf(SGameResource& game);

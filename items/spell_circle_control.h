// Spell circles of the current floor. A circle lies on its cell as map object 12 whose
// value is the kind of the pen that drew it; its range (0..4) comes from the pen's item
// definition. The control answers how many circles of a kind cover a character, removes
// circles (they fade out where they lay), lets the circles of range 1 expire 300 units of
// the floor's turn counter after they were drawn, and draws circle sprites.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/game_services.h"
#include "platform/plane.h"
#include "shell/blt_support.h"

class CSpellCircleControl : public ISpellCircleControl, public OrlendGameBase::CBltSupport {
 public:
  static constexpr int kExpiryUnits = 300;
  static constexpr int kFadeFrames = 64;

  struct SCircle {
    int x = 0;
    int y = 0;
    int kind = 0;
    int range = 0;  // 0 nobody, 1 on the cell, 2 the room, 3 the floor, 4 the heroine's side
  };

  static uint32_t Key(int x, int y) {
    return static_cast<uint32_t>(x) + static_cast<uint32_t>(y) * 256u;
  }

  // 0 drawn; 2 the cell holds an object; 1 its terrain is not 5..12 or 19.
  int Place(SGameResource& game, int x, int y, int kind);
  // Removes the circle on the cell; nothing when the cell holds no circle or the circle
  // has no record.
  void Remove(SGameResource& game, int x, int y);
  int CountAffecting(int kind, const SGameResource& game,
                     const ICharacter& character) const override {
    return CountAffecting(kind, game, character, false);
  }
  // With stopAtFirst the count ends at the first covering circle (callers that only ask
  // whether the character is covered). A floor without circles answers here: speeds,
  // levels and steps ask it hundreds of times a turn, and most floors have none.
  int CountAffecting(int kind, const SGameResource& game, const ICharacter& character,
                     bool stopAtFirst) const {
    return circles_.empty() ? 0 : CountAffectingAny(kind, game, character, stopAtFirst);
  }
  // Removes every range-1 circle drawn 300 or more units of the floor's turn counter ago,
  // each with its message.
  void ExpireCircles(SGameResource& game);
  // Empties the circle list and the expiry map (every floor start).
  void ClearFloor() override;
  void Reset() { ClearFloor(); }
  // One circle sprite of the range at animation column `column`; a range outside 1..4
  // draws nothing.
  void DrawCircle(platform::CPlane& target, int sx, int sy, int range, bool halfBright,
                  int column);

  const std::vector<SCircle>& GetCircles() const { return circles_; }
  const std::map<uint32_t, int>& GetExpiry() const { return expiry_; }

 private:
  std::vector<SCircle> circles_;
  // CountAffecting over the circles there are.
  int CountAffectingAny(int kind, const SGameResource& game, const ICharacter& character,
                        bool stopAtFirst) const;
  std::map<uint32_t, int> expiry_;
};

// "無し", "上", "部屋", "フロア", "味方" for 0..4; empty for another number.
std::string GetSpellRangeName(int range);
// The number of a range name; 0 for another name.
int GetSpellRangeNumber(const std::string& name);
// "#5" + the circle kind's name + "#".
std::string GetSpellCircleNameText(const SGameResource& game, int kind);

// The spell circle control the game state owns.
CSpellCircleControl& SpellCirclesOf(SGameResource& game);

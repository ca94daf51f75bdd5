// A game state on the fake services with the real floor map, roster, trap and spell
// circle controls and action stacks: the turn engine's own pieces and the message window
// run for real (a test reads what was posted from the window), sounds and records stay
// fakes a test reads.
#pragma once

#include <memory>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "support/fake_game_services.h"
#include "game/game_resource.h"
#include "items/spell_circle_control.h"
#include "items/trap_control.h"
#include "turn/action_queue.h"

namespace turnfixture {

// Fills a rectangle (inclusive) with a terrain and a room byte.
inline void FillCells(IMapControl& map, int x0, int y0, int x1, int y1, uint8_t terrain, uint8_t room) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      map.GetCell(x, y).terrain = terrain;
      map.GetCell(x, y).room = room;
    }
}

inline void PlaceAt(SCharacter& character, int x, int y, int facing) {
  character.x = x;
  character.y = y;
  character.SetDirection(facing);
}

class CFactory : public gamefake::FakeFactory {
 public:
  CharacterService CreateCharacterControl() override {
    return CharacterService::Make();
  }
  ItemService CreateItemControl() override { return ItemService::Make(); }
};

struct CTurnGame {
  CFactory factory;
  SGameResource game{factory};

  // The heroine is of her own family's first form, as in the game: without a type her
  // level would be taken down at every pass of a turn, each time with its message.
  CTurnGame() { heroine().monsterType = 0; }

  CMapControl& map() { return MapOf(game); }
  SPlayer& heroine() { return CharactersOf(game).GetPlayer(); }
  CMessageWindow& messages() { return game.messages; }
  // No scene shows the window here: a test that runs frames reads what each posted at once
  // (ReadMessages), so that the window is never busy, as no window was before.
  testsupport::CMessageReader reader;
  void ReadMessages() { reader.Read(game.messages); }
  std::vector<testsupport::SPostedMessage> posted() const { return reader.Posted(game.messages); }
  void ClearPosted() { reader.Clear(game.messages); }
  gamefake::FakeSound& sound() { return gamefake::FakeOf<gamefake::FakeSound>(game.sound); }
  CActionLog& log() { return *game.actionLog; }
  // The commands the floor's log holds, written and waiting, in their order.
  std::vector<SActionRecord> Logged() const { return testsupport::LoggedActions(*game.actionLog); }

  void Fill(int x0, int y0, int x1, int y1, uint8_t terrain, uint8_t room) {
    FillCells(map(), x0, y0, x1, y1, terrain, room);
  }
  void PlaceHeroine(int x, int y, int facing) { PlaceAt(heroine(), x, y, facing); }
};

}  // namespace turnfixture

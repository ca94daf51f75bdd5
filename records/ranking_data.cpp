#include "records/ranking_data.h"

#include "game/game_resource.h"

void SRankingData::Clear() { *this = SRankingData(); }

void SRankingData::FillFromRun(const SGameResource& game) {
  const bool edit = game.editDungeon != 0;
  saveSlot = edit ? 0 : game.saveSlot;
  replayCounter = edit ? game.editReplayCounter : game.replayCounter;
  playerName = game.playerName;
  dungeonName = game.dungeonName;
  playerCharacter = game.playerCharacter;
  floor = game.floor;
  subFloor = game.subFloor;
  deathCause = game.deathCause;
  killerType = game.killerType;
  savings = game.savings;
  gold = game.gold;
  const ICharacter& player = game.GetPlayer();
  level = player.GetLevel();
  hp = player.GetHP();
  runSeed = game.runSeed;
  secondSeed = game.secondSeed;
  playSeconds = game.playTimeTotal / 1000u;
  turns = game.runTurns;
  training = game.trainingRun != 0;
  rules = game.specialRule;
}

#include "turn/position_records.h"

#include "characters/character_control.h"
#include "game/command_kinds.h"
#include "game/game_resource.h"
#include "platform/sjis.h"
#include "shell/error_log.h"

namespace {
}

void RecordPlayerPosition(SGameResource& game, int& lastTurn) {
  if (game.saveSlot == -1 || game.playMode != SGameResource::kPlayModeNormal || game.IsStorageRun()) return;
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  SActionRecord record;
  record.kind = command_kind::kPosition;
  record.b = heroine.y * 256 + heroine.x;
  record.c = heroine.GetDirection();
  game.RecordAction(record);
  lastTurn = game.floorTurns;
}

void RecordRunAtClose(SGameResource& game) {
  game.RecordPlayTime(true);
  int lastTurn = 0;
  RecordPlayerPosition(game, lastTurn);
  game.FlushActionLog();
}

bool CheckReplayPosition(SGameResource& game, const SActionRecord& record) {
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  const bool same = (record.b & 0xFF) == heroine.x && ((record.b >> 8) & 0xFF) == heroine.y &&
                    (record.c & 0xFF) == heroine.GetDirection();
  if (!same && game.playMode == SGameResource::kPlayModeReplay)
    ShowErrorBox(SJ("データが正しく記録されていません。"));
  return same;
}

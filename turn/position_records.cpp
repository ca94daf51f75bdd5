/*
 * Logs the heroine's cell and facing, and at chosen moments a check value of the whole state, then
 * compares such records with the present state when a log is executed again. The writing and the
 * checking functions share one packing and one 24-bit mask, so a change to either must be made on
 * both sides.
 */
#include "turn/position_records.h"

#include "characters/character_control.h"
#include "game/command_kinds.h"
#include "game/game_resource.h"
#include "platform/sjis.h"
#include "shell/error_log.h"

namespace {

constexpr uint32_t kStateCheckBits = 0xFFFFFFu;  // the width of a log word's argument

bool RecordsPositions(const SGameResource& game) {
  return game.saveSlot != -1 && game.playMode == SGameResource::kPlayModeNormal && !game.IsStorageRun();
}

void RecordPositionOnly(SGameResource& game) {
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  SActionRecord record;
  record.kind = command_kind::kPosition;
  // x fills the low byte and y the next: x = 12, y = 5 gives 5 * 256 + 12 = 1292, which
  // CheckReplayPosition splits back into 12 and 5.
  record.b = heroine.y * 256 + heroine.x;
  record.c = heroine.GetDirection();
  game.RecordAction(record);
}

}  // namespace

void RecordPlayerPosition(SGameResource& game, int& lastTurn) {
  if (!RecordsPositions(game)) return;
  RecordPositionOnly(game);
  SActionRecord check;
  check.kind = command_kind::kStateCheck;
  check.c = static_cast<int>(game.records->StateCheckValue(game) & kStateCheckBits);
  game.RecordAction(check);
  lastTurn = game.floorTurns;
}

void RecordRunAtClose(SGameResource& game) {
  game.RecordPlayTime(true);
  // Play time and the flush happen in every mode; only the position depends on the mode.
  if (RecordsPositions(game)) RecordPositionOnly(game);
  game.FlushActionLog();
}

bool CheckReplayPosition(SGameResource& game, const SActionRecord& record) {
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  const bool same = (record.b & 0xFF) == heroine.x && ((record.b >> 8) & 0xFF) == heroine.y &&
                    (record.c & 0xFF) == heroine.GetDirection();
  // Outside a replay the mismatch is only returned, for the caller to act on.
  if (!same && game.playMode == SGameResource::kPlayModeReplay)
    ShowErrorBox(SJ("データが正しく記録されていません。"));
  return same;
}

bool CheckReplayState(SGameResource& game, const SActionRecord& record) {
  const uint32_t now = game.records->StateCheckValue(game) & kStateCheckBits;
  const bool same = (static_cast<uint32_t>(record.c) & kStateCheckBits) == now;
  if (!same && game.playMode == SGameResource::kPlayModeReplay)
    ShowErrorBox(SJ("データが正しく記録されていません。"));
  return same;
}

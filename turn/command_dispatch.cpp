#include "turn/command_dispatch.h"

#include "characters/character_control.h"
#include "game/game_resource.h"
#include "platform/sjis.h"
#include "turn/turn_ids.h"

namespace {

bool IsDirectionGiven(int a) { return a != -1 && a != kNone; }

// Command 29 (and 41 in replay): the trigger of a skill (c 3) or of a monster's ability.
void ToggleTrigger(SGameResource& game, const SActionRecord& record) {
  int kind = record.c;
  const uint16_t id = static_cast<uint16_t>(record.b);
  std::string name;
  if (kind == 3) {
    name = game.GetAbilityNameText(id);
  } else {
    name = game.characters->GetMonsterName(id) + SJ("の能力");
    kind = 4;
  }
  if (game.IsTriggerRegistered(kind, id)) {
    if (game.RemoveTrigger(kind, id) == 0)
      game.messages->AddMessage(name + SJ("を 解除した。"), 28, kKeyWait, true);
    return;
  }
  if (game.AddTrigger(kind, id) == 0)
    game.messages->AddMessage(name + SJ("を セットした。"), 27, kKeyWait, true);
  else
    game.messages->AddMessage(SJ("これ以上登録できません。"), -1, kKeyWait, true);
}

// Command 31: back to the heroine's own form.
bool ReturnToOwnForm(SGameResource& game) {
  SPlayer& player = CharactersOf(game).GetPlayer();
  if (player.IsStill()) return true;  // the return happens inside the turn
  player.good.transformTurns = 0;
  player.good.transformForm = -1;
  if (player.IsPossessing()) {
    game.characters->RevertPlayerTransformation();
    game.AddEffect(player.x, player.y, 1);
  } else {
    game.AddEffect(player.x, player.y, 0);
  }
  game.messages->AddMessage(SJ("元の姿に戻った。"), -1, 1, true);
  return true;
}

// Walk and dash: a confused heroine may turn at random and lose the step.
bool PrepareStep(SGameResource& game, SActionRecord& record) {
  SPlayer& player = CharactersOf(game).GetPlayer();
  if (player.bad.confusion != 0) {
    if (IsDirectionGiven(record.a)) player.SetDirection(record.a);
    player.MaybeTurnRandomly(game);
    const bool dash = record.kind == 7;
    const bool open = player.CanStep(player.GetDirection(), game, !dash);
    CharactersOf(game).swapPartner = 0xFFFF;
    if (!open) return false;
    record.a = player.GetDirection();
  }
  if (IsDirectionGiven(record.a)) player.SetDirection(record.a);
  return true;
}

bool ItemCommand(SGameResource& game, const SActionRecord& record, IDungeonOperations& ops,
                 bool& refused) {
  ops.MarkItemsSeen(record);
  switch (record.c) {
    case 1: return ops.Equip(record);
    case 2: return true;  // throw
    case 3:
      if (ops.UseTest(record)) return true;
      refused = true;
      return false;
    case 5: return ops.TakeOut(record);
    case 7: return ops.PutDown(record);
    case 8: return ops.PickUpUnderfoot(false);
    case 9: return ops.ExchangeUnderfoot(record);
    case 12: return ops.CallAllyTest(record);
    case 13: return ops.CaptureSoulTest(record);
    case 14: return ops.PossessTest(record);
    case 17:
    case 18: return ops.ListOperation(record);
    default: return false;
  }
}

// The records that repeat a menu choice already applied in normal play.
void ApplyReplayedChoice(SGameResource& game, const SActionRecord& r, IDungeonOperations& ops) {
  switch (r.kind) {
    case 4: ops.SortBagOrPot(r.b); break;
    case 5: ops.SetKindUserName(r.b, r.text); break;
    case 16: ops.SetItemUserName(r.b, r.text); break;
    case 11: ops.SetAutoTurn(r.b); break;
    case 12: game.triggerMode = r.b == 1 ? 1 : 0; break;
    case 19: game.rand.GetRaw(); break;
    case 20:
      // The floor's play time so far becomes c tenths of a second.
      game.floorStart = game.Now();
      game.floorAccumulated = static_cast<uint32_t>(r.c) * 100u;
      break;
    case 21: ops.ApplyGrowthChoice(r.b); break;
    case 22:
      if (r.b >= 0 && r.b < ICharacterControl::kAllySlots) {
        SMonster& ally = CharactersOf(game).GetSlot(r.b);
        ally.allyTactic = static_cast<uint8_t>(r.c & 0xFF);
        ally.targetId = 0xFFFF;
        ally.retaliationTarget = 0xFFFF;
      }
      break;
    case 23: ops.SetSoulTactic(r.b, r.c & 0xFF); break;
    case 28:
      if (r.a == 0) game.SwapTriggers(r.b, r.c);
      else if (r.a == 1) game.SwapSkills(r.b, r.c);
      else if (r.a == 2) game.SwapAbilities(r.b, r.c);
      break;
    case 32: ops.SortBox(r.b); break;
    case 33: CharactersOf(game).SwapAllyListEntries(r.b, r.c); break;
    case 41: ToggleTrigger(game, r); break;
    case 42: ops.SetBasicAllyTactic(r.c); break;
    case 44:
      if (!ops.CheckReplayPosition(r) && game.playMode == SGameResource::kPlayModeResume)
        ops.ReloadSuspend();
      break;
    default: break;
  }
}

// A logged record that no program logs: skipping it would play on a run that is not the
// one recorded, so the log is followed no further. Whatever waits in the queue behind it
// came from the same log.
void RefuseRecord(SGameResource& game, IDungeonOperations& ops) {
  game.commandQueue.clear();
  ops.RefuseLoggedRecord();
}

}  // namespace

bool DispatchAction(SGameResource& game, STurnState& turn, IDungeonOperations& ops) {
  if (game.commandQueue.empty()) return false;
  SActionRecord record = game.commandQueue.front();
  game.commandQueue.pop_front();
  if (record.kind == -1) return false;

  const bool normalPlay = game.playMode == SGameResource::kPlayModeNormal;
  if (normalPlay) {
    game.RecordPlayTime(false);
    game.RecordAction(record);
  }

  bool startTurn = false;
  switch (record.kind) {
    case 2:
    case 10:
    case 13:
    case 18: startTurn = true; break;
    case 3: {
      const int direction = record.a >= 0 && record.a <= 7 ? record.a : 0;
      CharactersOf(game).GetPlayer().SetDirection(direction);
      break;
    }
    case 6:
    case 7: startTurn = PrepareStep(game, record); break;
    case 8: startTurn = !ops.Talk(record); break;
    case 9: {
      bool refused = false;
      startTurn = ItemCommand(game, record, ops, refused);
      if (refused) return false;
      break;
    }
    case 17: {
      // The group's members follow up to the closing kind-1 record; all are logged.
      std::vector<SActionRecord> members;
      while (!game.commandQueue.empty()) {
        const SActionRecord member = game.commandQueue.front();
        game.commandQueue.pop_front();
        if (normalPlay) game.RecordAction(member);
        if (!normalPlay && !IsCommandKind(member.kind)) {
          RefuseRecord(game, ops);
          return true;
        }
        if (member.kind == 1) break;
        if (member.kind == 9) members.push_back(member);
      }
      turn.potItems.clear();
      if (!members.empty())
        startTurn = ops.ItemGroup(members.front().c, members, turn.potItems);
      break;
    }
    case 24:
    case 25:
    case 26:
    case 27:
    case 40:
    case 43: startTurn = ops.UseSkill(record); break;
    case 29: ToggleTrigger(game, record); break;
    case 30:
      if (game.RemoveTriggerAt(record.b) == 0)
        game.messages->AddMessage(SJ("トリガーから解除した。"), 28, kKeyWait, true);
      break;
    case 31: startTurn = ReturnToOwnForm(game); break;
    case 34: ops.ReleaseAlly(record); break;  // the party menu releases without a turn
    default:
      if (normalPlay) break;
      if (!IsCommandKind(record.kind)) {
        RefuseRecord(game, ops);
        return true;
      }
      ApplyReplayedChoice(game, record, ops);
      break;
  }
  if (!startTurn) return true;

  if (normalPlay && !game.IsStorageRun()) game.FlushActionLog();
  if (turn.leavingFloor) return false;
  turn.Start(record);
  game.messages->StartNewPage();
  return true;
}

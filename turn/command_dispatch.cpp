#include "turn/command_dispatch.h"

#include "characters/character_control.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/sound_ids.h"
#include "game/trigger_kinds.h"
#include "items/trap_control.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/turn_ids.h"

namespace ck = command_kind;
namespace ic = item_command;

namespace {

bool IsDirectionGiven(int a) { return a != -1 && a != kNoId; }

// Setting or clearing a trigger (and the same, already applied, in a replay): of a skill
// (c 3) or of a monster's ability.
void ToggleTrigger(SGameResource& game, const SActionRecord& record) {
  int kind = record.c;
  const uint16_t id = static_cast<uint16_t>(record.b);
  std::string name;
  if (kind == trigger_kind::kSkill) {
    name = game.GetAbilityNameText(id);
  } else {
    name = game.characters->GetMonsterName(id) + SJ("の能力");
    kind = trigger_kind::kMonsterAbility;
  }
  if (game.IsTriggerRegistered(kind, id)) {
    if (game.RemoveTrigger(kind, id) == 0)
      game.messages.AddMessage(name + SJ("を 解除した。"), se::kUnequip, kKeyWait, true);
    return;
  }
  if (game.AddTrigger(kind, id) == 0)
    game.messages.AddMessage(name + SJ("を セットした。"), se::kEquip, kKeyWait, true);
  else
    game.messages.AddMessage(SJ("これ以上登録できません。"), -1, kKeyWait, true);
}

// Back to the heroine's own form.
bool ReturnToOwnForm(SGameResource& game) {
  SPlayer& player = CharactersOf(game).GetPlayer();
  if (player.IsStill()) return true;  // the return happens inside the turn
  player.good.transformTurns = 0;
  player.good.transformForm = -1;
  if (player.IsPossessing()) {
    game.characters->RevertPlayerTransformation();
    game.AddEffect(player.x, player.y, burst::kPossession);
  } else {
    game.AddEffect(player.x, player.y, burst::kChange);
  }
  game.messages.AddMessage(SJ("元の姿に戻った。"), -1, 1, true);
  return true;
}

// Walk and dash: a confused heroine may turn at random and lose the step.
bool PrepareStep(SGameResource& game, SActionRecord& record) {
  SPlayer& player = CharactersOf(game).GetPlayer();
  if (player.bad.confusion != 0) {
    if (IsDirectionGiven(record.a)) player.SetDirection(record.a);
    player.MaybeTurnRandomly(game);
    const bool dash = record.kind == ck::kDash;
    const bool open = player.CanStep(player.GetDirection(), game, !dash);
    CharactersOf(game).swapPartner = kNoId;
    if (!open) return false;
    record.a = player.GetDirection();
  }
  if (IsDirectionGiven(record.a)) player.SetDirection(record.a);
  return true;
}

bool ItemCommand(const SActionRecord& record, IDungeonOperations& ops, bool& refused) {
  ops.MarkItemsSeen(record);
  switch (record.c) {
    case ic::kEquip: return ops.Equip(record);
    case ic::kThrow: return true;
    case ic::kUse:
      if (ops.UseTest(record)) return true;
      refused = true;
      return false;
    case ic::kTakeOut: return ops.TakeOut(record);
    case ic::kPutDown: return ops.PutDown(record);
    case ic::kPickUp: return ops.PickUpUnderfoot(false);
    case ic::kExchange: return ops.ExchangeUnderfoot(record);
    case ic::kCall: return ops.CallAllyTest(record);
    case ic::kCapture: return ops.CaptureSoulTest(record);
    case ic::kPossess: return ops.PossessTest(record);
    case ic::kAbsorb:
    case ic::kDiscard: return ops.ListOperation(record);
    default: return false;
  }
}

// The records that repeat a menu choice already applied in normal play.
void ApplyReplayedChoice(SGameResource& game, const SActionRecord& r, IDungeonOperations& ops) {
  switch (r.kind) {
    case ck::kSortBagOrPot: ops.SortBagOrPot(r.b); break;
    case ck::kNameItemKind: ops.SetKindUserName(r.b, r.text); break;
    case ck::kItemMemo: ops.SetItemUserName(r.b, r.text); break;
    case ck::kSetAutoTurn: ops.SetAutoTurn(r.b); break;
    case ck::kSetTriggerWindow: game.triggerMode = r.b == 1 ? 1 : 0; break;
    case ck::kRandomDraw: game.rand.GetRaw(); break;
    case ck::kPlayTime:
      // The floor's play time so far becomes c tenths of a second.
      game.floorStart = game.Now();
      game.floorAccumulated = static_cast<uint32_t>(r.c) * 100u;
      break;
    case ck::kGrowthChoice: ops.ApplyGrowthChoice(r.b); break;
    case ck::kAllyTactic:
      if (r.b >= 0 && r.b < ICharacterControl::kAllySlots) {
        SMonster& ally = CharactersOf(game).GetSlot(r.b);
        ally.allyTactic = static_cast<uint8_t>(r.c & 0xFF);
        ally.targetId = kNoId;
        ally.retaliationTarget = kNoId;
      }
      break;
    case ck::kSoulTactic: ops.SetSoulTactic(r.b, r.c & 0xFF); break;
    case ck::kSwapListEntries:
      if (r.a == 0) game.SwapTriggers(r.b, r.c);
      else if (r.a == 1) game.SwapSkills(r.b, r.c);
      else if (r.a == 2) game.SwapAbilities(r.b, r.c);
      break;
    case ck::kSortBox: ops.SortBox(r.b); break;
    case ck::kSwapAllyOrder: CharactersOf(game).SwapAllyListEntries(r.b, r.c); break;
    case ck::kTriggerToggled: ToggleTrigger(game, r); break;
    case ck::kBasicAllyTactic: ops.SetBasicAllyTactic(r.c); break;
    case ck::kPosition:
      // A position that ends the log was noted as the program closed, perhaps inside a
      // command the continue has just finished: only one that more of the log follows (a
      // suspend's, a periodic one, each with its state check) must match.
      if (!ops.CheckReplayPosition(r) && game.playMode == SGameResource::kPlayModeResume &&
          game.actionLog.Lower().PeekKind() != 0)
        ops.ReloadSuspend();
      break;
    case ck::kStateCheck:
      // Written only where the heroine waited for a command: the continue stands at the
      // same point, and a state that differs there is a failed continue, at the log's end
      // too.
      if (!ops.CheckReplayState(r) && game.playMode == SGameResource::kPlayModeResume) ops.ReloadSuspend();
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
  if (record.kind == ck::kNone) return false;

  const bool normalPlay = game.playMode == SGameResource::kPlayModeNormal;
  if (normalPlay) {
    game.RecordPlayTime(false);
    game.RecordAction(record);
  }

  bool startTurn = false;
  switch (record.kind) {
    case ck::kWait:
      if (record.b != 0 && !normalPlay) {
        // The trigger list set this trap off before the wait was queued: read back from the
        // log, it goes off here, and its effects run before the wait's turn, as they did.
        TrapsOf(game).StepOnTrap(record.b / 256, record.b % 256, game);
        game.commandQueue.push_front({ck::kWait, 0, 0, 0, ""});
        return true;
      }
      startTurn = true;
      break;
    case ck::kRest:
    case ck::kEraseAbilityChoice:
    case ck::kTakeTurn: startTurn = true; break;
    case ck::kFace: {
      const int direction = record.a >= 0 && record.a <= 7 ? record.a : 0;
      CharactersOf(game).GetPlayer().SetDirection(direction);
      break;
    }
    case ck::kWalk: startTurn = PrepareStep(game, record); break;
    case ck::kDash:
      // A dash heads for a room target of its own, never for one a dash before it chose.
      turn.dashTarget = {-1, -1};
      startTurn = PrepareStep(game, record);
      break;
    case ck::kActForward: startTurn = !ops.Talk(record); break;
    case ck::kItem: {
      bool refused = false;
      startTurn = ItemCommand(record, ops, refused);
      if (refused) return false;
      break;
    }
    case ck::kItemList: {
      // The group's members follow up to the closing list end; all are logged.
      std::vector<SActionRecord> members;
      while (!game.commandQueue.empty()) {
        const SActionRecord member = game.commandQueue.front();
        game.commandQueue.pop_front();
        if (normalPlay) game.RecordAction(member);
        if (!normalPlay && !IsCommandKind(member.kind)) {
          RefuseRecord(game, ops);
          return true;
        }
        if (member.kind == ck::kListEnd) break;
        if (member.kind == ck::kItem) members.push_back(member);
      }
      turn.potItems.clear();
      if (!members.empty())
        startTurn = ops.ItemGroup(members.front().c, members, turn.potItems);
      break;
    }
    case ck::kSpecialSkill:
    case ck::kLearnedAbility:
    case ck::kFormSkill:
    case ck::kFreeComposition:
    case ck::kComposeOnBase:
    case ck::kRewriteScroll: startTurn = ops.UseSkill(record); break;
    case ck::kToggleTrigger: ToggleTrigger(game, record); break;
    case ck::kRemoveTrigger:
      if (game.RemoveTriggerAt(record.b) == 0)
        game.messages.AddMessage(SJ("トリガーから解除した。"), se::kUnequip, kKeyWait, true);
      break;
    case ck::kReturnToOwnForm: startTurn = ReturnToOwnForm(game); break;
    case ck::kReleaseAlly: ops.ReleaseAlly(record); break;  // the party menu releases without a turn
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
  game.messages.StartNewPage();
  return true;
}

/*
 * Runs the conversations with shopkeepers, the storage keeper and boxes, and the question whether
 * a captured soul joins. Each is a queue entry whose handler is called again with a rising frame
 * number until it returns 0. In normal play one frame asks for a menu and a later one reads the
 * answer into the entry's E; in a resume or a replay E comes from the action log and the menu
 * frames are passed over. A finished decision is logged in the last frame, after its effects, so a
 * cancelled talk leaves no decision behind. The storage keeper stands apart: her talk logs no
 * decision and is steered by a stage number kept in the game's flags.
 */
#include "turn/town_talk.h"

#include <algorithm>
#include <vector>

#include "characters/character.h"
#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/character_kinds.h"
#include "game/command_kinds.h"
#include "game/game_resource.h"
#include "game/message_texts.h"
#include "game/sound_ids.h"
#include "game/terrain_ids.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/falling_items.h"
#include "turn/item_use_checks.h"
#include "turn/menu_script.h"
#include "turn/town_protocol.h"
#include "turn/turn_ids.h"

namespace towntalk {

namespace {

using townprotocol::AskMenu;
using townprotocol::Dialogue;
using townprotocol::EStep;
using townprotocol::RunSteps;
using townprotocol::TakeChosenItems;
using townprotocol::EFollowOn;
using townprotocol::IsNormalPlay;
using townprotocol::LogDecision;
using townprotocol::ReadDecisionBack;

SActionEntry Entry(int kind, int slot, int x, int y) {
  SActionEntry entry;
  entry.kind = kind;
  entry.B = slot;
  entry.X = x;
  entry.Y = y;
  return entry;
}

// ------------------------------------------------------------------ shopkeeper

constexpr int kShopLogFrame = 4;

// One of these conditions is enough to silence the keeper, and so is a running time stop, which
// affects no field of the keeper itself.
bool CannotAnswer(const SGameResource& game, const SMonster& keeper) {
  const SBadCondition& bad = keeper.bad;
  return bad.frozen != 0 || bad.confusion != 0 || bad.paralysis != 0 || bad.sleep != 0 || bad.hallucination != 0 ||
         bad.substitute != 0 || keeper.IsStill() || bad.blindness != 0 ||
         game.floorLists.timedSkills[SGameResource::SFloorLists::kTimeStop] > 0;
}

bool HasShopFloorAround(SGameResource& game, int x, int y) {
  // The keeper's own cell and its eight neighbours are searched, so a keeper standing just beside
  // the shop floor still trades.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (game.map->GetCell(x + dx, y + dy).terrain == terrain::kShopFloor) return true;
  return false;
}

// Goods lying on the shop floor are not charged: with 500 on the books and 200 on the floor the
// heroine owes 300. The result can be zero or less, which the talk treats as nothing to pay.
int AmountOwed(const SGameResource& game) { return game.shopBookkeeping - game.GetShopGoodsOnFloorValue(); }

// The talk is over: the next call only logs it.
EStep FinishShopTalk(CActionQueue& queue) {
  // The queue moves on one frame between calls, so setting 3 here makes the next call run frame 4,
  // which logs.
  queue.SetFrame(kShopLogFrame - 1);
  return EStep::kWait;
}

// ------------------------------------------------------------------ storage keeper

struct SGift {
  uint16_t kind;
  int value;  // -1 keeps the created value
};

struct SMilestone {
  uint32_t threshold;
  std::vector<SGift> gifts;
  const char* closing;
};

// The table is built on the first call and then shared. Row 0 belongs to stage 1, and the
// thresholds rise from row to row, which lets one stage number tell what has been given.
const std::vector<SMilestone>& Milestones() {
  static const char* kThanks = "zav「この調子で、よろしくお願いします」";
  static const char* kGrowing = "zav「ずいぶん貯まってきたわね。これからもお願いします」";
  static const char* kSearching = "zav「おかげでずいぶん助かってるし、なんとか苦労に見合うアイテムを探してみるわ」";
  static const std::vector<SMilestone> table = {
      {10000, {{259, 3}}, kThanks},
      {20000, {{143, -1}}, kThanks},
      {30000, {{180, -1}, {180, -1}, {180, -1}}, kThanks},
      {40000, {{181, -1}, {181, -1}, {181, -1}}, kThanks},
      {50000, {{292, -1}}, kThanks},
      {100000, {{207, 5}, {138, 2}, {163, 2}}, kGrowing},
      {150000, {{238, 10}}, kGrowing},
      {300000, {{7, -1}}, kSearching},
      {500000, {{54, -1}}, kSearching},
      {700000, {{78, -1}}, kSearching},
      {1000000, {{38, -1}}, "zav「これだけ貯まれば、もう十分よ。ありがとう、お疲れ様でした」"},
  };
  return table;
}

// Must equal the number of rows in the table: it is the upper bound for the index stage - 1, and
// it marks the last gift.
constexpr int kLastStage = 11;
constexpr uint16_t kSeenAfterGift = 259;
constexpr int32_t kOrderResetKind = 261;

// 0 means the keeper has not been spoken to, 1 to 11 is the milestone still to be reached, and 12
// means all gifts are given. A reference is returned so that the talk can move the stage on.
uint32_t& MilestoneStage(SGameResource& game) { return game.flag.values[2]; }

// The stage must lie within 1 to 11, as it indexes the table unchecked; RunStorageDeposit tests
// that before it calls. The items are all created first and then handed over one by one, each with
// its own message.
void GiveMilestone(CActionQueue& queue, SGameResource& game, int stage) {
  const SMilestone& milestone = Milestones()[static_cast<size_t>(stage - 1)];
  CItemControl& items = ItemsOf(game);
  game.messages.StartNewPage();
  const bool last = stage == kLastStage;
  Dialogue(game, SJ(last ? "zav「ついに、貯金が" : "zav「貯金が") + ToFullWidthNumberUnsigned(milestone.threshold) +
                     SJ(last ? "ゴールドを超えたわね！　はい、これ、お祝いのアイテム」 "
                             : "ゴールドを超えたわ！　はい、これ、お祝いのアイテム」 "));
  std::vector<uint16_t> gifts;
  for (const SGift& gift : milestone.gifts) {
    const uint16_t item = items.CreateItem(game, gift.kind);
    if (item == kNoId) continue;  // the dungeon's rules forbid the kind
    if (gift.value >= 0) {
      SItem& record = items.GetItem(item);
      // AddValue takes a difference, so the created value is subtracted: an item created with 1
      // that should have 3 gets +2.
      record.AddValue(gift.value - record.GetValue(), items.GetItemDef(record.kind));
    }
    gifts.push_back(item);
  }
  const ICharacter& heroine = game.GetPlayer();
  for (uint16_t item : gifts) {
    // Identified before the name is read, so the message shows the name as it stands after
    // identification.
    items.Identify(game, item, 0);
    const std::string name = itemuse::ItemName(game, item);
    // Each gift tries the bag, then the storage, and is finally dropped at the heroine's feet, so
    // full pockets don't cost her the gift. The places are tried anew for each item, and the gifts
    // of one milestone can end up apart.
    if (items.AddToBag(game, item, true) == 0) {
      Dialogue(game, name + SJ("を手に入れた。"));
    } else if (items.MoveToStorage(game, item) != kNoId) {
      Dialogue(game, name + SJ("が倉庫に入った。"));
    } else {
      PushDropItem(queue, item, heroine.GetX(), heroine.GetY(), true, false);
      Dialogue(game, name);
    }
    items.RecordSeenKind(kSeenAfterGift, -1);
  }
  // After the final gift the stock of one kind in the base shop is set to zero. The two lists are
  // matched by index, and the loop ends with the shorter one.
  if (last)
    for (size_t i = 0; i < game.baseShop.size() && i < game.flag.stock.size(); ++i)
      if (game.baseShop[i].kind == kOrderResetKind) game.flag.stock[i] = 0;
  Dialogue(game, SJ(milestone.closing));
}

// ------------------------------------------------------------------ box

int BoxNumber(const SMonster& box) { return std::clamp(box.level, 0, CItemControl::kBoxes - 1); }

}  // namespace

uint32_t SavingsMilestone(int stage) {
  // Stages 0 and 12 give 0, which any balance would satisfy, so a caller must check the stage's
  // range as well. Stage 6 gives 100000.
  if (stage < 1 || stage > kLastStage) return 0;
  return Milestones()[static_cast<size_t>(stage - 1)].threshold;
}

// ------------------------------------------------------------------ enqueuers

int PushShopkeeperTalk(CActionQueue& queue, int slot, int x, int y) {
  queue.Push(Entry(kShopkeeper, slot, x, y));
  return 0;
}

int PushTalkToAlly(CActionQueue& queue, int slot, bool asked) {
  // This entry doesn't carry a cell: X holds the asked flag as 1 or 0.
  queue.Push(Entry(kTalkToAlly, slot, asked ? 1 : 0, -1));
  return 0;
}

int PushSoulCapture(CActionQueue& queue, int slot) {
  queue.Push(Entry(kSoulCapture, slot, -1, -1));
  return 0;
}

int PushStorageDeposit(CActionQueue& queue, int slot, int x, int y) {
  queue.Push(Entry(kStorageKeeper, slot, x, y));
  return 0;
}

int PushBoxTransfer(CActionQueue& queue, int slot, int x, int y) {
  SActionEntry entry = Entry(kBox, slot, x, y);
  // This is only a starting value: frame 0 of the box talk replaces it with 0 or with the logged
  // decision.
  entry.E = 0xFFFF;
  queue.Push(entry);
  return 0;
}

// ------------------------------------------------------------------ kind 6

int RunShopkeeperTalk(CActionQueue& queue, SGameResource& game) {
  // Frame 0 checks that the keeper can talk, 1 speaks and asks, 2 takes the answer and settles a
  // payment, 3 sells the chosen items and 4 logs. E is 1 for a sale and 0 otherwise. The ordinary
  // keeper offers the sale menu, while the second kind first asks for what is owed.
  SActionEntry& entry = queue.Current();
  CCharacterControl& roster = CharactersOf(game);
  SMonster& keeper = roster.GetSlot(entry.B);
  SPlayer& heroine = roster.GetPlayer();
  // The kind is tested on the first frame only; later frames go on with the talk already begun.
  if (queue.GetFrame() == 0 && keeper.kind != characters::kKindShopkeeper && keeper.kind != characters::kKindShopkeeper2) return 0;
  const bool normal = IsNormalPlay(game);
  const bool payment = keeper.kind == characters::kKindShopkeeper2;
  return RunSteps(queue, [&](int frame) {
    switch (frame) {
      case 0:
        game.IdentifyBagItems(false);
        // The three refusals below end the talk at once and log nothing, since no decision has
        // been asked for yet.
        if (CannotAnswer(game, keeper)) {
          Dialogue(game, SJ("店主「……」"));
          return EStep::kEnd;
        }
        if (heroine.IsInvisibleTo(game)) {
          Dialogue(game, SJ("店主「……？」"));
          return EStep::kEnd;
        }
        if (!HasShopFloorAround(game, keeper.x, keeper.y)) {
          Dialogue(game, SJ("店主「……」"));
          return EStep::kEnd;
        }
        keeper.FaceToward(heroine.x, heroine.y);
        if (normal) {
          // A cancel left over from an earlier menu would otherwise end this talk in frame 2.
          townmenu::Cancelled(game) = 0;
          entry.E = 0;
          return EStep::kWait;
        }
        return ReadDecisionBack(game, entry, command_kind::kShopTalkMarker, 0, EFollowOn::kSaleItems) ? EStep::kWait
                                                                                                  : EStep::kEnd;
      case 1: {
        std::string text;
        if (payment) {
          const int owed = AmountOwed(game);
          // With nothing owed there is no menu. The goods are released and the talk goes straight
          // to logging.
          if (owed < 1) {
            Dialogue(game, SJ("店主「ありがとうございました」"));
            game.ReleasePaidShopGoods();
            return FinishShopTalk(queue);
          }
          text = SJ("店主「お買い上げの商品は\n　") + SGameResource::GetNumberText(owed) + SJ("ゴールドになります」");
        } else {
          text = SJ("店主「何か御用でしょうか？」");
        }
        game.messages.StartNewPage();
        Dialogue(game, text);
        // The decision is already in E, so a replay goes on to frame 2 in the same call.
        if (!normal) return EStep::kNext;
        townmenu::TargetBox(game) = kNoId;
        AskMenu(game, payment ? kMenuKindShopPayment : kMenuKindShop);
        return EStep::kWait;
      }
      case 2:
        if (normal) {
          if (townmenu::Cancelled(game) != 0) return EStep::kEnd;
          // The answer is turned round: 0 on the menu means selling, which is E = 1, the value
          // that makes ReadDecisionBack fetch the sold items.
          entry.E = townmenu::Answer(game) != 0 ? 0 : 1;
        }
        // For the ordinary keeper 0 means that nothing is wanted, so the talk ends unlogged. For
        // the payment keeper 0 is the wish to pay, handled next.
        if (entry.E == 0 && !payment) return EStep::kEnd;
        if (entry.E == 0) {
          game.messages.StartNewPage();
          const int owed = AmountOwed(game);
          // The amount is worked out again, as E holds only the choice. A refusal for lack of gold
          // is logged like a payment, and a replay makes the same test again.
          if (static_cast<uint32_t>(game.gold) < static_cast<uint32_t>(owed)) {
            game.PostMessage(SJ("店主「お金が足りません！」"), -1, 1);
          } else {
            game.PostMessage(SJ("店主「ありがとうございました」"), -1, 1);
            game.AddGold(-owed);
            // The books drop to the value of the goods still on the floor, so nothing is owed any
            // more: from 500 with 200 on the floor, 300 is paid and 200 stays.
            game.shopBookkeeping = game.GetShopGoodsOnFloorValue();
            game.floorPlayData.Lower().AddCounter(IPlayData::kGoldSpent, static_cast<uint32_t>(std::max(owed, 0)));
            game.ReleasePaidShopGoods();
          }
          return FinishShopTalk(queue);
        }
        // A replay needs no sale menu: ReadDecisionBack has already put the item records in the
        // command queue.
        if (!normal) return EStep::kNext;
        game.messages.HideNow();
        AskMenu(game, kMenuKindSale);
        return EStep::kWait;
      case 3:
        // Nothing was chosen, so nothing is sold and no decision is logged.
        if (game.commandQueue.empty()) return EStep::kEnd;
        game.SellItemsToShop(normal);
        game.messages.StartNewPage();
        Dialogue(game, SJ("店主「ありがとうございました」"));
        return EStep::kWait;
      default:
        LogDecision(game, command_kind::kShopTalkMarker, entry.E);
        return EStep::kEnd;
    }
  });
}

// ------------------------------------------------------------------ kind 8

int RunSoulCapture(CActionQueue& queue, SGameResource& game) {
  // The captured character already fills slot B while the question is asked. Saying yes therefore
  // only shows it appearing, and saying no takes it off the roster. Frame 0 asks, 1 acts on the
  // answer and the call after that logs it.
  SActionEntry& entry = queue.Current();
  CCharacterControl& roster = CharactersOf(game);
  SMonster& joined = roster.GetSlot(entry.B);
  const bool normal = IsNormalPlay(game);
  switch (queue.GetFrame()) {
    case 0:
      if (!joined.IsPresent()) return 0;
      joined.FaceToward(roster.GetPlayer().x, roster.GetPlayer().y);
      game.messages.StartNewPage();
      game.PostMessage(game.GetCharacterNameText(joined) + SJ("の魂を 捕まえた！\n"), -1, 1);
      joined.drawByte = 2;  // the soul shows while the join is asked
      if (normal) {
        AskMenu(game, kMenuKindJoin);
        return 1;
      }
      if (!ReadDecisionBack(game, entry, command_kind::kAllyTalkMarker, 0, EFollowOn::kNone)) {
        // Frame 1 won't run after this failure, so the drawing state set above is put back here.
        joined.drawByte = 0;
        return 0;
      }
      return 1;
    case 1: {
      joined.drawByte = 0;
      if (normal) {
        if (townmenu::Cancelled(game) != 0) return 0;
        // Here a nonzero answer is the yes, the reverse of the shop menu.
        entry.E = townmenu::Answer(game) != 0 ? 1 : 0;
      }
      const std::string name = game.GetCharacterNameText(joined);
      if (entry.E != 0) {
        game.PostMessage(name + SJ("が 仲間になった！"), -1, 1);
        joined.SetMotion(characters::kMotionAppear, -1);
      } else {
        roster.RemoveCharacter(entry.B, game);
        game.PostMessage(SJ("魂は 消え去った……。"), -1, 1);
      }
      return 1;
    }
    default:
      LogDecision(game, command_kind::kAllyTalkMarker, entry.E);
      return 0;
  }
}

// ------------------------------------------------------------------ kind 9

int RunStorageDeposit(CActionQueue& queue, SGameResource& game) {
  // Frame 0 opens the talk, and each later call first looks for a reached milestone and then at
  // the menu's answer. The menu is asked again after each visit until she is told to stop, so
  // deposits made in it count at once.
  SActionEntry& entry = queue.Current();
  CCharacterControl& roster = CharactersOf(game);
  uint32_t& stage = MilestoneStage(game);
  if (queue.GetFrame() == 0) {
    game.items->RestoreRegisteredItems(game);
    roster.GetSlot(entry.B).FaceToward(roster.GetPlayer().x, roster.GetPlayer().y);
    // An answer an earlier menu left behind must not end this talk at once.
    townmenu::Answer(game) = 0;
    // On the first meeting the stage starts at 1 without a menu; the next call opens it, as the
    // answer was just cleared.
    if (stage == 0) {
      stage = 1;
      return 1;
    }
    game.messages.SetLineCount(2);
    AskMenu(game, kMenuKindKeeper);
    return 1;
  }
  // Copied, because stage is a reference and is raised before the gifts are made.
  const int n = static_cast<int>(stage);
  // One milestone is given per talk, which then ends. A balance of 35000 at stage 1 earns the
  // gifts for 10000, 20000 and 30000 over three talks.
  if (n >= 1 && n <= kLastStage && static_cast<uint32_t>(game.balance) >= SavingsMilestone(n)) {
    stage = static_cast<uint32_t>(n + 1);
    GiveMilestone(queue, game, n);
    return 0;
  }
  // Nonzero means the heroine is done. The answer is cleared again so that it doesn't linger for a
  // later menu.
  if (townmenu::Answer(game) != 0) {
    townmenu::Answer(game) = 0;
    game.messages.SetLineCount(2);
    return 0;
  }
  AskMenu(game, kMenuKindKeeper);
  return 1;
}

// ------------------------------------------------------------------ kind 10

int RunBoxTransfer(CActionQueue& queue, SGameResource& game) {
  // Frames 0 to 2 announce the box and ask whether to put in or take out, 3 opens the item menu,
  // and 4 moves the items and logs. E is 1 for putting in and 0 for taking out.
  SActionEntry& entry = queue.Current();
  CCharacterControl& roster = CharactersOf(game);
  SMonster& box = roster.GetSlot(entry.B);
  // Tested on each call, so the talk ends if the slot stops holding a box between two frames.
  if (box.kind != 7) return 0;
  CItemControl& items = ItemsOf(game);
  const bool normal = IsNormalPlay(game);
  const int number = BoxNumber(box);
  const std::string boxName = game.GetCharacterNameText(box);
  return RunSteps(queue, [&](int frame) {
    switch (frame) {
      case 0:
        if (normal) {
          townmenu::Cancelled(game) = 0;
          entry.E = 0;
          return EStep::kWait;
        }
        return ReadDecisionBack(game, entry, command_kind::kTransferMarker, 0, EFollowOn::kSortAndItems) ? EStep::kWait
                                                                                                    : EStep::kEnd;
      case 1:
        Dialogue(game, boxName + SJ("が置いてある。"));
        return EStep::kWait;
      case 2:
        if (!normal) return EStep::kNext;
        game.messages.StartNewPage();
        AskMenu(game, kMenuKindBox);
        return EStep::kWait;
      case 3:
        if (normal) {
          entry.E = townmenu::Answer(game) != 0 ? 1 : 0;
          // The cancel is handled before the box's HP is lowered, so there is nothing to restore
          // on this way out.
          if (townmenu::Cancelled(game) != 0) return EStep::kEnd;
        }
        townmenu::TargetBox(game) = static_cast<uint16_t>(number);
        game.messages.HideNow();
        // The box shows as empty while its menu lists the contents.
        box.AddHP(-65535, game);
        if (!normal) return EStep::kNext;
        AskMenu(game, entry.E == 1 ? kMenuKindBoxPut : kMenuKindBoxTake);
        return EStep::kWait;
      case 4: {
        // Done before any of this frame's exits, so the box doesn't stay empty when nothing was
        // chosen.
        box.AddHP(65535, game);
        if (game.commandQueue.empty()) return EStep::kEnd;
        // A sort record comes before the item records. In normal play it is only kept for the log,
        // while a resume or a replay carries out the sort here, before the items move.
        if (game.commandQueue.front().kind == command_kind::kSortBox) {
          const SActionRecord sort = game.commandQueue.front();
          game.commandQueue.pop_front();
          if (normal)
            game.pendingCommands.push_back(sort);
          else
            items.SortBox(game, std::clamp(sort.b, 0, CItemControl::kBoxes - 1));
        }
        const std::vector<uint16_t> chosen = TakeChosenItems(game, normal);
        // The command queue held no chosen item, so one more call is taken just for logging.
        if (chosen.empty()) return EStep::kWait;
        // A single item gets a message with the exact reason when it fails; several items are only
        // counted.
        if (entry.E == 1 && chosen.size() == 1) {
          const uint16_t item = chosen[0];
          // The name is read before the move, so the message shows it as it was when chosen.
          const std::string name = itemuse::ItemName(game, item);
          // 0 is success, 1 an item that may not go in, 2 a cursed item that can't be taken off,
          // and other results mean a full box.
          switch (items.PutIntoBox(number, item, game, true)) {
            case 0:
              game.PlaySE(se::kBoxTransfer);
              game.PostMessage(name + SJ("を\n") + boxName + SJ("に入れた。"), -1, 1);
              break;
            case 1: game.PostMessage(SJ("これは入れられない。"), -1, 1); break;
            case 2: game.PostMessage(name + SJ("は\n呪われていて 外れなかった。"), se::kCurse, 1); break;
            default: game.PostMessage(SJ("箱の中にはもう入らない。"), -1, 1); break;
          }
        } else if (entry.E == 1) {
          // A partial success counts as success: if three of five items fit, the message says 3
          // and the other two go unmentioned.
          int moved = 0;
          for (uint16_t item : chosen)
            if (item != kNoId && items.PutIntoBox(number, item, game, true) == 0) ++moved;
          if (moved > 0) {
            game.PostMessage(SGameResource::GetNumberText(moved) + SJ("個のアイテムを\n") + boxName + SJ("に入れた。"),
                             -1, 1);
            game.PlaySE(se::kBoxTransfer);
          } else {
            game.PostMessage(boxName + SJ("に\nアイテムを入れられなかった。"), -1, 1);
          }
        } else if (chosen.size() == 1) {
          const uint16_t item = chosen[0];
          const std::string name = itemuse::ItemName(game, item);
          // The codes differ from those of putting in: 1 means the item can't be taken out, and
          // other nonzero results mean there is no room to carry it.
          switch (items.TakeFromBox(number, item, game)) {
            case 0:
              game.PlaySE(se::kBoxTransfer);
              game.PostMessage(name + SJ("を取り出した。"), -1, 1);
              break;
            case 1: game.PostMessage(SJ("しかし 取り出せなかった。"), -1, 1); break;
            default: game.PostMessage(SJ("しかし これ以上持てない。"), -1, 1); break;
          }
        } else {
          int moved = 0;
          for (uint16_t item : chosen)
            if (item != kNoId && items.TakeFromBox(number, item, game) == 0) ++moved;
          if (moved > 0) {
            game.PostMessage(SGameResource::GetNumberText(moved) + SJ("個のアイテムを取り出した。"), -1, 1);
            game.PlaySE(se::kBoxTransfer);
          } else {
            game.PostMessage(SJ("しかし 取り出せなかった。"), -1, 1);
          }
        }
        // Reached even when no item could be moved, since a replay must consume the same records
        // and run into the same refusals.
        LogDecision(game, command_kind::kTransferMarker, entry.E);
        return EStep::kEnd;
      }
      default:
        // Only the box was sorted: the choice is logged on the call after.
        LogDecision(game, command_kind::kTransferMarker, entry.E);
        return EStep::kEnd;
    }
  });
}

// Each kind here must match the one its Push function puts in the entry, as the queue finds the
// handler by that kind.
void InstallHandlers(CActionQueue& queue) {
  queue.SetHandler(kShopkeeper, &RunShopkeeperTalk);
  queue.SetHandler(kTalkToAlly, &RunTalkToAlly);
  queue.SetHandler(kSoulCapture, &RunSoulCapture);
  queue.SetHandler(kStorageKeeper, &RunStorageDeposit);
  queue.SetHandler(kBox, &RunBoxTransfer);
}

}  // namespace towntalk

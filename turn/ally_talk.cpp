// Talking to an ally (action kind 7): the ally's line and the menu of what to do with it,
// or, when an ally on the way back stands before the heroine, its return into its pot.
#include <string>

#include "characters/character_control.h"
#include "characters/monster_definition.h"
#include "characters/monster_table.h"
#include "game/ability_ids.h"
#include "game/command_kinds.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/item_use_checks.h"
#include "turn/menu_script.h"
#include "turn/soul_actions.h"
#include "turn/town_protocol.h"
#include "turn/town_talk.h"
#include "turn/turn_ids.h"

namespace towntalk {

namespace {

using townprotocol::AskMenu;
using townprotocol::Dialogue;
using townprotocol::EFollowOn;
using townprotocol::EStep;
using townprotocol::IsNormalPlay;
using townprotocol::ReadDecisionBack;
using townprotocol::RunSteps;
constexpr int kDecisionTactics = 0;
constexpr int kDecisionLeave = 1;
// What this answer does depends on the ally: an ordinary monster is called into its pot, while a
// companion of family 0 or 3 opens a further menu.
constexpr int kDecisionSecondAction = 2;
constexpr int kDecisionTakeItem = 3;
constexpr int kFamilies = 4;

// The companions' remarks by situation (rows) and family (columns).
constexpr const char* kRemarks[7][kFamilies] = {
    {"……", "……", "……", "……"},
    {"うう、目が回る……", "頭がくらくらする……変なとこに攻撃したらゴメンね", "ごめんなさい、ちょっと頭が……",
     "……すみません、頭の調子が良くないようです"},
    {"やだ、ちょっと今は話しかけないでくれる……！？", "うわ……おかしなものが見えるよ……", "ひゃっ！？　な、なんですか！？",
     "ううっ……わかってはいても、これはちょっと……"},
    {"ごめん、今見えないから、辺りに気をつけてくれる？", "辺りの様子がわからないのはツライね……",
     "目が見えないと、どう行動したら良いのか……", "視界が制限されています……気を付けて下さい"},
    {"流石に……ちょっとヤバいかな……", "なんの、これしき……！", "も、もうダメそうです……ごめんなさい……",
     "申し訳ありませんが……リタイアが近いかも……"},
    {"体力が減ってきてるわ。ちょっと休みたいところだけど……", "ふぅ……まだまだ、いけるよ！", "ちょっと、つらいです……",
     "中々、厳しいところですわね……"},
    {"さあ、がんばりましょう", "よーし、どんどん進もう！", "が、がんばりますっ！", "さて、どんなモンスターが現れるのか……"},
};
// Rows 0 to 3 are conditions that leave the companion with the plain talk menu; rows 4 to 6 let it
// turn to the heroine and offer its special menus.
constexpr int kConditionRows = 4;

// The first row of the table that holds for the companion.
int ChooseRemark(const SGameResource& game, const SMonster& c, int hpPercent) {
  // The order of the tests is the priority: a sleeping companion with 10 percent HP gives row 0,
  // not row 4. A running time stop gives row 0 even to a healthy one. The HP limits are exclusive,
  // so 19 gives row 4, 20 and 39 give row 5, and 40 gives row 6.
  const SBadCondition& bad = c.bad;
  if (bad.frozen != 0 || bad.paralysis != 0 || bad.sleep != 0 || c.IsStill() ||
      game.floorLists.timedSkills[SGameResource::SFloorLists::kTimeStop] > 0)
    return 0;
  if (bad.confusion != 0 || bad.substitute != 0) return 1;
  if (bad.hallucination != 0) return 2;
  if (bad.blindness != 0) return 3;
  if (hpPercent < 20) return 4;
  if (hpPercent < 40) return 5;
  return 6;
}

std::string CompanionLine(int family, const std::string& text) {
  // A family outside the name table gets the quoted line without a name in front.
  const std::string name = family < kFamilies ? GetCompanionName(family) : std::string();
  return name + SJ("「") + text + SJ("」");
}

bool BagHolds(const SGameResource& game, uint16_t item) {
  for (uint16_t held : game.bag)
    if (held == item) return true;
  return false;
}

}  // namespace

// Frame 0 shows the ally's line and obtains a decision, frame 1 acts on it, and a later frame ends
// the entry. In the entry, B is the ally's slot, A keeps the pot found on frame 0, E holds the
// decision, and X selects between the menu (non-zero) and the direct return into the pot (0).
int RunTalkToAlly(CActionQueue& queue, SGameResource& game) {
  SActionEntry& entry = queue.Current();
  CCharacterControl& roster = CharactersOf(game);
  SMonster& ally = roster.GetSlot(entry.B);
  if (ally.kind != 2) return 0;
  SPlayer& heroine = roster.GetPlayer();
  const bool normal = IsNormalPlay(game);
  const bool ordinary = CMonsterTable::IsOrdinaryMonsterType(ally.monsterType) && ally.monsterType != kNoId;
  return RunSteps(queue, [&](int frame) {
    if (frame == 0 && ordinary) {
      // A is rewritten before use: it ends up as the ally's pot only if that pot is in the bag,
      // and otherwise as kNoId, which rules out the return on frame 1.
      entry.A = kNoId;
      if (ally.heartItem != kNoId && BagHolds(game, ally.heartItem)) entry.A = ally.heartItem;
      if (entry.X != 0) {
        game.messages.StartNewPage();
        game.PostMessage(game.GetCharacterNameText(ally) + SJ("[Lv") +
                             SGameResource::GetNumberText(ally.GetEffectiveLevel(game, true)) + SJ("]\n【") +
                             characters::GetAllyTacticName(ally.allyTactic) + SJ("】"),
                         -1, 1);
      }
      if (entry.A != kNoId && entry.X == 0) {
        // An ally on its way back goes into its pot without asking, in every play mode.
        townmenu::Answer(game) = 1;
        // The menu state is filled in by hand as if the player had answered, because frame 1 in
        // normal play reads the decision from there. Other play modes skip that read, so E is set
        // directly as well.
        townmenu::Cancelled(game) = 0;
        townmenu::Result(game) = kDecisionSecondAction;
        entry.E = kDecisionSecondAction;
        return EStep::kNext;
      }
      if (normal) {
        if (entry.A != kNoId)
          AskMenu(game, ally.HasHeldItem() ? kMenuKindAllyHoldingWithPot : kMenuKindAllyWithPot);
        else
          AskMenu(game, ally.HasHeldItem() ? kMenuKindAllyHolding : kMenuKindTalk);
        return EStep::kWait;
      }
      return ReadDecisionBack(game, entry, command_kind::kAllyTalkMarker, kDecisionLeave, EFollowOn::kNone)
                 ? EStep::kWait
                 : EStep::kEnd;
    }
    if (frame == 0) {
      const int maxHp = ally.GetMaxHP(game);
      // A maximum of 0 counts as full health, which avoids the division. The result is rounded
      // down: 30 of 80 HP gives 37 and thus row 5.
      const int hpPercent = maxHp == 0 ? 100 : ally.GetHP() * 100 / maxHp;
      const int family = ally.GetFamily(false);
      game.messages.StartNewPage();
      const int row = ChooseRemark(game, ally, hpPercent);
      // A companion of a family past the table speaks only in row 0, where the four columns are
      // alike, so clamping the column to 3 does not change its words.
      if (family < kFamilies || row == 0) Dialogue(game, CompanionLine(family, SJ(kRemarks[row][std::min(family, 3)])));
      if (row < kConditionRows) {
        if (normal) {
          AskMenu(game, kMenuKindTalk);
          return EStep::kWait;
        }
      } else {
        ally.FaceToward(heroine.x, heroine.y);
        const int own = ally.GetFamily(true);
        if (own == 0 && game.secondPower >= 0 && game.dungeonData.floor.magicUsed) {
          Dialogue(game, CompanionLine(0, SJ("何か、合成したいものはある？")));
          if (normal) {
            AskMenu(game, kMenuKindCompanionCompose);
            return EStep::kWait;
          }
        } else if (normal) {
          AskMenu(game, own == 3 ? kMenuKindCompanionCheck : kMenuKindTalk);
          return EStep::kWait;
        }
      }
      // Normal play has returned with a menu by now, so only the other modes get here; they take
      // the decision from the record.
      return ReadDecisionBack(game, entry, command_kind::kAllyTalkMarker, kDecisionLeave, EFollowOn::kNone)
                 ? EStep::kWait
                 : EStep::kEnd;
    }
    if (frame != 1) return EStep::kEnd;
    if (normal) {
      // A cancelled menu ends the entry before anything is done or logged.
      if (townmenu::Cancelled(game) != 0 || townmenu::Result(game) == -1) return EStep::kEnd;
      entry.E = townmenu::Result(game);
    }
    CItemControl& items = ItemsOf(game);
    if (entry.E == kDecisionTactics) {
      if (normal) {
        game.messages.HideNow();
        AskMenu(game, kMenuKindTactics);
      }
    } else if (entry.E == kDecisionTakeItem && ally.HasHeldItem()) {
      const uint16_t held = static_cast<uint16_t>(ally.heldItem);
      // An ally with the swallowing ability keeps what it holds, and a temporary item cannot be
      // taken either.
      if (ally.CountAbilityAny(ability::kSwallows) > 0 || items.Get(held).Has(item_flag::kTemporary)) {
        game.PostMessage(SJ("しかし 回収できなかった。"), -1, 1);
      } else {
        const std::string name = itemuse::ItemName(game, held);
        if (items.AddToBag(game, held, false) != 0) {
          game.PostMessage(SJ("しかし 持ちきれなかった。"), -1, 1);
        } else {
          game.PostMessage(name + SJ(" を回収した。"), -1, 1);
          // The ally lets go only after the bag has accepted the item, so a full bag leaves it in
          // the ally's hands.
          ally.heldItem = -1;
        }
      }
    } else if (ordinary) {
      if (entry.A != kNoId && entry.E == kDecisionSecondAction)
        soulactions::PushCallAlly(TurnQueueOf(game), static_cast<uint16_t>(entry.A));
      // This does not depend on the answer: leaving the menu queues the wait command too, as long
      // as X is 1.
      if (entry.X == 1 && normal) game.commandQueue.push_back({command_kind::kWait, heroine.GetDirection(), 0, 0, ""});
    } else if (normal && entry.E == kDecisionSecondAction) {
      const int own = ally.GetFamily(true);
      if (own == 0) AskMenu(game, kMenuKindComposition);
      if (own == 3) AskMenu(game, kMenuKindAbilityCheck);
    }
    // The decision is logged after it has been acted on, in every play mode.
    townprotocol::LogDecision(game, command_kind::kAllyTalkMarker, entry.E);
    return EStep::kEnd;
  });
}

}  // namespace towntalk

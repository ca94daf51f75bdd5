// Items the heroine throws from the menu onto a trap, as the turn engine carries the throw:
// the item cannot lie on the trap, so it waits over the cell while the trap it sets off
// acts on it, and then falls beside it. Fire burns it, the pit swallows it, a trap blast
// destroys it, water wets it, rust rusts it, the seal seals it deeper, the icicles freeze
// it and the warp carries it off; a gas passes it by.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "game/item_flags.h"
#include "items/item_kinds.h"
#include "turn/dungeon_commands.h"
#include "turn/headless_turns.h"
#include "turn/town_fixture.h"
#include "turn/turn_engine.h"

namespace thrown_onto_traps_test {

using itemtest::SFixtureItem;

constexpr uint16_t kSword = 3, kPotion = 112, kScroll = 117;
constexpr int kRight = 6;
// She stands at the room's left; a throw flies ten cells and comes down on the trap.
constexpr int kHeroineX = 12, kRow = 20, kTrapX = 22;

const std::vector<SFixtureItem>& ThrowItems() {
  // name, base, max, power, rank, weight, description, reading, false name
  static const std::vector<SFixtureItem> items = {
      {kSword, 1, "剣\t3\t5\t2\t2\t10\t剣。\tけん"},
      {kPotion, 5, "回復薬\t0\t0\t0\t1\t10\t薬。\tかいふくやく\t赤い薬"},
      {kScroll, 6, "識別の巻物\t0\t0\t0\t1\t10\t巻物。\tしきべつのまきもの\tあの巻物"},
      {item_kind::kHallucinationTrap, 17, "幻の罠\t10\t5\t0\t1\t10\t罠。\tまぼろしのわな"},
      {item_kind::kWarpTrap, 17, "ワープの罠\t10\t5\t0\t1\t10\t罠。\tわーぷのわな"},
      {item_kind::kRustTrap, 17, "錆の罠\t10\t5\t0\t1\t10\t罠。\tさびのわな"},
      {item_kind::kSplashTrap, 17, "水の罠\t10\t5\t0\t1\t10\t罠。\tみずのわな"},
      {item_kind::kFireTrap, 17, "炎の罠\t10\t5\t0\t1\t10\t罠。\tほのおのわな"},
      {item_kind::kIcicleTrap, 17, "ツララの罠\t10\t5\t0\t1\t10\t罠。\tつららのわな"},
      {item_kind::kExplosionTrap, 17, "地雷\t10\t5\t0\t1\t10\t罠。\tじらい"},
      {item_kind::kSealTrap, 17, "封印の罠\t10\t5\t0\t1\t10\t罠。\tふういんのわな"},
      {item_kind::kHiddenPitfall, 17, "落とし穴\t10\t5\t0\t1\t10\t罠。\tおとしあな"},
  };
  return items;
}

// A room of plain floor, the heroine at its left facing right with the item in her bag,
// the real turn engine and roster turns, and the floor's placement list as building the
// floor leaves it.
struct CThrowWorld : towntest::CTownWorld {
  CThrowWorld() : CTownWorld(ThrowItems()) {
    game.saveSlot = -1;
    game.baseData.floorTurnLimit = 0;
    game.dungeonData.floor.fullnessDecrease = 0.0;
    game.dungeonData.floor.spawnInterval = 1000;
    heroine().hp = heroine().maxHp = 50;
    heroine().monsterType = 0;
    PlaceHeroine(kHeroineX, kRow, kRight);
    for (int y = 10; y <= 30; ++y)
      for (int x = 10; x <= 30; ++x) map().scratch.push_back({x, y});
  }

  // The throw as the item menu gives it, run frame by frame to the end of the turn. Notes
  // every cell the item waited over.
  void Throw(uint16_t item) {
    game.commandQueue.push_back({9, heroine().GetDirection(), item, 2, ""});
    SInputOutcome outcome;
    for (int frame = 1; frame <= 400; ++frame) {
      engine.Frame(game, 0, outcome);
      ReadMessages();
      if (game.thrownItem.Holds()) {
        EXPECT_EQ(game.thrownItem.item, item);
        waitedOver.insert({game.thrownItem.x, game.thrownItem.y});
        lastWait = {game.thrownItem.x, game.thrownItem.y};
      }
      heroine().ResetMotion();
      for (int slot = 0; slot < roster().GetUsedCount(); ++slot) roster().GetSlot(slot).ResetMotion();
      game.effectList1.clear();
      if (engine.turn.turnPhase == 0 && game.commandQueue.empty()) return;
    }
    ADD_FAILURE() << "the turn never ended";
  }
  // The cell the item lies on, (-1, -1) when it lies nowhere.
  SPoint CellOf(uint16_t item) {
    for (int y = 0; y < IMapControl::kHeight; ++y)
      for (int x = 0; x < IMapControl::kWidth; ++x) {
        const SMapCell& cell = map().GetCell(x, y);
        if (cell.object == IMapControl::kObjectItem && cell.objectValue == item) return {x, y};
      }
    return {-1, -1};
  }
  bool Said(const char* utf8) {
    for (const std::string& text : Texts())
      if (text.find(itemtest::S(utf8)) != std::string::npos) return true;
    return false;
  }

  std::set<std::pair<int, int>> waitedOver;
  std::pair<int, int> lastWait{-1, -1};
  CDungeonCommands commands{game};
  CRosterTurns rosterTurns;
  CTurnEngine engine{rosterTurns, commands};
};

enum class EOutcome { kUnchanged, kGone, kWet, kRusted, kSealed, kFrozen, kCarriedOff };

TEST(ThrownOntoTrapTest, TheTrapUnderAThrownItemActsOnItBeforeItFalls) {
  struct SCase {
    const char* name;
    uint16_t trap;
    uint16_t thrown;
    EOutcome outcome;
  };
  const SCase cases[] = {
      {"a gas passes the item by", item_kind::kHallucinationTrap, kScroll, EOutcome::kUnchanged},
      {"fire burns it", item_kind::kFireTrap, kScroll, EOutcome::kGone},
      {"the pit swallows it", item_kind::kHiddenPitfall, kScroll, EOutcome::kGone},
      {"the trap blast destroys it", item_kind::kExplosionTrap, kScroll, EOutcome::kGone},
      {"water wets a scroll", item_kind::kSplashTrap, kScroll, EOutcome::kWet},
      {"rust eats at a sword", item_kind::kRustTrap, kSword, EOutcome::kRusted},
      {"the seal seals a sword", item_kind::kSealTrap, kSword, EOutcome::kSealed},
      {"icicles freeze a potion", item_kind::kIcicleTrap, kPotion, EOutcome::kFrozen},
      {"the warp carries it off", item_kind::kWarpTrap, kScroll, EOutcome::kCarriedOff},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CThrowWorld w;
    ASSERT_EQ(TrapsOf(w.game).SetTrap(w.game, kTrapX, kRow, c.trap, 3, true), 0);
    const uint16_t item = w.MakeInBag(c.thrown);
    w.At(item).value = 2;
    const uint16_t flagsBefore = w.At(item).flags;
    w.Throw(item);

    ASSERT_FALSE(w.waitedOver.empty()) << "the item never waited over the trap";
    const bool carried = c.outcome == EOutcome::kCarriedOff;
    EXPECT_EQ(w.waitedOver.count({kTrapX, kRow}), carried ? 0u : 1u);
    EXPECT_FALSE(w.game.thrownItem.Holds()) << "nothing waits once the turn is over";
    EXPECT_EQ(w.map().GetCell(kTrapX, kRow).object, IMapControl::kObjectTrap) << "the trap stays";

    const SPoint at = w.CellOf(item);
    if (c.outcome == EOutcome::kGone) {
      EXPECT_TRUE(w.items().GetItem(item).IsFree());
      EXPECT_EQ(at.x, -1);
      continue;
    }
    ASSERT_FALSE(w.items().GetItem(item).IsFree());
    ASSERT_NE(at.x, -1) << "it came down somewhere";
    // It falls around the cell it waited over: the trap's, or the one the warp chose.
    const std::pair<int, int> over = w.lastWait;
    EXPECT_LE(std::abs(at.x - over.first), 3);
    EXPECT_LE(std::abs(at.y - over.second), 3);
    if (carried) {
      EXPECT_GT(std::abs(over.first - kTrapX) + std::abs(over.second - kRow), 0);
    }

    const SItem& record = w.At(item);
    EXPECT_EQ(record.Has(item_flag::kWet), c.outcome == EOutcome::kWet);
    EXPECT_EQ(record.Has(item_flag::kFrozen), c.outcome == EOutcome::kFrozen);
    EXPECT_EQ(record.IsSealed(), c.outcome == EOutcome::kSealed);
    EXPECT_EQ(record.value, c.outcome == EOutcome::kRusted ? 1 : 2);
    EXPECT_EQ(w.Said("深く封印された！"), c.outcome == EOutcome::kSealed);
    if (c.outcome == EOutcome::kUnchanged) {
      EXPECT_EQ(record.flags, flagsBefore);
    }
  }
}

// A sealed item the seal trap catches is sealed one level deeper, and the message says so.
TEST(ThrownOntoTrapTest, AnItemSealedBeforeIsSealedDeeperStill) {
  CThrowWorld w;
  ASSERT_EQ(TrapsOf(w.game).SetTrap(w.game, kTrapX, kRow, item_kind::kSealTrap, 3, true), 0);
  const uint16_t sword = w.MakeInBag(kSword);
  w.At(sword).Seal();
  ASSERT_EQ(w.At(sword).SealDepth(), 1);
  w.Throw(sword);
  EXPECT_EQ(w.At(sword).SealDepth(), 2);
  EXPECT_TRUE(w.Said("は\nさらに深く封印された！"));
}

}  // namespace thrown_onto_traps_test

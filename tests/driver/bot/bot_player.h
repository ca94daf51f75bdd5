// The driver's bot as a player: it looks at the screen the game shows (the scene, the menu
// state with its windows, the floor around the heroine) and answers with the next key to
// press, as a player at the keyboard would. It never calls into the turn engine or the
// menus; it only reads the game state to decide.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct SGameResource;
class CSceneMenu;
class CSceneGameMain;
struct SWindowRecord;

namespace bot {

// Scan codes of the default key configuration.
namespace key {
inline constexpr int kZ = 0x2C, kX = 0x2D, kC = 0x2E, kV = 0x2F, kA = 0x1E, kS = 0x1F, kD = 0x20, kF = 0x21,
                     kW = 0x11, kSpace = 0x39, kL = 0x26, kUp = 0xC8, kLeft = 0xCB, kDown = 0xD0, kRight = 0xCD,
                     kPad7 = 0x47, kPad9 = 0x49, kPad1 = 0x4F, kPad3 = 0x51, kPad8 = 0x48, kPad4 = 0x4B,
                     kPad2 = 0x50, kPad6 = 0x4D, kTab = 0x0F, kEscape = 0x01;
}  // namespace key

// The keys a player has in a dungeon, as the bot counts its presses: its commands on the
// floor, on the full map, in look mode, in the item list and the message history. Each is
// to get its share of the bot's commands; the coverage prints the counts by these names.
enum class EKeyUse : int {
  kWalk,           // an arrow key
  kWalkNumpad,     // a numpad key, straight or diagonal
  kWalkTwoArrows,  // a diagonal step by two arrows held together
  kDash,           // X held with a direction
  kAutoDash,       // F held with a direction
  kDiagonalOnly,   // S held with a diagonal
  kAct,            // Z: a blow, a word
  kTurn,           // C held with a direction
  kRest,           // Z and X held together, a turn or several
  kTrigger,        // A
  kMenu,           // V
  kAllyTactics,    // V with S: every ally's tactics
  kMessageNext,    // Z on a message that waits
  kMessageSkip,    // F on a message that waits
  kHistory,        // Space
  kHistoryScroll,  // the arrows, A and S in the message history
  kHistoryClose,   // X or C in the message history
  kLook,           // L
  kLookCursor,     // a direction in look mode
  kLookFast,       // X with a direction in look mode
  kLookMap,        // D in look mode
  kLookEnd,        // Z, X, C or V ending look mode
  kFullMap,        // D
  kMapGuide,       // Z on the full map: the guides' mode
  kMapCursor,      // a direction on the full map
  kMapFast,        // X with a direction on the full map
  kMapOrigin,      // C on the full map: the guides from the heroine
  kMapDiagonal,    // S on the full map: diagonal guides
  kMapClose,       // D again
  kMapHold,        // D held long: the map shows while it is held
  kSmallMap,       // C with D: the small map over the floor
  kBag,            // W
  kBagPage,        // Left or Right in the item list
  kBagCursor,      // Up or Down in the item list
  kBagTidy,        // C in the item list
  kBagTurn,        // S with a direction in the item list: she turns
  kBagMark,        // A in the item list
  kBagSupport,     // F in the item list: the support window
  kBagClose,       // X in the item list
  kDoubleSpeed,    // Tab
  kCount
};
inline constexpr int kKeyUseCount = static_cast<int>(EKeyUse::kCount);
// The coverage's name of a key use ("auto-dash", "look-cursor", ...).
const char* KeyUseName(EKeyUse use);

// One press: the keys held together for `hold` frames, then `gap` frames with none.
struct SKeyPress {
  std::vector<int> codes;
  int hold = 1;
  int gap = 2;
};
// "Z", "X+Right", ... for the stuck report.
std::string KeyNames(const std::vector<int>& codes);
// The key of a direction code (0 down .. 7 down-right, y growing downward): an arrow, or
// the numpad's for a diagonal.
int DirectionKey(int direction);
// The arrows held together for a direction (two for a diagonal), and its numpad key.
std::vector<int> ArrowKeys(int direction);
int NumpadKey(int direction);

// What the game shows this frame, as the bot reads it.
struct SBotView {
  SGameResource* game = nullptr;
  int sceneId = 0;
  CSceneMenu* menu = nullptr;        // the menu scene when it is the current one
  CSceneGameMain* dungeon = nullptr; // the dungeon scene when it is the current one
  bool titleSetup = false;           // the title shows the first-start walkthrough
  long long frame = 0;               // frames since the session started
};

// What the run is to do next, set by the session.
enum class EGoal { kPlay, kSuspend, kGiveUp };

class CBotPlayer {
 public:
  explicit CBotPlayer(uint64_t seed);

  // The next press, or false to press nothing this frame.
  bool Decide(const SBotView& view, SKeyPress& press);

  // The dungeon waits for the heroine's next command: no turn, motion, fade, message or
  // menu is under way.
  static bool IsDungeonIdle(const SBotView& view, std::string* why = nullptr);

  // Session controls.
  EGoal goal = EGoal::kPlay;
  // The title continues the save's suspended run (set by a suspension).
  bool continueRun = false;
  // The dungeon list entry to choose next (counts up with each run started from the list).
  int dungeonTurn = 0;
  // The run under way was chosen from the list (the story starts a new save's first run
  // by itself): its end moves the list on to the next dungeon.
  bool listRunStarted = false;
  // The line of the new save's difficulty window: 0 ビギナー, 1 ノーマル, 2 エキスパート.
  int difficulty = 0;
  // Every dungeon of the list in both forms: each round through the list is played in the
  // other form, the camp's difficulty switched between normal and expert to get there.
  bool bothForms = false;
  // The camp's other places now and then: the storage floor, the save, and (through
  // save-and-quit) the title's rankings and replays.
  bool campTrips = false;
  // Set when the bot pressed the key that starts the suspension or the give-up: the
  // session takes the state before it.
  bool suspendStarted = false;
  bool giveUpStarted = false;
  // A one-line account of the last decision (for --verbose), and of the last command the
  // heroine was given (for a failure's report).
  std::string lastReason;
  std::string lastCommand;

  // What the bot chose, for the coverage summary: the item commands (their labels as the
  // window showed them, UTF-8) and the camp's places it went to.
  std::set<std::string> itemCommandsChosen;
  std::set<std::string> campPlacesVisited;
  // The presses of each dungeon key (by EKeyUse), and how often each of the keys that give
  // no step was chosen in place of one.
  std::array<long long, kKeyUseCount> keyUses{};
  std::array<long long, kKeyUseCount> otherKeysChosen{};
  // Items the bot threw at a trap it could see, meaning them to come down on it.
  long long trapThrows = 0;

  // The generator's state, so that a session continued in another process goes on drawing
  // where the last one stopped.
  uint64_t RandomState() const { return rng_; }
  void SetRandomState(uint64_t state) { rng_ = state; }

 private:
  // Decisions by screen.
  bool DecideMenu(const SBotView& view, SKeyPress& press);
  bool DecideDungeon(const SBotView& view, SKeyPress& press);
  bool DecideTextEntry(const SBotView& view, SKeyPress& press);
  // Moves the interactive window's cursor to `target` (or confirms there).
  bool ChooseLine(const SWindowRecord& window, int target, SKeyPress& press);
  // The lines of the window its cursor can reach from where it stands, in order.
  static std::vector<int> Reachable(const SWindowRecord& window);
  // The line of the interactive window whose text holds `text`, -1 none.
  static int FindLine(const SWindowRecord& window, const std::string& text);
  // The menu's interactive window: the last of the top level with a cursor; null none.
  static const SWindowRecord* Interactive(const SBotView& view);

  // Dungeon play.
  bool PlayTurn(const SBotView& view, SKeyPress& press);
  bool AttackNeighbour(const SBotView& view, SKeyPress& press);
  // In the storage: a word with the keeper standing next to the heroine (once a visit).
  bool TalkToKeeper(const SBotView& view, SKeyPress& press);
  // On the storage floor: a circle drawn with a pen from the bag, and erased again.
  bool CircleOnStorageFloor(const SBotView& view, SKeyPress& press);
  bool UseAnItem(const SBotView& view, SKeyPress& press, bool urgent);
  // Now and then an item of the bag thrown onto a trap she can see in one of the eight
  // directions, which the trap then takes (fire burns it, water wets it, a warp carries
  // it off ...): she turns to it first, then throws from the item list.
  bool ThrowOntoTrap(const SBotView& view, SKeyPress& press);
  // The bag slots of items she can spare for a throw.
  std::vector<int> SpareBagSlots(SGameResource& game) const;
  bool Walk(const SBotView& view, SKeyPress& press);
  // The keys that give no step or blow: one of them, the one pressed least so far of those
  // the floor allows, now and then in place of a step.
  bool OtherKey(const SBotView& view, SKeyPress& press);
  // In look mode and on the full map: a few of their keys, then the key that ends them.
  bool LookKeys(const SBotView& view, SKeyPress& press);
  bool MapKeys(const SBotView& view, SKeyPress& press);
  // The item list opened to look (no item action): a few of its keys, then away.
  bool BagKeys(const SBotView& view, SKeyPress& press);
  // Counts the press.
  void Use(EKeyUse use) { ++keyUses[static_cast<size_t>(use)]; }
  // The first step of a shortest walk to the nearest cell `wanted` accepts; -1 none.
  int StepToward(const SBotView& view, bool (*wanted)(const SBotView&, int x, int y, void* data), void* data,
                 bool throughTraps);

  uint64_t Next();
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }

  uint64_t rng_;
  // The item action under way from the bag list: the bag slot and the command's label.
  int itemSlot_ = -1;
  std::string itemCommand_;
  bool itemListOpened_ = false;
  // The chosen dungeon refused the entry (say, for what the bag holds): back to the list.
  bool entryRefused_ = false;
  // The one who is to play the next dungeon (0 the heroine, 1-3 a companion; -1 whoever
  // plays now): changed in the camp, now and then at random (a companion's form has item
  // commands of its own), and to the leader a dungeon asks for when it refuses another.
  int wantedPlayer_ = -1;
  // Tries at emptying the bag in the camp that left it as full as before: the emptying is
  // given up after a few (an item the camp lets go of under no command).
  int emptyTries_ = 0;
  int emptyBagSeen_ = -1;
  // The command to choose on the heroine's cell (a spell circle drawn on the storage floor
  // is erased again), and the cells where it was tried this visit (x + 64 * y).
  std::string underfootCommand_;
  std::set<int> underfootTried_;
  bool circleDrawn_ = false;
  // Every dungeon refused what the bag holds (a run's goal brings its finds home): the bag
  // is emptied in the camp, one item after another, before the list is tried again.
  bool emptyBag_ = false;
  int refusedInARow_ = 0;
  // The bag the dungeons refused was taken to the storage since the last run began (once:
  // a full storage leaves the rest to be thrown away).
  bool bagStored_ = false;
  // An item command the game turned down (a cursed weapon that will not come off, say)
  // takes no turn; the same item tried again and again on the same turn is left alone.
  uint16_t lastTriedItem_ = 0xFFFF;
  long long lastTriedTurn_ = -1;
  int triesWithoutATurn_ = 0;
  std::set<uint16_t> refusedItems_;
  // The stairs are wanted (the floor is done).
  bool descend_ = false;
  // Item cells of this floor the heroine stood on (x + 64 * y): what lies there stays.
  std::set<int> itemCellsVisited_;
  // Traps of this floor thrown at (x + 64 * y), each a few times at most; and the turn
  // toward one, after which the throw follows.
  std::map<int, int> trapsThrownAt_;
  bool turnedToTrap_ = false;
  bool trapHunt_ = false;
  int floorSeen_ = -1;
  std::string dungeonSeen_;
  int turnsOnFloor_ = 0;
  // Decisions made on the storage floor (which counts no turns).
  int storageSteps_ = 0;
  int32_t lastFloorTurns_ = -1;
  // The heroine's cell at the last walk, to notice a walk that went nowhere.
  int lastX_ = -1, lastY_ = -1, stillWalks_ = 0;
  // A menu state seen with the same cursor over several presses: the bot backs out.
  int menuState_ = -1, menuCursor_ = -1, menuRepeats_ = 0;
  // Presses since the menu scene was entered: screens that lead into each other in a
  // circle (a chooser and its notice) are left after enough of them.
  int menuPresses_ = 0;
  // The frame since which the dungeon has not waited for a command (-1: it waits now).
  long long busySince_ = -1;

  // The camp visit under way: what it is to do before the next dungeon, and how far it got.
  enum class ECampPlan { kNone, kDungeon, kStorage, kSave, kRankings, kReplays };
  ECampPlan campPlan_ = ECampPlan::kNone;
  // The camp plan was carried out (or given up); the next camp menu plans afresh.
  bool campPlanDone_ = false;
  // Presses spent on the title's rankings or replays screens of a trip; past a few the bot
  // backs out to the title.
  int tripPresses_ = 0;
  // The form (1 normal, 2 expert) the next dungeon is to be played in; 0 any.
  int wantedMode_ = 0;
  // Dungeons of the list, as last seen (the round through it decides the form).
  int listSize_ = 0;
  // The keeper was spoken to on this storage visit, and the services used since.
  bool keeperTalked_ = false;
  int keeperServices_ = 0;
  // Items still to deposit or withdraw in the keeper's list, and the line drawn for the next.
  int movesLeft_ = 0;
  int pickedLine_ = -1;
  // Keys still to press in look mode, on the full map, in the item list opened to look
  // and in the message history before they are left.
  int lookKeys_ = 0;
  int mapKeys_ = 0;
  int bagKeys_ = 0;
  int historyKeys_ = 0;
};

}  // namespace bot

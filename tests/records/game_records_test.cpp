// The master game state on this program's own subsystems: the run's files and a run from
// set-up to the return to the base.
#include "records/game_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/action_kinds.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "items/spell_circle_control.h"
#include "items/trap_control.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "platform/user_store.h"
#include "records/game_service_factory.h"
#include "records/play_data.h"
#include "shell/archive.h"
#include "shell/check_value.h"
#include "shell/file.h"
#include "shell/settings_file.h"
#include "support/temp_dir.h"
#include "turn/action_queue.h"

namespace {

class CGameRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBaseFolder(dir.path().string() + "/");
    std::filesystem::create_directories(dir.path() / "save");
    std::filesystem::create_directories(dir.path() / "temp");
    std::filesystem::create_directories(dir.path() / "ranking");
    platform::SetMessageBox(boxes);
    game.saveTimeSource = [](std::array<int16_t, 6>& t) { t = {2026, 1, 2, 3, 4, 5}; };
  }
  void TearDown() override {
    platform::SetMessageBox(nullptr);
    SetBaseFolder("");
  }
  std::string Cp932Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += sjis::FromUtf8(line) + "\r\n";
    return text;
  }

  testsupport::TempDir dir;
  std::shared_ptr<platform::CHeadlessMessageBox> boxes =
      std::make_shared<platform::CHeadlessMessageBox>();
  CGameServiceFactory factory;
  SGameResource game{factory};
};

TEST_F(CGameRecordsTest, ARunSavesItsSlotAndTheBodyReadsBackByteForByte) {
  dir.Write("dungeon/試しの洞窟/base.txt",
            Cp932Lines({"初期レベル\t2", "初期所持金\t300", "目標階数\t2"}));
  game.playerName = "Aki";
  game.saveSlot = 1;
  game.party = {2};
  game.SetupRun(SJ("試しの洞窟"), 99, 7);
  auto& roster = CharactersOf(game);
  EXPECT_EQ(roster.GetPlayer().level, 2);
  EXPECT_EQ(roster.GetSlot(0).kind, 2);
  EXPECT_EQ(game.gold, 300);

  const std::string body = dir.Read("save/0001Aki.main");
  ASSERT_FALSE(body.empty());
  ASSERT_FALSE(dir.Read("save/0001Aki.head").empty());

  CGameServiceFactory otherFactory;
  SGameResource other(otherFactory);
  CSerialize load;
  load.GetBuffer().assign(body.begin(), body.end());
  ASSERT_EQ(other.ReadSaveBody(load, false), 0);
  EXPECT_EQ(other.gold, 300);
  EXPECT_EQ(CharactersOf(other).GetSlot(0).kind, 2);
  other.saveTimeSource = game.saveTimeSource;
  CSerialize again;
  other.WriteSaveBody(again, false);
  EXPECT_EQ(std::string(again.GetBuffer().begin(), again.GetBuffer().end()), body);

  // The header: version, run header, check value.
  CSerialize header;
  std::string head = dir.Read("save/0001Aki.head");
  header.GetBuffer().assign(head.begin(), head.end());
  ASSERT_TRUE(VerifyAndStripCrc(header.GetBuffer()));
  header.SetStoring(false);
  uint32_t version = 0;
  header.Serialize(version);
  EXPECT_EQ(version, 100u);
  other.SerializeSaveHeader(header);
  EXPECT_FALSE(header.IsFailed());
  EXPECT_EQ(header.Remaining(), 0u);

  game.StartRun();
  for (int f = 1; f <= 2; ++f) {
    game.floor = f;
    game.BeginFloor();
  }
  game.EndRun();
  EXPECT_EQ(game.floor, 0);
  EXPECT_EQ(game.replayCounter, 2);
  // The first run of the dungeon opens its ranking file.
  EXPECT_EQ(game.flag.lastRankingPosition, 0);
  EXPECT_FALSE(dir.Read("ranking/試しの洞窟.rnk").empty());
  auto& items = static_cast<CItemControl&>(*game.items);
  EXPECT_EQ(roster.GetSlot(0).kind, 0);
  // Without item definitions the new soul item has no soul category: the capture fails
  // and nothing goes to storage.
  EXPECT_EQ(items.GetUsedStorage().size(), 0u);
}

TEST_F(CGameRecordsTest, APlayerNameThatLeavesTheFolderIsNeverWritten) {
  game.saveSlot = 2;
  game.playerName = "..\\evil";
  CGameRecords records;
  EXPECT_EQ(records.Save(game), 1);
  ASSERT_EQ(boxes->ShownCount(), 1u);
  EXPECT_EQ(boxes->Shown()[0].text, SJ("セーブデータの保存に失敗しました。"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "evil.main"));
  game.playerName.clear();
  game.saveSlot = -1;
  EXPECT_EQ(records.Save(game), 0);  // no slot chosen: nothing to write
  EXPECT_EQ(CGameRecords::GetSaveBodyPath(game), "save\\-001.main");
  game.editDungeon = 1;
  game.saveSlot = 3;
  EXPECT_EQ(CGameRecords::GetSaveBodyPath(game), "save\\edit0003.main");
}

// A new run's set-up leaves the slot's stamp blank, which is what lets a program stopped
// before the first floor start enter that floor again instead of giving the run up: a
// settings file that cannot take the blank stamp is told as the save's other files are.
TEST_F(CGameRecordsTest, ASetUpThatCannotStoreTheSlotsBlankStampTellsThePlayer) {
  const SGlobalConfig kept = GetGlobalConfig();
  platform::SetUserStore(platform::MakeMemoryUserStore());
  GetGlobalConfig() = SGlobalConfig();
  GetGlobalConfig().FilePath = "save\\main.cfg";
  // The stamp of the slot's last floor start, from an earlier run.
  GetGlobalConfig().ResumeStamps[1] = {false, 1234};
  // Something stands where the settings file goes, so it cannot be replaced.
  std::filesystem::create_directories(dir.path() / "save" / "main.cfg");
  dir.Write("dungeon/試しの洞窟/base.txt", Cp932Lines({"初期所持金\t300"}));
  game.playerName = "Aki";
  game.saveSlot = 1;
  game.SetupRun(SJ("試しの洞窟"), 99, 7);
  EXPECT_FALSE(dir.Read("save/0001Aki.main").empty()) << "the run starts all the same";
  ASSERT_EQ(boxes->ShownCount(), 1u);
  EXPECT_EQ(boxes->Shown()[0].text, SJ("セーブデータの保存に失敗しました。") + "\nsave/main.cfg");
  // The next run's set-up, with the file writable again, writes the blank stamp: the one
  // that failed is not taken for written.
  std::filesystem::remove(dir.path() / "save" / "main.cfg");
  boxes->ClearShown();
  game.SetupRun(SJ("試しの洞窟"), 99, 8);
  EXPECT_EQ(boxes->ShownCount(), 0u);
  SGlobalConfig written;
  ASSERT_EQ(written.Load("save\\main.cfg"), 0);
  ASSERT_EQ(written.ResumeStamps.count(1), 1u);
  EXPECT_TRUE(written.ResumeStamps.at(1) == (SResumeStamp{false, 0}));
  GetGlobalConfig() = kept;
}

// Save data copied into an edit slot: its files are the edit slot's, written in the form a
// floor snapshot has (no storage, no dungeon records, no play totals, no special rules), and
// the header says the slot is an edit slot; the save it came from is untouched.
TEST_F(CGameRecordsTest, ACopyIntoAnEditSlotIsWrittenInItsSnapshotForm) {
  dir.Write("dungeon/試しの洞窟/base.txt", Cp932Lines({"初期所持金\t300"}));
  game.playerName = "Aki";
  game.saveSlot = 1;
  game.SetupRun(SJ("試しの洞窟"), 99, 7);
  game.dungeonRecords[1].playCount = 5;
  const std::string source = dir.Read("save/0001Aki.main");
  ASSERT_FALSE(source.empty());

  game.editDungeon = 1;
  game.saveSlot = 3;
  ASSERT_EQ(CGameRecords::WriteSaveFiles(game, true), 0);
  CSerialize snapshot;
  game.WriteSaveBody(snapshot, true);
  EXPECT_EQ(dir.Read("save/edit0003.main"), std::string(snapshot.GetBuffer().begin(), snapshot.GetBuffer().end()));
  CSerialize full;
  game.WriteSaveBody(full, false);
  EXPECT_LT(snapshot.GetBuffer().size(), full.GetBuffer().size()) << "no records, totals or rules";
  EXPECT_EQ(dir.Read("save/0001Aki.main"), source);

  CGameServiceFactory otherFactory;
  SGameResource other(otherFactory);
  ASSERT_EQ(CGameRecords::LoadSaveHeader(other, 3, "", true), 0);
  EXPECT_EQ(other.editDungeon, 1);
  EXPECT_EQ(other.saveSlot, 3);
  EXPECT_EQ(other.playerName, "Aki");
  EXPECT_EQ(other.dungeonName, SJ("試しの洞窟"));
  // A plain save of the edit slot reads back as one.
  game.dungeonName.clear();
  ASSERT_EQ(CGameRecords().Save(game), 0);
  ASSERT_EQ(CGameRecords::LoadSaveHeader(other, 3, "", true), 0);
  ASSERT_EQ(CGameRecords::LoadSave(other), 0);
  EXPECT_EQ(other.gold, 300);
  EXPECT_TRUE(other.dungeonName.empty());

  // A body that cannot be written leaves the header alone and says so.
  std::filesystem::remove_all(dir.path() / "save");
  dir.Write("save", "a file where the folder was");
  EXPECT_EQ(CGameRecords::WriteSaveFiles(game, true), 1);
  EXPECT_EQ(boxes->ShownCount(), 0u) << "the caller reports it";
}

// The header is only the body's first fields again: a header that is damaged, cut short,
// empty or gone must not hide an intact body. The slot reads from the body and its header
// is written again, byte for byte as the last save wrote it.
TEST_F(CGameRecordsTest, AHeaderThatCannotBeReadIsReadFromTheBodyAndRebuilt) {
  dir.Write("dungeon/試しの洞窟/base.txt", Cp932Lines({"初期所持金\t300", "目標階数\t2"}));
  game.playerName = "Aki";
  game.saveSlot = 2;
  game.party = {2};
  game.SetupRun(SJ("試しの洞窟"), 5, 1);
  game.floor = 3;
  game.replayCounter = 6;
  ASSERT_EQ(CGameRecords().Save(game), 0);
  const std::string head = dir.Read("save/0002Aki.head");
  ASSERT_FALSE(head.empty());
  struct SCase {
    const char* name;
    std::function<void()> damage;
  };
  const SCase cases[] = {
      {"one flipped byte",
       [&] {
         std::string bytes = head;
         bytes[6] = static_cast<char>(bytes[6] ^ 0x20);
         dir.Write("save/0002Aki.head", bytes);
       }},
      {"cut short", [&] { dir.Write("save/0002Aki.head", head.substr(0, head.size() - 9)); }},
      {"empty", [&] { dir.Write("save/0002Aki.head", ""); }},
      {"missing", [&] { std::filesystem::remove(dir.path() / "save/0002Aki.head"); }},
  };
  CGameServiceFactory otherFactory;
  SGameResource other(otherFactory);
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("save/0002Aki.head", head);
    c.damage();
    other.InitNewGame();
    ASSERT_EQ(CGameRecords::LoadSaveHeader(other, 2, "Aki", false), 0);
    EXPECT_EQ(other.saveSlot, 2);
    EXPECT_EQ(other.playerName, "Aki");
    EXPECT_EQ(other.dungeonName, SJ("試しの洞窟"));
    EXPECT_EQ(other.floor, 3);
    EXPECT_EQ(other.replayCounter, 6);
    EXPECT_EQ(dir.Read("save/0002Aki.head"), head) << "the header is written again from the body";
    ASSERT_EQ(CGameRecords::LoadSave(other), 0);
    EXPECT_EQ(other.gold, 300);
  }
  // With the body gone too there is nothing to read.
  std::filesystem::remove(dir.path() / "save/0002Aki.head");
  std::filesystem::remove(dir.path() / "save/0002Aki.main");
  EXPECT_EQ(CGameRecords::LoadSaveHeader(other, 2, "Aki", false), 1);
}

TEST_F(CGameRecordsTest, EditRecordsAreWrittenOnlyWhenChanged) {
  CGameRecords records;
  records.WriteEditRecords(game);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "save/edit.sav"));
  game.editDungeon = 1;
  game.GetRecordByName("mine").playCount = 4;
  game.editReplayCounter = 9;
  records.WriteEditRecords(game);
  EXPECT_EQ(game.editRecordsDirty, 0);
  std::string file = dir.Read("save/edit.sav");
  CSerialize ar;
  ar.GetBuffer().assign(file.begin(), file.end());
  ASSERT_TRUE(VerifyAndStripCrc(ar.GetBuffer()));
  ar.SetStoring(false);
  uint32_t version = 0, counter = 0, count = 0;
  std::string name;
  ar.Serialize(version).Serialize(counter).Serialize(count).Serialize(name);
  EXPECT_EQ(version, 100u);
  EXPECT_EQ(counter, 9u);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(name, "mine");
  SGameResource::SRecord record;
  record.Serialize(ar);
  record.SerializeExtension(ar, 100);
  EXPECT_EQ(record.playCount, 4u);
  EXPECT_EQ(ar.Remaining(), 0u);
}

TEST_F(CGameRecordsTest, PendingReplayListKeepsTheLastFive) {
  CGameRecords records;
  for (int i = 1; i <= 7; ++i) ASSERT_EQ(records.AddPendingReplay(std::string("r").append(std::to_string(i)).append(".rpl"), "t"), 0);
  EXPECT_EQ(dir.Read("temp/list.txt"),
            "r3.rpl,t\r\nr4.rpl,t\r\nr5.rpl,t\r\nr6.rpl,t\r\nr7.rpl,t\r\n");
  // Names that are not plain packages of the work folder are neither added nor kept.
  dir.Write("temp/list.txt", "../x.rpl,t\r\nok.rpl,t\r\nnotes.txt,t\r\nbare\r\n");
  EXPECT_EQ(records.AddPendingReplay("..\\up.rpl", "t"), 1);
  EXPECT_EQ(records.AddPendingReplay("r8.rpl", "t"), 0);
  EXPECT_EQ(dir.Read("temp/list.txt"), "ok.rpl,t\r\nr8.rpl,t\r\n");
}

TEST(CActionQueueTest, LevelUpBonusEntriesCarryTheLevelsAndANegativeCountOffersTheBonusNow) {
  CActionQueue queue;
  queue.PushLevelUpBonus(2);
  queue.PushLevelUpBonus(-1);
  ASSERT_EQ(queue.Size(), 2u);
  const std::vector<SActionEntry>& stack = queue.GetStack();
  EXPECT_EQ(stack[0].kind, action_kind::kLevelUpBonus);
  EXPECT_EQ(stack[0].E, 2);
  EXPECT_EQ(stack[1].E, 0xFFFFFF);  // the newest runs first
}

TEST(CMapControlTest, TheServiceFactoryMapAnswersShopAndWater) {
  CMapControl map;
  map.GetCell(63, 43).terrain = 14;
  map.GetCell(2, 3).terrain = 11;
  EXPECT_TRUE(map.IsWaterCell(63, 43));
  EXPECT_TRUE(map.IsShopFloor(2, 3));
  map.Clear();
  EXPECT_FALSE(map.IsShopFloor(2, 3));
}

// The save body with the real map and roster: the roster sits right after the game-state
// record, read here field by field with a reader of its own, and the body reads back and
// writes again byte for byte.
TEST(CSaveBodyRosterTest, TheRosterBytesSitAfterTheGameStateRecord) {
  CGameServiceFactory factory;
  SGameResource game(factory);
  game.saveTimeSource = [](std::array<int16_t, 6>& t) { t = {2026, 1, 2, 3, 4, 5}; };
  auto& roster = CharactersOf(game);
  SPlayer& heroine = roster.GetPlayer();
  heroine.level = 6;
  heroine.hp = 41;
  heroine.maxHp = 44.0;
  heroine.experience = 900;
  heroine.attack = 12;
  heroine.defence = 3;
  heroine.name = SJ("ヴェルミラ");
  heroine.fullness = 64.0;
  heroine.maxFullness = 110;
  SMonster& ally = roster.GetSlot(3);
  ally.kind = 2;
  ally.monsterType = 30;
  ally.name = "Ally";
  roster.RegisterSlot(3);

  CSerialize body;
  ASSERT_EQ(game.WriteSaveBody(body, false), 0);
  const std::vector<uint8_t> bytes = body.GetBuffer();
  CSerialize record;
  record.SetStoring(true);
  game.Serialize(record);
  size_t at = 4 + record.GetBuffer().size();  // the version, then the game-state record

  auto u32 = [&]() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes.at(at++)) << (8 * i);
    return v;
  };
  auto f64 = [&]() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(bytes.at(at++)) << (8 * i);
    double d = 0;
    std::memcpy(&d, &v, sizeof d);
    return d;
  };
  auto text = [&]() {
    std::string s;
    while (bytes.at(at) != 0) s += static_cast<char>(bytes.at(at++));
    ++at;
    return s;
  };
  // The heroine's record: kind, type, level, HP, max HP, experience, direction, HP
  // fraction, attack, defence; then the rest of the fixed part and her name.
  const size_t heroineStart = at;
  EXPECT_EQ(u32(), 1u);
  EXPECT_EQ(u32(), 0xFFFFu);
  EXPECT_EQ(u32(), 6u);
  EXPECT_EQ(u32(), 41u);
  EXPECT_EQ(f64(), 44.0);
  EXPECT_EQ(u32(), 900u);
  EXPECT_EQ(u32(), 0u);
  EXPECT_EQ(u32(), 0u);
  EXPECT_EQ(u32(), 12u);
  EXPECT_EQ(u32(), 3u);
  at = heroineStart + 115;
  EXPECT_EQ(text(), SJ("ヴェルミラ"));
  EXPECT_EQ(f64(), 64.0);
  EXPECT_EQ(u32(), 110u);
  for (int slot = 0; slot < 5; ++slot) {
    const size_t start = at;
    EXPECT_EQ(u32(), slot == 3 ? 2u : 0u) << slot;
    EXPECT_EQ(u32(), slot == 3 ? 30u : 0xFFFFu) << slot;
    at = start + 115;
    EXPECT_EQ(text(), slot == 3 ? "Ally" : "") << slot;
  }
  EXPECT_EQ(u32(), 1u);
  EXPECT_EQ(bytes.at(at), 3);
  EXPECT_EQ(bytes.at(at + 1), 0);
  at += 2;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bytes.at(at++), 0) << "captured flag " << i;

  CGameServiceFactory otherFactory;
  SGameResource other(otherFactory);
  other.saveTimeSource = game.saveTimeSource;
  CSerialize load;
  load.GetBuffer() = bytes;
  ASSERT_EQ(other.ReadSaveBody(load, false), 0);
  EXPECT_EQ(CharactersOf(other).GetSlot(3).name, "Ally");
  CSerialize again;
  other.WriteSaveBody(again, false);
  EXPECT_EQ(again.GetBuffer(), bytes);

  // A body whose ally kind is impossible is refused like a bad check value.
  std::vector<uint8_t> bad = bytes;
  bad.resize(bad.size() - 4);  // drop the check value
  const size_t slot0 = heroineStart + 115 + 11 + 12;
  bad[slot0] = 9;
  AppendSaveCrc(bad);
  CSerialize refused;
  refused.GetBuffer() = bad;
  EXPECT_EQ(other.ReadSaveBody(refused, false), 2);
}

}  // namespace

// The floor's action log: word encoding of every command kind, checkpoints, validation
// codes and the resume that appends to a loaded log.
#include "records/action_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "game/game_resource.h"
#include "records/game_service_factory.h"
#include "platform/sjis.h"
#include "records_fixture.h"
#include "shell/file.h"
#include "shell/temp_files.h"
#include "support/file_size_limit.h"

namespace {

struct SCodingCase {
  const char* label;
  SActionRecord in;
  SActionRecord out;  // kind 0: nothing is recorded
  std::vector<uint32_t> words;
};

const std::string k16 = "ABCDEFGHIJKLMNOP";
const std::string kHashName = "#ab#cd\x23\x23";  // 0x23 as the low byte of a name word

std::vector<SCodingCase> CodingCases() {
  return {
      {"kind alone", {1, 5, 6, 7, "x"}, {1, 0, 0, 0, ""}, {0x01}},
      {"kind 39 alone", {39, 1, 1, 1, ""}, {39, 0, 0, 0, ""}, {39}},
      {"a plain wait is its kind alone", {2, 6, 0, 0, ""}, {2, 0, 0, 0, ""}, {0x02}},
      {"a wait keeps the trap it set off", {2, 0, 30 * 256 + 32, 0, ""}, {2, 0, 30 * 256 + 32, 0, ""},
       {((30u * 256 + 32) << 8) | 2}},
      {"a of -1 in 24 bits", {3, -1, 0, 0, ""}, {3, 0xFFFFFF, 0, 0, ""}, {0xFFFFFF03}},
      {"b of -1 in 24 bits", {4, 0, -1, 0, ""}, {4, 0, 0xFFFFFF, 0, ""}, {0xFFFFFF04}},
      {"c word", {42, 0, 0, 77, ""}, {42, 0, 0, 77, ""}, {(77u << 8) | 42}},
      {"dash a of 9 loses bit 3", {7, 9, 2, 0, ""}, {7, 1, 2, 0, ""}, {(41u << 8) | 7}},
      {"dash b of -1 reads 0", {7, 3, -1, 0, ""}, {7, 3, 0, 0, ""}, {(3u << 8) | 7}},
      {"dash of the largest b keeps its field", {7, 3, 0x7FFFFFFF, 0, ""}, {7, 3, 15, 0, ""},
       {(0xF3u << 8) | 7}},
      {"dash a beyond its field stays out of b", {7, 0x7FFFFFFF, 2, 0, ""}, {7, 7, 2, 0, ""},
       {(0x2Fu << 8) | 7}},
      {"item command", {9, 1234, 0x1FFFF, 0x1AB, ""}, {9, 1234, 0xFFFF, 0xAB, ""},
       {(0xABu << 24) | (0xFFFFu << 8) | 9, (1234u << 8) | 9}},
      {"position record", {44, 0, 10 * 256 + 5, 3, ""}, {44, 0, 10 * 256 + 5, 3, ""},
       {(3u << 24) | ((10u * 256 + 5) << 8) | 44}},
      {"menu operation", {28, 2, 0x1FF, 3, ""}, {28, 2, 0xFF, 3, ""},
       {(2u << 24) | (3u << 16) | (0xFFu << 8) | 28}},
      {"name of 16 bytes", {5, 0, 12, 0, k16}, {5, 0, 12, 0, k16},
       {(12u << 8) | 5, 0x44434241, 0x48474645, 0x4C4B4A49, 0x504F4E4D}},
      {"name of 17 bytes keeps 16", {16, 0, 1, 0, k16 + "Q"}, {16, 0, 1, 0, k16},
       {(1u << 8) | 16, 0x44434241, 0x48474645, 0x4C4B4A49, 0x504F4E4D}},
      {"short name", {5, 0, 2, 0, "ab"}, {5, 0, 2, 0, "ab"},
       {(2u << 8) | 5, 0x01006261, 0x01010101, 0x01010101, 0x01010101}},
      {"name with 0x23 bytes", {16, 0, 3, 0, kHashName}, {16, 0, 3, 0, kHashName},
       {(3u << 8) | 16, 0x23626123, 0x23236463, 0x01010100, 0x01010101}},
      {"name of 18 bytes", {5, 0, 1, 0, k16 + "QR"}, {}, {}},
      {"b above 0xFFFF", {16, 0, 0x10000, 0, "a"}, {}, {}},
      {"kind 0", {0, 1, 1, 1, ""}, {}, {}},
      {"kind 35", {35, 1, 1, 1, ""}, {}, {}},
      {"state check", {45, 1, 1, 0x1ABCDEF, ""}, {45, 0, 0, 0xABCDEF, ""}, {(0xABCDEFu << 8) | 45}},
      {"kind 46", {46, 1, 1, 1, ""}, {}, {}},
  };
}

TEST(ActionCodingTest, EveryKindEncodesToItsWordsAndDecodesBack) {
  for (const SCodingCase& c : CodingCases()) {
    std::vector<uint32_t> words;
    EncodeAction(c.in, words);
    EXPECT_EQ(words, c.words) << c.label;
    size_t index = 0;
    SActionRecord decoded = DecodeAction(words, index);
    EXPECT_EQ(decoded, c.out) << c.label;
    EXPECT_EQ(index, words.size()) << c.label;
  }
}

// The log's layout read apart from the class: header words, then command words with
// checkpoints that carry the byte sum of every word after the header before them.
struct SIndependentLog {
  std::vector<uint32_t> header;
  std::vector<uint32_t> commands;
  int checkpoints = 0;
  bool checkpointsMatch = true;
};

SIndependentLog ReadLogIndependently(const std::vector<uint8_t>& bytes) {
  SIndependentLog log;
  recordstest::CByteReader r(bytes);
  for (int i = 0; i < 4; ++i) log.header.push_back(r.U32());
  uint32_t sum = 0;
  int nameWords = 0;
  while (r.Left() >= 4) {
    const uint32_t w = r.U32();
    if (nameWords > 0) {
      --nameWords;
      log.commands.push_back(w);
    } else if ((w & 0xFF) == 0x23) {
      ++log.checkpoints;
      if ((w >> 24) != 0 || ((w >> 8) & 0xFFFF) != sum) log.checkpointsMatch = false;
    } else {
      log.commands.push_back(w);
      if ((w & 0xFF) == 5 || (w & 0xFF) == 16) nameWords = 4;
      if ((w & 0xFF) == 9) nameWords = 1;
    }
    sum = (sum + (w & 0xFF) + ((w >> 8) & 0xFF) + ((w >> 16) & 0xFF) + (w >> 24)) & 0xFFFF;
  }
  return log;
}

class CActionLogTest : public recordstest::CGameFolderTest {
 protected:
  void SetUp() override {
    CGameFolderTest::SetUp();
    std::filesystem::create_directories(dir.path() / "temp" / "0003");
    game.saveSlot = 3;
    game.floor = 12;
    game.subFloor = 1;
  }
  std::vector<uint8_t> LogBytes() { return ReadBytes("temp/0003/001201.act"); }

  CGameServiceFactory factory;
  SGameResource game{factory};
  CActionLog log;
};

TEST_F(CActionLogTest, EveryKindIsWrittenValidatesAndDecodesToTheSameRecords) {
  ASSERT_FALSE(log.StartFloorLog(game));
  EXPECT_EQ(log.GetWritePath(), "temp\\0003\\001201.act");
  std::vector<SActionRecord> expected;
  std::vector<uint32_t> expectedWords;
  for (const SCodingCase& c : CodingCases()) {
    log.RecordAction(c.in);
    if (c.out.kind != 0) expected.push_back(c.out);
    expectedWords.insert(expectedWords.end(), c.words.begin(), c.words.end());
    if (c.out.kind == 42) log.WriteCheckpoint();
  }
  log.WriteCheckpoint();
  EXPECT_EQ(log.FlushLog(), 0);

  const std::vector<uint8_t> bytes = LogBytes();
  const SIndependentLog independent = ReadLogIndependently(bytes);
  EXPECT_EQ(independent.header, (std::vector<uint32_t>{0x736C7871, 3, 12, 1}));
  EXPECT_EQ(independent.commands, expectedWords);
  EXPECT_EQ(independent.checkpoints, 2);
  EXPECT_TRUE(independent.checkpointsMatch);

  uint32_t sum = 0;
  std::vector<uint32_t> words;
  ASSERT_EQ(CActionLog::ValidateLog(3, 12, 1, bytes.data(), bytes.size(), sum, words), 0);
  EXPECT_EQ(sum, log.GetChecksum());

  CActionLog reader;
  ASSERT_EQ(reader.LoadFloorLog("temp\\0003", 3, 12, 1), 0);
  std::vector<SActionRecord> decoded;
  while (reader.PeekKind() != 0) {
    SActionRecord r;
    reader.ReadAction(r);
    decoded.push_back(r);
  }
  EXPECT_EQ(decoded, expected);
}

TEST_F(CActionLogTest, DamagedLogsGiveTheirCodes) {
  ASSERT_FALSE(log.StartFloorLog(game));
  log.RecordAction({3, 5, 0, 0, ""});
  log.RecordAction({20, 0, 0, 99, ""});
  log.WriteCheckpoint();
  log.RecordAction({16, 0, 1, 0, "#name"});
  EXPECT_EQ(log.FlushLog(), 0);
  const std::vector<uint8_t> good = LogBytes();
  struct SDamage {
    const char* label;
    size_t cut;      // keep this many bytes (0: all)
    size_t flipAt;   // flip this byte (SIZE_MAX: none)
    int code;
  } cases[] = {
      {"3 bytes", 3, SIZE_MAX, -1},     {"7 bytes", 7, SIZE_MAX, -2},
      {"11 bytes", 11, SIZE_MAX, -3},   {"15 bytes", 15, SIZE_MAX, -4},
      {"magic", 0, 1, 2},               {"slot", 0, 4, 3},
      {"floor", 0, 8, 4},               {"sub-floor", 0, 12, 5},
      {"command before a checkpoint", 0, 17, 11},
      {"the checkpoint itself", 0, 25, 11},
      {"a word after the last checkpoint", 0, 30, 0},
  };
  for (const SDamage& d : cases) {
    std::vector<uint8_t> bytes = good;
    if (d.cut) bytes.resize(d.cut);
    if (d.flipAt != SIZE_MAX) bytes[d.flipAt] ^= 0x40;
    uint32_t sum = 0;
    std::vector<uint32_t> words;
    EXPECT_EQ(CActionLog::ValidateLog(3, 12, 1, bytes.data(), bytes.size(), sum, words), d.code)
        << d.label;
  }
  WriteBytes("temp/0003/001201.act", [&] {
    auto b = good;
    b[17] ^= 1;
    return b;
  }());
  CActionLog reader;
  EXPECT_EQ(reader.LoadFloorLog("temp\\0003", 3, 12, 1), 3);
  EXPECT_EQ(reader.LoadFloorLog("temp\\0003", 3, 12, 2), -1);
  EXPECT_TRUE(reader.LoadResumeLog(3, 12, 1, false));
  EXPECT_TRUE(reader.IsClosed());
  EXPECT_EQ(boxes->ShownCount(), 1u);
}

TEST_F(CActionLogTest, AnEmptyLogValidatesWithSumZeroAndAFirstCheckpointCarriesZero) {
  ASSERT_FALSE(log.StartFloorLog(game));
  EXPECT_EQ(log.FlushLog(), 0);
  std::vector<uint8_t> bytes = LogBytes();
  EXPECT_EQ(bytes.size(), 16u);
  uint32_t sum = 7;
  std::vector<uint32_t> words;
  EXPECT_EQ(CActionLog::ValidateLog(3, 12, 1, bytes.data(), bytes.size(), sum, words), 0);
  EXPECT_EQ(sum, 0u);
  log.WriteCheckpoint();
  EXPECT_EQ(log.FlushLog(), 0);
  bytes = LogBytes();
  ASSERT_EQ(bytes.size(), 20u);
  EXPECT_EQ(recordstest::CByteReader(bytes).Int(4) , 0x736C7871u);
  EXPECT_EQ(bytes[16], 0x23);
  EXPECT_EQ(bytes[17] | bytes[18] | bytes[19], 0);
}

TEST_F(CActionLogTest, AFlushWithNothingPendingRewritesTheSameFile) {
  ASSERT_FALSE(log.StartFloorLog(game));
  log.RecordAction({3, 4, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 0);
  const std::vector<uint8_t> first = LogBytes();
  const uint32_t sum = log.GetChecksum();
  WriteBytes("temp/0003/001201.act", {});  // the rewrite must bring it back whole
  EXPECT_EQ(log.FlushLog(), 0);
  EXPECT_EQ(LogBytes(), first);
  EXPECT_EQ(log.GetChecksum(), sum);
  CActionLog unset;
  EXPECT_EQ(unset.FlushLog(), 1);
}

TEST_F(CActionLogTest, AResumedLogKeepsItsImageSoAppendsAndRewritesStayValid) {
  ASSERT_FALSE(log.StartFloorLog(game));
  log.RecordAction({3, 1, 0, 0, ""});
  log.RecordAction({20, 0, 0, 50, ""});
  log.WriteCheckpoint();
  log.RecordAction({5, 0, 2, 0, "#x#y"});
  EXPECT_EQ(log.FlushLog(), 0);

  CActionLog resumed;
  resumed.SetWritePath(3, 12, 1, false);
  ASSERT_FALSE(resumed.LoadResumeLog(3, 12, 1, false));
  EXPECT_EQ(resumed.GetChecksum(), log.GetChecksum());
  std::vector<SActionRecord> all;
  while (resumed.PeekKind() != 0) {
    SActionRecord r;
    resumed.ReadAction(r);
    all.push_back(r);
  }
  ASSERT_EQ(all.size(), 3u);
  resumed.RecordAction({20, 0, 0, 70, ""});
  resumed.WriteCheckpoint();
  EXPECT_EQ(resumed.FlushLog(), 0);
  // A rewrite from the kept image gives the same file.
  const std::vector<uint8_t> appended = LogBytes();
  WriteBytes("temp/0003/001201.act", {});
  EXPECT_EQ(resumed.FlushLog(), 0);
  EXPECT_EQ(LogBytes(), appended);

  CActionLog reader;
  ASSERT_EQ(reader.LoadFloorLog("temp\\0003", 3, 12, 1), 0);
  EXPECT_EQ(reader.GetReadWords().size(), 1u + 1u + 5u + 1u);
  EXPECT_EQ(ReadLogIndependently(appended).checkpoints, 2);
  EXPECT_TRUE(ReadLogIndependently(appended).checkpointsMatch);
}

TEST_F(CActionLogTest, ALogCutInsideACommandResumesFromTheLastWholeCommand) {
  ASSERT_FALSE(log.StartFloorLog(game));
  log.RecordAction({3, 1, 0, 0, ""});
  log.RecordAction({5, 0, 2, 0, "name"});
  EXPECT_EQ(log.FlushLog(), 0);
  std::vector<uint8_t> bytes = LogBytes();
  bytes.resize(bytes.size() - 6);  // two name words and a half gone
  WriteBytes("temp/0003/001201.act", bytes);
  CActionLog resumed;
  resumed.SetWritePath(3, 12, 1, false);
  ASSERT_FALSE(resumed.LoadResumeLog(3, 12, 1, false));
  EXPECT_EQ(resumed.GetReadWords().size(), 1u);
  EXPECT_TRUE(resumed.IsRewritePending());
  resumed.RecordAction({4, 0, 9, 0, ""});
  EXPECT_EQ(resumed.FlushLog(), 0);
  CActionLog reader;
  ASSERT_EQ(reader.LoadFloorLog("temp\\0003", 3, 12, 1), 0);
  EXPECT_EQ(reader.GetReadWords(), (std::vector<uint32_t>{(1u << 8) | 3, (9u << 8) | 4}));
}

// A floor's log whose file cannot be made (its run folder is missing) is the floor's log all
// the same: the player is told, nothing of it counts as kept, and once the folder is there
// the next flush writes the file whole, header first.
TEST_F(CActionLogTest, AFloorLogThatCannotBeCreatedIsReportedAndWrittenWholeOnceItCan) {
  game.saveSlot = 4;  // its run folder does not exist
  EXPECT_TRUE(log.StartFloorLog(game));
  ASSERT_EQ(boxes->ShownCount(), 1u);
  EXPECT_NE(boxes->Shown()[0].text.find("temp/0004/001201.act"), std::string::npos) << "the file is named";
  EXPECT_EQ(log.GetChecksum(), 0u);
  log.RecordAction({3, 1, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 3);
  EXPECT_EQ(boxes->ShownCount(), 1u) << "the player was told at the floor's start";
  std::filesystem::create_directories(dir.path() / "temp" / "0004");
  log.RecordAction({3, 2, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 0);
  CActionLog reader;
  ASSERT_EQ(reader.LoadFloorLog("temp\\0004", 4, 12, 1), 0);
  EXPECT_EQ(reader.GetReadWords(), (std::vector<uint32_t>{(1u << 8) | 3, (2u << 8) | 3}));
}

}  // namespace

namespace {

// The next floor's log cannot be made: the last floor's log ends where its floor ended all
// the same, and what is played on the new floor waits for the new floor's file.
TEST_F(CActionLogTest, ANextFloorLogThatCannotBeCreatedTakesNoWordsIntoTheLastFloorsLog) {
  ASSERT_FALSE(log.StartFloorLog(game));
  log.RecordAction({3, 1, 0, 0, ""});
  ASSERT_EQ(log.FlushLog(), 0);
  const std::vector<uint8_t> lastFloor = LogBytes();
  // The next floor's log cannot replace what stands at its name.
  const std::filesystem::path blocked = dir.path() / "temp" / "0003" / "001301.act";
  std::filesystem::create_directories(blocked);
  game.floor = 13;
  EXPECT_TRUE(log.StartFloorLog(game));
  EXPECT_EQ(boxes->ShownCount(), 1u);
  EXPECT_FALSE(log.IsClosed());
  EXPECT_EQ(log.GetWritePath(), "temp\\0003\\001301.act");
  EXPECT_EQ(log.GetChecksum(), 0u);
  log.RecordAction({4, 0, 9, 0, ""});
  EXPECT_EQ(log.FlushLog(), 3);
  EXPECT_EQ(LogBytes(), lastFloor) << "the last floor's log took the new floor's words";
  std::filesystem::remove(blocked);
  log.RecordAction({3, 5, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 0);
  EXPECT_EQ(LogBytes(), lastFloor);
  CActionLog reader;
  ASSERT_FALSE(reader.LoadResumeLog(3, 13, 1, false));
  EXPECT_EQ(reader.GetReadWords(), (std::vector<uint32_t>{(9u << 8) | 4, (5u << 8) | 3}));
  EXPECT_EQ(reader.GetChecksum(), log.GetChecksum());
}

// A full disk cuts an append short. What it wrote is taken back and its words stay for the
// next flush, which writes them after the last whole words of the file: the log on disk
// always reads, and reads as every word recorded once the disk has room again. The player
// is told once, at the first flush that fails, naming the file.
TEST_F(CActionLogTest, AnAppendCutShortIsTakenBackAndItsWordsAreWrittenWholeLater) {
  ASSERT_FALSE(log.StartFloorLog(game));
  log.RecordAction({3, 1, 0, 0, ""});
  log.WriteCheckpoint();
  ASSERT_EQ(log.FlushLog(), 0);
  const std::vector<uint8_t> whole = LogBytes();
  {
    // Room for one and a half words more.
    testsupport::CFileSizeLimit full(whole.size() + 6);
    log.RecordAction({3, 2, 0, 0, ""});
    log.RecordAction({9, 7, 0x22, 1, ""});
    log.WriteCheckpoint();
    EXPECT_EQ(log.FlushLog(), 3);
    EXPECT_EQ(LogBytes(), whole) << "the part written was taken back";
    log.RecordAction({3, 3, 0, 0, ""});
    log.WriteCheckpoint();
    EXPECT_EQ(log.FlushLog(), 3);
    EXPECT_EQ(LogBytes(), whole);
  }
  ASSERT_EQ(boxes->ShownCount(), 1u) << "told once";
  EXPECT_NE(boxes->Shown()[0].text.find(SJ("中断データが保存できません")), std::string::npos);
  EXPECT_NE(boxes->Shown()[0].text.find("temp/0003/001201.act"), std::string::npos) << "the file is named";
  EXPECT_EQ(log.FlushLog(), 0);
  const SIndependentLog read = ReadLogIndependently(LogBytes());
  EXPECT_EQ(read.commands, (std::vector<uint32_t>{(1u << 8) | 3, (2u << 8) | 3, (0x01002200u | 9), (7u << 8) | 9,
                                                  (3u << 8) | 3}));
  EXPECT_EQ(read.checkpoints, 3);
  EXPECT_TRUE(read.checkpointsMatch);
  CActionLog reader;
  ASSERT_FALSE(reader.LoadResumeLog(3, 12, 1, false));
  EXPECT_EQ(reader.GetChecksum(), log.GetChecksum());

  // Failing again after a flush that wrote all, the player is told again.
  {
    testsupport::CFileSizeLimit full(LogBytes().size());
    log.RecordAction({3, 4, 0, 0, ""});
    EXPECT_EQ(log.FlushLog(), 3);
  }
  EXPECT_EQ(boxes->ShownCount(), 2u);
}

TEST_F(CActionLogTest, AClosedLogNeverReplacesAFileWithAHeadlessOne) {
  ASSERT_FALSE(log.StartFloorLog(game));
  log.RecordAction({3, 1, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 0);
  const std::vector<uint8_t> written = LogBytes();
  CActionLog closed;
  closed.SetWritePath(3, 12, 1, false);
  EXPECT_EQ(closed.FlushLog(), 0);  // nothing pending, no image: nothing rewritten
  EXPECT_EQ(LogBytes(), written);
}

// A run's end packs its folder and closes its log; a program that then leaves (its end's
// save failed on a full disk, so the folder stays for a continue to end the run again) still
// records its closing marks. They must not land behind the floor's last checkpoint, where
// the log would no longer read.
TEST_F(CActionLogTest, WordsRecordedAfterTheLogClosedNeverReachItsFile) {
  ASSERT_FALSE(log.StartFloorLog(game));
  log.RecordAction({3, 1, 0, 0, ""});
  log.WriteCheckpoint();
  EXPECT_EQ(log.FlushLog(), 0);
  const std::vector<uint8_t> written = LogBytes();
  log.Close();
  log.RecordAction({20, 0, 0, 77, ""});
  log.WriteCheckpoint();
  log.RecordAction({44, 0, 5 * 256 + 4, 2, ""});
  EXPECT_NE(log.FlushLog(), 0);
  EXPECT_EQ(LogBytes(), written);
  CActionLog reader;
  EXPECT_FALSE(reader.LoadResumeLog(3, 12, 1, false));
}

}  // namespace

namespace {

// The header of the log of slot 3, floor 12, sub-floor 1 that these tests write.
const std::vector<uint8_t> kFloor12Header = {0x71, 0x78, 0x6C, 0x73, 3, 0, 0, 0, 12, 0, 0, 0, 1, 0, 0, 0};

// The file is held open between flushes; what is appended must still land in the file the
// path names at the time, as when the file was opened for every flush, whenever the program
// has changed the game folder's files in between (it names them through the file layer,
// which resolves the names).
TEST_F(CActionLogTest, AppendsGoToTheFileThePathNamesWhenItIsReplacedOrRemovedBetweenFlushes) {
  ASSERT_FALSE(log.StartFloorLog(game));
  log.RecordAction({3, 1, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 0);
  log.RecordAction({3, 2, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 0);
  const std::vector<uint8_t> header = kFloor12Header;
  std::vector<uint8_t> expected = header;
  expected.insert(expected.end(), {3, 1, 0, 0, 3, 2, 0, 0});
  EXPECT_EQ(LogBytes(), expected);

  const auto native = [](const char* name) { return std::filesystem::path(ToNativePath(name)); };
  // Another file put in its place (as a rename over it does): the next words go there.
  WriteBytes("temp/0003/other", {9, 9, 9, 9});
  std::filesystem::rename(native("temp\\0003\\other"), native("temp\\0003\\001201.act"));
  log.RecordAction({3, 3, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 0);
  EXPECT_EQ(LogBytes(), (std::vector<uint8_t>{9, 9, 9, 9, 3, 3, 0, 0}));

  // Removed: the next flush makes it again with what it appends.
  std::filesystem::remove(native("temp\\0003\\001201.act"));
  log.RecordAction({3, 4, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 0);
  EXPECT_EQ(LogBytes(), (std::vector<uint8_t>{3, 4, 0, 0}));

  // Moved away: the moved file keeps what it had, the path gets the new words.
  std::filesystem::rename(native("temp\\0003\\001201.act"), native("temp\\0003\\moved"));
  log.RecordAction({3, 5, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 0);
  EXPECT_EQ(LogBytes(), (std::vector<uint8_t>{3, 5, 0, 0}));
  EXPECT_EQ(ReadBytes("temp/0003/moved"), (std::vector<uint8_t>{3, 4, 0, 0}));
}

// Between flushes with no name resolved the program has changed no file of the game
// folder, so a flush appends to the file held without asking the system about its path: a
// file removed behind the program's back is not looked for until a name is resolved again.
TEST_F(CActionLogTest, FlushesWithNothingResolvedBetweenThemAppendWithoutLookingThePathUp) {
  ASSERT_FALSE(log.StartFloorLog(game));
  log.RecordAction({3, 1, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 0);
  const std::filesystem::path file = dir.path() / "temp" / "0003" / "001201.act";
  std::filesystem::remove(file);
  log.RecordAction({3, 2, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 0);
  EXPECT_FALSE(std::filesystem::exists(file));

  ToNativePath("save");  // any name: the program may have touched its files since
  log.RecordAction({3, 3, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 0);
  EXPECT_EQ(LogBytes(), (std::vector<uint8_t>{3, 3, 0, 0}));
}

// The log keeps its file's path as the system names it; a base folder set anew between
// two flushes sends the next words to the log under the new folder, as a path resolved on
// every flush would.
TEST_F(CActionLogTest, AppendsFollowTheBaseFolderWhenItIsSetAnewBetweenFlushes) {
  ASSERT_FALSE(log.StartFloorLog(game));
  log.RecordAction({3, 1, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 0);
  testsupport::TempDir other;
  std::filesystem::create_directories(other.path() / "temp" / "0003");
  SetBaseFolder(other.path().string() + "/");
  log.RecordAction({3, 2, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 0);
  SetBaseFolder(dir.path().string() + "/");
  log.RecordAction({3, 3, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 0);
  const std::vector<uint8_t> header = kFloor12Header;
  std::vector<uint8_t> expected = header;
  expected.insert(expected.end(), {3, 1, 0, 0, 3, 3, 0, 0});
  EXPECT_EQ(LogBytes(), expected);
  const std::string moved = other.Read("temp/0003/001201.act");
  EXPECT_EQ(std::vector<uint8_t>(moved.begin(), moved.end()), (std::vector<uint8_t>{3, 2, 0, 0}));
}

// In the scratch folder the log holds what its flushes append and trusts the file it
// writes to: a floor's log written there through starts, checkpoints, restarts and
// flushes has, once its held appends are written, the bytes it has elsewhere; until then
// the file lacks them. Closing, starting a log anew, a new path and a load write them
// first, in the order they came, and a file removed behind its back is not looked for.
TEST_F(CActionLogTest, InTheScratchFolderTheLogHoldsItsAppendsAndWritesTheSameBytes) {
  const std::vector<uint8_t> header = kFloor12Header;
  auto write = [&](bool scratch) {
    CActionLog fresh;
    EXPECT_FALSE(fresh.StartFloorLog(game));
    fresh.RecordAction({3, 1, 0, 0, ""});
    EXPECT_EQ(fresh.FlushLog(), 0);
    fresh.RecordAction({9, 2, 0x101, 3, ""});
    fresh.WriteCheckpoint();
    EXPECT_EQ(fresh.FlushLog(), 0);
    EXPECT_FALSE(fresh.StartFloorLog(game));
    fresh.RecordAction({3, 4, 0, 0, ""});
    EXPECT_EQ(fresh.FlushLog(), 0);
    fresh.RecordAction({6, 5, 0, 0, ""});
    EXPECT_EQ(fresh.FlushLog(), 0);
    if (scratch) {
      EXPECT_EQ(LogBytes(), header);  // the two appends since the restart are held
      EXPECT_EQ(fresh.WriteHeldAppends(), 0);
    }
    return LogBytes();
  };
  const std::vector<uint8_t> outside = write(false);
  std::vector<uint8_t> expected = header;
  expected.insert(expected.end(), {3, 4, 0, 0, 6, 5, 0, 0});
  EXPECT_EQ(outside, expected);
  std::filesystem::remove(dir.path() / "temp" / "0003" / "001201.act");
  SetScratchFolder(dir.path().string());
  EXPECT_EQ(write(true), outside);

  // Held appends go to the file they were made for when the log moves to another floor,
  // and a closed log has written all it held.
  {
    ASSERT_FALSE(log.StartFloorLog(game));
    log.RecordAction({3, 1, 0, 0, ""});
    EXPECT_EQ(log.FlushLog(), 0);
    game.floor = 13;
    ASSERT_FALSE(log.StartFloorLog(game));
    log.RecordAction({3, 2, 0, 0, ""});
    EXPECT_EQ(log.FlushLog(), 0);
    std::vector<uint8_t> first = header;
    first.insert(first.end(), {3, 1, 0, 0});
    EXPECT_EQ(LogBytes(), first);
    log.Close();
    const std::string second = dir.Read("temp/0003/001301.act");
    EXPECT_EQ(std::vector<uint8_t>(second.begin() + 16, second.end()), (std::vector<uint8_t>{3, 2, 0, 0}));
    game.floor = 12;
  }

  // A load reads the file with what was held.
  {
    CActionLog held;
    ASSERT_FALSE(held.StartFloorLog(game));
    held.RecordAction({3, 7, 0, 0, ""});
    EXPECT_EQ(held.FlushLog(), 0);
    ASSERT_FALSE(held.LoadResumeLog(3, 12, 1, false));
    SActionRecord record;
    ASSERT_TRUE(held.ReadNextCommand(record));
    EXPECT_EQ(record.kind, 3);
    EXPECT_EQ(record.a, 7);
  }

  ASSERT_FALSE(log.StartFloorLog(game));
  log.RecordAction({3, 1, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 0);
  EXPECT_EQ(log.WriteHeldAppends(), 0);
  std::filesystem::remove(dir.path() / "temp" / "0003" / "001201.act");
  log.RecordAction({3, 2, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp" / "0003" / "001201.act"));
  SetScratchFolder("");
}

// Outside the scratch folder a flush with nothing pending writes the file whole again
// (AFlushWithNothingPendingRewritesTheSameFile); in it nothing else touches the file, so
// such a flush writes nothing: what it holds stays held, and the file is left as it is.
TEST_F(CActionLogTest, InTheScratchFolderAFlushWithNothingPendingWritesNothing) {
  SetScratchFolder(dir.path().string());
  ASSERT_FALSE(log.StartFloorLog(game));
  log.RecordAction({3, 4, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 0);
  const std::vector<uint8_t> header = LogBytes();
  ASSERT_EQ(header.size(), 16u);
  EXPECT_EQ(log.FlushLog(), 0);
  EXPECT_EQ(LogBytes(), header) << "the held append is still held";
  EXPECT_EQ(log.WriteHeldAppends(), 0);
  std::vector<uint8_t> whole = header;
  whole.insert(whole.end(), {3, 4, 0, 0});
  EXPECT_EQ(LogBytes(), whole);
  WriteBytes("temp/0003/001201.act", {1, 2});
  EXPECT_EQ(log.FlushLog(), 0);
  EXPECT_EQ(LogBytes(), (std::vector<uint8_t>{1, 2})) << "nothing was rewritten";
  SetScratchFolder("");
  EXPECT_EQ(log.FlushLog(), 0);
  EXPECT_EQ(LogBytes(), whole) << "outside it the flush mends the file";
}

// A log started again over the file it held writes a whole new file, and a second log on
// the same path (loaded from it) appends after the first one's words.
TEST_F(CActionLogTest, ARestartedLogAndASecondWriterAppendAfterWhatIsInTheFile) {
  ASSERT_FALSE(log.StartFloorLog(game));
  log.RecordAction({3, 1, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 0);
  ASSERT_FALSE(log.StartFloorLog(game));
  log.RecordAction({3, 2, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 0);
  CActionLog second;
  second.SetWritePath(3, 12, 1, false);
  ASSERT_FALSE(second.LoadResumeLog(3, 12, 1, false));
  second.RecordAction({3, 6, 0, 0, ""});
  EXPECT_EQ(second.FlushLog(), 0);
  log.RecordAction({3, 7, 0, 0, ""});
  EXPECT_EQ(log.FlushLog(), 0);
  std::vector<uint8_t> expected = kFloor12Header;
  expected.insert(expected.end(), {3, 2, 0, 0, 3, 6, 0, 0, 3, 7, 0, 0});
  EXPECT_EQ(LogBytes(), expected);
}

}  // namespace

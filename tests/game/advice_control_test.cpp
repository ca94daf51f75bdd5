// The advice book: reading the text, the two bit sets and their files.
#include "game/advice_control.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/fake_game_services.h"
#include "game/advice_bit_array.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "shell/archive.h"
#include "shell/check_value.h"
#include "shell/file.h"
#include "support/temp_dir.h"

using gamefake::FakeGame;

namespace {

// Runs the advice book against real files in a temporary folder. A fixture test writes the advice
// text in Shift-JIS with CRLF line ends, adds prepared save files where it needs them, and calls
// ReadText, which parses the entries, sizes the two sets and loads save/ao.sav (obtained) and
// save/ar.sav (read). Only then does it obtain or open entries and look at the sets, the notice
// and the bytes on disk. The base folder and the message box are global, so the fixture puts both
// back after each test. The bit array tests and the shipped text test work without the fixture.
std::string Cp932Text(const std::string& utf8Lines) {
  std::string out;
  std::istringstream in(utf8Lines);
  std::string line;
  while (std::getline(in, line)) out += sjis::FromUtf8(line) + "\r\n";
  return out;
}

// Entries are numbered from 0 and get one page each, so Entries(8) gives Title0 to Title7 and
// opening an obtained one returns a single page.
std::string Entries(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "&Title" + std::to_string(i) + "\npage\n";
  return text;
}

class CAdviceControlTest : public ::testing::Test {
 protected:
  // The members, f included, are built before this runs, so the game object exists before the base
  // folder is set. The files are read later, when a test calls ReadText.
  void SetUp() override {
    SetBaseFolder(dir.path().string() + "/");
    // The application creates the save folder at start-up; writes do not make folders.
    std::filesystem::create_directories(dir.path() / "save");
    platform::SetMessageBox(boxes);
  }
  // Without this reset, later tests in the same process would still use this test's folder and
  // message box.
  void TearDown() override {
    platform::SetMessageBox(nullptr);
    SetBaseFolder("");
  }
  void WriteText(const std::string& utf8) { dir.Write("data/text/advice.txt", Cp932Text(utf8)); }
  bool Exists(const std::string& rel) { return std::filesystem::exists(dir.path() / rel); }
  std::vector<uint8_t> ReadBytes(const std::string& rel) {
    std::string s = dir.Read(rel);
    return std::vector<uint8_t>(s.begin(), s.end());
  }
  // Builds a save file as the game stores it: a four-byte length, the bits, then the check value.
  // The check value covers the length and the bits, so it has to be appended last. Call this
  // before ReadText, which loads the file.
  void WriteSet(const std::string& rel, std::vector<uint8_t> bits) {
    CSerialize ar;
    WriteBitArray(ar, bits);
    AppendSaveCrc(ar.GetBuffer());
    dir.Write(rel, std::string(ar.GetBuffer().begin(), ar.GetBuffer().end()));
  }

  testsupport::TempDir dir;
  std::shared_ptr<platform::CHeadlessMessageBox> boxes =
      std::make_shared<platform::CHeadlessMessageBox>();
  FakeGame f;
  // A reference into f, so f must stay declared above it.
  CAdviceControl& advice = f.game.advice;
};

// Bits count from the lowest bit of byte 0: bit 9 is byte 1, bit 1, which gives 0x02. Two bytes
// hold bits 0 to 15, so 16 is the first number outside and must neither grow the array nor touch
// memory.
TEST(AdviceBitArrayTest, BitsBeyondTheArrayReadClearAndCannotBeSet) {
  std::vector<uint8_t> bits(2, 0);
  SetBit(bits, 9, true);
  EXPECT_EQ(bits[1], 0x02);
  EXPECT_TRUE(TestBit(bits, 9));
  SetBit(bits, 16, true);
  SetBit(bits, -1, true);
  EXPECT_EQ(bits, (std::vector<uint8_t>{0, 2}));
  EXPECT_FALSE(TestBit(bits, 16));
  EXPECT_FALSE(TestBit(bits, -1));
  SetBit(bits, 9, false);
  EXPECT_FALSE(TestBit(bits, 9));

  std::vector<uint8_t> a{1, 2}, b{4, 8}, c{16};
  OrBitArray(a, b);
  EXPECT_EQ(a, (std::vector<uint8_t>{5, 10}));
  OrBitArray(a, c);  // different lengths: nothing
  EXPECT_EQ(a, (std::vector<uint8_t>{5, 10}));
  ClearBitArray(a);
  EXPECT_EQ(a, (std::vector<uint8_t>{0, 0}));
}

// The stream holds the length as four bytes, lowest first, then the data. Reading grows a shorter
// array to the stored length but never shrinks a longer one.
TEST(AdviceBitArrayTest, ReadGrowsTheArrayAndRefusesAShortStream) {
  std::vector<uint8_t> written{1, 2, 3};
  CSerialize ar;
  WriteBitArray(ar, written);
  EXPECT_EQ(ar.GetBuffer(), (std::vector<uint8_t>{3, 0, 0, 0, 1, 2, 3}));
  std::vector<uint8_t> small(1, 0xFF);
  ar.SetStoring(false);
  ReadBitArray(ar, small);
  EXPECT_EQ(small, written);

  std::vector<uint8_t> large(5, 0xFF);
  // Switching to reading again also goes back to the start of the buffer; the first read had
  // already used up its seven bytes.
  ar.SetStoring(false);
  ReadBitArray(ar, large);
  // Only the three stored bytes are replaced. The tail keeps its old value, so a caller that wants
  // a clean set must clear it first.
  EXPECT_EQ(large, (std::vector<uint8_t>{1, 2, 3, 0xFF, 0xFF}));

  CSerialize shortStream;
  // The length promises nine bytes and one follows. The read must fail before it resizes the
  // target or copies that one byte.
  shortStream.GetBuffer() = {9, 0, 0, 0, 1};
  shortStream.SetStoring(false);
  std::vector<uint8_t> kept(2, 7);
  ReadBitArray(shortStream, kept);
  EXPECT_TRUE(shortStream.IsFailed());
  EXPECT_EQ(kept, (std::vector<uint8_t>{7, 7}));
}

// A line starting with & opens an entry, and a comment or a blank line ends the current page. Two
// blank lines in a row do not make an empty page. A bare & closes the entry before it, so the
// lines after it do not end up in First.
TEST_F(CAdviceControlTest, EntriesPagesAndComments) {
  WriteText(
      "text before the first entry is dropped\n"
      "&First\n"
      "line one\n"
      "line two\n"
      "/ a comment splits the page\n"
      "second page\n"
      "\n"
      "\n"
      "third page\n"
      "&\n"
      "pages of an entry without a title are dropped\n"
      "&Second\n"
      "&Third\n"
      "only page\n");
  ASSERT_EQ(advice.ReadText(&f.game), 0);
  const auto& entries = advice.GetEntries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].title, "First");
  // Pages come back with plain \n although the file was written with CRLF.
  EXPECT_EQ(entries[0].pages,
            (std::vector<std::string>{"line one\nline two\n", "second page\n", "third page\n"}));
  EXPECT_EQ(entries[1].title, "Second");
  EXPECT_TRUE(entries[1].pages.empty());
  EXPECT_EQ(entries[2].pages, (std::vector<std::string>{"only page\n"}));
  EXPECT_EQ(advice.GetObtainedSet().size(), 1u);
}

// The size is count / 8 + 1 bytes: 7 entries need 1 byte and 8 entries already need 2. The same
// rule gives 1 byte for an empty book.
TEST_F(CAdviceControlTest, SetsAreSizedFromTheEntryCount) {
  WriteText(Entries(7));
  advice.ReadText(&f.game);
  EXPECT_EQ(advice.GetObtainedSet().size(), 1u);
  WriteText(Entries(8));
  advice.ReadText(&f.game);
  EXPECT_EQ(advice.GetObtainedSet().size(), 2u);
  EXPECT_EQ(advice.GetReadSet().size(), 2u);
}

TEST_F(CAdviceControlTest, ObtainingTwiceWritesOnceAndShowsTheNoticeOnce) {
  WriteText(Entries(8));
  advice.ReadText(&f.game);
  ASSERT_FALSE(Exists("save/ao.sav"));
  advice.Obtain(5);
  EXPECT_TRUE(advice.IsObtained(5));
  ASSERT_TRUE(Exists("save/ao.sav"));
  EXPECT_EQ(f.game.noticeText, SJ("!アドバイスが追加されました!"));
  EXPECT_EQ(f.game.noticeCountdown, 240);
  std::vector<uint8_t> file = ReadBytes("save/ao.sav");
  ASSERT_EQ(file.size(), 4u + 2u + 4u);
  // Four length bytes come first, so file[4] is byte 0 of the set, and entry 5 is 1 << 5 = 0x20.
  // The set's second byte is file[5] and the check value fills file[6] to file[9].
  EXPECT_EQ(file[4 + 0], 0x20);
  // The save files' check value closes it, most significant byte first.
  const uint32_t crc = ComputeSaveCrc(file.data(), file.size() - 4);
  EXPECT_EQ(file[6], static_cast<uint8_t>(crc >> 24));
  EXPECT_EQ(file[9], static_cast<uint8_t>(crc));
  EXPECT_TRUE(VerifyAndStripCrc(file));
  // Replaced whole: nothing but the two files is left in the folder.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path() / "save"))
    ++entries;
  // Obtaining writes ao.sav alone, since ar.sav first appears when an entry is opened. A temporary
  // file left behind by the write would raise this count.
  EXPECT_EQ(entries, 1u);

  // With the file removed and the countdown at zero, a second write or a second notice would show
  // up.
  std::filesystem::remove(dir.path() / "save/ao.sav");
  f.game.noticeCountdown = 0;
  advice.Obtain(5);
  EXPECT_FALSE(Exists("save/ao.sav"));
  EXPECT_EQ(f.game.noticeCountdown, 0);

  advice.Obtain(40);  // beyond the set: nothing is set, the file is written anyway
  EXPECT_FALSE(advice.IsObtained(40));
}

// Obtained in the order 4, 1, 3, and 3 is then read. The list follows entry numbers rather than
// the order of obtaining: unread 1 and 4 first, then 3.
TEST_F(CAdviceControlTest, ObtainedListPutsUnreadFirst) {
  WriteText(Entries(8));
  advice.ReadText(&f.game);
  for (int n : {4, 1, 3}) advice.Obtain(n);
  EXPECT_EQ(advice.Open(3, f.game).size(), 1u);
  std::vector<int> list;
  advice.ListObtained(list);
  EXPECT_EQ(list, (std::vector<int>{1, 4, 3}));
  EXPECT_TRUE(Exists("save/ar.sav"));
}

// The number is checked before the state: -1 gives the "no advice yet" line, and a number at or
// past the entry count gives an empty string. A valid entry shows a question mark until obtained,
// its title with #3 in front until read, and then the bare title.
TEST_F(CAdviceControlTest, TitlesByState) {
  WriteText(Entries(3));
  advice.ReadText(&f.game);
  EXPECT_EQ(advice.GetTitle(-1), SJ("#nアドバイスはまだありません"));
  EXPECT_EQ(advice.GetTitle(3), "");
  EXPECT_EQ(advice.GetTitle(1), SJ("？"));
  advice.Obtain(1);
  EXPECT_EQ(advice.GetTitle(1), "#3Title1");
  advice.Open(1, f.game);
  EXPECT_EQ(advice.GetTitle(1), "Title1");
  EXPECT_TRUE(advice.Open(2, f.game).empty());  // not obtained
  EXPECT_TRUE(advice.Open(-1, f.game).empty());
}

// In both modes Obtain does nothing, and Open returns the pages without marking the entry read or
// writing ar.sav. Entry 2 is obtained beforehand in the normal mode, so that there is something to
// open.
TEST_F(CAdviceControlTest, NothingChangesInReplayButPagesStillOpen) {
  WriteText(Entries(8));
  advice.ReadText(&f.game);
  advice.Obtain(2);
  const std::vector<uint8_t> obtainedFile = ReadBytes("save/ao.sav");
  f.game.noticeCountdown = 0;
  for (int mode : {SGameResource::kPlayModeReplay, SGameResource::kPlayModeResume}) {
    f.game.playMode = mode;
    advice.Obtain(6);
    EXPECT_FALSE(advice.IsObtained(6));
    EXPECT_EQ(advice.Open(2, f.game).size(), 1u);
    EXPECT_FALSE(advice.IsRead(2));
    EXPECT_FALSE(Exists("save/ar.sav"));
    EXPECT_EQ(ReadBytes("save/ao.sav"), obtainedFile);
    EXPECT_EQ(f.game.noticeCountdown, 0);
  }
}

TEST_F(CAdviceControlTest, ObtainIfEnabledOnlyInTheInitialMode) {
  WriteText(Entries(8));
  advice.ReadText(&f.game);
  f.game.flag.mode = 1;
  advice.ObtainIfEnabled(3);
  EXPECT_FALSE(advice.IsObtained(3));
  f.game.flag.mode = 0;
  advice.ObtainIfEnabled(3);
  EXPECT_TRUE(advice.IsObtained(3));
}

TEST_F(CAdviceControlTest, AFileFromALongerTextKeepsAllItsBits) {
  // 20 / 8 + 1 = 3 bytes, while the 8 entries of the current text would need only 2. Loading has
  // to grow the set, or the next save would cut off bit 19.
  std::vector<uint8_t> bits(3, 0);  // written when the text had 20 entries
  SetBit(bits, 2, true);
  SetBit(bits, 19, true);
  WriteSet("save/ao.sav", bits);
  WriteText(Entries(8));
  advice.ReadText(&f.game);
  EXPECT_EQ(advice.GetObtainedSet().size(), 3u);
  EXPECT_TRUE(advice.IsObtained(2));
  EXPECT_TRUE(advice.IsObtained(19));
  advice.Obtain(4);
  std::vector<uint8_t> file = ReadBytes("save/ao.sav");
  ASSERT_EQ(file.size(), 4u + 3u + 4u);
  // Bit 19 is byte 2, bit 3, so it sits at file[4 + 2] as 0x08.
  EXPECT_EQ(file[6], 0x08);  // bit 19 survives the rewrite
}

TEST_F(CAdviceControlTest, ADamagedFileLeavesItsSetCleared) {
  std::vector<uint8_t> bits(2, 0xFF);
  WriteSet("save/ar.sav", bits);
  std::string bytes = dir.Read("save/ar.sav");
  // Byte 5 is the second data byte, after the four length bytes. The length stays valid, so only
  // the check value can reveal the change.
  bytes[5] ^= 1;
  dir.Write("save/ar.sav", bytes);
  WriteSet("save/ao.sav", bits);
  WriteText(Entries(8));
  advice.ReadText(&f.game);
  EXPECT_EQ(advice.GetReadSet(), (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(advice.GetObtainedSet(), (std::vector<uint8_t>{0xFF, 0xFF}));
  // A bad save file is passed over without a message, and the other set still loads. Only a
  // missing text brings up a box.
  EXPECT_EQ(boxes->ShownCount(), 0u);
}

// The sets are loaded even when the text is not: 0x04 is bit 2, so entry 2 still counts as
// obtained although there are no entries.
TEST_F(CAdviceControlTest, AMissingTextShowsAnErrorAndKeepsTheFiles) {
  std::vector<uint8_t> bits{0x04};
  WriteSet("save/ao.sav", bits);
  EXPECT_EQ(advice.ReadText(&f.game), 1);
  ASSERT_EQ(boxes->ShownCount(), 1u);
  EXPECT_EQ(boxes->Shown()[0].text, SJ("アドバイステキストが読み込めませんでした"));
  EXPECT_TRUE(advice.GetEntries().empty());
  EXPECT_TRUE(advice.IsObtained(2));
  EXPECT_EQ(advice.GetTitle(0), "");
}

TEST(AdviceTextTest, TheShippedTextHoldsTheEntriesTheGameUnlocks) {
  std::ifstream in(std::string(VELMIRA_SOURCE_DIR) + "/data/text/advice.txt");
  ASSERT_TRUE(in.good());
  std::string text, line;
  bool header = true;
  while (std::getline(in, line)) {
    // Lines starting with ## are skipped only at the top; after the first other line they are kept
    // as text.
    if (header && line.rfind("##", 0) == 0) continue;  // the build drops these
    header = false;
    text += sjis::FromUtf8(line) + "\r\n";
  }
  CAdviceControl advice;
  advice.ParseText(text);
  // 37 entries are needed for the numbers 0 to 36. The loop starts at 1, so entry 0 may have no
  // pages.
  ASSERT_GE(advice.GetEntries().size(), 37u);
  for (int n = 1; n <= 36; ++n) EXPECT_FALSE(advice.GetEntries()[n].pages.empty()) << n;
}

}  // namespace

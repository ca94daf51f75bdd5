// The byte layout of the files Tessark writes ("main.cfg", the ".edt" view files,
// "backup.log" and the pack directory), read back field by field by a reader written here
// from the documented layouts, not by the editor's own reader. Every field holds a value no
// other field of its size holds (the flags one at a time), so two fields written in each
// other's place fail a check.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "editor/core/backup_log.h"
#include "editor/core/config_data.h"
#include "editor/core/packer.h"
#include "editor/core/view_file.h"
#include "editor_files_fixture.h"
#include "platform/sjis.h"

namespace {

// One field of a layout: a little-endian integer of 1 or 4 bytes, or a string ended by
// one NUL.
struct SField {
  // Used in failure texts only; it is not compared with the file.
  std::string name;
  int bytes = 4;           // 1 or 4 for an integer
  int64_t value = 0;       // as a signed value of that width
  std::string text;        // for a string field
  bool isText = false;
};

SField I32(std::string name, int64_t value) { return {std::move(name), 4, value, {}, false}; }
SField U8(std::string name, int64_t value) { return {std::move(name), 1, value, {}, false}; }
// The width stays 0 because a string's length is found from its NUL while reading.
SField Text(std::string name, std::string text) { return {std::move(name), 0, 0, std::move(text), true}; }

// A list is its count followed by its elements, so {31, -1, 33} becomes four fields of 4 bytes,
// and an empty list is a count of 0 alone.
void AddInts(std::vector<SField>& fields, const std::string& name, const std::vector<int>& v) {
  fields.push_back(I32(name + " count", static_cast<int64_t>(v.size())));
  for (size_t i = 0; i < v.size(); ++i) fields.push_back(I32(name + "[" + std::to_string(i) + "]", v[i]));
}

// An empty string in the list still takes one byte, its NUL.
void AddTexts(std::vector<SField>& fields, const std::string& name,
              const std::vector<std::string>& v) {
  fields.push_back(I32(name + " count", static_cast<int64_t>(v.size())));
  for (size_t i = 0; i < v.size(); ++i) fields.push_back(Text(name + "[" + std::to_string(i) + "]", v[i]));
}

// Reads `bytes` as the fields in order, then the 16-bit sum of all preceding bytes, high
// byte first, and nothing after it.
void ExpectLayout(const std::string& bytes, const std::vector<SField>& fields, const std::string& what) {
  // Position of the next unread byte. The fields carry no offsets of their own, so a field of the
  // wrong width moves all that follow it.
  size_t pos = 0;
  auto byteAt = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  for (const SField& f : fields) {
    if (f.isText) {
      // No CP932 character contains a zero byte, so the first NUL is the end of the string.
      const size_t end = bytes.find('\0', pos);
      ASSERT_NE(end, std::string::npos) << what << ": " << f.name << " has no NUL";
      EXPECT_EQ(bytes.substr(pos, end - pos), f.text) << what << ": " << f.name << " at " << pos;
      // Steps by the string found, not by the one expected, so a wrong text does not also make the
      // later fields fail.
      pos = end + 1;
      continue;
    }
    // Fatal, because the reads below would go past the end of the file.
    ASSERT_LE(pos + f.bytes, bytes.size()) << what << ": file ends before " << f.name;
    int64_t value = 0;
    // One-byte fields are read as 0 to 255: a character set of 128 compares as 128, not as -128.
    if (f.bytes == 1) {
      value = byteAt(pos);
    } else {
      // The top byte is widened before the shift so that it cannot run into the sign bit of an
      // int.
      const uint32_t u = byteAt(pos) | byteAt(pos + 1) << 8 | byteAt(pos + 2) << 16 |
                         static_cast<uint32_t>(byteAt(pos + 3)) << 24;
      // Gives negative values back their sign: FF FF FF FF is read as -1, as the column widths and
      // sort keys need.
      value = static_cast<int32_t>(u);
    }
    EXPECT_EQ(value, f.value) << what << ": " << f.name << " at " << pos;
    pos += f.bytes;
  }
  // An exact size catches a missing sum as well as an extra field at the end.
  ASSERT_EQ(bytes.size(), pos + 2) << what << ": the byte sum must follow the last field";
  // Only the low 16 bits of the sum are stored. A sum of 70000 is 0x11170 and is written as 11 70.
  unsigned sum = 0;
  for (size_t i = 0; i < pos; ++i) sum += byteAt(i);
  EXPECT_EQ(byteAt(pos), (sum >> 8) & 0xFF) << what << ": byte sum, high byte";
  EXPECT_EQ(byteAt(pos + 1), sum & 0xFF) << what << ": byte sum, low byte";
}

class FileLayoutTest : public EditorFilesTestBase {};

// ---------------------------------------------------------------- main.cfg

TEST_F(FileLayoutTest, MainCfgHoldsItsFieldsInTheDocumentedOrder) {
  const std::string lastFile = SJ("dungeon\\表示.dat");  // 表 ends in the byte '\'
  // The six flags one at a time, so no two of them can stand in for each other.
  for (int flag = 0; flag < 6; ++flag) {
    SConfigData c;
    c.maximized = flag == 0;
    c.loadLastFile = flag == 1;
    c.spareFlag = flag == 2;
    c.backupIntoOneName = flag == 3;
    c.backupAtExit = flag == 4;
    c.chartShowsRates = flag == 5;
    c.windowLeft = 101;
    c.windowTop = 52;
    c.width = 803;
    c.height = 604;
    c.lastPage = 5;
    c.lastFile = lastFile;
    c.backupInterval = 7;
    c.spareCount = 13;
    c.fontSize = 12;
    c.font.height = 16;
    c.font.width = 8;
    c.font.escapement = 9;
    c.font.orientation = 14;
    c.font.weight = 700;
    // The three style bytes get 1, 2 and 3 instead of plain on and off, so that two of them in
    // each other's place are noticed. The values must come back unchanged, not reduced to 0 or 1.
    c.font.italic = 1;
    c.font.underline = 2;
    c.font.strikeOut = 3;
    c.font.charSet = 128;
    c.font.outPrecision = 4;
    c.font.clipPrecision = 5;
    c.font.quality = 6;
    c.font.pitchAndFamily = 0x22;
    // The two lists differ in length, so swapping them already fails at the count.
    c.recentDungeons = {SJ("dungeon\\迷宮"), "dungeon\\b"};
    c.recentFiles = {"table"};
    // Each pass writes main.cfg again in the test's folder, which the fixture has made the
    // editor's root.
    ASSERT_EQ(SaveConfig(c), 0);

    // This order is the layout itself and differs from the order of the assignments above. The
    // fields before "last file" take 26 bytes; the string takes 16 bytes and a NUL, which puts the
    // spare flag at byte 43. From there on, positions depend on the text.
    std::vector<SField> f = {
        I32("version", 1),
        U8("maximized", flag == 0),
        I32("window left", 101),
        I32("window top", 52),
        I32("width", 803),
        I32("height", 604),
        U8("load last file", flag == 1),
        I32("last page", 5),
        Text("last file", lastFile),
        U8("spare flag", flag == 2),
        I32("backup interval", 7),
        U8("backup into one name", flag == 3),
        U8("backup at exit", flag == 4),
        I32("spare count", 13),
        U8("chart shows rates", flag == 5),
        I32("font size", 12),
        I32("font height", 16),
        I32("font width", 8),
        I32("font escapement", 9),
        I32("font orientation", 14),
        I32("font weight", 700),
        U8("italic", 1),
        U8("underline", 2),
        U8("strike-out", 3),
        U8("character set", 128),
        U8("output precision", 4),
        U8("clip precision", 5),
        U8("quality", 6),
        U8("pitch and family", 0x22),
    };
    AddTexts(f, "recent dungeons", {SJ("dungeon\\迷宮"), "dungeon\\b"});
    AddTexts(f, "recent files", {"table"});
    ExpectLayout(Read("main.cfg"), f, "main.cfg, flag " + std::to_string(flag));
  }
}

// ---------------------------------------------------------------- .edt

TEST_F(FileLayoutTest, ViewFileHoldsItsFieldsInTheDocumentedOrder) {
  // The four one-byte flags (chart mode and the three sort directions): each on alone, and
  // the chart mode on with every direction off.
  struct SFlags {
    bool chart;
    std::array<bool, 3> ascending;
  };
  const SFlags flagCases[] = {{false, {true, false, false}},
                              {false, {false, true, false}},
                              {false, {false, false, true}},
                              {true, {false, false, false}}};
  // The empty caption in the middle checks that it keeps its place and does not pull the third one
  // forward.
  const std::vector<std::string> captions = {SJ("名前"), "", SJ("表示")};
  for (const SFlags& flags : flagCases) {
    SDrawData v;
    v.fontSize = 11;
    v.columnUnit = 17;
    v.margin = 3;
    v.rowHeight = 19;
    v.scrollColumn = 21;
    v.scrollRow = 22;
    v.anchorColumn = 23;
    v.anchorRow = 24;
    v.extentColumns = 25;
    v.extentRows = 26;
    // Three widths and two heights, so the lists cannot stand in for each other. The -1 checks
    // that a negative width survives.
    v.columnWidths = {31, -1, 33};
    v.rowHeights = {41, 42};
    // Runs from 51 to 56 in file order; the loop below expects 51 + i.
    v.otherModePosition = {51, 52, 53, 54, 55, 56};
    v.chartMode = flags.chart;
    v.sortOrder = {2, 0, 1};
    v.captions = captions;
    v.sortKeys = {4, -1, 7};
    v.sortAscending = flags.ascending;
    // Both row limits are set to show that they stay out of the file: if either were written, a
    // later field or the size check would fail.
    v.sortFirstRow = 61;  // not stored
    v.sortLastRow = 62;
    // The name is given without its extension; the file that appears is v.edt.
    ASSERT_EQ(SaveViewState(v, "v"), 0);

    std::vector<SField> f = {I32("version", 1),         I32("fontSize", 11),
                             I32("columnUnit", 17),     I32("margin", 3),
                             I32("rowHeight", 19),      I32("scrollColumn", 21),
                             I32("scrollRow", 22),      I32("anchorColumn", 23),
                             I32("anchorRow", 24),      I32("extentColumns", 25),
                             I32("extentRows", 26)};
    AddInts(f, "columnWidths", {31, -1, 33});
    AddInts(f, "rowHeights", {41, 42});
    const char* other[] = {"scroll column", "scroll row", "anchor column", "anchor row",
                           "extent columns", "extent rows"};
    for (int i = 0; i < 6; ++i) f.push_back(I32(std::string("other mode ") + other[i], 51 + i));
    f.push_back(U8("chartMode", flags.chart));
    AddInts(f, "sortOrder", {2, 0, 1});
    AddTexts(f, "captions", captions);
    const int keys[] = {4, -1, 7};
    // Key and direction alternate in the file, 5 bytes a pair, rather than forming two lists.
    for (int k = 0; k < 3; ++k) {
      f.push_back(I32("sortKeys[" + std::to_string(k) + "]", keys[k]));
      f.push_back(U8("sortAscending[" + std::to_string(k) + "]", flags.ascending[k]));
    }
    ExpectLayout(Read("v.edt"), f, flags.chart ? "v.edt, chart" : "v.edt");
  }
}

// ---------------------------------------------------------------- backup.log

TEST_F(FileLayoutTest, BackupLogIsFiveCrLfLines) {
  struct SCase {
    SBackupLog log;
    std::vector<std::string> lines;
  };
  // The second line is "0" in both cases, although the entries here give no value for it. The
  // second case also ends in an empty path, which must still count as a fifth line.
  const SCase cases[] = {
      {{true, 4, SJ("..\\dungeon\\迷宮"), SJ("backup\\迷宮")},
       {"1", "0", "4", SJ("..\\dungeon\\迷宮"), SJ("backup\\迷宮")}},
      {{false, 0, "table", ""}, {"0", "0", "0", "table", ""}},
  };
  for (const SCase& c : cases) {
    ASSERT_EQ(WriteBackupLogFile(c.log), 0);
    const std::string bytes = Read("backup.log");
    std::vector<std::string> lines;
    size_t pos = 0;
    // Cuts at each CR LF. Four line breaks give four pieces here, and the rest of the text becomes
    // the fifth.
    for (size_t end; (end = bytes.find("\r\n", pos)) != std::string::npos; pos = end + 2)
      lines.push_back(bytes.substr(pos, end - pos));
    lines.push_back(bytes.substr(pos));  // the fifth line has no line break after it
    EXPECT_EQ(lines, c.lines) << "written as \"" << bytes << "\"";
    // Looks at the first LF. A later LF without its CR would stay inside one of the lines and fail
    // the comparison above.
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1) << "every LF follows a CR";
  }
}

// ---------------------------------------------------------------- pack directory

TEST_F(FileLayoutTest, PackDirectoryRecordsNameOffsetSizeAndStoredSize) {
  const std::string packed(3000, 'a');  // codes to far less than its size
  const std::string raw = "xyz";         // too short to gain from coding
  dir_.Write("p/big.txt", packed);
  dir_.Write("p/sub/raw.txt", raw);
  struct SCase {
    int type;
    std::string magic;
    uint32_t offsetBias;  // the "Orldpack" offsets count 4 more than the position
  };
  // Packs the same folder in both formats. The type decides the magic and how offsets are counted;
  // the directory is laid out alike.
  for (const SCase& c : {SCase{0, "Orldpack", 4}, SCase{1, "yanepkDx", 0}}) {
    ASSERT_EQ(PackFolder("p", c.type), 0);
    const std::string pack = Read("p.dat");
    auto u32At = [&](size_t i) {
      return static_cast<uint32_t>(static_cast<uint8_t>(pack[i])) |
             static_cast<uint32_t>(static_cast<uint8_t>(pack[i + 1])) << 8 |
             static_cast<uint32_t>(static_cast<uint8_t>(pack[i + 2])) << 16 |
             static_cast<uint32_t>(static_cast<uint8_t>(pack[i + 3])) << 24;
    };
    // Covers the 12 byte header and two records, 548 bytes, before anything is read from them.
    ASSERT_GE(pack.size(), 12u + 2 * 268);
    EXPECT_EQ(pack.substr(0, 8), c.magic);
    ASSERT_EQ(u32At(8), 2u) << "entry count";
    const size_t dataStart = 12 + 2 * 268;
    // Follows the data as it should lie in the file. It starts at 548, so the first offset is 552
    // in an "Orldpack" pack and 548 in the other.
    size_t expectedPosition = dataStart;
    const struct {
      std::string name;
      const std::string* content;
      // The files in their order in the directory. A file in a subfolder is recorded with "\"
      // between the parts, though it was written with "/".
      bool coded;
    } members[] = {{"big.txt", &packed, true}, {"sub\\raw.txt", &raw, false}};
    for (int i = 0; i < 2; ++i) {
      const size_t record = 12 + 268 * static_cast<size_t>(i);
      const std::string name = pack.substr(record, 256);
      EXPECT_EQ(name.substr(0, name.find('\0')), members[i].name);
      // Everything after the name must be NUL, so no leftover bytes may stand in the rest of the
      // 256.
      EXPECT_EQ(name.find_first_not_of('\0', members[i].name.size()), std::string::npos)
          << "the name is padded with NUL";
      const uint32_t offset = u32At(record + 256);
      const uint32_t size = u32At(record + 260);
      const uint32_t stored = u32At(record + 264);
      EXPECT_EQ(offset, expectedPosition + c.offsetBias) << members[i].name;
      EXPECT_EQ(size, members[i].content->size()) << members[i].name;
      if (members[i].coded) {
        // Tests in whole numbers for less than 90 percent: with a size of 3000 the stored size
        // must be below 2700.
        EXPECT_LT(stored * 10u, size * 9u) << members[i].name << " is stored coded";
      } else {
        EXPECT_EQ(stored, size) << members[i].name;
        EXPECT_EQ(pack.substr(expectedPosition, stored), *members[i].content);
      }
      // Advances by the stored size, since a coded member takes up less room than its content.
      expectedPosition += stored;
    }
    EXPECT_EQ(pack.size(), expectedPosition) << "the data follows the directory back to back";
    // Makes the second pass read a pack of its own and not the one left by the first.
    std::filesystem::remove(dir_.path() / "p.dat");
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/dungeon_data.h"
#include "tables/text_field.h"

namespace {

struct FieldCase {
  std::string text;
  bool keepQuotes;
  std::string cell;
  std::string rest;
};

TEST(ReadTextFieldTest, CellsCommentsAndQuotes) {
  const std::vector<FieldCase> cases = {
      {"abc\tdef", false, "abc", "def"},
      {"abc\ndef", false, "abc", "def"},
      {"abc", false, "abc", ""},
      {"\tdef", false, "", "def"},
      {"a//b\tc", false, "a", "c"},              // comment up to the cell's end
      {"a/b\tc", false, "a/b", "c"},             // a single slash is text
      {"\"a\tb\"\tc", false, "a\tb", "c"},       // TAB inside quotes
      {"\"a\tb\"\tc", true, "\"a\tb\"", "c"},
      {"\"ab\"Xc", false, "ab", "c"},            // the character after the quote is skipped
      {"\"ab\"", false, "ab", ""},
      {"\"a//b\"\tc", false, "a", "c"},          // comments inside quotes too
      {"\"a//b\"\tc", true, "\"a\"", "c"},
      {"\"open", false, "open", ""},             // no closing quote: to the end
      {"\"open", true, "\"open\"", ""},
      {"\"a\nb\"\tc", false, "a\nb", "c"},
      {std::string("ab\0cd\tef", 8), false, "ab", ""},  // NUL ends the text
  };
  for (const auto& c : cases) {
    std::string_view cursor = c.text;
    EXPECT_EQ(ReadTextField(cursor, c.keepQuotes), c.cell) << c.text;
    EXPECT_EQ(std::string(cursor), c.rest) << c.text;
  }
}

// The reader as the rules above read, one character at a time: the reader takes each cell
// in one piece, and must give the same cell and leave the same rest for every text.
std::string ReadCharByChar(std::string_view& cursor, bool keepQuotes) {
  std::string out;
  const size_t n = cursor.size();
  bool comment = false;
  auto at = [&](size_t i) {
    if (!comment && cursor[i] == '/' && i + 1 < n && cursor[i + 1] == '/') comment = true;
    if (!comment) out.push_back(cursor[i]);
  };
  if (n > 0 && cursor[0] == '"') {
    if (keepQuotes) out.push_back('"');
    for (size_t i = 1; i < n; ++i) {
      if (cursor[i] == '\0') {
        if (keepQuotes) out.push_back('"');
        cursor = std::string_view();
        return out;
      }
      if (cursor[i] == '"') {
        if (keepQuotes) out.push_back('"');
        ++i;  // past the closing quote
        if (i < n) {
          if (cursor[i] == '\0') {
            cursor = std::string_view();
            return out;
          }
          ++i;  // and past the separator
        }
        cursor.remove_prefix(i);
        return out;
      }
      at(i);
    }
    if (keepQuotes) out.push_back('"');
    cursor = std::string_view();
    return out;
  }
  for (size_t i = 0; i < n; ++i) {
    if (cursor[i] == '\0') break;
    if (cursor[i] == '\t' || cursor[i] == '\n') {
      cursor.remove_prefix(i + 1);
      return out;
    }
    at(i);
  }
  cursor = std::string_view();
  return out;
}

TEST(ReadTextFieldTest, EveryShortTextReadsAsCharacterByCharacter) {
  const char alphabet[] = {'a', '/', '"', '\t', '\n', '\0'};
  constexpr int kLetters = 6;
  constexpr int kLongest = 6;
  for (int length = 0; length <= kLongest; ++length) {
    int count = 1;
    for (int i = 0; i < length; ++i) count *= kLetters;
    for (int code = 0; code < count; ++code) {
      std::string text;
      for (int i = 0, rest = code; i < length; ++i, rest /= kLetters) text.push_back(alphabet[rest % kLetters]);
      for (const bool keep : {false, true}) {
        std::string_view fast = text;
        std::string_view plain = text;
        // Every cell of the text in turn, as the table readers walk a row.
        for (int cell = 0; cell <= kLongest; ++cell) {
          const bool wasEmpty = fast.empty();
          ASSERT_EQ(ReadTextField(fast, keep), ReadCharByChar(plain, keep)) << text.size() << " " << code;
          ASSERT_EQ(fast.data(), plain.data()) << code;
          ASSERT_EQ(fast.size(), plain.size()) << code;
          if (wasEmpty) break;
        }
      }
      // The view reader gives the same cells, as pieces of the text itself.
      std::string_view view = text;
      std::string_view plain = text;
      for (int cell = 0; cell <= kLongest; ++cell) {
        const bool wasEmpty = view.empty();
        const std::string_view got = ReadTextCell(view);
        ASSERT_EQ(std::string(got), ReadCharByChar(plain, false)) << text.size() << " " << code;
        if (!got.empty()) {
          ASSERT_GE(got.data(), text.data()) << code;
          ASSERT_LE(got.data() + got.size(), text.data() + text.size()) << code;
        }
        ASSERT_EQ(view.data(), plain.data()) << code;
        ASSERT_EQ(view.size(), plain.size()) << code;
        if (wasEmpty) break;
      }
    }
  }
}

// Longer cells are passed over many bytes a step: a byte that ends a cell or starts a
// comment, alone or two of them, at every place of a text up to three steps long, with
// plain letters around them, must read as character by character does.
TEST(ReadTextFieldTest, LongTextsReadAsCharacterByCharacter) {
  const char special[] = {'/', '"', '\t', '\n', '\0'};
  std::vector<std::string> texts;
  for (const size_t length : {15, 16, 17, 33, 48}) {
    for (size_t at = 0; at < length; ++at) {
      for (const char c : special) {
        std::string text(length, 'a');
        text[at] = c;
        texts.push_back(text);
        for (const size_t second : {at + 1, at + 16}) {
          if (second >= length) continue;
          for (const char d : special) {
            std::string two = text;
            two[second] = d;
            texts.push_back(two);
          }
        }
        // The same text opening with a quote, so the quoted scan takes it.
        std::string quoted = text;
        quoted[0] = '"';
        texts.push_back(quoted);
      }
    }
  }
  for (const std::string& text : texts) {
    for (const bool keep : {false, true}) {
      std::string_view fast = text;
      std::string_view plain = text;
      for (int cell = 0; cell < 8; ++cell) {
        const bool wasEmpty = fast.empty();
        ASSERT_EQ(ReadTextField(fast, keep), ReadCharByChar(plain, keep)) << text.size();
        ASSERT_EQ(fast.data(), plain.data());
        ASSERT_EQ(fast.size(), plain.size());
        if (wasEmpty) break;
      }
    }
  }
}

TEST(ReadTextFieldTest, ReadsEveryCellOfARow) {
  std::string_view cursor = "key\t\tvalue\t\"q\"";
  std::vector<std::string> cells;
  while (!cursor.empty()) cells.push_back(ReadTextField(cursor));
  EXPECT_EQ(cells, (std::vector<std::string>{"key", "", "value", "q"}));
}

TEST(SplitStringTest, PiecesAndEnds) {
  std::vector<std::string> out{"stale"};
  SplitString("", ',', out);
  EXPECT_TRUE(out.empty());
  SplitString("a,b", ',', out);
  EXPECT_EQ(out, (std::vector<std::string>{"a", "b"}));
  SplitString("a,,b", ',', out);
  EXPECT_EQ(out, (std::vector<std::string>{"a", "", "b"}));
  SplitString(",a", ',', out);
  EXPECT_EQ(out, (std::vector<std::string>{"", "a"}));
  SplitString("a,", ',', out);  // no empty last piece
  EXPECT_EQ(out, (std::vector<std::string>{"a"}));
  SplitString(",", ',', out);
  EXPECT_EQ(out, (std::vector<std::string>{""}));
}

TEST(DungeonDataNormalizeTest, Lines) {
  EXPECT_EQ(SDungeonData::NormalizeLine("//comment\tx"), "");
  EXPECT_EQ(SDungeonData::NormalizeLine("a\tb"), "a\tb");
  EXPECT_EQ(SDungeonData::NormalizeLine("a\t\t"), "a");           // trailing TABs go
  EXPECT_EQ(SDungeonData::NormalizeLine("a\t\tb"), "a\t\tb");     // inner empty cells stay
  EXPECT_EQ(SDungeonData::NormalizeLine("a//x\tb//y"), "a\tb");
  EXPECT_EQ(SDungeonData::NormalizeLine("\t//x\tb"), "\t\tb");     // first cell stays empty
  EXPECT_EQ(SDungeonData::NormalizeLine("\"a\tb\"\tc"), "\"a\tb\"\tc");
  EXPECT_EQ(SDungeonData::NormalizeLine("a\nb"), "a\tb");
}

TEST(DungeonDataNameTest, OnlyOnePathComponent) {
  EXPECT_TRUE(SDungeonData::IsSafeDungeonName("abc"));
  EXPECT_TRUE(SDungeonData::IsSafeDungeonName("a.b"));
  // "ソ" is 0x83 0x5C in CP932: its trail byte is no separator.
  EXPECT_TRUE(SDungeonData::IsSafeDungeonName("\x83\x5C" "x"));
  for (const char* bad : {"", ".", "..", "a\\b", "a/b", "c:x", "..x", "x/..", "\\abs"}) {
    EXPECT_FALSE(SDungeonData::IsSafeDungeonName(bad)) << bad;
  }
  EXPECT_FALSE(SDungeonData::IsSafeDungeonName(std::string("a\0b", 3)));
}

}  // namespace

namespace {

// The line rebuilt from its cells as the tables have always done it: each cell read with its
// quotes, joined by single TABs, the trailing TABs dropped.
std::string NormalizeByCells(std::string_view line) {
  if (line.size() >= 2 && line[0] == '/' && line[1] == '/') return std::string();
  std::string out;
  std::string_view cursor = line;
  bool first = true;
  while (!cursor.empty()) {
    const std::string cell = ReadTextField(cursor, true);
    if (!first) out.push_back('\t');
    out += cell;
    first = false;
  }
  while (!out.empty() && out.back() == '\t') out.pop_back();
  return out;
}

TEST(DungeonDataNormalizeTest, EveryShortLineAsItsCellsRebuiltGiveIt) {
  // Every line of up to five pieces over the bytes that end, quote or comment a cell, a
  // CR, a CP932 pair and plain text.
  const std::vector<std::string> pieces = {"a", "\t", "\"", "/", "\n", std::string(1, '\0'),
                                           "\r", "\x83\x5C", "bc"};
  std::vector<std::string> lines = {""};
  size_t from = 0;
  for (int length = 1; length <= 5; ++length) {
    const size_t to = lines.size();
    for (size_t i = from; i < to; ++i)
      for (const std::string& piece : pieces) lines.push_back(lines[i] + piece);
    from = to;
  }
  size_t differ = 0;
  for (const std::string& line : lines) {
    if (SDungeonData::NormalizeLine(line) == NormalizeByCells(line)) continue;
    if (++differ <= 5) ADD_FAILURE() << "line of " << line.size() << " bytes differs";
  }
  EXPECT_EQ(differ, 0u);
}

}  // namespace

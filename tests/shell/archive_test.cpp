/*
 * The tests store values into a byte buffer, switch the same object to loading and compare what
 * comes back, with a few checks on the exact bytes in between. SetStoring(false) makes reading
 * begin at the front of what was stored, so loads have to follow the order of the stores. A second
 * group puts short or false data straight into the buffer and expects the failure flag to rise
 * while the receiving values stay as they were. The last ones cover nested archives, files on disk
 * and records that load whole or not at all.
 */
#include "shell/archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/file.h"
#include "support/temp_dir.h"

namespace {

// Holds a field for each kind of value the round trip covers. Serialize runs for both storing and
// loading, so the order of its calls is the byte layout; a field added to the struct has to be
// added there too, and to the comparisons in the round trip test.
struct SSample : IArchive {
  int32_t i32 = 0;
  uint32_t u32 = 0;
  int16_t i16 = 0;
  uint16_t u16 = 0;
  uint8_t u8 = 0;
  char c = 0;
  bool flag = false;
  int64_t i64 = 0;
  std::string text;
  std::vector<int32_t> ints;
  std::vector<std::string> strings;
  std::vector<bool> bools;
  std::vector<uint8_t> bytes;
  void Serialize(CSerialize& ar) override {
    ar.Serialize(i32).Serialize(u32).Serialize(i16).Serialize(u16).Serialize(u8);
    ar.Serialize(c).Serialize(flag).Serialize(i64).Serialize(text);
    ar.Serialize(ints).Serialize(strings).Serialize(bools).Serialize(bytes);
  }
};

// The values are picked so that a wrong width or sign shows: negative numbers, unsigned ones with
// the top bit set, a 64-bit number that does not fit 32 bits, an empty string among others, and
// bytes 0 and 255.
SSample Filled() {
  SSample s;
  s.i32 = -123456;
  s.u32 = 0xDEADBEEF;
  s.i16 = -2;
  s.u16 = 0xBEEF;
  s.u8 = 200;
  s.c = 'q';
  s.flag = true;
  s.i64 = -0x123456789ALL;
  s.text = "\x83\x5C\x95\x5C";  // CP932 pairs whose trail byte is "\"
  s.ints = {1, -1, 0x7FFFFFFF};
  s.strings = {"", "a", "bc"};
  s.bools = {true, false, true};
  s.bytes = {0, 255, 7};
  return s;
}

TEST(CSerializeTest, RecordRoundTripsThroughNestedOperation) {
  CSerialize ar;
  SSample out = Filled();
  uint32_t version = 7;
  ar.Serialize(version).Serialize(static_cast<IArchive&>(out));
  ar.SetStoring(false);
  EXPECT_FALSE(ar.IsStoring());
  SSample in;
  uint32_t v = 0;
  ar.Serialize(v).Serialize(static_cast<IArchive&>(in));
  EXPECT_FALSE(ar.IsFailed());
  EXPECT_EQ(v, 7u);
  EXPECT_EQ(in.i32, out.i32);
  EXPECT_EQ(in.u32, out.u32);
  EXPECT_EQ(in.i16, out.i16);
  EXPECT_EQ(in.u16, out.u16);
  EXPECT_EQ(in.u8, out.u8);
  EXPECT_EQ(in.c, out.c);
  EXPECT_EQ(in.flag, out.flag);
  EXPECT_EQ(in.i64, out.i64);
  EXPECT_EQ(in.text, out.text);
  EXPECT_EQ(in.ints, out.ints);
  EXPECT_EQ(in.strings, out.strings);
  EXPECT_EQ(in.bools, out.bools);
  EXPECT_EQ(in.bytes, out.bytes);
  // Nothing may be left over: a field that read too few bytes at the very end would show here.
  EXPECT_EQ(ar.Remaining(), 0u);
}

TEST(CSerializeTest, ByteLayoutIsLittleEndianWithoutPadding) {
  CSerialize ar;
  int32_t a = 0x01020304;
  int16_t b = -2;
  bool t = true;
  std::string s = "hi";
  std::string e;
  std::vector<int32_t> none;
  std::vector<int16_t> shorts = {0x0102};
  ar.Serialize(a).Serialize(b).Serialize(t).Serialize(s).Serialize(e).Serialize(none).Serialize(shorts);
  // The int gives 4 3 2 1, the short -2 is 0xFFFE and gives FE FF, and the bool takes one byte.
  // "hi" ends with a zero, the empty string is just a zero, and the empty vector is a four-byte
  // count of 0. The last vector is the count 1 and then 0x0102 as 2 1. That makes 21 bytes.
  std::vector<uint8_t> expected = {4, 3, 2, 1, 0xFE, 0xFF, 1, 'h', 'i', 0, 0, 0, 0, 0, 0,
                                   1, 0, 0, 0, 2, 1};
  EXPECT_EQ(ar.GetBuffer(), expected);
}

TEST(CSerializeTest, LoadingShrinksAVectorToTheStoredCount) {
  CSerialize ar;
  std::vector<uint32_t> two = {5, 6};
  ar.Serialize(two);
  ar.SetStoring(false);
  // The target starts longer than the stored data, so leftovers would show: five elements must
  // become the two stored ones.
  std::vector<uint32_t> many = {1, 2, 3, 4, 5};
  ar.Serialize(many);
  EXPECT_EQ(many, (std::vector<uint32_t>{5, 6}));
}

TEST(CSerializeTest, EmbeddedNulIsStoredOnlyUpToTheNul) {
  CSerialize ar;
  // The explicit length 5 is needed, since a string built from the literal alone would already
  // stop at the zero.
  std::string s("ab\0cd", 5);
  int32_t after = 42;
  ar.Serialize(s).Serialize(after);
  // Three bytes for "ab" and its terminator, four for the int; "cd" is not stored. Writing it
  // would make the loader take 'c' as the start of the next value.
  EXPECT_EQ(ar.GetBuffer().size(), 3u + 4u);
  ar.SetStoring(false);
  std::string back;
  int32_t afterBack = 0;
  ar.Serialize(back).Serialize(afterBack);
  EXPECT_EQ(back, "ab");
  EXPECT_EQ(afterBack, 42);  // the stream stays in step
}

TEST(CSerializeTest, ReadingPastTheEndFailsAndKeepsValues) {
  CSerialize ar;
  // Three bytes are one short of an int32_t, so the load fails as a whole instead of filling part
  // of the value.
  ar.GetBuffer() = {1, 2, 3};
  ar.SetStoring(false);
  int32_t v = 77;
  ar.Serialize(v);
  EXPECT_TRUE(ar.IsFailed());
  EXPECT_EQ(v, 77);
  uint8_t b = 9;
  ar.Serialize(b);  // once failed, later loads leave their values alone
  EXPECT_EQ(b, 9);
}

TEST(CSerializeTest, StringWithoutTerminatorFails) {
  CSerialize ar;
  ar.GetBuffer() = {'a', 'b'};
  ar.SetStoring(false);
  std::string s = "keep";
  // The two letters run to the end of the buffer without a zero. The string is replaced after its
  // terminator has been found, so "keep" stays.
  ar.Serialize(s);
  EXPECT_TRUE(ar.IsFailed());
  EXPECT_EQ(s, "keep");
}

TEST(CSerializeTest, LyingCountsFailWithoutHugeAllocation) {
  // Counts of 4 billion elements followed by a few bytes: each must be refused from the
  // bytes left, before any container grows.
  const std::vector<uint8_t> lying = {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7};
  {
    CSerialize ar;
    ar.GetBuffer() = lying;
    ar.SetStoring(false);
    std::vector<int32_t> v = {1};
    ar.Serialize(v);
    EXPECT_TRUE(ar.IsFailed());
    EXPECT_EQ(v, (std::vector<int32_t>{1}));
  }
  {
    CSerialize ar;
    ar.GetBuffer() = lying;
    ar.SetStoring(false);
    std::vector<std::string> v = {"x"};
    ar.Serialize(v);
    EXPECT_TRUE(ar.IsFailed());
    EXPECT_EQ(v.size(), 1u);
  }
  {
    CSerialize ar;
    ar.GetBuffer() = lying;
    ar.SetStoring(false);
    std::vector<bool> v;
    ar.Serialize(v);
    EXPECT_TRUE(ar.IsFailed());
    EXPECT_TRUE(v.empty());
  }
  {
    // A count that fits the bytes but whose strings run out mid-way.
    CSerialize ar;
    // The count 3 passes a test against the three bytes left, as a string needs at least its
    // terminator. "a" then loads and 'b' has no end, so the failure comes after one good element,
    // and the old vector must still be there.
    ar.GetBuffer() = {3, 0, 0, 0, 'a', 0, 'b'};
    ar.SetStoring(false);
    std::vector<std::string> v = {"old"};
    ar.Serialize(v);
    EXPECT_TRUE(ar.IsFailed());
    EXPECT_EQ(v, (std::vector<std::string>{"old"}));
  }
  {
    // Eight bytes of shorts can hold four, not five.
    CSerialize ar;
    ar.GetBuffer() = {5, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0};
    ar.SetStoring(false);
    std::vector<int16_t> v;
    ar.Serialize(v);
    EXPECT_TRUE(ar.IsFailed());
  }
}

// An archive stored in another one carries its state along, so the copy comes out in storing mode
// like the original. The buffer part is a count of 4 and the four bytes of x; one byte for the
// flag and four for the position make 13 in total. Switching the outer one back to storing empties
// its buffer for new data.
TEST(CSerializeTest, NestedArchiveAndStoringSwitches) {
  CSerialize inner;
  int32_t x = 5;
  inner.Serialize(x);
  CSerialize outer;
  outer.Serialize(inner);
  // The buffer as a byte vector, the storing flag, the read position.
  EXPECT_EQ(outer.GetBuffer(), (std::vector<uint8_t>{4, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 0}));
  outer.SetStoring(false);
  CSerialize copy;
  outer.Serialize(copy);
  EXPECT_EQ(copy.GetBuffer(), inner.GetBuffer());
  EXPECT_TRUE(copy.IsStoring());
  outer.SetStoring(true);
  EXPECT_TRUE(outer.GetBuffer().empty());
  outer.Serialize(x);
  outer.Clear();
  EXPECT_TRUE(outer.GetBuffer().empty());
  EXPECT_TRUE(outer.IsStoring());
}

TEST(CSerializeTest, SaveAndLoadFile) {
  testsupport::TempDir dir;
  SetBaseFolder(dir.path().string());
  CSerialize ar;
  std::string s = "save me";
  ar.Serialize(s);
  // An empty name is refused and must not leave a file behind, which is why the folder is checked
  // to be empty next.
  EXPECT_EQ(ar.SaveFile(""), 1);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  ASSERT_EQ(ar.SaveFile("save\\x.bin"), 1);  // the folder does not exist
  std::filesystem::create_directory(dir.path() / "save");
  ASSERT_EQ(ar.SaveFile("save\\x.bin"), 0);
  EXPECT_EQ(dir.Read("save/x.bin"), std::string("save me\0", 8));

  CSerialize in;
  // The two bytes stand for data already in the buffer: a load that finds no file must not drop
  // them.
  in.GetBuffer() = {9, 9};
  EXPECT_EQ(in.LoadFile("save/missing.bin"), 1);
  EXPECT_EQ(in.GetBuffer(), (std::vector<uint8_t>{9, 9}));
  ASSERT_EQ(in.LoadFile("save/x.bin"), 0);
  EXPECT_TRUE(in.IsStoring());  // LoadFile leaves the mode to the caller
  in.SetStoring(false);
  std::string back;
  in.Serialize(back);
  EXPECT_EQ(back, "save me");
}

// LoadRecord returns 0 when the whole record was read and 1 otherwise. The three bytes cut off are
// the contents of the last vector, whose count still says 3, so the fields before it are readable
// and the failure comes at the very end. The target must keep its old fields even then.
TEST(CSerializeTest, LoadRecordIsAllOrNothing) {
  CSerialize ar;
  SSample full = Filled();
  ar.Serialize(static_cast<IArchive&>(full));
  std::vector<uint8_t> whole = ar.GetBuffer();

  // Cut inside the vectors: the early fields would load, but the record must not change.
  // GCC 12 false positive: it takes the record for shorter than the three bytes cut off.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
  ar.GetBuffer().assign(whole.begin(), whole.end() - 3);
#pragma GCC diagnostic pop
  ar.SetStoring(false);
  SSample target;
  target.text = "untouched";
  target.i32 = 5;
  EXPECT_EQ(ar.LoadRecord(target), 1);
  EXPECT_EQ(target.text, "untouched");
  EXPECT_EQ(target.i32, 5);

  // The full buffer is put back and loading mode set anew before the second try.
  ar.GetBuffer() = whole;
  ar.SetStoring(false);
  ASSERT_EQ(ar.LoadRecord(target), 0);
  EXPECT_EQ(target.text, full.text);
  EXPECT_EQ(target.bytes, full.bytes);
  // Not in loading mode: nothing is read.
  ar.SetStoring(true);
  EXPECT_EQ(ar.LoadRecord(target), 1);
}

enum class ETestKind : uint16_t { kA = 1, kB = 0x1234 };

TEST(CSerializeTest, EnumsAndFixedArrays) {
  CSerialize ar;
  ETestKind k = ETestKind::kB;
  int32_t arr[3] = {1, 2, 3};
  ar.Serialize(k).Serialize(arr);
  // The enum takes the two bytes of its underlying type. The array is three ints without a count
  // in front, since its length is fixed; a count would add four more bytes.
  EXPECT_EQ(ar.GetBuffer().size(), 2u + 12u);
  ar.SetStoring(false);
  ETestKind k2 = ETestKind::kA;
  int32_t arr2[3] = {};
  ar.Serialize(k2).Serialize(arr2);
  EXPECT_EQ(k2, ETestKind::kB);
  EXPECT_EQ(arr2[2], 3);
}

}  // namespace

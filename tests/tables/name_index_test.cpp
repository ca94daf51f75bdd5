/*
 * Checks a name index that turns a name into its place, and a text pool that hands out references.
 * The fixture owns the names and passes a callback with each call, so a place is a position in
 * names_. The cases cover repeats, the empty name, growth, reset, and references read back after
 * many later additions.
 */
#include "tables/name_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class NameIndexTest : public ::testing::Test {
 protected:
  auto NameOf() const {
    return [this](uint32_t place) { return std::string_view(names_[place]); };
  }
  void Add(const std::string& name) {
    // The name goes in first, so its place, size() - 1, can already be read through NameOf()
    // during the index call.
    names_.push_back(name);
    index_.Add(name, static_cast<uint32_t>(names_.size() - 1), NameOf());
  }
  uint32_t Find(const std::string& name) const { return index_.Find(name, NameOf()); }

  std::vector<std::string> names_;
  CNameIndex index_;
};

TEST_F(NameIndexTest, ARepeatedNameKeepsItsFirstPlace) {
  index_.Reset(4);
  Add("sword");
  Add("shield");
  Add("sword");
  EXPECT_EQ(0u, Find("sword"));
  EXPECT_EQ(1u, Find("shield"));
  EXPECT_EQ(CNameIndex::kNone, Find("swor"));
  EXPECT_EQ(CNameIndex::kNone, Find("swords"));
}

TEST_F(NameIndexTest, TheEmptyNameIsANameLikeAnyOther) {
  index_.Reset(2);
  EXPECT_EQ(CNameIndex::kNone, Find(""));
  Add("a");
  Add("");
  Add("");
  EXPECT_EQ(1u, Find(""));
  EXPECT_EQ(0u, Find("a"));
}

TEST_F(NameIndexTest, GrowsPastTheRoomMadeAndFindsEveryName) {
  CNameIndex never;
  EXPECT_EQ(CNameIndex::kNone, never.Find("x", NameOf()));  // never reset
  index_.Reset(0);
  for (int i = 0; i < 1000; ++i) Add("name" + std::to_string(i));
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(static_cast<uint32_t>(i), Find("name" + std::to_string(i))) << i;
  EXPECT_EQ(CNameIndex::kNone, Find("name1000"));
  // names_ still holds all 1000 names, so the miss below shows that Reset emptied the index
  // itself.
  index_.Reset(0);
  EXPECT_EQ(CNameIndex::kNone, Find("name1"));
}

TEST(TextPoolTest, TextsReadBackAfterLaterOnesMovedThePool) {
  CTextPool pool;
  const STextRef a = pool.Add("first text");
  const STextRef empty = pool.Add("");
  std::vector<STextRef> more;
  for (int i = 0; i < 500; ++i) more.push_back(pool.Add(std::string(40, static_cast<char>('a' + i % 26))));
  EXPECT_EQ("first text", pool.View(a));
  EXPECT_EQ("", pool.View(empty));
  EXPECT_EQ(std::string(40, 'c'), pool.View(more[2]));
  // 499 % 26 is 5, so this text is forty times 'f'.
  EXPECT_EQ(std::string(40, 'a' + 499 % 26), pool.View(more[499]));
}

}  // namespace

/*
 * Checks how pictures are found by number, loaded on first use, kept and dropped again. The first
 * tests give CImageLoader a fake load function and a ready-made file map, so slots and load counts
 * can be followed exactly. The later ones write real BMP files and lists into a temporary folder
 * and go through GetImage and CImageList. Both of these keep process-wide state, which the fixture
 * resets before or after each test so that no picture or list leaks into the next.
 */
#include "shell/image_loader.h"

#include "shell/file.h"
#include "shell/image_list.h"
#include "support/temp_dir.h"
#include "support/numbered_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Images named "n<number>" load as 2x2 planes filled with the number; a name starting
// with "bad" fails to load. Every load is recorded.
struct SFakeImages {
  std::vector<std::string> loads;
  // The returned function refers to this object, so the SFakeImages must outlive the loader that
  // uses it. The tests therefore declare it first.
  CImageLoader::LoadFunction Function() {
    return [this](const std::string& name, platform::CPlane& plane) {
      loads.push_back(name);
      // This test has to precede the number parsing: "bad100" contains no 'n', and stoul would
      // throw on it.
      if (name.find("bad") != std::string::npos) return 1;
      // The loader puts "data\image\" in front of the name. That prefix has no 'n', so the first
      // one found starts the number: "data\image\n2" gives 2.
      const uint32_t value = static_cast<uint32_t>(std::stoul(name.substr(name.find('n') + 1)));
      plane.Create(2, 2, value);
      return 0;
    };
  }
};

// Both ends are included; with from > to the map is empty.
std::map<int, std::string> NumberedFiles(int from, int to) {
  std::map<int, std::string> files;
  for (int n = from; n <= to; ++n) files[n] = testsupport::NumberedName("n", n);
  return files;
}

TEST(CImageLoaderTest, ParseListSkipsCommentsEmptyLinesAndLinesWithoutNumbers) {
  std::map<int, std::string> files;
  CImageLoader::ParseList(
      "// comment, 1\r\n"
      "\r\n"
      "nonumber.bmp\r\n"
      "comma_no_digit.bmp, x\r\n"
      ",3\r\n"
      "title.bmp , 7\r\n"
      "second.bmp,7\r\n"
      "main\\a.bmp,\t+12 trailing\r\n"
      "neg.bmp, -4\r\n"
      "lone\rcr.bmp,5\r\n"
      "last.bmp,10000",
      files);
  // The first line for a number wins, so 7 stays "title.bmp " with its space before the comma.
  // Blanks before a number and text after it are ignored, a sign is accepted, a lone CR belongs to
  // the name, and the last line needs no line break.
  std::map<int, std::string> expected{{7, "title.bmp "},     {12, "main\\a.bmp"}, {-4, "neg.bmp"},
                                      {5, "lone\rcr.bmp"}, {10000, "last.bmp"}};
  EXPECT_EQ(files, expected);
}

TEST(CImageLoaderTest, UnknownNumberGivesEmptyPlaneAndUsesNoSlot) {
  SFakeImages fake;
  CImageLoader loader(NumberedFiles(1, 3), fake.Function());
  EXPECT_TRUE(loader.GetPlane(99).IsEmpty());
  EXPECT_EQ(loader.GetCachedCount(), 0u);
  EXPECT_TRUE(fake.loads.empty());
}

TEST(CImageLoaderTest, LoadsFromImageFolderOnceAndKeepsTheColourKey) {
  SFakeImages fake;
  CImageLoader loader(NumberedFiles(1, 3), fake.Function());
  platform::CPlane& a = loader.GetPlane(2);
  EXPECT_EQ(a.GetPixel(1, 1), 2u);
  EXPECT_EQ(a.GetColorKey(), 0xFF00FFu);
  loader.GetPlane(2);
  // Two requests led to one load, and the folder was added to the name.
  EXPECT_EQ(fake.loads, (std::vector<std::string>{"data\\image\\n2"}));
}

TEST(CImageLoaderTest, SixtyFifthImageEvictsTheLeastRecentlyUsed) {
  SFakeImages fake;
  CImageLoader loader(NumberedFiles(1, 70), fake.Function());
  for (int n = 1; n <= 64; ++n) {
    loader.GetPlane(n);
    // Image n sits in slot n - 1, which the slot numbers expected below build on.
    EXPECT_EQ(loader.GetSlot(n), n - 1) << "while fewer than 64 are cached, slots fill in order";
  }
  // Touch image 1 again: image 2 becomes the least recently used.
  loader.GetPlane(1);
  platform::CPlane& p65 = loader.GetPlane(65);
  EXPECT_EQ(p65.GetPixel(0, 0), 65u);
  EXPECT_FALSE(loader.IsCached(2));
  EXPECT_EQ(loader.GetSlot(65), 1) << "65 takes the slot image 2 had";
  EXPECT_EQ(loader.GetCachedCount(), 64u);
  // Image 2 again takes the slot of the next least recently used, image 3.
  fake.loads.clear();
  EXPECT_EQ(loader.GetPlane(2).GetPixel(0, 0), 2u);
  EXPECT_EQ(fake.loads.size(), 1u) << "an evicted image is loaded again";
  EXPECT_FALSE(loader.IsCached(3));
  EXPECT_EQ(loader.GetSlot(2), 2);
  // The repeated request for image 1 protected it through two evictions, although it was loaded
  // first.
  EXPECT_TRUE(loader.IsCached(1));
}

TEST(CImageLoaderTest, FailedLoadLeavesTheSlotEmptyNotAnEarlierPicture) {
  SFakeImages fake;
  auto files = NumberedFiles(1, 64);
  // 100 is in the map, so this is a failed load and not an unknown number; the latter would take
  // no slot.
  files[100] = "bad100";
  CImageLoader loader(files, fake.Function());
  for (int n = 1; n <= 64; ++n) loader.GetPlane(n);
  // Image 1 is the least recently used; the failing image takes its slot.
  platform::CPlane& failed = loader.GetPlane(100);
  // Slot 0 held the plane of image 1 until now. If the failure did not clear it, number 100 would
  // show that picture.
  EXPECT_TRUE(failed.IsEmpty());
  EXPECT_TRUE(loader.IsCached(100)) << "the number stays cached";
  EXPECT_EQ(loader.GetSlot(100), 0);
}

TEST(CImageLoaderTest, ReleaseAllKeepsTheListAndReloadsOnNextUse) {
  SFakeImages fake;
  CImageLoader loader(NumberedFiles(1, 3), fake.Function());
  loader.GetPlane(1);
  loader.GetPlane(3);
  loader.ReleaseAll();
  EXPECT_EQ(loader.GetCachedCount(), 0u);
  EXPECT_EQ(loader.GetFileMap().size(), 3u);
  EXPECT_EQ(loader.GetPlane(3).GetPixel(0, 0), 3u);
  // Image 3 was in slot 1 before the release. Slots fill from 0 again, so it now gets the first.
  EXPECT_EQ(loader.GetSlot(3), 0);
  EXPECT_EQ(fake.loads.size(), 3u);
}

TEST(GetImageTest, ModesReleaseAndDestroyTheProcessWideLoader) {
  SFakeImages fake;
  // The process-wide holder takes ownership of the loader, whose load function still points at the
  // local `fake`. The GetImage(0, 1) at the end drops the loader while `fake` is alive.
  SetImageLoader(std::make_unique<CImageLoader>(NumberedFiles(1, 2), fake.Function()));
  EXPECT_EQ(GetImage(1).GetPixel(0, 0), 1u);
  // Mode 2 gives an empty plane even though number 1 is in the list.
  EXPECT_TRUE(GetImage(1, 2).IsEmpty());
  EXPECT_EQ(GetImage(1).GetPixel(0, 0), 1u);
  EXPECT_EQ(fake.loads.size(), 2u) << "mode 2 released the picture, so it was loaded again";
  EXPECT_TRUE(GetImage(0, 1).IsEmpty());
  EXPECT_EQ(fake.loads.size(), 2u);
}

}  // namespace

namespace {

// A 1x1 24-bit BMP of one colour.
std::string OnePixelBmp(uint8_t r, uint8_t g, uint8_t b) {
  // The string starts as zeros, so fields not set below, such as the compression, are already
  // right. 58 bytes are 54 of headers and one row of 3 colour bytes padded to 4.
  std::string f(58, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<char>(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, 58);
  put32(10, 54);
  put32(14, 40);
  put32(18, 1);
  put32(22, 1);
  f[26] = 1;
  f[28] = 24;
  put32(34, 4);
  // BMP stores blue first.
  f[54] = static_cast<char>(b);
  f[55] = static_cast<char>(g);
  f[56] = static_cast<char>(r);
  return f;
}

class ImageFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drops a loader left by an earlier test, which would still hold that test's list.
    GetImage(0, 1);
    SetBaseFolder(dir.path().string() + "/");
    dir.Write("data/image/main/red.bmp", OnePixelBmp(255, 0, 0));
    dir.Write("data/image/main/blue.bmp", OnePixelBmp(0, 0, 255));
    // List entries are relative to data/image and use backslashes, even where the files are
    // written with forward slashes.
    dir.Write("data/image/main/list.txt", "main\\red.bmp,7\r\n");
  }
  // Runs before `dir` is destroyed, so neither the loader nor the image list outlives the folder
  // it reads from.
  void TearDown() override {
    GetImage(0, 1);
    CImageList::DestroyInstance();
  }
  testsupport::TempDir dir;
};

TEST_F(ImageFilesTest, ListIsReadOncePerLoaderAndAgainAfterMode1) {
  // The mask leaves out the top byte, so just the colour is compared.
  EXPECT_EQ(GetImage(7).GetPixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  dir.Write("data/image/main/list.txt", "main\\blue.bmp,7\r\n");
  GetImage(0, 2);
  EXPECT_EQ(GetImage(7).GetPixel(0, 0) & 0xFFFFFF, 0xFF0000u) << "releasing keeps the list";
  GetImage(0, 1);
  EXPECT_EQ(GetImage(7).GetPixel(0, 0) & 0xFFFFFF, 0x0000FFu) << "a new loader reads the list again";
}

TEST_F(ImageFilesTest, MissingFileLeavesAnEmptyPlane) {
  dir.Write("data/image/main/list.txt", "main\\red.bmp,7\r\nmain\\gone.bmp,8\r\n");
  // Number 8 is listed but its file is absent; 9 below is not listed at all. Both give an empty
  // plane, and the failure of 8 does not disturb 7.
  EXPECT_TRUE(GetImage(8).IsEmpty());
  EXPECT_FALSE(GetImage(7).IsEmpty());
  EXPECT_TRUE(GetImage(9).IsEmpty());
}

TEST_F(ImageFilesTest, SecondImageListLoadsOnDemandWithinItsLimit) {
  dir.Write("data/image2/red.bmp", OnePixelBmp(255, 0, 0));
  dir.Write("data/image2/blue.bmp", OnePixelBmp(0, 0, 255));
  dir.Write("data/image2/list2.txt", "red.bmp,1\r\nblue.bmp,2\r\n");
  CImageList& list = CImageList::GetInstance();
  EXPECT_EQ(list.GetPlane(1), nullptr) << "closed";
  list.SetFolder("data\\image2\\");
  list.SetListFile("list2.txt");
  // The argument is the number of pictures kept at once.
  EXPECT_EQ(list.Open(1), 0);
  platform::CPlane* red = list.GetPlane(1);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->GetPixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(red->GetColorKey(), 0xFF00FFu);
  // An unknown number gives a null pointer here, where GetImage would return an empty plane.
  EXPECT_EQ(list.GetPlane(3), nullptr);
  // Loading image 2 drops image 1 under the limit of 1, so `red` must not be used from here on.
  ASSERT_NE(list.GetPlane(2), nullptr);
  EXPECT_EQ(list.GetLoadedCount(), 1u) << "limit 1 keeps the latest only";
  list.ReleaseAll();
  EXPECT_EQ(list.GetLoadedCount(), 0u);
  EXPECT_NE(list.GetPlane(1), nullptr) << "the list survives a release";
  list.Close();
  EXPECT_EQ(list.GetPlane(1), nullptr);
}

}  // namespace

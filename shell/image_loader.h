// Numbered images: "data\image\main\list.txt" maps image numbers to files under
// "data\image\"; up to 64 of them stay loaded, the least recently used one making room
// for a 65th. GetImage is the one entry point the drawing code uses.
#pragma once

#include <array>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "platform/plane.h"

class CImageLoader {
 public:
  static constexpr int kSlots = 64;

  struct SImageInner {
    int32_t slot = -1;
    int32_t number = -1;
  };
  // Loads one image file (CP932 name) into the plane; 0 on success. A failure must leave
  // the plane empty.
  using LoadFunction = std::function<int(const std::string& name, platform::CPlane& plane)>;

  // Reads the list file once; it is not read again during the loader's life.
  CImageLoader();
  explicit CImageLoader(LoadFunction load);
  // A loader over a given number -> file map instead of the list file (tests, tools).
  CImageLoader(std::map<int, std::string> files, LoadFunction load);

  // The plane of image `number`; the empty plane for a number the list does not name.
  platform::CPlane& GetPlane(int number);
  // Releases every picture and forgets what is cached; the list stays.
  void ReleaseAll();

  // Inspection for tests and the debug display.
  bool IsCached(int number) const { return index_.count(number) != 0; }
  int GetSlot(int number) const;
  size_t GetCachedCount() const { return recency_.size(); }
  const std::map<int, std::string>& GetFileMap() const { return files_; }

  // Parses list text (lines ending CR LF) into number -> file name; the first line
  // naming a number wins.
  static void ParseList(const std::string& text, std::map<int, std::string>& out);
  // The default loader: reads the file through the file layer (plain or pack) and
  // decodes it.
  static int LoadImageFile(const std::string& name, platform::CPlane& plane);

 private:
  std::list<SImageInner> recency_;  // most recently used first
  std::map<int, std::list<SImageInner>::iterator> index_;
  std::map<int, std::string> files_;
  std::array<platform::CPlane, kSlots> planes_;
  LoadFunction load_;
};

// Image access by number. Mode 0: the plane of `number` (the loader is made on first
// use). Mode 1: destroys the loader (the next mode-0 call reads the list again). Mode 2:
// releases every loaded picture so each is loaded again on its next use. Modes 1 and 2
// return the empty plane, which draws nothing.
platform::CPlane& GetImage(int number, int mode = 0);
// Replaces the process-wide loader (tests, tools); GetImage then uses it until mode 1.
void SetImageLoader(std::unique_ptr<CImageLoader> loader);

// A second numbered image list ("data\image2\list2.txt" in the game) with its own cache.
// The frame loop opens it at start-up and closes it at shutdown; the scene factory empties
// its cache whenever a scene is made.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "platform/plane.h"
#include "shell/load_cache.h"

class CImageList {
 public:
  static CImageList& GetInstance();
  static void DestroyInstance();

  CImageList() = default;

  // Store the strings; when the list is open the new folder / list file is read at once.
  void SetFolder(const std::string& folder);
  void SetListFile(const std::string& name);
  void SetColorKey(uint32_t key);
  // Reads folder + list file (numbered) and keeps at most `limit` pictures loaded.
  // Returns the list reader's result (0, 1 unreadable, 2 list ended at a bad line).
  int Open(int limit);
  void Close();
  bool IsOpen() const { return open_; }

  // The picture of a listed number, loaded on first use; null when not listed.
  platform::CPlane* GetPlane(int number);
  // Drops every loaded picture (the list stays).
  void ReleaseAll();
  size_t GetLoadedCount() const { return loaded_.size(); }
  const std::string& GetFolder() const { return folder_; }
  const std::string& GetListFile() const { return listFile_; }

 private:
  int ReadList();

  bool open_ = false;
  std::string folder_ = "data\\image\\";
  std::string listFile_ = "list.txt";
  uint32_t colorKey_ = platform::kDefaultColorKey;
  int limit_ = 0;
  CLoadCache cache_;
  std::list<int> recency_;  // most recently used first
  std::map<int, std::pair<std::unique_ptr<platform::CPlane>, std::list<int>::iterator>> loaded_;
};

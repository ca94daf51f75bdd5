/*
 * Serves pictures by list number, loading each on its first request and dropping the least
 * recently used one when a limit is reached. loaded_ owns the planes and stores each one's
 * position in recency_, so the two containers must change together. Open has to come before
 * GetPlane; changing the folder or list file while open drops all pictures and reads the list
 * again.
 */
#include "shell/image_list.h"

#include "shell/image_loader.h"

namespace {
std::unique_ptr<CImageList>& Instance() {
  static std::unique_ptr<CImageList> instance;
  return instance;
}
}  // namespace

// Only the game thread uses the list, so no lock is taken.
CImageList& CImageList::GetInstance() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<CImageList>();
  return *instance;
}

void CImageList::DestroyInstance() { Instance().reset(); }

void CImageList::SetFolder(const std::string& folder) {
  folder_ = folder;
  if (open_) ReadList();
}

void CImageList::SetListFile(const std::string& name) {
  listFile_ = name;
  if (open_) ReadList();
}

void CImageList::SetColorKey(uint32_t key) {
  colorKey_ = key;
  for (auto& [number, entry] : loaded_) entry.first->SetColorKey(key);
}

int CImageList::ReadList() {
  ReleaseAll();
  cache_.ClearEntries();
  cache_.SetFolder(folder_);
  return cache_.ReadListFile(folder_ + listFile_, true);
}

int CImageList::Open(int limit) {
  limit_ = limit;
  open_ = true;
  return ReadList();
}

void CImageList::Close() {
  ReleaseAll();
  cache_.ClearEntries();
  open_ = false;
}

platform::CPlane* CImageList::GetPlane(int number) {
  if (!open_) return nullptr;
  auto it = loaded_.find(number);
  if (it != loaded_.end()) {
    recency_.splice(recency_.begin(), recency_, it->second.second);
    return it->second.first.get();
  }
  const std::string* file = cache_.FindEntry(number);
  if (!file) return nullptr;
  // A limit of 0 or less means no bound. The plane dropped here is destroyed, so a pointer
  // GetPlane returned for it earlier is no longer valid.
  if (limit_ > 0 && loaded_.size() >= static_cast<size_t>(limit_)) {
    loaded_.erase(recency_.back());
    recency_.pop_back();
  }
  auto plane = std::make_unique<platform::CPlane>();
  // A failed load is stored as an empty plane, so the file is not tried again until its entry is
  // dropped.
  if (CImageLoader::LoadImageFile(*file, *plane) != 0) plane->Release();
  plane->SetColorKey(colorKey_);
  recency_.push_front(number);
  auto& entry = loaded_[number];
  entry.first = std::move(plane);
  entry.second = recency_.begin();
  return entry.first.get();
}

void CImageList::ReleaseAll() {
  loaded_.clear();
  recency_.clear();
}

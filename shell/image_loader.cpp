/*
 * Maps image numbers to files and keeps the loaded pictures in a fixed array of planes. GetImage
 * reaches the process-wide loader, whose GetPlane looks in the cache first, then in the file map,
 * and loads through a replaceable function. recency_ orders the cached numbers and index_ points
 * into it, so every insertion or eviction touches both. The planes stay at the same address for
 * the loader's life, but a returned reference shows another picture once its slot is reused.
 */
#include "shell/image_loader.h"

#include <memory>

#include "shell/file.h"
#include "shell/image_decoder.h"

namespace {

const char kListFile[] = "data\\image\\main\\list.txt";
const char kImageFolder[] = "data\\image\\";

std::unique_ptr<CImageLoader>& Loader() {
  static std::unique_ptr<CImageLoader> loader;
  return loader;
}

platform::CPlane& EmptyPlane() {
  static platform::CPlane empty;
  // Nobody may leave a picture in it: drawing the empty plane must draw nothing.
  if (!empty.IsEmpty()) empty.Release();
  return empty;
}

bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

}  // namespace

CImageLoader::CImageLoader() : CImageLoader(LoadFunction()) {}

// An empty function selects LoadImageFile. When the list cannot be read, files_ stays empty and
// GetPlane returns the empty plane for every number.
CImageLoader::CImageLoader(LoadFunction load) : load_(load ? std::move(load) : LoadFunction(&LoadImageFile)) {
  CFile file;
  if (file.Read(kListFile) != 0) return;
  const uint8_t* p = file.GetMemory();
  ParseList(std::string(reinterpret_cast<const char*>(p), file.GetSize()), files_);
}

void CImageLoader::ParseList(const std::string& text, std::map<int, std::string>& out) {
  // Lines end only at CR LF; a lone CR or LF belongs to the line.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 2;
    if (line.empty() || line.compare(0, 2, "//") == 0) continue;
    const size_t comma = line.find(',');
    std::string name = line.substr(0, comma);
    // Without a comma the name above is the whole line, so both conditions are needed to drop such
    // a line. A good line such as "a.bmp, 12" maps 12 to "a.bmp"; whatever follows the digits is
    // ignored.
    if (name.empty() || comma == std::string::npos) continue;
    size_t i = comma + 1;
    while (i < line.size() && IsBlank(line[i])) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    if (i >= line.size() || line[i] < '0' || line[i] > '9') continue;
    long long value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
      // Absurdly long digit runs saturate instead of overflowing.
      if (value < 100000000000LL) value = value * 10 + (line[i] - '0');
    }
    if (negative) value = -value;
    // Saturated digit runs end here too, as they stop only at 100000000000 or more, far outside 32
    // bits.
    if (value > INT32_MAX || value < INT32_MIN) continue;
    out.emplace(static_cast<int>(value), std::move(name));  // the first line naming a number wins
  }
}

CImageLoader::CImageLoader(std::map<int, std::string> files, LoadFunction load)
    : files_(std::move(files)), load_(load ? std::move(load) : LoadFunction(&LoadImageFile)) {}

int CImageLoader::GetSlot(int number) const {
  auto it = index_.find(number);
  return it == index_.end() ? -1 : it->second->slot;
}

platform::CPlane& CImageLoader::GetPlane(int number) {
  auto cached = index_.find(number);
  if (cached != index_.end()) {
    // splice moves the node without copying it, so the iterator held in index_ stays valid.
    recency_.splice(recency_.begin(), recency_, cached->second);
    return planes_[recency_.front().slot];
  }
  auto file = files_.find(number);
  if (file == files_.end()) return EmptyPlane();

  int slot;
  if (recency_.size() >= static_cast<size_t>(kSlots)) {
    slot = recency_.back().slot;
    index_.erase(recency_.back().number);
    recency_.pop_back();
  } else {
    // Used slots are always 0 to size - 1, because an eviction hands its slot straight to the new
    // picture and ReleaseAll empties the whole list. With 5 pictures cached, slots 0 to 4 are
    // taken and 5 is next.
    slot = static_cast<int>(recency_.size());
  }
  platform::CPlane& plane = planes_[slot];
  // A failed load must never show the picture that used the slot before.
  plane.Release();
  // A failed load still takes a slot and counts as cached, so the file is not read again on every
  // draw; ReleaseAll or eviction gives it another try.
  if (load_(kImageFolder + file->second, plane) != 0) plane.Release();
  plane.SetColorKey(platform::kDefaultColorKey);
  recency_.push_front(SImageInner{slot, number});
  index_[number] = recency_.begin();
  return plane;
}

void CImageLoader::ReleaseAll() {
  for (auto& plane : planes_) plane.Release();
  recency_.clear();
  index_.clear();
}

platform::CPlane& GetImage(int number, int mode) {
  auto& loader = Loader();
  switch (mode) {
    case 0:
      if (!loader) loader = std::make_unique<CImageLoader>();
      return loader->GetPlane(number);
    case 1:
      // The planes go with the loader, so references from earlier mode 0 calls must not be used
      // after this.
      loader.reset();
      return EmptyPlane();
    case 2:
      if (loader) loader->ReleaseAll();
      return EmptyPlane();
    default:
      return EmptyPlane();
  }
}

void SetImageLoader(std::unique_ptr<CImageLoader> loader) { Loader() = std::move(loader); }

int CImageLoader::LoadImageFile(const std::string& name, platform::CPlane& plane) {
  plane.Release();
  CFile file;
  if (file.Read(name) != 0) return 1;
  SDecodedImage image;
  // The codes tell the stages apart: 1 unreadable file, 2 no usable picture, 3 refused by the
  // plane. The alpha flag is set only once the plane has taken the pixels.
  if (DecodeImage(file, image) != 0 || image.IsEmpty()) return 2;
  if (plane.Assign(image.width, image.height, std::move(image.pixels)) != 0) return 3;
  plane.SetHasAlpha(image.hasAlpha);
  return 0;
}

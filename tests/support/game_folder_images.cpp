/*
 * Turns the image list into a number-to-file map and installs a loader whose callback reads and
 * decodes one file per request.
 */
#include "game_folder_images.h"

#include <algorithm>
#include <memory>

#include "shell/image_decoder.h"
#include "shell/image_loader.h"
#include "support/file_bytes.h"

namespace testsupport {

namespace {

std::string ReadFile(const std::filesystem::path& path) { return ReadFileBytes(path); }

}  // namespace

std::map<int, std::string> InstallGameFolderImages() {
  const std::filesystem::path game(VELMIRA_GAME_DIR);
  const std::string list = ReadFile(game / "data" / "image" / "main" / "list.txt");
  std::map<int, std::string> files;
  // Returning here leaves any loader installed earlier in place.
  if (list.empty()) return files;
  CImageLoader::ParseList(list, files);
  // The callback keeps its own copy of the folder path because the loader outlives this call.
  SetImageLoader(std::make_unique<CImageLoader>(files, [game](const std::string& name, platform::CPlane& plane) {
    // The loader asks for a path under the game folder, with backslashes between names.
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const std::string bytes = ReadFile(game / relative);
    SDecodedImage image;
    // A missing or empty file answers 1, as a failed decode does.
    if (bytes.empty() ||
        DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "bmp", image) != 0)
      return 1;
    return plane.Assign(image.width, image.height, std::move(image.pixels));
  }));
  return files;
}

std::filesystem::path GameScreenshotFolder() {
  // "/b/game" gives "/b/screenshots"; with a trailing slash, parent_path would give "/b/game"
  // instead.
  const std::filesystem::path folder = std::filesystem::path(VELMIRA_GAME_DIR).parent_path() / "screenshots";
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace testsupport

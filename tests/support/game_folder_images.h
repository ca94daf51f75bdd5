// Installs an image loader that reads the numbered images the build generated into the
// game folder (VELMIRA_GAME_DIR), for drawing tests that check the real sheets and leave
// screenshots for review.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace testsupport {

// Reads the game folder's image list and installs a loader over it; answers the list
// (number -> file), empty when the generated images are missing. GetImage(0, 1) drops it.
std::map<int, std::string> InstallGameFolderImages();

// The folder beside the game folder where drawing tests leave their screenshots.
std::filesystem::path GameScreenshotFolder();

}  // namespace testsupport

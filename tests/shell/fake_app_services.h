// A stand-in for the application object in shell tests: installs itself as the services
// for its lifetime, with flags the test sets.
#pragma once

#include <set>

#include "shell/app_services.h"

namespace testsupport {

class CFakeAppServices : public IAppServices {
 public:
  CFakeAppServices() : previous_(GetAppServices()) { SetAppServices(this); }
  ~CFakeAppServices() override { SetAppServices(previous_); }

  bool IsDoubleSize() const override { return doubleSize; }
  bool IsDisplayChanged() const override { return displayChanged; }
  bool IsMinimized() const override { return minimized; }
  void GetDrawSize(int& width, int& height) const override {
    width = doubleSize ? 640 : 320;
    height = doubleSize ? 480 : 240;
  }
  const std::vector<std::string>& GetDroppedFiles() const override { return dropped; }
  void SetDroppedFiles(std::vector<std::string> files) override { dropped = std::move(files); }
  int32_t GetFrameCounter() const override { return frameCounter; }
  void RequestSpeedSettings() override {}
  void RequestSpeed(int) override {}
  void RequestJoypad() override {}
  void RequestKeyWindow() override {}
  void RequestVersionCheck() override {}
  void RequestExport(bool) override {}
  void SetPlayDataExport(const std::string&, bool) override {}
  bool IsKeyPushed(int key) override { return pushedKeys.count(key) != 0; }
  void SetKeyHelpPage(int page) override { helpPages.push_back(page); }
  std::set<uint16_t>& GetMonsterDictionary() override { return monsters; }
  std::set<uint16_t>& GetItemDictionary() override { return items; }

  bool doubleSize = false;
  bool displayChanged = false;
  bool minimized = false;
  int32_t frameCounter = 0;
  std::vector<std::string> dropped;
  std::set<uint16_t> monsters, items;
  // Virtual keys that read as pushed while listed.
  std::set<int> pushedKeys;
  // Every key help page asked for, oldest first.
  std::vector<int> helpPages;

 private:
  IAppServices* previous_;
};

}  // namespace testsupport

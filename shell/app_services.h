// What the code below the application object needs of it: the display flags, the dropped
// files, the frame counter, the request flags and the dictionary sets. The application
// object implements this and installs itself while its frame loop runs; lower folders call
// GetAppServices() and never include the application's header.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class IAppServices {
 public:
  virtual ~IAppServices() = default;

  // Display: the game draws its 320x240 screen doubled when this is on.
  virtual bool IsDoubleSize() const = 0;
  // True for one drawn frame after the display format or the full-screen state changed.
  virtual bool IsDisplayChanged() const = 0;
  virtual bool IsMinimized() const = 0;
  // The logical drawing size scenes lay out for: 320x240 or 640x480.
  virtual void GetDrawSize(int& width, int& height) const = 0;

  // Full paths of the files last dropped on the window (UTF-8 paths as the OS gave them,
  // converted to CP932).
  virtual const std::vector<std::string>& GetDroppedFiles() const = 0;
  virtual void SetDroppedFiles(std::vector<std::string> files) = 0;
  // Incremented once per loop turn; mixed into seeds.
  virtual int32_t GetFrameCounter() const = 0;

  // Requests, carried out once on the next frame by the frame loop.
  virtual void RequestSpeedSettings() = 0;
  virtual void RequestSpeed(int doubleSpeed) = 0;
  virtual void RequestJoypad() = 0;
  virtual void RequestKeyWindow() = 0;
  virtual void RequestVersionCheck() = 0;
  virtual void RequestExport(bool total) = 0;
  virtual void SetPlayDataExport(const std::string& fileName, bool totalAvailable) = 0;

  // Edge-triggered key state (Windows virtual-key code): true once per press while the
  // game window has the focus.
  virtual bool IsKeyPushed(int virtualKey) = 0;
  virtual void SetKeyHelpPage(int page) = 0;

  // Monster and item ids the player has seen.
  virtual std::set<uint16_t>& GetMonsterDictionary() = 0;
  virtual std::set<uint16_t>& GetItemDictionary() = 0;
};

// The running application's services; null outside the frame loop (tools, the editor,
// most unit tests).
IAppServices* GetAppServices();
// Installs (or with null removes) the services; the application object does this.
void SetAppServices(IAppServices* services);

// The command line text the game was started with when it named a replay file; empty
// otherwise. Stored once at start-up.
void SetStartupCommand(const std::string& text);
// Takes the start-up replay path once: a text beginning with a double quote is read as
// one quoted word (without its quotes), any other text whole. Empties the stored text.
std::string TakeStartupCommand();

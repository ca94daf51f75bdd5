// The function keys of a debug dungeon (its base table sets the debug flag): F5 a level,
// gold and magic; F6 an item by name beside the heroine; F8 the whole map; F9 a random
// item of the floor into the bag; F11 the next floor; F12 nineteen floors deeper. A key
// acts in the frame it is first seen held and again only after it was seen up; the
// latches are shared by every dungeon scene of the process.
#pragma once

#include <array>
#include <functional>
#include <string>

struct SGameResource;

class CDebugKeys {
 public:
  enum EKey { kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12, kKeyCount };
  enum class EAction { kNone, kLeaveFloor };

  // Whether the key is held now; the scene reads the platform's key state.
  std::function<bool(EKey)> isHeld;
  // The application's text dialog (16 characters at most); empty when cancelled.
  std::function<std::string()> askText;

  // The keys in their order F5, F6, F7, F8, F9, F10, F12, F11. A key that acts ends the
  // routine, except F9. kLeaveFloor asks the scene to leave the floor.
  EAction Run(SGameResource& game);

  // The latches live for the process; tests start from all released.
  static void ReleaseAll();

 private:
  // True in the frame the key is first seen held.
  bool Pushed(EKey key);
  void CreateNamedItem(SGameResource& game);
  void TakeFloorItem(SGameResource& game);
};

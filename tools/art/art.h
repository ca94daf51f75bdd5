// The floor, character and automap pictures of the image generator: each painter answers
// the finished sheets with their image numbers and file names under image/main.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/plane.h"

namespace art {

struct SSheet {
  int number;
  std::string file;
  platform::CPlane plane;
};

constexpr uint32_t kKey = 0xFF00FF;

// Terrain sheets 299, 300-319 and 330-334; room shadows and lamps 400-403; the shadow
// ellipses 404.
void AddFloorSheets(std::vector<SSheet>& out);
// Sprite sheets 480 + t for every type of the monster table text (UTF-8 source form) at
// `monsterTable`; the companions and shopkeepers in the heroine's 32 x 40 layout.
void AddCharacterSheets(std::vector<SSheet>& out, const std::filesystem::path& monsterTable);
// Weapon swing sheets 110 + o for the weapon overlays o = 0-45: eight rows (directions), four
// 64 x 64 columns from the raised weapon to the end of the blow.
void AddWeaponSheets(std::vector<SSheet>& out);
// The shield sheet 156: 20 x 20 frames, column = shield overlay (shield kind - 50), row =
// facing direction.
void AddShieldSheet(std::vector<SSheet>& out);
// The camp picture 12002 and the talk portraits 14000 + 20 i, each with its twin at N + 1.
void AddScenePictures(std::vector<SSheet>& out);
// The title picture's painting without the lettering, at 1 or 2 times 320 x 240.
platform::CPlane PaintTitle(int scale);
// The trap sheet 11: the 25 trap pictures, the falling stones and icicles, the snapped
// bear trap, the puff and the gust frames.
void AddTrapSheet(std::vector<SSheet>& out);
// Automap pieces 11000 and 11002 with their double-size twins.
void AddAutomapSheets(std::vector<SSheet>& out);

// Shared helpers.
void FillRect(platform::CPlane& p, int x, int y, int w, int h, uint32_t c);
uint32_t Mix(uint32_t a, uint32_t b, int weightB256);
uint32_t Scale(uint32_t c, int num, int den);
// A deterministic hash of a few integers (texture noise).
uint32_t Hash(int a, int b, int c = 0);
platform::CPlane Doubled(const platform::CPlane& src);
// A one-pixel rim of `ink` on the key pixels of the w x h frame at (x0, y0) that touch a
// drawn pixel of the frame side on.
void OutlineFrame(platform::CPlane& p, int x0, int y0, int w, int h, uint32_t ink);

}  // namespace art

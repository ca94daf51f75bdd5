// Effect objects: short animations anchored to a map cell (a falling stone, a gas cloud,
// an explosion, a flying item, a damage number). Handlers start one on a local
// SEffectObject (game/object_base.h) and append a copy to one of the game state's two
// effect lists; every frame each effect is stepped and erased when it reports its end.
// Effects never act on the game, except the bear-trap snap, which hides the trap of its
// cell while it runs.
//
// Fields as the effects use them: the cell (anchor), previousX/Y the second cell (target
// or start of a moving effect, or an accumulator), offsetX/Y the drawn pixel offset,
// motion[0] the lift, motion[1] the spare, frame the frame counter, frameCount the
// duration (0xFFFF: until the effect itself ends it), effectKind the kind 15..60,
// effectValue the parameter, targetId the owner, secondId the image (-1 none) and words
// the source rectangle.
#pragma once

#include <vector>

#include "game/object_base.h"
#include "platform/plane.h"

struct SGameResource;

namespace effects {

constexpr int kUntilDone = 0xFFFF;

// Sets the kind and cell, then the kind's set-up and its first step; a kind without a
// set-up here becomes kind 0 and ends on its first update.
void Start(SEffectObject& e, SGameResource& game, int kind, int x, int y);

void StartBolt(SEffectObject& e, SGameResource& game, int x, int y, int toX, int toY, int style);
void StartFrostBeam(SEffectObject& e, SGameResource& game, int x, int y, int toX, int toY);
void StartCloudTrail(SEffectObject& e, SGameResource& game, int x, int y, int toX, int toY,
                     int style);
void StartMagicBolt(SEffectObject& e, SGameResource& game, int x, int y, int toX, int toY,
                    int colour);
void StartItemDrop(SEffectObject& e, SGameResource& game, int x, int y, int toX, int toY,
                   int category, int kind, bool shortDrop);
void StartItemFlight(SEffectObject& e, SGameResource& game, int x, int y, int toX, int toY,
                     int category, int kind, int arrowDirection, int startFrame);
void StartItemScatter(SEffectObject& e, SGameResource& game, int x, int y, int toX, int toY,
                      int category, int kind);
void StartItemHop(SEffectObject& e, SGameResource& game, int x, int y, int toX, int toY,
                  int category, int kind);
void StartItemFlyAway(SEffectObject& e, SGameResource& game, int x, int y, int category,
                      int kind);
// piece 18 -> 19, 20 -> 21, 22 -> 23, 46 -> 46.
void StartFragment(SEffectObject& e, SGameResource& game, int piece, int angle,
                   bool characterOnCell, int x, int y);
// A piece thrown up from the cell at an angle (0-255): row n of the pictures of thrown
// pieces (a hatching egg's shell in three colours).
void StartThrownIcon(SEffectObject& e, SGameResource& game, int row, int angle, int x, int y);
void StartShatter(SEffectObject& e, SGameResource& game, int x, int y, int offsetX, int offsetY);
void StartSpiral(SEffectObject& e, SGameResource& game, int x, int y, int radius);
void StartSplash(SEffectObject& e, SGameResource& game, int variant, int x, int y);
// The gust of the blow-away trap: it comes from the first wall in `direction` (0-7) from the
// cell and blows back to the cell, 8 pixels a frame.
void StartGust(SEffectObject& e, SGameResource& game, int x, int y, int direction);
void StartPuff(SEffectObject& e, SGameResource& game, int x, int y, int direction);
void StartSoulFlash(SEffectObject& e, SGameResource& game, int x, int y, int toX, int toY);
void StartBurst(SEffectObject& e, SGameResource& game, int x, int y, int style);
// Lives 90 frames, 180 in double-speed mode.
void SetupNumberPopup(SEffectObject& e, SGameResource& game, int owner, int value, int colour,
                      bool big, bool doubleSpeed);

// One frame: 1 when the effect has ended (the caller erases it), else 0.
int Update(SEffectObject& e, SGameResource& game);
// The screen box of the effect this frame; false when it draws nothing.
bool GetScreenBox(const SEffectObject& e, const SGameResource& game, platform::Rect& box);

// One picture an effect draws this frame: a rectangle of a numbered image at a position of
// the logical screen, and how it is laid over what is there.
struct SPiece {
  enum class EMode {
    kKeyed,        // colour-keyed copy
    kGlow,         // the glow blit (keyed, with the source's own alpha)
    kBlend,        // keyed blend at `ratio`
    kOpaqueBlend,  // blend of every pixel at `ratio`, the key colour too
    kScaledBlend,  // keyed blend at `ratio`, the source stretched to width x height
  };
  EMode mode = EMode::kKeyed;
  int image = -1;
  platform::Rect source;
  int x = 0, y = 0;
  int ratio = 255;
  int width = 0, height = 0;
  // Images below 10000 are doubled by the blit in the double-size display; one with a
  // picture of its own at twice the size names it here, read with the source doubled.
  int doubleImage = -1;
};
// The pieces of the effect this frame, in drawing order; none when it shows nothing.
std::vector<SPiece> GetPieces(const SEffectObject& e, const SGameResource& game);
void Draw(SEffectObject& e, platform::CPlane& plane, const SGameResource& game);

}  // namespace effects

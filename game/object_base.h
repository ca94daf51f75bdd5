// Everything that stands on the floor grid and is drawn at a cell derives from
// SObjectBase: characters, effect objects and the thrown item. It keeps the cell, the
// previous cell, a pixel offset for smooth movement and an animation counter, and gives
// the screen position. SEffectObject adds the fields of a visual effect.
//
// Also here: the fixed-point sine and cosine of an 8-bit angle that the drawing code uses
// for circles, orbits and waves.
#pragma once

#include <cstdint>

#include "shell/blt_support.h"
#include "tables/no_id.h"

struct SObjectBase : public OrlendGameBase::CBltSupport {
  static constexpr int kCellSize = 32;

  SObjectBase() = default;
  SObjectBase(const SObjectBase& other);
  SObjectBase& operator=(const SObjectBase& other);
  ~SObjectBase() override = default;

  // Draws the object at a screen position; the base draws nothing.
  virtual int Draw(platform::CPlane& plane, int x, int y);
  virtual void GetScreenPosition(int& x, int& y, int scrollX, int scrollY) const;
  // The map object code: a character's roster kind, 9 for the thrown item, an effect's
  // kind.
  virtual int GetKind() const = 0;

  // A scratch plane of the object's own (copied with the object, never shared).
  platform::CPlane workPlane;

  int x = -1;
  int y = -1;
  int previousX = -1;
  int previousY = -1;
  int offsetX = 0;
  int offsetY = 0;
  int motion[2] = {0, 0};
  int frame = 0;
  int frameCount = 1;
};

struct SEffectObject : public SObjectBase {
  SEffectObject() = default;
  SEffectObject(const SEffectObject& other) = default;
  SEffectObject& operator=(const SEffectObject& other) = default;
  ~SEffectObject() override = default;

  // Per-kind drawing belongs to the turn engine's effects; this form draws nothing.
  int Draw(platform::CPlane& plane, int x, int y) override;
  int GetKind() const override { return effectKind; }

  int effectKind = 0;
  int effectValue = 0;
  uint16_t targetId = kNoId;
  int secondId = -1;
  int words[4] = {0, 0, 0, 0};
};

// The amplitude times the sine or cosine of an 8-bit angle (256 steps per turn), from the
// shared quarter-sine table; the mirrored quarters reflect the table without repeating its
// peak entry.
int SinFixed(int angle, int amplitude);
int CosFixed(int angle, int amplitude);

// The game state's own drawing (status line, pop-ups, map icons, portraits) and the
// talk-script player bound to the state's message window, portraits and heroine.
#include <cmath>

#include "game/game_resource.h"
#include "game/image_ids.h"
#include "game/screen_draw.h"
#include "platform/sjis.h"
#include "platform/text_plane.h"
#include "tables/no_id.h"

void SGameResource::DrawNumber(platform::CPlane& plane, int x, int y, int value, int digits, int row) {
  screen::DrawNumber(*this, plane, x, y, value, digits, row);
}

void SGameResource::DrawGauge(platform::CPlane& plane, int x, int y, int value, int maximum,
                              int top, int bottom) {
  screen::DrawGauge(*this, plane, x, y, value, maximum, top, bottom);
}

// Gathers the run's figures into a plain record and hands it to screen::DrawStatusLine. The live
// floor, sub-floor and magic give way together to those of endedRun while floor is 0 and an ended
// run is on record, so the line never mixes the two.
void SGameResource::DrawStatusLine(platform::CPlane& plane, const std::vector<platform::Rect>& covers) {
  if (showStatusLine == 0) return;
  const ICharacter& player = GetPlayer();
  const ICharacter* cb = FightingSide(player);
  screen::SStatusLine s;
  s.storageRun = IsStorageRun();
  // After the run went back to the base its goal and result screens still show where it ended.
  const bool ended = floor == 0 && endedRun.floor > 0;
  s.floor = ended ? endedRun.floor : floor;
  s.subFloor = ended ? endedRun.subFloor : subFloor;
  s.level = player.GetEffectiveLevel(*this, true);
  s.hp = player.GetHP();
  // Off the floor (the goal and result screens) she is still the one whose figures the line
  // shows: the maximum with her level and equipment, never the stored base below her HP.
  const ICharacter& shown = cb != nullptr ? *cb : player;
  s.maxHp = shown.GetMaxHP(*this);
  const double fullness = shown.GetFullness();
  // Rounds up, so 0.3 shows as 1 and the line reads 0 only once fullness is really used up. The
  // maximum below is cut down instead.
  s.fullness = static_cast<int>(std::ceil(fullness));
  s.maxFullness = static_cast<int>(player.GetMaxFullness());
  s.gold = gold;
  s.magicUsed = dungeonData.floor.magicUsed;
  s.magic = ended ? endedRun.magicPower : magicPower;
  // Blinking needs empty fullness and is tied to animationB: the flag is set while that counter is
  // at 7 or below.
  s.labelsBlink = fullness <= 0.0 && animationB <= 7;
  s.covers = covers;
  screen::DrawStatusLine(*this, plane, s);
  // The report keeps the figures as they were drawn, after the ended-run substitution, not the
  // live ones.
  ++drawReport.statusPasses;
  drawReport.statusHp = s.hp;
  drawReport.statusMaxHp = s.maxHp;
  drawReport.statusFloor = s.floor;
}

void SGameResource::DrawPopups(platform::CPlane& plane) {
  const ICharacter* cb = FightingSide(GetPlayer());
  // While she is blind or hallucinating the waiting pop-ups are dropped, not just skipped, so none
  // of them turns up late once the condition ends.
  if (cb != nullptr && (cb->Bad().blindness != 0 || cb->Bad().hallucination != 0)) {
    popups.clear();
    return;
  }
  for (const SPopup& p : popups) {
    screen::SPopupView view;
    // The order of values is fixed: cell x and y, image, the four edges of the source rectangle,
    // then the counter. Code that fills a pop-up must keep to it.
    view.cellX = p.values[0];
    view.cellY = p.values[1];
    view.image = p.values[2];
    view.source = platform::Rect{p.values[3], p.values[4], p.values[5], p.values[6]};
    view.counter = p.values[7];
    screen::DrawPopup(*this, plane, view, viewOriginX, viewOriginY);
  }
}

int SGameResource::DrawMapIcon(platform::CPlane& plane, int x, int y, int index, int sizeType) {
  return screen::DrawMapIcon(*this, plane, x, y, index, sizeType, animationA);
}

void SGameResource::DrawHeldItem(platform::CPlane& plane) {
  // The test of items has to come before Lower(), and a freed record ends the drawing, since
  // heldUpItem may still name an item that is gone.
  if (heldUpItem == kNoId || !items || items.Lower().IsFree(heldUpItem)) return;
  const int category = items.Lower().GetCategory(heldUpItem);
  if (category < 1 || category > 16) return;
  // The icon's cell of image 10 (one 32-pixel row per category), one cell above her.
  const ICharacter& player = GetPlayer();
  const int x = player.GetX() * SObjectBase::kCellSize - viewOriginX;
  const int y = player.GetY() * SObjectBase::kCellSize - viewOriginY;
  // Categories count from 1 and rows from 0: category 3 takes the rows from 64 to 96. The range
  // check above keeps 0 from giving a negative top.
  const platform::Rect icon{0, (category - 1) * 32, 32, category * 32};
  // Raised by 28 rather than 32 pixels, the icon overlaps the top 4 pixels of her cell.
  BltByIndex(plane, image::kIconSheet, x, y - 28, &icon);
}

void SGameResource::DrawCaption(platform::CPlane& plane) {
  if (caption.empty()) return;
  const int scale = IsDoubleSize() ? 2 : 1;
  // A band of half darkness across the screen under the status line, the text centred.
  constexpr int kTop = 40, kHeight = 20;
  // The band is passed in 320-wide units without the scale, while the font size and text position
  // are multiplied by it here.
  DarkenRect(plane, 0, kTop, 320, kHeight);
  platform::FontSpec font{SJ("ＭＳ ゴシック"), 14 * scale, 400};
  platform::TextStyle style;
  style.color = 0xFFFFFF;
  style.shadow = true;
  const int width = platform::MeasureText(caption, font);
  // At double size a caption 200 pixels wide starts at (640 - 200) / 2 = 220, and its top is at 43
  // * 2 = 86.
  platform::DrawText(plane, (320 * scale - width) / 2, (kTop + 3) * scale, caption, font, style);
}

void SGameResource::DrawPortraits(platform::CPlane& plane, bool withOutgoing) {
  portraitSlots.Draw(*this, plane, talkPicture, withOutgoing);
}

namespace {

// The script's view of the game state.
class CTalkHost : public ITalkScriptHost {
 public:
  explicit CTalkHost(SGameResource& game) : game_(game) {}
  void ShowDialogue(const std::string& line) override {
    // Starting a page first makes each line replace the one before it instead of being added
    // below.
    game_.messages.StartNewPage();
    game_.messages.AddWrappedText(line);
  }
  void SetPortrait(int slot, int image) override { game_.SetPortrait(slot, image); }
  void PlaySound(int number) override { game_.PlaySE(number); }
  bool InDungeon() const override { return !game_.dungeonName.empty(); }
  // The direction comes separately from the step, so a script can move her one way while she faces
  // another, or turn her with a step of 0, 0.
  void StepPlayer(int dx, int dy, int direction) override {
    ICharacter& player = game_.GetPlayer();
    if (ICharacter* cb = FightingSide(player)) {
      cb->MoveTo(player.GetX() + dx, player.GetY() + dy);
      cb->SetDirection(direction);
    }
  }
  void StartPlayerMotion(int motion) override {
    if (ICharacter* cb = FightingSide(game_.GetPlayer())) cb->StartMotion(motion);
  }
  // Leaves the message window as ordinary play expects it: portraits gone, two lines, an empty
  // page, hidden at once.
  void FinishScript() override {
    game_.ClearPortraits();
    game_.messages.SetLineCount(2);
    game_.messages.StartNewPage();
    game_.messages.HideNow();
  }

 private:
  SGameResource& game_;
};

}  // namespace

// The host only wraps a reference to this state and lives for one call; whatever must last between
// calls has to be kept in talkScript or the game state.
bool SGameResource::RunTalkScript() {
  CTalkHost host(*this);
  return talkScript.Run(host);
}

// Runs a single given line through the same host without going through talkScript.
int SGameResource::RunTalkScriptLine(const std::string& line) {
  CTalkHost host(*this);
  return CTalkScript::RunLine(line, host);
}

// The order of the calls is the layering: effects, landings and the thrown item first, then
// markers, the heroine and allies, and last the aim sprite and cursor. Without battle services
// nothing here is drawn, the thrown item included.
void SGameResource::DrawEffects(platform::CPlane& plane) {
  if (battleServices == nullptr) return;
  IBattleServices& s = *battleServices;
  for (auto* list : {&effectList1, &effectList2}) {
    for (SEffectObject& e : *list) {
      // Kinds 54 and above are drawn among the characters.
      if (e.GetKind() >= 54) continue;
      s.DrawEffect(plane, e);
    }
  }
  for (const SFloorLists::SLanding& landing : floorLists.deferredLandings)
    s.DrawLanding(plane, landing.item, landing.x, landing.y, landing.direction);
  DrawThrownItem(plane);
  // Cells start at -1 so that a marker left unset is skipped below.
  int markers[2][2] = {{-1, -1}, {-1, -1}};
  if (s.GetMarkerCells(markers)) {
    const platform::Rect source{224, 432, 272, 480};
    for (const auto& m : markers) {
      if (m[0] < 0 || m[1] < 0) continue;
      // The 48-pixel marker is centred on a 32-pixel cell by moving it back 8: with the view
      // origin at 0, cell 5 spans 160 to 192 and its marker 152 to 200.
      const int x = 32 * m[0] - viewOriginX - 8;
      const int y = 32 * m[1] - viewOriginY - 8;
      if (!RectsOverlap(platform::Rect{x, y, x + 48, y + 48}, platform::Rect{0, 0, 320, 240})) continue;
      BltOp2ByIndex(plane, image::kIconSheet, x, y, &source);
    }
  }
  s.DrawCharacterWithEquipment(plane, -1);
  for (int slot = 0; slot < ICharacterControl::kAllySlots; ++slot)
    if (characters.Lower().GetCharacter(slot).GetKind() == 2) s.DrawCharacterWithEquipment(plane, slot);
  int aimX = 0, aimY = 0;
  if (s.GetAimCell(aimX, aimY)) {
    const int id = characters.Lower().FindCharacterAt(aimX, aimY);
    const ICharacter& player = GetPlayer();
    auto spriteAt = [&](const ICharacter& c) {
      const ICharacter* cb = FightingSide(c);
      const int direction = cb != nullptr ? cb->GetDirection() : 0;
      screen::DrawActionSprite(*this, plane, c.GetX() * 32 - viewOriginX, c.GetY() * 32 - viewOriginY,
                               direction);
    };
    // The heroine's id is kept out of this branch; she is matched by her cell in the next one.
    if (id != -1 && id != kHeroine) {
      const ICharacter& c = characters.Lower().GetCharacter(id);
      const ICharacter* cb = FightingSide(c);
      // An ally is marked unless defeated, but anyone else must also be shown to the player, so
      // aiming at a cell doesn't give away a hidden monster.
      if (!c.IsDefeated() && (c.GetKind() == 2 || (cb != nullptr && cb->IsShownToPlayer()))) spriteAt(c);
    } else if (aimX == player.GetX() && aimY == player.GetY()) {
      spriteAt(player);
    }
    const platform::Rect cursor{192, 288, 224, 320};
    // The cursor stays at the middle of the 320 x 240 screen, (320 - 32) / 2 = 144 and (240 - 32)
    // / 2 = 104, whatever the aimed cell is.
    BltByIndex(plane, image::kIconSheet, 144, 104, &cursor);
  }
}

void SGameResource::DrawThrownItem(platform::CPlane& plane) {
  if (!thrownItem.Holds() || !items || items.Lower().IsFree(thrownItem.item)) return;
  int x = 0, y = 0;
  thrownItem.GetScreenPosition(x, y, viewOriginX, viewOriginY);
  items.Lower().DrawItemIcon(plane, thrownItem.item, x, y);
}

void SGameResource::DrawActionSprite(platform::CPlane& plane, const SObjectBase& object,
                                     int direction) {
  int x = 0, y = 0;
  object.GetScreenPosition(x, y, viewOriginX, viewOriginY);
  screen::DrawActionSprite(*this, plane, x, y, direction);
}

void SGameResource::DrawCornerMarks(platform::CPlane& plane) {
  const ICharacter& player = GetPlayer();
  screen::DrawCornerMarks(*this, plane, player.GetX() * SObjectBase::kCellSize - viewOriginX,
                          player.GetY() * SObjectBase::kCellSize - viewOriginY);
}

/*
 * Runs the real application object against scripted input, a recording sound backend and a virtual
 * clock, and checks its frames, drawing, settings files, scenes and start-up. Most tests build a
 * CHeadlessGame first, because its constructor points the base folder at a temp folder and resets
 * the process-wide settings. The window is then created and set up, and Run or Press advances the
 * loop frame by frame. Where a test has both objects, the application is declared after the game
 * and so is destroyed first, while the temp folder and message box are still in place.
 */
#include "app/app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <QWidget>

#include "platform/game_window.h"
#include "platform/scan_codes.h"
#include "platform/sjis.h"
#include "app/app_fixture.h"
#include "app/dialogs/main_menu.h"
#include "app/menu_commands.h"
#include "platform/text_plane.h"
#include "app/game_main.h"
#include "app/scene_factory.h"
#include "shell/app_services.h"
#include "shell/check_value.h"
#include "shell/image_loader.h"
#include "shell/key_thread.h"
#include "shell/pack_writer.h"
#include "shell/scene_control.h"
#include "shell/se_player.h"

using testsupport::CHeadlessGame;
namespace scan = platform::scan;

namespace {

// A failed load is only a non-fatal failure, so the caller still receives a plane; the callers
// check for an empty one before they read pixels.
platform::CPlane Decode(const std::string& name) {
  platform::CPlane plane;
  EXPECT_EQ(CImageLoader::LoadImageFile(name, plane), 0) << name;
  return plane;
}

// The title picture fills the screen from (0,0); the numbered images drawn over it start
// lower down, so the top rows show the picture alone.
void ExpectTopRowsShow(const platform::CPlane& back, const platform::CPlane& picture, int rows) {
  // The pixel loop reads both planes at the same coordinates, so their widths have to agree first.
  // A failed ASSERT leaves only this helper, and the calling test goes on. The caller must keep
  // rows within both heights.
  ASSERT_FALSE(picture.IsEmpty());
  ASSERT_EQ(back.Width(), picture.Width());
  // Mismatches are counted, so a wrong picture gives one failure with a number instead of up to
  // 640 x 300 = 192000 of them. The mask drops the top byte, so pixels differing only there count
  // as equal.
  int mismatches = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < back.Width(); ++x)
      if ((back.GetPixel(x, y) & 0xFFFFFF) != (picture.GetPixel(x, y) & 0xFFFFFF)) ++mismatches;
  EXPECT_EQ(mismatches, 0);
}

// The check runs on a copy of the content in memory, so stripping the check value leaves the file
// as it is. Empty content fails before the check is tried.
bool ValidSettingsFile(const CHeadlessGame& game, const std::string& rel) {
  std::vector<uint8_t> bytes;
  const std::string content = game.dir.Read(rel);
  bytes.assign(content.begin(), content.end());
  return !bytes.empty() && VerifyAndStripCrc(bytes);
}

// Callers compare the count before and after a call instead of expecting zero, since earlier tests
// in the same process may have left windows behind.
int TopLevelWindows() { return QApplication::instance() ? QApplication::topLevelWidgets().size() : 0; }

TEST(CAppTest, TitleIsDrawnFromThePackWhenThePlainFolderIsMissing) {
  CHeadlessGame game;
  // The reference has to be decoded and the pack written while the plain folder still exists.
  // After remove_all the picture can only come from data/image.dat.
  const platform::CPlane reference = Decode("data\\image\\main\\title2x.bmp");
  ASSERT_EQ(WritePack("data\\image", PackMagic::kYanepkDx), 0);
  std::filesystem::remove_all(game.dir.path() / "data" / "image");
  ASSERT_TRUE(game.Exists("data/image.dat"));

  auto app = game.Start();
  EXPECT_TRUE(app->IsDoubleSize()) << "first start on a large screen chooses double size";
  ASSERT_TRUE(game.Run(*app, 600));
  EXPECT_EQ(app->GetSceneControl()->GetCurrentId(), 2);
  const platform::CPlane& back = app->GetBackSurface();
  ASSERT_EQ(back.Width(), 640);
  ASSERT_EQ(back.Height(), 480);
  // The first-run walkthrough waits for a key in the message window below these rows.
  ExpectTopRowsShow(back, reference, 300);
  // Run makes one Frame call per step, so 600 steps, ten seconds at 60 frames a second, must be
  // counted one for one.
  EXPECT_EQ(app->GetFrameCounter(), 600);
}

TEST(CAppTest, NormalSizeDrawsTheNormalPictureAtLogicalCoordinates) {
  CHeadlessGame game;
  // The settings go into the file and not into the global object, so the application has to read
  // them at its start. The save folder is created by hand because no application has run in this
  // temp folder yet.
  SGraphicConfig stored;
  stored.doubleSize = false;
  stored.windowWidth = 320;
  stored.FilePath = kGraphicConfigPath;
  std::filesystem::create_directories(game.dir.path() / "save");
  ASSERT_EQ(stored.Save(), 0);

  auto app = game.Start();
  ASSERT_TRUE(game.Run(*app, 40));  // past the fade-in
  const platform::CPlane& back = app->GetBackSurface();
  ASSERT_EQ(back.Width(), 320);
  // 150 of 240 rows is the same share of the screen as the 300 of 480 compared at double size.
  ExpectTopRowsShow(back, Decode("data\\image\\main\\title.bmp"), 150);
  EXPECT_TRUE(app->WasCentred()) << "a stored position of -1 asks for the centre";
}

TEST(CAppTest, TitlePictureAdvertisesNoKey) {
  // Below the horizon the painting holds no lettering but the game's name in its band at the
  // bottom: a prompt drawn there would promise a key that the title does not answer. Letters
  // are drawn bright (red and green both high); the painting below the horizon is mist and
  // dim stone, and its lit windows are orange.
  CHeadlessGame game;
  for (const char* name : {"data\\image\\main\\title.bmp", "data\\image\\main\\title2x.bmp"}) {
    SCOPED_TRACE(name);
    const platform::CPlane picture = Decode(name);
    ASSERT_FALSE(picture.IsEmpty());
    // The scale is 1 for a width of 320 and 2 for 640, so logical rows 170 to 222 become rows 340
    // to 444 in the larger picture. The lower bound is included and the upper one is not, so the
    // two bands share no row.
    const int scale = picture.Width() / 320;
    auto letters = [&](int top, int bottom) {
      int n = 0;
      for (int y = top * scale; y < bottom * scale; ++y)
        for (int x = 0; x < picture.Width(); ++x) {
          const uint32_t c = picture.GetPixel(x, y);
          // A pixel counts when bits 16 to 23 and bits 8 to 15 are both at least 200; the lowest
          // byte is ignored. 0xFFD000 counts (255 and 208), while an orange such as 0xFF8000 does
          // not, because its green is 128.
          n += ((c >> 16) & 0xFF) >= 200 && ((c >> 8) & 0xFF) >= 200 ? 1 : 0;
        }
      return n;
    };
    EXPECT_EQ(letters(170, 222), 0);
    // This is the counter-check: if the threshold matched no lettering at all, the zero above
    // would prove nothing.
    EXPECT_GT(letters(222, 240), 0) << "the name stands in the bottom band";
  }
}

TEST(CAppTest, MinimisedWindowIsReportedAndNothingIsDrawnWhileItLasts) {
  CHeadlessGame game;
  auto app = game.Start();
  ASSERT_TRUE(game.Run(*app, 3));
  EXPECT_FALSE(app->IsMinimized());
  app->GetWindow()->SetMinimized(true);
  // No frame runs between the change and the question, so the answer may not depend on the loop
  // having refreshed it.
  EXPECT_TRUE(app->IsMinimized());
  // A mark on the back surface survives the frames: the scene draws nothing over it.
  const uint32_t mark = 0xFF123456u;
  platform::Fill(app->GetBackSurface(), mark);
  ASSERT_TRUE(game.Run(*app, 3));
  EXPECT_EQ(app->GetBackSurface().GetPixel(5, 5), mark);
  app->GetWindow()->SetMinimized(false);
  EXPECT_FALSE(app->IsMinimized());
  ASSERT_TRUE(game.Run(*app, 2));
  EXPECT_NE(app->GetBackSurface().GetPixel(5, 5), mark) << "drawing resumes";
}

TEST(CAppTest, MusicIsHeldWhileAnotherProgramIsInFrontUnlessTheOptionKeepsItGoing) {
  CHeadlessGame game;
  // The flag is shared between the test and the callback inside the devices. The lambda copies the
  // shared_ptr, so the flag lives as long as any copy of the callback, and each assignment changes
  // what the application is told from then on.
  auto active = std::make_shared<bool>(true);
  SAppDevices devices = game.Devices();
  devices.applicationActive = [active] { return *active; };
  auto app = game.Start(devices);
  ASSERT_TRUE(game.Run(*app, 2));
  EXPECT_FALSE(game.sound->IsMusicPaused());
  *active = false;
  ASSERT_TRUE(game.Run(*app, 1));
  EXPECT_TRUE(game.sound->IsMusicPaused()) << "focus lost: the music is held";
  // These extra frames without a change of focus would add events to the count at the end if the
  // hold were repeated every frame.
  ASSERT_TRUE(game.Run(*app, 3));
  EXPECT_TRUE(game.sound->IsMusicPaused());
  *active = true;
  ASSERT_TRUE(game.Run(*app, 1));
  EXPECT_FALSE(game.sound->IsMusicPaused()) << "focus back: it goes on";

  // "非アクティブのときにBGMを止めない": the music never stops for the focus.
  GetGlobalConfig().bgmWhenInactive = true;
  *active = false;
  ASSERT_TRUE(game.Run(*app, 3));
  EXPECT_FALSE(game.sound->IsMusicPaused());
  // Switching the option off while another program is in front holds it at once.
  GetGlobalConfig().bgmWhenInactive = false;
  ASSERT_TRUE(game.Run(*app, 1));
  EXPECT_TRUE(game.sound->IsMusicPaused());
  // Holding and letting go are both recorded as kPauseMusic. The three are the hold when focus is
  // lost, the release when it returns, and the hold when the option is switched off; the frames
  // run with the option on add none.
  int holds = 0;
  for (const auto& e : game.sound->Events())
    if (e.kind == platform::CRecordingSoundBackend::EKind::kPauseMusic) ++holds;
  EXPECT_EQ(holds, 3) << "held, let go, held: one call per change, not one per frame";
}

TEST(CAppTest, FontMetricsAreMeasuredAtStartUpAfterASizeChangeAndAfterAFontChange) {
  CHeadlessGame game;
  // Measures afresh with the face now in the settings, so the expected width follows a font
  // change. Double size measures at height 28 instead of 14.
  auto measured = [](bool doubled) {
    const SGraphicConfig& g = GetGraphicConfig();
    return platform::MeasureText(SJ("あ"), {g.fixedFont, doubled ? 28 : 14, SGraphicConfig::kMetricsWeight});
  };
  // No measured width can be -1, so planting it before each step keeps a width left from the step
  // before from passing.
  GetGraphicConfig().charWidth = -1;
  auto app = game.Start();
  ASSERT_TRUE(app->IsDoubleSize());
  EXPECT_EQ(GetGraphicConfig().fontHeight, 14);
  EXPECT_GT(GetGraphicConfig().charWidth, 0);
  EXPECT_EQ(GetGraphicConfig().charWidth, measured(true));

  GetGraphicConfig().charWidth = -1;
  ASSERT_TRUE(game.Run(*app, 2));
  ASSERT_TRUE(game.Press(*app, scan::kF1));
  ASSERT_FALSE(app->IsDoubleSize());
  EXPECT_EQ(GetGraphicConfig().charWidth, measured(false));

  GetGraphicConfig().charWidth = -1;
  // Called from normal size, 800 must bring the double-size metrics, and at once, since no frame
  // runs before the check.
  app->SetWindowSize(800);
  EXPECT_EQ(GetGraphicConfig().charWidth, measured(true));

  GetGraphicConfig().charWidth = -1;
  // The height is spoiled too, so the font change has to restore both values. It comes back as 14
  // even at double size: fontHeight stays in logical units, while the width is measured at 28.
  GetGraphicConfig().fontHeight = 0;
  app->GetMenuCommands()->ApplyFontFace(kCmdFixedFont, SJ("ＭＳ 明朝"));
  EXPECT_EQ(GetGraphicConfig().fixedFont, SJ("ＭＳ 明朝"));
  EXPECT_EQ(GetGraphicConfig().fontHeight, 14);
  EXPECT_EQ(GetGraphicConfig().charWidth, measured(true));
  // Neither Shutdown nor a frame comes between, so ApplyFontFace itself must have written the new
  // face to the file.
  SGraphicConfig saved;
  ASSERT_EQ(saved.Load(kGraphicConfigPath), 0);
  EXPECT_EQ(saved.fixedFont, SJ("ＭＳ 明朝"));
}

TEST(CAppTest, ClosingOnTheTitleQuitsAndOnlyTheDrawingSettingsAreSaved) {
  CHeadlessGame game;
  auto app = game.Start();
  ASSERT_TRUE(game.Run(*app, 5));
  app->RequestClose();
  EXPECT_FALSE(app->Frame()) << "the loop sees the request at the start of the next frame";
  // The files are looked at after Shutdown because the closing save belongs to it. A false result
  // from Frame ends the loop but does not replace this call.
  app->Shutdown();
  EXPECT_TRUE(ValidSettingsFile(game, "save/graphic.cfg"));
  EXPECT_TRUE(game.OnlyTheResumeSlotIsKept()) << "no run stored a resume stamp";
  EXPECT_FALSE(game.Exists("save/game.cfg"));
  EXPECT_TRUE(game.Exists("dictionary/monster.dat"));
  EXPECT_TRUE(game.Exists("dictionary/item.dat"));
  for (const char* folder : {"replay", "ranking", "dungeon", "temp"}) EXPECT_TRUE(game.Exists(folder)) << folder;
  // The application object still exists at this point, so the global pointer has to be cleared
  // before its destructor runs.
  EXPECT_EQ(GetApp(), nullptr);
}

TEST(CAppTest, F1TogglesDoubleSizeAndSavesTheDrawingSettings) {
  CHeadlessGame game;
  auto app = game.Start();
  ASSERT_TRUE(game.Run(*app, 2));
  ASSERT_EQ(app->GetBackSurface().Width(), 640);
  ASSERT_TRUE(game.Press(*app, scan::kF1));
  EXPECT_FALSE(app->IsDoubleSize());
  EXPECT_EQ(app->GetBackSurface().Width(), 320);
  EXPECT_EQ(app->GetBackSurface().Height(), 240);
  // Loading into a fresh object makes sure the values come from the file and not from the live
  // settings. The save has to happen at the key press, as the application is still running.
  SGraphicConfig saved;
  ASSERT_EQ(saved.Load(kGraphicConfigPath), 0);
  EXPECT_FALSE(saved.doubleSize);
  EXPECT_EQ(saved.windowWidth, 320);
  ASSERT_TRUE(game.Press(*app, scan::kF1));
  EXPECT_EQ(app->GetBackSurface().Width(), 640);
  int w = 0, h = 0;
  app->GetDrawSize(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
}

TEST(CAppTest, TabSwitchesDoubleSpeedButAltTabDoesNot) {
  CHeadlessGame game;
  auto app = game.Start();
  ASSERT_TRUE(game.Run(*app, 2));
  EXPECT_EQ(game.clock->GetFps(), 60);
  ASSERT_TRUE(game.Press(*app, scan::kTab));
  EXPECT_EQ(GetGameConfig().doubleSpeed, 1);
  EXPECT_EQ(game.clock->GetFps(), 120);
  // Alt is set outside Press, so it stays down through both of Press's frames. It has to be
  // released again before the last Tab, which must count as a plain one and bring the rate back
  // from 120 to 60.
  game.input->SetKey(scan::kLMenu, true);
  ASSERT_TRUE(game.Press(*app, scan::kTab));
  game.input->SetKey(scan::kLMenu, false);
  EXPECT_EQ(GetGameConfig().doubleSpeed, 1);
  ASSERT_TRUE(game.Press(*app, scan::kTab));
  EXPECT_EQ(game.clock->GetFps(), 60);
}

TEST(CAppTest, AltEnterTogglesFullScreenAndBack) {
  CHeadlessGame game;
  auto app = game.Start();
  ASSERT_TRUE(game.Run(*app, 1)) << "keys held at start count only after a release";
  game.input->SetKey(scan::kLMenu, true);
  ASSERT_TRUE(game.Press(*app, scan::kReturn));
  EXPECT_TRUE(app->IsFullScreen());
  EXPECT_TRUE(GetGraphicConfig().fullScreen);
  // Alt is still held from the first switch. Press let go of Enter for one frame, so this counts
  // as a new press and switches back.
  ASSERT_TRUE(game.Press(*app, scan::kReturn));
  EXPECT_FALSE(app->IsFullScreen());
}

TEST(CAppTest, KeyPushedOncePerPress) {
  CHeadlessGame game;
  auto app = game.Start();
  // IsKeyPushed takes a Windows virtual key code while the scripted input takes scan codes, so the
  // same key appears here under two numbers.
  const int vkF3 = 0x72;
  EXPECT_FALSE(app->IsKeyPushed(vkF3));
  game.input->SetKey(scan::kF3, true);
  EXPECT_TRUE(app->IsKeyPushed(vkF3));
  // The question itself uses up the press: no frame runs in this test, yet the second call with
  // the key still down answers false. The call made while the key is up lets the release be
  // noticed before the next press.
  EXPECT_FALSE(app->IsKeyPushed(vkF3));
  game.input->SetKey(scan::kF3, false);
  EXPECT_FALSE(app->IsKeyPushed(vkF3));
  game.input->SetKey(scan::kF3, true);
  EXPECT_TRUE(app->IsKeyPushed(vkF3));
}

TEST(CAppTest, DictionariesRoundTripThroughTheirFiles) {
  CHeadlessGame game;
  auto app = game.Start();
  // The ids include 0 and 65535, the two ends of uint16_t, so the whole range has to survive the
  // files.
  app->GetMonsterDictionary() = {3, 17, 65535};
  app->GetItemDictionary() = {0, 200};
  ASSERT_EQ(app->SaveDictionary(), 0);
  // With both sets emptied, what is found after loading can only come from the files.
  app->GetMonsterDictionary().clear();
  app->GetItemDictionary().clear();
  app->LoadDictionary();
  EXPECT_EQ(app->GetMonsterDictionary(), (std::set<uint16_t>{3, 17, 65535}));
  EXPECT_EQ(app->GetItemDictionary(), (std::set<uint16_t>{0, 200}));
  // A count larger than the file holds reads nothing.
  game.dir.Write("dictionary/monster.dat", std::string("\xFF\xFF\xFF\x7F\x01\x00", 6));
  // The length of 6 is given because the last byte is zero and would otherwise end the string
  // early. The set still holds three ids before this load, so finding it empty shows that a failed
  // load clears it.
  app->LoadDictionary();
  EXPECT_TRUE(app->GetMonsterDictionary().empty());
}

// Leaves the drawing settings of an earlier run (double size on) in the game folder.
void StoreWindow(const CHeadlessGame& game, int32_t width, int32_t x, int32_t y) {
  SGraphicConfig stored;
  stored.doubleSize = true;
  stored.windowWidth = width;
  stored.windowX = x;
  stored.windowY = y;
  // Save takes no path, so the file has to be named in the object beforehand.
  stored.FilePath = kGraphicConfigPath;
  std::filesystem::create_directories(game.dir.path() / "save");
  ASSERT_EQ(stored.Save(), 0);
}

// Headless devices on a 1024x768 screen.
SAppDevices OnLargeScreen(CHeadlessGame& game) {
  SAppDevices devices = game.Devices();
  devices.screenWidth = 1024;
  devices.screenHeight = 768;
  return devices;
}

TEST(CAppTest, OffScreenWindowPositionIsReplacedByTheCentre) {
  CHeadlessGame game;
  StoreWindow(game, 640, 5000, 10);
  CApp app(OnLargeScreen(game), std::make_unique<testsupport::CFakeAppHooks>());
  app.CreateMainWindow();
  app.Setup();
  int x = 0, y = 0;
  app.GetWindow()->GetPosition(x, y);
  // The centre is at (384 / 2, 288 / 2) = (192, 144). Only the stored x of 5000 lies off the
  // screen, but the y of 10 is given up with it: the position is replaced as a pair.
  EXPECT_EQ(x, (1024 - 640) / 2);
  EXPECT_EQ(y, (768 - 480) / 2);
}

TEST(CAppTest, StoredWindowWidthOutsideTheMenuSizesIsTakenAsUnsetAndTheWindowCentred) {
  // The widths are one far too large, both ends of int32_t, a negative one, one below 320, one
  // above the screen's 1024 and one in between. The lowest value is written as a subtraction
  // because 2147483648 does not fit an int32_t before the minus is applied.
  for (int32_t width : {5000, 2147483647, -2147483647 - 1, -640, 319, 1025, 333}) {
    SCOPED_TRACE(width);
    // A new game folder and default settings in each round keep the width repaired in one round
    // from helping the next.
    CHeadlessGame game;
    StoreWindow(game, width, 300, 200);
    CApp app(OnLargeScreen(game), std::make_unique<testsupport::CFakeAppHooks>());
    app.CreateMainWindow();
    // The stored position (300, 200) is itself on the screen, yet it is dropped together with the
    // bad width. The answer is already settled before Setup.
    EXPECT_TRUE(app.WasCentred());
    app.Setup();
    int w = 0, h = 0;
    app.GetWindow()->GetClientSize(w, h);
    EXPECT_EQ(w, 640) << "chosen from the double-size flag";
    EXPECT_EQ(h, 480);
    ASSERT_TRUE(game.Run(app, 2));
    app.Shutdown();
    SGraphicConfig saved;
    // The repaired width has to reach the file as well, or the next start would meet the bad one
    // again. The limits 384 and 288 keep the whole 640 x 480 client area on the 1024 x 768 screen.
    ASSERT_EQ(saved.Load(kGraphicConfigPath), 0);
    EXPECT_EQ(saved.windowWidth, 640);
    EXPECT_GE(saved.windowX, 0);
    EXPECT_LE(saved.windowX, 1024 - 640);
    EXPECT_GE(saved.windowY, 0);
    EXPECT_LE(saved.windowY, 768 - 480);
  }
}

TEST(CAppTest, FirstStartOnASmallScreenChoosesNormalSize) {
  CHeadlessGame game;
  SAppDevices devices = game.Devices();
  devices.screenWidth = 640;
  devices.screenHeight = 480;
  // With no settings file in the folder, the size follows from the screen alone. CreateMainWindow
  // settles it, so neither Setup nor a frame is needed.
  CApp app(devices, std::make_unique<testsupport::CFakeAppHooks>());
  app.CreateMainWindow();
  EXPECT_TRUE(app.WasCentred());
  EXPECT_FALSE(GetGraphicConfig().doubleSize);
  EXPECT_EQ(GetGraphicConfig().windowWidth, 320);
}

// The loop tells the sound device of every frame: a silent stretch rests it, and a sound the
// game starts wakes it again.
TEST(CAppTest, ASilentStretchRestsTheSoundDeviceAndASoundWakesIt) {
  CHeadlessGame game;
  auto app = game.Start();
  const platform::SoundId beep = game.sound->LoadEffect("beep.wav", {'R', 'I', 'F', 'F'});
  // Half the limit must leave the device awake. The full limit that follows brings the silence to
  // one and a half times the limit, which is past the resting point.
  ASSERT_TRUE(game.Run(*app, platform::kRestAfterSilentFrames / 2));
  EXPECT_FALSE(game.sound->IsResting());
  ASSERT_TRUE(game.Run(*app, platform::kRestAfterSilentFrames));
  EXPECT_TRUE(game.sound->IsResting()) << "no frame played a sound";
  // The sound wakes the device at the call, before another frame. It is started once and looped,
  // so through twice the limit a sound still running has to count as noise, not only a new start.
  game.sound->PlayEffect(beep, true);
  EXPECT_FALSE(game.sound->IsResting());
  ASSERT_TRUE(game.Run(*app, 2 * platform::kRestAfterSilentFrames));
  EXPECT_FALSE(game.sound->IsResting()) << "a looping effect sounds on";
}

TEST(CSceneFactoryTest, MenuKeepsSoundEffectsEveryOtherSceneStopsThem) {
  CHeadlessGame game;
  CSEPlayer::GetInstance().Open(game.sound, 65535);
  CSEPlayer::GetInstance().SetVolume(200);
  // Counts over everything recorded so far, so the number never falls. It has to be zero after the
  // menu for the later count to tell something about the main scene.
  auto releases = [&] {
    int n = 0;
    for (const auto& e : game.sound->Events())
      if (e.kind == platform::CRecordingSoundBackend::EKind::kReleaseEffect) ++n;
    return n;
  };
  OrlendGameBase::CSceneControl control;
  testsupport::CFakeAppHooks hooks;
  // The game state has to exist before the factory is given the game, because creating a scene
  // without one stops the program.
  hooks.InitGameState();
  CSceneFactory factory;
  factory.SetGame(hooks.GetGame());
  // An effect has to be in use first; otherwise the main scene would have nothing to release and
  // the last check could not succeed.
  CSEPlayer::GetInstance().Play(1, false);
  factory.CreateScene(OrlendGameBase::kSceneMenu, &control);
  EXPECT_EQ(releases(), 0);
  factory.CreateScene(OrlendGameBase::kSceneGameMain, &control);
  EXPECT_GT(releases(), 0);
  // The player is one object for the whole process and was opened on this test's sound backend, so
  // it must not be left for the next test.
  CSEPlayer::DestroyInstance();
}

// The game's scenes work on the game state of the application's hooks; a program that set up
// none stops at once instead of showing a title over a stand-in game of its own. The
// application itself does not start without hooks.
TEST(CSceneFactoryDeathTest, NoGameStateOrNoHooksStopsTheProgram) {
  // In this style the child process starts the test program anew instead of going on from a fork,
  // which is the dependable way when other threads may be running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int id : {OrlendGameBase::kSceneTitle, OrlendGameBase::kSceneGameMain, OrlendGameBase::kSceneCamp,
                 OrlendGameBase::kSceneMenu}) {
    SCOPED_TRACE(id);
    EXPECT_DEATH(
        {
          OrlendGameBase::CSceneControl control;
          CSceneFactory factory;
          factory.CreateScene(id, &control);
        },
        "needs a game state");
  }
  // The statement runs in the child process only, so the game built inside it leaves the settings
  // of the test process alone.
  EXPECT_DEATH(
      {
        CHeadlessGame game;
        CApp app(game.Devices(), nullptr);
      },
      "without the game's hooks");
}

TEST(CSceneFactoryTest, LogoConsumesAParameterSetForAnotherScene) {
  OrlendGameBase::CSceneControl control;
  auto factory = std::make_shared<CSceneFactory>();
  control.SetFactory(factory);
  factory->SetParam(4);
  control.JumpScene(OrlendGameBase::kSceneLogo);
  uint32_t mask = 0;
  control.OnMove(&mask);
  int value = -1;
  // A false answer means that no parameter is left: entering the logo used up the 4 set before the
  // jump, so it cannot reach a later scene.
  EXPECT_FALSE(factory->GetParam(value));
  EXPECT_EQ(dynamic_cast<CSceneLogo*>(control.GetCurrentScene()) != nullptr, true);
  control.JumpScene(9);
  control.OnMove(&mask);
  // Id 9 ends in a CSceneNull object, so the control has a current scene here and not a null
  // pointer.
  EXPECT_NE(dynamic_cast<OrlendGameBase::CSceneNull*>(control.GetCurrentScene()), nullptr);
}

TEST(GameStartTest, DeleteSaveAsksOncePerFolderThatHoldsSomethingAndOpensNoWindow) {
  // The false leaves the built game data out of the temp folder, as this start ends without
  // playing.
  CHeadlessGame game(false);
  game.dir.Write("save/main.cfg", "x");
  game.dir.Write("save/sub/a.main", "y");
  game.dir.Write("replay/r.rpl", "z");
  std::filesystem::create_directories(game.dir.path() / "ranking");
  // The answers are used in the order the boxes appear: Yes to deleting the saves, Ok to the
  // notice about what stayed, No to deleting the replays. An extra or missing box would shift the
  // answers after it.
  game.boxes->SetAnswers({platform::MessageBoxAnswer::kYes, platform::MessageBoxAnswer::kOk,
                          platform::MessageBoxAnswer::kNo});
  SGameStart start;
  start.gameFolder = game.dir.path().string();
  start.args = {"deletesave"};
  start.lockFolder = game.dir.path().string();
  const int windowsBefore = TopLevelWindows();
  EXPECT_EQ(VelmiraMain(start, game.Devices()), 0);
  EXPECT_EQ(TopLevelWindows(), windowsBefore);
  const auto shown = game.boxes->Shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, SJ("セーブデータを削除しますか？"));
  EXPECT_EQ(shown[0].caption, SJ("確認"));
  EXPECT_EQ(shown[0].buttons, platform::MessageBoxButtons::kYesNo);
  // Deletion never enters a sub-folder: it stays, and the player is told.
  EXPECT_EQ(shown[1].text, SJ("一部のファイルが削除出来ませんでした。"));
  EXPECT_EQ(shown[2].text, SJ("リプレイデータを削除しますか？"));
  EXPECT_FALSE(game.Exists("save/main.cfg"));
  EXPECT_TRUE(game.Exists("save/sub/a.main"));
  EXPECT_TRUE(game.Exists("replay/r.rpl")) << "answered No";
  EXPECT_FALSE(game.Exists("ranking")) << "an empty folder goes without a question";
  EXPECT_EQ(GetApp(), nullptr);
}

// A copy of the game playing in the folder keeps writing into it: "deletesave" started
// beside it deletes nothing, tells the player why, and the folder's lock stays the other
// copy's. Once that copy has ended, the deletion runs.
TEST(GameStartTest, DeleteSaveWhileTheGamePlaysInTheFolderDeletesNothingAndSaysSo) {
  CHeadlessGame game(false);
  game.dir.Write("save/main.cfg", "x");
  game.dir.Write("replay/r.rpl", "z");
  SGameStart playing;
  playing.gameFolder = game.dir.path().string();
  playing.lockFolder = game.dir.path().string();
  // The lock lives on the heap so that the reset further down can end the other copy in the middle
  // of the test.
  auto running = std::make_unique<platform::CInstanceLock>();
  // PrepareGameStart answers -1 when the start may go on, holding the lock, and otherwise the exit
  // code with which the program ends, here 0.
  ASSERT_EQ(PrepareGameStart(playing, *running), -1);

  SGameStart start = playing;
  start.args = {"deletesave"};
  game.boxes->SetAnswers({platform::MessageBoxAnswer::kOk});
  const int windowsBefore = TopLevelWindows();
  EXPECT_EQ(VelmiraMain(start, game.Devices()), 0);
  EXPECT_EQ(TopLevelWindows(), windowsBefore);
  ASSERT_EQ(game.boxes->Shown().size(), 1u);
  EXPECT_EQ(game.boxes->Shown()[0].text, SJ("ゲームが起動しているため、データを削除できませんでした。\n"
                                             "ゲームを終了してから、もう一度実行してください。"));
  EXPECT_EQ(game.boxes->Shown()[0].caption, SJ("確認"));
  EXPECT_TRUE(game.Exists("save/main.cfg"));
  EXPECT_TRUE(game.Exists("replay/r.rpl"));
  platform::CInstanceLock third;
  EXPECT_EQ(PrepareGameStart(playing, third), 0) << "the playing copy still holds the folder";

  running.reset();
  // Two answers are enough: save and replay hold one file each, there is no ranking folder, and no
  // sub-folder stays behind to cause the notice.
  game.boxes->SetAnswers({platform::MessageBoxAnswer::kYes, platform::MessageBoxAnswer::kYes});
  EXPECT_EQ(VelmiraMain(start, game.Devices()), 0);
  EXPECT_FALSE(game.Exists("save/main.cfg"));
  EXPECT_FALSE(game.Exists("replay/r.rpl"));
  platform::CInstanceLock after;
  EXPECT_EQ(PrepareGameStart(playing, after), -1) << "the deletion let the folder go when it ended";
}

TEST(GameStartTest, DeleteSaveIsTheWholeFirstWordOnly) {
  using Args = std::vector<std::string>;
  EXPECT_EQ(ParseCommandLine(Args{"deletesave"}), EStartCommand::kDeleteSave);
  EXPECT_EQ(ParseCommandLine(Args{"deletesave", "now"}), EStartCommand::kDeleteSave);
  EXPECT_EQ(ParseCommandLine(Args{"deletesavex"}), EStartCommand::kPlay);
  EXPECT_EQ(ParseCommandLine(Args{"deletesave.rpl"}), EStartCommand::kPlay);
  EXPECT_EQ(ParseCommandLine(Args{"my", "deletesave"}), EStartCommand::kPlay);
  // The start-up command is kept for the whole process, so it is emptied here to keep the words
  // parsed above from reaching a later test.
  SetStartupCommand("");
}

TEST(GameStartTest, SecondInstanceEndsAtOnceWithoutAWindow) {
  CHeadlessGame game(false);
  SGameStart start;
  start.gameFolder = game.dir.path().string();
  start.lockFolder = game.dir.path().string();
  platform::CInstanceLock first;
  ASSERT_EQ(PrepareGameStart(start, first), -1);
  platform::CInstanceLock second;
  EXPECT_EQ(PrepareGameStart(start, second), 0);
  const int windowsBefore = TopLevelWindows();
  // VelmiraMain makes its own attempt at the folder and finds it held by the first lock, so it has
  // to return before it creates anything, the save folder included.
  EXPECT_EQ(VelmiraMain(start, game.Devices()), 0);
  EXPECT_EQ(TopLevelWindows(), windowsBefore);
  EXPECT_FALSE(game.Exists("save")) << "the second instance set nothing up";
  EXPECT_TRUE(game.boxes->Shown().empty());
  // A copy in another folder runs side by side.
  CHeadlessGame other(false);
  SGameStart elsewhere = start;
  // The lock folder stays the same and only the game folder differs, so it is the game folder that
  // decides whether two copies exclude each other.
  elsewhere.gameFolder = other.dir.path().string();
  platform::CInstanceLock third;
  EXPECT_EQ(PrepareGameStart(elsewhere, third), -1);
}

TEST(GameStartTest, TheStartRemovesTheTemporaryFilesOfWritesAKillCutShort) {
  CHeadlessGame game(false);
  namespace fs = std::filesystem;
  const fs::path root = game.dir.path();
  // What kills in the middle of replacing writes leave: one temporary file per write.
  const std::vector<std::string> leftovers = {".ErrorLog.txt.tmpAaBbCc", "save/.0001sim.main.tmp1a2B3c",
                                              "save/.main.cfg.tmpZz9Yy8", "temp/.list.txt.tmp000aaa",
                                              "temp/0001/.000102.act.tmpQqQqQq", "temp/0001.dat.tmpRrRrRr",
                                              "ranking/.cave.rnk.tmpXyZxYz", "dictionary/.monster.dat.tmpMmMmMm"};
  for (const std::string& file : leftovers) {
    game.dir.Write(file, "half");
    // Dated five seconds back, the files look like the remains of an earlier run and not like
    // writes begun at the moment of this start.
    fs::last_write_time(root / file, fs::file_time_type::clock::now() - std::chrono::seconds(5));
  }
  // This is the finished file that one of the leftovers was meant to replace. The clean-up has to
  // tell the two apart by name and leave this one.
  game.dir.Write("save/0001sim.main", "kept");
  SGameStart start;
  start.gameFolder = root.string();
  start.lockFolder = root.string();
  platform::CInstanceLock lock;
  ASSERT_EQ(PrepareGameStart(start, lock), -1);
  for (const std::string& file : leftovers) EXPECT_FALSE(fs::exists(root / file)) << file;
  EXPECT_TRUE(fs::exists(root / "save/0001sim.main"));
}

}  // namespace

namespace {

// Game-state hooks with settable answers, recording what the frame loop asked.
class CFakeHooks : public testsupport::CFakeAppHooks {
 public:
  // Holds the answers the hooks give and the calls they received. It belongs to the test because
  // the application owns the hooks; the test can so change an answer between frames and still read
  // the calls after Shutdown.
  struct SState {
    // Any value but 0 is a failed load, after which the first Frame call returns false.
    int systemData = 0;
    // 0 reports a stored stamp, and the main and game settings are then saved at the end. The
    // default of 1 reports none.
    int resumeStamp = 1;
    // The default of 1 makes each export fail, which the application reports in a message box.
    int exportResult = 1;
    int playMode = 0;
    std::string dungeon;
    std::vector<std::string> calls;
  };
  // Keeps a plain pointer and owns nothing, so the state has to outlive the hooks.
  explicit CFakeHooks(SState* state) : s_(state) {}
  void InitGameState() override {
    s_->calls.push_back("init");
    // The base call has to stay: it sets up the game state on which the scenes work.
    CFakeAppHooks::InitGameState();
  }
  int LoadSystemData() override { return s_->systemData; }
  int GetPlayMode() const override { return s_->playMode; }
  void RecordRunEnd() override { s_->calls.push_back("run end"); }
  void WriteEditRecords() override { s_->calls.push_back("edit records"); }
  int StoreResumeStamp() override { return s_->resumeStamp; }
  void ApplySpeedSettings() override { s_->calls.push_back("speed settings"); }
  int ExportPlayData(const std::string& name) override {
    s_->calls.push_back("export " + name);
    return s_->exportResult;
  }
  std::string GetDungeonName() const override { return s_->dungeon; }
  std::string GetTitleSuffix() const override { return " 1:00"; }

 private:
  SState* s_;
};

// Repeats the steps of CHeadlessGame::Start, which installs the plain fake hooks and offers no way
// to pass others. Declare the state before the returned application, so that it is destroyed after
// it.
std::unique_ptr<CApp> StartWithHooks(CHeadlessGame& game, CFakeHooks::SState& state) {
  SAppDevices devices = game.Devices();
  auto app = std::make_unique<CApp>(devices, std::make_unique<CFakeHooks>(&state));
  app->CreateMainWindow();
  app->Setup();
  return app;
}

TEST(CAppHooksTest, FailedSystemDataEndsBeforeTheFirstFrameAndStillSavesDrawingSettings) {
  CHeadlessGame game;
  CFakeHooks::SState state;
  state.systemData = 3;
  auto app = StartWithHooks(game, state);
  EXPECT_FALSE(app->Frame());
  app->Shutdown();
  EXPECT_TRUE(game.Exists("save/graphic.cfg"));
  // The closing calls are made although no frame ran, and in this order. The run's end is among
  // them because the play mode is left at 0.
  EXPECT_EQ(state.calls, (std::vector<std::string>{"init", "run end", "edit records"}));
}

TEST(CAppHooksTest, StoredResumeStampSavesMainAndGameSettings) {
  CHeadlessGame game;
  CFakeHooks::SState state;
  state.resumeStamp = 0;
  // Compared with the default 0 in the test above, mode 1 takes the "run end" call away while the
  // settings are still saved.
  state.playMode = 1;
  auto app = StartWithHooks(game, state);
  ASSERT_TRUE(game.Run(*app, 2));
  app->Shutdown();
  EXPECT_TRUE(game.Exists("save/main.cfg"));
  EXPECT_TRUE(game.Exists("save/game.cfg"));
  EXPECT_EQ(std::count(state.calls.begin(), state.calls.end(), "run end"), 0) << "only normal play records its end";
}

TEST(CAppHooksTest, RequestsAreCarriedOutOnceOnTheNextFrame) {
  CHeadlessGame game;
  CFakeHooks::SState state;
  auto app = StartWithHooks(game, state);
  ASSERT_TRUE(game.Run(*app, 1));
  // Start-up has already recorded calls such as "init"; they are dropped so that the comparison
  // below sees the requests alone.
  state.calls.clear();
  app->SetPlayDataExport("run.txt", true);
  app->RequestExport(false);
  app->RequestExport(true);
  app->RequestSpeedSettings();
  EXPECT_TRUE(state.calls.empty());
  // The first frame carries the requests out; the second would repeat them if they were not
  // cleared. The loop sets the order: the speed settings come first although they were requested
  // last.
  ASSERT_TRUE(game.Run(*app, 2));
  EXPECT_EQ(state.calls, (std::vector<std::string>{"speed settings", "export run.txt", "export "}));
  const auto boxes = game.boxes->Shown();
  ASSERT_EQ(boxes.size(), 2u) << "each failed export is reported";
  EXPECT_EQ(boxes[0].text, SJ("ファイルが出力できませんでした"));
  EXPECT_EQ(boxes[0].caption, SJ("エラー"));
}

TEST(CAppHooksTest, DisplayChangedHoldsForOneDrawnFrameAfterFullScreenSwitch) {
  CHeadlessGame game;
  CFakeHooks::SState state;
  auto app = StartWithHooks(game, state);
  ASSERT_TRUE(game.Run(*app, 1));
  EXPECT_TRUE(app->IsDisplayChanged()) << "the first drawn frame builds everything";
  ASSERT_TRUE(game.Run(*app, 1));
  EXPECT_FALSE(app->IsDisplayChanged());
  // The flag is read between frames and describes the frame just drawn. After the switch it
  // therefore shows up behind the next frame and is gone one frame later.
  app->ToggleFullScreen();
  ASSERT_TRUE(game.Run(*app, 1));
  EXPECT_TRUE(app->IsDisplayChanged());
  ASSERT_TRUE(game.Run(*app, 1));
  EXPECT_FALSE(app->IsDisplayChanged());
}

TEST(CAppHooksTest, WindowTitleShowsTheDungeonWithinSixtyTwoDrawnFrames) {
  CHeadlessGame game;
  CFakeHooks::SState state;
  auto app = StartWithHooks(game, state);
  ASSERT_TRUE(game.Run(*app, 1));
  state.dungeon = "D";
  // The title need not change in the very next frame. 62 frames are a little over a second at 60
  // frames a second.
  ASSERT_TRUE(game.Run(*app, 62));
  EXPECT_EQ(app->GetWindow()->GetCaption(), GetAppCaption() + " [D] 1:00");
  EXPECT_EQ(sjis::ToUtf8(GetAppCaption()), "ヴェルミラ ver2.00");
  // An empty dungeon name takes away the suffix along with the brackets, although the hooks go on
  // answering " 1:00".
  state.dungeon.clear();
  ASSERT_TRUE(game.Run(*app, 62));
  EXPECT_EQ(app->GetWindow()->GetCaption(), GetAppCaption());
}

}  // namespace

namespace {

// Hashes in the manner of FNV-1a, but per pixel instead of per byte: xor first, then multiply,
// with unsigned overflow wrapping. The order of the pixels matters, and each picture shrinks to 8
// bytes, so all 360 can be kept. The size of the plane is not part of the hash.
uint64_t PictureHash(const platform::CPlane& plane) {
  uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < plane.Height(); ++y)
    for (int x = 0; x < plane.Width(); ++x) {
      h ^= plane.GetPixel(x, y) & 0xFFFFFFu;
      h *= 1099511628211ull;
    }
  return h;
}

// The first start's walkthrough: its text types itself out, its cursor blinks, a key goes
// on to the next page. Per frame: what the window shows, and whether the frame was shown.
struct SWalkthrough {
  // Entry i of both lists belongs to frame i, as the two grow together.
  std::vector<uint64_t> pictures;
  std::vector<bool> shown;
};

SWalkthrough PlayWalkthrough(bool skipStill) {
  CHeadlessGame game;
  auto app = game.Start();
  app->SetStillFramesSkipped(skipStill);
  SWalkthrough out;
  for (int frame = 0; frame < 360; ++frame) {
    // Z now and then: the next page of text.
    const bool press = frame % 120 == 100;
    // The key is down at frames 100, 220 and 340, one frame each, and up again in the next, so
    // each is a separate press.
    game.input->SetKey(scan::kZ, press);
    const uint64_t before = app->GetFramesShown();
    // An early end leaves fewer than 360 entries, which the size checks of the caller notice.
    if (!app->Frame()) break;
    out.shown.push_back(app->GetFramesShown() != before);
    // Taken for skipped frames too; the window then still holds the picture presented earlier,
    // which is what the player sees.
    out.pictures.push_back(PictureHash(app->GetWindow()->LastPresented()));
  }
  app->Shutdown();
  return out;
}

TEST(CAppTest, AStillFrameIsNeitherDrawnNorShownAndEveryChangedOneIs) {
  // Both runs start from a new game folder with default settings and get the same keys on a
  // virtual clock, so they can be compared frame by frame.
  const SWalkthrough full = PlayWalkthrough(false);
  const SWalkthrough skipping = PlayWalkthrough(true);
  ASSERT_EQ(full.pictures.size(), 360u);
  // The loop uses one index for both runs, so a shorter run has to stop the test here.
  ASSERT_EQ(skipping.pictures.size(), full.pictures.size());
  int shown = 0, changes = 0;
  for (size_t i = 0; i < full.pictures.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(full.shown[i]) << "drawing every frame shows every frame";
    // The window shows at every frame what drawing every frame in full shows.
    EXPECT_EQ(skipping.pictures[i], full.pictures[i]);
    // The first frame has none before it and counts as changed. The test for 0 has to come first,
    // because i - 1 would wrap around to a huge index.
    const bool changed = i == 0 || full.pictures[i] != full.pictures[i - 1];
    if (changed) {
      ++changes;
      EXPECT_TRUE(skipping.shown[i]) << "a changed picture is shown in its own frame";
    }
    shown += skipping.shown[i] ? 1 : 0;
  }
  // Typing, blinking and the pages change the picture on some frames; the others repeat it.
  EXPECT_GT(changes, 20);
  // Of the 360 frames, more than 120 have to be left out; the lower bound on changes above makes
  // sure that the walkthrough really moved.
  EXPECT_LT(shown, 240) << "frames repeating the last picture are not drawn";
}

}  // namespace

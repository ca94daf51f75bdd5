/*
 * Checks how CSceneControl changes scenes and in which order it creates, moves, draws and destroys
 * them. A jump, call, return or exit is just a request until the next OnMove carries it out, and a
 * request still waiting after OnMove suppresses that frame's drawing. Recording scenes, built by a
 * recording factory, write each step to a shared journal; Frame runs a move and a draw, and Take
 * hands over the lines written since the last Take. The tests at the end cover the factory's
 * one-time parameter, the minimized window and the startup command.
 */
#include "shell/scene_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/app_services.h"
#include "shell/fake_app_services.h"

using namespace OrlendGameBase;

namespace {

// Every scene writes what happens to it into one shared journal.
struct SJournal {
  std::vector<std::string> lines;
};

// The journal is borrowed and the destructor still writes to it, so it must outlive the scene. The
// id starts every line, which lets one journal show the order across several scenes.
class CRecordingScene : public IScene {
 public:
  CRecordingScene(CSceneControl* control, int id, SJournal* journal) : IScene(control), id_(id), journal_(journal) {
    Log("create");
  }
  ~CRecordingScene() override { Log("destroy"); }
  void OnMove(uint32_t* mask) override {
    Log("move " + std::to_string(*mask));
    if (onMove) {
      // Runs a copy, so a callback that replaces onMove does not destroy the function being run.
      // onReturn is called in place and must not replace itself.
      auto f = onMove;
      f(*GetSceneControl());
    }
  }
  void OnDraw(SceneSurface*) override { Log("draw"); }
  void OnReturn() override {
    Log("return");
    if (onReturn) onReturn(*GetSceneControl());
  }
  std::function<void(CSceneControl&)> onMove;
  std::function<void(CSceneControl&)> onReturn;

 private:
  void Log(const std::string& what) { journal_->lines.push_back(std::to_string(id_) + " " + what); }
  int id_;
  SJournal* journal_;
};

class CRecordingFactory : public ISceneFactory {
 public:
  explicit CRecordingFactory(SJournal* journal) : journal_(journal) {}
  std::shared_ptr<IScene> CreateScene(int id, CSceneControl* control) override {
    auto scene = std::make_shared<CRecordingScene>(control, id, journal_);
    // Runs once the scene is built but before the control receives it, so a request made here
    // arrives in the middle of a scene change.
    if (onCreate) onCreate(id, *scene);
    return scene;
  }
  std::function<void(int, CRecordingScene&)> onCreate;

 private:
  SJournal* journal_;
};

class SceneControlTest : public ::testing::Test {
 protected:
  SceneControlTest() : factory(std::make_shared<CRecordingFactory>(&journal)) { control.SetFactory(factory); }
  void Frame(uint32_t mask = 0) {
    control.OnMove(&mask);
    control.OnDraw(nullptr);
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(journal.lines);
    return out;
  }
  // The order matters: the factory takes the journal's address, and the control, destroyed first,
  // still logs the end of its scenes to it.
  SJournal journal;
  std::shared_ptr<CRecordingFactory> factory;
  CSceneControl control;
};

using Lines = std::vector<std::string>;

TEST_F(SceneControlTest, StartsWithNullSceneThatIsNeverExited) {
  EXPECT_EQ(control.GetCurrentId(), 0);
  EXPECT_FALSE(control.IsExited());
  Frame();
  // The starting scene does not come from the recording factory, so moving and drawing it leaves
  // no lines.
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(control.GetCurrentId(), 0);
}

TEST_F(SceneControlTest, JumpBuildsTheSceneAtTheNextMoveAndDrawsItThatFrame) {
  control.JumpScene(2);
  EXPECT_EQ(control.GetCurrentId(), 0) << "a request alone changes nothing";
  Frame(5);
  EXPECT_EQ(Take(), (Lines{"2 create", "2 move 5", "2 draw"}));
  EXPECT_EQ(control.GetCurrentId(), 2);
}

TEST_F(SceneControlTest, JumpAndCallInOneFrameOnlyCalls) {
  control.JumpScene(2);
  Frame();
  Take();
  control.JumpScene(3);
  // The call replaces the waiting jump to 3. Scene 2 goes on the stack, which is why the journal
  // has no "2 destroy" and the depth is 1.
  control.CallScene(5);
  Frame();
  EXPECT_EQ(Take(), (Lines{"5 create", "5 move 0", "5 draw"}));
  EXPECT_EQ(control.GetCurrentId(), 5);
  EXPECT_EQ(control.GetCallDepth(), 1u) << "the title was called over, not jumped away from";
}

TEST_F(SceneControlTest, CallThenReturnRunsOnReturnThenOnMoveInOneFrameWithoutRebuilding) {
  control.JumpScene(2);
  Frame();
  control.CallScene(5);
  Frame();
  Take();
  control.ReturnScene();
  Frame(9);
  // The called scene is gone before the one below hears of the return. No "2 create" appears
  // because the same object was kept on the stack.
  EXPECT_EQ(Take(), (Lines{"5 destroy", "2 return", "2 move 9", "2 draw"}));
  EXPECT_EQ(control.GetCurrentId(), 2);
  EXPECT_EQ(control.GetCallDepth(), 0u);
}

TEST_F(SceneControlTest, NothingIsDrawnInTheFrameOfARequest) {
  control.JumpScene(2);
  Frame();
  Take();
  // The scene asks for a change in its own move step: that frame draws nothing, the next
  // frame draws the new scene.
  auto* title = static_cast<CRecordingScene*>(control.GetCurrentScene());
  // The request comes from inside the move, after "move" is logged, so scene 2 stays alive until
  // the next frame's OnMove and is just not drawn in this one.
  title->onMove = [](CSceneControl& c) { c.JumpScene(4); };
  Frame();
  EXPECT_EQ(Take(), (Lines{"2 move 0"}));
  Frame();
  EXPECT_EQ(Take(), (Lines{"2 destroy", "4 create", "4 move 0", "4 draw"}));
}

TEST_F(SceneControlTest, SceneNotYetMovedIsNotDrawn) {
  control.JumpScene(2);
  // Drawing without a move first: the waiting request is not carried out here, so scene 2 is not
  // even created.
  control.OnDraw(nullptr);
  EXPECT_TRUE(Take().empty());
}

TEST_F(SceneControlTest, ReturnWithEmptyStackIsIgnored) {
  control.JumpScene(2);
  Frame();
  Take();
  control.ReturnScene();
  Frame();
  // The refused return costs no frame: it is dropped in OnMove, before the drawing check, and the
  // scene moves and draws as usual.
  EXPECT_EQ(Take(), (Lines{"2 move 0", "2 draw"}));
  EXPECT_EQ(control.GetCurrentId(), 2);
}

TEST_F(SceneControlTest, ExitLeavesNullSceneAndKeepsCalledScenesUntilDestruction) {
  {
    CSceneControl local;
    local.SetFactory(factory);
    local.JumpScene(2);
    uint32_t mask = 0;
    local.OnMove(&mask);
    local.CallScene(5);
    local.OnMove(&mask);
    Take();
    // Exit ends just the current scene 5. Scene 2, called over earlier, stays on the stack at
    // depth 1 and is destroyed with the control at the end of the block.
    local.ExitScene();
    local.OnMove(&mask);
    EXPECT_TRUE(local.IsExited());
    EXPECT_EQ(local.GetCurrentId(), 0);
    EXPECT_EQ(Take(), (Lines{"5 destroy"}));
    EXPECT_EQ(local.GetCallDepth(), 1u);
  }
  EXPECT_EQ(Take(), (Lines{"2 destroy"}));
}

TEST_F(SceneControlTest, DestructionReleasesCalledScenesFromTheTopThenTheCurrent) {
  {
    CSceneControl local;
    local.SetFactory(factory);
    uint32_t mask = 0;
    for (int id : {2, 4, 5}) {
      local.CallScene(id);
      local.OnMove(&mask);
    }
    Take();
  }
  // Scenes 2 and 4 wait on the stack while 5 is current. The stack is emptied from its top, 4 and
  // then 2, and the current scene goes last.
  EXPECT_EQ(Take(), (Lines{"4 destroy", "2 destroy", "5 destroy"}));
}

TEST_F(SceneControlTest, ChangeRequestedByANewSceneIsCarriedOutNextFrame) {
  factory->onCreate = [](int id, CRecordingScene& scene) {
    // The jump is requested while scene 1 is being created, so carrying out the first change must
    // not wipe it. It also keeps scene 1 from being drawn: it moves once and is replaced in the
    // next frame.
    if (id == 1) scene.GetSceneControl()->JumpScene(2);
  };
  control.JumpScene(1);
  Frame();
  EXPECT_EQ(Take(), (Lines{"1 create", "1 move 0"}));
  Frame();
  EXPECT_EQ(Take(), (Lines{"1 destroy", "2 create", "2 move 0", "2 draw"}));
}

TEST_F(SceneControlTest, ChangeRequestedInOnReturnIsKept) {
  control.JumpScene(4);
  Frame();
  // The pointer is fetched after Frame has built scene 4. The cast holds because this factory
  // makes nothing but CRecordingScene.
  static_cast<CRecordingScene*>(control.GetCurrentScene())->onReturn = [](CSceneControl& c) { c.JumpScene(3); };
  control.CallScene(5);
  Frame();
  // Scene 4 asks for the jump while the return is still being handled. The request must survive
  // the end of that handling and be carried out in the following frame.
  control.ReturnScene();
  Frame();
  Take();
  Frame();
  EXPECT_EQ(Take(), (Lines{"4 destroy", "3 create", "3 move 0", "3 draw"}));
}

TEST(SceneFactoryParamTest, ParameterIsConsumedByTheFirstRead) {
  CSceneFactoryNull factory;
  int value = -1;
  EXPECT_FALSE(factory.GetParam(value));
  // A failed read still writes 0 to the output; the -1 set beforehand shows that the value was not
  // merely left alone.
  EXPECT_EQ(value, 0);
  factory.SetParam(7);
  value = -1;
  EXPECT_TRUE(factory.GetParam(value));
  EXPECT_EQ(value, 7);
  value = -1;
  EXPECT_FALSE(factory.GetParam(value));
  EXPECT_EQ(value, 0);
}

TEST(SceneFactoryParamTest, NullFactoryMakesNullScenesForAnyId) {
  CSceneControl control;
  for (int id : {0, 2, 5, 99, -1}) {
    control.JumpScene(id);
    uint32_t mask = 0;
    control.OnMove(&mask);
    EXPECT_NE(dynamic_cast<CSceneNull*>(control.GetCurrentScene()), nullptr) << id;
    // The control reports the id that was asked for, even though the scenes made for different ids
    // are of one type.
    EXPECT_EQ(control.GetCurrentId(), id);
  }
}

TEST_F(SceneControlTest, MinimizedWindowDrawsNothing) {
  control.JumpScene(2);
  Frame();
  Take();
  // The fake is never passed to the control: creating it is enough for its minimized flag to be
  // seen. Moves go on while minimized, and drawing resumes in the first frame after it is cleared.
  testsupport::CFakeAppServices app;
  app.minimized = true;
  Frame();
  EXPECT_EQ(Take(), (Lines{"2 move 0"}));
  app.minimized = false;
  Frame();
  EXPECT_EQ(Take(), (Lines{"2 move 0", "2 draw"}));
}

TEST(StartupCommandTest, QuotedPathLosesItsQuotesAndIsTakenOnce) {
  // A leading quote ends the path at the next quote, so " extra" is dropped while the space inside
  // is kept. Without quotes the whole text is taken, and a missing closing quote lets the path run
  // to the end.
  SetStartupCommand("\"/home/x/replay 1.rpl\" extra");
  EXPECT_EQ(TakeStartupCommand(), "/home/x/replay 1.rpl");
  EXPECT_EQ(TakeStartupCommand(), "");
  SetStartupCommand("plain name.rpl");
  EXPECT_EQ(TakeStartupCommand(), "plain name.rpl");
  SetStartupCommand("\"unterminated");
  EXPECT_EQ(TakeStartupCommand(), "unterminated");
}

}  // namespace

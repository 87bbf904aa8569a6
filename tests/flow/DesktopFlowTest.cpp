// The desktop's ways to play through the real scenes: a stage cleared with the keys only
// (started by Enter, steered by the arrows), and with a controller only (A and its stick); a controller taken away and plugged in
// again in the middle of a run.

#include <string>

#include "flow/FlowFixture.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "ui/Popup_Pause.h"

namespace deepdrill {
namespace {

// Plays real runs frame by frame with no finger steering and checks that the drill, the pause
// state and the stored record follow the input. The two stage-clearing tests hand control to the
// built-in player and judge the run by flags gathered before each frame. The two controller tests
// start with a tap, then feed pad state directly and compare drill positions across a few frames.
// Each test has to call Boot first, since the manager and drill come with the game scene.
class DesktopFlowTest : public test::FlowFixture {
 protected:
  static constexpr double kHurryTimeScale = 3.0;

  // The built-in player steering one way until the first level-clear screen; true when it
  // came. Whether a finger ever steered is noted in fingerSteered_.
  bool ClearFirstStageSteeringBy(AutoPlayer::Steering steering) {
    player_.emplace(steering);
    platform::Time::SetTimeScale(kHurryTimeScale);
    // RunUntil calls this before each frame and counts frames, not scaled time: its default 240
    // seconds allow 14400 frames at any time scale.
    const bool cleared = RunUntil([this] {
      if (platform::Input::PointerDown() || platform::Input::PointerHeld()) pointerUsed_ = true;
      if (Character* drill = Drill(); drill != nullptr) {
        // Both flags latch, so a single frame of finger or pointer use anywhere in the run fails
        // the test.
        if (drill->IsTouch) fingerSteered_ = true;
        const float x = drill->GetTransform().Position().x;
        if (Manager()->IsGame && x != lastX_) ++framesMovedSideways_;
        // Updated outside a run too, so the first frame of play is compared with the drill's real
        // position, not the initial 0.
        lastX_ = x;
      }
      return Played().clears == 1;
    });
    player_.reset();
    // Reached after a timeout as well, because RunUntil returns false instead of aborting.
    platform::Time::SetTimeScale(1.0);
    return cleared;
  }

  bool fingerSteered_ = false;
  bool pointerUsed_ = false;
  int framesMovedSideways_ = 0;
  float lastX_ = 0.0f;
};

TEST_F(DesktopFlowTest, AStageIsClearedSteeringWithTheKeysOnly) {
  Boot();
  ASSERT_TRUE(ClearFirstStageSteeringBy(AutoPlayer::Steering::Keys)) << Played().deaths << " deaths";
  EXPECT_FALSE(fingerSteered_) << "a finger steered";
  EXPECT_FALSE(pointerUsed_) << "the start came by keys too";
  EXPECT_GT(framesMovedSideways_, 30) << "the drill was steered";
  EXPECT_EQ(StoredRecord().Stage, 1);
  EXPECT_EQ(Logged("GameSuccess"), 1);
}

TEST_F(DesktopFlowTest, AStageIsClearedWithTheVirtualController) {
  Boot();
  ASSERT_TRUE(ClearFirstStageSteeringBy(AutoPlayer::Steering::Stick)) << Played().deaths << " deaths";
  EXPECT_FALSE(fingerSteered_) << "a finger steered";
  EXPECT_FALSE(pointerUsed_) << "the start came by the controller too";
  EXPECT_GT(framesMovedSideways_, 30) << "the drill was steered";
  EXPECT_EQ(StoredRecord().Stage, 1);
}

TEST_F(DesktopFlowTest, AControllerTakenAwayOrPluggedInMidRunPausesNothing) {
  using platform::Input;
  Boot();
  ASSERT_TRUE(Tap("GameStart"));
  ASSERT_TRUE(RunUntil([] { return Manager()->IsGame; }, 5.0));
  RunFrames(30);
  Character* drill = Drill();
  ASSERT_NE(drill, nullptr);

  Input::FeedPadAttached(true);
  Input::FeedPadAxis(platform::PadAxis::LeftX, 1.0f);
  RunFrames(3);
  // Measured with the stick already acting, so the next two frames alone must carry the drill
  // further right.
  const float steeredFrom = drill->GetTransform().Position().x;
  RunFrames(2);
  EXPECT_GT(drill->GetTransform().Position().x, steeredFrom) << "the stick steers";

  // The axis is never fed back to 0, so detaching alone has to end the steering; 20 frames let the
  // drill settle before it is measured.
  Input::FeedPadAttached(false);  // pulled out with the stick held over
  RunFrames(20);
  const float stoppedAt = drill->GetTransform().Position().x;
  const float yBefore = drill->GetTransform().Position().y;
  RunFrames(10);
  EXPECT_FLOAT_EQ(drill->GetTransform().Position().x, stoppedAt) << "the drill stops with the stick gone";
  EXPECT_LT(drill->GetTransform().Position().y, yBefore) << "and digs on";
  EXPECT_TRUE(Manager()->IsGame);
  EXPECT_FALSE(Manager()->IsPause);
  EXPECT_DOUBLE_EQ(platform::Time::TimeScale(), 1.0);

  Input::FeedPadAttached(true);
  Input::FeedPadAxis(platform::PadAxis::LeftX, -1.0f);
  RunFrames(5);
  EXPECT_LT(drill->GetTransform().Position().x, stoppedAt) << "a controller plugged in again steers at once";
  EXPECT_FALSE(Manager()->IsPause);
  Input::FeedPadAttached(false);
  RunFrames(1);
}

TEST_F(DesktopFlowTest, StartOnAControllerPausesARunAndStartOrBGoesOn) {
  using platform::Input;
  using platform::PadButton;
  Boot();
  ASSERT_TRUE(Tap("GameStart"));
  ASSERT_TRUE(RunUntil([] { return Manager()->IsGame; }, 5.0));
  RunSeconds(1.0);
  Input::FeedPadAttached(true);
  const auto press = [this](PadButton button) {
    // Press and release are both fed before a frame runs, so a tap shorter than one frame must
    // still count.
    Input::FeedPadButton(button, true);
    Input::FeedPadButton(button, false);
    RunFrames(2);
  };
  const auto panel = [] { return platform::FindObjectOfType<Popup_Pause>(); };
  // Both passes use the same run: it is paused and resumed by Start, then paused again and resumed
  // by B.
  for (const PadButton goOn : {PadButton::Start, PadButton::B}) {
    SCOPED_TRACE(goOn == PadButton::Start ? "Start" : "B");
    WaitBackKeyRest();
    press(PadButton::Start);
    ASSERT_NE(panel(), nullptr) << "Start opened no pause";
    EXPECT_TRUE(Manager()->IsPause);
    const float y = Drill()->GetTransform().Position().y;
    RunSeconds(1.0);
    EXPECT_EQ(Drill()->GetTransform().Position().y, y) << "the run moved in the pause";
    // Opening the pause can restart the back key's rest, and a press before time + delay is not
    // taken.
    WaitBackKeyRest();
    press(goOn);
    EXPECT_EQ(panel(), nullptr);
    RunFrames(1);
    EXPECT_FALSE(Manager()->IsPause);
    // y is still the height held through the pause, so any digging since the resume makes the new
    // value smaller.
    EXPECT_LT(Drill()->GetTransform().Position().y, y) << "the run goes on";
  }
  Input::FeedPadAttached(false);
  RunFrames(1);
}

}  // namespace
}  // namespace deepdrill

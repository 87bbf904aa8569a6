// The game camera: run-start and goal zooms, following the drill down, set moves.

#include <gtest/gtest.h>

#include "PlayfieldFixture.h"
#include "platform/Camera.h"
#include "platform/Ease.h"
#include "playfield/CameraManager.h"

namespace deepdrill {
namespace {

using platform::Vector3;

// The fixture's camera looks at the origin from z −10 with size 5 over 1280 pixels.
class CameraManagerTest : public test::PlayfieldFixture {
 protected:
  void SetUp() override {
    test::PlayfieldFixture::SetUp();
    target_ = Make("Target");
    target_->GetTransform().SetPosition({0.5f, -1.0f, 0.0f});
    // With no run under way the camera does not follow, so the offsets are measured from its
    // starting place at the origin.
    manager_->IsGame = false;
    cameraManager_ = camera_->GetGameObject().AddComponent<CameraManager>();
    cameraManager_->followingTarget = target_;
    // The component takes its measurements in this first frame; the target and followingTarget
    // must be set before it.
    RunFrames(1);
  }

  Vector3 CameraAt() const { return camera_->GetTransform().Position(); }

  platform::GameObject* target_ = nullptr;
  CameraManager* cameraManager_ = nullptr;
};

TEST_F(CameraManagerTest, MeasuresItsOffsetsWhenTheSceneStarts) {
  EXPECT_EQ(cameraManager_->cam.Get(), camera_);
  // Camera height 0 less target height −1 gives 1, the distance that the set moves keep above the
  // drill.
  EXPECT_FLOAT_EQ(cameraManager_->charToYPos, 1.0f);
  // The top screen edge lies 5 units above the camera.
  EXPECT_FLOAT_EQ(cameraManager_->correctionValue, 1.25f);
}

TEST_F(CameraManagerTest, FollowsTheDrillDownOnlyDuringAnUnpausedRun) {
  struct Case {
    bool inGame;
    bool paused;
    bool follows;
  };
  const Case cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
  for (const Case& test : cases) {
    // Each round starts from the same place, since a following round leaves the camera lower. With
    // the drill at −3 and the offset 1.25 the camera heads for −3 − 1.25 = −4.25, and a tenth of
    // that is −0.425.
    camera_->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    manager_->IsGame = test.inGame;
    manager_->IsPause = test.paused;
    target_->GetTransform().SetPosition({0.5f, -3.0f, 0.0f});
    RunFrames(1);
    // One tenth of the way to the drill's height less the offset; x and z stay.
    const Vector3 expected = test.follows ? Vector3{0.0f, -0.425f, -10.0f} : Vector3{0.0f, 0.0f, -10.0f};
    EXPECT_NEAR(CameraAt().y, expected.y, 1e-5f) << "in game " << test.inGame << " paused " << test.paused;
    EXPECT_EQ(CameraAt().x, 0.0f);
    EXPECT_EQ(CameraAt().z, -10.0f);
  }
}

TEST_F(CameraManagerTest, NeverClimbsBackAfterTheDrill) {
  manager_->IsGame = true;
  target_->GetTransform().SetPosition({0.0f, -6.0f, 0.0f});
  // Following closes a tenth of the gap per frame, so after 30 frames about 4% of the way to −7.25
  // is left and the camera is near −6.9, well past the −3 asked for below.
  RunFrames(30);
  const float lowest = CameraAt().y;
  ASSERT_LT(lowest, -3.0f);
  target_->GetTransform().SetPosition({0.0f, 4.0f, 0.0f});
  for (int frame = 0; frame < 30; ++frame) {
    RunFrames(1);
    ASSERT_LE(CameraAt().y, lowest) << "frame " << frame;
  }
}

TEST_F(CameraManagerTest, AMoveOfNoDurationArrivesAtOnce) {
  target_->GetTransform().SetPosition({1.5f, -20.0f, 0.0f});
  cameraManager_->FollowingTargetToMove(0.0f, platform::Ease::Linear);
  // No frame has run, so the move is complete when the call returns. The camera takes the drill's
  // x, stands 1 above its height (−20 + 1 = −19) and keeps its own z.
  EXPECT_EQ(CameraAt(), (Vector3{1.5f, -19.0f, -10.0f}));
  cameraManager_->MoveCam({2.0f, 3.0f, -10.0f}, 0.0f, platform::Ease::OutQuint);
  EXPECT_EQ(CameraAt(), (Vector3{2.0f, 3.0f, -10.0f}));
}

TEST_F(CameraManagerTest, MoveCamTweensToThePointWithTheGivenCurve) {
  cameraManager_->MoveCam({0.0f, -4.0f, -10.0f}, 0.5f, platform::Ease::OutQuint);
  // A fifth of the time gives 1 − 0.8^5 ≈ 0.67 of the way, about −2.7; a linear move would only be
  // at −0.8.
  RunSeconds(0.1);
  // Out-quint covers well over half the way in the first fifth of the time.
  EXPECT_LT(CameraAt().y, -2.0f);
  EXPECT_GT(CameraAt().y, -4.0f);
  RunSeconds(0.45);
  EXPECT_FLOAT_EQ(CameraAt().y, -4.0f);
}

TEST_F(CameraManagerTest, AMoveReplacesOneStillUnderWay) {
  cameraManager_->MoveCam({0.0f, 6.0f, -10.0f}, 0.5f, platform::Ease::OutQuint);
  RunSeconds(0.1);
  // Back onto the drill at once before the first move has arrived.
  cameraManager_->FollowingTargetToMove(0.0f, platform::Ease::Linear);
  EXPECT_EQ(CameraAt(), (Vector3{0.5f, 0.0f, -10.0f}));
  // Runs beyond the 0.5 s of the first move: had it not been cancelled, it would have carried the
  // camera on to y 6.
  RunSeconds(0.6);
  EXPECT_EQ(CameraAt(), (Vector3{0.5f, 0.0f, -10.0f}));
}

TEST_F(CameraManagerTest, TheRunStartZoomOvershootsAndSettlesOnThePlaySize) {
  cameraManager_->GameStartListener();
  RunFrames(1);
  EXPECT_GT(camera_->orthographicSize, 3.0f);
  EXPECT_LT(camera_->orthographicSize, 3.5f);
  // The size is sampled near its peak, about 0.8 s after the start. A zoom going straight to 5
  // would pass the final check but fail this one.
  RunSeconds(0.78);
  EXPECT_NEAR(camera_->orthographicSize, 6.0f, 0.05f);
  RunSeconds(0.5);
  EXPECT_FLOAT_EQ(camera_->orthographicSize, 5.0f);
  EXPECT_FLOAT_EQ(camera_->GetTransform().LocalPosition().y, 7.37f);
}

TEST_F(CameraManagerTest, TheGoalZoomClosesInOnTheDrill) {
  target_->GetTransform().SetPosition({0.8f, -12.0f, 0.0f});
  cameraManager_->EndAction(0.5f);
  RunSeconds(0.25);
  // Half the time gives half the way from size 5 to 2, which is 3.5.
  EXPECT_NEAR(camera_->orthographicSize, 3.5f, 0.05f);
  RunSeconds(0.3);
  EXPECT_FLOAT_EQ(camera_->orthographicSize, 2.0f);
  EXPECT_NEAR(CameraAt().x, 0.8f, 1e-5f);
  // The zoom ends centred on the drill in x and 1 above it in y, −12 + 1 = −11, the same offset as
  // in the set moves.
  EXPECT_NEAR(CameraAt().y, -11.0f, 1e-5f);
  EXPECT_EQ(CameraAt().z, -10.0f);
}

}  // namespace
}  // namespace deepdrill

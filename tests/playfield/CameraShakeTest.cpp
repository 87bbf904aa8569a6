// The camera shake: strength and duration add up over hits and decay frame by frame.

#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "playfield/CameraShake.h"

namespace deepdrill {
namespace {

using platform::Quaternion;

class CameraShakeTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    shake_ = Make("Camera")->AddComponent<CameraShake>();
    RunFrames(1);
  }
  Quaternion Rotation() const { return shake_->GetTransform().LocalRotation(); }

  CameraShake* shake_ = nullptr;
};

// A shake runs only while its duration is above 0.01. The first hit brings it just to 0.01 and so
// starts nothing, but its values stay stored: the second hit adds up to duration 0.02 and strength
// 0.04.
TEST_F(CameraShakeTest, TheFirstHitShowsNothingAndTheSecondStartsAWobble) {
  shake_->ShakeCamera(0.02f, 0.01f);
  EXPECT_FLOAT_EQ(shake_->shakeDuration, 0.01f);
  EXPECT_FALSE(shake_->isRunning);
  EXPECT_EQ(Rotation(), Quaternion::Identity());

  shake_->ShakeCamera(0.02f, 0.01f);
  EXPECT_TRUE(shake_->isRunning);
  EXPECT_FLOAT_EQ(shake_->startDuration, 0.02f);
  EXPECT_FLOAT_EQ(shake_->startAmount, 0.04f);
  RunFrames(1);
  EXPECT_NE(Rotation(), Quaternion::Identity());
  // A wobble never turns further than the strength it started from (degrees about x and y).
  const float halfTurnLimit = std::sin(0.04f * 3.14159265f / 360.0f) + 1e-7f;
  EXPECT_LE(std::fabs(Rotation().x), halfTurnLimit);
  EXPECT_LE(std::fabs(Rotation().y), halfTurnLimit);
}

TEST_F(CameraShakeTest, TheWobbleDecaysByTheFrameTimeAndEndsUpright) {
  shake_->ShakeCamera(0.1f, 0.02f);
  const float frameSec = static_cast<float>(platform::Time::DeltaTime());
  const float afterFirst = shake_->shakeDuration;
  RunFrames(1);
  EXPECT_NEAR(shake_->shakeDuration, afterFirst * (1.0f - frameSec), 1e-7f);
  // A step sets the strength from the share of the duration left before that step's decay, hence
  // afterFirst and not the value just checked.
  EXPECT_NEAR(shake_->shakeAmount, shake_->startAmount * afterFirst / shake_->startDuration, 1e-6f);

  // 0.02 × (1 − 1/60)^n drops to 0.01 after 42 steps.
  RunFrames(45);
  EXPECT_FALSE(shake_->isRunning);
  EXPECT_LE(shake_->shakeDuration, 0.01f);
  EXPECT_EQ(Rotation(), Quaternion::Identity());
}

TEST_F(CameraShakeTest, AHitDuringAShakeLengthensTheSameShake) {
  shake_->ShakeCamera(0.05f, 0.02f);
  RunFrames(3);
  const float left = shake_->shakeDuration;
  shake_->ShakeCamera(0.05f, 0.02f);
  // The new hit adds to what is left, not to the original 0.02, and the sum becomes the new
  // starting duration, so the strength is scaled from a full share again.
  EXPECT_FLOAT_EQ(shake_->startDuration, left + 0.02f);
  EXPECT_FLOAT_EQ(shake_->shakeDuration, shake_->startDuration);
  RunFrames(1);
  // One sequence: the duration decayed once in that frame, not twice.
  const float frameSec = static_cast<float>(platform::Time::DeltaTime());
  EXPECT_NEAR(shake_->shakeDuration, (left + 0.02f) * (1.0f - frameSec), 1e-7f);
}

TEST_F(CameraShakeTest, SmoothBlendsTowardTheWobbleInsteadOfJumping) {
  shake_->ShakeCamera(2.0f, 0.03f);
  const float frameSec = static_cast<float>(platform::Time::DeltaTime());
  // Read before any frame runs: ShakeCamera sets the first wobble itself, and this is the target
  // that the smooth run is compared with.
  const Quaternion jumped = Rotation();
  shake_->shakeAmount = 0.0f;
  shake_->shakeDuration = 0.0f;
  RunFrames(60);
  // The old shake must be over, or the next hit would join it instead of starting afresh.
  ASSERT_FALSE(shake_->isRunning);

  // Same draws again, now smooth and starting upright.
  platform::Random::Seed(test::kFixtureSeed);
  shake_->smooth = true;
  // ShakeCamera adds to these fields, so they must be zero for the second shake to have the same
  // strength and duration as the first.
  shake_->shakeAmount = 0.0f;
  shake_->shakeDuration = 0.0f;
  shake_->ShakeCamera(2.0f, 0.03f);
  // The first smooth step covers only the fraction frameSec × smoothAmount of the turn that the
  // plain shake made in one go.
  const Quaternion expected = Quaternion::Lerp(Quaternion::Identity(), jumped, frameSec * shake_->smoothAmount);
  EXPECT_NEAR(Rotation().x, expected.x, 1e-6f);
  EXPECT_NEAR(Rotation().y, expected.y, 1e-6f);
  EXPECT_NEAR(Rotation().w, expected.w, 1e-6f);
}

TEST_F(CameraShakeTest, SwitchingTheCameraOffMidShakeLeavesItReadyForTheNextHit) {
  shake_->ShakeCamera(0.05f, 0.05f);
  RunFrames(2);
  ASSERT_TRUE(shake_->isRunning);
  shake_->GetGameObject().SetActive(false);
  // Switching off ends the shake within SetActive, with no frame needed, and turns the camera
  // upright, so no tilt is left over when it comes back on.
  EXPECT_FALSE(shake_->isRunning);
  EXPECT_EQ(Rotation(), Quaternion::Identity());

  shake_->GetGameObject().SetActive(true);
  shake_->ShakeCamera(0.05f, 0.05f);
  EXPECT_TRUE(shake_->isRunning);
}

TEST_F(CameraShakeTest, DebugModeShakesOnceAtTheStart) {
  auto* debug = Make("DebugCamera")->AddComponent<CameraShake>();
  // The fields are set after AddComponent but before the first frame, which is when the component
  // reads them. The duration is then 0.5, taken once and not added to itself as a hit would do.
  debug->debugMode = true;
  debug->shakeAmount = 1.0f;
  debug->shakeDuration = 0.5f;
  RunFrames(1);
  EXPECT_TRUE(debug->isRunning);
  EXPECT_FLOAT_EQ(debug->startDuration, 0.5f);
}

}  // namespace
}  // namespace deepdrill

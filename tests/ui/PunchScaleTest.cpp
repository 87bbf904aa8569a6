// The scale punch: once at start, or first after its delay and then at its interval, always
// coming back to the scale it rests at.

#include "ui/PunchScale.h"

#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "platform/Engine.h"

namespace deepdrill {
namespace {

class PunchScaleTest : public test::EngineFixture {
 protected:
  PunchScale* MakePunch(bool repeat, float startDelaySec = 3.0f, int repeatWaitSec = 5, float durationSec = 1.0f) {
    platform::Engine::BuildScope scope(GetEngine());
    object_ = Make("Punched");
    auto* punch = object_->AddComponent<PunchScale>();
    punch->IsRepeat = repeat;
    punch->startDelay = startDelaySec;
    punch->RepeatWaitTime = repeatWaitSec;
    punch->duration = durationSec;
    return punch;
  }
  bool AtRest() const {
    const platform::Vector3 s = object_->GetTransform().LocalScale();
    return std::abs(s.x - 1.0f) < 1e-4f && std::abs(s.y - 1.0f) < 1e-4f && std::abs(s.z - 1.0f) < 1e-4f;
  }

  platform::GameObject* object_ = nullptr;
};

TEST_F(PunchScaleTest, WithoutRepeatOnePunchRunsAtStart) {
  MakePunch(false);
  RunFrames(1);
  RunSeconds(0.2);
  EXPECT_FALSE(AtRest()) << "punching";
  RunSeconds(1.0);
  EXPECT_TRUE(AtRest());
  RunSeconds(6.0);
  EXPECT_TRUE(AtRest()) << "no second punch";
}

TEST_F(PunchScaleTest, RepeatingPunchesWaitForTheDelayThenComeAtTheInterval) {
  MakePunch(true, 3.0f, 5);
  RunSeconds(2.9);
  EXPECT_TRUE(AtRest()) << "not before the start delay";
  RunSeconds(0.3);
  EXPECT_FALSE(AtRest()) << "first punch at 3 s";
  RunSeconds(1.5);
  EXPECT_TRUE(AtRest());
  RunSeconds(3.4);  // 8.1 s
  EXPECT_FALSE(AtRest()) << "next punch at 8 s";
}

// Hiding an object stops its scheduled calls; a button hidden behind another screen and
// shown again must keep its beat, on the times it would have had.
TEST_F(PunchScaleTest, RepeatingPunchesGoOnAfterTheObjectWasHiddenAndShownAgain) {
  MakePunch(true, 3.0f, 5);
  RunSeconds(4.5);  // first punch at 3 s, over at 4 s
  ASSERT_TRUE(AtRest());
  object_->SetActive(false);
  RunSeconds(1.5);
  object_->SetActive(true);
  RunSeconds(1.9);  // 7.9 s
  EXPECT_TRUE(AtRest()) << "an early punch on showing again";
  RunSeconds(0.3);  // 8.2 s
  EXPECT_FALSE(AtRest()) << "no punch at 8 s after being shown again";

  object_->SetActive(false);
  RunSeconds(6.0);  // 14.2 s: the punch of 13 s passed while hidden
  object_->SetActive(true);
  RunSeconds(3.6);  // 17.8 s
  EXPECT_TRUE(AtRest()) << "the beat started over, or a missed punch was made up, on showing again";
  RunSeconds(0.4);  // 18.2 s
  EXPECT_FALSE(AtRest()) << "no punch at 18 s";
}

TEST_F(PunchScaleTest, PunchesCloserThanTheirLengthStillComeBackToRest) {
  PunchScale* punch = MakePunch(true, 0.0f, 1, /*durationSec=*/1.5f);
  RunSeconds(3.2);
  punch->IsRepeat = false;
  punch->CancelInvoke();
  RunSeconds(1.6);
  EXPECT_TRUE(AtRest());
}

}  // namespace
}  // namespace deepdrill

// The tail: each segment stands where the member before it stood waitFrame frames earlier.

#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "platform/Time.h"
#include "playfield/SnakeMovement.h"
#include "playfield/TailManager.h"

namespace deepdrill {
namespace {

using platform::Vector3;

// Moves the drill one unit down in every frame, so its y names the frame it stood there.
class FrameWalker : public platform::Component {
 public:
  int frame = 0;
  void Update() override {
    ++frame;
    GetTransform().SetPosition({0.0f, -static_cast<float>(frame), 0.0f});
  }
};

class TailManagerTest : public test::EngineFixture {
 protected:
  static constexpr int kSegments = 5;
  static constexpr int kWait = 5;
  static constexpr float kInterval = 0.56f;

  void SetUp() override {
    platform::GameObject* field = Make("Field");
    drill_ = Make("Character", field);
    walker_ = drill_->AddComponent<FrameWalker>();
    tail_ = Make("Tail")->AddComponent<TailManager>();
    tail_->Tf_character = drill_;
    tail_->StartLevel = kSegments;
    tail_->waitFrame = kWait;
    tail_->interval = kInterval;
  }

  float SegmentY(int k) const { return tail_->bodies[k]->GetTransform().Position().y; }

  platform::GameObject* drill_ = nullptr;
  FrameWalker* walker_ = nullptr;
  TailManager* tail_ = nullptr;
};

TEST_F(TailManagerTest, BuildsAColumnAboveTheDrillUnderTheDrillsParent) {
  RunFrames(1);
  ASSERT_EQ(tail_->bodies.size(), static_cast<std::size_t>(kSegments + 1));
  ASSERT_EQ(tail_->bodyInformations.size(), tail_->bodies.size());
  EXPECT_EQ(tail_->bodies[0], drill_);
  EXPECT_EQ(tail_->curLevel, kSegments);
  EXPECT_TRUE(tail_->moving);
  for (int k = 1; k <= kSegments; ++k) {
    EXPECT_EQ(tail_->bodies[k]->GetTransform().Parent(), drill_->GetTransform().Parent()) << "segment " << k;
    EXPECT_EQ(tail_->bodyInformations[k].historyVectors.size(), static_cast<std::size_t>(kWait));
  }
  // Segments the chain has not reached yet keep their built place (the drill stood at 0).
  EXPECT_NEAR(SegmentY(3), 3 * kInterval, 1e-5f);
  EXPECT_NEAR(SegmentY(5), 5 * kInterval, 1e-5f);
}

TEST_F(TailManagerTest, SegmentKTrailsTheDrillByKTimesWaitFrames) {
  for (int n = 1; n <= 32; ++n) {
    RunFrames(1);
    ASSERT_EQ(walker_->frame, n);
    for (int k = 1; k <= kSegments; ++k) {
      const int sourceFrame = n - kWait * k;
      // The chain reaches one member further every kWait - 1 frames.
      const bool reached = n >= (kWait - 1) * (k - 1) + 1;
      float expected = k * kInterval;  // built place
      if (sourceFrame >= 1) {
        expected = -static_cast<float>(sourceFrame);
      } else if (reached) {
        expected = 0.0f;  // no real position that old was ever recorded
      }
      EXPECT_NEAR(SegmentY(k), expected, 1e-5f) << "frame " << n << " segment " << k;
    }
  }
  // The depth offsets add up along the chain.
  for (int k = 1; k <= kSegments; ++k) {
    EXPECT_NEAR(tail_->bodies[k]->GetTransform().Position().z, 0.01f * k * (k - 1) / 2.0f, 1e-5f) << "segment " << k;
  }
}

TEST_F(TailManagerTest, APauseFreezesTheChainAndItResumesFromWhatItRecorded) {
  RunFrames(10);
  const std::vector<int> countsBefore = {tail_->bodyInformations[0].frameCounter,
                                         tail_->bodyInformations[1].frameCounter};
  const float firstBefore = SegmentY(1);
  tail_->Pause(true);
  EXPECT_FALSE(tail_->moving);
  RunFrames(7);
  EXPECT_EQ(SegmentY(1), firstBefore);
  EXPECT_EQ(tail_->bodyInformations[0].frameCounter, countsBefore[0]);
  EXPECT_EQ(tail_->bodyInformations[1].frameCounter, countsBefore[1]);

  tail_->Pause(false);
  RunFrames(1);
  // The next of the recorded positions, not where the drill stood kWait frames ago.
  EXPECT_NEAR(SegmentY(1), -static_cast<float>(10 - kWait + 1), 1e-5f);
}

TEST(SnakeMovementTest, RingCountsAndWraps) {
  SnakeMovement record;
  record.Set(3);
  EXPECT_FALSE(record.ValidNextTailMove());
  for (int i = 1; i <= 4; ++i) record.SaveVector({0.0f, static_cast<float>(i), 0.0f});
  EXPECT_TRUE(record.ValidNextTailMove());
  EXPECT_EQ(record.GetMyFrameCount(), 1);
  // Slot i holds the latest position whose count was i mod 3.
  EXPECT_EQ(record.getHistoryVector(0).y, 3.0f);
  EXPECT_EQ(record.getHistoryVector(1).y, 4.0f);
  EXPECT_EQ(record.getHistoryVector(2).y, 2.0f);
  EXPECT_EQ(record.getHistoryVector(3), Vector3{});
  record.Set(2);
  EXPECT_EQ(record.frameCounter, 0);
  EXPECT_EQ(record.getHistoryVector(1), Vector3{});
}

}  // namespace
}  // namespace deepdrill

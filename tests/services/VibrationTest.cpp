/*
 * Checks the vibration record, which is read through static calls and shared by all vibrators: it
 * keeps a limited number of durations, counts every request, and starts empty with each engine.
 */
#include "services/Vibration.h"

#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"

namespace Zembra {
namespace {

// The record is the running engine's.
class VibrationTest : public deepdrill::test::EngineFixture {};

TEST_F(VibrationTest, KeepsOnlyTheLatestRequestsButCountsAll) {
  EXPECT_EQ(Vibration::LastDurationMs(), 0);
  Vibration vibrator;
  // Ten requests more than fit push out durations 1 to 10, so the oldest one kept is 11.
  const int total = static_cast<int>(Vibration::kMaxRecorded) + 10;
  for (int i = 1; i <= total; ++i) vibrator.Vibrate(i);
  const std::vector<int> kept = Vibration::Requests();
  ASSERT_EQ(kept.size(), Vibration::kMaxRecorded);
  EXPECT_EQ(kept.front(), 11);
  EXPECT_EQ(kept.back(), total);
  EXPECT_EQ(Vibration::LastDurationMs(), total);
  EXPECT_EQ(Vibration::RequestCount(), total);
  Vibration::ClearRecorded();
  EXPECT_TRUE(Vibration::Requests().empty());
  EXPECT_EQ(Vibration::RequestCount(), 0);
}

TEST_F(VibrationTest, WaveformRecordsEachOnLengthOnce) {
  Vibration vibrator;
  // The entries alternate between off and on, starting with off, so only 30 and 80 are recorded.
  vibrator.Vibrate({0, 30, 50, 80, 20}, 0);
  vibrator.Vibrate(40, 128);
  EXPECT_EQ(Vibration::Requests(), (std::vector<int>{30, 80, 40}));
  EXPECT_FALSE(vibrator.HasVibrator());
}

TEST_F(VibrationTest, ANewEngineStartsWithAnEmptyRecord) {
  Vibration vibrator;
  vibrator.Vibrate(30);
  ASSERT_EQ(Vibration::RequestCount(), 1);
  RestartEngine();
  EXPECT_TRUE(Vibration::Requests().empty());
  EXPECT_EQ(Vibration::RequestCount(), 0);
  // The vibrator made before the restart still works and writes to the new record.
  vibrator.Vibrate(50);
  EXPECT_EQ(Vibration::Requests(), std::vector<int>{50});
}

}  // namespace
}  // namespace Zembra

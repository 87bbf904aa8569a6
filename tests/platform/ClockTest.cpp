#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "EngineFixture.h"

namespace deepdrill::platform {
namespace {

// The clock is the running engine's.
class ClockTest : public test::EngineFixture {
 protected:
  double elapsedSec_ = 0.0;
};

// A new engine is a new run: the system's clock with no server gap, whatever the last one
// was set to; with no engine there is no run to set.
TEST_F(ClockTest, EveryEngineStartsOnTheSystemClockWithoutAGap) {
  Clock::UseSimulated(DateTime::FromCivil(2001, 1, 1), nullptr);
  Clock::SetServerGapSeconds(-660.0);
  RestartEngine();
  EXPECT_FALSE(Clock::IsSimulated());
  EXPECT_EQ(Clock::ServerGapSeconds(), 0.0);

  test::EngineFixture::TearDown();
  Clock::UseSimulated(DateTime::FromCivil(2001, 1, 1), nullptr);
  Clock::SetServerGapSeconds(60.0);
  EXPECT_FALSE(Clock::IsSimulated());
  EXPECT_EQ(Clock::ServerGapSeconds(), 0.0);
  EXPECT_GT(Clock::DeviceNow().Year(), 2001);
}

TEST_F(ClockTest, SimulatedClockAdvancesWithItsSource) {
  const DateTime start = DateTime::FromCivil(2026, 12, 31, 23, 59, 58);
  Clock::UseSimulated(start, [this] { return elapsedSec_; });
  EXPECT_TRUE(Clock::IsSimulated());
  EXPECT_EQ(Clock::DeviceNow(), start);
  elapsedSec_ = 1.5;
  EXPECT_EQ(Clock::DeviceNow(), DateTime::FromCivil(2026, 12, 31, 23, 59, 59, 500));
  elapsedSec_ = 3.0;
  EXPECT_EQ(Clock::DeviceNow(), DateTime::FromCivil(2027, 1, 1, 0, 0, 1));
}

TEST_F(ClockTest, ServerGapCorrectsNowButNotDeviceNow) {
  const DateTime start = DateTime::FromCivil(2026, 6, 1, 12);
  Clock::UseSimulated(start, [this] { return elapsedSec_; });
  EXPECT_EQ(Clock::CorrectedNow(), start);

  // A device clock 11 minutes fast: the server is 660 s behind it.
  Clock::SetServerGapSeconds(-660.0);
  EXPECT_DOUBLE_EQ(Clock::ServerGapSeconds(), -660.0);
  elapsedSec_ = 60.0;
  EXPECT_EQ(Clock::DeviceNow(), DateTime::FromCivil(2026, 6, 1, 12, 1));
  EXPECT_EQ(Clock::CorrectedNow(), DateTime::FromCivil(2026, 6, 1, 11, 50));

  // The correction can move the calendar day, which is what the daily rules read.
  Clock::SetServerGapSeconds(12.5 * 3600.0);
  EXPECT_EQ(Clock::CorrectedNow().Date(), DateTime::FromCivil(2026, 6, 2));
}

TEST_F(ClockTest, CorrectedNowStandsStillAtTheCalendarsEnd) {
  const DateTime lastSecond = DateTime::FromCivil(9999, 12, 31, 23, 59, 59);
  Clock::UseSimulated(lastSecond, [this] { return elapsedSec_; });
  elapsedSec_ = 0.5;
  EXPECT_EQ(Clock::CorrectedNow(), lastSecond.AddMilliseconds(500));
  elapsedSec_ = 90.0;
  EXPECT_EQ(Clock::CorrectedNow(), DateTime::CalendarEnd());
  EXPECT_EQ(Clock::DeviceNow(), lastSecond.AddSeconds(90.0)) << "the device clock itself is not changed";
  // A gap that moves the corrected clock past the end is held there too.
  elapsedSec_ = 0.0;
  Clock::SetServerGapSeconds(3600.0);
  EXPECT_EQ(Clock::CorrectedNow(), DateTime::CalendarEnd());
}

TEST_F(ClockTest, EmptySourceHoldsTheStart) {
  const DateTime start = DateTime::FromCivil(2001, 1, 1);
  Clock::UseSimulated(start, nullptr);
  EXPECT_EQ(Clock::DeviceNow(), start);
  Clock::UseSystemClock();
  EXPECT_FALSE(Clock::IsSimulated());
}

TEST_F(ClockTest, UtcMomentsTurnIntoDeviceLocalTime) {
  const DateTime utc = DateTime::FromCivil(2024, 3, 1, 23, 59, 59, 999);
  Clock::UseSimulated(utc, nullptr);
  EXPECT_EQ(Clock::LocalFromUtc(utc), utc);  // the simulated device runs on UTC

  // On the system clock the device's zone applies; a fixed POSIX zone nine hours east.
  const char* previous = std::getenv("TZ");
  const std::string saved = previous ? previous : "";
  setenv("TZ", "KST-9", 1);
  tzset();
  Clock::UseSystemClock();
  EXPECT_EQ(Clock::LocalFromUtc(utc), DateTime::FromCivil(2024, 3, 2, 8, 59, 59, 999));
  if (previous) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace deepdrill::platform

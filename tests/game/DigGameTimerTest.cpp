// The mission countdown: its label, its ticks in game time, pauses stretching the current
// second, and the one way it ends a run.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/MissionCV.h"
#include "game/DigGameManager.h"
#include "game/DigGameTimer.h"
#include "game/RecordFixture.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "platform/services/AnalyticsService.h"
#include "playfield/Character.h"

namespace deepdrill {
namespace {

TEST(DigGameTimerFormatTest, ShowsMinutesAndSecondsWithTwoDigitsEach) {
  struct Case {
    int seconds;
    const char* text;
  };
  // 75 splits into 1 minute and 15 seconds. Two digits are a minimum, so 6000 seconds shows 100
  // minutes in full, and a negative time shows as zero.
  for (const Case& c : {Case{75, "01:15"}, Case{5, "00:05"}, Case{0, "00:00"}, Case{60, "01:00"}, Case{3599, "59:59"},
                        Case{6000, "100:00"}, Case{-3, "00:00"}}) {
    EXPECT_EQ(DigGameTimer::FormatSeconds(c.seconds), c.text) << c.seconds;
  }
}

// Sets up a controller in the middle of a mission together with a timer, its label and a living
// character, but starts no countdown. Tests call Initialize themselves and then advance frames.
class DigGameTimerTest : public RecordFixture {
 protected:
  void SetUp() override {
    RecordFixture::SetUp();
    CreateServices();
    {
      platform::Engine::BuildScope scope(GetEngine());
      manager_ = Make("DigGameManager")->AddComponent<DigGameManager>();
      // The scene start-up is not what these tests look at.
      manager_->SetEnabled(false);
      timer_ = Make("Timer")->AddComponent<DigGameTimer>();
      timer_->txt = Make("Label", &timer_->GetGameObject())->AddComponent<platform::Text>();
      manager_->character = Make("Character")->AddComponent<Character>();
    }
    RunFrames(1);
    manager_->DataLoad();
    // A survival mission: only its countdown ends it.
    manager_->IsMissionMode = true;
    // The index counts from 0 while the analytics events count from 1, so this run is logged as
    // mission 3.
    manager_->SelectedMissionIndex = 2;
    manager_->IsGame = true;
    // Health above zero is what makes the end of the countdown a success.
    manager_->character->HP = 10;
  }
  std::string Label() const { return timer_->txt->text; }
  // Game seconds until the run is reported over (the mission ends), at most limitSec.
  double SecondsUntilEnd(double limitSec) {
    // If the run does not end, the result is about limitSec, so a caller also has to look at
    // IsMissionEnd to tell the two apart.
    const double start = platform::Time::TimeSec();
    while (!manager_->IsMissionEnd && platform::Time::TimeSec() - start < limitSec) RunFrames(1);
    return platform::Time::TimeSec() - start;
  }
  // Counts the recent events that contain the text anywhere. "Mission_" therefore counts successes
  // and failures together.
  static int Logged(const std::string& prefix) {
    int count = 0;
    for (const std::string& line : platform::AnalyticsService::RecentEvents()) {
      count += line.find(prefix) != std::string::npos ? 1 : 0;
    }
    return count;
  }

  DigGameManager* manager_ = nullptr;
  DigGameTimer* timer_ = nullptr;
};

TEST_F(DigGameTimerTest, CountsDownOnceAGameSecondAndEndsTheRunAtZero) {
  timer_->Initialize(15);
  EXPECT_EQ(Label(), "00:15");
  RunSeconds(1.0);
  EXPECT_EQ(Label(), "00:15") << "a tick comes a little over one second later";
  RunSeconds(0.1);
  EXPECT_EQ(Label(), "00:14");
  const double more = SecondsUntilEnd(20.0);
  EXPECT_TRUE(manager_->IsMissionEnd);
  EXPECT_EQ(Label(), "00:00");
  // The 1.1 seconds already run before the measurement are added back to get the whole duration.
  EXPECT_NEAR(1.1 + more, 15.0, 0.5) << "fifteen ticks of a little over a second";
  EXPECT_GT(1.1 + more, 15.0);
  EXPECT_EQ(Logged("Mission_Success_3"), 1) << "alive when the time ran out";
}

TEST_F(DigGameTimerTest, APauseStretchesTheCurrentSecondByItsLength) {
  timer_->Initialize(15);
  RunSeconds(0.5);
  manager_->GamePause(true);
  RunSeconds(3.0);
  EXPECT_EQ(Label(), "00:15") << "nothing moves while paused";
  manager_->GamePause(false);
  // Running time is now 0.5 + 0.4 = 0.9 seconds, short of a tick although 3.9 seconds have passed.
  // The next 0.25 brings it to 1.15 and the label moves.
  RunSeconds(0.4);
  EXPECT_EQ(Label(), "00:15");
  RunSeconds(0.25);
  EXPECT_EQ(Label(), "00:14");
  // Every later tick comes three seconds late as well.
  const double more = SecondsUntilEnd(20.0);
  // 4.15 is 0.5 + 3.0 + 0.4 + 0.25, and 18 is the limit of 15 plus the pause of 3.
  EXPECT_NEAR(4.15 + more, 18.0, 0.5);
}

TEST_F(DigGameTimerTest, NoLimitHidesTheTimerAndReportsNothing) {
  for (int limit : {0, -5}) {
    // The previous round hid the object, so it is shown again for this round to prove that its own
    // limit hides it.
    timer_->GetGameObject().SetActive(true);
    timer_->Initialize(limit);
    EXPECT_FALSE(timer_->GetGameObject().ActiveSelf()) << limit;
  }
  manager_->IsGame = false;
  // Two seconds would cover at least one step of a countdown, had one been started.
  RunSeconds(2.0);
  EXPECT_FALSE(manager_->IsMissionEnd);
}

TEST_F(DigGameTimerTest, AForcedQuitStopsTheCountdownWithoutAReport) {
  timer_->Initialize(3);
  RunSeconds(1.2);
  timer_->ForceQuitCoroutine();
  const std::string shown = Label();
  // 1.2 + 5.0 seconds is well past the limit of 3, so a countdown still alive would have reported
  // by now.
  RunSeconds(5.0);
  EXPECT_EQ(Label(), shown);
  EXPECT_FALSE(manager_->IsMissionEnd);
  // The death that follows is the only report.
  manager_->GameEnd(GameEndType::Die, 0, nullptr);
  EXPECT_EQ(Logged("Mission_Fail_3"), 1);
  RunSeconds(2.0);
  // Counting both outcomes shows that the countdown adds no success after the failure.
  EXPECT_EQ(Logged("Mission_"), 1);
}

TEST_F(DigGameTimerTest, ARunThatStoppedElsewhereIsReportedOnceAndChangesNothing) {
  timer_->Initialize(30);
  RunSeconds(0.5);
  // A real-time mission won in play: the controller ends it first.
  manager_->GameEnd(GameEndType::MissionClear, 0, nullptr);
  ASSERT_EQ(Logged("Mission_Success_3"), 1);
  const std::string shown = Label();
  // Long enough for the next step to come due, where the countdown finds the run over and quits
  // without lowering the label.
  RunSeconds(1.5);
  EXPECT_EQ(Label(), shown) << "the countdown stopped at its next step";
  EXPECT_EQ(Logged("Mission_"), 1);
}

TEST_F(DigGameTimerTest, ASecondInitializeStartsAfresh) {
  timer_->Initialize(30);
  RunSeconds(2.2);
  // Two ticks fit into 2.2 seconds, so 30 becomes 28.
  EXPECT_EQ(Label(), "00:28");
  timer_->Initialize(5);
  EXPECT_EQ(Label(), "00:05");
  // The first countdown has to be gone by now: if it still ran, its own ticks would write to the
  // same label.
  RunSeconds(1.1);
  EXPECT_EQ(Label(), "00:04");
}

TEST_F(DigGameTimerTest, TheTicksFallOnTheSameStepsWheneverTheCountdownStarts) {
  // Six frames are five fixed steps, so each start below meets the fixed steps alike and
  // only the clock's reading differs: the further from 0, the more the sums of steps round.
  std::vector<std::vector<int>> ticksByStart;
  for (int startFrame : {0, 6 * 101, 6 * 3001, 6 * 20011}) {
    RestartEngine();
    SetUp();
    RunFrames(startFrame);
    timer_->Initialize(12);
    std::vector<int> ticks;
    std::string shown = Label();
    for (int frame = 1; frame <= 60 * 11; ++frame) {
      RunFrames(1);
      if (Label() != shown) {
        ticks.push_back(frame);
        shown = Label();
      }
    }
    ticksByStart.push_back(ticks);
  }
  ASSERT_EQ(ticksByStart.front().size(), 10u);
  for (std::size_t i = 1; i < ticksByStart.size(); ++i) EXPECT_EQ(ticksByStart[i], ticksByStart.front()) << i;
}

}  // namespace
}  // namespace deepdrill

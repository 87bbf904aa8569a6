// A stage played on the window's clock, fed real time frame by frame as a display would:
// a frame that stalls for a third of a second changes nothing in how the stage ends.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "flow/FlowFixture.h"
#include "platform/Engine.h"
#include "platform/Time.h"

namespace deepdrill {
namespace {

// One whole play in an application of its own: the fixture is set up and torn down around
// it, so two plays in one test start from the same seed, record and clock.
class WindowClockPlay : public test::FlowFixture {
 public:
  struct Outcome {
    bool cleared = false;
    std::int64_t arrivalStep = 0;  // steps from the first one to the goal line
    std::int64_t clearShownStep = 0;
    int score = 0;
    int hp = 0;
    float x = 0.0f;
    float y = 0.0f;
    double gameSec = 0.0;
  };

  /// The tenth stage by the built-in player, every displayed frame one step long except,
  /// when stallAfterSteps is given, one frame of a third of a second that many steps into
  /// the descent.
  Outcome Play(std::optional<int> stallAfterSteps) {
    Outcome outcome;
    SetUp();
    if (!::testing::Test::HasFatalFailure()) {
      outcome = PlayTenthStage(stallAfterSteps);
    }
    TearDown();
    return outcome;
  }

 private:
  void TestBody() override {}

  Outcome PlayTenthStage(std::optional<int> stallAfterSteps) {
    GameData record;
    record.Stage = 10;
    record.WinCount = 9;
    record.SavedHP = 300;  // the stage, not the player's survival, is what is compared
    StoreRecord(record);
    Boot();
    StartPlayer();
    Outcome outcome;
    platform::Engine& engine = GetEngine();
    int descentSteps = 0;
    bool stalled = false;
    const std::int64_t limit = platform::Time::FrameCount() + static_cast<std::int64_t>(kStepLimitSec * 60.0);
    while (platform::Time::FrameCount() < limit) {
      Character* drill = Drill();
      if (drill != nullptr && drill->IsGoalLineArrive && outcome.arrivalStep == 0) {
        outcome.arrivalStep = platform::Time::FrameCount();
        outcome.score = drill->score;
        outcome.hp = drill->HP;
        outcome.x = drill->GetTransform().Position().x;
        outcome.y = drill->GetTransform().Position().y;
        outcome.gameSec = platform::Time::TimeSec();
      }
      if (outcome.arrivalStep != 0 && ScriptRunner::TapPoint("SceneResetAllaroundBtn").has_value()) {
        outcome.clearShownStep = platform::Time::FrameCount();
        outcome.cleared = true;
        break;
      }
      const bool descending = Manager() != nullptr && Manager()->IsGame && drill != nullptr && drill->curSpeed > 0.0f;
      if (descending) ++descentSteps;
      if (stallAfterSteps && !stalled && descentSteps >= *stallAfterSteps) {
        stalled = true;
        EXPECT_EQ(engine.AdvanceRealTime(1.0 / 3.0), platform::Engine::kMaxStepsPerDisplayFrame);
      } else {
        EXPECT_EQ(engine.AdvanceRealTime(platform::Engine::kStepSec), 1);
      }
    }
    EXPECT_TRUE(!stallAfterSteps || stalled) << "the descent never lasted long enough to stall";
    return outcome;
  }
};

TEST(WindowClockFlowTest, AStalledFrameEndsTheStageExactlyAsWithoutIt) {
  WindowClockPlay::Outcome plain;
  {
    WindowClockPlay play;
    plain = play.Play(std::nullopt);
  }
  ASSERT_TRUE(plain.cleared) << "the tenth stage was never cleared";
  WindowClockPlay::Outcome stalled;
  {
    WindowClockPlay play;
    stalled = play.Play(120);
  }
  ASSERT_TRUE(stalled.cleared) << "after the stall the stage was never cleared";
  EXPECT_EQ(stalled.arrivalStep, plain.arrivalStep);
  EXPECT_EQ(stalled.clearShownStep, plain.clearShownStep);
  EXPECT_EQ(stalled.score, plain.score);
  EXPECT_EQ(stalled.hp, plain.hp);
  EXPECT_EQ(stalled.x, plain.x);
  EXPECT_EQ(stalled.y, plain.y);
  EXPECT_EQ(stalled.gameSec, plain.gameSec);
}

}  // namespace
}  // namespace deepdrill

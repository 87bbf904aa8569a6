// A stage played on the window's clock, fed real time frame by frame as a display would:
// a frame that stalls for a third of a second changes nothing in how the stage ends.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "flow/FlowFixture.h"
#include "platform/Engine.h"
#include "platform/Time.h"

namespace deepdrill {
namespace {

// When in the stage the one long displayed frame comes.
enum class Stall { kNone, kDescent, kFinish };

// One whole play in an application of its own: the fixture is set up and torn down around
// it, so two plays in one test start from the same seed, record and clock.
class WindowClockPlay : public test::FlowFixture {
 public:
  struct Outcome {
    bool cleared = false;
    bool stalled = false;
    std::int64_t arrivalStep = 0;  // steps from the first one to the goal line
    std::int64_t clearShownStep = 0;
    int score = 0;
    int hp = 0;
    float x = 0.0f;
    float y = 0.0f;       // where the drill stood at the goal line
    float restY = 0.0f;   // where the finish left it
    double gameSec = 0.0;
    std::vector<std::string> events;
  };

  /// The stage by the built-in player, every displayed frame one step long except, for a
  /// stall, one frame of a third of a second: stallAfterSteps into the descent, or as many
  /// steps after the goal line, in the finish.
  Outcome Play(int stage, Stall stall, int stallAfterSteps) {
    Outcome outcome;
    SetUp();
    if (!::testing::Test::HasFatalFailure()) {
      outcome = PlayStage(stage, stall, stallAfterSteps);
    }
    TearDown();
    return outcome;
  }

 private:
  void TestBody() override {}

  Outcome PlayStage(int stage, Stall stall, int stallAfterSteps) {
    GameData record;
    record.Stage = stage;
    record.WinCount = stage - 1;
    record.SavedHP = 300;  // the stage, not the player's survival, is what is compared
    StoreRecord(record);
    Boot();
    StartPlayer();
    Outcome outcome;
    platform::Engine& engine = GetEngine();
    int descentSteps = 0;
    int finishSteps = 0;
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
        outcome.restY = drill->GetTransform().Position().y;
        outcome.cleared = true;
        break;
      }
      const bool descending = Manager() != nullptr && Manager()->IsGame && drill != nullptr && drill->curSpeed > 0.0f;
      if (descending) ++descentSteps;
      if (outcome.arrivalStep != 0) ++finishSteps;
      const int due = stall == Stall::kDescent ? descentSteps : stall == Stall::kFinish ? finishSteps : -1;
      if (!outcome.stalled && due >= stallAfterSteps) {
        outcome.stalled = true;
        EXPECT_EQ(engine.AdvanceRealTime(1.0 / 3.0), platform::Engine::kMaxStepsPerDisplayFrame);
      } else {
        EXPECT_EQ(engine.AdvanceRealTime(platform::Engine::kStepSec), 1);
      }
    }
    outcome.events = EventNames();
    return outcome;
  }
};

TEST(WindowClockFlowTest, AStalledFrameEndsTheStageExactlyAsWithoutIt) {
  struct Case {
    const char* name;
    int stage;
    Stall stall;
    int afterSteps;
  };
  const Case cases[] = {
      {"the first stage, early in the descent", 1, Stall::kDescent, 30},
      {"the tenth stage, in the descent", 10, Stall::kDescent, 120},
      {"the tenth stage, in the finish's fall to the floor", 10, Stall::kFinish, 2},
      {"the fortieth stage, in the descent", 40, Stall::kDescent, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowClockPlay::Outcome plain;
    {
      WindowClockPlay play;
      plain = play.Play(c.stage, Stall::kNone, 0);
    }
    ASSERT_TRUE(plain.cleared) << "the stage was never cleared";
    WindowClockPlay::Outcome stalled;
    {
      WindowClockPlay play;
      stalled = play.Play(c.stage, c.stall, c.afterSteps);
    }
    ASSERT_TRUE(stalled.stalled) << "the stage ended before the stall";
    ASSERT_TRUE(stalled.cleared) << "after the stall the stage was never cleared";
    EXPECT_EQ(stalled.arrivalStep, plain.arrivalStep);
    EXPECT_EQ(stalled.clearShownStep, plain.clearShownStep);
    EXPECT_EQ(stalled.score, plain.score);
    EXPECT_EQ(stalled.hp, plain.hp);
    EXPECT_EQ(stalled.x, plain.x);
    EXPECT_EQ(stalled.y, plain.y);
    EXPECT_EQ(stalled.restY, plain.restY);
    EXPECT_EQ(stalled.gameSec, plain.gameSec);
    EXPECT_EQ(stalled.events, plain.events);
  }
}

}  // namespace
}  // namespace deepdrill

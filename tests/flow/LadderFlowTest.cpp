// The stage ladder climbed a long way by the built-in player: however fast the drill gets
// with its wins and with fever, every stage still ends in its level-clear screen.

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "flow/FlowFixture.h"
#include "platform/BoxCollider.h"
#include "platform/Random.h"

namespace deepdrill {
namespace {

// A climb: the seed of the run, and the stages already won in a row when it starts.
struct Climb {
  std::uint64_t seed;
  int startWins;
};
void PrintTo(const Climb& climb, std::ostream* out) {
  *out << "seed " << climb.seed << " from " << climb.startWins << " wins";
}

class LadderFlowTest : public test::FlowFixture, public ::testing::WithParamInterface<Climb> {
 protected:
  static constexpr int kClears = 60;
  // Far beyond what sixty stages and their screens take (some 37 minutes of play).
  static constexpr double kLadderLimitSec = 90.0 * 60.0;
};

TEST_P(LadderFlowTest, ThePlayerClearsSixtyStagesInARow) {
  const Climb climb = GetParam();
  platform::Random::Seed(climb.seed);
  if (climb.startWins > 0) {
    GameData record;
    record.Stage = climb.startWins + 1;
    record.WinCount = climb.startWins;
    StoreRecord(record);
  }
  Boot();
  StartPlayer();
  // The sixtieth clear has gone through its level-clear screen once the next run starts.
  const bool climbed = RunUntil([this] { return Played().runsStarted > kClears || Played().giveUps > 0; },
                                kLadderLimitSec);
  const AutoPlayer::Stats played = Played();
  ASSERT_TRUE(climbed) << played.clears << " clears; the last stage never ended";
  EXPECT_EQ(played.giveUps, 0);
  EXPECT_GE(played.clears, kClears);
  EXPECT_EQ(Logged("ContinousSuccess" + std::to_string(kClears)), 1);
  EXPECT_EQ(Logged("GameFail"), 0);
  EXPECT_GE(StoredRecord().WinCount, climb.startWins + kClears);
}

// From the first stage, and from far up the ladder, where the drill falls more than ten
// units within one hit's pause.
INSTANTIATE_TEST_SUITE_P(Climbs, LadderFlowTest,
                         ::testing::Values(Climb{1, 0}, Climb{2, 0}, Climb{3, 0}, Climb{5, 0}, Climb{1, 120},
                                           Climb{2, 120}, Climb{3, 120}),
                         [](const ::testing::TestParamInfo<Climb>& instance) {
                           return "Seed" + std::to_string(instance.param.seed) + "From" +
                                  std::to_string(instance.param.startWins) + "Wins";
                         });

// A stage of a long ladder (its wins in a row the parameter) played by the built-in player
// with fever held from the start to the goal: the fastest the drill ever falls.
class FastStageFlowTest : public test::FlowFixture, public ::testing::WithParamInterface<int> {};

TEST_P(FastStageFlowTest, WithFeverTheDrillLandsOnTheGoalFloorAndTheStageClears) {
  const int wins = GetParam();
  GameData record;
  record.Stage = wins + 1;
  record.WinCount = wins;
  record.SavedHP = 100;
  StoreRecord(record);
  Boot();
  StartPlayer();
  bool feverAtGoal = false;
  bool arrived = false;
  float lowestY = 0.0f;
  bool cleared = false;
  for (int frame = 0; frame < static_cast<int>(kStepLimitSec * 60.0) && !cleared; ++frame) {
    Character* drill = Drill();
    if (drill != nullptr && Manager()->IsGame && !drill->IsGoalLineArrive && !drill->isFeverMode) drill->OnFever();
    if (drill != nullptr && drill->IsGoalLineArrive) {
      const float y = drill->GetTransform().Position().y;
      if (!arrived) feverAtGoal = drill->isFeverMode;
      lowestY = arrived ? std::min(lowestY, y) : y;
      arrived = true;
    }
    cleared = arrived && ScriptRunner::TapPoint("SceneResetAllaroundBtn").has_value();
    if (!cleared) RunFrames(1);
  }
  ASSERT_TRUE(arrived) << "the drill never reached the goal line";
  EXPECT_TRUE(feverAtGoal);
  ASSERT_TRUE(cleared) << "no level-clear screen; the drill went down to y " << lowestY;

  // The finish stopped the drill within its width above the landing line, never below it.
  const platform::GameObject* landing = platform::Find("GoalEffectLine");
  ASSERT_NE(landing, nullptr);
  const auto* line = landing->GetComponent<platform::BoxCollider>();
  ASSERT_NE(line, nullptr);
  const float lineTop = line->WorldCenter().y + line->WorldHalfExtents().y;
  const float width = Drill()->charWidthPixel;
  EXPECT_GE(lowestY, lineTop + width * 0.5f - 1e-4f);
  EXPECT_LE(lowestY, lineTop + width * 1.5f + 1e-4f);
  EXPECT_EQ(Logged("GameSuccess"), 1);
  const GameData stored = StoredRecord();
  EXPECT_EQ(stored.Stage, wins + 2);
  EXPECT_EQ(stored.WinCount, wins + 1);
}

// From the stage a first stall used to show up at, far up the ladder.
INSTANTIATE_TEST_SUITE_P(Wins, FastStageFlowTest, ::testing::Values(33, 88, 500, 5000));

}  // namespace
}  // namespace deepdrill

// Missions played through the real scenes from their start: each goal (score, hit points,
// distance, survival, dying) and each special mode (crazy blocks, invincible, speed
// following hit points) won by the built-in player or lost, without a finger or to the
// clock; each judged once, saved, and followed by the way back to the start screen.

#include <ostream>
#include <string>
#include <vector>

#include "catalogue/MissionCV.h"
#include "flow/FlowFixture.h"
#include "platform/Text.h"
#include "platform/Time.h"

namespace deepdrill {
namespace {

struct MissionCase {
  const char* name;
  int number;
  bool played;  // the built-in player steers; otherwise the drill falls where it starts
  bool won;
};
void PrintTo(const MissionCase& c, std::ostream* os) { *os << c.name; }

class MissionFlowTest : public test::FlowFixture, public ::testing::WithParamInterface<MissionCase> {
 protected:
  // The plays run at a few times the game speed to keep the test short; limits and goals
  // are in game time, so the outcome is the same.
  static constexpr double kHurryTimeScale = 4.0;
};

TEST_P(MissionFlowTest, AMissionIsJudgedOnceSavedAndLeftForTheStartScreen) {
  const MissionCase& c = GetParam();
  GameData data;
  data.Missions = std::vector<TORVEXMission>{};
  for (int number = 1; number <= 8; ++number) data.Missions->push_back({number, false});
  data.SetLastAddedMission(platform::Clock::CorrectedNow());
  data.SavedHP = 33;  // the ladder's carried values play no part in a mission
  data.SavedScore = 900;
  StoreRecord(data);
  Boot();

  DigGameManager* scene = Manager();
  scene->GameStart(MissionCV::GetMission(c.number));
  if (c.played) StartPlayer();
  platform::Time::SetTimeScale(kHurryTimeScale);
  const bool ended = RunUntil([scene] { return scene->IsMissionEnd; });
  platform::Time::SetTimeScale(1.0);
  player_.reset();
  ASSERT_TRUE(ended) << "the mission never ended";

  const std::string number = std::to_string(c.number);
  EXPECT_EQ(EventNames(), std::vector<std::string>{(c.won ? "Mission_Success_" : "Mission_Fail_") + number});
  EXPECT_EQ(StoredRecord().Missions->at(c.number - 1).IsClear, c.won);
  EXPECT_EQ(UIManager::Instance()->Text_GameClear->text, c.won ? "Mission Complete!" : "Mission Failed");
  EXPECT_FALSE(ScriptRunner::TapPoint("Go_AdvertiseBtn").has_value()) << "a mission has no revive";

  ASSERT_TRUE(WaitForNewScene(scene, DigGameManager::kMissionMessageSec + 2.0));
  EXPECT_EQ(Setting::MissionFailNumber, c.won ? -1 : c.number);
  const GameData after = StoredRecord();
  EXPECT_EQ(after.Stage, 0);
  EXPECT_EQ(after.SavedHP, 33);
  EXPECT_EQ(after.SavedScore, 900);
  EXPECT_EQ(Logged("GameStart"), 0) << "a mission is no run of the ladder";
}

INSTANTIATE_TEST_SUITE_P(
    EachGoal, MissionFlowTest,
    ::testing::Values(MissionCase{"ScoreWithCrazyBlocksWon", 7, true, true},
                      MissionCase{"ScoreLost", 1, false, false},
                      MissionCase{"HitPointsWon", 2, true, true}, MissionCase{"HitPointsLost", 2, false, false},
                      MissionCase{"DistanceOnOneHitPointWon", 6, true, true},
                      MissionCase{"DistanceOnOneHitPointLost", 6, false, false},
                      MissionCase{"SurvivalWon", 3, true, true}, MissionCase{"SurvivalLost", 3, false, false},
                      MissionCase{"InvincibleScoreWon", 5, true, true},
                      MissionCase{"InvincibleScoreLost", 5, false, false},
                      // Digging the dearest blocks does not use up 100 hit points in 15 s.
                      MissionCase{"DyingLostToTheClock", 4, true, false},
                      MissionCase{"SpeedFollowingHitPointsLostToTheClock", 8, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace deepdrill

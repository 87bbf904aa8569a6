// Missions played through the real scenes from their start: each goal (score, hit points,
// distance, survival, dying) and each special mode (crazy blocks, invincible, speed
// following hit points) won by the built-in player or lost, without a finger or to the
// clock; each judged once, saved, and followed by the way back to the start screen.

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/MissionCV.h"
#include "flow/FlowFixture.h"
#include "level/PatternSpawner.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "playfield/HealObject.h"
#include "playfield/LineObject.h"
#include "playfield/Obstacle.h"
#include "services/StoredKeys.h"

namespace deepdrill {
namespace {

struct MissionCase {
  const char* name;
  int number;
  bool played;  // the built-in player steers; otherwise the drill falls where it starts
  bool won;
  int hpOnceRunning = 0;  // above 0: the drill's hit points once the run goes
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
  // Coins play no part in a mission: a mark that shows which save reached the store.
  constexpr int kJudgedMark = 7;
  scene->data.Coin = kJudgedMark;
  scene->GameStart(MissionCV::GetMission(c.number));
  if (c.hpOnceRunning > 0) {
    ASSERT_TRUE(RunUntil([scene] { return scene->IsGame; }, 5.0));
    Drill()->HP = c.hpOnceRunning;
  }
  if (c.played) StartPlayer();
  platform::Time::SetTimeScale(kHurryTimeScale);
  const bool ended = RunUntil([scene] { return scene->IsMissionEnd; });
  platform::Time::SetTimeScale(1.0);
  player_.reset();
  ASSERT_TRUE(ended) << "the mission never ended";
  EXPECT_EQ(LoopsSounding(), 0) << "the drilling sounds on after the run";

  const std::string number = std::to_string(c.number);
  EXPECT_EQ(EventNames(), std::vector<std::string>{(c.won ? "Mission_Success_" : "Mission_Fail_") + number});
  const GameData judged = StoredRecord();
  EXPECT_EQ(judged.Coin, kJudgedMark) << "the judgement is saved at once";
  EXPECT_EQ(judged.Missions->at(c.number - 1).IsClear, c.won);
  EXPECT_EQ(UIManager::Instance()->Text_GameClear->text, c.won ? "Mission Complete!" : "Mission Failed");
  EXPECT_FALSE(ScriptRunner::TapPoint("Go_AdvertiseBtn").has_value()) << "a mission has no revive";

  // Until the message gives way to the fade, nothing is judged, shown or saved again, and
  // the field stays empty under it: the drill stays where the run ended and asks for no rows.
  const std::string judgedJson = Store().GetString(StoredKeys::kData);
  scene->data.Coin = kJudgedMark + 1;
  platform::GameObject& message = UIManager::Instance()->Text_GameClear->GetGameObject();
  const float endY = Drill()->GetTransform().Position().y;
  const int rowsMade = scene->spawner->patternCounter;
  std::size_t mostOnField = 0;
  int shows = 1;
  bool shown = message.ActiveInHierarchy();
  ASSERT_TRUE(RunUntil([&] {
    if (!shown && message.ActiveInHierarchy()) ++shows;
    shown = message.ActiveInHierarchy();
    mostOnField = std::max({mostOnField, platform::FindObjectsOfType<Obstacle>().size(),
                            platform::FindObjectsOfType<HealObject>().size(),
                            platform::FindObjectsOfType<LineObject>().size()});
    return !shown && UIManager::Instance()->black->GetGameObject().ActiveInHierarchy();
  }, DigGameManager::kMissionMessageSec + 1.0));
  EXPECT_EQ(shows, 1) << "one message";
  EXPECT_EQ(mostOnField, 0u) << "blocks, heals or walls under the message";
  EXPECT_EQ(Drill()->GetTransform().Position().y, endY) << "the drill dug on under the message";
  EXPECT_EQ(scene->spawner->patternCounter, rowsMade) << "rows were made under the message";
  EXPECT_EQ(Store().GetString(StoredKeys::kData), judgedJson) << "one save";
  EXPECT_EQ(EventNames().size(), 1u) << "one event";
  scene->data.Coin = kJudgedMark;

  ASSERT_TRUE(WaitForNewScene(scene, DigGameManager::kMissionMessageSec + 2.0));
  EXPECT_EQ(Setting::MissionFailNumber, c.won ? -1 : c.number);
  const GameData after = StoredRecord();
  EXPECT_EQ(after.Stage, 0);
  EXPECT_EQ(after.SavedHP, 33);
  EXPECT_EQ(after.SavedScore, 900);
  EXPECT_EQ(after.Coin, kJudgedMark) << "the way out saves the same record";
  EXPECT_EQ(after.Missions->at(c.number - 1).IsClear, c.won) << "the new scene keeps the outcome";
  EXPECT_EQ(Manager()->IsClearedMission(c.number), c.won);
  EXPECT_EQ(Logged("GameStart"), 0) << "a mission is no run of the ladder";
  ExpectNoLoopThenOneInTheNextRun([&c] { Manager()->GameStart(MissionCV::GetMission(c.number)); });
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
                      // One hit point left once the run goes: the first block kills, and that wins.
                      MissionCase{"DyingWon", 4, false, true, 1},
                      // Digging the dearest blocks does not use up 100 hit points in 15 s.
                      MissionCase{"DyingLostToTheClock", 4, true, false},
                      MissionCase{"SpeedFollowingHitPointsWon", 8, true, true},
                      MissionCase{"SpeedFollowingHitPointsLost", 8, false, false}),
    [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace deepdrill

// The stage ladder played through the real scenes: a clear carried into the next stage,
// the level-clear screen with and without its bonus video, death with the video revive,
// the second death and giving up, and a revive paid with a bought item.

#include <cmath>
#include <string>

#include "flow/FlowFixture.h"
#include "game/CV.h"
#include "level/PatternSpawner.h"
#include "platform/Time.h"
#include "platform/services/RewardedAds.h"
#include "platform/services/StoreKit.h"
#include "ui/BackButtonManager.h"
#include "ui/ResultUI.h"

namespace deepdrill {
namespace {

class StageFlowTest : public test::FlowFixture {
 protected:
  static constexpr double kHurryTimeScale = 3.0;

  // A record whose run dies at its first blocks: one hit point carried.
  GameData FrailRecord() {
    GameData data;
    data.Stage = 2;
    data.Coin = 4;
    data.BestScore = 500;
    data.SavedScore = 30;
    data.SavedHP = 1;
    data.WinCount = 2;
    return data;
  }
  // Plays the first stage with the built-in player up to its level-clear screen, then takes
  // the finger back. The descent and the finish run at a few times the game speed to keep
  // the test short; the screen itself is looked at in normal time.
  void PlayToFirstClear() {
    StartPlayer();
    platform::Time::SetTimeScale(kHurryTimeScale);
    const bool cleared = RunUntil([this] { return Played().clears == 1; });
    const AutoPlayer::Stats played = Played();
    player_.reset();
    const bool shown = RunUntil([] { return ScriptRunner::TapPoint("SceneResetAllaroundBtn").has_value(); }, 10.0);
    platform::Time::SetTimeScale(1.0);
    RunFrames(1);
    ASSERT_TRUE(cleared) << "the first stage was never cleared: " << played.runsStarted << " runs, "
                         << played.deaths << " deaths";
    ASSERT_TRUE(shown);
  }
};

TEST_F(StageFlowTest, AClearedStageIsCarriedIntoTheNext) {
  Boot();
  const float firstSpeed = [this] {
    EXPECT_TRUE(Tap("GameStart"));
    EXPECT_TRUE(RunUntil([] { return Manager()->IsGame; }, 5.0));
    return Drill()->speed;
  }();
  DigGameManager* first = Manager();
  PlayToFirstClear();
  const GameData cleared = StoredRecord();
  EXPECT_EQ(cleared.Stage, 1);
  EXPECT_EQ(cleared.Coin, 1);
  EXPECT_EQ(cleared.WinCount, 1);
  EXPECT_GT(cleared.SavedHP, 0);
  EXPECT_GT(cleared.SavedScore, 0);
  EXPECT_EQ(cleared.BestScore, cleared.SavedScore);
  EXPECT_EQ(Logged("GameSuccess"), 1);

  ASSERT_TRUE(RunUntil([] { return !UIManager::Instance()->IsBlockToExit; }, 5.0));
  ASSERT_TRUE(Tap("SceneResetAllaroundBtn"));
  ASSERT_TRUE(WaitForNewScene(first));
  EXPECT_EQ(Manager()->Text_StartHP->text, std::to_string(cleared.SavedHP)) << "the map shows the carried HP";
  EXPECT_EQ(Setting::GameContinuousPlayingCount, 1);

  ASSERT_TRUE(Tap("GameStart"));
  ASSERT_TRUE(RunUntil([] { return Manager()->IsGame; }, 5.0));
  EXPECT_EQ(Drill()->HP, cleared.SavedHP);
  EXPECT_EQ(Drill()->score, cleared.SavedScore);
  EXPECT_NEAR(Drill()->speed, firstSpeed + CV::IncreaseSpeedForWinCount * std::atan(1.0f), 1e-4)
      << "one stage won in a row speeds the drill up";

  // One stage won in a row makes the stage one full line longer: the goal comes at row 64.
  PatternSpawner* spawner = Manager()->spawner.Get();
  ASSERT_NE(spawner, nullptr);
  EXPECT_EQ(spawner->fullPatternCreatedCount, 3);
  EXPECT_FLOAT_EQ(spawner->PatternFullDistance(), (20 * 3 - 2) * spawner->decreaseYValue + 2);
  for (int row = 0; row < 100 && !spawner->createdGoal; ++row) spawner->Create(Drill()->HP);
  EXPECT_TRUE(spawner->createdGoal);
  EXPECT_EQ(spawner->patternCounter, 64);
}

TEST_F(StageFlowTest, TheLevelClearScreenOffersTheBonusVideoAndPaysTwoCoins) {
  Boot();
  PlayToFirstClear();
  UIManager* ui = UIManager::Instance();
  BackButtonManager* back = BackButtonManager::Instance();
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(ScriptRunner::TapPoint("GetBonusRewardBtn").has_value()) << "a video is ready, so it is offered";
  EXPECT_TRUE(ui->IsBlockToExit);
  EXPECT_TRUE(back->IsBlockButton);
  ASSERT_TRUE(Tap("SceneResetAllaroundBtn"));
  RunFrames(2);
  EXPECT_FALSE(ui->black && ui->black->GetGameObject().ActiveInHierarchy()) << "the offer holds the way out";

  RunSeconds(UIManager::kBonusExitBlockSec);
  EXPECT_FALSE(ui->IsBlockToExit);
  EXPECT_FALSE(back->IsBlockButton) << "the back key comes back with the way out";
  ASSERT_FALSE(back->DIC_BACKBTN.empty());
  EXPECT_EQ(back->DIC_BACKBTN.rbegin()->second.method, "GoFirstScene");

  const int coins = Manager()->data.Coin;
  ASSERT_TRUE(Tap("GetBonusRewardBtn"));
  ASSERT_TRUE(platform::RewardedAds::IsShowing());
  RunSeconds(platform::RewardedAds::kCountdownSec + 0.1);
  ASSERT_TRUE(Tap(platform::RewardedAds::kCloseButtonName));
  EXPECT_EQ(Manager()->data.Coin, coins + CV::GetBonusCoinCount_Result);
  EXPECT_EQ(StoredRecord().Coin, coins + CV::GetBonusCoinCount_Result);
  EXPECT_FALSE(ScriptRunner::TapPoint("GetBonusRewardBtn").has_value()) << "one bonus a clear";

  DigGameManager* first = Manager();
  ASSERT_TRUE(Tap("SceneResetAllaroundBtn"));
  ASSERT_TRUE(WaitForNewScene(first));
  EXPECT_EQ(StoredRecord().Coin, 1 + CV::GetBonusCoinCount_Result);
}

// Once the offer stops holding, the back key leaves the level-clear screen; while the video
// plays it is the video's, so leaving cannot drop what the video pays.
TEST_F(StageFlowTest, TheBonusVideoOwnsTheBackKeyAndAWatchedOnePaysOnce) {
  Boot();
  PlayToFirstClear();
  RunSeconds(UIManager::kBonusExitBlockSec);
  BackButtonManager* back = BackButtonManager::Instance();
  ASSERT_FALSE(back->IsBlockButton);
  const int coins = Manager()->data.Coin;
  DigGameManager* first = Manager();
  ASSERT_TRUE(Tap("GetBonusRewardBtn"));
  ASSERT_TRUE(platform::RewardedAds::IsShowing());
  PressBackAfterRest();
  PressBackAfterRest();
  RunSeconds(DigGameManager::kFadeSec + 0.5);
  EXPECT_EQ(Manager(), first) << "the key left under the video";
  EXPECT_FALSE(UIManager::Instance()->black->GetGameObject().ActiveInHierarchy()) << "the way out began";
  ASSERT_TRUE(platform::RewardedAds::IsShowing()) << "the key closed the video";
  EXPECT_EQ(Manager()->data.Coin, coins);

  RunSeconds(platform::RewardedAds::kCountdownSec);
  ASSERT_TRUE(Tap(platform::RewardedAds::kCloseButtonName));
  EXPECT_EQ(Manager()->data.Coin, coins + CV::GetBonusCoinCount_Result);
  EXPECT_EQ(StoredRecord().Coin, coins + CV::GetBonusCoinCount_Result);

  // With the video gone the key is the screen's again: it leaves, and pays nothing more.
  PressBackAfterRest();
  ASSERT_TRUE(WaitForNewScene(first));
  EXPECT_EQ(StoredRecord().Coin, coins + CV::GetBonusCoinCount_Result);
  EXPECT_EQ(Manager()->data.Coin, coins + CV::GetBonusCoinCount_Result);
  ExpectNoLoopThenOneInTheNextRun();
}

TEST_F(StageFlowTest, WithoutAVideoTheLevelClearScreenLeavesAtTheFirstTap) {
  // Offline from the start: no video ever loads.
  platform::Application::SetInternetReachable(false);
  Boot();
  PlayToFirstClear();
  EXPECT_FALSE(ScriptRunner::TapPoint("GetBonusRewardBtn").has_value());
  EXPECT_TRUE(BackButtonManager::Instance()->IsBlockButton) << "the key stays blocked from the run start";
  DigGameManager* first = Manager();
  ASSERT_TRUE(Tap("SceneResetAllaroundBtn"));
  ASSERT_TRUE(WaitForNewScene(first, DigGameManager::kFadeSec + 1.0));
  EXPECT_EQ(StoredRecord().Coin, 1);
}

TEST_F(StageFlowTest, ADeathIsRevivedOnceByVideoAndTheNextOneEndsTheRun) {
  StoreRecord(FrailRecord());
  Boot();
  ASSERT_TRUE(Tap("GameStart"));
  ASSERT_TRUE(RunUntil([this] { return ResultShown(); }, 60.0)) << "one hit point should not last";
  ASSERT_TRUE(ScriptRunner::TapPoint("Go_AdvertiseBtn").has_value());
  const GameData atDeath = StoredRecord();
  DigGameManager* scene = Manager();
  ASSERT_TRUE(Tap("GoFirstScene"));
  RunFrames(5);
  EXPECT_TRUE(ResultShown()) << "giving up waits while the offer holds";

  ASSERT_TRUE(Tap("Go_AdvertiseBtn"));
  ASSERT_TRUE(platform::RewardedAds::IsShowing());
  RunSeconds(platform::RewardedAds::kCountdownSec + 0.1);
  ASSERT_TRUE(Tap(platform::RewardedAds::kCloseButtonName));
  ASSERT_TRUE(RunUntil([] { return Manager()->IsGame && Drill()->HP == CV::CharacterBaseHP; }, 10.0));
  EXPECT_EQ(Manager(), scene) << "the run goes on in the same scene";
  EXPECT_EQ(StoredRecord(), atDeath) << "a revive saves nothing";
  EXPECT_EQ(LoopsSounding(), 1) << "the revived run digs to one loop";

  ASSERT_TRUE(RunUntil([this] { return ResultShown(); }, 120.0)) << "no steering: the drill dies again";
  const int score = Drill()->score;
  EXPECT_FALSE(ScriptRunner::TapPoint("Go_AdvertiseBtn").has_value()) << "one revive a run";
  ASSERT_TRUE(Tap("GoFirstScene")) << "the plain result leaves at once";
  ASSERT_TRUE(WaitForNewScene(scene));
  const GameData after = StoredRecord();
  EXPECT_EQ(after.SavedHP, 0);
  EXPECT_EQ(after.SavedScore, 0);
  EXPECT_EQ(after.WinCount, 0);
  EXPECT_EQ(after.BestScore, std::max(500, score));
  EXPECT_EQ(after.Stage, 2);
  EXPECT_EQ(after.Coin, 4);
  EXPECT_EQ(Logged("GameFail"), 1);
  EXPECT_EQ(Manager()->Text_StartHP->text, std::to_string(CV::CharacterBaseHP));
  ExpectNoLoopThenOneInTheNextRun();
}

TEST_F(StageFlowTest, TheBuiltInPlayerRevivesOnceByVideoThenGivesUp) {
  StoreRecord(FrailRecord());
  Boot();
  ASSERT_TRUE(Tap("GameStart"));
  ASSERT_TRUE(RunUntil([this] { return ResultShown(); }, 60.0));
  DigGameManager* scene = Manager();
  StartPlayer();
  ASSERT_TRUE(RunUntil([] { return Manager()->IsGame && Drill()->HP == CV::CharacterBaseHP; }, 15.0))
      << "the player takes the video revive";
  EXPECT_EQ(Played().revives, 1);
  EXPECT_EQ(Played().deaths, 1);
  EXPECT_EQ(Played().adsClosed, 1);

  // Left alone the drill dies again; a player arriving at that result screen has no offer
  // to take and gives up.
  player_.reset();
  ASSERT_TRUE(RunUntil([this] { return ResultShown(); }, 120.0));
  StartPlayer();
  ASSERT_TRUE(WaitForNewScene(scene, 10.0));
  EXPECT_EQ(Played().revives, 0);
  EXPECT_EQ(Played().giveUps, 1);
  EXPECT_EQ(Logged("GameFail"), 1);
}

TEST_F(StageFlowTest, AReviveItemIsBoughtThenSpentOnTheRevive) {
  StoreRecord(FrailRecord());
  Boot();
  ASSERT_TRUE(Tap("GameStart"));
  ASSERT_TRUE(RunUntil([this] { return ResultShown(); }, 60.0));
  ResultUI* result = UIManager::Instance()->retryUI.Get();
  // The screen keeps its item button hidden, so the press is made on the screen itself.
  result->UseReviveItem();
  ASSERT_TRUE(platform::StoreKit::IsPurchasing());
  ASSERT_TRUE(Tap(platform::StoreKit::kBuyButtonName));
  RunFrames(2);
  EXPECT_EQ(StoredRecord().ReviveItemCount, CV::PurchaseReviveItemCount);
  EXPECT_FALSE(Manager()->IsGame) << "buying does not revive by itself";

  result->UseReviveItem();
  ASSERT_TRUE(RunUntil([] { return Manager()->IsGame && Drill()->HP == CV::CharacterBaseHP; }, 10.0));
  EXPECT_EQ(StoredRecord().ReviveItemCount, CV::PurchaseReviveItemCount - 1);
}

TEST_F(StageFlowTest, ReviveItemsBoughtInTheStoreAreOfferedAtTheDeathAndOnePressSpendsOne) {
  StoreRecord(FrailRecord());
  Boot();
  // Bought in the store itself, with no screen waiting for the answer.
  platform::StoreKit::Purchase("Revive");
  ASSERT_TRUE(Tap(platform::StoreKit::kBuyButtonName));
  RunFrames(2);
  ASSERT_EQ(StoredRecord().ReviveItemCount, CV::PurchaseReviveItemCount);

  ASSERT_TRUE(Tap("GameStart"));
  ASSERT_TRUE(RunUntil([this] { return ResultShown(); }, 60.0));
  DigGameManager* scene = Manager();
  ASSERT_TRUE(Tap("Tf_PurchseBtn")) << "the items can be spent where they are needed";
  ASSERT_TRUE(RunUntil([] { return Manager()->IsGame && Drill()->HP == CV::CharacterBaseHP; }, 10.0));
  EXPECT_EQ(Manager(), scene) << "the run goes on in the same scene";
  EXPECT_EQ(StoredRecord().ReviveItemCount, CV::PurchaseReviveItemCount - 1);
  EXPECT_EQ(Logged("GameFail"), 0);
}

}  // namespace
}  // namespace deepdrill

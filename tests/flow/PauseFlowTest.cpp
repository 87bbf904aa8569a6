// A run paused through the real scenes: the back key, losing focus and being minimised
// open the pause panel; nothing of the run moves until the player goes on, and the run
// then goes on exactly as one that never paused; giving up ends it as the result screen's
// give-up does.

#include <cstdio>
#include <string>

#include "audio/SoundManager.h"
#include "catalogue/MissionCV.h"
#include "flow/FlowFixture.h"
#include "game/CV.h"
#include "platform/AudioSource.h"
#include "platform/services/RewardedAds.h"
#include "level/PatternSpawner.h"
#include "platform/Camera.h"
#include "platform/Random.h"
#include "playfield/HealObject.h"
#include "playfield/Obstacle.h"
#include "playfield/TailManager.h"
#include "ui/Popup_Pause.h"
#include "ui/ResultUI.h"

namespace deepdrill {
namespace {

class PauseFlowTest : public test::FlowFixture {
 protected:
  static Popup_Pause* Panel() { return platform::FindObjectOfType<Popup_Pause>(); }

  void StartStageRun() {
    ASSERT_TRUE(Tap("GameStart"));
    ASSERT_TRUE(RunUntil([] { return Manager()->IsGame; }, 5.0));
    RunSeconds(1.5);
  }

  // Everything of the run a pause must leave as it was, floats to the last bit.
  static std::string RunState() {
    std::string out;
    auto add = [&out](const char* name, double value) {
      char text[64];
      std::snprintf(text, sizeof text, " %s=%a", name, value);
      out += text;
    };
    auto addPosition = [&](const char* name, const platform::Vector3& p) {
      add(name, p.x);
      add("y", p.y);
      add("z", p.z);
    };
    add("time", platform::Time::TimeSec());
    Character* drill = Drill();
    addPosition("drill", drill->GetTransform().Position());
    add("hp", drill->HP);
    add("score", drill->score);
    add("speed", drill->curSpeed);
    add("fever", drill->_feverSpeedRate);
    if (platform::Camera* camera = platform::Camera::Main()) addPosition("camera", camera->GetTransform().Position());
    for (const Obstacle* block : platform::FindObjectsOfType<Obstacle>()) {
      addPosition("block", block->GetTransform().Position());
      add("blockHP", block->curHP);
    }
    for (const HealObject* heal : platform::FindObjectsOfType<HealObject>()) addPosition("heal", heal->GetTransform().Position());
    if (const TailManager* tail = platform::FindObjectOfType<TailManager>()) {
      for (const auto& body : tail->bodies) {
        if (body) addPosition("tail", body->GetTransform().Position());
      }
    }
    add("rows", Manager()->spawner->patternCounter);
    return out;
  }

  // Effects sounding in a loop (the drilling).
  static int LoopsSounding() {
    int loops = 0;
    for (const auto& voice : SoundManager::Instance()->audioSources) {
      if (voice && voice->Loop() && voice->isPlaying()) ++loops;
    }
    return loops;
  }
  // A record whose run dies at its first blocks, with a ladder to lose.
  static GameData FrailRecord() {
    GameData data;
    data.Stage = 4;
    data.Coin = 6;
    data.BestScore = 100000;
    data.SavedScore = 30;
    data.SavedHP = 1;
    data.WinCount = 4;
    return data;
  }
  static bool ResultShown() {
    UIManager* ui = UIManager::Instance();
    return ui != nullptr && ui->retryUI && ui->retryUI->GetGameObject().ActiveInHierarchy() && !Manager()->IsGame;
  }
  // After the way out: the new start screen is silent, and the next run digs to one loop.
  void ExpectOneLoopInTheNextRun() {
    EXPECT_EQ(LoopsSounding(), 0) << "a loop of the run left sounds on";
    ASSERT_TRUE(Tap("GameStart"));
    ASSERT_TRUE(RunUntil([] { return Manager()->IsGame; }, 5.0));
    EXPECT_EQ(LoopsSounding(), 1);
  }

  enum class PauseBy { Nothing, BackKey, FocusLoss };

  // A fresh application played to endSec of game time into a stage run, paused on the way
  // (at 1 s, for a few seconds) as asked; the run's state a moment after that and at the
  // end, with the game's next draw.
  std::string PlayRun(PauseBy pause, double endSec) {
    Boot();
    if (!Tap("GameStart") || !RunUntil([] { return Manager()->IsGame; }, 5.0)) return "no run";
    const double startSec = platform::Time::TimeSec();
    RunUntil([&] { return platform::Time::TimeSec() >= startSec + 1.0; });
    if (pause == PauseBy::BackKey) {
      PressBackAfterRest();
      RunFrames(120);
      PressBackAfterRest();
    } else if (pause == PauseBy::FocusLoss) {
      GetEngine().SetApplicationPaused(true);
      RunFrames(90);
      GetEngine().SetApplicationPaused(false);
      RunFrames(30);
      if (!Tap("Resume")) return "no pause panel";
    }
    if (pause != PauseBy::Nothing && Panel() != nullptr) return "the pause panel stayed";
    RunUntil([&] { return platform::Time::TimeSec() >= startSec + 1.2; });
    const std::string soon = RunState();
    RunUntil([&] { return platform::Time::TimeSec() >= startSec + endSec; });
    return soon + "\nlater:" + RunState() + " draw=" + std::to_string(platform::Random::Value());
  }
  // Everything of this test's application gone, and a new one to start.
  void StartOver() {
    FlowFixture::TearDown();
    RestartEngine();
    FlowFixture::SetUp();
  }
};

TEST_F(PauseFlowTest, BackDuringARunPausesItAndNothingMovesUntilThePlayerGoesOn) {
  Boot();
  StartStageRun();
  // The first pause ends with a tap on Resume, the second with the back key again.
  for (const bool byBackKey : {false, true}) {
    SCOPED_TRACE(byBackKey ? "back key" : "tap");
    PressBackAfterRest();
    ASSERT_NE(Panel(), nullptr) << "the back key opened no pause";
    RunFrames(1);  // the frame after the one that asked
    EXPECT_TRUE(Manager()->IsPause);
    EXPECT_TRUE(ScriptRunner::TapPoint("Resume").has_value());
    EXPECT_TRUE(ScriptRunner::TapPoint("GiveUp").has_value());
    const std::string paused = RunState();
    RunSeconds(3.0);
    EXPECT_EQ(RunState(), paused) << "something of the run moved during the pause";

    if (byBackKey) {
      PressBackAfterRest();
    } else {
      ASSERT_TRUE(Tap("Resume"));
    }
    EXPECT_EQ(Panel(), nullptr);
    RunFrames(1);
    EXPECT_FALSE(Manager()->IsPause);
    EXPECT_TRUE(Manager()->IsGame);
    EXPECT_NE(RunState(), paused) << "the run goes on";
  }
}

TEST_F(PauseFlowTest, LosingFocusOrBeingMinimisedPausesAndComingBackWaitsForThePlayer) {
  Boot();
  StartStageRun();
  // The window tells the engine when it loses focus or is minimised.
  GetEngine().SetApplicationPaused(true);
  RunFrames(1);
  ASSERT_NE(Panel(), nullptr);
  const std::string paused = RunState();
  RunSeconds(2.0);
  GetEngine().SetApplicationPaused(false);
  RunSeconds(2.0);
  EXPECT_NE(Panel(), nullptr) << "coming back resumed by itself";
  EXPECT_EQ(RunState(), paused);
  EXPECT_EQ(platform::Time::TimeScale(), 0.0);

  // Losing focus again while paused opens no second panel.
  GetEngine().SetApplicationPaused(true);
  RunFrames(1);
  GetEngine().SetApplicationPaused(false);
  EXPECT_EQ(platform::FindObjectsOfType<Popup_Pause>().size(), 1u);

  ASSERT_TRUE(Tap("Resume"));
  RunFrames(1);
  EXPECT_EQ(platform::Time::TimeScale(), 1.0);
  EXPECT_NE(RunState(), paused) << "the run goes on";
}

TEST_F(PauseFlowTest, ARunThatWasPausedGoesOnAsIfItNeverWas) {
  constexpr double kEndSec = 6.0;
  const std::string unpaused = PlayRun(PauseBy::Nothing, kEndSec);
  for (const PauseBy pause : {PauseBy::BackKey, PauseBy::FocusLoss}) {
    SCOPED_TRACE(pause == PauseBy::BackKey ? "paused by the back key" : "paused by losing focus");
    StartOver();
    EXPECT_EQ(PlayRun(pause, kEndSec), unpaused);
  }
}

TEST_F(PauseFlowTest, GivingUpAPausedLadderRunEndsItAsTheResultScreenDoes) {
  GameData data = FrailRecord();
  data.SavedHP = 60;
  StoreRecord(data);
  Boot();
  StartStageRun();
  ASSERT_EQ(LoopsSounding(), 1);
  PressBackAfterRest();
  DigGameManager* scene = Manager();
  ASSERT_TRUE(Tap("GiveUp"));
  ASSERT_TRUE(WaitForNewScene(scene));
  const GameData after = StoredRecord();
  EXPECT_EQ(after.SavedHP, 0);
  EXPECT_EQ(after.SavedScore, 0);
  EXPECT_EQ(after.WinCount, 0);
  EXPECT_EQ(after.BestScore, 100000);
  EXPECT_EQ(after.Stage, 4);
  EXPECT_EQ(after.Coin, 6);
  EXPECT_EQ(Logged("GameFail"), 1);
  EXPECT_EQ(platform::Time::TimeScale(), 1.0);
  EXPECT_EQ(Manager()->Text_StartHP->text, std::to_string(CV::CharacterBaseHP));
  ExpectOneLoopInTheNextRun();
}

TEST_F(PauseFlowTest, GivingUpAPausedMissionLosesItAndKeepsTheLadder) {
  GameData data = FrailRecord();
  data.SavedHP = 60;
  data.Missions = std::vector<TORVEXMission>{{1, false}, {2, false}};
  data.SetLastAddedMission(platform::Clock::CorrectedNow());
  StoreRecord(data);
  Boot();
  Manager()->GameStart(MissionCV::GetMission(2));
  ASSERT_TRUE(RunUntil([] { return Manager()->IsGame; }, 5.0));
  RunSeconds(1.0);
  GetEngine().SetApplicationPaused(true);
  RunFrames(1);
  DigGameManager* scene = Manager();
  ASSERT_TRUE(Tap("GiveUp"));
  ASSERT_TRUE(WaitForNewScene(scene));
  EXPECT_EQ(Logged("Mission_Fail_2"), 1);
  EXPECT_EQ(Logged("GameFail"), 0);
  const GameData after = StoredRecord();
  EXPECT_EQ(after.SavedHP, 60) << "a mission given up leaves the ladder alone";
  EXPECT_EQ(after.SavedScore, 30);
  EXPECT_EQ(after.WinCount, 4);
  EXPECT_FALSE(after.Missions->at(1).IsClear);
  EXPECT_EQ(Setting::MissionFailNumber, 2) << "back on the mission to try again";
  EXPECT_EQ(LoopsSounding(), 0);
}

// A revive closes the result screen; the back key of the revived run is the run's own.
TEST_F(PauseFlowTest, BackInARevivedRunPausesItInsteadOfThrowingItAway) {
  struct Case {
    const char* name;
    bool byVideo;  // watched after the offer stopped holding, else an item within the hold
  };
  const Case cases[] = {{"video after the hold", true}, {"item within the hold", false}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) StartOver();
    first = false;
    GameData data = FrailRecord();
    data.ReviveItemCount = c.byVideo ? 0 : 1;
    StoreRecord(data);
    Boot();
    ASSERT_TRUE(Tap("GameStart"));
    ASSERT_TRUE(RunUntil(ResultShown, 60.0));
    if (c.byVideo) {
      RunSeconds(ResultUI::kExitBlockSec + 0.1);
      ASSERT_TRUE(Tap("Go_AdvertiseBtn"));
      RunSeconds(platform::RewardedAds::kCountdownSec + 0.1);
      ASSERT_TRUE(Tap(platform::RewardedAds::kCloseButtonName));
    } else {
      UIManager::Instance()->retryUI->UseReviveItem();
    }
    ASSERT_TRUE(RunUntil([] { return Manager()->IsGame && Drill()->HP == CV::CharacterBaseHP; }, 10.0));
    RunSeconds(0.5);
    const GameData before = StoredRecord();
    const int score = Drill()->score;

    PressBackAfterRest();
    RunFrames(2);
    EXPECT_NE(Panel(), nullptr) << "no pause";
    EXPECT_TRUE(Manager()->IsGame);
    EXPECT_EQ(Drill()->score, score);
    EXPECT_EQ(StoredRecord(), before) << "the run was thrown away";
    EXPECT_EQ(Logged("GameFail"), 0);
    EXPECT_EQ(platform::Time::TimeScale(), 0.0);
    ASSERT_TRUE(Tap("Resume"));
    RunFrames(2);
    EXPECT_FALSE(Manager()->IsPause);
    EXPECT_EQ(LoopsSounding(), 1);
  }
}

}  // namespace
}  // namespace deepdrill

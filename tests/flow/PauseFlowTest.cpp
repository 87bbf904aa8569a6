// A run paused through the real scenes: Escape, losing focus and being minimised, as the
// desktop window reports them, open the pause panel; nothing of the run moves until the
// player goes on, and the run then goes on exactly as one that never paused; giving up ends
// it as the result screen's give-up does and leaves no loop sounding.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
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
#include "platform/Screen.h"
#include "platform/SdlWindow.h"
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
    // Where the drilling sound is, held or playing.
    for (const auto& voice : SoundManager::Instance()->audioSources) {
      if (voice && voice->Loop()) add("loop", voice->time());
    }
    return out;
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
  void TearDown() override {
    windowEvents_ = nullptr;
    window_.reset();
    FlowFixture::TearDown();
  }

  // The desktop window on SDL's dummy driver, its events read at the start of every frame
  // as the program reads them. Its picture has the size the screen already has.
  void OpenWindow() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::string error;
    window_ = platform::SdlWindow::Open(platform::Screen::Width(), platform::Screen::Height(), "test", &error);
    ASSERT_NE(window_, nullptr) << error;
    ASSERT_EQ(platform::Screen::Width(), 720);
    ASSERT_EQ(platform::Screen::Height(), 1280);
    windowEvents_ = [this] { window_->PumpEvents(); };
  }
  static void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
  }
  static void PushEscape() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
  }

  // The three ways a desktop run is paused, each with the window's event that ends it.
  struct Cause {
    const char* name;
    Uint8 leave;  // the window event, or 0 for Escape
    Uint8 back;   // the event of coming back
  };
  static constexpr Cause kCauses[] = {
      {"Escape", 0, 0},
      {"losing focus", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
      {"minimising", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
  };
  // The cause happens: Escape once the key has rested, or the window goes; then the frames
  // until the panel is up and the one after, where the run holds.
  void Leave(const Cause& cause) {
    if (cause.leave == 0) {
      WaitBackKeyRest();
      PushEscape();
    } else {
      PushWindowEvent(cause.leave);
    }
    RunUntil([] { return Panel() != nullptr; }, 0.1);
    RunFrames(1);
  }
  // The player comes back and goes on: Escape again, or back to the window and a tap on
  // Resume. False when there was no panel to go on from.
  bool ComeBackAndGoOn(const Cause& cause, int awayFrames) {
    RunFrames(awayFrames);
    if (cause.leave == 0) {
      WaitBackKeyRest();
      PushEscape();
      RunFrames(2);
      return Panel() == nullptr;
    }
    PushWindowEvent(cause.back);
    RunFrames(30);
    return Tap("Resume");
  }

  // A fresh application in its window, played to endSec of game time into a stage run and
  // paused at 1 s by cause (none when null) for a few seconds; the run's state a moment
  // after that and at the end, with the game's next draw.
  std::string PlayRun(const Cause* cause, double endSec) {
    OpenWindow();
    Boot();
    if (!Tap("GameStart") || !RunUntil([] { return Manager()->IsGame; }, 5.0)) return "no run";
    const double startSec = platform::Time::TimeSec();
    RunUntil([&] { return platform::Time::TimeSec() >= startSec + 1.0; });
    if (cause != nullptr) {
      Leave(*cause);
      if (Panel() == nullptr) return "no pause panel";
      if (!ComeBackAndGoOn(*cause, 120)) return "no way to go on";
      if (Panel() != nullptr) return "the pause panel stayed";
    }
    RunUntil([&] { return platform::Time::TimeSec() >= startSec + 1.2; });
    const std::string soon = RunState();
    RunUntil([&] { return platform::Time::TimeSec() >= startSec + endSec; });
    return soon + "\nlater:" + RunState() + " draw=" + std::to_string(platform::Random::Value());
  }
  // Everything of this test's application gone, and a new one to start.
  void StartOver() {
    PauseFlowTest::TearDown();
    RestartEngine();
    FlowFixture::SetUp();
  }

  std::unique_ptr<platform::SdlWindow> window_;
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

TEST_F(PauseFlowTest, EscapeLosingFocusAndMinimisingPauseAndComingBackWaitsForThePlayer) {
  OpenWindow();
  Boot();
  StartStageRun();
  for (const Cause& cause : kCauses) {
    SCOPED_TRACE(cause.name);
    Leave(cause);
    ASSERT_NE(Panel(), nullptr) << "no pause";
    EXPECT_TRUE(Manager()->IsPause);
    EXPECT_EQ(platform::Time::TimeScale(), 0.0);
    EXPECT_TRUE(ScriptRunner::TapPoint("Resume").has_value());
    EXPECT_TRUE(ScriptRunner::TapPoint("GiveUp").has_value());
    EXPECT_EQ(LoopsSounding(), 0) << "the drilling sounds on in the pause";
    const std::string paused = RunState();
    RunSeconds(2.0);
    EXPECT_EQ(RunState(), paused) << "something of the run moved during the pause";

    if (cause.leave != 0) {
      // Back at the window the run waits for the player; going away again while paused
      // opens no second panel.
      PushWindowEvent(cause.back);
      RunSeconds(2.0);
      ASSERT_NE(Panel(), nullptr) << "coming back resumed by itself";
      EXPECT_EQ(platform::Time::TimeScale(), 0.0);
      PushWindowEvent(cause.leave);
      RunFrames(2);
      PushWindowEvent(cause.back);
      RunFrames(2);
      EXPECT_EQ(platform::FindObjectsOfType<Popup_Pause>().size(), 1u);
      EXPECT_EQ(RunState(), paused);
    }

    ASSERT_TRUE(Tap("Resume"));
    EXPECT_EQ(Panel(), nullptr);
    RunFrames(1);
    EXPECT_FALSE(Manager()->IsPause);
    EXPECT_EQ(platform::Time::TimeScale(), 1.0);
    EXPECT_EQ(LoopsSounding(), 1) << "the drilling goes on";
    EXPECT_NE(RunState(), paused) << "the run goes on";
  }
}

TEST_F(PauseFlowTest, ARunThatWasPausedGoesOnAsIfItNeverWas) {
  constexpr double kEndSec = 6.0;
  const std::string unpaused = PlayRun(nullptr, kEndSec);
  for (const Cause& cause : kCauses) {
    SCOPED_TRACE(cause.name);
    StartOver();
    EXPECT_EQ(PlayRun(&cause, kEndSec), unpaused);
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
  ExpectNoLoopThenOneInTheNextRun();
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

// A revive closes the result screen; the back key of the revived run is the run's own, and
// while the revive's video plays the key is the video's.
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
      const DigGameManager* scene = Manager();
      PressBackAfterRest();
      PressBackAfterRest();
      RunSeconds(DigGameManager::kFadeSec + 0.5);
      EXPECT_TRUE(platform::RewardedAds::IsShowing()) << "the key closed the video";
      EXPECT_TRUE(ResultShown()) << "the key gave up under the video";
      EXPECT_EQ(Manager(), scene);
      RunSeconds(platform::RewardedAds::kCountdownSec);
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

    // Given up from the next pause, the revived run ends as a run that was not revived.
    RunSeconds(0.5);
    PressBackAfterRest();
    DigGameManager* scene = Manager();
    ASSERT_TRUE(Tap("GiveUp"));
    ASSERT_TRUE(WaitForNewScene(scene));
    const GameData after = StoredRecord();
    EXPECT_EQ(after.SavedHP, 0);
    EXPECT_EQ(after.WinCount, 0);
    EXPECT_EQ(after.ReviveItemCount, 0);
    EXPECT_EQ(Logged("GameFail"), 1);
    ExpectNoLoopThenOneInTheNextRun();
  }
}

}  // namespace
}  // namespace deepdrill

// Runs played by the built-in player and recorded, then played again from their files alone
// by the verifier: every run ends in the same outcome and the same end state, step for step.
// Whatever a run depends on that its file does not hold shows here as a difference.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "app/ScriptRunner.h"
#include "catalogue/MissionCV.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "replay/LivePlay.h"
#include "replay/ReplayStepReader.h"
#include "replay/ReplayVerifier.h"
#include "scenes/GameScenes.h"
#include "ui/MissionUI.h"
#include "ui/ResultUI.h"
#include "ui/UIManager.h"

namespace deepdrill {
namespace {

struct RoundTrip {
  const char* name;
  std::uint64_t seed;
  int stage = 0;       // the record's stage and wins in a row
  int hp = 0;          // hit points carried
  int score = 0;       // score carried
  int width = 720;
  int height = 1280;
  int idleFrames = 0;  // the start screen stands this long first
  int mission = 0;     // played from the mission screen instead of the ladder
  int runs = 2;
  const char* language = "English";
  bool online = true;
  bool draw = false;   // every frame drawn, as in a window
  bool revived = false;  // the player dies and is revived by a video in the first run
  bool dies = false;     // the first run is left unsteered until the drill dies
  AutoPlayer::Steering steering = AutoPlayer::Steering::Drag;
};
void PrintTo(const RoundTrip& c, std::ostream* out) { *out << c.name; }

// Opens the mission screen once the start screen stands, says yes to the mission and
// starts it, each a moment after the last, as a player's taps would.
std::function<bool(std::int64_t)> StartMission(int number) {
  auto opened = std::make_shared<std::int64_t>(-1);
  return [number, opened](std::int64_t frame) {
    UIManager* ui = UIManager::Instance();
    DigGameManager* manager = DigGameManager::Instance();
    if (ui == nullptr || manager == nullptr || manager->IsGame || manager->IsMissionMode) return false;
    if (*opened < 0) {
      const bool ready = manager->HasStarted() && ui->startUI && ui->startUI->GetGameObject().ActiveInHierarchy() &&
                         !(ui->black && ui->black->GetGameObject().ActiveInHierarchy());
      if (!ready || frame < 30) return false;
      *opened = frame;
      ui->CreateMissionUI();
      return true;
    }
    if (frame == *opened + 40) ui->missionUI->OnMissionConfirmed(number);
    if (frame == *opened + 75) ui->missionUI->MissionStart();
    return frame <= *opened + 75;
  };
}

// Keeps the built-in player's hands off the first run until the drill has died once.
std::function<bool(std::int64_t)> NoSteeringUntilTheFirstDeath() {
  auto died = std::make_shared<bool>(false);
  return [died](std::int64_t) {
    const DigGameManager* manager = DigGameManager::Instance();
    if (*died || manager == nullptr || !manager->character) return false;
    const UIManager* ui = UIManager::Instance();
    if (ui != nullptr && ui->retryUI && ui->retryUI->GetGameObject().ActiveInHierarchy()) *died = true;
    return manager->IsGame && !*died;
  };
}

class ReplayRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(ReplayRoundTripTest, EveryRecordedRunVerifiesToItsOutcomeAndEndState) {
  const RoundTrip& c = GetParam();
  test::LivePlayOptions options;
  options.seed = c.seed;
  options.record = test::LadderRecord(c.stage, c.hp, c.score);
  options.widthPx = c.width;
  options.heightPx = c.height;
  options.idleFrames = c.idleFrames;
  options.runs = c.runs;
  options.language = c.language;
  options.online = c.online;
  options.draw = c.draw;
  options.steering = c.steering;
  if (c.dies || c.revived) options.beforePlayer = NoSteeringUntilTheFirstDeath();
  if (c.mission > 0) {
    options.record.Missions = std::vector<TORVEXMission>{};
    for (int number = 1; number <= c.mission; ++number) options.record.Missions->push_back({number, false});
    options.beforePlayer = StartMission(c.mission);
    options.runs = 1;
  }
  const test::LivePlayResult live = test::PlayLive(options);
  ASSERT_EQ(static_cast<int>(live.replays.size()), options.runs) << "the player did not finish the runs";
  if (c.revived) {
    EXPECT_GE(live.played.revives, 1) << "no run was revived";
  }

  for (std::size_t i = 0; i < live.replays.size(); ++i) {
    const Replay& replay = live.replays[i];
    EXPECT_EQ(replay.start.mission, c.mission);
    if (c.steering != AutoPlayer::Steering::Drag) {
      // The keys or the stick steered: the file holds them step by step.
      ReplayStepReader reader(replay.packedSteps, replay.start.input);
      int pressed = 0;
      int stickMoves = 0;
      platform::Input::FrameState last = replay.start.input;
      for (ReplayStep step; reader.Next(step); last = step.input) {
        pressed += step.input.switchesDown != 0 ? 1 : 0;
        stickMoves += step.input.axes != last.axes ? 1 : 0;
      }
      EXPECT_GT(c.steering == AutoPlayer::Steering::Keys ? pressed : stickMoves, 10) << "run " << i;
    }
    const VerifyReport report = ReplayVerifier::Verify(replay.Encode(), RegisterGameScenes);
    EXPECT_EQ(report.verdict, VerifyReport::Verdict::Verified) << "run " << i << ": " << report.ToJsonLine();
    EXPECT_EQ(report.found, replay.outcome) << "run " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ReplayRoundTripTest,
    ::testing::Values(RoundTrip{.name = "FreshRecord", .seed = 1},
                      RoundTrip{.name = "AnotherSeedAfterALongLook", .seed = 7, .idleFrames = 400},
                      RoundTrip{.name = "StageTen", .seed = 3, .stage = 10, .hp = 40, .score = 900},
                      RoundTrip{.name = "FarUpTheLadder", .seed = 5, .stage = 120, .hp = 300, .score = 50000},
                      RoundTrip{.name = "RevivedOnFewHitPoints", .seed = 11, .stage = 2, .hp = 1, .score = 30,
                                .revived = true},
                      RoundTrip{.name = "SmallScreen", .seed = 2, .width = 480, .height = 800},
                      RoundTrip{.name = "Pad", .seed = 4, .stage = 3, .hp = 20, .score = 100, .width = 1536,
                                .height = 2048},
                      RoundTrip{.name = "Korean", .seed = 6, .language = "Korean"},
                      RoundTrip{.name = "OfflineWithoutAVideo", .seed = 8, .stage = 40, .hp = 2, .score = 3000,
                                .runs = 1, .online = false, .dies = true},
                      RoundTrip{.name = "SurvivalMission", .seed = 9, .mission = 3},
                      RoundTrip{.name = "CrazyBlockMission", .seed = 10, .mission = 7},
                      RoundTrip{.name = "DyingMission", .seed = 12, .mission = 4},
                      RoundTrip{.name = "FiveRunsInOneSession", .seed = 13, .stage = 2, .hp = 10, .score = 200,
                                .idleFrames = 90, .runs = 5},
                      RoundTrip{.name = "SteeredByKeys", .seed = 15, .stage = 4, .hp = 30, .score = 300,
                                .steering = AutoPlayer::Steering::Keys},
                      RoundTrip{.name = "SteeredByTheStick", .seed = 16, .stage = 4, .hp = 30, .score = 300,
                                .steering = AutoPlayer::Steering::Stick},
                      RoundTrip{.name = "DrawnLikeAWindow", .seed = 14, .stage = 6, .hp = 30, .score = 500,
                                .width = 360, .height = 640, .runs = 1, .draw = true}),
    [](const ::testing::TestParamInfo<RoundTrip>& run) { return std::string(run.param.name); });

// What an application run keeps across its scenes (the colour set of the last stage, the
// clear streak, the plays counted, the clock warning shown, the top ranker's flag) is its
// engine's: a second session in the same process records the very runs the first did, and
// they verify.
TEST(ReplayRoundTripSessionsTest, ASecondSessionInOneProcessRecordsAndVerifiesAsTheFirst) {
  test::LivePlayOptions options;
  options.seed = 19;
  options.record = test::LadderRecord(3, 20, 150);
  options.runs = 3;
  const test::LivePlayResult first = test::PlayLive(options);
  ASSERT_EQ(static_cast<int>(first.replays.size()), options.runs) << "the player did not finish the runs";
  const test::LivePlayResult second = test::PlayLive(options);
  ASSERT_EQ(second.replays.size(), first.replays.size());
  for (std::size_t i = 0; i < second.replays.size(); ++i) {
    EXPECT_EQ(second.replays[i].start, first.replays[i].start) << "run " << i;
    EXPECT_EQ(second.replays[i].outcome, first.replays[i].outcome) << "run " << i;
    EXPECT_EQ(second.replays[i].Encode(), first.replays[i].Encode()) << "run " << i;
    const VerifyReport report = ReplayVerifier::Verify(second.replays[i].Encode(), RegisterGameScenes);
    EXPECT_EQ(report.verdict, VerifyReport::Verdict::Verified) << "run " << i << ": " << report.ToJsonLine();
  }
}

TEST(ReplayRoundTripSizeTest, TenMinutesOfPlayTakeWellUnderAHundredKilobytes) {
  test::LivePlayOptions options;
  options.seed = 17;
  options.record = test::LadderRecord(8, 80, 600);
  options.runs = 3;
  const test::LivePlayResult live = test::PlayLive(options);
  ASSERT_EQ(live.replays.size(), 3u);
  std::int64_t steps = 0;
  std::size_t bytes = 0;
  for (const Replay& replay : live.replays) {
    steps += replay.outcome.steps;
    bytes += replay.Encode().size();
  }
  // The built-in player moves its finger in almost every step of a run: more than a hand.
  const double tenMinutesBytes = static_cast<double>(bytes) / static_cast<double>(steps) * 36000.0;
  EXPECT_LT(tenMinutesBytes, 60.0 * 1024.0) << bytes << " bytes for " << steps << " steps";
}

// What the player does around the built-in player's steering in one run, step by step from
// the run's first frame: the back key and the panel's Resume, the window losing focus and
// getting it back, the window resized, and at last giving up from the panel.
class RunInterference {
 public:
  bool operator()(std::int64_t /*frame*/) {
    DigGameManager* manager = DigGameManager::Instance();
    if (manager == nullptr) return false;
    if (manager->IsGame && runFrame_ < 0) runFrame_ = 0;
    if (runFrame_ < 0) return false;
    platform::Engine& engine = platform::Engine::Current();
    const std::int64_t t = runFrame_++;
    switch (t) {
      case 100:
      case 700:
        LiftFinger();
        platform::Input::FeedBackKey();
        return true;
      case 300:
        LiftFinger();
        engine.SetApplicationPaused(true);
        return true;
      case 330:
        engine.SetApplicationPaused(false);
        return true;
      case 500:
        platform::Screen::SetSize(600, 1000);
        return false;
      case 160:
      case 400:
        return Press("Resume");
      case 161:
      case 401:
        return Release();
      case 760:
        return Press("GiveUp");
      case 761:
        return Release();
      default:
        // While the panel stands nothing else reaches the run.
        return (t > 100 && t < 161) || (t > 300 && t < 401) || t > 700;
    }
  }

 private:
  // The built-in player's steering finger leaves the screen as the player's hands go.
  static void LiftFinger() {
    if (platform::Input::PointerHeld()) platform::Input::FeedPointer(false, platform::Input::PointerPosition());
  }
  bool Press(const char* name) {
    const std::optional<platform::Vector2> at = ScriptRunner::TapPoint(name);
    EXPECT_TRUE(at.has_value()) << name << " is not on the screen at step " << runFrame_ - 1;
    if (at) {
      tapAt_ = *at;
      platform::Input::FeedPointer(true, tapAt_);
    }
    return true;
  }
  bool Release() {
    platform::Input::FeedPointer(false, tapAt_);
    return true;
  }

  std::int64_t runFrame_ = -1;
  platform::Vector2 tapAt_;
};

TEST(ReplayRoundTripInterferenceTest, APausedFocusLostResizedAndGivenUpRunVerifies) {
  test::LivePlayOptions options;
  options.seed = 21;
  // A long stage with hit points to spare: the run is still going when it is given up.
  options.record = test::LadderRecord(40, 900, 100);
  options.beforePlayer = RunInterference();
  const test::LivePlayResult live = test::PlayLive(options);
  ASSERT_EQ(live.replays.size(), 1u);
  const Replay& replay = live.replays.front();
  EXPECT_FALSE(replay.outcome.cleared) << "the run was given up";
  EXPECT_GT(replay.outcome.steps, 761);
  // The file holds what happened around the steering.
  ReplayStepReader reader(replay.packedSteps, replay.start.input);
  ReplayStep step;
  int backKeys = 0;
  int pauseChanges = 0;
  int resizes = 0;
  while (reader.Next(step)) {
    backKeys += step.input.back ? 1 : 0;
    pauseChanges += step.pauseChanges;
    if (step.screenWidthPx > 0) {
      ++resizes;
      EXPECT_EQ(step.screenWidthPx, 600);
      EXPECT_EQ(step.screenHeightPx, 1000);
    }
  }
  EXPECT_EQ(backKeys, 2);
  EXPECT_EQ(pauseChanges, 2);
  EXPECT_EQ(resizes, 1);
  const VerifyReport report = ReplayVerifier::Verify(replay.Encode(), RegisterGameScenes);
  EXPECT_EQ(report.verdict, VerifyReport::Verdict::Verified) << report.ToJsonLine();
  EXPECT_EQ(report.found, replay.outcome);
}

}  // namespace
}  // namespace deepdrill

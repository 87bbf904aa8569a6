// The reference resolution's ratios on screens of every shape, the run-wide settings made
// when the manager starts, and the social SDK it starts.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ScreenEngine.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/services/SocialSdk.h"
#include "screen/ResolutionManager.h"

namespace deepdrill {
namespace {

using platform::SocialSdk;
using test::ScreenEngine;

// Checks the screen ratios, the frame rate and log settings, the social SDK's start and
// activations, and the stopping of game time while the application is paused. The ratios are read
// straight after the manager is made, while the settings and the SDK need frames to run first.
// Log, time scale and SDK state are reached through static calls, so the tests set or check their
// starting state where it matters.
constexpr float kTolerance = 1e-3f;

TEST(ResolutionManagerTest, RatiosAndPadTestOnEveryScreenShape) {
  struct Case {
    const char* name;
    int widthPx;
    int heightPx;
    float deltaY;     // GetResolutionValue(deltaY, 1): the world scale factor
    float sizeRateX;  // (H / W) / (BY / BX)
    bool pad;
  };
  // For 1536x2048 the aspect is 0.75 against the reference's 0.5625, so deltaY is 1.333 and
  // sizeRateX its inverse, 0.75. The 1280x1920 row stands on the edge of the pad test: a ratio of
  // exactly 1.5 is still a pad.
  const Case cases[] = {
      {"1080x1920 has the reference aspect", 1080, 1920, 1.0f, 1.0f, false},
      {"1536x2048 is a pad", 1536, 2048, 0.75f / 0.5625f, 0.75f, true},
      {"1280x1920 is exactly 1.5 and counts as a pad", 1280, 1920, (1280.0f / 1920.0f) / 0.5625f, 0.84375f, true},
      {"1125x2436 is a tall phone", 1125, 2436, (1125.0f / 2436.0f) / 0.5625f, (2436.0f / 1125.0f) / (16.0f / 9.0f),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenEngine engine(c.widthPx, c.heightPx);
    const ResolutionManager* manager = engine.MakeManager();
    const float w = static_cast<float>(c.widthPx);
    const float h = static_cast<float>(c.heightPx);
    EXPECT_NEAR(manager->GetResolutionValue(ResolutionType::deltaY, 1.0f), c.deltaY, kTolerance);
    EXPECT_NEAR(manager->sizeRateX(), c.sizeRateX, kTolerance);
    EXPECT_NEAR(manager->sizeRateY(), c.deltaY, kTolerance) << "both are the screen's aspect over the reference's";
    EXPECT_EQ(manager->IsPadSize(), c.pad);
    // Shape alone does not set these two: they stay false even on the 1125x2436 and 1536x2048
    // screens.
    EXPECT_FALSE(manager->IsIPhoneX());
    EXPECT_FALSE(manager->IsIPad());
    // Each ratio on its own axis: a swap shows on every screen but the reference one.
    EXPECT_NEAR(manager->GetResolutionValue(ResolutionType::width, 36.0f), 36.0f * w / 720.0f, kTolerance);
    EXPECT_NEAR(manager->GetResolutionValue(ResolutionType::height, 36.0f), 36.0f * h / 1280.0f, kTolerance);
    EXPECT_NEAR(manager->GetResolutionValue(ResolutionType::deltaX, 36.0f), 36.0f * c.sizeRateX, kTolerance);
    EXPECT_NEAR(manager->GetResolutionValue(ResolutionType::deltaY, 36.0f), 36.0f * c.deltaY, kTolerance);
    // The products collapse: x through sizeRateX is a height share, y through sizeRateY a width share.
    EXPECT_NEAR(manager->GetResolutionValueX(36.0f), 36.0f * h / 1280.0f, kTolerance);
    // On the 1536x2048 pad 36 becomes 76.8 by width and 57.6 by height; X then gives 76.8 x 0.75 =
    // 57.6 and Y gives 57.6 x 1.333 = 76.8, each landing on the other axis's share.
    EXPECT_NEAR(manager->GetResolutionValueY(36.0f), 36.0f * w / 720.0f, kTolerance);
  }
}

TEST(ResolutionManagerTest, StartAsksForSixtyFramesAndSilencesTheLog) {
  ScreenEngine engine(720, 1280, 30.0);
  engine.MakeManager();
  // Switched on first, because a log already silenced by an earlier test would let the last check
  // pass without the manager doing anything.
  platform::Log::SetEnabled(true);
  EXPECT_EQ(engine.Get().TargetFrameRate(), 30.0) << "nothing changes before Start";
  engine.RunFrames(1);
  EXPECT_EQ(engine.Get().TargetFrameRate(), 60.0);
  EXPECT_FALSE(platform::Log::IsEnabled());
}

TEST(ResolutionManagerTest, InstanceFindsTheSceneManagerAgainAfterItIsReplaced) {
  ScreenEngine engine(720, 1280);
  ResolutionManager* first = engine.MakeManager();
  EXPECT_EQ(ResolutionManager::Instance(), first);
  // No frame runs between the destruction and the next lookup, so Instance must not go on
  // returning the manager it found before.
  platform::Destroy(&first->GetGameObject());
  ResolutionManager* second = engine.MakeManager();
  EXPECT_EQ(ResolutionManager::Instance(), second);
}

// The social SDK the manager starts.

TEST(ResolutionManagerTest, FirstManagerInitialisesTheSdkAndActivatesOnceItCompletes) {
  ScreenEngine engine(720, 1280);
  engine.MakeManager();
  EXPECT_FALSE(SocialSdk::IsInitialized()) << "initialisation answers on the next frame";
  EXPECT_EQ(SocialSdk::ActivationCount(), 0);
  engine.RunFrames(1);
  EXPECT_TRUE(SocialSdk::IsInitialized());
  EXPECT_EQ(SocialSdk::ActivationCount(), 1);
  // Further frames must not activate again, though the SDK stays initialised throughout them.
  engine.RunFrames(3);
  EXPECT_EQ(SocialSdk::ActivationCount(), 1) << "one activation per manager";
}

TEST(ResolutionManagerTest, LaterManagersOnlyReportAnActivationAndTheSdkOutlivesTheScene) {
  ScreenEngine engine(720, 1280);
  platform::SceneManager::Register(1, [&engine] { engine.MakeManager(); });
  platform::SceneManager::LoadScene(1);
  // The first load needs time for the initialisation to answer. The reloads below get one frame,
  // as the SDK is already up and the new manager just reports its activation.
  engine.RunFrames(2);
  ASSERT_TRUE(SocialSdk::IsInitialized());
  for (int reload = 1; reload <= 2; ++reload) {
    platform::SceneManager::LoadScene(1);
    engine.RunFrames(1);
    EXPECT_TRUE(SocialSdk::IsInitialized()) << "reload " << reload;
    // The first load counted one activation, so the two reloads bring the total to 2 and then 3.
    EXPECT_EQ(SocialSdk::ActivationCount(), 1 + reload) << "reload " << reload;
  }
  EXPECT_EQ(platform::FindObjectsOfType<SocialSdk>(true).size(), 1u) << "one SDK for the run, not one per scene";
}

TEST(ResolutionManagerTest, HidingTheGameStopsGameTimeUntilItShowsAgain) {
  ScreenEngine engine(720, 1280);
  engine.MakeManager();
  engine.RunFrames(1);
  engine.Get().SetApplicationPaused(true);
  // Read without running a frame: the time scale changes within the pause call itself.
  EXPECT_EQ(platform::Time::TimeScale(), 0.0);
  const double frozenSec = platform::Time::TimeSec();
  engine.RunFrames(5);
  // Exact equality holds because a time scale of zero adds nothing, however many frames run.
  EXPECT_EQ(platform::Time::TimeSec(), frozenSec);
  engine.Get().SetApplicationPaused(false);
  EXPECT_EQ(platform::Time::TimeScale(), 1.0);
  engine.RunFrames(1);
  EXPECT_GT(platform::Time::TimeSec(), frozenSec);
}

TEST(ResolutionManagerTest, AReturnLeavesAPauseTheGameHoldsInPlace) {
  struct Case {
    const char* name;
    std::function<bool()> pauseHeld;
    double scaleAfterReturn;
  };
  const Case cases[] = {
      {"no word from the game", nullptr, 1.0},
      {"the game holds no pause", [] { return false; }, 1.0},
      {"the game holds its pause", [] { return true; }, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenEngine engine(720, 1280);
    // An empty function is allowed and counts as no pause held, so the manager has to test it
    // before calling it.
    engine.MakeManager()->pauseHeld = c.pauseHeld;
    engine.RunFrames(1);
    engine.Get().SetApplicationPaused(true);
    // Hiding stops time whatever the callback says; its answer matters on the return, where a held
    // pause keeps the scale at 0.
    EXPECT_EQ(platform::Time::TimeScale(), 0.0);
    engine.Get().SetApplicationPaused(false);
    EXPECT_EQ(platform::Time::TimeScale(), c.scaleAfterReturn);
  }
}

TEST(ResolutionManagerTest, SdkStateLastsOneRunAndActivationBeforeInitIsRefused) {
  {
    ScreenEngine engine(720, 1280);
    engine.MakeManager();
    engine.RunFrames(1);
    // The run has to reach the initialised state, or finding it cleared in the next run would show
    // nothing.
    ASSERT_TRUE(SocialSdk::IsInitialized());
  }
  ScreenEngine engine(720, 1280);
  EXPECT_FALSE(SocialSdk::IsInitialized()) << "a new run starts with the SDK not initialised";
  // No manager exists in this second run, so nothing has asked for initialisation and the call
  // must leave the count at 0.
  SocialSdk::ActivateApp();
  EXPECT_EQ(SocialSdk::ActivationCount(), 0);
}

}  // namespace
}  // namespace deepdrill

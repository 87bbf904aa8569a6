// The splash sequence on the real boot scene: logo fade-in, hold, fade-out, the game scene
// loaded under the black cover, and the cover fading away over it. Times are read at frame
// ends, so each phase boundary is seen within one fixed step and one frame.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "boot/SplashScene.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/Image.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "scenes/GameScenes.h"

namespace deepdrill {
namespace {

using platform::Ref;
using platform::SceneManager;
using platform::Time;

constexpr double kFixedStepSec = 0.02;
// A boundary seen at frame ends lies within a step and a frame of where it falls.
constexpr double kSlackSec = kFixedStepSec + platform::Engine::kHeadlessFrameSec + 1e-6;
constexpr float kTintTolerance = 1e-4f;

// What one frame end shows.
struct Sample {
  double timeSec = 0.0;
  float tint = 0.0f;  // red of the first logo graphic (the tint is grey)
  bool logoShown = false;
  bool coverShown = false;
  platform::Color cover;
  bool gameLoaded = false;
  bool splashAlive = false;
};

// Phase boundaries, relative to the splash's start.
struct Timeline {
  double fadeInEndSec = -1;     // first frame at the lit tint
  double fadeOutStartSec = -1;  // first frame past the lit tint
  double coverShownSec = -1;
  double gameLoadedSec = -1;
  double splashGoneSec = -1;
  float litTint = -1;
  float lastLogoTint = -1;  // before the logo was hidden
  std::optional<platform::Color> firstFadingCover;
  float lastCoverAlpha = -1;
};

class SplashSceneTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    SceneManager::Register(kBootSceneIndex, BuildBootScene);
    // The game scene stands in as a camera-less scene with one canvas of its own.
    SceneManager::Register(kGameSceneIndex, [this] { Make("Game")->AddComponent<platform::Canvas>(); });
    Boot();
  }

  // Loads the boot scene; the splash starts in the frame after.
  void Boot() {
    SceneManager::LoadScene(kBootSceneIndex);
    RunFrames(1);
    splash = platform::FindObjectOfType<SplashScene>();
  }

  Sample Observe() const {
    Sample s;
    s.timeSec = Time::TimeSec();
    s.splashAlive = static_cast<bool>(splash);
    s.gameLoaded = platform::Find("Game") != nullptr;
    if (splash) {
      const platform::Graphic* first = splash->logo.front().Get();
      s.tint = first->color.r;
      s.logoShown = first->GetGameObject().ActiveSelf();
      s.coverShown = splash->black->GetGameObject().ActiveSelf();
      s.cover = splash->black->color;
    }
    return s;
  }

  // Runs until the splash is gone (or maxSec passed) and reads the phases off the frames.
  Timeline Run(double fadeInSec, double maxSec) {
    std::vector<Sample> samples;
    RunFrames(1);
    const double startSec = Time::TimeSec();
    samples.push_back(Observe());
    while (samples.back().splashAlive && Time::TimeSec() - startSec < maxSec) {
      RunFrames(1);
      samples.push_back(Observe());
    }
    Timeline t;
    // The lit tint is the fade-in's last value, held while the logo stays lit.
    for (const Sample& s : samples) {
      if (s.timeSec - startSec > fadeInSec + 2 * kSlackSec) {
        t.litTint = s.tint;
        break;
      }
    }
    float previousCoverAlpha = 2.0f;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const Sample& s = samples[i];
      const double at = s.timeSec - startSec;
      if (t.fadeInEndSec < 0 && s.tint == t.litTint) t.fadeInEndSec = at;
      if (t.fadeInEndSec >= 0 && t.fadeOutStartSec < 0 && s.logoShown && s.tint != t.litTint) t.fadeOutStartSec = at;
      if (t.coverShownSec < 0 && s.coverShown) {
        t.coverShownSec = at;
        t.lastLogoTint = samples[i - 1].tint;
        EXPECT_FALSE(s.logoShown) << "the logo hides as the cover shows";
      }
      if (t.gameLoadedSec < 0 && s.gameLoaded) t.gameLoadedSec = at;
      if (s.splashAlive && s.coverShown) {
        if (s.cover.a < previousCoverAlpha - kTintTolerance && s.cover.a < 1.0f && !t.firstFadingCover) {
          t.firstFadingCover = s.cover;
        }
        if (s.cover.a < 1.0f) t.lastCoverAlpha = s.cover.a;
        previousCoverAlpha = s.cover.a;
      }
      if (t.splashGoneSec < 0 && !s.splashAlive) t.splashGoneSec = at;
    }
    return t;
  }

  Ref<SplashScene> splash;
};

TEST_F(SplashSceneTest, StartsWithTheDefaultsAndKeepsItsObjectAcrossLoads) {
  ASSERT_TRUE(splash);
  EXPECT_EQ(splash->fadeInDuration, 0.4f);
  EXPECT_EQ(splash->showLogoDuration, 2.0f);
  EXPECT_EQ(splash->fadeOutDuration, 0.4f);
  ASSERT_FALSE(splash->logo.empty());
  ASSERT_TRUE(splash->black);
  RunFrames(1);
  EXPECT_EQ(splash->GetGameObject().SceneIndex(), -1) << "marked to survive the load";
  EXPECT_FALSE(splash->black->GetGameObject().ActiveSelf()) << "the cover is hidden at the start";
  for (const Ref<platform::Graphic>& g : splash->logo) {
    ASSERT_TRUE(g);
    EXPECT_EQ(g->color, (platform::Color{0, 0, 0, 1})) << g->GetGameObject().Name() << " starts black";
  }
}

TEST_F(SplashSceneTest, PhasesFollowTheDurations) {
  struct Case {
    const char* name;
    float fadeInSec;
    float showSec;
    float fadeOutSec;
  };
  const Case cases[] = {
      {"defaults", 0.4f, 2.0f, 0.4f},
      {"authored", 0.2f, 0.6f, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != &cases[0]) Boot();  // the first case runs on the fixture's own boot scene
    ASSERT_TRUE(splash);
    splash->fadeInDuration = c.fadeInSec;
    splash->showLogoDuration = c.showSec;
    splash->fadeOutDuration = c.fadeOutSec;
    const Timeline t = Run(c.fadeInSec, 10.0);

    // Fade in: its last step comes one step before its end, a tint within one step of lit.
    EXPECT_GE(t.litTint, 1.0f - kFixedStepSec / c.fadeInSec - kTintTolerance);
    EXPECT_LT(t.litTint, 1.0f);
    EXPECT_NEAR(t.fadeInEndSec, c.fadeInSec - kFixedStepSec, kSlackSec);
    // Lit, then the fade-out from full.
    EXPECT_NEAR(t.fadeOutStartSec, c.fadeInSec + c.showSec, kSlackSec);
    EXPECT_NEAR(t.fadeOutStartSec - t.fadeInEndSec, c.showSec + kFixedStepSec, 2 * kSlackSec);
    EXPECT_GT(t.lastLogoTint, 0.0f);
    EXPECT_LE(t.lastLogoTint, kFixedStepSec / c.fadeOutSec + kTintTolerance);
    // The logo shows until the cover comes and loading starts.
    EXPECT_NEAR(t.coverShownSec, c.fadeInSec + c.showSec + c.fadeOutSec, kSlackSec);
    ASSERT_GE(t.gameLoadedSec, 0.0);
    EXPECT_GT(t.gameLoadedSec, t.coverShownSec) << "the load runs in the background";
    EXPECT_LE(t.gameLoadedSec - t.coverShownSec, 3 * platform::Engine::kHeadlessFrameSec);
    // Fade from black over the game: the logo's last shade, alpha down to one step of 0.
    ASSERT_TRUE(t.firstFadingCover.has_value());
    EXPECT_NEAR(t.firstFadingCover->r, t.lastLogoTint, kTintTolerance);
    EXPECT_NEAR(t.firstFadingCover->g, t.lastLogoTint, kTintTolerance);
    EXPECT_NEAR(t.firstFadingCover->b, t.lastLogoTint, kTintTolerance);
    EXPECT_GT(t.lastCoverAlpha, 0.0f);
    EXPECT_LE(t.lastCoverAlpha, kFixedStepSec / c.fadeOutSec + kTintTolerance);
    ASSERT_GE(t.splashGoneSec, 0.0) << "the splash destroys itself";
    EXPECT_NEAR(t.splashGoneSec - t.gameLoadedSec, c.fadeOutSec, 2 * kSlackSec);
    EXPECT_NE(platform::Find("Game"), nullptr);
    EXPECT_EQ(platform::FindObjectOfType<SplashScene>(true), nullptr);
  }
}

}  // namespace
}  // namespace deepdrill

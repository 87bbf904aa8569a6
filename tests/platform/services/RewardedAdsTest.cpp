// The ad kit: loading after a request, and the overlay's countdown deciding completed or
// skipped, through real frames and taps.

#include "platform/services/RewardedAds.h"

#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"
#include "platform/UiTestScene.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/Localization.h"
#include "platform/Text.h"
#include "platform/services/ServiceOverlay.h"

namespace deepdrill::platform {
namespace {

// Drives the ad kit on the engine's simulated time: a request matures after kLoadDelaySec, Show()
// puts up an overlay, and a tap on its close button raises one of two events. The fixture counts
// these events, so a test tells the outcomes apart by completed_ and skipped_. Show() succeeds
// only with a loaded ad and uses it up, so showing another takes another Load().
class RewardedAdsTest : public test::UiFixture {
 protected:
  // The handlers go with the engine's events.
  void SetUp() override {
    RewardedAds::Completed().Add([this] { ++completed_; });
    RewardedAds::Skipped().Add([this] { ++skipped_; });
  }
  void TapObject(const char* name) {
    // A missing object fails the test, but the assertion returns only from this helper: the
    // calling test runs on without the tap.
    GameObject* go = Find(name);
    ASSERT_NE(go, nullptr) << name;
    Tap(CentreOf(go));
  }

  int completed_ = 0;
  int skipped_ = 0;
};

TEST_F(RewardedAdsTest, AnAdIsReadyOneSecondAfterARequestMadeOnline) {
  RewardedAds::Load();
  EXPECT_TRUE(RewardedAds::IsLoading());
  RunSeconds(RewardedAds::kLoadDelaySec - 0.1);
  EXPECT_FALSE(RewardedAds::IsReady());
  RunSeconds(0.2);
  EXPECT_TRUE(RewardedAds::IsReady());
  EXPECT_FALSE(RewardedAds::IsLoading());
}

TEST_F(RewardedAdsTest, ARequestMadeOfflineNeverLoadsAndSaysSoOnce) {
  Application::SetInternetReachable(false);
  LogCapture log;
  RewardedAds::Load();
  // The connection is back before the wait, so an ad still not ready shows that the request was
  // dropped, not held until the network returned.
  Application::SetInternetReachable(true);
  RunSeconds(3.0);
  EXPECT_FALSE(RewardedAds::IsReady());
  EXPECT_EQ(log.Count("load failed"), 1);
  EXPECT_FALSE(RewardedAds::Show());
}

TEST_F(RewardedAdsTest, ClosingBeforeTheCountdownEndsSkipsAndAfterItCompletes) {
  struct Case {
    const char* name;
    double watchSec;
    int completed;
    int skipped;
  };
  // The tap's own frames also run the countdown, so the quarter second has to outlast them for the
  // early case to remain a skip.
  const Case cases[] = {
      {"closed at once", 0.0, 0, 1},
      {"closed a moment early", RewardedAds::kCountdownSec - 0.25, 0, 1},
      {"closed after the countdown", RewardedAds::kCountdownSec + 0.25, 1, 0},
  };
  for (const Case& c : cases) {
    // One engine serves all the cases and its handlers stay attached, so the counts start again
    // for each case.
    completed_ = skipped_ = 0;
    RewardedAds::Load();
    RunSeconds(RewardedAds::kLoadDelaySec + 0.1);
    ASSERT_TRUE(RewardedAds::Show()) << c.name;
    EXPECT_FALSE(RewardedAds::IsReady()) << c.name << ": a shown ad is used up";

    GameObject* overlay = Find("RewardedAdOverlay");
    ASSERT_NE(overlay, nullptr) << c.name;
    EXPECT_EQ(overlay->GetComponent<Canvas>()->sortingOrder, ServiceOverlay::kSortingOrder) << c.name;
    RunSeconds(c.watchSec);
    // Two frames pass in the tap itself.
    TapObject(RewardedAds::kCloseButtonName);
    EXPECT_EQ(completed_, c.completed) << c.name;
    EXPECT_EQ(skipped_, c.skipped) << c.name;
    EXPECT_FALSE(RewardedAds::IsShowing()) << c.name;
    // IsShowing() turns false with the tap itself, while the overlay object is given a frame to
    // leave the scene.
    RunFrames(1);
    EXPECT_EQ(Find("RewardedAdOverlay"), nullptr) << c.name;
  }
}

// The events are the engine's: a handler added in one run hears nothing of the next.
TEST_F(RewardedAdsTest, HandlersGoWithTheEngineTheyWereAddedIn) {
  EXPECT_EQ(RewardedAds::Completed().Count(), 1);
  RestartEngine();
  EXPECT_EQ(RewardedAds::Completed().Count(), 0);
  RewardedAds::Load();
  RunSeconds(RewardedAds::kLoadDelaySec + 0.1);
  ASSERT_TRUE(RewardedAds::Show());
  RunSeconds(RewardedAds::kCountdownSec + 0.25);
  TapObject(RewardedAds::kCloseButtonName);
  EXPECT_FALSE(RewardedAds::IsShowing());
  // The ad ran past its countdown, so a handler surviving the restart would have made this 1; the
  // fixture and its counters outlive the engine.
  EXPECT_EQ(completed_, 0);
}

TEST_F(RewardedAdsTest, TheOverlayGoesWithTheKitSoItsCloseButtonCannotCallAGoneKit) {
  RewardedAds::Load();
  RunSeconds(RewardedAds::kLoadDelaySec + 0.1);
  ASSERT_TRUE(RewardedAds::Show());
  GameObject* kit = Find("RewardedAds");
  ASSERT_NE(kit, nullptr);
  Destroy(kit);
  RunFrames(1);
  EXPECT_EQ(Find("RewardedAdOverlay"), nullptr);
  EXPECT_EQ(Find(RewardedAds::kCloseButtonName), nullptr);
  EXPECT_FALSE(RewardedAds::IsShowing());
  EXPECT_EQ(completed_ + skipped_, 0);
}

TEST_F(RewardedAdsTest, TheCountdownLabelCountsTheWholeSecondsLeft) {
  ASSERT_TRUE(Localization::LoadJson(R"({"languages": ["English"], "terms": {
      "Left": {"English": "{0} left"}, "Done": {"English": "done"}}})"));
  // The captions hold term names, not texts: the label looks "Left" up in the table above and puts
  // the seconds in place of {0}.
  ServiceCaptions terms;
  terms.adRewardIn = "Left";
  terms.adRewardEarned = "Done";
  ServiceOverlay::SetCaptions(terms);
  RewardedAds::Load();
  RunSeconds(RewardedAds::kLoadDelaySec + 0.1);
  ASSERT_TRUE(RewardedAds::Show());
  // After 2.1 s of the 5 about 2.9 remain, which the label rounds up to 3. The further 3.0 s pass
  // the end by 0.1, where SecondsLeft() stops at exactly 0.
  RunSeconds(2.1);
  const Text* label = Find("AdCountdown")->GetComponent<Text>();
  EXPECT_EQ(label->text, "3 left");
  EXPECT_NEAR(RewardedAds::SecondsLeft(), 2.9, 0.05);
  RunSeconds(3.0);
  EXPECT_EQ(RewardedAds::SecondsLeft(), 0.0);
  EXPECT_EQ(label->text, "done");
}

}  // namespace
}  // namespace deepdrill::platform

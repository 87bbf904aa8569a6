// The services facade over the running kits: its start-up, the rewarded video, purchases,
// analytics start on the SDK's worker, push messages, notifications and the rating
// dialog, driven through real frames.
//
// Index
//   [SECTION] Start-up
//   [SECTION] Rewarded video
//   [SECTION] Purchases
//   [SECTION] Analytics and messaging
//   [SECTION] Notifications, rating, network

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "LogCapture.h"
#include "TempFolder.h"
#include "game/GameRegistration.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Text.h"
#include "platform/UiTestScene.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/AttributionReceiver.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/MessagingKit.h"
#include "platform/services/NativeAlert.h"
#include "platform/services/RewardedAds.h"
#include "platform/services/StoreKit.h"
#include "platform/services/StoreReview.h"
#include "platform/services/UrlLauncher.h"
#include "services/AttributionTracker.h"
#include "services/ExternalFunctions.h"
#include "services/Utilities.h"

namespace Zembra {
namespace {

namespace platform = deepdrill::platform;
namespace fs = std::filesystem;

// Takes the place of the launcher that opens addresses. It notes them in order and reports
// success, so a test can tell what would have opened without a browser starting.
class RecordingLauncher final : public platform::UrlLauncher {
 public:
  bool Open(const std::string& address) override {
    opened.push_back(address);
    return true;
  }
  std::vector<std::string> opened;
};

// Builds the facade but runs no frame, so a test can look at the state before start-up.
// StartServices takes it past that point for tests that need a loaded ad and a ready shop.
class ExternalFunctionsServicesTest : public deepdrill::test::UiFixture {
 protected:
  void SetUp() override {
    folder_ = deepdrill::test::TestTempPath("deepdrill-services-");
    // Removes what an interrupted run may have left under the same path, so old event or inbox
    // files cannot be counted.
    fs::remove_all(folder_);
    // With a simulated clock, times such as a notification's due time can be compared exactly.
    platform::Clock::UseSimulated(kStart, {});
    platform::AnalyticsService::SetDataFolder(folder_);
    platform::UrlLauncher::Install(launcher_);
    deepdrill::RegisterGameWithEngine();
    // Comes after the clock, the data folder and the launcher are set, so the facade finds the
    // test's versions from its first moment.
    facade_ = Make("ExternalFunctions")->AddComponent<ExternalFunctions>();
    // Many tests below count log lines, so this is set before the first frame can log anything.
    facade_->_showLog = true;
  }
  void TearDown() override {
    // The base class tears down while the data folder is still set and on disk; only then is it
    // withdrawn and deleted.
    UiFixture::TearDown();
    platform::AnalyticsService::SetDataFolder({});
    fs::remove_all(folder_);
  }

  // Frames until done, bounded; worker threads get the processor between frames.
  template <class Done>
  bool RunFramesUntil(Done done) {
    // done is asked before each frame, so a condition that already holds costs none. It is asked
    // once more for the result and must therefore bear repeated calls. The limit counts frames,
    // because work on a real thread does not follow simulated time, and turns a hang into a failed
    // check.
    for (int i = 0; i < 200000 && !done(); ++i) {
      RunFrames(1);
      std::this_thread::yield();
    }
    return done();
  }
  void TapObject(const char* name) {
    platform::GameObject* go = platform::Find(name);
    // Returns from this helper only; the test that called it goes on without the tap.
    ASSERT_NE(go, nullptr) << name;
    Tap(CentreOf(go));
  }
  // Past the facade's first frame and the start-up ad load.
  void StartServices() {
    // The extra 0.1 seconds carries the frames safely past the load delay, so the checks do not
    // depend on how it divides into frames.
    RunSeconds(platform::RewardedAds::kLoadDelaySec + 0.1);
    ASSERT_TRUE(platform::RewardedAds::IsReady());
    ASSERT_TRUE(platform::StoreKit::IsInitialized());
  }
  // Uses the ready ad up, so the next video has to be loaded first.
  void UseUpTheReadyAd() {
    // Shows the ad through the kit and not through the facade, so the facade has no handler
    // stored. Its answer to the closed ad then requests no new one, and the kit is left neither
    // ready nor loading.
    ASSERT_TRUE(platform::RewardedAds::Show());
    TapObject(platform::RewardedAds::kCloseButtonName);
    RunFrames(1);
  }

  static inline const platform::DateTime kStart = platform::DateTime::FromCivil(2026, 3, 14, 10);
  fs::path folder_;
  // The test keeps its own share of the launcher it installs, so it can read the recorded
  // addresses later.
  std::shared_ptr<RecordingLauncher> launcher_ = std::make_shared<RecordingLauncher>();
  ExternalFunctions* facade_ = nullptr;
};

// [SECTION] Start-up

TEST_F(ExternalFunctionsServicesTest, ASecondFacadeStepsAsideAndTheFirstKeepsItsHandlers) {
  StartServices();
  std::vector<RewardAdResult> results;
  facade_->ShowVideo([&](RewardAdResult r) { results.push_back(r); });
  // Made while the first facade waits for its video, the moment at which a takeover would lose the
  // stored handler.
  auto* second = Make("ExternalFunctions")->AddComponent<ExternalFunctions>();
  // Checked before a frame has run: the second object is already on its way out when AddComponent
  // returns.
  EXPECT_FALSE(second->GetGameObject().IsAlive());
  RunFrames(1);
  EXPECT_EQ(ExternalFunctions::Instance(), facade_);
  // Closed without waiting for the countdown, so the result is Skip. That it arrives at all shows
  // the first facade is still listening.
  TapObject(platform::RewardedAds::kCloseButtonName);
  EXPECT_EQ(results, std::vector<RewardAdResult>{RewardAdResult::Skip});
}

TEST_F(ExternalFunctionsServicesTest, TheFirstFrameStartsNotificationsThenAnalyticsOnTheWorker) {
  EXPECT_FALSE(platform::LocalNotifications::IsInitialized());
  // Set up before the first frame, so that no line of the start-up is missed.
  platform::LogCapture log;
  RunFrames(1);
  EXPECT_TRUE(platform::LocalNotifications::IsInitialized());
  // The flag is atomic because it is set off the main thread. How many frames that takes varies,
  // so the test polls and does not wait a fixed time.
  ASSERT_TRUE(RunFramesUntil([&] { return facade_->IsAnalyticsInitialized.load(); }));
  EXPECT_EQ(log.Count("Enabling data collection."), 1);
  facade_->LogEvent("GameStart");
  ASSERT_EQ(platform::AnalyticsService::RecentEvents().size(), 1u);
  // The line went to the data folder's events file.
  std::ifstream file(folder_ / platform::AnalyticsService::kFileName);
  std::string line;
  ASSERT_TRUE(std::getline(file, line));
  // The quotes are part of the search, so the name has to stand there as a complete JSON string.
  EXPECT_NE(line.find("\"GameStart\""), std::string::npos) << line;
}

TEST_F(ExternalFunctionsServicesTest, ANotificationModuleStartedTwiceSaysSoInAnAlert) {
  RunFrames(1);
  EXPECT_EQ(platform::Find("NativeAlert"), nullptr);
  // The first frame has already started the module, which makes this direct call the second start.
  facade_->NotificationInit();
  ASSERT_NE(platform::Find("NativeAlert"), nullptr);
  TapObject(platform::NativeAlert::kOkButtonName);
  // Gives the removal of the tapped alert a frame to go through before it is looked for.
  RunFrames(1);
  EXPECT_EQ(platform::Find("NativeAlert"), nullptr);
}

// [SECTION] Rewarded video

TEST_F(ExternalFunctionsServicesTest, ShowVideoIsDeclinedOfflineOrWhileAVideoIsRequested) {
  StartServices();
  std::vector<RewardAdResult> first, second;
  platform::Application::SetInternetReachable(false);
  // A declined call has to leave nothing behind. If the request flag stayed up, the call made once
  // the network is back would be refused as well.
  EXPECT_FALSE(facade_->ShowVideo([&](RewardAdResult r) { first.push_back(r); })) << "offline";
  EXPECT_FALSE(facade_->IsStartAdvertise);
  EXPECT_FALSE(facade_->advertiseResult);
  EXPECT_FALSE(platform::RewardedAds::IsShowing());

  platform::Application::SetInternetReachable(true);
  EXPECT_TRUE(facade_->ShowVideo([&](RewardAdResult r) { first.push_back(r); }));
  EXPECT_TRUE(platform::RewardedAds::IsShowing()) << "a ready ad shows at once";
  EXPECT_FALSE(facade_->ShowVideo([&](RewardAdResult r) { second.push_back(r); })) << "while one is requested";
  // Runs past the countdown, so closing now counts as a watched video.
  RunSeconds(platform::RewardedAds::kCountdownSec + 0.1);
  TapObject(platform::RewardedAds::kCloseButtonName);
  // The offline call and the accepted one both write into first. A single entry therefore also
  // shows that the handler declined offline was not kept for later.
  EXPECT_EQ(first, std::vector<RewardAdResult>{RewardAdResult::Complete});
  EXPECT_TRUE(second.empty());
  EXPECT_FALSE(facade_->IsStartAdvertise);
}

TEST_F(ExternalFunctionsServicesTest, WithoutAReadyAdTheVideoWaitsForTheLoadAndShowsIt) {
  StartServices();
  UseUpTheReadyAd();
  ASSERT_FALSE(platform::RewardedAds::IsReady());
  // True means that the request was taken, not that a video is on screen; the flag stays up and
  // nothing is showing yet.
  EXPECT_TRUE(facade_->ShowVideo([](RewardAdResult) {})) << "the wait for the load is an accepted request";
  EXPECT_TRUE(facade_->IsStartAdvertise);
  EXPECT_FALSE(platform::RewardedAds::IsShowing());
  ASSERT_TRUE(platform::RewardedAds::IsLoading());
  // Only time passes here. The video appears without a second ShowVideo, so the end of the load
  // itself has to start it.
  RunSeconds(platform::RewardedAds::kLoadDelaySec + 0.1);
  EXPECT_TRUE(platform::RewardedAds::IsShowing());
}

TEST_F(ExternalFunctionsServicesTest, TheHandlerIsCalledOnceAndBeforeTheNextAdIsRequested) {
  struct Case {
    const char* name;
    double watchSec;
    RewardAdResult result;
  };
  // The two ends of a video: one second is within the countdown and gives Skip, a tenth past it
  // gives Complete.
  const Case cases[] = {
      {"closed early", 1.0, RewardAdResult::Skip},
      {"watched", platform::RewardedAds::kCountdownSec + 0.1, RewardAdResult::Complete},
  };
  StartServices();
  for (const Case& c : cases) {
    std::vector<RewardAdResult> results;
    std::vector<bool> loadingDuringHandler;
    facade_->ShowVideo([&](RewardAdResult r) {
      // Collected in lists and not in single variables, so a handler called twice would show up as
      // two entries.
      results.push_back(r);
      // Records the kit's state at the moment of the call. The false expected below, next to the
      // true after it, proves the order: handler first, then the request for the next ad.
      loadingDuringHandler.push_back(platform::RewardedAds::IsLoading());
    });
    ASSERT_TRUE(RunFramesUntil([] { return platform::RewardedAds::IsShowing(); })) << c.name;
    RunSeconds(c.watchSec);
    TapObject(platform::RewardedAds::kCloseButtonName);
    EXPECT_EQ(results, std::vector<RewardAdResult>{c.result}) << c.name;
    EXPECT_EQ(loadingDuringHandler, std::vector<bool>{false}) << c.name;
    EXPECT_TRUE(platform::RewardedAds::IsLoading()) << c.name << ": the next ad is requested after the handler";
    // Lets the ad just requested finish loading, so the next round starts with one ready like the
    // first.
    RunSeconds(platform::RewardedAds::kLoadDelaySec + 0.1);
  }
}

TEST_F(ExternalFunctionsServicesTest, AnAdEventWithoutAStoredHandlerOnlyEndsTheRequest) {
  StartServices();
  UseUpTheReadyAd();
  // Set by hand to build a state that ShowVideo does not produce: a request under way with no
  // handler stored.
  facade_->IsStartAdvertise = true;
  // Raised on the kit's event directly, as no video is showing that could end.
  platform::RewardedAds::Completed().Raise();
  EXPECT_FALSE(facade_->IsStartAdvertise);
  EXPECT_FALSE(platform::RewardedAds::IsLoading());
  EXPECT_EQ(ExternalFunctions::AdBannerHeight(), 0.0f);
}

// [SECTION] Purchases

TEST_F(ExternalFunctionsServicesTest, PurchaseIsDeclinedBeforeTheModuleIsReadyOrOffline) {
  struct Case {
    const char* name;
    bool moduleReady;
    bool online;
    int logLines;
  };
  // The order is fixed: the first case needs the module not yet started, and the second starts it
  // for the rest of the test. The cases also differ in what is said: the unready module is logged
  // once, being offline is refused silently.
  const Case cases[] = {{"module not ready", false, true, 1}, {"offline", true, false, 0}};
  for (const Case& c : cases) {
    if (c.moduleReady) StartServices();
    platform::Application::SetInternetReachable(c.online);
    platform::LogCapture log;
    int calls = 0;
    facade_->Purchase("Revive", [&](PurchaseResult) { ++calls; });
    // Two frames give a late call or a late purchase dialog the chance to show itself.
    RunFrames(2);
    EXPECT_EQ(calls, 0) << c.name;
    EXPECT_FALSE(facade_->iapResult) << c.name;
    EXPECT_FALSE(platform::StoreKit::IsPurchasing()) << c.name;
    EXPECT_EQ(log.Count("IAP didn't initialized yet."), c.logLines) << c.name;
    // The switch is static and outlives the round, so it is put back to online.
    platform::Application::SetInternetReachable(true);
  }
}

TEST_F(ExternalFunctionsServicesTest, ACompletedPurchaseIsGrantedBeforeTheHandlerRuns) {
  StartServices();
  // Both callbacks write into one list, which is what makes their order visible: the product is
  // granted first and the handler told afterwards.
  std::vector<std::string> order;
  facade_->productGive.push_back([&](const std::string& name) { order.push_back("give " + name); });
  platform::LogCapture log;
  facade_->Purchase("Revive", [&](PurchaseResult r) {
    order.push_back(r == PurchaseResult::PurchaseSuccess ? "success" : "fail");
  });
  TapObject(platform::StoreKit::kBuyButtonName);
  EXPECT_EQ(order, (std::vector<std::string>{"give Revive", "success"}));
  EXPECT_EQ(log.Count("The purchase of product Revive has completed successfully."), 1);

  // The shop answers a purchase of another product the same way; the last handler hears it.
  order.clear();
  // Raised without a Purchase call, so the handler that answers is the one stored for Revive; the
  // name passed to the grant is the event's own.
  platform::StoreKit::PurchaseCompleted().Raise("Coins");
  EXPECT_EQ(order, (std::vector<std::string>{"give Coins", "success"}));
}

TEST_F(ExternalFunctionsServicesTest, ACancelledPurchaseFailsWithoutAGrant) {
  StartServices();
  int gives = 0;
  std::vector<PurchaseResult> results;
  facade_->productGive.push_back([&](const std::string&) { ++gives; });
  platform::LogCapture log;
  facade_->Purchase("Revive", [&](PurchaseResult r) { results.push_back(r); });
  // Cancelling takes the failure path: the handler hears PurchaseFail once, the failure is logged,
  // and productGive is not called.
  TapObject(platform::StoreKit::kCancelButtonName);
  EXPECT_EQ(results, std::vector<PurchaseResult>{PurchaseResult::PurchaseFail});
  EXPECT_EQ(gives, 0);
  EXPECT_EQ(log.Count("The purchase of product Revive has failed."), 1);
}

TEST_F(ExternalFunctionsServicesTest, ProductInformationListsTheCatalogueAtOnce) {
  std::vector<InappProductInformation> products;
  bool called = false;
  facade_->GetInAppInformations([&](const std::vector<InappProductInformation>& list) {
    called = true;
    products = list;
  });
  // Checked without running a frame, so the callback has to come before GetInAppInformations
  // returns. The services need not be started for it.
  ASSERT_TRUE(called);
  ASSERT_EQ(products.size(), 1u);
  const auto texts = platform::StoreKit::LocalizedData("Revive");
  EXPECT_EQ(products[0].productID, platform::StoreKit::Catalogue()[0].storeId);
  EXPECT_EQ(products[0].local_title, texts->title);
  EXPECT_EQ(products[0].local_price, texts->priceText);

  platform::StoreKit::Configure({});
  // Set back because the first call left it true. products still holds the first list, so finding
  // it empty below shows that the callback ran again and replaced it.
  called = false;
  facade_->GetInAppInformations([&](const std::vector<InappProductInformation>& list) {
    called = true;
    products = list;
  });
  EXPECT_TRUE(called);
  EXPECT_TRUE(products.empty());
}

TEST_F(ExternalFunctionsServicesTest, SubscriptionInfoSaysWhenTheStoreHasNone) {
  // The game's own catalogue plus one subscription.
  std::vector<platform::StoreProduct> catalogue = deepdrill::GameStoreCatalogue();
  catalogue.push_back({"Pass", "com.deepdrill.pass", platform::StoreProductType::Subscription, "Pass", "패스", "$1",
                       "₩1,000"});
  platform::StoreKit::Configure(catalogue);
  platform::LogCapture log;
  facade_->PrintSubscriptionInfo();
  // Compares the whole log, so the catalogue's other products must not add a line of their own.
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"The subscription information of this product could not be retrieved."});
}

// [SECTION] Analytics and messaging

TEST_F(ExternalFunctionsServicesTest, APushMessageLogsEveryEntryAndOpensItsAddressInTheWebView) {
  platform::LogCapture log;
  // The inbox lies in the data folder, and messages are dropped only once the start-up on the
  // worker is through.
  ASSERT_TRUE(RunFramesUntil([&] { return facade_->IsAnalyticsInitialized.load(); }));
  const fs::path inbox = folder_ / platform::MessagingKit::kInboxFolder;
  // Each written whole under a dot name and renamed in, as the kit's thread may look at any time.
  const auto drop = [&](const char* name, const char* text) {
    std::ofstream(inbox / (std::string(".") + name)) << text;
    fs::rename(inbox / (std::string(".") + name), inbox / name);
  };
  drop("1.json", R"({"opened": false, "data": {"url": "https://deepdrill.example/quiet"}})");
  drop("2.json", R"({"opened": true, "data": {"url": "https://deepdrill.example/news", "campaign": "spring"}})");
  // Makes the kit look now and not at its own next turn. What it found is handled in later frames,
  // hence the wait that follows.
  platform::MessagingKit::ScanNowAndWait();
  ASSERT_TRUE(RunFramesUntil([&] { return log.Count("  campaign: spring") > 0; }));
  EXPECT_EQ(log.Count("  url: https://deepdrill.example/news"), 1);
  // Searches for a part of the address, so the unopened message would be noticed in whatever form
  // it was logged.
  EXPECT_EQ(log.Count("quiet"), 0) << "a message not opened from its notification does nothing";
  platform::WebView* view = Utilities::webView.Get();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Url(), "https://deepdrill.example/news");
  EXPECT_TRUE(view->IsVisible());
  // The address went to the view inside the game, not to the browser; only the button tapped next
  // hands it to the launcher.
  EXPECT_TRUE(launcher_->opened.empty());

  TapObject(platform::WebView::kOpenInBrowserButtonName);
  EXPECT_EQ(launcher_->opened, std::vector<std::string>{"https://deepdrill.example/news"});
  TapObject(platform::WebView::kCloseButtonName);
  RunFrames(1);
  // Both are checked: the handle in Utilities must not point at a closed view, and its overlay
  // must have left the scene.
  EXPECT_EQ(Utilities::webView.Get(), nullptr);
  EXPECT_EQ(platform::Find("WebViewOverlay"), nullptr);
}

TEST_F(ExternalFunctionsServicesTest, TheRegistrationTokenIsAnnouncedButNeverLogged) {
  platform::LogCapture log;
  ASSERT_TRUE(RunFramesUntil([&] { return log.Count("Received Registration Token") > 0; }));
  // Read once the announcement is in the log, when the token exists. The lines captured from the
  // start are then searched for its text.
  const std::string token = platform::MessagingKit::RegistrationToken();
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

// [SECTION] Notifications, rating, network

TEST_F(ExternalFunctionsServicesTest, ALocalNotificationIsDueAfterItsDelayWithTheBadgeOneUp) {
  // Comes too early and is dropped, not kept for later: after the first frame, Pending() holds
  // just the second request.
  facade_->SetLocalNotification(60, "Title", "Sub", "Body");
  EXPECT_TRUE(platform::LocalNotifications::Pending().empty()) << "the module starts on the first frame";
  RunFrames(1);
  platform::LocalNotifications::SetBadgeNumber(2);
  facade_->SetLocalNotification(60, "Title", "Sub", "Body");
  const std::vector<platform::ScheduledNotification> pending = platform::LocalNotifications::Pending();
  ASSERT_EQ(pending.size(), 1u);
  // Exact equality works because the simulated clock does not move between the request and this
  // line.
  EXPECT_EQ(pending[0].fireTime, platform::Clock::DeviceNow().AddSeconds(60));
  EXPECT_EQ(pending[0].content.title, "Title");
  EXPECT_EQ(pending[0].content.subtitle, "Sub");
  EXPECT_EQ(pending[0].content.body, "Body");
  // The badge number was set to 2, and the notification carries one more, 3. The number itself
  // stays at 2 until the cancel below sets it to 0.
  EXPECT_EQ(pending[0].content.badge, 3);
  EXPECT_EQ(pending[0].content.userInfo, (nlohmann::ordered_json{{"string", "OK"}, {"number", 3}}));

  facade_->CancelLocalNotifications();
  // Cancelling also clears the badge, not only the waiting notification.
  EXPECT_TRUE(platform::LocalNotifications::Pending().empty());
  EXPECT_EQ(platform::LocalNotifications::BadgeNumber(), 0);
}

TEST_F(ExternalFunctionsServicesTest, TheRatingDialogOpensOncePerRunAndFollowsTheStars) {
  auto open = [&] {
    facade_->OpenStarRate("Rate us", "Enjoying it?", "Tell us more", "Thanks!", "Later", "No", "Rate", "Cancel",
                          "Feedback");
  };
  open();
  ASSERT_TRUE(platform::StoreReview::IsShowing());
  TapObject("RateStar5");
  // Read while the dialog is still open, before the tap on the rate button. Five stars pick the
  // fourth text handed to OpenStarRate.
  const platform::GameObject* message = platform::Find("RateMessage");
  EXPECT_EQ(message->GetComponent<platform::Text>()->text, "Thanks!");
  TapObject(platform::StoreReview::kRateButtonName);
  EXPECT_EQ(platform::StoreReview::LastOutcome(), platform::RatingOutcome::Rated);
  EXPECT_EQ(platform::StoreReview::LastStars(), 5);
  // The rated dialog gets a frame to close, so the check after the second call cannot be looking
  // at the first one.
  RunFrames(1);
  open();
  EXPECT_FALSE(platform::StoreReview::IsShowing());
}

TEST_F(ExternalFunctionsServicesTest, NetworkStateFollowsTheDevice) {
  EXPECT_TRUE(facade_->CheckNetworkState());
  // Takes effect without a frame, so the facade asks for the state on the call itself.
  platform::Application::SetInternetReachable(false);
  EXPECT_FALSE(facade_->CheckNetworkState());
}

TEST_F(ExternalFunctionsServicesTest, TheAttributionTrackerCarriesTheReceiverOnAChild) {
  platform::GameObject* tracker = Make("Tracker");
  tracker->AddComponent<AttributionTracker>();
  // The child exists as soon as AddComponent returns, before a frame has run.
  ASSERT_EQ(tracker->GetTransform().Children().size(), 1u);
  platform::GameObject& child = tracker->GetTransform().Children()[0]->GetGameObject();
  EXPECT_EQ(child.Name(), platform::AttributionReceiver::kObjectName);
  auto* receiver = child.GetComponent<platform::AttributionReceiver>();
  ASSERT_NE(receiver, nullptr);
  // The receiver gets its conversion data by the end of this frame; with no campaign behind the
  // install, it is the organic one.
  RunFrames(1);
  EXPECT_EQ(receiver->ConversionData(), platform::AttributionReceiver::kOrganicInstall);
}

}  // namespace
}  // namespace Zembra

/*
 * Forwards the game's requests to the platform's service kits and brings their results back
 * through stored handlers. Awake settles which facade survives, OnEnable and OnDisable pair the ad
 * and purchase subscriptions, and Start sets up notifications and then analytics. A video or
 * purchase request stores its handler first, and a later kit event picks that handler up and calls
 * it. Analytics starts through a callback on a worker thread, so that path shares a lock and an
 * alive flag with OnDestroy. Until it finishes, the LogEvent overloads, which all end in the one
 * taking a parameter span, drop their events.
 */
#include "services/ExternalFunctions.h"

#include <utility>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Instance.h"
#include "platform/Log.h"
#include "platform/services/AnalyticsKit.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/NativeAlert.h"
#include "platform/services/RewardedAds.h"
#include "platform/services/ServicesKit.h"
#include "platform/services/StoreKit.h"
#include "platform/services/StoreReview.h"
#include "services/Utilities.h"

namespace Zembra {

namespace platform = deepdrill::platform;

ExternalFunctions* ExternalFunctions::Instance() {
  // Options can change before any scene exists (tests, tools); there is no facade then.
  if (platform::Engine::CurrentOrNull() == nullptr) return nullptr;
  return platform::FindInstance(_instance);
}

// [SECTION] Lifecycle

void ExternalFunctions::Awake() {
  // The survivor is whichever facade comes first in this list. With two facades, the one that is
  // not at the front marks itself and goes, while a lone facade always passes the test.
  const std::vector<ExternalFunctions*> facades = platform::FindObjectsOfType<ExternalFunctions>(true);
  if (facades.size() > 1 && facades.front() != this) {
    // The facade of the first scene keeps its handlers; a scene's own copy steps aside.
    duplicate_ = true;
    // OnEnable and Start test duplicate_, set just above, so a copy that still receives those
    // calls neither subscribes nor sets up the services a second time.
    platform::Destroy(&GetGameObject());
    return;
  }
  platform::DontDestroyOnLoad(&GetGameObject());
  if (!platform::ServicesKit::IsInitialized()) platform::ServicesKit::Initialize();
}

// The returned ids are kept because OnDisable can remove a subscription only by its id. The
// lambdas capture this, so they must be gone before the facade is.
void ExternalFunctions::OnEnable() {
  if (duplicate_) return;
  adCompletedId_ = platform::RewardedAds::Completed().Add([this] { OnRewardedAdCompleted(); });
  adSkippedId_ = platform::RewardedAds::Skipped().Add([this] { OnRewardedAdSkipped(); });
  purchaseCompletedId_ =
      platform::StoreKit::PurchaseCompleted().Add([this](const std::string& name) { OnPurchaseCompleted(name); });
  purchaseFailedId_ =
      platform::StoreKit::PurchaseFailed().Add([this](const std::string& name) { OnPurchaseFailed(name); });
}

void ExternalFunctions::OnDisable() {
  // Each id is reset to 0 as it is handed over, so a second OnDisable cannot pass on an id that
  // has already been removed. On a duplicate the ids are still 0 here.
  platform::RewardedAds::Completed().Remove(std::exchange(adCompletedId_, 0));
  platform::RewardedAds::Skipped().Remove(std::exchange(adSkippedId_, 0));
  platform::StoreKit::PurchaseCompleted().Remove(std::exchange(purchaseCompletedId_, 0));
  platform::StoreKit::PurchaseFailed().Remove(std::exchange(purchaseFailedId_, 0));
}

void ExternalFunctions::Start() {
  if (duplicate_) return;
  NotificationInit();
  StartAnalytics();
}

// Push subscriptions are removed here and not in OnDisable, so a disabled facade still receives
// messages. Taking the lock waits out an InitializeAnalytics already running on the worker. Once
// alive is false a later check result does nothing, so no subscription can be added after these
// two removals.
void ExternalFunctions::OnDestroy() {
  std::lock_guard lock(lifeGuard_->mutex);
  lifeGuard_->alive = false;
  platform::MessagingKit::MessageReceived().Remove(std::exchange(messageId_, 0));
  platform::MessagingKit::TokenReceived().Remove(std::exchange(tokenId_, 0));
}

void ExternalFunctions::DebugLog(std::string_view text) const {
  if (_showLog) platform::Log::Info(text);
}

// [SECTION] Rewarded video

bool ExternalFunctions::IsRewardedAdReady() const { return platform::RewardedAds::IsReady(); }

bool ExternalFunctions::ShowVideo(AdvertiseHandler handler) {
  // Refusing while a request is open also protects the stored handler: a second caller cannot
  // overwrite the one still waiting for its result.
  if (!platform::Application::IsInternetReachable() || IsStartAdvertise) return false;
  if (platform::RewardedAds::IsReady()) {
    // The handler and the flag are set before Show, so a result reported from inside that call
    // would already find both in place.
    advertiseResult = std::move(handler);
    IsStartAdvertise = true;
    DebugLog("ShowVideo");
    platform::RewardedAds::Show();
    return true;
  }
  // The wait for an ad runs on this object; when it cannot run the request would stay open
  // for ever, so it is declined instead.
  if (StartCoroutine(RewardAdLoadAndPlay()) == 0) return false;
  advertiseResult = std::move(handler);
  IsStartAdvertise = true;
  DebugLog("ShowVideo");
  return true;
}

bool ExternalFunctions::IsVideoShowing() { return platform::RewardedAds::IsShowing(); }

platform::Coroutine ExternalFunctions::RewardAdLoadAndPlay() {
  platform::RewardedAds::Load();
  // No timeout: the request stays open until an ad arrives.
  while (true) {
    // The wait comes before the first readiness check. Even if Load has an ad at once, Show is not
    // reached until a later step, after ShowVideo has stored the handler and raised the flag.
    co_await platform::NextFixedStep();
    if (platform::RewardedAds::IsReady()) {
      platform::RewardedAds::Show();
      co_return;
    }
  }
}

float ExternalFunctions::AdBannerHeight() { return platform::RewardedAds::BannerHeightPx(); }

void ExternalFunctions::OnRewardedAdCompleted() {
  // Cleared before the handler runs, because ShowVideo declines while it is set and a handler
  // could then not start the next video.
  IsStartAdvertise = false;
  if (!advertiseResult) return;
  // A copy: the handler may start the next video and replace itself.
  const AdvertiseHandler handler = advertiseResult;
  handler(RewardAdResult::Complete);
  platform::RewardedAds::Load();
}

// Takes the same path as a completed video but reports Skip, so the caller can withhold the
// reward. The flag is again cleared before the handler is called.
void ExternalFunctions::OnRewardedAdSkipped() {
  IsStartAdvertise = false;
  if (!advertiseResult) return;
  const AdvertiseHandler handler = advertiseResult;
  handler(RewardAdResult::Skip);
  platform::RewardedAds::Load();
}

// [SECTION] Purchases

void ExternalFunctions::Purchase(std::string_view productName, PurchaseHandler handler) {
  if (!platform::StoreKit::IsInitialized()) {
    platform::Log::Info("IAP didn't initialized yet.");
    return;
  }
  if (!platform::Application::IsInternetReachable()) return;
  // Stored only after both checks, so a declined call leaves the handler of an earlier purchase in
  // place.
  iapResult = std::move(handler);
  platform::StoreKit::Purchase(productName);
}

void ExternalFunctions::OnPurchaseCompleted(const std::string& productName) {
  // A copy: a subscriber may subscribe another while the grant runs.
  const std::vector<ProductGiveHandler> givers = productGive;
  // The goods are granted before the purchase handler is told of success, so a handler that
  // refreshes the display already sees them. Empty entries are skipped, since calling an empty
  // std::function throws.
  for (const ProductGiveHandler& give : givers) {
    if (give) give(productName);
  }
  if (iapResult) {
    // Copied for the same reason as the list above: the handler may call Purchase, which replaces
    // iapResult while it is still running.
    const PurchaseHandler handler = iapResult;
    handler(PurchaseResult::PurchaseSuccess);
  }
  platform::Log::Info("The purchase of product " + productName +
                      " has completed successfully. This is when you should grant the buyer digital goods.");
}

void ExternalFunctions::OnPurchaseFailed(const std::string& productName) {
  if (iapResult) {
    const PurchaseHandler handler = iapResult;
    handler(PurchaseResult::PurchaseFail);
  }
  platform::Log::Info("The purchase of product " + productName + " has failed.");
}

void ExternalFunctions::GetInAppInformations(const ProductInformationHandler& handler) const {
  std::vector<InappProductInformation> products;
  for (const platform::StoreProduct& product : platform::StoreKit::Catalogue()) {
    const std::optional<platform::StoreLocalizedData> texts = platform::StoreKit::LocalizedData(product.name);
    // A product without localised texts still gets an entry, with its store id and an empty title
    // and price, so the list keeps one entry per catalogue product.
    products.emplace_back(product.storeId, texts ? texts->title : std::string(), texts ? texts->priceText : std::string());
  }
  if (handler) handler(products);
}

void ExternalFunctions::PrintSubscriptionInfo() const {
  for (const platform::StoreProduct& product : platform::StoreKit::Catalogue()) {
    if (product.type != platform::StoreProductType::Subscription) continue;
    if (const std::optional<std::string> info = platform::StoreKit::SubscriptionInfo(product.name)) {
      platform::Log::Info(*info);
    } else {
      platform::Log::Info("The subscription information of this product could not be retrieved.");
    }
  }
}

// [SECTION] Analytics and messaging

void ExternalFunctions::LogEvent(std::string_view name) { LogEvent(name, std::span<const AnalyticsParam::Parameter>{}); }

// Lets code that may run without a facade log an event without testing Instance itself.
void ExternalFunctions::LogEventIfPresent(std::string_view name) {
  if (ExternalFunctions* services = Instance()) services->LogEvent(name);
}

void ExternalFunctions::LogEvent(const AnalyticsParam& data) { LogEvent(data._name, data._parameters); }

void ExternalFunctions::LogEvent(std::string_view name, std::span<const AnalyticsParam::Parameter> parameters) {
  // This test comes before the name check, so an unnamed event sent too early is dropped without
  // even the debug line.
  if (!IsAnalyticsInitialized) return;
  if (name.empty()) {
    DebugLog("LogEvent: an event without a name was dropped");
    return;
  }
  platform::AnalyticsKit::LogEvent(name, parameters);
}

void ExternalFunctions::LogEvent(std::string_view name, std::string_view parameterName, float value) {
  const AnalyticsParam::Parameter parameter{std::string(parameterName), value};
  // The span points at the local parameter and is valid only until this call returns.
  LogEvent(name, std::span(&parameter, 1));
}

void ExternalFunctions::LogEvent(std::string_view name, std::string_view parameterName, int value) {
  const AnalyticsParam::Parameter parameter{std::string(parameterName), value};
  LogEvent(name, std::span(&parameter, 1));
}

void ExternalFunctions::LogEvent(std::span<const std::string> names) {
  for (const std::string& name : names) LogEvent(std::string_view(name));
}

void ExternalFunctions::LogEvent(const std::vector<std::string>& names) { LogEvent(std::span<const std::string>(names)); }

// The number's decimal text becomes the event name, so key 12 logs the event "12". The temporary
// string lives until the whole call has finished, which keeps the view valid.
void ExternalFunctions::LogEvent(int key) { LogEvent(std::string_view(std::to_string(key))); }

void ExternalFunctions::LogEvent(std::span<const int> keys) {
  for (int key : keys) LogEvent(key);
}

void ExternalFunctions::LogEvent(const std::vector<int>& keys) { LogEvent(std::span<const int>(keys)); }

void ExternalFunctions::StartAnalytics() {
  // The callback may outlive the facade, so it holds the guard weakly and touches this only after
  // finding alive set under the lock. The shared pointer life is declared before the lock, so the
  // mutex still exists when the lock is released.
  const std::weak_ptr<LifeGuard> guard = lifeGuard_;
  platform::AnalyticsKit::CheckAndFixDependenciesAsync([this, guard](const std::string& status) {
    if (status != platform::AnalyticsKit::kAvailable) return;
    const std::shared_ptr<LifeGuard> life = guard.lock();
    if (!life) return;
    std::lock_guard lock(life->mutex);
    if (life->alive) InitializeAnalytics();
  });
}

void ExternalFunctions::InitializeAnalytics() {
  if (IsAnalyticsInitialized) return;
  DebugLog("Enabling data collection.");
  platform::AnalyticsKit::SetAnalyticsCollectionEnabled(true);
  DebugLog("Analytics service added.");
  messageId_ = platform::MessagingKit::MessageReceived().Add(
      [this](const platform::PushMessage& message) { OnMessageReceived(nullptr, message); });
  tokenId_ = platform::MessagingKit::TokenReceived().Add(
      [this](const std::string& token) { OnTokenReceived(nullptr, token); });
  // Set last, so that a LogEvent on another thread passes its check only once collection is on and
  // both subscriptions exist.
  IsAnalyticsInitialized = true;
}

void ExternalFunctions::OnTokenReceived(const void* sender, const std::string& token) {
  (void)sender;
  (void)token;
  DebugLog("Received Registration Token");
}

void ExternalFunctions::OnMessageReceived(const void* sender, const platform::PushMessage& message) {
  (void)sender;
  // Messages that were not opened from a notification are ignored, so one that merely arrives
  // during play never opens a page.
  if (!message.notificationOpened || message.data.empty()) return;
  for (const auto& [key, value] : message.data) {
    DebugLog("  " + key + ": " + value);
    // The value comes from outside the game; OpenURL refuses anything that is not an http or https
    // address.
    if (key == "url") Utilities::OpenURL(true, value);
  }
}

// [SECTION] Notifications, rating, network

void ExternalFunctions::NotificationInit() {
  // Calling this again does not initialise the module twice but shows the player an alert, so it
  // is meant to run once, from Start.
  if (platform::LocalNotifications::IsInitialized()) {
    platform::NativeAlert::Show("Already Initialized", "Notification module is already initalized.");
    return;
  }
  platform::LocalNotifications::Initialize();
}

void ExternalFunctions::SetLocalNotification(int delay, std::string_view title, std::string_view subTitle,
                                             std::string_view message) {
  if (!platform::LocalNotifications::IsInitialized()) return;
  platform::NotificationContent content;
  content.title = std::string(title);
  content.subtitle = std::string(subTitle);
  content.body = std::string(message);
  content.userInfo = {{"string", "OK"}, {"number", 3}};
  // The badge is worked out when the notification is scheduled, not when it appears: with 2 on the
  // icon now, this one carries 3.
  content.badge = platform::LocalNotifications::BadgeNumber() + 1;
  platform::LocalNotifications::Schedule(std::move(content), platform::Clock::DeviceNow().AddSeconds(delay));
}

void ExternalFunctions::CancelLocalNotifications() {
  if (!platform::LocalNotifications::IsInitialized()) return;
  // With the badge back at 0, the next scheduled notification counts from 1 again.
  platform::LocalNotifications::SetBadgeNumber(0);
  platform::LocalNotifications::CancelAll();
}

void ExternalFunctions::OpenStarRate(std::string_view title, std::string_view message,
                                     std::string_view lowRatingMessage, std::string_view highRatingMessage,
                                     std::string_view postponeButtonText, std::string_view refuseButtonText,
                                     std::string_view rateButtonText, std::string_view cancelButtonText,
                                     std::string_view feedbackButtonText) {
  if (!platform::StoreReview::CanRequestRating()) return;
  // The nine texts are matched by position and share one type, so the compiler would not notice
  // two of them swapped. Keep this order in step with the rating request's fields.
  platform::StoreReview::RequestRating({std::string(title), std::string(message), std::string(lowRatingMessage),
                                        std::string(highRatingMessage), std::string(postponeButtonText),
                                        std::string(refuseButtonText), std::string(rateButtonText),
                                        std::string(cancelButtonText), std::string(feedbackButtonText)});
}

bool ExternalFunctions::CheckNetworkState() const { return platform::Application::IsInternetReachable(); }

}  // namespace Zembra

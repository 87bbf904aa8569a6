#pragma once
// The one component through which the game reaches the platform's services: rewarded
// videos, store purchases, analytics, push messages, local notifications and the rating
// dialog. It lives on a persistent object; game code finds it through Instance.
//
// Index
//   [SECTION] Lifecycle
//   [SECTION] Rewarded video
//   [SECTION] Purchases
//   [SECTION] Analytics and messaging
//   [SECTION] Notifications, rating, network

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/Ref.h"
#include "platform/services/MessagingKit.h"
#include "services/AnalyticsParam.h"
#include "services/InappProductInformation.h"
#include "services/ServiceTypes.h"

namespace Zembra {

class ExternalFunctions : public deepdrill::platform::Component {
 public:
  using AdvertiseHandler = std::function<void(RewardAdResult)>;
  using PurchaseHandler = std::function<void(PurchaseResult)>;
  using ProductGiveHandler = std::function<void(const std::string&)>;
  using ProductInformationHandler = std::function<void(const std::vector<InappProductInformation>&)>;

  /// The facade of the loaded scenes, or nullptr when none exists (or no engine runs).
  static ExternalFunctions* Instance();

  // [SECTION] Lifecycle

  /// The first facade of a run survives scene loads and starts the services kit; a later
  /// one destroys its own object.
  void Awake() override;
  /// Subscribes to the kit's ad and purchase events.
  void OnEnable() override;
  /// Unsubscribes from the same events.
  void OnDisable() override;
  /// First frame: the notification module, then analytics.
  void Start() override;
  /// Lets a dependency check still running find the facade gone.
  void OnDestroy() override;

  /// Scene setting: DebugLog writes only while it is set.
  bool _showLog = false;
  /// Writes text to the engine log while _showLog is set.
  void DebugLog(std::string_view text) const;

  // [SECTION] Rewarded video

  /// Handler of the current rewarded video; replaced by each accepted ShowVideo.
  AdvertiseHandler advertiseResult;
  /// True from an accepted ShowVideo until the kit reports the video completed or skipped.
  bool IsStartAdvertise = false;

  /// True when a rewarded ad is loaded and can be shown at once.
  bool IsRewardedAdReady() const;
  /// Starts a rewarded video; handler is called once with Skip or Complete. Offline, or
  /// while a video is already requested, the call is declined, handler is never called and
  /// the result is false; true when the request was accepted.
  bool ShowVideo(AdvertiseHandler handler);
  /// True while a rewarded video covers the game.
  static bool IsVideoShowing();
  /// Height in pixels of the banner ad the ad network holds; this game never shows a
  /// banner, so it is 0. Layouts subtract it from the space below their content.
  static float AdBannerHeight();

  // [SECTION] Purchases

  /// Raised with the product name of each completed purchase, before the purchase handler.
  std::vector<ProductGiveHandler> productGive;
  /// Handler of the latest accepted Purchase; replaced by each accepted call.
  PurchaseHandler iapResult;

  /// Buys a catalogue product; handler gets PurchaseSuccess (goods already granted) or
  /// PurchaseFail. Before the purchasing module is ready (one log line) or offline the
  /// call is declined and handler never called.
  void Purchase(std::string_view productName, PurchaseHandler handler);
  /// Calls handler at once with one entry per catalogue product, in catalogue order.
  void GetInAppInformations(const ProductInformationHandler& handler) const;
  /// Writes the store's subscription details of every subscription product to the log.
  void PrintSubscriptionInfo() const;

  // [SECTION] Analytics and messaging

  /// False until analytics has started; every LogEvent is dropped while it is false. Set
  /// from the analytics start-up, which runs off the main thread.
  std::atomic<bool> IsAnalyticsInitialized = false;

  // One event per call (the forms taking several names log one event per name, in order).
  // Events logged before analytics has started are lost, not queued; unnamed ones are dropped.
  void LogEvent(std::string_view name);
  // LogEvent(name) on the facade of the loaded scene; nothing when there is none.
  static void LogEventIfPresent(std::string_view name);
  void LogEvent(const AnalyticsParam& data);
  void LogEvent(std::string_view name, std::span<const AnalyticsParam::Parameter> parameters);
  void LogEvent(std::string_view name, std::string_view parameterName, float value);
  void LogEvent(std::string_view name, std::string_view parameterName, int value);
  void LogEvent(std::span<const std::string> names);
  void LogEvent(const std::vector<std::string>& names);
  void LogEvent(int key);
  void LogEvent(std::span<const int> keys);
  void LogEvent(const std::vector<int>& keys);

  /// Asks the analytics SDK to check its dependencies; InitializeAnalytics runs (on the
  /// SDK's worker thread) when they are available.
  void StartAnalytics();
  /// Switches collection on and listens to push messages and tokens; once per facade.
  void InitializeAnalytics();
  /// A registration token arrived; the token itself is never logged.
  void OnTokenReceived(const void* sender, const std::string& token);
  /// A push message arrived: opened from a notification, each data entry is logged and a
  /// "url" entry opens in the in-app web view. Main thread.
  void OnMessageReceived(const void* sender, const deepdrill::platform::PushMessage& message);

  // [SECTION] Notifications, rating, network

  /// Initialises the local-notification module, or says it already is.
  void NotificationInit();
  /// Schedules one local notification delaySec from now (device-local), badge one up.
  void SetLocalNotification(int delay, std::string_view title, std::string_view subTitle, std::string_view message);
  /// Clears the badge and every pending local notification.
  void CancelLocalNotifications();
  /// Shows the store-rating dialog from the nine texts when the store allows it now.
  void OpenStarRate(std::string_view title, std::string_view message, std::string_view lowRatingMessage,
                    std::string_view highRatingMessage, std::string_view postponeButtonText,
                    std::string_view refuseButtonText, std::string_view rateButtonText,
                    std::string_view cancelButtonText, std::string_view feedbackButtonText);
  /// True unless the device reports the internet as not reachable.
  bool CheckNetworkState() const;

 private:
  // Shared with the analytics worker: the facade is alive while the flag is set, and the
  // worker runs InitializeAnalytics only under the lock.
  struct LifeGuard {
    std::mutex mutex;
    bool alive = true;
  };

  deepdrill::platform::Coroutine RewardAdLoadAndPlay();
  void OnRewardedAdCompleted();
  void OnRewardedAdSkipped();
  void OnPurchaseCompleted(const std::string& productName);
  void OnPurchaseFailed(const std::string& productName);

  static inline deepdrill::platform::Ref<ExternalFunctions> _instance;

  bool duplicate_ = false;
  int adCompletedId_ = 0;
  int adSkippedId_ = 0;
  int purchaseCompletedId_ = 0;
  int purchaseFailedId_ = 0;
  int messageId_ = 0;
  int tokenId_ = 0;
  std::shared_ptr<LifeGuard> lifeGuard_ = std::make_shared<LifeGuard>();
};

}  // namespace Zembra

#pragma once
// RewardedAds: the rewarded-video part of the mobile services kit. An ad loads one second
// (real time) after a load request made while the device is online; showing it puts a
// full-screen overlay over the game with a five-second countdown and a close button
// ("AdClose"). Closing after the countdown reports the video completed, before it skipped.
// This build never holds a banner.

#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/Ref.h"
#include "platform/services/KitEvent.h"

namespace deepdrill::platform {

class GameObject;
class Text;

/// Static front of the ad kit; its state lasts one application run (one engine).
class RewardedAds final : public Component {
 public:
  /// Real time between a load request and the ad being ready.
  static constexpr double kLoadDelaySec = 1.0;
  /// Real time the viewer must watch before closing earns the reward.
  static constexpr double kCountdownSec = 5.0;
  /// Name of the overlay's close button.
  static constexpr const char* kCloseButtonName = "AdClose";

  /// Raised on the main thread when a video was watched to the end and closed.
  static KitEvent<>& Completed();
  /// Raised on the main thread when a video was closed before the end.
  static KitEvent<>& Skipped();

  /// Asks for an ad: ready kLoadDelaySec later when the device is online at the request;
  /// offline the request fails (one log line). Nothing while an ad is ready or loading.
  static void Load();
  /// True while a loaded ad waits to be shown.
  static bool IsReady();
  /// True while a load request is pending.
  static bool IsLoading();
  /// Shows the ready ad (it is used up); false, with one log line, when none is ready.
  static bool Show();
  /// True while the ad overlay is up.
  static bool IsShowing();
  /// Seconds left on the countdown of the ad showing (0 when none shows or it ran out).
  static double SecondsLeft();
  /// Pixel height of the banner the ad network holds: always 0, no banner is ever loaded.
  static float BannerHeightPx() { return 0.0f; }

  /// Runs the countdown of the ad showing.
  void Update() override;
  /// Takes the overlay down with the kit: its close button calls back into the kit.
  void OnDestroy() override;

 private:
  static RewardedAds* Agent(bool create);
  Coroutine LoadAfterDelay();
  void Close();
  void RefreshCountdownLabel();


  bool ready_ = false;
  bool loading_ = false;
  Ref<GameObject> overlay_;
  Ref<Text> countdownLabel_;
  double watchedSec_ = 0.0;
  int shownSecondsLeft_ = -1;
};

}  // namespace deepdrill::platform

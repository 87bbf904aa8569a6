/*
 * Stands in for a rewarded video with a timed load and a countdown overlay. An ad goes from
 * loading to ready, is used up by Show and ends in Close, which raises Completed or Skipped. The
 * static calls work on an agent whose flags and overlay reference hold that state; Update adds up
 * the watched time while the overlay is up.
 */
#include "platform/services/RewardedAds.h"

#include <cmath>
#include <string>

#include "platform/Application.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "platform/services/KitAgent.h"
#include "platform/services/ServiceOverlay.h"

namespace deepdrill::platform {

// Tag is local to each accessor and so a distinct type, which keeps Completed and Skipped apart
// although both are KitEvent<>.
KitEvent<>& RewardedAds::Completed() {
  struct Tag;
  return RunKitEvent<Tag, KitEvent<>>();
}

KitEvent<>& RewardedAds::Skipped() {
  struct Tag;
  return RunKitEvent<Tag, KitEvent<>>();
}

RewardedAds* RewardedAds::Agent(bool create) { return KitAgent<RewardedAds>("RewardedAds", create); }

void RewardedAds::Load() {
  RewardedAds* agent = Agent(true);
  if (agent == nullptr || agent->ready_ || agent->loading_) return;
  if (!Application::IsInternetReachable()) {
    Log::Info("(RewardedAds) load failed: no internet connection");
    return;
  }
  // Set before the coroutine starts, so a second Load during the wait returns early instead of
  // starting another one.
  agent->loading_ = true;
  agent->StartCoroutine(agent->LoadAfterDelay());
}

Coroutine RewardedAds::LoadAfterDelay() {
  // Real time: an ad network does not wait for the game's time scale.
  co_await WaitSecondsRealtime(kLoadDelaySec);
  loading_ = false;
  ready_ = true;
}

bool RewardedAds::IsReady() {
  const RewardedAds* agent = Agent(false);
  return agent != nullptr && agent->ready_;
}

bool RewardedAds::IsLoading() {
  const RewardedAds* agent = Agent(false);
  return agent != nullptr && agent->loading_;
}

bool RewardedAds::IsShowing() {
  const RewardedAds* agent = Agent(false);
  return agent != nullptr && agent->overlay_.Get() != nullptr;
}

double RewardedAds::SecondsLeft() {
  const RewardedAds* agent = Agent(false);
  if (agent == nullptr || agent->overlay_.Get() == nullptr) return 0.0;
  return std::max(0.0, kCountdownSec - agent->watchedSec_);
}

bool RewardedAds::Show() {
  RewardedAds* agent = Agent(false);
  if (agent == nullptr || !agent->ready_ || agent->overlay_.Get() != nullptr) {
    Log::Info("(RewardedAds) show refused: no ad is ready");
    return false;
  }
  // Cleared on showing rather than on closing, so the next ad can be loaded while this one plays;
  // Show still refuses it until the overlay is gone.
  agent->ready_ = false;
  agent->watchedSec_ = 0.0;
  agent->shownSecondsLeft_ = -1;

  GameObject* overlay = ServiceOverlay::Create("RewardedAdOverlay");
  GameObject* panel = ServiceOverlay::AddPanel(*overlay, {600.0f, 520.0f});
  ServiceOverlay::AddLabel(*panel, "AdTitle", ServiceOverlay::Caption(&ServiceCaptions::adTitle),
                           {0.0f, 170.0f}, {540.0f, 70.0f}, 44.0f, true);
  ServiceOverlay::AddLabel(*panel, "AdBody",
                           ServiceOverlay::Caption(&ServiceCaptions::adBody),
                           {0.0f, 70.0f}, {540.0f, 100.0f}, 32.0f);
  agent->countdownLabel_ =
      ServiceOverlay::AddLabel(*panel, "AdCountdown", "", {0.0f, -40.0f}, {540.0f, 80.0f}, 40.0f, true);
  ServiceOverlay::AddButton(*panel, kCloseButtonName, ServiceOverlay::Caption(&ServiceCaptions::close), {0.0f, -180.0f},
                            {300.0f, 90.0f}, false, [agent] { agent->Close(); });
  // Must precede the refresh: SecondsLeft gives 0 without an overlay, and the label would open on
  // the reward-earned text.
  agent->overlay_ = overlay;
  agent->RefreshCountdownLabel();
  return true;
}

void RewardedAds::Update() {
  if (overlay_.Get() == nullptr) return;
  watchedSec_ += Time::UnscaledDeltaTime();
  RefreshCountdownLabel();
}

void RewardedAds::OnDestroy() {
  if (GameObject* overlay = overlay_.Get()) Engine::Current().Destroy(overlay);
}

void RewardedAds::RefreshCountdownLabel() {
  Text* label = countdownLabel_.Get();
  if (label == nullptr) return;
  // Rounded up, so 3.2 seconds watched shows 2, and the earned text appears only once the full 5
  // have passed, the point from which Close reports Completed.
  const int secondsLeft = static_cast<int>(std::ceil(SecondsLeft()));
  if (secondsLeft == shownSecondsLeft_) return;
  shownSecondsLeft_ = secondsLeft;
  label->text = secondsLeft > 0 ? ServiceOverlay::Caption(&ServiceCaptions::adRewardIn, {secondsLeft})
                                : ServiceOverlay::Caption(&ServiceCaptions::adRewardEarned);
}

void RewardedAds::Close() {
  GameObject* overlay = overlay_.Get();
  if (overlay == nullptr) return;
  const bool watched = watchedSec_ >= kCountdownSec;
  Engine::Current().Destroy(overlay);
  // Both references are cleared before the event is raised, so a handler sees IsShowing false and
  // may show an ad that is ready.
  overlay_ = nullptr;
  countdownLabel_ = nullptr;
  if (watched) {
    Completed().Raise();
  } else {
    Skipped().Raise();
  }
}

}  // namespace deepdrill::platform

#include "screen/ResolutionManager.h"

#include "platform/Engine.h"
#include "platform/Instance.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/services/SocialSdk.h"

namespace deepdrill {

namespace {

using platform::Screen;
using platform::SocialSdk;

float ScreenW() { return static_cast<float>(Screen::Width()); }
float ScreenH() { return static_cast<float>(Screen::Height()); }

}  // namespace

ResolutionManager* ResolutionManager::Instance() { return platform::FindInstance(_instance); }

// At 1536 x 2048 this is 1.333 / 1.778 = 0.75, and sizeRateY, its reciprocal, is 1.333.
float ResolutionManager::sizeRateX() const { return (ScreenH() / ScreenW()) / (BaseRevision.y / BaseRevision.x); }

float ResolutionManager::sizeRateY() const { return (ScreenW() / ScreenH()) / (BaseRevision.x / BaseRevision.y); }

float ResolutionManager::GetResolutionValue(ResolutionType type, float v) const {
  switch (type) {
    case ResolutionType::width:
      return ScreenW() * v / BaseRevision.x;
    case ResolutionType::height:
      return ScreenH() * v / BaseRevision.y;
    case ResolutionType::deltaX:
      return sizeRateX() * v;
    case ResolutionType::deltaY:
      return (ScreenW() / ScreenH()) * v / (BaseRevision.x / BaseRevision.y);
  }
  // Reached only by a value outside the enum, since each named case returns.
  return 0.0f;
}

// The width cancels out: (W / BX) x v x (H / W) x (BX / BY) leaves v x H / BY.
float ResolutionManager::GetResolutionValueX(float v) const { return ScreenW() / BaseRevision.x * v * sizeRateX(); }

float ResolutionManager::GetResolutionValueY(float v) const { return ScreenH() / BaseRevision.y * v * sizeRateY(); }

// 1536 x 2048 gives 1.33, a pad; 1080 x 1920 gives 1.78, not one; exactly 1.5 still counts as a
// pad.
bool ResolutionManager::IsPadSize() const { return ScreenH() / ScreenW() <= kPadAspectLimit; }

void ResolutionManager::Awake() { StartSocialSdk(); }

void ResolutionManager::Start() {
  platform::Engine::Current().SetTargetFrameRate(kTargetFrameRate);
  // Diagnostics are for development; a player's run keeps quiet from here on.
  platform::Log::SetEnabled(false);
}

void ResolutionManager::StartSocialSdk() {
  // Every reload of the game scene brings a new manager: only the first one starts the SDK.
  if (SocialSdk::IsInitialized()) {
    SocialSdk::ActivateApp();
    return;
  }
  SocialSdk::Init(
      [] {
        if (SocialSdk::IsInitialized()) {
          SocialSdk::ActivateApp();
        } else {
          platform::Log::Warning("Failed to initialise the social SDK");
        }
      },
      // The game stands still while the SDK's own screens cover it; a paused run stays
      // paused when it shows again, until the player goes on.
      [](bool isGameShown) {
        if (!isGameShown) {
          platform::Time::SetTimeScale(0.0);
        } else if (const ResolutionManager* screen = Instance();
                   screen == nullptr || !screen->pauseHeld || !screen->pauseHeld()) {
          platform::Time::SetTimeScale(1.0);
        }
      });
}

}  // namespace deepdrill

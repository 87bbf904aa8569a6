#include "platform/services/ServicesKit.h"

#include "platform/Engine.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/MessagingKit.h"
#include "platform/services/RewardedAds.h"
#include "platform/services/StoreKit.h"

namespace deepdrill::platform {

bool ServicesKit::IsInitialized() { return MessagingKit::IsStarted(); }

void ServicesKit::Initialize() {
  if (Engine::CurrentOrNull() == nullptr || IsInitialized()) return;
  // The services share the one data folder the events already go to.
  MessagingKit::Start(AnalyticsService::DataFolder());
  StoreKit::Initialize();
  RewardedAds::Load();
}

}  // namespace deepdrill::platform

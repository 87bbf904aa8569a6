/*
 * Stands in for a social network SDK with an object in the running engine that holds the
 * initialised flag, the activation count and the visibility handler. Init creates that object and
 * finishes one frame later in CompleteInit; ActivateApp counts only after that. The queries look
 * the object up without creating it, so asking leaves no trace.
 */
#include "platform/services/SocialSdk.h"

#include <string>
#include <utility>

#include "platform/Log.h"
#include "platform/services/KitAgent.h"

namespace deepdrill::platform {

namespace {
constexpr const char* kAgentName = "SocialSdk";
}  // namespace

SocialSdk* SocialSdk::Agent(bool create) { return KitAgent<SocialSdk>(kAgentName, create); }

bool SocialSdk::IsInitialized() {
  const SocialSdk* agent = Agent(false);
  return agent != nullptr && agent->initialized_;
}

void SocialSdk::Init(InitCompleteHandler onInitComplete, VisibilityHandler onVisibilityChange) {
  SocialSdk* agent = Agent(true);
  if (agent == nullptr) {
    Log::Warning("(SocialSdk) Init needs a running engine; ignored");
    return;
  }
  agent->onVisibilityChange_ = std::move(onVisibilityChange);
  agent->StartCoroutine(agent->CompleteInit(std::move(onInitComplete)));
}

// The handler is taken by value so that it lives in the coroutine across the wait.
Coroutine SocialSdk::CompleteInit(InitCompleteHandler onInitComplete) {
  // The real SDK answers from its own start-up; one frame stands for that round trip.
  co_await NextFrame();
  // Set before the handler runs, so the handler can already call ActivateApp.
  initialized_ = true;
  Log::Info("(SocialSdk) initialised");
  if (onInitComplete) onInitComplete();
}

void SocialSdk::ActivateApp() {
  SocialSdk* agent = Agent(false);
  if (agent == nullptr || !agent->initialized_) {
    Log::Warning("(SocialSdk) ActivateApp before Init completed; ignored");
    return;
  }
  ++agent->activations_;
  Log::Info("(SocialSdk) app activated (" + std::to_string(agent->activations_) + " this run)");
}

int SocialSdk::ActivationCount() {
  const SocialSdk* agent = Agent(false);
  return agent != nullptr ? agent->activations_ : 0;
}

void SocialSdk::OnApplicationPause(bool paused) {
  // A copy: the handler may start the SDK again and replace itself.
  if (const VisibilityHandler handler = onVisibilityChange_) handler(!paused);
}

}  // namespace deepdrill::platform

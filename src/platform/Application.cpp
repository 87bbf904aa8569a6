/*
 * Keeps one process-wide set of hooks and device facts behind static calls. A request runs
 * whichever handler is installed at that moment and returns when it does. Only the internet flag
 * is atomic; the handlers and the language override have no lock, so setting them must not overlap
 * with their use on another thread.
 */
#include "platform/Application.h"

#include <atomic>
#include <utility>

#include "platform/Localization.h"
#include "platform/Log.h"

namespace deepdrill::platform {

namespace {

struct ApplicationState {
  std::function<void()> minimizeHandler;
  std::function<void()> quitHandler;
  std::string systemLanguageOverride;
  // Services read this from their worker threads.
  std::atomic<bool> internetReachable{true};
};

ApplicationState& State() {
  // Built on the first call, so static initialisers elsewhere may already use it before main
  // starts.
  static ApplicationState state;
  return state;
}

}  // namespace

void Application::SetMinimizeHandler(std::function<void()> handler) {
  State().minimizeHandler = std::move(handler);
}

void Application::Minimize() {
  if (State().minimizeHandler) {
    State().minimizeHandler();
    return;
  }
  Log::Info("Application: minimise requested, but no window can be minimised");
}

void Application::SetQuitHandler(std::function<void()> handler) {
  State().quitHandler = std::move(handler);
}

void Application::Quit() {
  if (State().quitHandler) {
    State().quitHandler();
    return;
  }
  Log::Info("Application: quit requested, but nothing runs the application");
}

std::string Application::SystemLanguage() {
  if (!State().systemLanguageOverride.empty()) return State().systemLanguageOverride;
  return Localization::SystemLanguage();
}

void Application::SetSystemLanguageOverride(std::string_view language) {
  State().systemLanguageOverride = std::string(language);
}

bool Application::IsInternetReachable() {
  // Relaxed order is enough because the flag stands alone: no other data is published through it.
  return State().internetReachable.load(std::memory_order_relaxed);
}

void Application::SetInternetReachable(bool reachable) {
  State().internetReachable.store(reachable, std::memory_order_relaxed);
}

std::string Application::Version() {
  return DEEPDRILL_VERSION;
}

}  // namespace deepdrill::platform

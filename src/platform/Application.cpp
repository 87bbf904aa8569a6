/*
 * Answers application-wide questions and passes minimise and quit requests to whoever installed a
 * handler. What can be set lives in one ApplicationState shared through the running engine, so
 * without an engine setters do nothing and getters fall back to defaults. Handlers and the
 * language override go through the mutex; the reachability flag is atomic and bypasses it.
 */
#include "platform/Application.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/Engine.h"
#include "platform/Localization.h"
#include "platform/Log.h"

namespace deepdrill::platform {

namespace {

struct ApplicationState {
  std::mutex mutex;  // guards the handlers and the override
  std::function<void()> minimizeHandler;
  std::function<void()> quitHandler;
  std::string systemLanguageOverride;
  // Services read this from their worker threads.
  std::atomic<bool> internetReachable{true};
};

// The running engine's; none without an engine, when no handler is installed, the device
// speaks its own language and the internet counts as reachable.
std::shared_ptr<ApplicationState> State() { return Engine::SharedFacadeState<ApplicationState>(); }

// Returns a copy, so the caller can run the handler after the lock is gone. state is declared
// before lock and therefore outlives it, which keeps the mutex alive until it is unlocked.
std::function<void()> HandlerOf(std::function<void()> ApplicationState::*handler) {
  const std::shared_ptr<ApplicationState> state = State();
  if (state == nullptr) return {};
  std::lock_guard lock(state->mutex);
  return (*state).*handler;
}

// A handler given while no engine runs is dropped, not kept for a later one. An empty fn removes
// the handler.
void Install(std::function<void()> ApplicationState::*handler, std::function<void()> fn) {
  const std::shared_ptr<ApplicationState> state = State();
  if (state == nullptr) return;
  std::lock_guard lock(state->mutex);
  (*state).*handler = std::move(fn);
}

}  // namespace

void Application::SetMinimizeHandler(std::function<void()> handler) {
  Install(&ApplicationState::minimizeHandler, std::move(handler));
}

void Application::Minimize() {
  // Called outside the lock: the handler may ask the application again.
  if (const std::function<void()> handler = HandlerOf(&ApplicationState::minimizeHandler)) {
    handler();
    return;
  }
  Log::Info("Application: minimise requested, but no window can be minimised");
}

void Application::SetQuitHandler(std::function<void()> handler) {
  Install(&ApplicationState::quitHandler, std::move(handler));
}

// Works on a copy as Minimize does, so a handler may replace itself while it runs.
void Application::Quit() {
  if (const std::function<void()> handler = HandlerOf(&ApplicationState::quitHandler)) {
    handler();
    return;
  }
  Log::Info("Application: quit requested, but nothing runs the application");
}

std::string Application::SystemLanguage() {
  if (const std::shared_ptr<ApplicationState> state = State()) {
    std::lock_guard lock(state->mutex);
    // An empty override means none is set, so passing an empty string to SetSystemLanguageOverride
    // brings the device's language back.
    if (!state->systemLanguageOverride.empty()) return state->systemLanguageOverride;
  }
  return Localization::SystemLanguage();
}

void Application::SetSystemLanguageOverride(std::string_view language) {
  const std::shared_ptr<ApplicationState> state = State();
  if (state == nullptr) return;
  std::lock_guard lock(state->mutex);
  state->systemLanguageOverride = std::string(language);
}

bool Application::IsInternetReachable() {
  const std::shared_ptr<ApplicationState> state = State();
  // Relaxed order is enough: the flag stands alone and announces no other data to the reading
  // thread.
  return state == nullptr || state->internetReachable.load(std::memory_order_relaxed);
}

void Application::SetInternetReachable(bool reachable) {
  if (const std::shared_ptr<ApplicationState> state = State()) {
    state->internetReachable.store(reachable, std::memory_order_relaxed);
  }
}

std::string Application::Version() {
  return DEEPDRILL_VERSION;
}

}  // namespace deepdrill::platform

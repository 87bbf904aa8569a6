#pragma once
// AnalyticsKit: the analytics half of the analytics and messaging SDK. Its dependency
// check runs on a worker thread, as the real SDK's does, and answers "available" to the
// handler there; once collection is switched on, events go to the AnalyticsService.

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/services/AnalyticsService.h"

namespace deepdrill::platform {

/// Process-wide; every member may be called from any thread.
class AnalyticsKit {
 public:
  AnalyticsKit() = delete;

  /// The dependency status of a usable SDK.
  static constexpr std::string_view kAvailable = "available";

  /// Receives the dependency status, on the worker thread that checked.
  using DependencyHandler = std::function<void(const std::string& status)>;

  /// Starts a dependency check on a worker thread; the handler is called there with the
  /// status. Workers are joined by WaitForChecks and at process exit.
  static void CheckAndFixDependenciesAsync(DependencyHandler handler);
  /// Blocks until every check started so far has called its handler.
  static void WaitForChecks();
  /// Switches the running engine's data collection on or off; off drops every event. On in
  /// every new engine.
  static void SetAnalyticsCollectionEnabled(bool enabled);
  /// Records one event while collection is on; dropped otherwise.
  static void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters = {});
};

}  // namespace deepdrill::platform

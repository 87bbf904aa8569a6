#pragma once
// The one component through which the game reaches the platform's services. It lives on a
// persistent object; game code finds it through Instance. This build carries its analytics
// entry point and its debug log.

#include <atomic>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "services/AnalyticsParam.h"

namespace Zembra {

class ExternalFunctions : public deepdrill::platform::Component {
 public:
  /// The facade of the loaded scenes, or nullptr when none exists (or no engine runs).
  static ExternalFunctions* Instance();

  /// Scene setting: DebugLog writes only while it is set.
  bool _showLog = false;
  /// False until analytics has started; every LogEvent is dropped while it is false. Set
  /// from the analytics start-up, which may run off the main thread.
  std::atomic<bool> IsAnalyticsInitialized = false;

  // One event per call (the forms taking several names log one event per name, in order).
  // Events logged before analytics has started are lost, not queued; unnamed ones are dropped.
  void LogEvent(std::string_view name);
  void LogEvent(const AnalyticsParam& data);
  void LogEvent(std::string_view name, std::span<const AnalyticsParam::Parameter> parameters);
  void LogEvent(std::string_view name, std::string_view parameterName, float value);
  void LogEvent(std::string_view name, std::string_view parameterName, int value);
  void LogEvent(std::span<const std::string> names);
  void LogEvent(const std::vector<std::string>& names);
  void LogEvent(int key);
  void LogEvent(std::span<const int> keys);
  void LogEvent(const std::vector<int>& keys);

  /// Height in pixels of the banner ad the ad network holds; this game never shows a
  /// banner, so it is 0. Layouts subtract it from the space below their content.
  static float AdBannerHeight();

  /// Writes text to the engine log while _showLog is set.
  void DebugLog(std::string_view text) const;

 private:
  static inline deepdrill::platform::Ref<ExternalFunctions> _instance;
};

}  // namespace Zembra

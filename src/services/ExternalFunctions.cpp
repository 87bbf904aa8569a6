#include "services/ExternalFunctions.h"

#include "platform/Engine.h"
#include "platform/Instance.h"
#include "platform/Log.h"

namespace Zembra {

namespace platform = deepdrill::platform;

ExternalFunctions* ExternalFunctions::Instance() {
  // Options can change before any scene exists (tests, tools); there is no facade then.
  if (platform::Engine::CurrentOrNull() == nullptr) return nullptr;
  return platform::FindInstance(_instance);
}

void ExternalFunctions::LogEvent(std::string_view name) { LogEvent(name, std::span<const AnalyticsParam::Parameter>{}); }

void ExternalFunctions::LogEvent(const AnalyticsParam& data) { LogEvent(data._name, data._parameters); }

void ExternalFunctions::LogEvent(std::string_view name, std::span<const AnalyticsParam::Parameter> parameters) {
  if (!IsAnalyticsInitialized) return;
  if (name.empty()) {
    DebugLog("LogEvent: an event without a name was dropped");
    return;
  }
  platform::AnalyticsService::LogEvent(name, parameters);
}

void ExternalFunctions::LogEvent(std::string_view name, std::string_view parameterName, float value) {
  const AnalyticsParam::Parameter parameter{std::string(parameterName), value};
  LogEvent(name, std::span(&parameter, 1));
}

void ExternalFunctions::LogEvent(std::string_view name, std::string_view parameterName, int value) {
  const AnalyticsParam::Parameter parameter{std::string(parameterName), value};
  LogEvent(name, std::span(&parameter, 1));
}

void ExternalFunctions::LogEvent(std::span<const std::string> names) {
  for (const std::string& name : names) LogEvent(std::string_view(name));
}

void ExternalFunctions::LogEvent(const std::vector<std::string>& names) { LogEvent(std::span<const std::string>(names)); }

void ExternalFunctions::LogEvent(int key) { LogEvent(std::string_view(std::to_string(key))); }

void ExternalFunctions::LogEvent(std::span<const int> keys) {
  for (int key : keys) LogEvent(key);
}

void ExternalFunctions::LogEvent(const std::vector<int>& keys) { LogEvent(std::span<const int>(keys)); }

float ExternalFunctions::AdBannerHeight() { return 0.0f; }

void ExternalFunctions::DebugLog(std::string_view text) const {
  if (_showLog) platform::Log::Info(text);
}

}  // namespace Zembra

#pragma once
// AttributionReceiver: the install-attribution SDK's callback receiver, a component on an
// object of the name the SDK sends to. Nothing here attributes installs to a campaign, so
// on its first frame the SDK reports this install as organic.

#include <string>

#include "platform/Component.h"

namespace deepdrill::platform {

/// Receives the attribution SDK's callbacks; main thread.
class AttributionReceiver final : public Component {
 public:
  /// The object name the SDK sends its callbacks to.
  static constexpr const char* kObjectName = "AttributionCallbackReceiver";
  /// The conversion data of an install no campaign brought.
  static constexpr const char* kOrganicInstall = R"({"install":"organic"})";

  /// The SDK's callback with the install's conversion data (JSON text).
  void OnInstallAttributed(const std::string& conversionData);
  /// The conversion data received last ("" before any).
  const std::string& ConversionData() const { return conversionData_; }

  void Start() override;

 private:
  std::string conversionData_;
};

}  // namespace deepdrill::platform

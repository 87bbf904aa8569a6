#include "platform/services/AttributionReceiver.h"

#include "platform/Log.h"

namespace deepdrill::platform {

void AttributionReceiver::Start() { OnConversionDataSuccess(kOrganicInstall); }

void AttributionReceiver::OnConversionDataSuccess(const std::string& conversionData) {
  conversionData_ = conversionData;
  Log::Info("(Attribution) conversion data received");
}

}  // namespace deepdrill::platform

/*
 * Stores the latest conversion data, with Start sending the organic value through the same
 * callback an outside report would use.
 */
#include "platform/services/AttributionReceiver.h"

#include "platform/Log.h"

namespace deepdrill::platform {

void AttributionReceiver::Start() { OnInstallAttributed(kOrganicInstall); }

void AttributionReceiver::OnInstallAttributed(const std::string& conversionData) {
  conversionData_ = conversionData;
  Log::Info("(Attribution) conversion data received");
}

}  // namespace deepdrill::platform

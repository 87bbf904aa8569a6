#pragma once
// Grants the goods of completed store purchases: the "Revive" pack adds revive items to
// the player's record. It listens to the services facade from its first frame on and
// never stops, so it belongs on an object that lasts the whole run.

#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace Zembra {
class ExternalFunctions;
}  // namespace Zembra

namespace deepdrill {

class KavrunIAPListener : public platform::Component {
 public:
  // Subscribes ProductGiveListener to the facade's productGive, once per facade: a second
  // listener in the same run would otherwise grant every purchase twice.
  void Start() override;

  // "Revive" adds CV::PurchaseReviveItemCount revive items and saves at once without
  // reporting the score; other products, or no game controller loaded, grant nothing.
  static void ProductGiveListener(const std::string& productName);

 private:
  static inline platform::Ref<Zembra::ExternalFunctions> subscribedFacade_;
};

}  // namespace deepdrill

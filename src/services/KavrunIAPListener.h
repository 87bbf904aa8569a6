#pragma once
// Hands completed store purchases to grant, which the game sets where it builds the
// listener (the "Revive" pack adds revive items to the record). It listens to the services facade from its first frame on and never stops, so it belongs
// on an object that lasts the whole run.

#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace Zembra {
class ExternalFunctions;
}  // namespace Zembra

namespace deepdrill {

class KavrunIAPListener : public platform::Component {
 public:
  // Gives the goods of a completed purchase of the product; empty: nothing is granted.
  std::function<void(const std::string& productName)> grant;

  // Subscribes ProductGiveListener to the facade's productGive, once per facade: a second
  // listener in the same run would otherwise grant every purchase twice.
  void Start() override;

  // Passes a completed purchase on to grant.
  void ProductGiveListener(const std::string& productName);

 private:
  static inline platform::Ref<Zembra::ExternalFunctions> subscribedFacade_;
  static inline platform::Ref<KavrunIAPListener> subscriber_;
};

}  // namespace deepdrill

#include "services/KavrunIAPListener.h"

#include "services/ExternalFunctions.h"

namespace deepdrill {

void KavrunIAPListener::Start() {
  Zembra::ExternalFunctions* facade = Zembra::ExternalFunctions::Instance();
  // A listener gone before its facade leaves its subscription inert: the next one takes over.
  if (facade == nullptr || (subscribedFacade_.Get() == facade && subscriber_)) return;
  subscribedFacade_ = facade;
  subscriber_ = this;
  facade->productGive.push_back(platform::WhileAlive(this, &KavrunIAPListener::ProductGiveListener));
}

void KavrunIAPListener::ProductGiveListener(const std::string& productName) {
  if (grant) grant(productName);
}

}  // namespace deepdrill

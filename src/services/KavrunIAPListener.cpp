/*
 * Turns a purchase notice from the services facade into revive items: Start appends a static
 * handler to the facade's list, and that handler matches the product name it is given.
 */
#include "services/KavrunIAPListener.h"

#include "game/CV.h"
#include "game/DigGameManager.h"
#include "services/ExternalFunctions.h"

namespace deepdrill {

void KavrunIAPListener::Start() {
  Zembra::ExternalFunctions* facade = Zembra::ExternalFunctions::Instance();
  // subscribedFacade_ is static, so a second component finds the facade already taken and leaves.
  if (facade == nullptr || subscribedFacade_.Get() == facade) return;
  subscribedFacade_ = facade;
  facade->productGive.push_back(&KavrunIAPListener::ProductGiveListener);
}

void KavrunIAPListener::ProductGiveListener(const std::string& productName) {
  DigGameManager* manager = DigGameManager::Instance();
  if (manager == nullptr) return;
  if (productName != "Revive") return;
  manager->data.ReviveItemCount += CV::PurchaseReviveItemCount;
  manager->DataSave(false);
}

}  // namespace deepdrill

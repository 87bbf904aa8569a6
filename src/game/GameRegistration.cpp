/*
 * Holds the facts the engine needs from the game and passes them on in one call.
 * RegisterGameWithEngine builds the catalogue and the captions anew each time it runs, while
 * PlayerDataFolder stands apart and only works out a path.
 */
#include "game/GameRegistration.h"

#include "platform/DataFolder.h"
#include "platform/LayerMask.h"

namespace deepdrill {

std::filesystem::path PlayerDataFolder() { return platform::DefaultDataFolder(kPlayerFolderName); }

std::vector<platform::StoreProduct> GameStoreCatalogue() {
  // The fields go by position; the English name and price each have a Korean partner after them.
  return {{"Revive", "com.deepdrill.revive", platform::StoreProductType::Consumable, "Revive Pack", "부활 아이템 팩",
           "$0.99", "₩1,200"}};
}

// The values are terms to look up, not the wording the player sees.
platform::ServiceCaptions GameServiceCaptions() {
  platform::ServiceCaptions terms;
  terms.ok = "Service_Ok";
  terms.close = "Service_Close";
  terms.purchaseTitle = "Service_PurchaseTitle";
  terms.purchaseCancel = "Service_PurchaseCancel";
  terms.purchaseBuy = "Service_PurchaseBuy";
  terms.adTitle = "Service_AdTitle";
  terms.adBody = "Service_AdBody";
  terms.adRewardIn = "Service_AdRewardIn";
  terms.adRewardEarned = "Service_AdRewardEarned";
  terms.webTitle = "Service_WebTitle";
  terms.webNotice = "Service_WebNotice";
  terms.webOpenInBrowser = "Service_WebOpenInBrowser";
  terms.leaderboardSignedOut = "Service_LeaderboardSignedOut";
  terms.leaderboardMissing = "Service_LeaderboardMissing";
  terms.leaderboardEmpty = "Service_LeaderboardEmpty";
  return terms;
}

void RegisterGameWithEngine() {
  // Names are matched to layers by position, so their order has to follow GameLayer.
  platform::LayerMask::SetNames(kGameLayerNames);
  platform::StoreKit::Configure(GameStoreCatalogue());
  platform::ServiceOverlay::SetCaptions(GameServiceCaptions());
}

}  // namespace deepdrill

// Granting store purchases: the "Revive" pack reaches the saved record before the buyer's
// handler runs, other products grant nothing, and one run grants each purchase once.

#include "services/KavrunIAPListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/CV.h"
#include "game/DigGameManager.h"
#include "game/RecordFixture.h"
#include "platform/services/StoreKit.h"

namespace deepdrill {
namespace {

class KavrunIAPListenerTest : public RecordFixture {
 protected:
  void SetUp() override {
    // The test framework calls only this override, so the base set-up has to be invoked by hand,
    // and before its helpers are used.
    RecordFixture::SetUp();
    services_ = CreateServices();
    Make("Listener")->AddComponent<KavrunIAPListener>()->grant = &DigGameManager::GrantPurchase;
  }

  Zembra::ExternalFunctions* services_ = nullptr;
};

TEST_F(KavrunIAPListenerTest, ACompletedPurchaseIsGrantedAndSavedBeforeTheHandlerRuns) {
  struct Case {
    const char* product;
    int added;
  };
  DigGameManager* manager = CreateManager();
  RunFrames(1);
  for (const Case& c : {Case{"Revive", CV::PurchaseReviveItemCount}, Case{"Coins", 0}}) {
    // Read anew for each case, since the second product starts from the count the first one left
    // behind.
    const int before = manager->data.ReviveItemCount;
    std::vector<int> seenByHandler;
    // The handler refers to locals of this iteration, so it must be replaced before a purchase is
    // raised in the next one. A product that grants nothing still reports success.
    services_->iapResult = [&](Zembra::PurchaseResult result) {
      EXPECT_EQ(result, Zembra::PurchaseResult::PurchaseSuccess) << c.product;
      seenByHandler.push_back(manager->data.ReviveItemCount);
    };
    platform::StoreKit::PurchaseCompleted().Raise(c.product);
    // One entry means the handler ran once; its value shows that the grant had already been made
    // by then.
    EXPECT_EQ(seenByHandler, std::vector<int>{before + c.added}) << c.product;
    // What was granted is in the stored record, not only in memory.
    manager->DataLoad();
    EXPECT_EQ(manager->data.ReviveItemCount, before + c.added) << c.product;
  }
}

TEST_F(KavrunIAPListenerTest, ASecondListenerInTheSameRunAddsNoSecondGrant) {
  // SetUp has already added one listener, so two now hear the same purchase. The count must still
  // rise by one grant, not two.
  Make("Listener2")->AddComponent<KavrunIAPListener>()->grant = &DigGameManager::GrantPurchase;
  DigGameManager* manager = CreateManager();
  RunFrames(1);
  const int before = manager->data.ReviveItemCount;
  platform::StoreKit::PurchaseCompleted().Raise("Revive");
  EXPECT_EQ(manager->data.ReviveItemCount, before + CV::PurchaseReviveItemCount);
}

TEST_F(KavrunIAPListenerTest, WithoutAGameControllerNothingIsGranted) {
  RunFrames(1);
  platform::StoreKit::PurchaseCompleted().Raise("Revive");
  DigGameManager* manager = CreateManager();
  RunFrames(1);
  // A count equal to that of a fresh GameData shows the purchase was neither saved nor held back
  // for a manager created later.
  EXPECT_EQ(manager->data.ReviveItemCount, GameData{}.ReviveItemCount);
}

}  // namespace
}  // namespace deepdrill

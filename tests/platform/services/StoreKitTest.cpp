// The purchasing module: its start-up delay, the catalogue texts, and the confirmation
// sheet reporting completed or failed.

#include "platform/services/StoreKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "platform/UiTestScene.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Text.h"

namespace deepdrill::platform {
namespace {

// Records the purchase events in order in events_: "+name" for completed, "-name" for failed.
// Tests compare the whole vector, so a doubled or extra report fails as well as a missing one.
class StoreKitTest : public test::UiFixture {
 protected:
  void SetUp() override {
    completedId_ = StoreKit::PurchaseCompleted().Add([this](const std::string& name) { events_.push_back("+" + name); });
    failedId_ = StoreKit::PurchaseFailed().Add([this](const std::string& name) { events_.push_back("-" + name); });
  }
  void TearDown() override {
    // The callbacks capture this, so they have to be removed before the fixture goes; a later
    // event would otherwise call into a destroyed object.
    StoreKit::PurchaseCompleted().Remove(completedId_);
    StoreKit::PurchaseFailed().Remove(failedId_);
    StoreKit::Configure(StoreKit::DefaultCatalogue());
    UiFixture::TearDown();
  }
  // Runs 0.1 s past the start-up delay so that frame rounding cannot leave the module unready. A
  // failed ASSERT_TRUE marks the test as failed but returns only from this helper, and the calling
  // test goes on.
  void StartModule() {
    StoreKit::Initialize();
    RunSeconds(StoreKit::kInitDelaySec + 0.1);
    ASSERT_TRUE(StoreKit::IsInitialized());
  }

  std::vector<std::string> events_;
  int completedId_ = 0;
  int failedId_ = 0;
};

TEST_F(StoreKitTest, TheModuleIsInitialisedAboutASecondAfterStarting) {
  StoreKit::Initialize();
  RunSeconds(StoreKit::kInitDelaySec - 0.1);
  EXPECT_FALSE(StoreKit::IsInitialized());
  RunSeconds(0.2);
  EXPECT_TRUE(StoreKit::IsInitialized());
}

TEST_F(StoreKitTest, TheCatalogueSellsReviveWithItsStoreTexts) {
  ASSERT_EQ(StoreKit::Catalogue().size(), 1u);
  const StoreProduct& revive = StoreKit::Catalogue().front();
  EXPECT_EQ(revive.name, "Revive");
  EXPECT_EQ(revive.type, StoreProductType::Consumable);
  EXPECT_FALSE(revive.storeId.empty());
  const auto texts = StoreKit::LocalizedData("Revive");
  ASSERT_TRUE(texts.has_value());
  // The test does not fix the language, so the English or the Korean text passes, for the title
  // and the price alike.
  EXPECT_TRUE(texts->title == revive.titleEnglish || texts->title == revive.titleKorean) << texts->title;
  EXPECT_TRUE(texts->priceText == revive.priceEnglish || texts->priceText == revive.priceKorean) << texts->priceText;
  EXPECT_FALSE(StoreKit::LocalizedData("Coins").has_value());
}

TEST_F(StoreKitTest, TheSheetReportsTheAnswerForTheProductShown) {
  struct Case {
    const char* button;
    const char* event;
  };
  StartModule();
  for (const Case& c : {Case{StoreKit::kBuyButtonName, "+Revive"}, Case{StoreKit::kCancelButtonName, "-Revive"}}) {
    events_.clear();
    StoreKit::Purchase("Revive");
    ASSERT_TRUE(StoreKit::IsPurchasing()) << c.button;
    EXPECT_TRUE(events_.empty()) << c.button << ": nothing is reported before the answer";
    // The sheet shows the store's price text.
    const Text* price = Find("StorePrice")->GetComponent<Text>();
    EXPECT_EQ(price->text, StoreKit::LocalizedData("Revive")->priceText);
    GameObject* button = Find(c.button);
    ASSERT_NE(button, nullptr) << c.button;
    Tap(CentreOf(button));
    EXPECT_EQ(events_, std::vector<std::string>{c.event}) << c.button;
    EXPECT_FALSE(StoreKit::IsPurchasing()) << c.button;
    // Lets a frame pass before the next round, which looks up objects by the same names.
    RunFrames(1);
  }
}

TEST_F(StoreKitTest, TheSheetGoesWithTheKitSoItsButtonsCannotCallAGoneKit) {
  StartModule();
  StoreKit::Purchase("Revive");
  ASSERT_TRUE(StoreKit::IsPurchasing());
  GameObject* kit = Find("StoreKit");
  ASSERT_NE(kit, nullptr);
  Destroy(kit);
  RunFrames(1);
  EXPECT_EQ(Find("StoreSheet"), nullptr);
  EXPECT_EQ(Find(StoreKit::kBuyButtonName), nullptr);
  // Losing the kit in mid-purchase counts as no answer: neither completed nor failed is reported.
  EXPECT_TRUE(events_.empty());
}

TEST_F(StoreKitTest, APurchaseThatCannotStartFailsAtOnceWithOneLogLine) {
  struct Case {
    const char* name;
    bool started;
    const char* product;
    bool sheetUp;
  };
  const Case cases[] = {
      {"module not initialised", false, "Revive", false},
      {"product not in the catalogue", true, "Coins", false},
      {"another purchase showing", true, "Revive", true},
  };
  for (const Case& c : cases) {
    // Ends the running engine so that the round can build its own. The qualified call goes past
    // this class's TearDown, which would also remove the callbacks that fill events_.
    test::EngineFixture::TearDown();
    // A fresh run for each case, as the module's state lasts one run.
    auto engine = std::make_unique<Engine>(FixtureConfig());
    if (c.started) {
      StoreKit::Initialize();
      engine->RunSeconds(StoreKit::kInitDelaySec + 0.1);
    }
    // In the last case this first purchase puts the sheet up, and the one under test must then
    // fail without closing it, so IsPurchasing stays true.
    if (c.sheetUp) StoreKit::Purchase("Revive");
    events_.clear();
    // Created after the preparations, so only lines logged by the purchase under test are counted.
    LogCapture log;
    StoreKit::Purchase(c.product);
    // No frame runs between the call and this check: the failure is reported inside Purchase
    // itself.
    EXPECT_EQ(events_, std::vector<std::string>{std::string("-") + c.product}) << c.name;
    EXPECT_EQ(log.Count("(StoreKit) purchase of"), 1) << c.name;
    EXPECT_EQ(StoreKit::IsPurchasing(), c.sheetUp) << c.name;
  }
}

}  // namespace
}  // namespace deepdrill::platform

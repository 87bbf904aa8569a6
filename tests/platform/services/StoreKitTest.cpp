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

// The catalogue of a made-up program, in both languages the kit speaks.
std::vector<StoreProduct> GemsCatalogue() {
  return {{"Gems", "org.example.gems", StoreProductType::Consumable, "Bag of Gems", "보석 주머니", "$1.99", "₩2,500"},
          {"NoAds", "org.example.noads", StoreProductType::NonConsumable, "No Ads", "광고 제거", "$2.99", "₩3,900"}};
}

class StoreKitTest : public test::UiFixture {
 protected:
  void SetUp() override { Listen(); }
  // The kit of the current engine sells the catalogue and reports to events_; the events and
  // their handlers go with the engine.
  void Listen() {
    StoreKit::Configure(GemsCatalogue());
    StoreKit::PurchaseCompleted().Add([this](const std::string& name) { events_.push_back("+" + name); });
    StoreKit::PurchaseFailed().Add([this](const std::string& name) { events_.push_back("-" + name); });
  }
  void StartModule() {
    StoreKit::Initialize();
    RunSeconds(StoreKit::kInitDelaySec + 0.1);
    ASSERT_TRUE(StoreKit::IsInitialized());
  }

  std::vector<std::string> events_;
};

TEST_F(StoreKitTest, TheModuleIsInitialisedAboutASecondAfterStarting) {
  StoreKit::Initialize();
  RunSeconds(StoreKit::kInitDelaySec - 0.1);
  EXPECT_FALSE(StoreKit::IsInitialized());
  RunSeconds(0.2);
  EXPECT_TRUE(StoreKit::IsInitialized());
}

TEST_F(StoreKitTest, TheKitSellsWhatTheProgramConfiguredWithItsStoreTexts) {
  ASSERT_EQ(StoreKit::Catalogue().size(), 2u);
  EXPECT_EQ(StoreKit::Catalogue()[0].name, "Gems");
  EXPECT_EQ(StoreKit::Catalogue()[1].type, StoreProductType::NonConsumable);
  const auto texts = StoreKit::LocalizedData("Gems");
  ASSERT_TRUE(texts.has_value());
  EXPECT_TRUE((texts->title == "Bag of Gems" && texts->priceText == "$1.99") ||
              (texts->title == "보석 주머니" && texts->priceText == "₩2,500"))
      << texts->title << " " << texts->priceText;
  EXPECT_FALSE(StoreKit::LocalizedData("Coins").has_value());

  // A new engine is a new run: its kit sells nothing until the program says what.
  RestartEngine();
  EXPECT_TRUE(StoreKit::Catalogue().empty());
  EXPECT_FALSE(StoreKit::LocalizedData("Gems").has_value());
}

TEST_F(StoreKitTest, TheSheetReportsTheAnswerForTheProductShown) {
  struct Case {
    const char* button;
    const char* event;
  };
  StartModule();
  for (const Case& c : {Case{StoreKit::kBuyButtonName, "+Gems"}, Case{StoreKit::kCancelButtonName, "-Gems"}}) {
    events_.clear();
    StoreKit::Purchase("Gems");
    ASSERT_TRUE(StoreKit::IsPurchasing()) << c.button;
    EXPECT_TRUE(events_.empty()) << c.button << ": nothing is reported before the answer";
    // The sheet shows the store's price text.
    const Text* price = Find("StorePrice")->GetComponent<Text>();
    EXPECT_EQ(price->text, StoreKit::LocalizedData("Gems")->priceText);
    GameObject* button = Find(c.button);
    ASSERT_NE(button, nullptr) << c.button;
    Tap(CentreOf(button));
    EXPECT_EQ(events_, std::vector<std::string>{c.event}) << c.button;
    EXPECT_FALSE(StoreKit::IsPurchasing()) << c.button;
    RunFrames(1);
  }
}

TEST_F(StoreKitTest, TheSheetGoesWithTheKitSoItsButtonsCannotCallAGoneKit) {
  StartModule();
  StoreKit::Purchase("Gems");
  ASSERT_TRUE(StoreKit::IsPurchasing());
  GameObject* kit = Find("StoreKit");
  ASSERT_NE(kit, nullptr);
  Destroy(kit);
  RunFrames(1);
  EXPECT_EQ(Find("StoreSheet"), nullptr);
  EXPECT_EQ(Find(StoreKit::kBuyButtonName), nullptr);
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
      {"module not initialised", false, "Gems", false},
      {"product not in the catalogue", true, "Coins", false},
      {"another purchase showing", true, "Gems", true},
  };
  for (const Case& c : cases) {
    test::EngineFixture::TearDown();
    // A fresh run for each case, as the module's state lasts one run.
    auto engine = std::make_unique<Engine>(FixtureConfig());
    Listen();
    if (c.started) {
      StoreKit::Initialize();
      engine->RunSeconds(StoreKit::kInitDelaySec + 0.1);
    }
    if (c.sheetUp) StoreKit::Purchase("Gems");
    events_.clear();
    LogCapture log;
    StoreKit::Purchase(c.product);
    EXPECT_EQ(events_, std::vector<std::string>{std::string("-") + c.product}) << c.name;
    EXPECT_EQ(log.Count("(StoreKit) purchase of"), 1) << c.name;
    EXPECT_EQ(StoreKit::IsPurchasing(), c.sheetUp) << c.name;
  }
}

}  // namespace
}  // namespace deepdrill::platform

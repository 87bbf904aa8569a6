// What the game tells its engine at start-up: the layers by the names its scenes and
// queries use, the one product its store sells, the captions of the services' overlays in
// both languages, and its folder in the player's data folder.

#include "game/GameRegistration.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "EngineFixture.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "game/GameFiles.h"
#include "platform/GameObject.h"
#include "platform/LayerMask.h"
#include "platform/Localization.h"
#include "platform/Text.h"
#include "platform/services/NativeAlert.h"
#include "platform/services/RewardedAds.h"

namespace deepdrill {
namespace {

using platform::LayerMask;
using platform::Localization;
using platform::ServiceCaptions;
using platform::ServiceOverlay;

// Each test starts with the game's terms loaded first and the registration run after them. A
// failed assertion in SetUp makes GoogleTest skip the test body, so no test runs against an engine
// that has no terms.
class GameRegistrationTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadGameTerms());
    RegisterGameWithEngine();
  }
  static std::string CaptionOf(const char* name) {
    platform::GameObject* go = platform::Find(name);
    const platform::Text* text = go != nullptr ? go->GetComponentInChildren<platform::Text>() : nullptr;
    return text != nullptr ? text->text : "<none>";
  }
};

TEST_F(GameRegistrationTest, TheEngineKnowsTheGamesLayersByName) {
  struct Case {
    const char* name;
    int layer;
  };
  // Each pair is checked in both directions, so a layer registered under the wrong name or the
  // wrong index fails here.
  for (const Case& c : {Case{"Default", kDefaultLayer}, Case{"Block", kBlockLayer}, Case{"Line", kLineLayer},
                        Case{"healObj", kHealLayer}, Case{"GoalLine", kGoalLineLayer},
                        Case{"GoalEffectLine", kGoalEffectLineLayer}, Case{"UI", kUiLayer}}) {
    EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
    EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name) << c.layer;
  }
  // The index after the UI layer has no registered name and reads back as an empty string.
  EXPECT_EQ(LayerMask::LayerToName(kUiLayer + 1), "");
}

TEST_F(GameRegistrationTest, TheStoreSellsReviveWithItsTextsInBothLanguages) {
  // Fatal on purpose: front() on an empty catalogue would be undefined behaviour.
  ASSERT_EQ(platform::StoreKit::Catalogue().size(), 1u);
  const platform::StoreProduct& revive = platform::StoreKit::Catalogue().front();
  EXPECT_EQ(revive.name, "Revive");
  EXPECT_EQ(revive.storeId, "com.deepdrill.revive");
  EXPECT_EQ(revive.type, platform::StoreProductType::Consumable);
  struct Case {
    const char* language;
    const char* title;
    const char* price;
  };
  for (const Case& c : {Case{"English", "Revive Pack", "$0.99"}, Case{"Korean", "부활 아이템 팩", "₩1,200"}}) {
    ASSERT_TRUE(Localization::SetCurrentLanguage(c.language));
    // The texts are fetched again after each language switch, since title and price both depend on
    // the current language.
    const std::optional<platform::StoreLocalizedData> texts = platform::StoreKit::LocalizedData("Revive");
    ASSERT_TRUE(texts.has_value()) << c.language;
    EXPECT_EQ(texts->title, c.title);
    EXPECT_EQ(texts->priceText, c.price);
  }
}

TEST_F(GameRegistrationTest, EveryOverlayCaptionIsATermInBothLanguages) {
  // The loop walks pointers to the string members of ServiceCaptions. The same pointer reads the
  // term name out of Captions() and then selects the caption to render, so a field added to
  // kServiceCaptionFields is covered without a change here.
  for (std::string ServiceCaptions::*caption : platform::kServiceCaptionFields) {
    const std::string& term = ServiceOverlay::Captions().*caption;
    SCOPED_TRACE(term);
    ASSERT_FALSE(term.empty()) << "a caption the game names no term for";
    EXPECT_TRUE(Localization::HasTerm(term));
    for (const char* language : {"English", "Korean"}) {
      ASSERT_TRUE(Localization::SetCurrentLanguage(language));
      // The 5 is the argument for captions with a number in them, such as the countdown.
      EXPECT_FALSE(ServiceOverlay::Caption(caption, {5}).empty()) << language;
    }
  }
}

// The overlays say what they always said, in the game's language.
TEST_F(GameRegistrationTest, TheOverlaysSpeakTheGamesLanguage) {
  struct Case {
    const char* language;
    const char* adBody;
    const char* countdown;
    const char* close;
    const char* ok;
  };
  const Case cases[] = {
      {"English", "Watch to the end to earn your reward.", "Reward in 5 s", "Close", "OK"},
      {"Korean", "끝까지 보면 보상을 받아요.", "보상까지 5초", "닫기", "확인"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Each language gets a new engine, so terms and registration have to be set up again before
    // the language is chosen.
    RestartEngine();
    ASSERT_TRUE(LoadGameTerms());
    RegisterGameWithEngine();
    ASSERT_TRUE(Localization::SetCurrentLanguage(c.language));
    platform::RewardedAds::Load();
    // Waits 0.1 s beyond the load delay, because Show() is expected to succeed only once the ad
    // has loaded.
    RunSeconds(platform::RewardedAds::kLoadDelaySec + 0.1);
    ASSERT_TRUE(platform::RewardedAds::Show());
    platform::NativeAlert::Show("title", "message");
    RunFrames(1);
    EXPECT_EQ(CaptionOf("AdBody"), c.adBody);
    EXPECT_EQ(CaptionOf("AdCountdown"), c.countdown);
    EXPECT_EQ(CaptionOf(platform::RewardedAds::kCloseButtonName), c.close);
    EXPECT_EQ(CaptionOf(platform::NativeAlert::kOkButtonName), c.ok);
  }
}

TEST(PlayerDataFolderTest, IsTheGamesFolderInThePlayersDataFolder) {
  const test::TempFolder home("deepdrill-home-");
  // Only the parent folder is made here, so the game's own folder has to come from
  // PlayerDataFolder().
  std::filesystem::create_directories(home.Path());
  // Declared after the temporary folder and therefore destroyed before it: the variable's scope
  // ends while the folder object still exists.
  const test::ScopedEnvironment dataHome("XDG_DATA_HOME", home.Path().string());
  const std::filesystem::path folder = PlayerDataFolder();
  // The empty last component adds a trailing separator, which normalising keeps. Paths with and
  // without it compare unequal, so the returned path must end in a separator too.
  EXPECT_EQ(folder.lexically_normal(), (home.Path() / "deepdrill" / "").lexically_normal());
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
}  // namespace deepdrill

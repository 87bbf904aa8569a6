// The kits' overlays: a backdrop over the whole screen that keeps every press from the game
// beneath, and a panel whose buttons sit where the kit places them.

#include "platform/services/ServiceOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/UiTestScene.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/EventSystem.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/Localization.h"
#include "platform/Text.h"
#include "platform/UiBuilder.h"
#include "platform/services/RewardedAds.h"

namespace deepdrill::platform {
namespace {

class ServiceOverlayTest : public test::UiFixture {
 protected:
  static void ExpectRect(const GameObject* go, const Rect& want) {
    const Rect got = go->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(got.x, want.x, 0.01f) << go->Name();
    EXPECT_NEAR(got.y, want.y, 0.01f) << go->Name();
    EXPECT_NEAR(got.width, want.width, 0.01f) << go->Name();
    EXPECT_NEAR(got.height, want.height, 0.01f) << go->Name();
  }
};

TEST_F(ServiceOverlayTest, TheBackdropKeepsPressesFromTheGameAndThePanelsButtonTakesItsOwn) {
  int gameClicks = 0;
  GameObject* game = UiBuilder::MakeCanvas("Game");
  UiBuilder::MakeButton(*game, "GameButton", UiBuilder::Layout::Filling(), UiBuilder::Box(Color::White()),
                        [&gameClicks] { ++gameClicks; });
  GameObject* overlay = ServiceOverlay::Create("Overlay");
  GameObject* panel = ServiceOverlay::AddPanel(*overlay, {600, 400}, {0, 100});
  int okClicks = 0;
  Button* ok =
      ServiceOverlay::AddButton(*panel, "Ok", "OK", {0, -120}, {300, 90}, true, [&okClicks] { ++okClicks; });
  RunFrames(1);

  // On the 720x1280 screen a canvas unit is a pixel and the centre is (360, 640).
  GameObject* backdrop = Find("Backdrop");
  ASSERT_NE(backdrop, nullptr);
  ExpectRect(backdrop, {0, 0, 720, 1280});
  ExpectRect(panel, {60, 540, 600, 400});
  ExpectRect(&ok->GetGameObject(), {210, 575, 300, 90});

  const Vector2 outsideThePanelPx{20, 20};
  EXPECT_EQ(EventSystem::TopmostAt(outsideThePanelPx), backdrop);
  Tap(outsideThePanelPx);
  Tap(CentreOf(&ok->GetGameObject()));
  EXPECT_EQ(okClicks, 1) << "the caption lets the press through to its button";
  EXPECT_EQ(gameClicks, 0);

  GetEngine().Destroy(overlay);
  RunFrames(1);
  Tap(outsideThePanelPx);
  EXPECT_EQ(gameClicks, 1) << "closed, the overlay takes nothing";
}

// What the overlays say of their own accord is the program's: each caption is a term it
// names; a caption it leaves unnamed shows empty, and a new engine starts with none.
TEST_F(ServiceOverlayTest, CaptionsAreTheTermsTheProgramNamed) {
  ASSERT_TRUE(Localization::LoadJson(R"({"languages": ["English", "Korean"], "terms": {
      "Shut": {"English": "Shut", "Korean": "닫음"},
      "Countdown": {"English": "{0} to go", "Korean": "{0} 남음"},
      "Fine": {"English": "Fine", "Korean": "좋음"}}})"));
  ASSERT_TRUE(Localization::SetCurrentLanguage("Korean"));
  ServiceCaptions terms;
  terms.close = "Shut";
  terms.adRewardIn = "Countdown";
  terms.ok = "Fine";
  ServiceOverlay::SetCaptions(terms);
  EXPECT_EQ(ServiceOverlay::Caption(&ServiceCaptions::close), "닫음");
  EXPECT_EQ(ServiceOverlay::Caption(&ServiceCaptions::adRewardIn, {3}), "3 남음");

  RewardedAds::Load();
  RunSeconds(RewardedAds::kLoadDelaySec + 0.1);
  ASSERT_TRUE(RewardedAds::Show());
  RunFrames(1);
  const auto textOf = [](const char* name) {
    GameObject* go = Find(name);
    const Text* text = go != nullptr ? go->GetComponentInChildren<Text>() : nullptr;
    return text != nullptr ? text->text : std::string("<none>");
  };
  EXPECT_EQ(textOf(RewardedAds::kCloseButtonName), "닫음");
  EXPECT_EQ(textOf("AdCountdown"), std::to_string(static_cast<int>(RewardedAds::kCountdownSec)) + " 남음");
  EXPECT_EQ(textOf("AdTitle"), "") << "a caption without a term";

  RestartEngine();
  EXPECT_EQ(ServiceOverlay::Captions().ok, "");
  EXPECT_EQ(ServiceOverlay::Caption(&ServiceCaptions::ok), "");
}

}  // namespace
}  // namespace deepdrill::platform

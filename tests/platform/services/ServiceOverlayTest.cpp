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
#include "platform/services/WebView.h"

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

// The ad and the web page speak Korean as the game does, in the polite "-요" style, never
// in the formal "-니다".
TEST_F(ServiceOverlayTest, KoreanOverlaysSpeakInTheGamesPoliteStyle) {
  ASSERT_TRUE(Localization::LoadJson(R"({"languages": ["English", "Korean"], "terms": {}})"));
  ASSERT_TRUE(Localization::SetCurrentLanguage("Korean"));
  RewardedAds::Load();
  RunSeconds(RewardedAds::kLoadDelaySec + 0.1);
  ASSERT_TRUE(RewardedAds::Show());
  auto* page = Make("Page")->AddComponent<WebView>();
  page->LoadURL("https://example.org");
  page->SetVisibility(true);
  RunFrames(1);

  std::vector<std::string> captions;
  for (const Text* label : FindObjectsOfType<Text>()) {
    if (label->text.find("https") == std::string::npos) captions.push_back(label->text);
  }
  ASSERT_GE(captions.size(), 6u) << "both overlays are up";
  for (const std::string& caption : captions) {
    EXPECT_EQ(caption.find("니다"), std::string::npos) << caption;
  }
  EXPECT_NE(std::find(captions.begin(), captions.end(), "끝까지 보면 보상을 받아요."), captions.end());
  EXPECT_NE(std::find(captions.begin(), captions.end(), "이 페이지는 브라우저에서 열려요."), captions.end());
  ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
}

}  // namespace
}  // namespace deepdrill::platform

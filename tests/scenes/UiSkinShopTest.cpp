// The skin shop as the game scene builds it: every field set, one page per skin in skin
// order with its preview, the coin burst ready and hidden, the screen hidden until opened;
// its buttons pressed as the player presses them; and each of its four action areas laid
// out on a phone, a pad and a notched phone in both languages.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "UiLayoutCheck.h"
#include "UiSceneFixture.h"
#include "catalogue/SkinCV.h"
#include "platform/Button.h"
#include "platform/LocalizedText.h"
#include "platform/RectMask.h"
#include "platform/ScrollSnap.h"
#include "platform/SkeletonAnimation.h"
#include "platform/SoftwareRenderer.h"
#include "scenes/CoinEffectRig.h"
#include "scenes/UiSkinShop.h"
#include "ui/Popup_GetSkin.h"
#include "ui/Popup_Message.h"
#include "ui/SkUIContainer.h"
#include "ui/SkinUI.h"
#include "ui/StartUI.h"

namespace deepdrill {
namespace {

using platform::Localization;
using platform::Rect;

Rect ScreenRectOf(const platform::GameObject& object) {
  return object.GetComponent<platform::RectTransform>()->ScreenRect();
}

// The first skin by index the record owns or lacks.
int FirstSkin(const DigGameManager& manager, bool owned) {
  for (int i = 0; i < SkinCV::SkinFullCount; ++i) {
    if (manager.IsExistSkin(i) == owned && (owned || i != SkinCV::kMissionRewardSkin)) return i;
  }
  return -1;
}

class SkinShopTest : public test::UiSceneFixture {
 protected:
  void SetUp() override {
    UiSceneFixture::SetUp();
    BuildUi();
    shop_ = ui_->skinUI.Get();
    ASSERT_NE(shop_, nullptr);
  }
  // Opens the shop and lets it settle on the equipped skin's page.
  void Open() {
    ui_->CreateSkinUI();
    RunFrames(2);
  }
  platform::ScrollSnap& Pager() { return *shop_->scroll.Get(); }
  SkinUI* shop_ = nullptr;
};

// [SECTION] What is built

TEST_F(SkinShopTest, EveryFieldIsSetAndTheShopWaitsHidden) {
  EXPECT_FALSE(shop_->GetGameObject().ActiveInHierarchy());
  for (const auto& [name, set] : {std::pair{"Text_CoinCount", static_cast<bool>(shop_->Text_CoinCount)},
                                  std::pair{"Text_Name", static_cast<bool>(shop_->Text_Name)},
                                  std::pair{"Go_BuyUI", static_cast<bool>(shop_->Go_BuyUI)},
                                  std::pair{"Go_NotEquipUI", static_cast<bool>(shop_->Go_NotEquipUI)},
                                  std::pair{"Go_EquiedUI", static_cast<bool>(shop_->Go_EquiedUI)},
                                  std::pair{"AddCoinEffect", static_cast<bool>(shop_->AddCoinEffect)},
                                  std::pair{"Text_Price", static_cast<bool>(shop_->Text_Price)},
                                  std::pair{"Text_MissionClearCondition", static_cast<bool>(shop_->Text_MissionClearCondition)},
                                  std::pair{"scroll", static_cast<bool>(shop_->scroll)}}) {
    EXPECT_TRUE(set) << name;
  }
  // The price belongs to the buy area; the burst waits hidden with its own animation.
  EXPECT_TRUE(shop_->Text_Price->GetTransform().IsChildOf(shop_->Go_BuyUI->GetTransform()));
  EXPECT_FALSE(shop_->AddCoinEffect->GetGameObject().ActiveSelf());
  const platform::SkeletonAnimationData* burst =
      shop_->AddCoinEffect->GetSkeleton().Data().FindAnimation(kCoinBurstAnimation);
  ASSERT_NE(burst, nullptr);
  EXPECT_GT(burst->durationSec, 0.0f);
  // The pager clips its pages, and a press on it starts a drag.
  EXPECT_NE(Pager().GetGameObject().GetComponent<platform::RectMask>(), nullptr);
  const auto* face = Pager().GetGameObject().GetComponent<platform::Image>();
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(face->raycastTarget);
}

TEST_F(SkinShopTest, OnePagePerSkinInSkinOrderEachWithItsPreview) {
  ASSERT_EQ(Pager().PageCount(), SkinCV::SkinFullCount);
  ASSERT_EQ(static_cast<int>(shop_->skinGraphics.size()), SkinCV::SkinFullCount);
  Open();
  for (int i = 0; i < SkinCV::SkinFullCount; ++i) {
    const std::string what = "skin " + std::to_string(i);
    const platform::Transform* page = Pager().content->GetTransform().GetChild(i);
    ASSERT_NE(page, nullptr) << what;
    const auto* container = page->GetGameObject().GetComponent<SkUIContainer>();
    ASSERT_NE(container, nullptr) << what;
    ASSERT_TRUE(container->Tf_Item) << what;
    EXPECT_TRUE(container->Tf_Item->GetTransform().IsChildOf(*page)) << what;
    // The scaled content carries that skin's preview, dressed in its own skin.
    const platform::SkeletonAnimation* preview = shop_->skinGraphics[static_cast<std::size_t>(i)].Get();
    ASSERT_NE(preview, nullptr) << what;
    EXPECT_TRUE(preview->GetTransform().IsChildOf(container->Tf_Item->GetTransform())) << what;
    EXPECT_EQ(preview->GetSkeleton().SkinName(), std::to_string(i)) << what;
  }
  // Pages run left to right in skin order.
  Pager().GoToScreen(3);
  EXPECT_EQ(Pager().CurrentPage(), 3);
  EXPECT_LT(ScreenRectOf(Pager().content->GetTransform().GetChild(2)->GetGameObject()).Center().x,
            ScreenRectOf(Pager().content->GetTransform().GetChild(3)->GetGameObject()).Center().x);
}

// Lightness of a drawn pixel, 0 to 255.
float Lightness(const std::array<std::uint8_t, 4>& p) { return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]; }

TEST_F(SkinShopTest, ASkinNotOwnedReadsGreyedAgainstAPaleBacking) {
  // Skin 1 is not owned on a fresh record: its drill is drawn at half brightness, which on
  // the night sky alone reads as a drill in the dark rather than one greyed out.
  ASSERT_FALSE(manager_->IsExistSkin(1));
  Open();
  Pager().GoToScreen(1);
  RunFrames(4);
  platform::SoftwareRenderer picture(platform::Screen::Width(), platform::Screen::Height());
  platform::RenderSystem::DrawFrame(picture);
  const auto* page = Pager().content->GetTransform().GetChild(1)->GetGameObject().GetComponent<SkUIContainer>();
  const Rect item = ScreenRectOf(*page->Tf_Item);
  const int cx = static_cast<int>(item.Center().x);
  const int cy = static_cast<int>(item.Center().y);

  // Beside the narrowing cone, below the drill's middle, what stands behind it shows.
  float backing = 255.0f;
  for (const int dx : {-1, 1}) {
    const std::array<std::uint8_t, 4> behind =
        picture.PixelAt(cx + dx * static_cast<int>(item.width * 0.3f), cy - static_cast<int>(item.height * 0.15f));
    EXPECT_GT(static_cast<int>(std::min({behind[0], behind[1], behind[2]})), 170) << "side " << dx << ": no pale backing";
    backing = std::min(backing, Lightness(behind));
  }
  // The drill itself, down its middle, stands out darker than that.
  float sum = 0.0f;
  const int rows = static_cast<int>(item.height * 0.6f);
  for (int dy = -rows / 2; dy < rows / 2; ++dy) sum += Lightness(picture.PixelAt(cx, cy + dy));
  EXPECT_LT(sum / static_cast<float>(rows), backing * 0.7f) << "the greyed drill does not stand out from its backing";
}

// [SECTION] Presses

TEST_F(SkinShopTest, StepButtonsBuyEquipAndBack) {
  StartServices();
  manager_->data.Coin = 1000;
  Open();
  ASSERT_EQ(shop_->CurrentSelectIndex, 0);

  // Page by page to the first skin for sale.
  const int forSale = FirstSkin(*manager_, false);
  ASSERT_GT(forSale, 0);
  for (int i = 0; i < forSale; ++i) TapObject("PageRight");
  EXPECT_EQ(Pager().CurrentPage(), forSale);
  EXPECT_EQ(shop_->CurrentSelectIndex, forSale);
  TapObject("PageLeft");
  TapObject("PageRight");
  EXPECT_EQ(shop_->CurrentSelectIndex, forSale);
  ASSERT_TRUE(shop_->Go_BuyUI->ActiveInHierarchy());

  TapObject("BuySkin");
  RunFrames(1);
  ASSERT_NE(platform::FindObjectOfType<Popup_Message>(), nullptr);
  TapObject("Ok");
  RunFrames(1);
  EXPECT_TRUE(manager_->IsExistSkin(forSale));
  EXPECT_EQ(manager_->data.Coin, 1000 - SkinCV::GetPrice(forSale));
  // Buying hands the skin over with its popup.
  ASSERT_NE(platform::FindObjectOfType<Popup_GetSkin>(), nullptr);
  TapObject("Done");
  RunFrames(1);
  EXPECT_TRUE(shop_->Go_EquiedUI->ActiveInHierarchy());

  // Back to the first skin, owned but no longer worn.
  for (int i = 0; i < forSale; ++i) TapObject("PageLeft");
  ASSERT_TRUE(shop_->Go_NotEquipUI->ActiveInHierarchy());
  TapObject("EquipSkin");
  EXPECT_TRUE(manager_->IsEquipSkin(0));
  EXPECT_FALSE(manager_->IsEquipSkin(forSale));

  TapObject("ExitToMain");
  EXPECT_FALSE(shop_->GetGameObject().ActiveInHierarchy());
  EXPECT_TRUE(ui_->startUI->GetGameObject().ActiveInHierarchy());
}

// [SECTION] Layout on every screen

class SkinShopLayoutTest : public test::UiSceneFixture, public ::testing::WithParamInterface<test::ScreenCase> {
 protected:
  void SetUp() override {
    UiSceneFixture::SetUp();
    test::UseScreen(GetParam());
    ASSERT_TRUE(Localization::SetCurrentLanguage(GetParam().language));
    BuildUi();
    StartServices();
    shop_ = ui_->skinUI.Get();
  }
  SkinUI* shop_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Screens, SkinShopLayoutTest, ::testing::ValuesIn(test::kLayoutScreens),
                         [](const ::testing::TestParamInfo<test::ScreenCase>& instance) { return std::string(instance.param.name); });

TEST_P(SkinShopLayoutTest, EachActionAreaFitsUnderTheNameAndThePager) {
  // A balance as long as it gets, a second skin owned, so the four areas each have a skin.
  manager_->data.Coin = 123456789;
  manager_->data.skinList.push_back({1, TORVEXSkinState::NotEquip});
  int longestName = 0;
  for (int i = 0; i < SkinCV::SkinFullCount; ++i) {
    if (SkinCV::GetName(i).size() > SkinCV::GetName(longestName).size()) longestName = i;
  }
  const int forSale = longestName == SkinCV::kMissionRewardSkin || manager_->IsExistSkin(longestName) ? 2 : longestName;
  ui_->CreateSkinUI();
  RunFrames(2);

  const struct {
    const char* name;
    int skin;
    platform::Ref<platform::GameObject> SkinUI::*area;
  } cases[] = {
      {"equipped", 0, &SkinUI::Go_EquiedUI},
      {"owned", 1, &SkinUI::Go_NotEquipUI},
      {"for sale", forSale, &SkinUI::Go_BuyUI},
  };
  const Rect pager = ScreenRectOf(shop_->scroll->GetGameObject());
  for (const auto& c : cases) {
    shop_->scroll->GoToScreen(c.skin);
    RunFrames(2);
    Draw();
    ASSERT_EQ(shop_->CurrentSelectIndex, c.skin) << c.name;
    const platform::GameObject& area = *(shop_->*c.area);
    ASSERT_TRUE(area.ActiveInHierarchy()) << c.name;
    ExpectShows(shop_->Text_Name, SkinCV::GetName(c.skin), c.name);
    ExpectShows(shop_->Text_CoinCount, "123,456,789", c.name);
    for (const platform::Text* label : area.GetComponentsInChildren<platform::Text>()) {
      ExpectShows(label, label->text, std::string(c.name) + " " + label->GetGameObject().Name());
    }
    // Name under the pager, the area under the name.
    const Rect name = shop_->Text_Name->Rect().ScreenRect();
    EXPECT_LT(name.YMax(), pager.y + 1.0f) << c.name;
    EXPECT_LT(ScreenRectOf(area).YMax(), name.y + 1.0f) << c.name;
    test::ExpectLaidOut(shop_->GetGameObject(), c.name);
    // Pages wholly outside the pager sleep: they neither pose nor draw their drills.
    for (int i = 0; i < shop_->scroll->PageCount(); ++i) {
      const platform::GameObject& page = shop_->scroll->content->GetTransform().GetChild(i)->GetGameObject();
      if (!test::RectsOverlap(ScreenRectOf(page), pager)) {
        EXPECT_FALSE(page.ActiveSelf()) << c.name << " page " << i;
      }
    }
  }

  shop_->scroll->GoToScreen(SkinCV::kMissionRewardSkin);
  RunFrames(2);
  Draw();
  ExpectShows(shop_->Text_MissionClearCondition, shop_->Text_MissionClearCondition->text, "condition");
  EXPECT_FALSE(shop_->Go_BuyUI->ActiveInHierarchy());
  test::ExpectLaidOut(shop_->GetGameObject(), "mission reward");
}

}  // namespace
}  // namespace deepdrill

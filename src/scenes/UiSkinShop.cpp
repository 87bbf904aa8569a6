// Index
//   [SECTION] Measures
//   [SECTION] Top bar
//   [SECTION] Pager
//   [SECTION] Action areas
//   [SECTION] Screen

#include "scenes/UiSkinShop.h"

#include <string>

#include "catalogue/SkinCV.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/RectMask.h"
#include "platform/RectTransform.h"
#include "platform/ScrollSnap.h"
#include "platform/SkeletonAnimation.h"
#include "platform/Text.h"
#include "scenes/CoinEffectRig.h"
#include "scenes/DrillRig.h"
#include "scenes/UiIcons.h"
#include "scenes/UiStyle.h"
#include "screen/PadScaler.h"
#include "screen/SafeAreaController.h"
#include "ui/SkUIContainer.h"
#include "ui/SkinUI.h"

namespace deepdrill {

namespace {

using platform::Color;
using platform::GameObject;
using platform::TextAnchor;
using platform::UiBuilder;
using platform::Vector2;
using ui::Layout;

// [SECTION] Measures

constexpr Color kSkyTop = Color::FromHex(0x3A4F8F);
constexpr Color kSkyBottom = Color::FromHex(0x151B36);

// The top bar hangs from the safe area's top; the rest stands a little below the middle,
// and each shrinks on a pad's shorter canvas.
constexpr float kTopBarHeight = 220.0f;
constexpr float kPadTopScale = 0.8f;
constexpr Vector2 kMiddleAt{0.0f, -130.0f};
constexpr Vector2 kMiddleSize{720.0f, 900.0f};
constexpr float kPadMiddleScale = 0.75f;

// A page is narrower than the screen so its neighbours peek in at the sides.
constexpr float kPageWidth = 250.0f;
constexpr float kPagerHeight = 480.0f;
constexpr float kPagerY = 200.0f;
// The drill stands 1.2 rig units tall with its origin 0.3 above its middle; at the middle
// page's scale of 2 it is about 270 units tall.
constexpr float kPreviewScale = 112.0f;
constexpr float kDrillMiddleBelowOrigin = 0.3f;
constexpr float kBackingSize = 130.0f;
constexpr Color kBacking = Color::FromHex(0xDCE3F5, 0.9f);

constexpr float kNameY = -80.0f;
constexpr float kActionY = -200.0f;
constexpr Vector2 kActionSize{400.0f, 124.0f};

// Coins fly this far (canvas units) from the balance's coin.
constexpr float kCoinBurstScale = 100.0f;
constexpr Vector2 kCoinAt{-148.0f, 0.0f};

// [SECTION] Top bar

void BuildTopBar(GameObject& safe, SkinUI& shop) {
  GameObject* bar = UiBuilder::MakeRect(safe, "TopBar", Layout::Pinned({0.5f, 1.0f}, {}, {720.0f, kTopBarHeight}));
  bar->AddComponent<PadScaler>()->scale = kPadTopScale;

  platform::Button* back = UiBuilder::MakeButton(*bar, "ExitToMain", Layout::Pinned({0.0f, 1.0f}, {26.0f, -26.0f}, {92.0f, 92.0f}),
                                                 UiBuilder::Outlined(UiBuilder::Circle(ui::kPanel), 3.0f, ui::kPanelRim),
                                                 ui::Calls(&shop, &SkinUI::ExitToMain));
  ui::BackArrowIcon(back->GetGameObject(), "Arrow", Layout::Centered({-2.0f, 0.0f}, {50.0f, 44.0f}), ui::kInk);

  UiBuilder::MakeCaption(*bar, "Title", "UI_Label_SkinShopTitle", Layout::Pinned({0.5f, 1.0f}, {0.0f, -27.0f}, {420.0f, 96.0f}),
                         ui::OverWorld(54.0f));

  GameObject* coins = &UiBuilder::MakeImage(*bar, "Coins", Layout::Pinned({0.5f, 1.0f}, {0.0f, -140.0f}, {380.0f, 76.0f}),
                                            UiBuilder::Rounded(ui::kGlass, 38.0f))
                           ->GetGameObject();
  ui::CoinIcon(*coins, "CoinIcon", Layout::Centered(kCoinAt, {54.0f, 54.0f}));
  // The balance reads on from its coin, however many digits it has.
  ui::LabelStyle balance = ui::OverWorld(40.0f, TextAnchor::MiddleLeft);
  balance.color = ui::kGold;
  shop.Text_CoinCount = UiBuilder::MakeLabel(*coins, "Text_CoinCount", "", Layout::Centered({30.0f, 0.0f}, {270.0f, 66.0f}), balance);

  // Over the balance's coin, drawn after it.
  GameObject* burst = UiBuilder::MakeRect(*coins, "AddCoinEffect", Layout::Centered(kCoinAt, {54.0f, 54.0f}));
  burst->GetTransform().SetLocalScale({kCoinBurstScale, kCoinBurstScale, 1.0f});
  shop.AddCoinEffect = burst->AddComponent<platform::SkeletonAnimation>(CoinEffectSkeletonData());
  burst->SetActive(false);
}

// [SECTION] Pager

void BuildPager(GameObject& middle, SkinUI& shop) {
  const Vector2 stage{0.0f, kPagerY};
  // A soft light on the middle page and a shadow under the drill it shows.
  UiBuilder::MakeImage(middle, "Glow", Layout::Centered(stage, {460.0f, 460.0f}), UiBuilder::Circle(Color::FromHex(0xFFE6A8, 0.16f)));
  UiBuilder::MakeImage(middle, "GlowCore", Layout::Centered(stage, {300.0f, 300.0f}), UiBuilder::Circle(Color::FromHex(0xFFE6A8, 0.18f)));
  UiBuilder::MakeImage(middle, "Shadow", Layout::Centered({0.0f, kPagerY - 150.0f}, {270.0f, 50.0f}),
                       UiBuilder::Circle(Color::FromHex(0x05070F, 0.35f)));

  platform::Image* view = UiBuilder::MakeImage(middle, "scroll", Layout::Centered(stage, {720.0f, kPagerHeight}), UiBuilder::Box(Color::Clear()));
  // The clear face takes the presses that start a drag of the pages.
  view->raycastTarget = true;
  GameObject& pager = view->GetGameObject();
  pager.AddComponent<platform::RectMask>();
  GameObject* content = UiBuilder::MakeRect(pager, "Content", Layout::Centered({}, {kPageWidth, kPagerHeight}));
  auto* snap = pager.AddComponent<platform::ScrollSnap>();
  snap->content = content->GetComponent<platform::RectTransform>();
  snap->pageWidth = kPageWidth;
  snap->pageSpacing = 0.0f;
  // A page wakes as its edge reaches the view and sleeps beyond that, so only the pages
  // in sight (and about to be) pose and draw their drills.
  snap->visiblePageSteps = 0.5f;
  shop.scroll = snap;

  for (int i = 0; i < SkinCV::SkinFullCount; ++i) {
    GameObject* page = UiBuilder::MakeRect(*content, "Skin" + std::to_string(i),
                                           Layout::Centered({kPageWidth * static_cast<float>(i), 0.0f}, {kPageWidth, kPagerHeight}));
    auto* container = page->AddComponent<SkUIContainer>();
    GameObject* item = UiBuilder::MakeRect(*page, "Tf_Item", Layout::Centered({0.0f, container->defaultItemY}, {160.0f, 160.0f}));
    container->Tf_Item = item;
    // A pale disc behind each drill, growing with it: the dimmed drills of skins not owned
    // then read as greyed out rather than as drills lost in the night sky.
    UiBuilder::MakeImage(*item, "Backing", Layout::Centered({}, {kBackingSize, kBackingSize}), UiBuilder::Circle(kBacking));
    GameObject* drill = UiBuilder::MakeRect(*item, "Preview", Layout::Centered({0.0f, kDrillMiddleBelowOrigin * kPreviewScale},
                                                                                {120.0f, 120.0f}));
    drill->GetTransform().SetLocalScale({kPreviewScale, kPreviewScale, 1.0f});
    shop.skinGraphics.push_back(drill->AddComponent<platform::SkeletonAnimation>(DrillSkeletonData()));
  }

  // Step buttons over the pager's edges, one page at a time.
  const platform::Ref<platform::ScrollSnap> pagerRef(snap);
  for (const bool left : {true, false}) {
    const float x = left ? -318.0f : 318.0f;
    const int step = left ? -1 : 1;
    platform::Button* button = UiBuilder::MakeButton(middle, left ? "PageLeft" : "PageRight",
                                                     Layout::Centered({x, kPagerY}, {64.0f, 110.0f}),
                                                     UiBuilder::Rounded(ui::kGlass, 24.0f), [pagerRef, step] {
                                                       if (platform::ScrollSnap* live = pagerRef.Get()) {
                                                         live->GoToScreen(live->CurrentPage() + step);
                                                       }
                                                     });
    ui::PointerIcon(button->GetGameObject(), "Arrow", Layout::Centered({left ? -3.0f : 3.0f, 0.0f}, {26.0f, 40.0f}),
                    Color::White(), left);
    (left ? shop.Go_PageLeft : shop.Go_PageRight) = &button->GetGameObject();
    // Keys turn the pages with Left and Right themselves; the focus stays on the actions.
    button->focusable = false;
  }
}

// [SECTION] Action areas

GameObject* ActionArea(GameObject& middle, const char* name) {
  GameObject* area = UiBuilder::MakeRect(middle, name, Layout::Centered({0.0f, kActionY}, kActionSize));
  area->SetActive(false);
  return area;
}

void BuildActions(GameObject& middle, SkinUI& shop) {
  ui::LabelStyle name = ui::OverWorld(48.0f);
  shop.Text_Name = UiBuilder::MakeLabel(middle, "Text_Name", "", Layout::Centered({0.0f, kNameY}, {640.0f, 72.0f}), name);

  GameObject* buy = ActionArea(middle, "Go_BuyUI");
  shop.Go_BuyUI = buy;
  platform::Button* buyButton = ui::RaisedButton(*buy, "BuySkin", Layout::Filling(), ui::kPrimary, ui::kPrimaryTop, "", 0.0f,
                                                 ui::Calls(&shop, &SkinUI::BuySkin));
  buyButton->mainAction = true;
  // "Buy", then the price after its coin.
  GameObject& buyFace = buyButton->GetGameObject();
  ui::LabelStyle buyCaption = ui::Type(46.0f, true, Color::White());
  buyCaption.outlineWidth = 2.0f;
  buyCaption.outlineColor = Color::FromHex(0x7A3208, 0.6f);
  UiBuilder::MakeCaption(buyFace, "Caption", "UI_Label_Buy", Layout::Centered({-92.0f, 0.0f}, {180.0f, 90.0f}), buyCaption);
  ui::CoinIcon(buyFace, "CoinIcon", Layout::Centered({24.0f, 0.0f}, {54.0f, 54.0f}));
  ui::LabelStyle price = buyCaption;
  price.fontSize = 52.0f;
  price.alignment = TextAnchor::MiddleLeft;
  shop.Text_Price = UiBuilder::MakeLabel(buyFace, "Text_Price", "", Layout::Centered({120.0f, 0.0f}, {120.0f, 90.0f}), price);

  GameObject* equip = ActionArea(middle, "Go_NotEquipUI");
  shop.Go_NotEquipUI = equip;
  ui::RaisedButton(*equip, "EquipSkin", Layout::Filling(), ui::kVideo, ui::kVideoTop, "UI_Label_Equip", 52.0f,
                   ui::Calls(&shop, &SkinUI::EquipSkin))
      ->mainAction = true;

  GameObject* equipped = ActionArea(middle, "Go_EquiedUI");
  shop.Go_EquiedUI = equipped;
  UiBuilder::MakeImage(*equipped, "Pill", Layout::Filling(), UiBuilder::Rounded(ui::kGlass, kActionSize.y * 0.5f));
  ui::CheckDiscIcon(*equipped, "Check", Layout::Centered({-130.0f, 0.0f}, {66.0f, 66.0f}), ui::kOn, Color::White());
  UiBuilder::MakeCaption(*equipped, "Caption", "UI_Label_Equipped", Layout::Centered({36.0f, 0.0f}, {250.0f, 90.0f}),
                         ui::OverWorld(44.0f));

  ui::LabelStyle condition = ui::OverWorld(34.0f);
  condition.color = Color::FromHex(0xFFE6A8);
  condition.wrap = true;
  shop.Text_MissionClearCondition = UiBuilder::MakeLabel(middle, "Text_MissionClearCondition", "",
                                                         Layout::Centered({0.0f, kActionY}, {660.0f, 140.0f}), condition);
  shop.Text_MissionClearCondition->GetGameObject().SetActive(false);
}

}  // namespace

// [SECTION] Screen

SkinUI* BuildSkinShop(GameObject& canvas) {
  GameObject* screen = UiBuilder::MakeRect(canvas, "SkinUI", Layout::Filling());
  auto* shop = screen->AddComponent<SkinUI>();
  // The shop hides the shaft behind a night sky of its own, and nothing under it takes a press.
  platform::ShapeStyle sky = UiBuilder::Box(kSkyBottom);
  sky.gradient = true;
  sky.gradientTop = kSkyTop;
  UiBuilder::MakeImage(*screen, "Backdrop", Layout::Filling(), sky)->raycastTarget = true;

  GameObject* safe = UiBuilder::MakeRect(*screen, "SafeArea", Layout::Filling());
  safe->AddComponent<SafeAreaController>();
  BuildTopBar(*safe, *shop);
  GameObject* middle = UiBuilder::MakeRect(*safe, "Middle", Layout::Centered(kMiddleAt, kMiddleSize));
  middle->AddComponent<PadScaler>()->scale = kPadMiddleScale;
  BuildPager(*middle, *shop);
  BuildActions(*middle, *shop);
  screen->SetActive(false);
  return shop;
}

}  // namespace deepdrill

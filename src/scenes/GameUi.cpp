#include "scenes/GameUi.h"

#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/UiBuilder.h"
#include "scenes/UiHud.h"
#include "scenes/UiLevelClear.h"
#include "scenes/UiMissionScreen.h"
#include "scenes/UiPopupTemplates.h"
#include "scenes/UiResultScreen.h"
#include "scenes/UiSaveFailNotice.h"
#include "scenes/UiSkinShop.h"
#include "scenes/UiStartScreen.h"
#include "ui/UIManager.h"

namespace deepdrill {

namespace {

using platform::Color;
using platform::GameObject;
using platform::UiBuilder;
using Layout = platform::UiBuilder::Layout;

constexpr float kBannerHeight = 110.0f;

}  // namespace

UIManager* BuildGameUi() {
  GameObject* canvas = UiBuilder::MakeCanvas("Canvas");
  platform::RectTransform& canvasRect = *canvas->GetComponent<platform::RectTransform>();
  auto* manager = canvas->AddComponent<UIManager>();
  manager->Tf_Canvas = canvas;

  // Drawn in this order: the screens, the level-clear overlay, the popups, the notice of a
  // failed save, then the cover.
  manager->startUI = BuildStartScreen(*canvas);
  manager->gameUI = BuildHud(*canvas, canvasRect);
  manager->retryUI = BuildResultScreen(*canvas, canvasRect);
  manager->missionUI = BuildMissionScreen(*canvas);
  manager->skinUI = BuildSkinShop(*canvas);
  BuildLevelClear(*canvas, canvasRect, *manager);

  // The strip a banner ad would sit on; the game shows none, so it stays hidden.
  GameObject* bannerBack = &UiBuilder::MakeImage(*canvas, "Tf_BannerBack", Layout::Row(0.0f, 0.0f, kBannerHeight),
                                                 UiBuilder::Box(Color::FromHex(0x000000, 0.6f)))
                                ->GetGameObject();
  bannerBack->SetActive(false);
  manager->Tf_BannerBack = bannerBack;

  manager->Tf_PopupParent = UiBuilder::MakeRect(*canvas, "Tf_PopupParent", Layout::Filling());
  manager->messagePopupPrefab = MessagePopupTemplate();
  manager->optionPopupPrefab = OptionPopupTemplate();
  manager->getSkinPopupPrefab = GetSkinPopupTemplate();
  manager->starRatePopupPrefab = StarRatePopupTemplate();
  manager->pausePopupPrefab = PausePopupTemplate();
  BuildSaveFailNotice(*canvas);

  // Above the popups too: a fade covers the whole picture, and takes every press while shown.
  platform::Image* black = UiBuilder::MakeImage(*canvas, "black", Layout::Filling(), UiBuilder::Box(Color::White()));
  black->color = Color::Black();
  black->raycastTarget = true;
  black->GetGameObject().SetActive(false);
  manager->black = black;
  return manager;
}

}  // namespace deepdrill

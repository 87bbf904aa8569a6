// Index
//   [SECTION] Entry and list
//   [SECTION] Confirmation and start
//   [SECTION] Exit

#include "ui/MissionUI.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "catalogue/MissionCV.h"
#include "game/DigGameManager.h"
#include "game/Setting.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Ease.h"
#include "platform/Format.h"
#include "platform/Localization.h"
#include "platform/RectTransform.h"
#include "platform/Screen.h"
#include "platform/Tweens.h"
#include "playfield/CameraManager.h"
#include "services/ExternalFunctions.h"
#include "ui/BackButtonManager.h"
#include "ui/UIManager.h"
#include "ui/UiActions.h"

namespace deepdrill {

namespace {

using ui::PlayClick;
using ui::SetShown;

/// Height of the title above the screen's centre, in halves of the screen height below the
/// safe area's top.
constexpr float kTitleBelowSafeTopHalves = 1.25f;
/// World height the entry pan adds to the camera's target.
constexpr float kEntryCamLiftWorld = 3.44f;
constexpr float kEntryCamZ = -10.0f;

void BlockBackKey(bool blocked) {
  if (BackButtonManager* back = BackButtonManager::Instance()) back->BlockBackButton(blocked);
}

CameraManager* GameCamera() {
  DigGameManager* manager = DigGameManager::Instance();
  return manager != nullptr ? manager->camManager.Get() : nullptr;
}

float RectHeight(const platform::GameObject& go) {
  const auto* rect = go.GetComponent<platform::RectTransform>();
  return rect != nullptr ? rect->Size().y : 0.0f;
}

}  // namespace

std::span<const platform::NamedOperation> MissionUI::Operations() const {
  static const std::array<platform::NamedOperation, 1> kOperations = {
      platform::Op<&MissionUI::ExitToMain>("ExitToMain"),
  };
  return kOperations;
}

platform::Color MissionUI::LevelColor(int index) const {
  if (levelColors.empty()) return platform::Color::White();
  const int band = std::clamp((index % 24) / 6, 0, static_cast<int>(levelColors.size()) - 1);
  return levelColors[static_cast<std::size_t>(band)];
}

// [SECTION] Entry and list

void MissionUI::Initialize(bool isAnimation) {
  if (isAnimation) {
    exiting_ = false;
    LayOutAndSlideIn();
    PanCameraUp();
    Zembra::ExternalFunctions::LogEventIfPresent("Mission_Enter");
  }

  // A mission due today unlocks before the tiles read the record.
  if (DigGameManager* manager = DigGameManager::Instance()) manager->CheckNewMission();
  for (std::size_t row = 0; row < containers.size(); ++row) {
    MissionUIContainer* container = containers[row].Get();
    if (container == nullptr) continue;
    const int first = static_cast<int>(row) * 3;
    container->Initialize(first, first + 1, first + 2, LevelColor(first), LevelColor(first + 1),
                          LevelColor(first + 2), textColor1, textColor2);
  }
}

float MissionUI::CanvasHeight() const {
  const platform::GameObject* root = UIManager::RootCanvasOf(GetGameObject());
  return root != nullptr ? RectHeight(*root) : platform::Canvas::ReferenceSize().y;
}

float MissionUI::OffScreenY() const {
  // The screen's height in pixels, taken as canvas units, clears the canvas on every screen
  // of at least 720 pixels across; a smaller one has fewer pixels than units, and the list
  // would start and end its slides half in sight.
  return -std::max(static_cast<float>(platform::Screen::Height()), CanvasHeight());
}

void MissionUI::OnScreenResize() {
  if (GetGameObject().ActiveInHierarchy() && Go_ListItem && Go_ListItem->ActiveSelf()) LayOut();
}

void MissionUI::LayOutAndSlideIn() {
  LayOut();
  slide_.Kill();
  if (Go_ListItem) Go_ListItem->GetTransform().SetLocalPosition({0.0f, OffScreenY(), 0.0f});
  SetShown(Go_BackBtn, true);
  SetShown(Go_ListItem, true);
  SetShown(Go_StartItem, false);

  if (BackButtonManager* back = BackButtonManager::Instance()) {
    back->BlockBackButton(true);
    back->Add(this, "ExitToMain");
  }

  if (!Go_ListItem) {
    BlockBackKey(false);
    return;
  }
  slide_ = platform::Tweens::LocalMoveTo(Go_ListItem->GetTransform(), {0.0f, 0.0f, 0.0f}, kSlideSec)
               .SetEase(platform::Ease::OutQuint)
               .OnComplete([] { BlockBackKey(false); });
}

void MissionUI::LayOut() {
  const float screenHeightPx = static_cast<float>(platform::Screen::Height());
  const float halfHeightPx = screenHeightPx * 0.5f;
  const float unitsPerPx = screenHeightPx > 0.0f ? CanvasHeight() / screenHeightPx : 0.0f;
  const platform::Rect safe = platform::Screen::SafeArea();
  const float bannerPx = Zembra::ExternalFunctions::Instance() != nullptr ? Zembra::ExternalFunctions::AdBannerHeight()
                                                                          : 0.0f;

  const float titleY = unitsPerPx * (safe.YMax() - kTitleBelowSafeTopHalves * halfHeightPx);
  if (Tf_Title) Tf_Title->GetTransform().SetLocalPosition({0.0f, titleY, 0.0f});

  const float listTop = titleY - kListBelowTitle;
  const float listBottom = unitsPerPx * (safe.y - halfHeightPx + bannerPx);
  const float listHeight = listTop - listBottom;
  if (scrollView) {
    scrollView->GetTransform().SetLocalPosition({0.0f, listTop - listHeight * 0.5f, 0.0f});
    if (auto* rect = scrollView->GetComponent<platform::RectTransform>()) {
      // Adding the difference keeps a rectangle stretched with its parent stretched; the
      // content hangs from the view's top edge, so it has to follow the new edge.
      const platform::Vector2 oldSize = rect->Size();
      rect->sizeDelta.y += listHeight - oldSize.y;
      rect->PropagateResize(oldSize);
    }
  }
}

void MissionUI::PanCameraUp() {
  CameraManager* camManager = GameCamera();
  if (camManager == nullptr) return;
  const platform::Camera* cam = platform::Camera::Main();
  if (cam == nullptr) cam = camManager->cam.Get();
  if (cam == nullptr) return;

  const float halfHeightPx = static_cast<float>(platform::Screen::Height()) * 0.5f;
  if (halfHeightPx <= 0.0f) return;
  const float centreWorldY = cam->ScreenToWorldPoint({0.0f, halfHeightPx, 0.0f}).y;
  const float safeTopRate = (halfHeightPx - platform::Screen::SafeArea().YMax() * 0.5f) / halfHeightPx;
  camManager->MoveCam({0.0f, safeTopRate * centreWorldY * 0.5f + kEntryCamLiftWorld, kEntryCamZ}, kSlideSec,
                      platform::Ease::OutQuint);
}

// [SECTION] Confirmation and start

void MissionUI::OpenMissionStartUI(int number) {
  // The tiles still take presses while the list slides out; a confirmation opened then
  // would outlive the screen and its Ok would hold the back key over the start screen.
  if (exiting_) return;
  PlayClick();
  Zembra::ExternalFunctions::LogEventIfPresent(platform::Format("Mission_Select_{0}", number));
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr) return;
  // A no is logged even when the screen went meanwhile; a yes only starts a screen still there.
  auto answered = [number, confirmed = platform::WhileAlive(this, &MissionUI::OnMissionConfirmed)](bool ok) mutable {
    if (!ok) {
      Zembra::ExternalFunctions::LogEventIfPresent(platform::Format("Mission_Cancel_{0}", number));
      return;
    }
    confirmed(number);
  };
  ui->CreateConfirmPopup(MissionCV::Title(number), MissionCV::Description(number),
                         platform::Localization::Term("UI_Confirm"), platform::Localization::Term("UI_Cancel"),
                         std::move(answered), true);
}

void MissionUI::OnMissionConfirmed(int number) {
  // A confirmation during the entry slide must not let the slide's end unblock the key:
  // it stays blocked from here until the run start blocks it again.
  slide_.Kill();
  if (BackButtonManager* back = BackButtonManager::Instance()) {
    back->Clear();
    back->BlockBackButton(true);
  }
  Setting::MissionFailNumber = -1;
  if (CameraManager* camManager = GameCamera()) camManager->FollowingTargetToMove(0.0f, platform::Ease::Linear);
  if (DigGameManager* manager = DigGameManager::Instance()) manager->SetHP_ToMapUI(MissionCV::GetMission(number).hp);
  SetShown(Go_BackBtn, false);
  SetShown(Go_ListItem, false);
  SetShown(Go_StartItem, true);
  SelectedMissionNumber = number;
  if (Text_StartMessage) Text_StartMessage->SetText(MissionCV::Description(number));
  Zembra::ExternalFunctions::LogEventIfPresent(platform::Format("Mission_Start_{0}", number));
}

void MissionUI::MissionStart() {
  if (DigGameManager* manager = DigGameManager::Instance()) {
    manager->GameStart(MissionCV::GetMission(SelectedMissionNumber));
  }
  if (UIManager* ui = UIManager::Instance()) ui->CloseMissionUI();
}

// [SECTION] Exit

void MissionUI::ExitToMain() {
  // A second press during the slide would pop a handler that is not this screen's.
  if (exiting_) return;
  exiting_ = true;
  PlayClick();
  if (BackButtonManager* back = BackButtonManager::Instance()) {
    back->BlockBackButton(true);
    back->Remove(1);
  }
  if (CameraManager* camManager = GameCamera()) camManager->FollowingTargetToMove(kSlideSec, platform::Ease::OutQuint);

  platform::Ref<MissionUI> self(this);
  auto leave = [self] {
    if (MissionUI* screen = self.Get()) screen->exiting_ = false;
    if (UIManager* ui = UIManager::Instance()) {
      ui->OpenStartUI();
      ui->CloseMissionUI();
    }
    BlockBackKey(false);
  };
  slide_.Kill();
  if (!Go_ListItem) {
    leave();
    return;
  }
  slide_ = platform::Tweens::LocalMoveYTo(Go_ListItem->GetTransform(), OffScreenY(), kSlideSec)
               .SetEase(platform::Ease::OutQuint)
               .OnComplete(std::move(leave));
}

}  // namespace deepdrill

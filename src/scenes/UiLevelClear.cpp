#include "scenes/UiLevelClear.h"

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "scenes/UiStyle.h"
#include "screen/ObjectResolutionUI.h"
#include "screen/ResolutionManager.h"
#include "ui/PunchScale.h"
#include "ui/UIManager.h"

namespace deepdrill {

namespace {

using platform::Color;
using platform::GameObject;
using platform::TextAnchor;
using platform::UiBuilder;
using ui::Layout;

// The message stands this far above the canvas's middle, clear of the drill's head and of
// its celebration jump where the camera frames it on the goal floor. A pad's close-up shows
// the drill larger and higher (its head rises to about 310 units above the middle), so
// there the message stands nearer the top.
constexpr float kMessageHeight = 430.0f;
constexpr float kPadMessageHeight = 378.0f;
// Room for two lines, though every message of the game fits one at this size; low enough
// to stay on a pad's shorter canvas at the pad's height.
constexpr platform::Vector2 kMessageSize{680.0f, 200.0f};
constexpr float kMessageFontSize = 80.0f;
constexpr platform::Vector2 kBonusSize{460.0f, 150.0f};
constexpr float kHintBelowBonus = 135.0f;
// Wide enough for the caption in either language at its size.
constexpr platform::Vector2 kHintPill{420.0f, 70.0f};

}  // namespace

void BuildLevelClear(GameObject& canvas, platform::RectTransform& canvasRect, UIManager& manager) {
  // Dims the shaft a little so the message stands out, and takes a tap anywhere.
  platform::Button* catcher = UiBuilder::MakeButton(canvas, "SceneResetAllaroundBtn", Layout::Filling(),
                                                    UiBuilder::Box(Color::FromHex(0x05080C, 0.35f)),
                                                    ui::Calls(&manager, &UIManager::GoFirstScene));
  catcher->transition = false;
  catcher->GetGameObject().SetActive(false);
  manager.SceneResetAllaroundBtn = catcher;

  ui::LabelStyle big = ui::OverWorld(kMessageFontSize);
  big.wrap = true;
  big.outlineWidth = 7.0f;
  big.outlineColor = Color::FromHex(0x4A1C02, 0.92f);
  big.color = Color::FromHex(0xFFF3D6);
  platform::Text* message =
      UiBuilder::MakeLabel(canvas, "Text_GameClear", "", Layout::Centered({0.0f, kMessageHeight}, kMessageSize), big);
  // Placed by the manager each time a level is cleared, never on its own, so a pad's
  // correction is applied once per scene.
  auto* place = message->GetGameObject().AddComponent<ObjectResolutionUI>();
  place->IsAutoResolute = false;
  place->canvas = &canvasRect;
  place->standard_coord = StandardCoord::MiddleCenter;
  place->objectLengthVector = kMessageSize;
  // The placement scales a pad's correction by the screen's ratio; given as the height it
  // must land on after that.
  const ResolutionManager* resolution = ResolutionManager::Instance();
  const bool pad = resolution != nullptr && resolution->IsPadSize() && resolution->sizeRateX() > 0.0f;
  place->CorrectionVector = {0.0f, pad ? kPadMessageHeight / resolution->sizeRateX() : kMessageHeight};
  message->GetGameObject().SetActive(false);
  manager.Text_GameClear = message;

  // Where the manager moves the button anyway, so the hint riding on it lands below it.
  const float bonusY = platform::Canvas::ReferenceSize().y * kBonusButtonHeightShare;
  platform::Button* bonus = ui::RaisedButton(canvas, "GetBonusRewardBtn", Layout::Centered({0.0f, bonusY}, kBonusSize), ui::kVideo,
                                             ui::kVideoTop, "", 0.0f, ui::Calls(&manager, &UIManager::ShowVideo));
  GameObject& bonusObject = bonus->GetGameObject();
  ui::VideoIcon(bonusObject, "VideoIcon", Layout::Centered({-158.0f, 0.0f}, {84.0f, 84.0f}), Color::White());
  ui::LabelStyle caption = ui::Type(34.0f, true, Color::White());
  caption.outlineWidth = 2.0f;
  caption.outlineColor = Color::FromHex(0x0B5E37, 0.6f);
  UiBuilder::MakeCaption(bonusObject, "Caption", "UI_Label_BonusCoins", Layout::Centered({48.0f, 34.0f}, {300.0f, 50.0f}), caption);
  ui::CoinIcon(bonusObject, "Coin", Layout::Centered({-24.0f, -28.0f}, {50.0f, 50.0f}));
  ui::LabelStyle count = ui::Type(58.0f, true, ui::kGold, TextAnchor::MiddleLeft);
  count.outlineWidth = 3.0f;
  count.outlineColor = Color::FromHex(0x0B5E37, 0.8f);
  manager.Text_BonusCount =
      UiBuilder::MakeLabel(bonusObject, "Text_BonusCount", "", Layout::Centered({100.0f, -28.0f}, {160.0f, 70.0f}), count);
  auto* beat = bonusObject.AddComponent<PunchScale>();
  beat->IsRepeat = true;
  beat->startDelay = 0.8f;
  beat->RepeatWaitTime = 2;
  beat->punch = {0.07f, 0.07f, 0.0f};
  beat->duration = 0.5f;
  beat->vibrato = 4;
  bonusObject.SetActive(false);
  manager.GetBonusRewardBtn = bonus;

  GameObject* hint = ui::CaptionPill(canvas, "Go_TapToContinueMsg", "UI_Label_TapToContinue",
                                     Layout::Centered({0.0f, bonusY - kHintBelowBonus}, kHintPill), 42.0f);
  hint->SetActive(false);
  manager.Go_TapToContinueMsg = hint;
  // Keys go on from the level clear as a tap does; the ring shows on the hint that says so.
  catcher->focusFrame = hint->GetComponent<platform::RectTransform>();
  catcher->mainAction = true;
}

}  // namespace deepdrill

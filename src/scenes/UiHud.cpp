#include "scenes/UiHud.h"

#include <cmath>
#include <memory>
#include <string>

#include "game/DigGameTimer.h"
#include "platform/Animator.h"
#include "platform/AnimatorController.h"
#include "platform/CanvasGroup.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "scenes/UiStyle.h"
#include "screen/ObjectResolutionUI.h"
#include "screen/PadUIScaler.h"
#include "screen/SafeAreaController.h"
#include "ui/GameUI.h"
#include "ui/MissionGameUI.h"
#include "ui/ProgressBarUI.h"

namespace deepdrill {

namespace {

using platform::Color;
using platform::GameObject;
using platform::Mathf::kPi;
using platform::TextAnchor;
using platform::UiBuilder;
using platform::Vector2;
using ui::Layout;

// The warning never fades out completely between beats, so it reads as one steady alarm.
constexpr float kAlertAlphaLow = 0.35f;
constexpr float kAlertDepth = 110.0f;     // how far the glow reaches in from the edge
constexpr float kAlertEdgeAlpha = 0.55f;  // its strength at the edge
constexpr int kAlertSideBands = 8;
constexpr Vector2 kAlertPill{290.0f, 84.0f};  // the heart and the caption side by side

platform::ShapeStyle ShadedBox(Color bottom, Color top) {
  platform::ShapeStyle style = UiBuilder::Box(bottom);
  style.gradient = true;
  style.gradientTop = top;
  return style;
}

// The bar from this level's number to the next one's.
constexpr float kBarWidth = 488.0f;
constexpr float kLevelDiscX = 282.0f;
constexpr float kLevelDisc = 84.0f;
constexpr float kLevelNumberSize = 34.0f;  // four digits still fit the disc
constexpr Color kWaitDisc = Color::FromHex(0x4A5462);
constexpr Color kWaitNumber = Color::FromHex(0xC9D1DB);
constexpr Color kFillLow = Color::FromHex(0xF26A14);
constexpr Color kFillHigh = Color::FromHex(0xFFC83D);

// The bar and the score under it, from the top of the safe area; on a pad both shrink by
// the height of a 3:4 canvas over the phone's (960 / 1280).
constexpr float kHudTopWidth = 720.0f;
constexpr float kHudTopHeight = 252.0f;
constexpr float kHudTopPadScale = 0.75f;

// The mission line and the countdown sit as two pills at the top corners.
constexpr Vector2 kPill{270.0f, 80.0f};
constexpr float kPillTopGap = 40.0f;

void BuildHPAlert(GameObject& screen, GameUI& hud) {
  GameObject* alert = UiBuilder::MakeRect(screen, "Go_HPAlert", Layout::Filling());
  alert->AddComponent<platform::CanvasGroup>()->blocksRaycasts = false;
  // A red glow on the screen's rim: shaded strips along the top and the bottom, and on the
  // sides nested strips whose overlap deepens towards the edge. Strips, not full-screen
  // rings, so the glow costs the renderer only the rim it paints.
  const Color red{ui::kAlert.r, ui::kAlert.g, ui::kAlert.b, kAlertEdgeAlpha};
  const Color none{ui::kAlert.r, ui::kAlert.g, ui::kAlert.b, 0.0f};
  UiBuilder::MakeImage(*alert, "GlowTop", Layout::Row(1.0f, 0.0f, kAlertDepth), ShadedBox(none, red));
  UiBuilder::MakeImage(*alert, "GlowBottom", Layout::Row(0.0f, 0.0f, kAlertDepth), ShadedBox(red, none));
  for (int band = 1; band <= kAlertSideBands; ++band) {
    const float width = kAlertDepth * static_cast<float>(band) / kAlertSideBands;
    // Stacked, the bands add up to the edge strength of the top and bottom strips.
    const float bandAlpha = 1.0f - std::pow(1.0f - kAlertEdgeAlpha, 1.0f / kAlertSideBands);
    const Color step{red.r, red.g, red.b, bandAlpha};
    for (const float x : {0.0f, 1.0f}) {
      Layout side;
      side.anchorMin = {x, 0.0f};
      side.anchorMax = {x, 1.0f};
      side.pivot = {x, 0.5f};
      side.size = {width, 0.0f};
      UiBuilder::MakeImage(*alert, "GlowSide", side, UiBuilder::Box(step));
    }
  }
  // Low on the screen, clear of the drill the camera keeps in the upper half.
  // On a glass pill, so it reads over the blocks rising from below as well as over the rock.
  GameObject* badge = UiBuilder::MakeRect(*alert, "Badge", Layout::Pinned({0.5f, 0.0f}, {0.0f, 70.0f}, {400.0f, 100.0f}));
  UiBuilder::MakeImage(*badge, "Pill", Layout::Centered({}, kAlertPill), UiBuilder::Rounded(ui::kGlass, kAlertPill.y * 0.5f));
  ui::HeartIcon(*badge, "Heart", Layout::Centered({-92.0f, 0.0f}, {52.0f, 48.0f}), ui::kAlert);
  ui::LabelStyle caption = ui::OverWorld(38.0f, TextAnchor::MiddleLeft);
  caption.color = Color::FromHex(0xFFD6D6);
  UiBuilder::MakeCaption(*badge, "Caption", "UI_Label_LowHP", Layout::Centered({42.0f, 0.0f}, {170.0f, 60.0f}), caption);

  alert->AddComponent<platform::Animator>()->SetController(HPAlertController());
  hud.Go_HPAlert = alert;
  alert->SetActive(false);
}

ProgressBarUI* BuildProgress(GameObject& top, GameUI& hud) {
  GameObject* bar = UiBuilder::MakeRect(top, "Progress", Layout::Pinned({0.5f, 1.0f}, {0.0f, -36.0f}, {660.0f, kLevelDisc}));
  auto* progress = bar->AddComponent<ProgressBarUI>();
  progress->waitTextColor = kWaitNumber;
  progress->completeTextColor = Color::White();
  progress->waitProgressColor = kWaitDisc;
  progress->completeProgressColor = ui::kPrimary;

  UiBuilder::MakeShadow(*bar, Layout::Centered({}, {kBarWidth + 12.0f, 34.0f}), UiBuilder::Rounded(ui::kInk, 17.0f), 3.0f);
  UiBuilder::MakeImage(*bar, "Track", Layout::Centered({}, {kBarWidth + 12.0f, 34.0f}),
                       UiBuilder::Outlined(UiBuilder::Rounded(ui::kGlass, 17.0f), 3.0f, Color{1, 1, 1, 0.35f}));
  platform::Image* fill = UiBuilder::MakeImage(*bar, "Fill", Layout::Centered({}, {kBarWidth, 22.0f}),
                                               UiBuilder::RoundedShaded(kFillLow, kFillHigh, 11.0f));
  fill->fillMethod = platform::FillMethod::Horizontal;
  fill->fillAmount = 0.0f;
  progress->mask = fill;

  const auto disc = [&](const char* name, float x, Color face) {
    const Layout at = Layout::Centered({x, 0.0f}, {kLevelDisc, kLevelDisc});
    UiBuilder::MakeShadow(*bar, at, UiBuilder::Circle(ui::kInk), 4.0f);
    UiBuilder::MakeImage(*bar, std::string(name) + "Rim", at, UiBuilder::Circle(Color::White()));
    return UiBuilder::MakeImage(*bar, name, Layout::Centered({x, 0.0f}, {kLevelDisc - 10.0f, kLevelDisc - 10.0f}),
                                UiBuilder::Circle(face));
  };
  disc("CurLevel", -kLevelDiscX, ui::kPrimary);
  hud.Text_CurLevel = UiBuilder::MakeLabel(*bar, "Text_CurLevel", "1", Layout::Centered({-kLevelDiscX, 0.0f}, {kLevelDisc, kLevelDisc}),
                                           ui::Type(kLevelNumberSize, true, Color::White()));
  platform::Image* next = disc("NextLevel", kLevelDiscX, Color::White());
  next->color = kWaitDisc;
  progress->nextLevelImage = next;
  platform::Text* nextNumber = UiBuilder::MakeLabel(*bar, "Text_NextLevel", "2",
                                                    Layout::Centered({kLevelDiscX, 0.0f}, {kLevelDisc, kLevelDisc}),
                                                    ui::Type(kLevelNumberSize, true, kWaitNumber));
  progress->nextLevelText = nextNumber;
  hud.Text_NextLevel = nextNumber;
  hud.Progress = progress;
  return progress;
}

void BuildTimer(GameObject& safe, GameUI& hud) {
  // Mirrors the mission line, which moves this far left when a countdown shows.
  GameObject* pill = &UiBuilder::MakeImage(safe, "Timer",
                                           Layout::Pinned({0.5f, 1.0f}, {GameUI::kMissionTextShiftForTimer, -kPillTopGap}, kPill),
                                           UiBuilder::Rounded(ui::kGlass, kPill.y * 0.5f))
                          ->GetGameObject();
  ui::ClockIcon(*pill, "Clock", Layout::Centered({-90.0f, 0.0f}, {44.0f, 44.0f}), Color::White());
  auto* timer = pill->AddComponent<DigGameTimer>();
  timer->txt = UiBuilder::MakeLabel(*pill, "Text", "00:00", Layout::Centered({25.0f, 0.0f}, {180.0f, kPill.y}), ui::OverWorld(44.0f));
  hud.timer = timer;
  pill->SetActive(false);
}

void BuildMissionLine(GameObject& screen, GameUI& hud, platform::RectTransform& canvasRect) {
  GameObject* pill = &UiBuilder::MakeImage(screen, "MissionText", Layout::Centered({}, kPill),
                                           UiBuilder::Rounded(ui::kGlass, kPill.y * 0.5f))
                          ->GetGameObject();
  auto* mission = pill->AddComponent<MissionGameUI>();
  mission->missionText = UiBuilder::MakeLabel(*pill, "Text", "", Layout::Filling(16.0f, 0.0f, 16.0f, 0.0f), ui::OverWorld(32.0f));
  // Placed at the top of the safe area by the HUD at each run start. The gap above the pill
  // counts into its length rather than its correction, which a pad would scale: the line
  // then stays level with the countdown beside it on every screen.
  auto* place = pill->AddComponent<ObjectResolutionUI>();
  place->IsAutoResolute = false;
  place->canvas = &canvasRect;
  place->standard_coord = StandardCoord::TopCenter;
  place->objectLengthVector = {kPill.x, kPill.y + 2.0f * kPillTopGap};
  hud.missionText = mission;
  pill->SetActive(false);
}

}  // namespace

platform::AnimatorController HPAlertController() {
  auto clip = std::make_shared<platform::AnimationClip>();
  clip->name = "HPAlertPulse";
  clip->lengthSec = kHPAlertBeatSec;
  clip->loop = true;
  clip->sampler = [](GameObject& root, float timeSec) {
    auto* group = root.GetComponent<platform::CanvasGroup>();
    if (group == nullptr) return;
    // Full at the start of each beat, faintest halfway through.
    const float wave = 0.5f + 0.5f * std::cos(2.0f * kPi * timeSec / kHPAlertBeatSec);
    group->alpha = kAlertAlphaLow + (1.0f - kAlertAlphaLow) * wave;
  };
  platform::AnimatorController controller;
  controller.AddState("Pulse", clip);
  return controller;
}

GameUI* BuildHud(GameObject& parent, platform::RectTransform& canvasRect) {
  GameObject* screen = UiBuilder::MakeRect(parent, "GameUI", Layout::Filling());
  auto* hud = screen->AddComponent<GameUI>();
  // Beneath everything else of the HUD, so the numbers stay crisp over the red glow.
  BuildHPAlert(*screen, *hud);

  GameObject* safe = UiBuilder::MakeRect(*screen, "SafeArea", Layout::Filling());
  safe->AddComponent<SafeAreaController>();
  // The bar and the score hang from the top as one. The camera keeps the drill at a share of
  // the screen's height, and a pad's canvas is shorter than a phone's for the same width:
  // shrunk on a pad, the two take the share of the height they take on a phone and stay
  // clear of the drill's hit points.
  GameObject* top = UiBuilder::MakeRect(*safe, "Top", Layout::Pinned({0.5f, 1.0f}, {}, {kHudTopWidth, kHudTopHeight}));
  auto* pad = top->AddComponent<PadUIScaler>();
  pad->canvas = &canvasRect;
  pad->scale = kHudTopPadScale;
  BuildProgress(*top, *hud);
  hud->Text_CurScore = UiBuilder::MakeLabel(*top, "Text_CurScore", "0",
                                            Layout::Pinned({0.5f, 1.0f}, {0.0f, -132.0f}, {640.0f, 120.0f}),
                                            ui::OverWorld(104.0f));
  BuildTimer(*safe, *hud);
  BuildMissionLine(*screen, *hud, canvasRect);

  screen->SetActive(false);
  return hud;
}

}  // namespace deepdrill

#include "scenes/UiResultScreen.h"

#include <vector>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/RectTransform.h"
#include "scenes/UiStyle.h"
#include "screen/PadUIScaler.h"
#include "ui/PunchScale.h"
#include "ui/ResultUI.h"

namespace deepdrill {

namespace {

using platform::Color;
using platform::GameObject;
using platform::TextAnchor;
using platform::UiBuilder;
using platform::Vector2;
using ui::Layout;

// A pad's canvas is shorter than a phone's by about this much.
constexpr float kPadScale = 0.75f;
// Wide enough for the caption in either language at its size.
constexpr platform::Vector2 kHintPill{380.0f, 64.0f};

// Each banner has a pair of shades for its vertical gradient; the plain name is the bottom one,
// from which Banner also derives its tails and caption outline.
constexpr Color kBannerBest = Color::FromHex(0xFFB526);
constexpr Color kBannerBestTop = Color::FromHex(0xFFD45C);
constexpr Color kBannerScore = Color::FromHex(0x3B82F0);
constexpr Color kBannerScoreTop = Color::FromHex(0x62A0FF);

// A ribbon across the top edge of the board, its caption bound to term.
GameObject* Banner(GameObject& board, const char* name, const char* term, Color bottom, Color top) {
  // Pinned by its own top edge, the 96-unit ribbon rises 42 units above the board and covers the
  // 54 below that edge.
  GameObject* banner = UiBuilder::MakeRect(board, name, Layout::Pinned({0.5f, 1.0f}, {0.0f, 42.0f}, {440.0f, 96.0f}));
  // Tails are made before the ribbon so that it covers their inner ends. At x = 215 a 90-wide tail
  // runs from 170 to 260, while the ribbon ends at 220, so 40 units show.
  const auto tail = [&](const char* tailName, float x, bool left) {
    // Corners are fractions of the tail's rectangle, listed in order around the outline. The fifth
    // point pulls the outer edge inwards: 0.35 of 90 cuts a notch 31.5 units deep, and the right
    // tail mirrors it at 0.65.
    const std::vector<Vector2> notch = left ? std::vector<Vector2>{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {0.35f, 0.5f}}
                                            : std::vector<Vector2>{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.65f, 0.5f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    UiBuilder::MakeImage(*banner, tailName, Layout::Centered({x, -16.0f}, {90.0f, 70.0f}),
                         UiBuilder::Polygon(Color{bottom.r * 0.7f, bottom.g * 0.7f, bottom.b * 0.7f, 1.0f}, notch));
  };
  tail("TailLeft", -215.0f, true);
  tail("TailRight", 215.0f, false);
  platform::Image* face = nullptr;
  GameObject* ribbon = ui::Raised(*banner, "Ribbon", Layout::Filling(), UiBuilder::RoundedShaded(bottom, top, 22.0f), 5.0f, &face);
  ui::LabelStyle caption = ui::Type(46.0f, true, Color::White());
  caption.outlineWidth = 3.0f;
  caption.outlineColor = Color{bottom.r * 0.55f, bottom.g * 0.55f, bottom.b * 0.55f, 0.8f};
  UiBuilder::MakeCaption(*ribbon, "Caption", term, Layout::Filling(16.0f, 4.0f, 16.0f, 4.0f), caption);
  return banner;
}

}  // namespace

ResultUI* BuildResultScreen(GameObject& parent, platform::RectTransform& canvasRect) {
  GameObject* screen = UiBuilder::MakeRect(parent, "ResultUI", Layout::Filling());
  auto* result = screen->AddComponent<ResultUI>();

  // Anywhere outside the buttons gives up, once giving up is allowed.
  platform::Button* catcher = UiBuilder::MakeButton(*screen, "GoFirstScene", Layout::Filling(), UiBuilder::Box(ui::kDim),
                                                    ui::Calls(result, &ResultUI::GoFirstScene));
  catcher->transition = false;

  // Everything but the catcher is laid out for a phone and shrinks as one on a pad.
  GameObject* content = UiBuilder::MakeRect(*screen, "Content", Layout::Filling());
  auto* pad = content->AddComponent<PadUIScaler>();
  pad->canvas = &canvasRect;
  pad->MyAnchorType = PadUIScaler::PadScaleAnchorType::Center;
  pad->scale = kPadScale;

  GameObject* board = ui::Panel(*content, "Tf_ScoreBoard", Layout::Centered({0.0f, 150.0f}, {580.0f, 500.0f}));
  result->Tf_ScoreBoard = board;
  result->Go_NewBestMessage = Banner(*board, "Go_NewBestMessage", "UI_Label_NewBest", kBannerBest, kBannerBestTop);
  result->Go_ScoreMessage = Banner(*board, "Go_ScoreMessage", "UI_Label_Score", kBannerScore, kBannerScoreTop);
  result->Text_CurScore = UiBuilder::MakeLabel(*board, "Text_CurScore", "0", Layout::Centered({0.0f, 50.0f}, {540.0f, 150.0f}),
                                               ui::Type(124.0f, true, ui::kInk));

  // The best score sits in a sunken strip with its caption above.
  UiBuilder::MakeImage(*board, "BestWell", Layout::Centered({0.0f, -145.0f}, {500.0f, 150.0f}), UiBuilder::Rounded(ui::kWell, 26.0f));
  UiBuilder::MakeCaption(*board, "BestCaption", "UI_Label_BestScore", Layout::Centered({0.0f, -100.0f}, {460.0f, 44.0f}),
                         ui::Type(32.0f, true, ui::kInkSoft));
  // Icon and number share the strip so the screen can place the icon by the number.
  GameObject* best = UiBuilder::MakeRect(*board, "BestScore", Layout::Centered({0.0f, -160.0f}, {460.0f, 70.0f}));
  result->Tf_BestScoreIcon = &ui::CrownIcon(*best, "Tf_BestScoreIcon", Layout::Centered({-55.0f, 2.0f}, {42.0f, 35.0f}))->GetGameObject();
  result->Text_BestScore = UiBuilder::MakeLabel(*best, "Text_BestScore", "0", Layout::Centered({70.0f, 0.0f}, {360.0f, 70.0f}),
                                                ui::Type(44.0f, true, ui::kInk));

  platform::Button* video = ui::RaisedButton(*content, "Go_AdvertiseBtn", Layout::Centered({0.0f, -220.0f}, {460.0f, 128.0f}),
                                             ui::kVideo, ui::kVideoTop, "", 0.0f, ui::Calls(result, &ResultUI::ShowVideo));
  GameObject& videoObject = video->GetGameObject();
  ui::VideoIcon(videoObject, "VideoIcon", Layout::Centered({-160.0f, 0.0f}, {74.0f, 74.0f}), Color::White());
  ui::LabelStyle reviveCaption = ui::Type(52.0f, true, Color::White());
  reviveCaption.outlineWidth = 2.0f;
  reviveCaption.outlineColor = Color::FromHex(0x0B5E37, 0.6f);
  UiBuilder::MakeCaption(videoObject, "Caption", "UI_Label_Revive", Layout::Centered({45.0f, 0.0f}, {310.0f, 100.0f}), reviveCaption);
  auto* beat = videoObject.AddComponent<PunchScale>();
  beat->IsRepeat = true;
  beat->startDelay = 0.6f;
  beat->RepeatWaitTime = 2;
  beat->punch = {0.07f, 0.07f, 0.0f};
  beat->duration = 0.5f;
  beat->vibrato = 4;
  result->Go_AdvertiseBtn = &videoObject;
  video->mainAction = true;

  platform::Button* item = ui::RaisedButton(*content, "Tf_PurchseBtn", Layout::Centered({0.0f, -370.0f}, {460.0f, 110.0f}),
                                            ui::kPrimary, ui::kPrimaryTop, "", 0.0f, ui::Calls(result, &ResultUI::UseReviveItem));
  GameObject& itemObject = item->GetGameObject();
  ui::HeartIcon(itemObject, "ReviveIcon", Layout::Centered({-160.0f, 0.0f}, {62.0f, 56.0f}), Color::FromHex(0xFF5A6A));
  result->Text_ReviveItemCount = UiBuilder::MakeLabel(itemObject, "Text_ReviveItemCount", "",
                                                      Layout::Centered({-160.0f, -2.0f}, {62.0f, 56.0f}),
                                                      ui::Type(26.0f, true, Color::White()));
  ui::LabelStyle buyCaption = ui::Type(46.0f, true, Color::White());
  buyCaption.outlineWidth = 2.0f;
  buyCaption.outlineColor = Color::FromHex(0x7A3208, 0.6f);
  // The caption changes to "Use" once a pack is bought; the binding only rewrites it on a
  // change of language.
  result->Text_Buy = UiBuilder::MakeCaption(itemObject, "Text_Buy", "UI_Label_Buy",
                                            Layout::Centered({45.0f, 0.0f}, {310.0f, 90.0f}), buyCaption);
  result->Tf_PurchseBtn = &itemObject;

  GameObject* hint = ui::CaptionPill(*content, "Go_Taptocontinue", "UI_Label_TapToContinue",
                                     Layout::Centered({0.0f, -480.0f}, kHintPill), 38.0f);
  result->Go_Taptocontinue = hint;
  // Keys give up as a tap outside the buttons does; the ring shows on the hint that says so.
  catcher->focusFrame = hint->GetComponent<platform::RectTransform>();
  return result;
}

}  // namespace deepdrill

// Index
//   [SECTION] Shared parts
//   [SECTION] Message popup
//   [SECTION] Options popup
//   [SECTION] Get-skin popup
//   [SECTION] Rating popup
//   [SECTION] Pause popup

#include "scenes/UiPopupTemplates.h"

#include <string>

#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/LocalizedText.h"
#include "platform/RectTransform.h"
#include "platform/SkeletonAnimation.h"
#include "platform/Text.h"
#include "scenes/DrillRig.h"
#include "scenes/UiStyle.h"
#include "ui/PopupParent.h"
#include "ui/Popup_GetSkin.h"
#include "ui/Popup_Message.h"
#include "ui/Popup_Option.h"
#include "ui/Popup_Pause.h"
#include "ui/Popup_StarRate.h"

namespace deepdrill {

namespace {

using platform::Color;
using platform::GameObject;
using platform::TextAnchor;
using platform::UiBuilder;
using platform::Vector2;
using ui::Layout;

// [SECTION] Shared parts

// The popup's root covers its parent; the dim under the panel keeps presses from the
// screen beneath.
void PrepareRoot(GameObject& root, const char* name) {
  // Called first by each popup builder: the rectangle has to exist before anything is laid out
  // inside it, and the backdrop has to come before the panel to lie beneath it.
  root.SetName(name);
  auto* rect = root.AddComponent<platform::RectTransform>();
  rect->Stretch();
  ui::Backdrop(root);
}

// Everything a popup shows goes on the returned panel, and Layout::Centered offsets count from its
// middle. A panel 560 high therefore runs from 280 down to -280, the range to check when moving or
// adding a part.
GameObject* PopupPanel(GameObject& root, Vector2 size) {
  GameObject* panel = ui::Panel(root, "Panel", Layout::Centered({}, size));
  panel->AddComponent<PopupParent>();
  return panel;
}

// fromTopY is negative to hang the title below the panel's top edge: -44 puts its 70-unit band
// between 44 and 114 units down. The term decides whether the text is fixed by a localisation term
// or left for the popup to fill.
platform::Text* Title(GameObject& panel, float fromTopY, std::string term) {
  const Layout at = Layout::Pinned({0.5f, 1.0f}, {0.0f, fromTopY}, {520.0f, 70.0f});
  ui::LabelStyle style = ui::Type(48.0f, true, ui::kInk);
  // With no term the label stays empty and carries no localisation, so nothing competes with the
  // text set through the returned pointer.
  if (term.empty()) return UiBuilder::MakeLabel(panel, "Text_Title", "", at, style);
  return UiBuilder::MakeCaption(panel, "Title", std::move(term), at, style);
}

// A round close button in the panel's top right corner.
void CloseButton(GameObject& panel, std::string name, std::function<void()> onClick) {
  // Both offsets are negative because they pull the button inwards from the corner, 22 units from
  // each edge.
  platform::Button* close = UiBuilder::MakeButton(panel, std::move(name), Layout::Pinned({1.0f, 1.0f}, {-22.0f, -22.0f}, {72.0f, 72.0f}),
                                                  UiBuilder::Circle(ui::kSecondary), std::move(onClick));
  // An x of two crossed bars.
  for (float angle : {45.0f, -45.0f}) {
    // The bars are children of the button, so they follow it. A radius of 4.5 is half the 9-unit
    // thickness, which makes the ends fully round.
    platform::Image* bar = UiBuilder::MakeImage(close->GetGameObject(), "Cross", Layout::Centered({}, {40.0f, 9.0f}),
                                                UiBuilder::Rounded(ui::kInkSoft, 4.5f));
    bar->GetTransform().SetLocalRotation(platform::Quaternion::Euler(0.0f, 0.0f, angle));
  }
}

// [SECTION] Message popup

void BuildMessagePopup(GameObject& root) {
  PrepareRoot(root, "Popup_Message");
  // The component is added before the buttons because their callbacks are bound to this pointer.
  auto* popup = root.AddComponent<Popup_Message>();
  // From the top of the 560 panel: title 240 to 170, description 150 to -60, Ok -88 to -192,
  // Cancel -194 to -258. Ok and Cancel are just 2 units apart, so making either taller means
  // moving the other.
  GameObject* panel = PopupPanel(root, {600.0f, 560.0f});
  popup->Text_Title = Title(*panel, -40.0f, "");
  ui::LabelStyle body = ui::Type(34.0f, false, ui::kInkSoft);
  body.wrap = true;
  popup->Text_Description = UiBuilder::MakeLabel(*panel, "Text_Description", "", Layout::Centered({0.0f, 45.0f}, {520.0f, 210.0f}), body);
  // The button gets no caption of its own. The label is made separately below because the popup
  // needs a pointer to it, and the label has an outline.
  platform::Button* ok = ui::RaisedButton(*panel, "Ok", Layout::Centered({0.0f, -140.0f}, {420.0f, 104.0f}), ui::kPrimary,
                                          ui::kPrimaryTop, "", 0.0f, ui::Calls(popup, &Popup_Message::Ok));
  ok->mainAction = true;
  ui::LabelStyle okCaption = ui::Type(46.0f, true, Color::White());
  okCaption.outlineWidth = 2.0f;
  okCaption.outlineColor = Color::FromHex(0x7A3208, 0.6f);
  popup->Text_OkBtn = UiBuilder::MakeLabel(ok->GetGameObject(), "Text_OkBtn", "", Layout::Filling(12, 6, 12, 6), okCaption);
  // TextButton hands its label back through this pointer, so the fields below can be set only
  // after the call.
  platform::Text* cancelCaption = nullptr;
  platform::Button* cancel = ui::TextButton(*panel, "Cancel", Layout::Centered({0.0f, -226.0f}, {420.0f, 64.0f}), 34.0f,
                                            ui::Calls(popup, &Popup_Message::Cancel), &cancelCaption);
  popup->Text_CancelBtn = cancelCaption;
  popup->Go_CancelBtn = &cancel->GetGameObject();
}

// [SECTION] Options popup

struct OptionRow {
  // Serves both as the localisation term and as the name of the caption's object.
  const char* captionTerm;
  const char* onName;   // the "on" element, shown while the option is on; a press turns it off
  const char* offName;  // the "off" element, shown while the option is off; a press turns it on
  // Bound with the state a press leads to, not the one shown: false for the "on" element, true for
  // the "off" one.
  void (Popup_Option::*setter)(bool);
  // Pointers to members let one loop fill a different pair of the popup's fields for each row.
  platform::Ref<GameObject> Popup_Option::*onField;
  platform::Ref<GameObject> Popup_Option::*offField;
};

void BuildOptionPopup(GameObject& root) {
  PrepareRoot(root, "Popup_Option");
  auto* popup = root.AddComponent<Popup_Option>();
  GameObject* panel = PopupPanel(root, {620.0f, 820.0f});
  Title(*panel, -44.0f, "UI_Label_Options");
  CloseButton(*panel, "Exit", ui::Calls(popup, &Popup_Option::Exit));

  // The popup puts the group in place when it starts.
  GameObject* group = UiBuilder::MakeRect(*panel, "Tf_OtherBtns", Layout::Centered({}, {560.0f, 520.0f}));
  popup->Tf_OtherBtns = group;

  // Rows appear from top to bottom in this order. A new option needs an entry here, plus a setter
  // and two object fields in Popup_Option.
  const OptionRow rows[] = {
      {"UI_Label_Sound", "OnSoundBtn", "OffSoundBtn", &Popup_Option::SetSound, &Popup_Option::Go_OnSoundBtn,
       &Popup_Option::Go_OffSoundBtn},
      {"UI_Label_Vibration", "OnVibrateBtn", "OffVibrateBtn", &Popup_Option::SetVibration, &Popup_Option::Go_OnVibrateBtn,
       &Popup_Option::Go_OffVibrateBtn},
      {"UI_Label_LowHPAlert", "OnAlertBtn", "OffAlertBtn", &Popup_Option::SetLowHPAlert, &Popup_Option::Go_OnAlertBtn,
       &Popup_Option::Go_OffAlertBtn},
  };
  // Rows are 100 high, so a step of 118 leaves gaps of 18. The three switches stand at 205, 87 and
  // -31 and the language row at -149. A fourth switch would push the language row to -267, past
  // the group's lower edge at -260.
  constexpr float kRowStep = 118.0f;
  constexpr float kFirstRowY = 205.0f;
  constexpr float kSwitchX = 185.0f;
  constexpr Vector2 kSwitch{160.0f, 78.0f};
  const ui::LabelStyle rowCaption = ui::Type(36.0f, true, ui::kInk, TextAnchor::MiddleLeft);
  // Starts as the exact constant, so the equality test for the first row holds on the first pass
  // and fails once the step has been subtracted.
  float y = kFirstRowY;
  for (const OptionRow& row : rows) {
    UiBuilder::MakeImage(*group, "Row", Layout::Centered({0.0f, y}, {560.0f, 100.0f}), UiBuilder::Rounded(ui::kWell, 24.0f));
    UiBuilder::MakeCaption(*group, row.captionTerm, row.captionTerm, Layout::Centered({-95.0f, y}, {330.0f, 90.0f}), rowCaption);
    // The two elements share one position and size, so switching between them looks like one
    // control changing state.
    platform::Button* on = ui::RaisedButton(*group, row.onName, Layout::Centered({kSwitchX, y}, kSwitch), ui::kOn,
                                            Color::FromHex(0x45CC85), "UI_Label_On", 34.0f,
                                            ui::Calls(popup, row.setter, false));
    platform::Button* off = ui::RaisedButton(*group, row.offName, Layout::Centered({kSwitchX, y}, kSwitch), Color::FromHex(0xAAB4C0),
                                             ui::kOff, "UI_Label_Off", 34.0f, ui::Calls(popup, row.setter, true));
    popup->*row.onField = &on->GetGameObject();
    popup->*row.offField = &off->GetGameObject();
    // Keys start on the first switch, whichever of its two shows.
    on->mainAction = off->mainAction = y == kFirstRowY;
    // After the last switch this leaves y at the language row's height, which the code below
    // relies on.
    y -= kRowStep;
  }

  // Language: both arrows toggle between the two languages.
  UiBuilder::MakeImage(*group, "Row", Layout::Centered({0.0f, y}, {560.0f, 100.0f}), UiBuilder::Rounded(ui::kWell, 24.0f));
  UiBuilder::MakeCaption(*group, "UI_Label_Language", "UI_Label_Language", Layout::Centered({-95.0f, y}, {330.0f, 90.0f}), rowCaption);
  // The arrows' centres fall at 77 and 253. Being 50 wide, they end at 102 and begin at 228, one
  // unit clear of the 124-wide language name, which spans 103 to 227. A wider name needs a larger
  // kArrowGap.
  constexpr float kLanguageX = 165.0f;
  constexpr float kArrowGap = 88.0f;
  UiBuilder::MakeCaption(*group, "UI_Label_CurrentLanguage", "UI_Label_CurrentLanguage",
                         Layout::Centered({kLanguageX, y}, {124.0f, 80.0f}), ui::Type(32.0f, true, ui::kPrimary));
  // Captures y by reference, so it must be called while y still holds the language row's height.
  // The left flag picks both the triangle and the argument given to SetLanguage.
  const auto arrow = [&](const char* name, float x, bool left) {
    platform::Button* button = UiBuilder::MakeButton(*group, name, Layout::Centered({x, y}, {50.0f, 68.0f}),
                                                     UiBuilder::Rounded(ui::kSecondary, 18.0f),
                                                     ui::Calls(popup, &Popup_Option::SetLanguage, left));
    // Corners are fractions of the image's rectangle: the tip sits halfway up, at x 0 for left and
    // x 1 for right.
    const std::vector<Vector2> points = left ? std::vector<Vector2>{{1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}}
                                             : std::vector<Vector2>{{0.0f, 0.0f}, {1.0f, 0.5f}, {0.0f, 1.0f}};
    UiBuilder::MakeImage(button->GetGameObject(), "Arrow", Layout::Centered({}, {22.0f, 30.0f}),
                         UiBuilder::Polygon(ui::kInkSoft, points));
  };
  arrow("SetLanguageLeft", kLanguageX - kArrowGap, true);
  arrow("SetLanguageRight", kLanguageX + kArrowGap, false);

  // Below the options: the best run of the ladder, played back (shown while there is one).
  platform::Button* watch = ui::RaisedButton(*panel, "WatchBestRun", Layout::Centered({0.0f, -282.0f}, {420.0f, 76.0f}),
                                             ui::kPrimary, ui::kPrimaryTop, "UI_Label_WatchBestRun", 32.0f,
                                             ui::Calls(popup, &Popup_Option::WatchBestRun));
  // A child of the panel rather than of the group, so it keeps its place when the popup moves the
  // group.
  popup->Go_WatchBestRunBtn = &watch->GetGameObject();

  popup->Text_Version = UiBuilder::MakeLabel(*panel, "Text_Version", "", Layout::Pinned({0.5f, 0.0f}, {0.0f, 28.0f}, {520.0f, 44.0f}),
                                             ui::Type(28.0f, false, ui::kInkSoft));
}

// [SECTION] Get-skin popup

// The rig stands about 1.2 world units tall with its origin 0.3 above its middle.
constexpr float kDrillPreviewScale = 220.0f;
// In the rig's own units, so it has to be multiplied by the preview scale before it is used as a
// panel offset.
constexpr float kDrillMiddleBelowOrigin = 0.3f;

void BuildGetSkinPopup(GameObject& root) {
  PrepareRoot(root, "Popup_GetSkin");
  auto* popup = root.AddComponent<Popup_GetSkin>();
  GameObject* panel = PopupPanel(root, {600.0f, 760.0f});
  Title(*panel, -44.0f, "UI_Label_GetSkinTitle");

  // Common centre of both glows and the drill; the sparkles and the texts have positions of their
  // own and don't follow it.
  const Vector2 stage{0.0f, 70.0f};
  UiBuilder::MakeImage(*panel, "Glow", Layout::Centered(stage, {400.0f, 400.0f}), UiBuilder::Circle(Color::FromHex(0xFFE6A8, 0.55f)));
  UiBuilder::MakeImage(*panel, "GlowCore", Layout::Centered(stage, {270.0f, 270.0f}), UiBuilder::Circle(Color::FromHex(0xFFD36B, 0.6f)));
  for (const Vector2 at : {Vector2{-170.0f, 200.0f}, Vector2{175.0f, 150.0f}, Vector2{-150.0f, -70.0f}, Vector2{160.0f, -40.0f}}) {
    ui::StarIcon(*panel, "Sparkle", Layout::Centered(at, {36.0f, 36.0f}), ui::kGold);
  }
  // Raises the origin so that the drill's middle, not its origin, lands on the stage: 0.3 * 220 =
  // 66, so the origin goes to 136 and the middle to 70. At about 1.2 * 220 = 264 units tall, the
  // drill just fits the 270-unit inner glow.
  GameObject* drill = UiBuilder::MakeRect(*panel, "Character", Layout::Centered({stage.x, stage.y + kDrillMiddleBelowOrigin * kDrillPreviewScale},
                                                                                {120.0f, 120.0f}));
  drill->GetTransform().SetLocalScale({kDrillPreviewScale, kDrillPreviewScale, 1.0f});
  // No skin or animation is chosen here; the popup receives the component to work with.
  popup->character = drill->AddComponent<platform::SkeletonAnimation>(DrillSkeletonData());

  ui::LabelStyle body = ui::Type(36.0f, true, ui::kInk);
  body.wrap = true;
  popup->Text_Description = UiBuilder::MakeLabel(*panel, "Text_Description", "", Layout::Centered({0.0f, -195.0f}, {520.0f, 110.0f}), body);
  // The one button on this panel, so dismissing the popup by a press depends on its callback.
  ui::RaisedButton(*panel, "Done", Layout::Centered({0.0f, -305.0f}, {400.0f, 100.0f}), ui::kPrimary, ui::kPrimaryTop,
                   "UI_Label_Ok", 46.0f, ui::Calls(popup, &Popup_GetSkin::Done))
      ->mainAction = true;
}

// [SECTION] Rating popup

void BuildStarRatePopup(GameObject& root) {
  PrepareRoot(root, "Popup_StarRate");
  auto* popup = root.AddComponent<Popup_StarRate>();
  GameObject* panel = PopupPanel(root, {600.0f, 620.0f});
  Title(*panel, -44.0f, "UI_Label_RateTitle");
  // Subtracting 2 centres the five stars: x runs -184, -92, 0, 92, 184, with 12 units between
  // neighbours. They are plain icons with no callback, so the number of stars isn't something the
  // player picks here.
  for (int i = 0; i < 5; ++i) {
    ui::StarIcon(*panel, "Star", Layout::Centered({(static_cast<float>(i) - 2.0f) * 92.0f, 130.0f}, {80.0f, 80.0f}), ui::kGold);
  }
  ui::LabelStyle body = ui::Type(34.0f, false, ui::kInkSoft);
  body.wrap = true;
  UiBuilder::MakeCaption(*panel, "Message", "UI_Label_RateMsg", Layout::Centered({0.0f, -5.0f}, {520.0f, 150.0f}), body);
  ui::RaisedButton(*panel, "GoPlayStore", Layout::Centered({0.0f, -160.0f}, {420.0f, 104.0f}), ui::kPrimary, ui::kPrimaryTop,
                   "UI_Label_RateNow", 46.0f, ui::Calls(popup, &Popup_StarRate::GoPlayStore))
      ->mainAction = true;
  platform::Text* later = nullptr;
  ui::TextButton(*panel, "Exit", Layout::Centered({0.0f, -250.0f}, {420.0f, 64.0f}), 34.0f,
                                          ui::Calls(popup, &Popup_StarRate::Exit), &later);
  // TextButton takes no term, so the localisation is attached to its label afterwards. This must
  // follow the call that fills the pointer, which is null until then.
  later->GetGameObject().AddComponent<platform::LocalizedText>()->SetTerm("UI_Label_Later");
}

// [SECTION] Pause popup

void BuildPausePopup(GameObject& root) {
  PrepareRoot(root, "Popup_Pause");
  auto* popup = root.AddComponent<Popup_Pause>();
  GameObject* panel = PopupPanel(root, {600.0f, 420.0f});
  Title(*panel, -44.0f, "UI_Label_Paused");
  // Resume is the main action, so keys start on it rather than on giving up the run.
  ui::RaisedButton(*panel, "Resume", Layout::Centered({0.0f, 0.0f}, {420.0f, 104.0f}), ui::kPrimary, ui::kPrimaryTop,
                   "UI_Label_Resume", 46.0f, ui::Calls(popup, &Popup_Pause::Resume))
      ->mainAction = true;
  platform::Text* giveUp = nullptr;
  ui::TextButton(*panel, "GiveUp", Layout::Centered({0.0f, -122.0f}, {420.0f, 64.0f}), 34.0f,
                 ui::Calls(popup, &Popup_Pause::GiveUp), &giveUp);
  giveUp->GetGameObject().AddComponent<platform::LocalizedText>()->SetTerm("UI_Label_GiveUp");
}

}  // namespace

// Each of these functions returns the builder itself, not a popup: nothing is created until the
// template is run on a root object, and each run adds a full set of components and children to
// that root.
platform::Template MessagePopupTemplate() { return BuildMessagePopup; }
platform::Template OptionPopupTemplate() { return BuildOptionPopup; }
platform::Template GetSkinPopupTemplate() { return BuildGetSkinPopup; }
platform::Template StarRatePopupTemplate() { return BuildStarRatePopup; }
platform::Template PausePopupTemplate() { return BuildPausePopup; }

}  // namespace deepdrill

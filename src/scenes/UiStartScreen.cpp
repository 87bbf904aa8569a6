#include "scenes/UiStartScreen.h"

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "online/GamecenterLeaderboardUI.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "scenes/UiIcons.h"
#include "scenes/UiStyle.h"
#include "screen/PadScaler.h"
#include "screen/SafeAreaController.h"
#include "ui/PunchScale.h"
#include "ui/StartUI.h"

namespace deepdrill {

namespace {

using platform::Color;
using platform::GameObject;
using platform::TextAnchor;
using platform::UiBuilder;
using platform::Vector2;
using ui::Layout;

// The play button stands between the missions and the skins buttons, all on one row.
constexpr float kButtonRowY = 250.0f;
constexpr Vector2 kPlaySize{300.0f, 130.0f};
constexpr Vector2 kSideButtonSize{160.0f, 130.0f};
constexpr float kSideButtonX = 260.0f;
constexpr Vector2 kBadgeSize{46.0f, 46.0f};

// The two groups of the screen, and how much they shrink on a pad.
constexpr float kTopGroupHeight = 480.0f;
constexpr float kBottomGroupHeight = 400.0f;
// The scores hang just under the title: the level line, then the best score.
constexpr float kLevelTop = 338.0f;
constexpr float kBestTop = 398.0f;
// A pad's camera shows the drill larger and higher, so the scores must keep above its head
// (the best-score row ends about 290 units below the top, the head starts about 345 below).
constexpr float kPadTopScale = 0.64f;
constexpr float kPadBottomScale = 0.8f;

// Accent colours of the two titles, one per background: warm for the earth set, cool for
// the crystal set.
struct TitleLook {
  Color word;
  Color accent;
  Color rim;
};
constexpr std::array<TitleLook, kStartTitleCount> kTitleLooks = {{
    {Color::White(), Color::FromHex(0xFF9A2E), Color::FromHex(0x5A2608)},
    {Color::White(), Color::FromHex(0x52D6F4), Color::FromHex(0x0E3550)},
}};

// Medal colours by index: the top player, the top 5 %, 10 %, 40 %, everyone else.
struct MedalLook {
  Color face;
  Color rim;
  Color ribbon;
};
constexpr std::array<MedalLook, 5> kMedalLooks = {{
    {Color::FromHex(0xFFD24A), Color::FromHex(0xC88A0E), Color::FromHex(0xE8413C)},
    {Color::FromHex(0xFFC83D), Color::FromHex(0xC58912), Color::FromHex(0x2F7CF6)},
    {Color::FromHex(0xD9E1EA), Color::FromHex(0x8E9BAA), Color::FromHex(0x2F7CF6)},
    {Color::FromHex(0xE2985A), Color::FromHex(0x99582A), Color::FromHex(0x2FB36E)},
    {Color::FromHex(0x9FB0C2), Color::FromHex(0x5E6E80), Color::FromHex(0x7A8797)},
}};

// The level and best-score labels take the background's score colour (dark on a bright sky,
// light on a dark one); a pale halo keeps either apart from what lies behind.
ui::LabelStyle Tinted(float fontSize) {
  ui::LabelStyle style = ui::Type(fontSize, true, Color::White());
  style.outlineWidth = 3.0f;
  style.outlineColor = Color{1.0f, 1.0f, 1.0f, 0.5f};
  return style;
}

GameObject* BuildTitle(GameObject& parent, int index) {
  const TitleLook& look = kTitleLooks[static_cast<std::size_t>(index)];
  GameObject* title = UiBuilder::MakeRect(parent, "Title" + std::to_string(index),
                                          Layout::Pinned({0.5f, 1.0f}, {0.0f, -80.0f}, {660.0f, 260.0f}));
  ui::LabelStyle word = ui::Type(120.0f, true, look.word);
  word.outlineWidth = 9.0f;
  word.outlineColor = look.rim;
  UiBuilder::MakeLabel(*title, "Deep", "DEEP", Layout::Centered({0.0f, 60.0f}, {660.0f, 130.0f}), word);
  ui::LabelStyle drill = word;
  drill.color = look.accent;
  UiBuilder::MakeLabel(*title, "Drill", "DRILL", Layout::Centered({0.0f, -60.0f}, {660.0f, 130.0f}), drill);
  return title;
}

GameObject* BuildMedal(GameObject& parent, int index, Vector2 at) {
  const MedalLook& look = kMedalLooks[static_cast<std::size_t>(index)];
  GameObject* medal = UiBuilder::MakeRect(parent, "Medal" + std::to_string(index), Layout::Centered(at, {80.0f, 80.0f}));
  // Two ribbon tails behind the disc.
  UiBuilder::MakeImage(*medal, "RibbonLeft", Layout::Centered({-14.0f, -26.0f}, {22.0f, 40.0f}),
                       UiBuilder::Polygon(look.ribbon, {{0.0f, 0.0f}, {0.5f, 0.25f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}));
  UiBuilder::MakeImage(*medal, "RibbonRight", Layout::Centered({14.0f, -26.0f}, {22.0f, 40.0f}),
                       UiBuilder::Polygon(look.ribbon, {{0.0f, 0.0f}, {0.5f, 0.25f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}));
  Layout disc = Layout::Centered({0.0f, 8.0f}, {64.0f, 64.0f});
  UiBuilder::MakeShadow(*medal, disc, UiBuilder::Circle(look.rim), 3.0f);
  UiBuilder::MakeImage(*medal, "Disc", disc, UiBuilder::Outlined(UiBuilder::Circle(look.face), 5.0f, look.rim));
  if (index == 0) {
    ui::CrownIcon(*medal, "Crown", Layout::Centered({0.0f, 8.0f}, {38.0f, 30.0f}), look.rim);
  } else {
    ui::StarIcon(*medal, "Star", Layout::Centered({0.0f, 8.0f}, {34.0f, 34.0f}), look.rim);
  }
  return medal;
}

// Face colours of the side buttons and the icon each carries.
struct SideLook {
  Color bottom;
  Color top;
  bool flag;  // the missions' flag, else the skins' shirt
};
constexpr SideLook kMissionsLook{Color::FromHex(0x2F7CF6), Color::FromHex(0x62A0FF), true};
constexpr SideLook kSkinsLook{Color::FromHex(0xA24FE8), Color::FromHex(0xC58AFF), false};

// A square button beside the play button: its icon over its caption, and a badge on its
// top right corner that the screen shows when there is news behind the button. Returns
// the badge.
GameObject* BuildSideButton(GameObject& parent, const char* name, float x, const SideLook& look, const char* captionTerm,
                            std::function<void()> onClick, const char* badgeName) {
  platform::Button* button = ui::RaisedButton(parent, name, Layout::Pinned({0.5f, 0.0f}, {x, kButtonRowY}, kSideButtonSize),
                                              look.bottom, look.top, "", 0.0f, std::move(onClick));
  GameObject& face = button->GetGameObject();
  const Layout icon = Layout::Centered({0.0f, 22.0f}, {64.0f, 58.0f});
  if (look.flag) {
    ui::FlagIcon(face, "Icon", icon, ui::kGold, Color::White());
  } else {
    ui::ShirtIcon(face, "Icon", icon, Color::White());
  }
  ui::LabelStyle caption = ui::Type(28.0f, true, Color::White());
  caption.outlineWidth = 2.0f;
  caption.outlineColor = Color{look.bottom.r * 0.6f, look.bottom.g * 0.6f, look.bottom.b * 0.6f, 0.6f};
  UiBuilder::MakeCaption(face, "Caption", captionTerm, Layout::Pinned({0.5f, 0.0f}, {0.0f, 10.0f}, {kSideButtonSize.x - 12.0f, 40.0f}),
                         caption);
  // Half over the corner, so it reads as sitting on the button.
  return ui::AlertBadge(face, badgeName, Layout::Pinned({1.0f, 1.0f}, {kBadgeSize.x * 0.3f, kBadgeSize.y * 0.3f}, kBadgeSize));
}

GamecenterLeaderboardUI* BuildLeaderboard(GameObject& parent) {
  GameObject* panel = UiBuilder::MakeRect(parent, "Leaderboard", Layout::Pinned({0.5f, 0.0f}, {0.0f, 70.0f}, {640.0f, 110.0f}));
  auto* board = panel->AddComponent<GamecenterLeaderboardUI>();

  // The rank face: the player's line on a glass pill.
  GameObject* mine = &UiBuilder::MakeImage(*panel, "Go_MyUI", Layout::Filling(), UiBuilder::Rounded(ui::kGlass, 55.0f))
                          ->GetGameObject();
  board->Go_MyUI = mine;
  board->Text_Rank = UiBuilder::MakeLabel(*mine, "Text_Rank", "", Layout::Centered({-60.0f, 18.0f}, {300.0f, 50.0f}),
                                          ui::OverWorld(36.0f, TextAnchor::MiddleLeft));
  board->Text_Name = UiBuilder::MakeLabel(*mine, "Text_Name", "", Layout::Centered({60.0f, -22.0f}, {160.0f, 40.0f}),
                                          ui::OverWorld(26.0f));
  board->Text_Score = UiBuilder::MakeLabel(*mine, "Text_Score", "", Layout::Centered({195.0f, 0.0f}, {220.0f, 64.0f}),
                                           ui::OverWorld(46.0f, TextAnchor::MiddleRight));
  // Shown by the panel once a rank has come in; until then the pill would be empty, and in
  // the first hour of the day it would sit on under the timer and after it.
  mine->SetActive(false);

  // The information part: medal at the pill's left end and the top-rate line under the rank.
  GameObject* info = UiBuilder::MakeRect(*panel, "Go_InfoUI", Layout::Filling());
  board->Go_InfoUI = info;
  const Vector2 medalAt{-262.0f, 0.0f};
  board->Go_GlowEffect = &UiBuilder::MakeImage(*info, "Go_GlowEffect", Layout::Centered(medalAt, {124.0f, 124.0f}),
                                               UiBuilder::Circle(Color::FromHex(0xFFE27A, 0.45f)))
                              ->GetGameObject();
  for (int i = 0; i < static_cast<int>(kMedalLooks.size()); ++i) board->Medals.push_back(BuildMedal(*info, i, medalAt));
  ui::LabelStyle rate = ui::OverWorld(28.0f, TextAnchor::MiddleLeft);
  rate.color = ui::kGold;
  board->Text_TopRate = UiBuilder::MakeLabel(*info, "Text_TopRate", "", Layout::Centered({-60.0f, -24.0f}, {300.0f, 40.0f}), rate);

  // The timer face of the first hour of the day.
  GameObject* timer = &UiBuilder::MakeImage(*panel, "Go_TimerUI", Layout::Filling(), UiBuilder::Rounded(ui::kGlass, 55.0f))
                           ->GetGameObject();
  board->Go_TimerUI = timer;
  ui::ClockIcon(*timer, "Clock", Layout::Centered({-262.0f, 0.0f}, {54.0f, 54.0f}), Color::White());
  UiBuilder::MakeCaption(*timer, "Caption", "UI_Label_RankingRefresh", Layout::Centered({-50.0f, 0.0f}, {360.0f, 50.0f}),
                         ui::OverWorld(30.0f, TextAnchor::MiddleLeft));
  board->Text_NextRefreshTimer = UiBuilder::MakeLabel(
      *timer, "Text_NextRefreshTimer", "", Layout::Centered({215.0f, 0.0f}, {190.0f, 64.0f}),
      ui::OverWorld(42.0f, TextAnchor::MiddleRight));
  // The panel shows the timer itself when the hour calls for it; one built showing would
  // count down, and past one o'clock load the rank, as soon as the screen shows, before
  // the panel is even set up to load it.
  timer->SetActive(false);

  // The platform's own leaderboards; the panel hides both when it starts.
  const auto platformButton = [&](const char* name, float x) {
    platform::Button* button = UiBuilder::MakeButton(*panel, name, Layout::Centered({x, 100.0f}, {80.0f, 80.0f}),
                                                     UiBuilder::Circle(ui::kPanel),
                                                     ui::Calls(board, &GamecenterLeaderboardUI::ShowLeaderboard));
    ui::CrownIcon(button->GetGameObject(), "Icon", Layout::Centered({}, {46.0f, 38.0f}), ui::kGoldDeep);
    return &button->GetGameObject();
  };
  board->Go_IOSBtn = platformButton("Go_IOSBtn", 220.0f);
  board->Go_AOSBtn = platformButton("Go_AOSBtn", 270.0f);
  return board;
}

}  // namespace

StartScreenFrame BuildStartScreenFrame(GameObject& parent) {
  StartScreenFrame frame;
  frame.safe = UiBuilder::MakeRect(parent, "SafeArea", Layout::Filling());
  frame.safe->AddComponent<SafeAreaController>();
  frame.top = UiBuilder::MakeRect(*frame.safe, "TopGroup", Layout::Pinned({0.5f, 1.0f}, {}, {720.0f, kTopGroupHeight}));
  frame.top->AddComponent<PadScaler>()->scale = kPadTopScale;
  frame.bottom =
      UiBuilder::MakeRect(*frame.safe, "BottomGroup", Layout::Pinned({0.5f, 0.0f}, {}, {720.0f, kBottomGroupHeight}));
  frame.bottom->AddComponent<PadScaler>()->scale = kPadBottomScale;
  return frame;
}

StartUI* BuildStartScreen(GameObject& parent) {
  GameObject* screen = UiBuilder::MakeRect(parent, "StartUI", Layout::Filling());
  auto* start = screen->AddComponent<StartUI>();
  // The titles and the scores hang from the top, the buttons and the ranking stand on the
  // bottom.
  const StartScreenFrame frame = BuildStartScreenFrame(*screen);
  GameObject* safe = frame.safe;
  GameObject* top = frame.top;
  GameObject* bottom = frame.bottom;

  for (int i = 0; i < kStartTitleCount; ++i) {
    GameObject* title = BuildTitle(*top, i);
    // The background shows its own title; the first stands until it does.
    title->SetActive(i == 0);
    start->Titles.push_back(title);
  }

  start->Text_Level_Score = UiBuilder::MakeLabel(*top, "Text_Level_Score", "",
                                                 Layout::Pinned({0.5f, 1.0f}, {0.0f, -kLevelTop}, {660.0f, 60.0f}),
                                                 Tinted(44.0f));
  // The icon and the number share a row so the screen can place the icon by the number.
  GameObject* best = UiBuilder::MakeRect(*top, "BestScore", Layout::Pinned({0.5f, 1.0f}, {0.0f, -kBestTop}, {560.0f, 56.0f}));
  start->BestScoreIcon = ui::CrownIcon(*best, "BestScoreIcon", Layout::Centered({-80.0f, 2.0f}, {46.0f, 38.0f}), Color::White());
  start->Text_BestScore = UiBuilder::MakeLabel(*best, "Text_BestScore", "", Layout::Centered({40.0f, 0.0f}, {400.0f, 56.0f}),
                                               Tinted(40.0f));

  platform::Button* options = UiBuilder::MakeButton(*safe, "OpenOptions",
                                                    Layout::Pinned({1.0f, 1.0f}, {-26.0f, -26.0f}, {92.0f, 92.0f}),
                                                    UiBuilder::Outlined(UiBuilder::Circle(ui::kPanel), 3.0f, ui::kPanelRim),
                                                    ui::Calls(start, &StartUI::OpenOptions));
  ui::GearIcon(options->GetGameObject(), "Gear", Layout::Centered({}, {56.0f, 56.0f}), ui::kInk, ui::kPanel);

  platform::Button* play = ui::RaisedButton(*bottom, "GameStart", Layout::Pinned({0.5f, 0.0f}, {0.0f, kButtonRowY}, kPlaySize),
                                            ui::kPrimary, ui::kPrimaryTop, "UI_Label_Start", 60.0f,
                                            ui::Calls(start, &StartUI::GameStart));
  play->mainAction = true;
  // A gentle beat now and then draws the eye to the one thing to press.
  auto* beat = play->GetGameObject().AddComponent<PunchScale>();
  beat->IsRepeat = true;
  beat->startDelay = 1.5f;
  beat->RepeatWaitTime = 3;
  beat->punch = {0.08f, 0.08f, 0.0f};
  beat->duration = 0.6f;
  beat->vibrato = 4;

  start->Go_NotClearMissionAlert = BuildSideButton(*bottom, "GoMissionModeUI", -kSideButtonX, kMissionsLook,
                                                   "UI_Label_Missions", ui::Calls(start, &StartUI::GoMissionModeUI),
                                                   "Go_NotClearMissionAlert");
  start->Go_NewSkinAlert = BuildSideButton(*bottom, "GoSkinSelectUI", kSideButtonX, kSkinsLook, "UI_Label_Skins",
                                           ui::Calls(start, &StartUI::GoSkinSelectUI), "Go_NewSkinAlert");

  start->leaderboardUI = BuildLeaderboard(*bottom);
  return start;
}

}  // namespace deepdrill

// Index
//   [SECTION] Measures and colours
//   [SECTION] Tiles and rows
//   [SECTION] List
//   [SECTION] Start panel
//   [SECTION] Screen

#include "scenes/UiMissionScreen.h"

#include <array>
#include <string>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/RectMask.h"
#include "platform/RectTransform.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"
#include "scenes/UiIcons.h"
#include "scenes/UiStartScreen.h"
#include "scenes/UiStyle.h"
#include "ui/MissionUI.h"
#include "ui/MissionUIContainer.h"
#include "ui/MissionUIItem.h"
#include "ui/PunchScale.h"

namespace deepdrill {

namespace {

using platform::Color;
using platform::GameObject;
using platform::UiBuilder;
using platform::Vector2;
using ui::Layout;

// [SECTION] Measures and colours

// The screen places the title and sizes the list for the safe area each time it opens, and
// the rows hang from the view's top edge, so the authored place is only where it waits.
constexpr Vector2 kTitleSize{480.0f, 104.0f};
constexpr float kAuthoredTitleY = 520.0f;
constexpr float kAuthoredListHeight = 800.0f;
constexpr float kBackX = -300.0f;  // from the title's centre, clear of its pill
constexpr float kBackSize = 92.0f;
constexpr float kListWidth = 680.0f;

constexpr float kTile = 196.0f;
constexpr float kTileGap = 22.0f;
constexpr float kRowStep = kTile + kTileGap;
constexpr float kContentPad = 22.0f;
constexpr float kContentHeight = kContentPad * 2.0f + kMissionRowCount * kTile + (kMissionRowCount - 1) * kTileGap;
constexpr float kStripHeight = 54.0f;
constexpr float kMarkY = -64.0f;  // the cleared marks and the countdown share the tile's foot

// Bands of six missions each, bright enough to stay apart from one another and from the
// grey tile when a locked tile halves them; the day caption is white on every band.
constexpr std::array<Color, 4> kBands = {Color::FromHex(0x2FB36E), Color::FromHex(0x2F86F0),
                                         Color::FromHex(0x9B5CF0), Color::FromHex(0xF0653B)};
constexpr Color kDayCaption = Color::White();
constexpr Color kNumber = ui::kInk;
// Nearly opaque, so the tiles stand on one calm colour whatever the sky shows.
constexpr Color kListBack = Color::FromHex(0x1E2736, 0.88f);

// [SECTION] Tiles and rows

MissionUIItem* BuildTile(GameObject& row, int index, float x) {
  const int number = index + 1;
  GameObject* tile = UiBuilder::MakeRect(row, "OpenMission" + std::to_string(number), Layout::Centered({x, 0.0f}, {kTile, kTile}));
  auto* item = tile->AddComponent<MissionUIItem>();
  item->MyIndex = index;

  const platform::ShapeStyle face = UiBuilder::Rounded(Color::White(), 28.0f);
  UiBuilder::MakeShadow(*tile, Layout::Filling(), face, ui::kShadowDrop * 0.6f);
  platform::Image* back = UiBuilder::MakeImage(*tile, "defaultBack", Layout::Filling(), face);
  back->raycastTarget = true;
  item->defaultBack = back;
  auto* button = tile->AddComponent<platform::Button>();
  button->targetGraphic = back;
  button->onClick = ui::Calls(item, &MissionUIItem::OpenMission);
  // Keys start on the list, at its first tile, rather than on the back button above it.
  button->mainAction = true;

  const Color band = kBands[static_cast<std::size_t>((index % 24) / 6)];
  platform::Image* strip = UiBuilder::MakeImage(*tile, "titleBack", Layout::Pinned({0.5f, 1.0f}, {0.0f, -8.0f}, {kTile - 16.0f, kStripHeight}),
                                                UiBuilder::Rounded(Color::White(), 20.0f));
  strip->color = band;
  item->titleBack = strip;
  ui::LabelStyle day = ui::Type(30.0f, true, kDayCaption);
  item->Text_Day = UiBuilder::MakeCaption(strip->GetGameObject(), "Text_Day", "UI_Label_Day", Layout::Filling(8.0f, 2.0f, 8.0f, 2.0f), day);

  item->Text_Number = UiBuilder::MakeLabel(*tile, "Text_Number", std::to_string(number),
                                           Layout::Centered({0.0f, 0.0f}, {kTile - 16.0f, 80.0f}), ui::Type(70.0f, true, kNumber));

  const Vector2 mark{44.0f, 44.0f};
  item->Go_ClearCheck = ui::CheckDiscIcon(*tile, "Go_ClearCheck", Layout::Centered({0.0f, kMarkY}, mark), ui::kOn, Color::White());
  item->Go_NotClearCheck = &UiBuilder::MakeImage(*tile, "Go_NotClearCheck", Layout::Centered({0.0f, kMarkY}, mark),
                                                 UiBuilder::Outlined(UiBuilder::Circle(ui::kWell), 5.0f, ui::kOff))
                                ->GetGameObject();
  item->Go_ClearCheck->SetActive(false);
  item->Go_NotClearCheck->SetActive(false);
  item->Text_NextOpenTimeCounter = UiBuilder::MakeLabel(*tile, "Text_NextOpenTimeCounter", "",
                                                        Layout::Centered({0.0f, kMarkY}, {kTile - 16.0f, 44.0f}),
                                                        ui::Type(30.0f, true, ui::kInk));
  return item;
}

MissionUIContainer* BuildRow(GameObject& content, int rowIndex) {
  GameObject* row = UiBuilder::MakeRect(content, "Row" + std::to_string(rowIndex + 1),
                                        Layout::Pinned({0.5f, 1.0f}, {0.0f, -(kContentPad + rowIndex * kRowStep)},
                                                       {kListWidth - 2.0f * kContentPad, kTile}));
  auto* container = row->AddComponent<MissionUIContainer>();
  const int first = rowIndex * kMissionTilesPerRow;
  container->item1 = BuildTile(*row, first, -kRowStep);
  container->item2 = BuildTile(*row, first + 1, 0.0f);
  container->item3 = BuildTile(*row, first + 2, kRowStep);
  return container;
}

// [SECTION] List

void BuildList(GameObject& screen, MissionUI& mission) {
  GameObject* list = UiBuilder::MakeRect(screen, "Go_ListItem", Layout::Filling());
  mission.Go_ListItem = list;

  GameObject* title = UiBuilder::MakeRect(*list, "Tf_Title", Layout::Centered({0.0f, kAuthoredTitleY}, kTitleSize));
  mission.Tf_Title = title;
  UiBuilder::MakeImage(*title, "Pill", Layout::Filling(), UiBuilder::Rounded(ui::kGlass, kTitleSize.y * 0.5f));
  UiBuilder::MakeCaption(*title, "Caption", "UI_Label_MissionListTitle", Layout::Filling(24.0f, 6.0f, 24.0f, 6.0f),
                         ui::OverWorld(50.0f));

  // The back button rides with the title, so the screen's placing of the title takes it
  // clear of a notch too.
  platform::Button* back = UiBuilder::MakeButton(*title, "Go_BackBtn", Layout::Centered({kBackX, 0.0f}, {kBackSize, kBackSize}),
                                                 UiBuilder::Outlined(UiBuilder::Circle(ui::kPanel), 3.0f, ui::kPanelRim),
                                                 ui::Calls(&mission, &MissionUI::ExitToMain));
  ui::BackArrowIcon(back->GetGameObject(), "Arrow", Layout::Centered({-2.0f, 0.0f}, {50.0f, 44.0f}), ui::kInk);
  mission.Go_BackBtn = &back->GetGameObject();

  const float authoredListY = kAuthoredTitleY - MissionUI::kListBelowTitle - kAuthoredListHeight * 0.5f;
  GameObject* view =
      UiBuilder::MakeRect(*list, "scrollView", Layout::Centered({0.0f, authoredListY}, {kListWidth, kAuthoredListHeight}));
  view->AddComponent<platform::RectMask>();
  mission.scrollView = view;
  // The glass under the tiles also takes the presses between them, so a drag that starts
  // in a gap still scrolls.
  platform::Image* glass = UiBuilder::MakeImage(*view, "ListBack", Layout::Filling(), UiBuilder::Rounded(kListBack, ui::kPanelRadius));
  glass->raycastTarget = true;
  GameObject* content = UiBuilder::MakeRect(*view, "Content", Layout::Pinned({0.5f, 1.0f}, {}, {kListWidth, kContentHeight}));
  auto* scroll = view->AddComponent<platform::ScrollRect>();
  scroll->content = content->GetComponent<platform::RectTransform>();
  for (int row = 0; row < kMissionRowCount; ++row) mission.containers.push_back(BuildRow(*content, row));
}

// [SECTION] Start panel

void BuildStartPanel(GameObject& screen, MissionUI& mission) {
  GameObject* panel = UiBuilder::MakeRect(screen, "Go_StartItem", Layout::Filling());
  mission.Go_StartItem = panel;
  // The panel itself carries the press, so whatever part of it the finger lands on (the
  // clear catcher over the whole screen, the card, the button) starts the run; the drill
  // stays in sight between the two groups.
  platform::Image* catcher = UiBuilder::MakeImage(*panel, "MissionStart", Layout::Filling(), UiBuilder::Box(Color::Clear()));
  catcher->raycastTarget = true;
  auto* press = panel->AddComponent<platform::Button>();
  press->targetGraphic = catcher;
  press->transition = false;
  press->onClick = ui::Calls(&mission, &MissionUI::MissionStart);

  // The start screen's frame, so the drill stays in view between the card and the button.
  const StartScreenFrame frame = BuildStartScreenFrame(*panel);
  GameObject* top = frame.top;
  GameObject* bottom = frame.bottom;

  GameObject* card = ui::Panel(*top, "Card", Layout::Pinned({0.5f, 1.0f}, {0.0f, -70.0f}, {640.0f, 290.0f}));
  ui::FlagIcon(*card, "Flag", Layout::Pinned({0.5f, 1.0f}, {0.0f, -22.0f}, {70.0f, 64.0f}), ui::kPrimary, ui::kInkSoft);
  ui::LabelStyle message = ui::Type(38.0f, true, ui::kInk);
  message.wrap = true;
  mission.Text_StartMessage = UiBuilder::MakeLabel(*card, "Text_StartMessage", "", Layout::Filling(36.0f, 24.0f, 36.0f, 96.0f), message);

  // Drawn as the start screen's main button, though the whole panel takes the press.
  platform::Image* face = nullptr;
  platform::ShapeStyle shaded = UiBuilder::Outlined(UiBuilder::RoundedShaded(ui::kPrimary, ui::kPrimaryTop, ui::kButtonRadius), 3.0f,
                                                    Color::FromHex(0xC65710));
  GameObject* go = ui::Raised(*bottom, "StartButton", Layout::Pinned({0.5f, 0.0f}, {0.0f, 250.0f}, {620.0f, 130.0f}), shaded,
                              ui::kShadowDrop, &face);
  ui::LabelStyle caption = ui::Type(40.0f, true, Color::White());
  caption.outlineWidth = 2.0f;
  caption.outlineColor = Color::FromHex(0x7A3208, 0.6f);
  UiBuilder::MakeCaption(*go, "Caption", "UI_Label_MissionStart", Layout::Filling(20.0f, 8.0f, 20.0f, 8.0f), caption);
  press->focusFrame = go->GetComponent<platform::RectTransform>();
  press->mainAction = true;
  auto* beat = go->AddComponent<PunchScale>();
  beat->IsRepeat = true;
  beat->startDelay = 1.0f;
  beat->RepeatWaitTime = 2;
  beat->punch = {0.06f, 0.06f, 0.0f};
  beat->duration = 0.5f;
  beat->vibrato = 4;
  panel->SetActive(false);
}

}  // namespace

// [SECTION] Screen

MissionUI* BuildMissionScreen(GameObject& canvas) {
  GameObject* screen = UiBuilder::MakeRect(canvas, "MissionUI", Layout::Filling());
  auto* mission = screen->AddComponent<MissionUI>();
  mission->levelColors.assign(kBands.begin(), kBands.end());
  mission->textColor1 = kDayCaption;
  mission->textColor2 = kNumber;
  BuildList(*screen, *mission);
  BuildStartPanel(*screen, *mission);
  screen->SetActive(false);
  return mission;
}

}  // namespace deepdrill

#include "scenes/UiSaveFailNotice.h"

#include "platform/Image.h"
#include "platform/UiBuilder.h"
#include "scenes/UiStyle.h"
#include "screen/SafeAreaController.h"
#include "ui/SaveFailNotice.h"

namespace deepdrill {

namespace {

using platform::Color;
using platform::GameObject;
using platform::UiBuilder;
using ui::Layout;

// Low on the screen, clear of the score and the level bar at the top; it takes no presses,
// so the thumb steering over it loses nothing.
constexpr platform::Vector2 kStripSize{660.0f, 124.0f};
constexpr float kStripAboveFoot = 36.0f;
constexpr float kCaptionSize = 30.0f;

}  // namespace

SaveFailNotice* BuildSaveFailNotice(GameObject& canvas) {
  GameObject* safe = UiBuilder::MakeRect(canvas, "SaveFailNotice", Layout::Filling());
  safe->AddComponent<SafeAreaController>();
  auto* notice = safe->AddComponent<SaveFailNotice>();

  platform::Image* strip =
      UiBuilder::MakeImage(*safe, "Tf_SaveFailNotice", Layout::Pinned({0.5f, 0.0f}, {0.0f, kStripAboveFoot}, kStripSize),
                           UiBuilder::Outlined(UiBuilder::Rounded(Color::FromHex(0x7A1010, 0.92f), 24.0f), 3.0f,
                                               ui::kAlert));
  ui::LabelStyle caption = ui::Type(kCaptionSize, true, Color::White());
  caption.wrap = true;
  UiBuilder::MakeCaption(strip->GetGameObject(), "Caption", "UI_Label_SaveFailed",
                         Layout::Filling(24.0f, 12.0f, 24.0f, 12.0f), caption);
  strip->GetGameObject().SetActive(false);
  notice->Tf_Notice = &strip->GetGameObject();
  return notice;
}

}  // namespace deepdrill

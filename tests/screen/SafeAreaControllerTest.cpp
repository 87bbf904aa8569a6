// Canvas rectangles shrunk to the safe area's share of the screen.

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "ScreenEngine.h"
#include "platform/Canvas.h"
#include "platform/RectTransform.h"
#include "platform/Screen.h"
#include "screen/SafeAreaController.h"

namespace deepdrill {
namespace {

using platform::Vector2;
using platform::Vector3;
using test::ScreenEngine;

// In canvas units. It absorbs the float rounding of the pixel shares, while the smallest change of
// size expected here, 42.67 units, is far above it.
constexpr float kTolerance = 1e-2f;

// The expected size is the panel's full size times the safe area's share of the screen, taken per
// axis. The fixed panel's 400 becomes 400 * 1005 / 1125 = 357.33, and its height keeps 300 because
// the area spans all 2436 pixels.
TEST(SafeAreaControllerTest, ShrinksToTheSafeAreasShareAndStaysInPlace) {
  struct Case {
    const char* name;
    platform::Rect safeArea;
    bool stretched;  // tied to the whole canvas, else a fixed 400 x 300
    Vector2 expectedSize;
  };
  // Screen 1125 x 2436: canvas 720 x 1559.04.
  const Case cases[] = {
      {"stretched panel under a notch and a home bar", {0, 102, 1125, 2202}, true, {720, 1559.04f * 2202 / 2436}},
      {"fixed panel with side insets", {60, 0, 1005, 2436}, false, {400.0f * 1005 / 1125, 300}},
      {"whole screen safe: no change", {0, 0, 1125, 2436}, true, {720, 1559.04f}},
  };
  for (const Case& c : cases) {
    ScreenEngine engine(1125, 2436);
    // Set before the controller is added: the checks run no frame, so the fit has to come out of
    // AddComponent itself.
    platform::Screen::SetSafeArea(c.safeArea);
    platform::GameObject* canvas = engine.Make("Canvas");
    canvas->AddComponent<platform::Canvas>();
    platform::GameObject* panel = engine.Make("Panel", canvas);
    auto* rect = panel->AddComponent<platform::RectTransform>();
    if (c.stretched) {
      rect->Stretch();
    } else {
      rect->sizeDelta = {400, 300};
    }
    // A place off the centre shows whether the fit moves the panel. The first case's insets are
    // uneven, 102 px at one end and 132 at the other (2436 - 102 - 2202), and the panel must still
    // not shift.
    panel->GetTransform().SetLocalPosition(Vector3{12.0f, -8.0f, 0.0f});
    auto* controller = panel->AddComponent<SafeAreaController>();
    // The test assigns no rectangle, so the controller has to have found the one on its own
    // object.
    EXPECT_EQ(controller->CanvasRect.Get(), rect) << c.name;
    EXPECT_NEAR(rect->Size().x, c.expectedSize.x, kTolerance) << c.name;
    EXPECT_NEAR(rect->Size().y, c.expectedSize.y, kTolerance) << c.name;
    // Compared exactly, unlike the sizes: the position has to be left alone, not worked out again
    // to nearly the same value.
    EXPECT_EQ(panel->GetTransform().LocalPosition(), (Vector3{12.0f, -8.0f, 0.0f})) << c.name;
  }
}

TEST(SafeAreaControllerTest, ChildrenTiedToTheEdgesMoveInWithThem) {
  // Screen 1125 x 2436 with a notch, a home bar and side insets: the stretched panel shrinks
  // about its centre, from 720 x 1559.04 to 643.2 x 1409.27 canvas units.
  ScreenEngine engine(1125, 2436);
  platform::Screen::SetSafeArea({60, 102, 1005, 2202});
  platform::GameObject* canvas = engine.Make("Canvas");
  canvas->AddComponent<platform::Canvas>();
  platform::GameObject* panel = engine.Make("Panel", canvas);
  panel->AddComponent<platform::RectTransform>()->Stretch();
  struct Child {
    const char* name;
    // With the pivot on the anchor's own edge, the offset runs from the panel's edge to the same
    // edge of the child, so the child's 200 x 80 size does not enter the expected numbers.
    Vector2 anchor;  // anchors and pivot together
    Vector2 offset;  // from the anchor, canvas units
  };
  const Child children[] = {
      {"TopBar", {0.5f, 1.0f}, {0.0f, -20.0f}},
      {"BottomLeftButton", {0.0f, 0.0f}, {30.0f, 40.0f}},
  };
  std::vector<platform::RectTransform*> rects;
  for (const Child& child : children) {
    auto* rect = engine.Make(child.name, panel)->AddComponent<platform::RectTransform>();
    rect->sizeDelta = {200, 80};
    rect->SetAnchorsAndPivot(child.anchor);
    rect->SetAnchoredPosition(child.offset);
    rects.push_back(rect);
  }

  // Added once the children are laid out, so the fit meets them in place and has to carry them
  // along.
  panel->AddComponent<SafeAreaController>();

  // Unchanged offsets alone would also pass if the panel had not shrunk at all; the local
  // positions checked after the loop rule that out.
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const Vector2 offset = rects[i]->AnchoredPosition();
    EXPECT_NEAR(offset.x, children[i].offset.x, kTolerance) << children[i].name << " keeps its offset from its edge";
    EXPECT_NEAR(offset.y, children[i].offset.y, kTolerance) << children[i].name << " keeps its offset from its edge";
  }
  // Seen from the panel's centre: the top bar 74.9 units lower, the button 38.4 further in.
  const Vector2 halfSize{720.0f * 1005 / 1125 * 0.5f, 1559.04f * 2202 / 2436 * 0.5f};
  // Half the shrunk height is 704.64, so the bar's top edge sits at 684.64 above the centre, where
  // the full canvas had 759.52.
  EXPECT_NEAR(rects[0]->GetTransform().LocalPosition().y, halfSize.y - 20.0f, kTolerance);
  EXPECT_NEAR(rects[1]->GetTransform().LocalPosition().x, -halfSize.x + 30.0f, kTolerance);
}

// Every fit has to start from the whole canvas. Were the shares applied to the size already
// shrunk, the second visit to the phone would not come back to 720 x 1200.
TEST(SafeAreaControllerTest, AResizeFitsTheNewSafeAreaFromTheWholeCanvasAgain) {
  ScreenEngine engine(1125, 2436);
  platform::Screen::SetSafeArea({60, 102, 1005, 2202});
  platform::GameObject* canvas = engine.Make("Canvas");
  canvas->AddComponent<platform::Canvas>();
  platform::GameObject* panel = engine.Make("Panel", canvas);
  auto* rect = panel->AddComponent<platform::RectTransform>();
  rect->Stretch();
  auto* bar = engine.Make("TopBar", panel)->AddComponent<platform::RectTransform>();
  bar->sizeDelta = {200, 80};
  bar->SetAnchorsAndPivot({0.5f, 1.0f});
  bar->SetAnchoredPosition({0.0f, -20.0f});
  panel->AddComponent<SafeAreaController>();
  engine.RunFrames(1);

  struct Case {
    const char* name;
    int widthPx, heightPx;
    platform::Rect safeArea;
    Vector2 expectedSize;
  };
  // 1080 x 1920: canvas 720 x 1280. 1536 x 2048: canvas 720 x 960.
  const Case cases[] = {
      {"a phone with a notch", 1080, 1920, {0, 60, 1080, 1800}, {720, 1200}},
      {"a whole pad", 1536, 2048, {0, 0, 1536, 2048}, {720, 960}},
      {"the same phone again", 1080, 1920, {0, 60, 1080, 1800}, {720, 1200}},
  };
  for (const Case& c : cases) {
    // Size and safe area are both in place before the frame runs, so that one frame fits a
    // matching pair; a safe area left from the former screen would give a wrong share.
    platform::Screen::SetSize(c.widthPx, c.heightPx);
    platform::Screen::SetSafeArea(c.safeArea);
    engine.RunFrames(1);
    EXPECT_NEAR(rect->Size().x, c.expectedSize.x, kTolerance) << c.name;
    EXPECT_NEAR(rect->Size().y, c.expectedSize.y, kTolerance) << c.name;
    // On the phone the half height is 600, so the bar is expected at 580; on the pad 480 gives
    // 460.
    EXPECT_NEAR(bar->GetTransform().LocalPosition().y, c.expectedSize.y * 0.5f - 20.0f, kTolerance)
        << c.name << ": the bar hangs from the new top edge";
  }
}

}  // namespace
}  // namespace deepdrill

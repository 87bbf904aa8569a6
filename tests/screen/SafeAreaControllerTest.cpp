// Canvas rectangles shrunk to the safe area's share of the screen.

#include <gtest/gtest.h>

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

constexpr float kTolerance = 1e-2f;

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
    panel->GetTransform().SetLocalPosition(Vector3{12.0f, -8.0f, 0.0f});
    auto* controller = panel->AddComponent<SafeAreaController>();
    EXPECT_EQ(controller->CanvasRect.Get(), rect) << c.name;
    EXPECT_NEAR(rect->Size().x, c.expectedSize.x, kTolerance) << c.name;
    EXPECT_NEAR(rect->Size().y, c.expectedSize.y, kTolerance) << c.name;
    EXPECT_EQ(panel->GetTransform().LocalPosition(), (Vector3{12.0f, -8.0f, 0.0f})) << c.name;
  }
}

}  // namespace
}  // namespace deepdrill

// Placing UI elements at canvas anchors on screens of every shape, with the safe area, the
// percent conversion and the pad correction.

#include <gtest/gtest.h>

#include <string>

#include "ScreenEngine.h"
#include "platform/Canvas.h"
#include "platform/RectTransform.h"
#include "platform/Screen.h"
#include "screen/ObjectResolutionUI.h"

namespace deepdrill {
namespace {

using platform::Vector2;
using platform::Vector3;
using test::ScreenEngine;

// Places one element on a canvas in a small engine of a given pixel size and compares its local
// position with values worked out by hand. MakeLayout builds the canvas and the element, the test
// then changes options on it, and the first frame does the placement, so options have to be set
// before RunFrames. ExpectAt checks the result. Each case creates its own ScreenEngine, because a
// placement can also rewrite the element's correction and must not affect the next case.
constexpr float kTolerance = 1e-3f;

// A canvas root with one element under it, both built before the first frame.
struct Layout {
  platform::RectTransform* canvas = nullptr;
  ObjectResolutionUI* element = nullptr;
};

Layout MakeLayout(ScreenEngine& engine, StandardCoord anchor, Vector2 length, Vector2 correction) {
  Layout layout;
  platform::GameObject* root = engine.Make("Canvas");
  root->AddComponent<platform::Canvas>();
  layout.canvas = root->GetComponent<platform::RectTransform>();
  platform::GameObject* item = engine.Make("Item", root);
  // A position no placement case expects. It shows whether the element was moved at all, and its
  // depth of 5 is what ExpectAt looks for afterwards.
  item->GetTransform().SetLocalPosition(Vector3{7.0f, 9.0f, 5.0f});
  layout.element = item->AddComponent<ObjectResolutionUI>();
  layout.element->canvas = layout.canvas;
  layout.element->standard_coord = anchor;
  layout.element->objectLengthVector = length;
  layout.element->CorrectionVector = correction;
  return layout;
}

// x and y are compared within kTolerance, but z must be exactly the authored 5, since placement
// has no reason to compute it.
void ExpectAt(const ObjectResolutionUI& element, Vector2 expected, const std::string& what) {
  const Vector3 at = element.GetTransform().LocalPosition();
  EXPECT_NEAR(at.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(at.y, expected.y, kTolerance) << what;
  EXPECT_EQ(at.z, 5.0f) << what << ": the depth stays";
}

TEST(ObjectResolutionUITest, EveryAnchorOnTheReferenceScreen) {
  // Canvas 720 x 1280; length (100, 60) and correction (20, 30) give v = (70, 60).
  struct Case {
    StandardCoord anchor;
    Vector2 expected;
  };
  // v is half the length plus the correction: (50 + 20, 30 + 30). The canvas edges are 360 and 640
  // from its centre, so TopLeft gives 70 - 360 = -290 and 640 - 60 = 580. On a centred axis the
  // length drops out and the correction alone remains, as in 20 for TopCenter and 30 for
  // MiddleLeft.
  const Case cases[] = {
      {StandardCoord::TopLeft, {-290, 580}},     {StandardCoord::TopCenter, {20, 580}},
      {StandardCoord::TopRight, {290, 580}},     {StandardCoord::MiddleLeft, {-290, 30}},
      {StandardCoord::MiddleRight, {290, 30}},   {StandardCoord::MiddleCenter, {20, 30}},
      {StandardCoord::BottomLeft, {-290, -580}}, {StandardCoord::BottomRight, {290, -580}},
      {StandardCoord::BottomCenter, {20, -580}},
  };
  for (const Case& c : cases) {
    const std::string name = "anchor " + std::to_string(static_cast<int>(c.anchor));
    ScreenEngine engine(720, 1280);
    engine.MakeManager();
    const Layout layout = MakeLayout(engine, c.anchor, {100, 60}, {20, 30});
    engine.RunFrames(1);
    ExpectAt(*layout.element, c.expected, name);
  }
}

// Edges move with the safe area: 640 x 0.921875 = 590 stands in for half the canvas height at both
// top and bottom, so top right ends at y = 590 - 70 = 520. On the pad the correction is scaled
// first, (20, 40) to (15, 30), giving v = (50 + 15, 30 + 30) = (65, 60) and a top left position of
// (-295, 420).
TEST(ObjectResolutionUITest, ScreenShapesSafeAreaAndOptions) {
  struct Case {
    const char* name;
    int widthPx;
    int heightPx;
    platform::Rect safeArea;  // width 0: the whole screen
    bool ignoreSafeArea;
    bool percent;
    StandardCoord anchor;
    Vector2 correction;
    Vector2 expected;
    // What the component must leave in its own field: the scaled value on a pad, the authored one
    // on the other screens.
    Vector2 correctionAfter;
  };
  // Every case: length (100, 60).
  const Case cases[] = {
      // Same aspect as the reference: canvas 720 x 1280, y = v.y - b x CH with no banner.
      {"bottom centre without banner, 1080x1920",
       1080,
       1920,
       {},
       false,
       false,
       StandardCoord::BottomCenter,
       {20, 40},
       {20, 70 - 640},
       {20, 40}},
      // A notch and a home bar leave 1180 of 1280 px: the band is 0.921875 of the canvas.
      {"top right inside the safe area",
       720,
       1280,
       {0, 40, 720, 1180},
       false,
       false,
       StandardCoord::TopRight,
       {20, 40},
       {360 - 70, 590 - 70},
       {20, 40}},
      {"bottom left inside the safe area",
       720,
       1280,
       {0, 40, 720, 1180},
       false,
       false,
       StandardCoord::BottomLeft,
       {20, 40},
       {70 - 360, 70 - 590},
       {20, 40}},
      {"safe area ignored",
       720,
       1280,
       {0, 40, 720, 1180},
       true,
       false,
       StandardCoord::TopRight,
       {20, 40},
       {360 - 70, 640 - 70},
       {20, 40}},
      // v = (70, 70) taken to (70 x 1920 / 1280, 70 x 1080 / 720) = (105, 105).
      {"percent conversion",
       1080,
       1920,
       {},
       false,
       true,
       StandardCoord::TopLeft,
       {20, 40},
       {105 - 360, 640 - 105},
       {20, 40}},
      // Pad: canvas 720 x 960, the correction is scaled by sizeRateX 0.75 and kept.
      {"pad scales the correction",
       1536,
       2048,
       {},
       false,
       false,
       StandardCoord::TopLeft,
       {20, 40},
       {65 - 360, 480 - 60},
       {15, 30}},
      {"pad keeps the scaled correction on the centred axis",
       1536,
       2048,
       {},
       false,
       false,
       StandardCoord::MiddleCenter,
       {20, 40},
       {15, 30},
       {15, 30}},
  };
  for (const Case& c : cases) {
    ScreenEngine engine(c.widthPx, c.heightPx);
    // Set once the engine has its screen size and before the manager is made. A case with zero
    // width keeps the screen's default area.
    if (c.safeArea.width > 0) platform::Screen::SetSafeArea(c.safeArea);
    engine.MakeManager();
    const Layout layout = MakeLayout(engine, c.anchor, {100, 60}, c.correction);
    layout.element->IsNotCheckSafeArea = c.ignoreSafeArea;
    layout.element->IsCalculatedToPercent = c.percent;
    engine.RunFrames(1);
    ExpectAt(*layout.element, c.expected, c.name);
    EXPECT_NEAR(layout.element->CorrectionVector.x, c.correctionAfter.x, kTolerance) << c.name;
    EXPECT_NEAR(layout.element->CorrectionVector.y, c.correctionAfter.y, kTolerance) << c.name;
  }
}

// The first frame places the element once and the explicit call places it again. On the pad the
// second pass starts from the already scaled correction, so the result is (-298.75 x 2, 22.5 x 2)
// = (-597.5, 45). MiddleLeft is centred vertically, so y comes from the correction alone.
TEST(ObjectResolutionUITest, RepeatedPlacementScalesByItsFactorAndOnAPadScalesTheCorrectionAgain) {
  struct Case {
    const char* name;
    int widthPx;
    int heightPx;
    Vector2 expected;  // after DoResolutue(2) following the start's own placement
  };
  const Case cases[] = {
      // Tall screen: the correction stays (20, 40), v = (70, 70), placed x2.
      {"reference screen", 720, 1280, {(70 - 360) * 2.0f, 40 * 2.0f}},
      // Pad: correction (20, 40) x 0.75 x 0.75 = (11.25, 22.5), v.x = 61.25, canvas 720 wide.
      {"pad", 1536, 2048, {(61.25f - 360) * 2.0f, 22.5f * 2.0f}},
  };
  for (const Case& c : cases) {
    ScreenEngine engine(c.widthPx, c.heightPx);
    engine.MakeManager();
    const Layout layout = MakeLayout(engine, StandardCoord::MiddleLeft, {100, 60}, {20, 40});
    engine.RunFrames(1);
    layout.element->DoResolutue(2.0f);
    ExpectAt(*layout.element, c.expected, c.name);
  }
}

TEST(ObjectResolutionUITest, AResizeMakesTheLastPlacementAgainForTheNewScreen) {
  // Placed on the phone, then on a pad the element stands where a pad's start places it;
  // back on the phone, where it first stood. Each time from the correction it was made
  // with, so going back and forth never scales it twice.
  ScreenEngine engine(720, 1280);
  engine.MakeManager();
  const Layout layout = MakeLayout(engine, StandardCoord::TopLeft, {100, 60}, {20, 40});
  engine.RunFrames(1);
  const Vector3 onPhone = layout.element->GetTransform().LocalPosition();
  for (int round = 0; round < 2; ++round) {
    platform::Screen::SetSize(1536, 2048);
    engine.RunFrames(1);
    // Pad: correction x 0.75 = (15, 30), v = (65, 60); canvas 720 x 960.
    ExpectAt(*layout.element, {65 - 360, 480 - 60}, "on the pad, round " + std::to_string(round));
    platform::Screen::SetSize(720, 1280);
    engine.RunFrames(1);
    ExpectAt(*layout.element, {onPhone.x, onPhone.y}, "on the phone again, round " + std::to_string(round));
    EXPECT_EQ(layout.element->CorrectionVector, (Vector2{20, 40}));
  }
  // A placement with its own factor is made again with it.
  layout.element->DoResolutue(2.0f);
  platform::Screen::SetSize(1536, 2048);
  engine.RunFrames(1);
  ExpectAt(*layout.element, {(65 - 360) * 2.0f, (480 - 60) * 2.0f}, "twice as far, on the pad");
}

TEST(ObjectResolutionUITest, StaysWhereAuthoredWhenNotAutomaticOrWithoutItsManagerOrCanvas) {
  // Each case takes away one of the three conditions and keeps the other two, so a failure points
  // to a single guard.
  struct Case {
    const char* name;
    bool autoResolute;
    bool withManager;
    bool withCanvas;
  };
  const Case cases[] = {
      {"not automatic", false, true, true},
      {"no resolution manager", true, false, true},
      {"no canvas", true, true, false},
  };
  for (const Case& c : cases) {
    // A pad is used because placement there would also turn the correction into (15, 30). On a
    // reference screen the correction check below would pass even if placement had run.
    ScreenEngine engine(1536, 2048);
    if (c.withManager) engine.MakeManager();
    const Layout layout = MakeLayout(engine, StandardCoord::TopLeft, {100, 60}, {20, 40});
    layout.element->IsAutoResolute = c.autoResolute;
    // Cleared before the first frame, so the element starts without a canvas.
    if (!c.withCanvas) layout.element->canvas = nullptr;
    engine.RunFrames(2);
    EXPECT_EQ(layout.element->GetTransform().LocalPosition(), (Vector3{7.0f, 9.0f, 5.0f})) << c.name;
    EXPECT_EQ(layout.element->CorrectionVector, (Vector2{20, 40})) << c.name;
  }
}

}  // namespace
}  // namespace deepdrill

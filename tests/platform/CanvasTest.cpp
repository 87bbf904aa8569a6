// The canvas root: 720 units across whatever the screen, centred and scaled.

#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "platform/Canvas.h"
#include "platform/RectTransform.h"
#include "platform/Screen.h"

namespace deepdrill::platform {
namespace {

// Checks that a root canvas stays 720 units wide while its height follows the screen's aspect
// ratio, and that children land where ScaleFactor, the pixels per unit, puts them. Where the
// screen changes under a standing canvas, the test runs a frame before it reads the rectangles, so
// that the layout can follow.
class CanvasTest : public test::UiFixture {};

TEST_F(CanvasTest, CanvasIs720UnitsWideWithTheScreensAspect) {
  struct Case {
    int widthPx, heightPx;
    Vector2 size;
    float scale;
  };
  const Case cases[] = {
      {1536, 2048, {720, 960}, 1536.0f / 720.0f},
      {720, 1280, {720, 1280}, 1.0f},
      {1080, 2340, {720, 1560}, 1.5f},
  };
  // One canvas serves all the cases, so the later ones also test a resize.
  GameObject* canvas = MakeCanvas();
  for (const Case& c : cases) {
    Screen::SetSize(c.widthPx, c.heightPx);
    RunFrames(1);
    const auto label = ::testing::Message() << c.widthPx << "x" << c.heightPx;
    // For 1536 by 2048 the height is 720 * 2048 / 1536 = 960 units.
    EXPECT_NEAR(Canvas::ReferenceSize().x, c.size.x, 1e-3f) << label;
    EXPECT_NEAR(Canvas::ReferenceSize().y, c.size.y, 1e-3f) << label;
    EXPECT_NEAR(Canvas::ScaleFactor(), c.scale, 1e-5f) << label;
    const auto* rect = canvas->GetComponent<RectTransform>();
    EXPECT_NEAR(rect->Size().y, c.size.y, 1e-3f) << label;
    // The root covers the screen exactly.
    const Rect screen = rect->ScreenRect();
    EXPECT_NEAR(screen.x, 0, 1e-2f) << label;
    EXPECT_NEAR(screen.y, 0, 1e-2f) << label;
    EXPECT_NEAR(screen.width, c.widthPx, 1e-2f) << label;
    EXPECT_NEAR(screen.height, c.heightPx, 1e-2f) << label;
  }
}

TEST_F(CanvasTest, ACanvasUnitIsScaleFactorPixelsFromTheCentre) {
  Screen::SetSize(1536, 2048);
  GameObject* canvas = MakeCanvas();
  GameObject* child = MakeRect("Child", canvas, {100, -50}, {10, 10});
  const Vector2 centre = CentreOf(child);
  const float scale = 1536.0f / 720.0f;
  // 100 units are 213.33 pixels, so x is 981.33.
  EXPECT_NEAR(centre.x, 768 + 100 * scale, 1e-2f);
  EXPECT_NEAR(centre.y, 1024 - 50 * scale, 1e-2f);
}

TEST_F(CanvasTest, ACanvasInsideAnotherIsPlacedByItsTree) {
  Screen::SetSize(1536, 2048);
  GameObject* nested = Make("Popup", MakeCanvas());
  nested->AddComponent<Canvas>()->sortingOrder = 5;
  GameObject* child = MakeRect("Child", nested, {100, -50}, {10, 10});
  RunFrames(1);
  const Vector2 centre = CentreOf(child);
  const float scale = 1536.0f / 720.0f;
  // The scale must apply once: a nested canvas that scaled again would put the child about 455
  // pixels from the centre instead of 213.
  EXPECT_NEAR(centre.x, 768 + 100 * scale, 1e-2f);
  EXPECT_NEAR(centre.y, 1024 - 50 * scale, 1e-2f);

  // Sized by its anchors like any rectangle of the tree, it carries its children through a resize.
  nested->GetComponent<RectTransform>()->Stretch();
  RectTransform* corner = child->GetComponent<RectTransform>();
  corner->SetAnchorsAndPivot({1, 1});
  corner->SetAnchoredPosition({-10, -10});
  // The width stays, and with it the scale, so the constant above still holds; the top edge moves
  // up by 512 pixels.
  Screen::SetSize(1536, 2560);
  RunFrames(1);
  EXPECT_NEAR(corner->ScreenRect().XMax(), 1536 - 10 * scale, 1e-2f);
  EXPECT_NEAR(corner->ScreenRect().YMax(), 2560 - 10 * scale, 1e-2f);
}

}  // namespace
}  // namespace deepdrill::platform

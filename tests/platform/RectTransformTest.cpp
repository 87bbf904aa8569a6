// UI rectangles: sizes from anchors, placement, hit areas and resize propagation.

#include <gtest/gtest.h>

#include <string>

#include "UiTestScene.h"
#include "platform/Canvas.h"
#include "platform/RectTransform.h"
#include "platform/Screen.h"

namespace deepdrill::platform {
namespace {

class RectTransformTest : public test::UiFixture {
 protected:
  RectTransform* RectOf(GameObject* go) { return go->GetComponent<RectTransform>(); }
};

// Compares in screen pixels. The y of a rectangle is its lower edge, since screen y grows upwards.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
  EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
  EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

// Along each axis the size is the parent's size times the distance between the anchors, plus
// sizeDelta. Stretched both ways that is 400 - 20 = 380 by 300 - 10 = 290, and half of the height
// is 300 * 0.5 + 0 = 150. Equal anchors leave sizeDelta alone as the size.
TEST_F(RectTransformTest, SizeStretchesWithTheParentAlongAxesWhoseAnchorsDiffer) {
  GameObject* parent = MakeRect("Parent", MakeCanvas(), {0, 0}, {400, 300});
  RectTransform* child = RectOf(MakeRect("Child", parent, {0, 0}, {-20, -10}));
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, sizeDelta, expected;
  };
  const Case cases[] = {
      {"fixed", {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 60}, {50, 60}},
      {"stretched both ways", {0, 0}, {1, 1}, {-20, -10}, {380, 290}},
      {"stretched across only", {0, 1}, {1, 1}, {0, 40}, {400, 40}},
      {"half of the height", {0.5f, 0}, {0.5f, 0.5f}, {30, 0}, {30, 150}},
  };
  for (const Case& c : cases) {
    // The fields are written directly and Size is read at once, so it has to follow them without a
    // frame being run.
    child->anchorMin = c.anchorMin;
    child->anchorMax = c.anchorMax;
    child->sizeDelta = c.sizeDelta;
    EXPECT_NEAR(child->Size().x, c.expected.x, 1e-4f) << c.name;
    EXPECT_NEAR(child->Size().y, c.expected.y, 1e-4f) << c.name;
  }
}

TEST_F(RectTransformTest, StretchPlacesTheRectangleInsideTheParentByItsInsets) {
  GameObject* parent = MakeRect("Parent", MakeCanvas(), {0, 0}, {400, 300});  // px 160..560 x 490..790
  // Starts from an arbitrary offset and size, which Stretch has to replace entirely.
  RectTransform* child = RectOf(MakeRect("Child", parent, {77, -33}, {10, 10}));
  for (Vector2 pivot : {Vector2{0.5f, 0.5f}, Vector2{0, 1}, Vector2{1, 0.25f}}) {
    child->pivot = pivot;
    // The insets are left, bottom, right and top. The left edge is 160 + 10 = 170 and the lower
    // one 490 + 20 = 510; the width is 400 - 10 - 30 = 360 and the height 300 - 20 - 40 = 240. The
    // pivot must not change the result.
    child->Stretch(10, 20, 30, 40);
    ExpectRect(child->ScreenRect(), {170, 510, 360, 240},
               "pivot " + std::to_string(pivot.x) + "," + std::to_string(pivot.y));
  }
}

TEST_F(RectTransformTest, AnchoredPositionIsMeasuredFromTheAnchor) {
  GameObject* parent = MakeRect("Parent", MakeCanvas(), {0, 0}, {400, 300});
  RectTransform* child = RectOf(MakeRect("Child", parent, {0, 0}, {100, 50}));
  child->SetAnchorsAndPivot({0, 1});  // top left corner of the parent
  // Set after the anchors and pivot, since it is the offset between those two. The parent's top
  // left is (160, 790), so the child's is (180, 760), and with a height of 50 its lower edge is at
  // 710.
  child->SetAnchoredPosition({20, -30});
  EXPECT_NEAR(child->AnchoredPosition().x, 20, 1e-4f);
  EXPECT_NEAR(child->AnchoredPosition().y, -30, 1e-4f);
  // The child's top left corner lies 20 right of and 30 below the parent's.
  ExpectRect(child->ScreenRect(), {180, 710, 100, 50}, "top left");
}

TEST_F(RectTransformTest, ContainsScreenPointFollowsATurnedRectangle) {
  GameObject* go = MakeRect("Turned", MakeCanvas(), {0, 0}, {200, 20});
  RectTransform* rect = RectOf(go);
  EXPECT_TRUE(rect->ContainsScreenPoint(kCentrePx + Vector2{90, 0}));
  // After the quarter turn the bar reaches 10 to each side and 100 up and down. A point 90 to the
  // right therefore leaves it, one 90 above enters it, and 9 against 11 across checks the new
  // narrow side.
  go->GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
  EXPECT_FALSE(rect->ContainsScreenPoint(kCentrePx + Vector2{90, 0}));
  EXPECT_TRUE(rect->ContainsScreenPoint(kCentrePx + Vector2{0, 90}));
  EXPECT_TRUE(rect->ContainsScreenPoint(kCentrePx + Vector2{9, -90}));
  EXPECT_FALSE(rect->ContainsScreenPoint(kCentrePx + Vector2{11, 0}));
}

// A side of zero length gives a projection of 0 for every point, so an inside test based on
// projections alone would accept distant points. The probes for the two thin rectangles lie on
// their line but past the end, 300 from the centre where the half length is 50.
TEST_F(RectTransformTest, ARectangleWithoutAreaHoldsNoDistantPoint) {
  GameObject* canvas = MakeCanvas();
  struct Case {
    const char* name;
    Vector2 size;
    Vector2 probe;  // from the rectangle's centre
  };
  const Case cases[] = {
      {"no size", {0, 0}, {200, 300}},
      {"no width, beyond its end", {0, 100}, {0, 300}},
      {"no height, beyond its end", {100, 0}, {-300, 0}},
  };
  for (const Case& c : cases) {
    RectTransform* rect = RectOf(MakeRect(c.name, canvas, {0, 0}, c.size));
    EXPECT_FALSE(rect->ContainsScreenPoint(kCentrePx + c.probe)) << c.name;
  }
}

TEST_F(RectTransformTest, ScreenResizeKeepsAnchoredChildrenInPlace) {
  GameObject* canvas = MakeCanvas();
  RectTransform* top = RectOf(MakeRect("TopBar", canvas, {0, 0}, {720, 100}));
  top->anchorMin = {0, 1};
  top->anchorMax = {1, 1};
  top->pivot = {0.5f, 1};
  // The anchors now span the canvas, so sizeDelta is added to its width. Keeping the 720 given at
  // creation would make the bar 1440 wide.
  top->sizeDelta = {0, 100};
  top->SetAnchoredPosition({0, -10});
  RectTransform* corner = RectOf(MakeRect("Corner", &top->GetGameObject(), {0, 0}, {50, 50}));
  corner->SetAnchorsAndPivot({1, 0});  // the bottom right corner of the bar
  // The pivot is the same corner as the anchor, so the right edge sits 5 inside the bar's and the
  // lower edge 5 above it.
  corner->SetAnchoredPosition({-5, 5});
  RectTransform* full = RectOf(MakeRect("Full", canvas, {0, 0}, {0, 0}));
  full->Stretch(0, 0, 0, 0);

  Screen::SetSize(720, 1600);  // taller screen: the canvas is 720 x 1600
  // Lets a frame pass before the rectangles are read, so that the new screen size can reach the
  // canvas and its children. The bar then spans y 1490 to 1590, and the corner's lower edge is at
  // 1495.
  RunFrames(1);
  const Rect bar = top->ScreenRect();
  EXPECT_NEAR(bar.YMax(), 1600 - 10, 1e-3f) << "the bar keeps 10 under the top";
  EXPECT_NEAR(bar.height, 100, 1e-3f);
  EXPECT_NEAR(bar.width, 720, 1e-3f);
  const Rect c = corner->ScreenRect();
  EXPECT_NEAR(c.XMax(), 720 - 5, 1e-3f) << "a grandchild follows its own parent";
  EXPECT_NEAR(c.y, bar.y + 5, 1e-3f);
  ExpectRect(full->ScreenRect(), {0, 0, 720, 1600}, "stretched to the canvas");

  Screen::SetSize(1440, 2560);  // a canvas of 720 x 1280 at two pixels a unit
  RunFrames(1);
  // Offsets are in canvas units, so at two pixels a unit the 10 under the top becomes 20 pixels
  // and the corner's 5 becomes 10.
  EXPECT_NEAR(top->ScreenRect().YMax(), 2560 - 2 * 10, 1e-2f);
  EXPECT_NEAR(corner->ScreenRect().XMax(), 1440 - 2 * 5, 1e-2f);
}

}  // namespace
}  // namespace deepdrill::platform

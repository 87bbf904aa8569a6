// The vertical scroll view driven by pointer drags through engine frames.

#include <gtest/gtest.h>

#include <cmath>

#include "UiTestScene.h"
#include "platform/EventSystem.h"
#include "platform/RectMask.h"
#include "platform/ScrollRect.h"

namespace deepdrill::platform {
namespace {

// Drives a scroll view with simulated pointer input and checks where its content ends up. The
// fixture builds a canvas, a masked view and a taller content rectangle, and lets one frame pass
// before a test starts. Tests then press, move and release, run frames for coasting or springing
// back, and read the content's position. Dragging up raises the content and shows what lies below.
// One canvas unit is one pixel here, so finger distances in pixels compare directly with content
// positions in units. A last test checks the overscroll formula without a scene.
class ScrollRectTest : public test::UiFixture {
 protected:
  // A 400 x 600 view (pixels 340..940 up) over 1500 units of content whose top starts at
  // the view's top, so 900 units lie hidden below.
  void SetUp() override {
    GameObject* canvas = MakeCanvas();
    Image* view = MakeImage("View", canvas, {0, 0}, {400, 600});
    view->GetGameObject().AddComponent<RectMask>();
    scroll_ = view->GetGameObject().AddComponent<ScrollRect>();
    Image* content = MakeImage("Content", &view->GetGameObject(), {0, 300}, {400, 1500});
    content_ = content->GetGameObject().GetComponent<RectTransform>();
    // With the pivot on the top edge, the content's local y is the height of its top. y = 300 is
    // half the view's 600, so the two tops meet at pixel 640 + 300 = 940.
    content_->pivot = {0.5f, 1.0f};
    scroll_->content = content_;
    RunFrames(1);
  }
  float ContentTopPx() const { return content_->ScreenRect().YMax(); }
  float ContentY() const { return content_->GetTransform().LocalPosition().y; }

  static constexpr float kViewTopPx = 940.0f;
  // 1500 units of content less the 600 in view. ContentY therefore runs from 300 at the top to
  // 1200 at the bottom.
  static constexpr float kHiddenUnits = 900.0f;

  ScrollRect* scroll_ = nullptr;
  RectTransform* content_ = nullptr;
};

TEST_F(ScrollRectTest, DragMovesTheContentWithTheFingerAndAFlickCoastsToAStop) {
  Press(kCentrePx);
  // Ten steps of 20 pixels, 200 in all, well inside the range of 900, so no end resists the
  // finger.
  for (int i = 1; i <= 10; ++i) MoveTo(kCentrePx + Vector2{0, 20.0f * i});
  EXPECT_TRUE(scroll_->IsDragging());
  EXPECT_NEAR(ContentY(), 300 + 200, 1e-3f) << "the content keeps under the finger";
  Release(kCentrePx + Vector2{0, 200});
  EXPECT_FALSE(scroll_->IsDragging());
  EXPECT_GT(scroll_->VelocityPxPerSec(), 0.0f);

  const float atRelease = ContentY();
  RunFrames(10);
  EXPECT_GT(ContentY(), atRelease + 5) << "it coasts on after the release";
  RunSeconds(5);
  EXPECT_EQ(scroll_->VelocityPxPerSec(), 0.0f) << "and comes to rest";
  const float rest = ContentY();
  RunFrames(10);
  // Exact equality is meant: once the velocity is zero, the position may not creep at all.
  EXPECT_EQ(ContentY(), rest);
  EXPECT_LT(rest, 300 + kHiddenUnits + 1e-3f);
}

// The press lands while the list still moves. It must stop the motion at once and discard the
// velocity, or the release without movement would set the list coasting again.
TEST_F(ScrollRectTest, APressHoldsACoastingListStill) {
  Drag(kCentrePx, kCentrePx + Vector2{0, 150}, 3);
  RunFrames(3);
  ASSERT_GT(scroll_->VelocityPxPerSec(), 0.0f);
  Press(kCentrePx);
  const float held = ContentY();
  RunFrames(10);
  EXPECT_EQ(ContentY(), held);
  EXPECT_EQ(scroll_->VelocityPxPerSec(), 0.0f);
  Release(kCentrePx);
  RunFrames(10);
  EXPECT_EQ(ContentY(), held) << "a still release does not restart it";
}

TEST_F(ScrollRectTest, PullingPastAnEndStretchesWeaklyAndSpringsBack) {
  Press(kCentrePx);
  // The content starts at its top, so pulling down 300 pixels goes past the end from the first
  // step. The content follows, but by less than the finger.
  for (int i = 1; i <= 10; ++i) MoveTo(kCentrePx - Vector2{0, 30.0f * i});
  const float pulled = kViewTopPx - ContentTopPx();
  EXPECT_GT(pulled, 10.0f);
  EXPECT_LT(pulled, 300.0f) << "less than the finger's 300";
  Release(kCentrePx - Vector2{0, 300});
  RunSeconds(1);
  EXPECT_NEAR(ContentTopPx(), kViewTopPx, 0.05f);
  EXPECT_NEAR(scroll_->VerticalNormalizedPosition(), 1.0f, 1e-4f);
}

TEST_F(ScrollRectTest, AHardFlickEndsClampedAtTheBottom) {
  // The finger covers 500 of the 900 hidden units. The other 400 must come from coasting, which
  // has to end exactly at the bottom, pixel 640 - 300 = 340.
  Drag(kCentrePx - Vector2{0, 250}, kCentrePx + Vector2{0, 250}, 3);
  RunSeconds(4);
  EXPECT_NEAR(scroll_->VerticalNormalizedPosition(), 0.0f, 1e-4f);
  EXPECT_NEAR(content_->ScreenRect().y, 340.0f, 0.05f) << "the content's bottom rests on the view's";
  EXPECT_EQ(scroll_->VelocityPxPerSec(), 0.0f);
}

TEST_F(ScrollRectTest, WithoutInertiaTheContentStopsAtTheRelease) {
  scroll_->inertia = false;
  Drag(kCentrePx, kCentrePx + Vector2{0, 200}, 4);
  const float atRelease = ContentY();
  RunFrames(30);
  EXPECT_EQ(ContentY(), atRelease);

  // The finger's last motion comes in the frame it lifts: the content still follows it there.
  const float before = ContentY();
  Press(kCentrePx);
  MoveTo(kCentrePx + Vector2{0, 50});
  // The pointer was last seen at 50 and lifts at 150. The remaining 100 must be applied on release
  // even with inertia off, or the content would stop at 50.
  Release(kCentrePx + Vector2{0, 150});
  EXPECT_NEAR(ContentY(), before + 150, 1e-3f);
}

// The top edge stands at 940 + (1 - position) * 900, so 0.5 gives 1390. Values outside 0 to 1 are
// clamped: 2 acts as 1, and -1 as 0.
TEST_F(ScrollRectTest, NormalizedPositionIsOneAtTheTopAndZeroAtTheBottom) {
  struct Case {
    float set, expectedRead, expectedTopPx;
  };
  const Case cases[] = {
      {0.0f, 0.0f, kViewTopPx + kHiddenUnits},
      {0.5f, 0.5f, kViewTopPx + kHiddenUnits / 2},
      {1.0f, 1.0f, kViewTopPx},
      {2.0f, 1.0f, kViewTopPx},
      {-1.0f, 0.0f, kViewTopPx + kHiddenUnits},
  };
  for (const Case& c : cases) {
    scroll_->SetVerticalNormalizedPosition(c.set);
    EXPECT_NEAR(scroll_->VerticalNormalizedPosition(), c.expectedRead, 1e-4f) << "set " << c.set;
    EXPECT_NEAR(ContentTopPx(), c.expectedTopPx, 1e-2f) << "set " << c.set;
    // A position set from code must hold; neither leftover velocity nor the spring may move it in
    // later frames.
    RunFrames(5);
    EXPECT_NEAR(ContentTopPx(), c.expectedTopPx, 1e-2f) << "set " << c.set << " stays";
  }
}

TEST_F(ScrollRectTest, ADragTakesThePressFromAButtonInTheContent) {
  int clicks = 0;
  MakeButton("Row", &content_->GetGameObject(), {0, -100}, {300, 80}, clicks);
  const Vector2 onRow{360, kViewTopPx - 100};
  Tap(onRow);
  EXPECT_EQ(clicks, 1);

  // A wobble under the threshold is still a tap.
  Press(onRow);
  MoveTo(onRow + Vector2{0, EventSystem::kDragThresholdUnits * 0.5f});
  Release(onRow + Vector2{0, EventSystem::kDragThresholdUnits * 0.5f});
  EXPECT_EQ(clicks, 2);

  const float before = ContentY();
  Press(onRow);
  MoveTo(onRow + Vector2{0, 60});
  // The full 60 counts: the distance used up in passing the drag threshold is not lost to the
  // scroll.
  EXPECT_NEAR(ContentY(), before + 60, 1e-3f) << "the drag scrolls";
  // Moving back returns the content too, so the row is under the finger again at the release. Only
  // the press having been taken by the drag keeps the click count at 2.
  MoveTo(onRow);  // back over the row: the press is gone all the same
  Release(onRow);
  EXPECT_EQ(clicks, 2);
}

// The pulls run from far below the view's size to far above it: even 10000 over a view of 600 must
// show as less than 600. A view of size zero gives no stretch instead of a division by zero.
TEST(ScrollRectRubberTest, RubberDeltaKeepsTheSignAndStaysBelowThePullAndTheView) {
  for (float pull : {1.0f, 50.0f, 600.0f, 10000.0f}) {
    for (float sign : {1.0f, -1.0f}) {
      const float shown = ScrollRect::RubberDelta(sign * pull, 600.0f);
      EXPECT_GT(shown * sign, 0.0f) << pull;
      EXPECT_LT(std::fabs(shown), pull) << pull;
      EXPECT_LT(std::fabs(shown), 600.0f) << pull;
    }
  }
  EXPECT_EQ(ScrollRect::RubberDelta(100.0f, 0.0f), 0.0f);
}

}  // namespace
}  // namespace deepdrill::platform

// The snapping pager driven by pointer drags through engine frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.h"
#include "platform/RectMask.h"
#include "platform/ScrollSnap.h"

namespace deepdrill::platform {
namespace {

// Drives a horizontal pager with simulated drags and checks which page it settles on. The fixture
// builds five pages as wide as the 720 pixel screen and starts on page 0. Most tests place the
// pager at a page, drag, release, and let time pass until the glide is over. Showing page n means
// a content offset of -720 * n, so dragging left brings in later pages. A slow release goes to the
// nearest page, while a quick one moves one page in the swipe's direction.
constexpr float kPage = 720.0f;

class ScrollSnapTest : public test::UiFixture {
 protected:
  // Five full-width pages in a 720 x 600 view at the screen centre.
  void SetUp() override {
    GameObject* canvas = MakeCanvas();
    Image* view = MakeImage("Pager", canvas, {0, 0}, {720, 600});
    view->GetGameObject().AddComponent<RectMask>();
    snap_ = view->GetGameObject().AddComponent<ScrollSnap>();
    GameObject* content = MakeRect("Pages", &view->GetGameObject(), {0, 0}, {kPage, 600});
    for (int i = 0; i < 5; ++i) pages_.push_back(MakeImage("Page" + std::to_string(i), content, {0, 0}, {kPage, 600}));
    snap_->content = content->GetComponent<RectTransform>();
    snap_->pageWidth = kPage;
    RunFrames(1);
    // A jump without a glide, so every test starts at rest on a known page.
    snap_->GoToScreen(0);
  }
  /// Drags across by dxPx over frames frames, releases and lets the pager settle.
  void Swipe(float dxPx, int frames) {
    // The frame count sets the speed at release: the same distance over 3 frames counts as a quick
    // swipe, over 90 frames as a slow drag.
    Drag(kCentrePx, kCentrePx + Vector2{dxPx, 0}, frames);
    RunSeconds(2);
  }
  // Checks four readings that must agree at rest. For page 2 the offset is -1440 and the page
  // position 2.0, with no glide under way.
  void ExpectResting(int page, const std::string& what) {
    EXPECT_FALSE(snap_->IsSnapping()) << what;
    EXPECT_EQ(snap_->CurrentPage(), page) << what;
    EXPECT_NEAR(snap_->ContentOffset(), -kPage * page, 1e-2f) << what;
    EXPECT_NEAR(snap_->PagePosition(), page, 1e-4f) << what;
  }

  ScrollSnap* snap_ = nullptr;
  std::vector<Image*> pages_;
};

TEST_F(ScrollSnapTest, GoToScreenPlacesThePageAtOnceAndClamps) {
  EXPECT_EQ(snap_->PageCount(), 5);
  struct Case {
    int asked, page;
  };
  // Requests outside 0 to 4 go to the nearest end: -3 gives page 0 and 99 gives page 4. The second
  // check, three frames later, shows that no glide follows the jump.
  for (const Case& c : {Case{2, 2}, Case{4, 4}, Case{0, 0}, Case{-3, 0}, Case{99, 4}}) {
    snap_->GoToScreen(c.asked);
    ExpectResting(c.page, "asked " + std::to_string(c.asked));
    RunFrames(3);
    ExpectResting(c.page, "asked " + std::to_string(c.asked) + ", later");
  }
}

TEST_F(ScrollSnapTest, ASlowReleaseSnapsToTheNearestPage) {
  struct Case {
    const char* name;
    int start;
    float pages;  // negative: dragged left, bringing later pages in
    int expected;
  };
  const Case cases[] = {
      {"under half a page left", 1, -0.4f, 1},
      {"over half a page left", 1, -0.6f, 2},
      {"over half a page right", 1, 0.6f, 0},
      {"one and a half pages left", 1, -1.6f, 3},
      {"past the first page", 0, 0.8f, 0},
      {"past the last page", 4, -0.8f, 4},
  };
  for (const Case& c : cases) {
    snap_->GoToScreen(c.start);
    // 90 frames keep the release slow enough for distance alone to decide. With fewer, the swipe
    // rule could take over.
    Swipe(c.pages * kPage, 90);
    ExpectResting(c.expected, c.name);
  }
}

TEST_F(ScrollSnapTest, TheReleasePointDecidesThePage) {
  // A slow drag to 0.4 of a page, then the finger lifts at 0.6 within one frame: the pages
  // follow it there, so the next page is the nearest.
  snap_->GoToScreen(1);
  Press(kCentrePx);
  for (int i = 1; i <= 90; ++i) MoveTo(kCentrePx - Vector2{0.4f * kPage * i / 90, 0});
  Release(kCentrePx - Vector2{0.6f * kPage, 0});
  // At the last move the position was 1.4, nearest to page 1; at the release point it is 1.6,
  // nearest to page 2. The target is already settled when the finger lifts, before any glide.
  EXPECT_EQ(snap_->TargetPage(), 2);
  RunSeconds(2);
  ExpectResting(2, "after the glide");
}

// 100 pixels is about 0.14 of a page, so by distance each case would return to its start page. The
// speed alone carries it over, by one page and not past either end.
TEST_F(ScrollSnapTest, AQuickSwipeGoesOnePageOver) {
  struct Case {
    const char* name;
    int start;
    float dxPx;
    int expected;
  };
  const Case cases[] = {
      {"left", 2, -100.0f, 3},
      {"right", 2, 100.0f, 1},
      {"right at the first page", 0, 100.0f, 0},
      {"left at the last page", 4, -100.0f, 4},
  };
  for (const Case& c : cases) {
    snap_->GoToScreen(c.start);
    Swipe(c.dxPx, 3);
    ExpectResting(c.expected, c.name);
  }
}

TEST_F(ScrollSnapTest, CurrentPageFollowsTheDragAndTheGlideIsSmooth) {
  snap_->GoToScreen(1);
  Press(kCentrePx);
  for (int i = 1; i <= 30; ++i) MoveTo(kCentrePx - Vector2{0.7f * kPage * i / 30, 0});
  EXPECT_TRUE(snap_->IsDragging());
  // 0.7 of a page from page 1 is position 1.7, nearest to page 2, so the current page changes
  // while the finger is still down.
  EXPECT_EQ(snap_->CurrentPage(), 2) << "updated before the release";
  EXPECT_NEAR(snap_->PagePosition(), 1.7f, 1e-3f);
  Release(kCentrePx - Vector2{0.7f * kPage, 0});
  EXPECT_TRUE(snap_->IsSnapping());
  EXPECT_EQ(snap_->TargetPage(), 2);
  // The glide covers the last 0.3 page over several frames, never jumping past the page.
  float previous = snap_->PagePosition();
  int frames = 0;
  // The frame limit turns a glide that never ends into a failed check instead of a hang.
  while (snap_->IsSnapping() && frames < 300) {
    RunFrames(1);
    ++frames;
    EXPECT_GE(snap_->PagePosition(), previous - 1e-5f);
    EXPECT_LE(snap_->PagePosition(), 2.0f + 1e-5f);
    previous = snap_->PagePosition();
  }
  // Reaching the page in a frame or two would satisfy the checks in the loop; this rules out such
  // a jump.
  EXPECT_GT(frames, 5);
  ExpectResting(2, "after the glide");
}

// The page in view and its direct neighbours are active. Page 0 has only one neighbour, hence two
// active pages there and three further in.
TEST_F(ScrollSnapTest, UpdateVisibleKeepsOnlyPagesNearTheViewActive) {
  auto activePages = [this] {
    std::vector<int> active;
    for (int i = 0; i < static_cast<int>(pages_.size()); ++i) {
      if (pages_[i]->GetGameObject().ActiveSelf()) active.push_back(i);
    }
    return active;
  };
  snap_->UpdateVisible();
  EXPECT_EQ(activePages(), (std::vector<int>{0, 1}));
  snap_->GoToScreen(2);
  // UpdateVisible is not called again: jumping to a page refreshes the active pages itself, and so
  // does the swipe below.
  EXPECT_EQ(activePages(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(snap_->PageCount(), 5) << "inactive pages still count";
  Swipe(-kPage, 90);
  EXPECT_EQ(snap_->CurrentPage(), 3);
  EXPECT_EQ(activePages(), (std::vector<int>{2, 3, 4}));
}

// Both a missing content and a content without children give current page -1. Jumps, visibility
// updates and drags must then leave the offset at 0.
TEST_F(ScrollSnapTest, APagerWithoutPagesStaysPut) {
  GameObject* canvas = MakeCanvas("Other");
  Image* view = MakeImage("EmptyPager", canvas, {0, 0}, {720, 600});
  auto* empty = view->GetGameObject().AddComponent<ScrollSnap>();
  EXPECT_EQ(empty->CurrentPage(), -1) << "no content";
  GameObject* content = MakeRect("NoPages", &view->GetGameObject(), {0, 0}, {kPage, 600});
  empty->content = content->GetComponent<RectTransform>();
  // Above the five-page pager, so the drag lands here.
  canvas->GetComponent<Canvas>()->sortingOrder = 1;
  empty->GoToScreen(3);
  empty->UpdateVisible();
  Swipe(-300, 3);
  EXPECT_EQ(empty->PageCount(), 0);
  EXPECT_EQ(empty->CurrentPage(), -1);
  EXPECT_EQ(empty->ContentOffset(), 0.0f);
  // This reads the fixture's own five-page pager, not the empty one. It shows that the drag was
  // not passed down to the pager below.
  ExpectResting(0, "the pager beneath kept still");
}

}  // namespace
}  // namespace deepdrill::platform

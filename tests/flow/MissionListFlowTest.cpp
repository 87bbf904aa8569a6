// The mission list through the real scenes on phones and pads: opened from the start
// screen, its panel stands whole on the screen, clear of the insets, and a finger that keeps
// pulling it up brings the last tile whole into sight, where a press finds it.

#include <cmath>
#include <ostream>
#include <string>

#include "flow/FlowFixture.h"
#include "platform/EventSystem.h"
#include "platform/Screen.h"
#include "platform/ScrollRect.h"
#include "ui/MissionUI.h"
#include "ui/MissionUIContainer.h"
#include "ui/MissionUIItem.h"

namespace deepdrill {
namespace {

using platform::Rect;

// One screen the test runs on. The single inset applies to both ends: 1080 by 2400 with 90 leaves
// a safe area from y 90 to 2310, which is 2220 high.
struct Size {
  int widthPx, heightPx;
  float insetPx;  // of the safe area at the top and the bottom
};

// GoogleTest finds this by argument type, so a failing case reads "768x1024 inset 20" rather than
// raw bytes.
void PrintTo(const Size& s, std::ostream* os) { *os << s.widthPx << "x" << s.heightPx << " inset " << s.insetPx; }

// Edges may touch, and each may stick out by up to one pixel, so rounding in the layout does not
// fail a check.
bool Within(const Rect& inner, const Rect& outer) {
  constexpr float kSlackPx = 1.0f;
  return inner.x >= outer.x - kSlackPx && inner.y >= outer.y - kSlackPx && inner.XMax() <= outer.XMax() + kSlackPx &&
         inner.YMax() <= outer.YMax() + kSlackPx;
}

// The object must carry a RectTransform; the result is used without a null check.
Rect ScreenRectOf(const platform::GameObject& object) {
  return object.GetComponent<platform::RectTransform>()->ScreenRect();
}

class MissionListFlowTest : public test::FlowFixture, public ::testing::WithParamInterface<Size> {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    const Size size = GetParam();
    // Set before the test body calls Boot, so the scene comes up on this screen.
    platform::Screen::SetSize(size.widthPx, size.heightPx);
    platform::Screen::SetSafeArea({0.0f, size.insetPx, static_cast<float>(size.widthPx),
                                   static_cast<float>(size.heightPx) - 2.0f * size.insetPx});
  }
};

TEST_P(MissionListFlowTest, ThePanelStandsWholeAndItsLastTileComesIntoSight) {
  Boot();
  ASSERT_TRUE(Tap("GoMissionModeUI")) << "no missions button on the start screen";
  MissionUI* screen = UIManager::Instance()->missionUI.Get();
  ASSERT_NE(screen, nullptr);
  // The list has arrived when its local y is within half a unit of 0; measuring earlier would
  // catch it mid-slide.
  ASSERT_TRUE(RunUntil([screen] { return std::abs(screen->Go_ListItem->GetTransform().LocalPosition().y) < 0.5f; },
                       MissionUI::kSlideSec + 1.0))
      << "the list never stood";
  RunFrames(2);

  const Rect screenPx{0.0f, 0.0f, static_cast<float>(platform::Screen::Width()),
                      static_cast<float>(platform::Screen::Height())};
  const Rect safe = platform::Screen::SafeArea();
  const Rect view = ScreenRectOf(*screen->scrollView);
  EXPECT_TRUE(Within(view, safe)) << "the list's view runs past the safe area: " << view.y << " to " << view.YMax();
  EXPECT_TRUE(Within(ScreenRectOf(*screen->Tf_Title), safe)) << "the title leaves the safe area";
  // Screen y grows upwards, so the view's top edge has to stay below the title's lower edge.
  EXPECT_LT(view.YMax(), ScreenRectOf(*screen->Tf_Title).y) << "the list runs into the title";
  // Every part of the panel that is drawn, its back and its rounded foot included.
  for (const platform::Graphic* part : screen->scrollView->GetComponentsInChildren<platform::Graphic>()) {
    // Only direct children of the scroll view count. Graphics nested deeper, such as the tiles of
    // rows scrolled away, may lie off the screen.
    if (&part->GetGameObject().GetTransform().Parent()->GetGameObject() != screen->scrollView.Get()) continue;
    EXPECT_TRUE(Within(part->Rect().ScreenRect(), screenPx)) << part->GetGameObject().Name() << " leaves the screen";
  }

  const MissionUIItem& last = *screen->containers.back()->item3;
  const auto* scroll = screen->scrollView->GetComponent<platform::ScrollRect>();
  // Stops at the first drag that leaves the tile whole in view; after 30 the checks below report
  // where it stands.
  for (int drag = 0; drag < 30 && !Within(ScreenRectOf(last.GetGameObject()), view); ++drag) {
    // The finger goes from 30% to 70% of the view's height, so on a view 1000 px high it moves up
    // 400 px and never leaves it.
    const platform::Vector2 from{view.Center().x, view.y + view.height * 0.3f};
    Drag(from, from + platform::Vector2{0.0f, view.height * 0.4f}, 30, 10);
    // Lets the coasting die down before the loop measures the tile again. A timeout here is not a
    // failure; the next drag simply follows.
    RunUntil([scroll] { return std::abs(scroll->VelocityPxPerSec()) < 1.0f; }, 3.0);
    RunFrames(30);
  }
  const Rect tile = ScreenRectOf(last.GetGameObject());
  EXPECT_TRUE(Within(tile, view)) << "the last tile stays out of the view: " << tile.y << " to " << tile.YMax();
  EXPECT_TRUE(Within(tile, safe)) << "the last tile leaves the safe area";
  const platform::GameObject* hit = platform::EventSystem::TopmostAt(tile.Center());
  ASSERT_NE(hit, nullptr);
  // The topmost object may be a child of the tile, so the owning item is looked up through its
  // parents and compared by address.
  EXPECT_EQ(hit->GetComponentInParent<MissionUIItem>(), &last) << "a press on the last tile lands on " << hit->Name();
}

INSTANTIATE_TEST_SUITE_P(Screens, MissionListFlowTest,
                         ::testing::Values(Size{720, 1280, 0.0f}, Size{1080, 2400, 90.0f}, Size{720, 1080, 0.0f},
                                           Size{800, 1280, 0.0f}, Size{768, 1024, 0.0f}, Size{768, 1024, 20.0f},
                                           Size{960, 1280, 0.0f}, Size{1536, 2048, 0.0f}, Size{1536, 2048, 40.0f}),
                         [](const auto& instance) {
                           // Test names must be unique and free of spaces and dots. The suffix
                           // tells 768x1024 with an inset from the one without, but two different
                           // insets on one size would clash.
                           return std::to_string(instance.param.widthPx) + "x" + std::to_string(instance.param.heightPx) +
                                  (instance.param.insetPx > 0.0f ? "Inset" : "");
                         });

}  // namespace
}  // namespace deepdrill

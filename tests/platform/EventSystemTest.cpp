// Hit tests and press routing of the UI, through real engine frames.

#include <gtest/gtest.h>

#include <memory>

#include "UiTestScene.h"
#include "platform/Button.h"
#include "platform/CanvasGroup.h"
#include "platform/Engine.h"
#include "platform/EventSystem.h"
#include "platform/Image.h"
#include "platform/RectMask.h"

namespace deepdrill::platform {
namespace {

// Offsets from kCentrePx match canvas positions one to one: a button placed at {0, 300} is hit at
// kCentrePx + {0, 300}.
class EventSystemTest : public test::UiFixture {};

TEST_F(EventSystemTest, GroupThatDoesNotBlockRaycastsLetsThePressThrough) {
  GameObject* canvas = MakeCanvas();
  int beneathClicks = 0, overlayClicks = 0;
  MakeButton("Beneath", canvas, {0, 0}, {200, 200}, beneathClicks);
  GameObject* overlay = MakeRect("Overlay", canvas, {0, 0}, {720, 1280});
  auto* group = overlay->AddComponent<CanvasGroup>();
  // Made after the button beneath and larger than it, so a tap in the centre lies on both and the
  // upper one wins.
  MakeButton("OverlayButton", overlay, {0, 0}, {300, 300}, overlayClicks);

  Tap(kCentrePx);
  EXPECT_EQ(overlayClicks, 1);
  EXPECT_EQ(beneathClicks, 0);

  // The group speaks for everything under it: its button stays visible to the test but no longer
  // takes the press, which falls to the button beneath.
  group->blocksRaycasts = false;
  Tap(kCentrePx);
  EXPECT_EQ(overlayClicks, 1);
  EXPECT_EQ(beneathClicks, 1);

  group->SetEnabled(false);  // a switched-off group has no say
  Tap(kCentrePx);
  EXPECT_EQ(overlayClicks, 2);
}

TEST_F(EventSystemTest, MaskLimitsHitsToItsRectangle) {
  GameObject* canvas = MakeCanvas();
  int beneathClicks = 0, childClicks = 0;
  // Vertical spans from the centre: this button covers 200 to 400, the view -200 to 200 and the
  // child 100 to 400. At 300 child and button overlap outside the mask; at 150 only the child lies
  // inside it.
  MakeButton("Beneath", canvas, {0, 300}, {200, 200}, beneathClicks);
  GameObject* view = MakeRect("View", canvas, {0, 0}, {400, 400});
  auto* mask = view->AddComponent<RectMask>();
  // Reaches from inside the view to well above it, over the button beneath.
  int innerClicks = 0;
  MakeButton("Inner", view, {0, 0}, {100, 100}, innerClicks);
  MakeButton("Child", view, {0, 250}, {200, 300}, childClicks);

  Tap(kCentrePx + Vector2{0, 300});  // outside the mask: the child does not count there
  EXPECT_EQ(childClicks, 0);
  EXPECT_EQ(beneathClicks, 1);
  Tap(kCentrePx + Vector2{0, 150});  // inside the mask
  EXPECT_EQ(childClicks, 1);
  // The child starts at 100, so the centre belongs to the inner button alone. The mask must not
  // block what lies within it.
  Tap(kCentrePx);
  EXPECT_EQ(innerClicks, 1);

  // Without the mask the child counts over its full height again and, lying on top, takes the tap
  // from the button beneath.
  mask->SetEnabled(false);
  Tap(kCentrePx + Vector2{0, 300});
  EXPECT_EQ(childClicks, 2);
  EXPECT_EQ(beneathClicks, 1);
}

TEST_F(EventSystemTest, TopmostAtSkipsWhatCannotTakeAPress) {
  GameObject* canvas = MakeCanvas();
  Image* bottom = MakeImage("Bottom", canvas, {0, 0}, {300, 300});
  Image* top = MakeImage("Top", canvas, {0, 0}, {300, 300});
  ASSERT_EQ(EventSystem::TopmostAt(kCentrePx), &top->GetGameObject());

  struct Case {
    const char* name;
    // Plain function pointers, so the lambdas can't capture anything. Each on must fully undo its
    // off, because the next case expects the top image to be hit again.
    void (*off)(Image&);
    void (*on)(Image&);
  };
  const Case cases[] = {
      {"not a raycast target", [](Image& i) { i.raycastTarget = false; }, [](Image& i) { i.raycastTarget = true; }},
      {"graphic switched off", [](Image& i) { i.SetEnabled(false); }, [](Image& i) { i.SetEnabled(true); }},
      {"object inactive", [](Image& i) { i.GetGameObject().SetActive(false); },
       [](Image& i) { i.GetGameObject().SetActive(true); }},
  };
  for (const Case& c : cases) {
    c.off(*top);
    EXPECT_EQ(EventSystem::TopmostAt(kCentrePx), &bottom->GetGameObject()) << c.name;
    c.on(*top);
    EXPECT_EQ(EventSystem::TopmostAt(kCentrePx), &top->GetGameObject()) << c.name;
  }
  // The images reach 150 from the centre, so a point 400 away hits nothing and the answer is null.
  EXPECT_EQ(EventSystem::TopmostAt(kCentrePx + Vector2{0, 400}), nullptr);

  // A canvas of a higher sorting order lies on top whatever the creation order.
  GameObject* under = MakeCanvas("Under", -1);
  MakeImage("UnderImage", under, {0, 0}, {300, 300});
  // The newest canvas loses here because its order is -1.
  EXPECT_EQ(EventSystem::TopmostAt(kCentrePx), &top->GetGameObject());
  GameObject* over = MakeCanvas("Over", 1);
  Image* overImage = MakeImage("OverImage", over, {0, 0}, {300, 300});
  EXPECT_EQ(EventSystem::TopmostAt(kCentrePx), &overImage->GetGameObject());
}

TEST_F(EventSystemTest, PointerOverUiHoldsFromAPressOnTheUiToTheFrameAfterItsRelease) {
  GameObject* canvas = MakeCanvas();
  Image* image = MakeImage("Panel", canvas, {0, 0}, {200, 200});
  EXPECT_FALSE(EventSystem::IsPointerOverUI());

  Press(kCentrePx);
  EXPECT_TRUE(EventSystem::IsPointerOverUI());
  // An image without a button is enough to own a press; the object reported is the one that
  // carries the graphic.
  EXPECT_EQ(EventSystem::PressedObject(), &image->GetGameObject());
  MoveTo(kCentrePx + Vector2{0, 500});  // leaving the target keeps the press the UI's
  EXPECT_TRUE(EventSystem::IsPointerOverUI());
  Release(kCentrePx + Vector2{0, 500});
  EXPECT_TRUE(EventSystem::IsPointerOverUI()) << "game code reading the release must still see it";
  // The pressed object is cleared with the release itself, one frame earlier than IsPointerOverUI.
  EXPECT_EQ(EventSystem::PressedObject(), nullptr);
  RunFrames(1);
  EXPECT_FALSE(EventSystem::IsPointerOverUI());

  // A press that begins off the UI belongs to the game.
  Press(kCentrePx + Vector2{0, 500});  // on nothing
  EXPECT_FALSE(EventSystem::IsPointerOverUI());
  Release(kCentrePx + Vector2{0, 500});
}

TEST_F(EventSystemTest, PressAndReleaseInOneFrameStillClick) {
  GameObject* canvas = MakeCanvas();
  int clicks = 0;
  MakeButton("B", canvas, {0, 0}, {200, 200}, clicks);
  // The frame sees the pointer as up already, so the click has to come from the two edges and not
  // from the held state.
  Input::FeedPointer(true, kCentrePx);
  Input::FeedPointer(false, kCentrePx);
  RunFrames(1);
  EXPECT_EQ(clicks, 1);
  // A release and a fresh press in one frame: the old press ends, the new one is held.
  Press(kCentrePx);
  Input::FeedPointer(false, kCentrePx);
  Input::FeedPointer(true, kCentrePx);
  RunFrames(1);
  // The second click comes from the old press ending. The new press is on the same button and
  // gives the third when it is released.
  EXPECT_EQ(clicks, 2);
  Release(kCentrePx);
  EXPECT_EQ(clicks, 3);
}

TEST_F(EventSystemTest, DestroyingThePressedButtonMidPressIsSafe) {
  GameObject* canvas = MakeCanvas();
  int clicks = 0;
  Button* button = MakeButton("B", canvas, {0, 0}, {200, 200}, clicks);
  Press(kCentrePx);
  // The object goes at the end of the next frame, while the pointer is still down. The release
  // after that must find no target, so it neither clicks nor touches the destroyed button.
  Destroy(&button->GetGameObject());
  RunFrames(1);
  Release(kCentrePx);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(EventSystem::PressedObject(), nullptr);
}

// Uses no fixture because it needs two engines, one after the other. Input and EventSystem are
// reached through static calls, so a press could outlive the engine it was made in.
TEST(EventSystemEngineTest, ANewEngineStartsWithoutTheLastOnesPress) {
  EngineConfig config;
  config.headless = true;
  auto engine = std::make_unique<Engine>(config);
  // Builds the same one-button scene in either engine, with a counter of its own so that clicks
  // can be told apart.
  auto build = [](Engine& e, int& clicks) {
    GameObject* canvas = e.CreateGameObject("Canvas", nullptr);
    canvas->AddComponent<Canvas>();
    GameObject* go = e.CreateGameObject("B", &canvas->GetTransform());
    go->AddComponent<RectTransform>()->sizeDelta = {200, 200};
    go->AddComponent<Image>();
    go->AddComponent<Button>()->onClick = [&clicks] { ++clicks; };
  };
  int oldClicks = 0;
  build(*engine, oldClicks);
  Input::FeedPointer(true, {360, 640});
  engine->RunFrames(1);
  ASSERT_TRUE(EventSystem::IsPointerOverUI());
  engine.reset();  // gone with the finger still down

  engine = std::make_unique<Engine>(config);
  int clicks = 0;
  build(*engine, clicks);
  // Checked before and after the first frame: first for a press left in the event system, then for
  // input still waiting to be routed.
  EXPECT_FALSE(EventSystem::IsPointerOverUI());
  engine->RunFrames(1);
  EXPECT_FALSE(EventSystem::IsPointerOverUI());
  EXPECT_EQ(EventSystem::PressedObject(), nullptr);
  Input::FeedPointer(true, {360, 640});
  engine->RunFrames(1);
  Input::FeedPointer(false, {360, 640});
  engine->RunFrames(1);
  EXPECT_EQ(clicks, 1);
  // The first press was never released in its own engine, and the later release must not complete
  // it.
  EXPECT_EQ(oldClicks, 0);
}

}  // namespace
}  // namespace deepdrill::platform

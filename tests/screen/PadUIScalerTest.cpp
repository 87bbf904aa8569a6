// Elements pinned to canvas anchors and shrunk on pad-shaped screens, with the children
// they keep in place.

#include <gtest/gtest.h>

#include <string>

#include "ScreenEngine.h"
#include "platform/Canvas.h"
#include "platform/RectTransform.h"
#include "platform/Screen.h"
#include "screen/PadUIScaler.h"

namespace deepdrill {
namespace {

using platform::Vector3;
using test::ScreenEngine;
using Anchor = PadUIScaler::PadScaleAnchorType;

// Checks where a pinned element ends up, how far it shrinks, and what happens to its children. The
// position is half the canvas size towards the anchor plus the correction, with the correction's z
// added to the element's own depth; the shrink applies on pads alone. A helper builds the scene
// without running a frame, so a test can still change fields or add children before the element
// starts. No resolution manager is made here, so the element has to do its work without one.
constexpr float kTolerance = 1e-3f;

// The depth is compared too, because the anchor correction carries a z of its own.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// The pointers lead into the engine's scene, so use them only while the ScreenEngine that built it
// is alive.
struct Pinned {
  platform::GameObject* canvas = nullptr;
  PadUIScaler* scaler = nullptr;
};

Pinned MakePinned(ScreenEngine& engine, Anchor anchor) {
  Pinned pinned;
  pinned.canvas = engine.Make("Canvas");
  pinned.canvas->AddComponent<platform::Canvas>();
  platform::GameObject* element = engine.Make("Element", pinned.canvas);
  // A start away from the anchored results: the None cases must keep exactly this place, and the
  // others show that x and y are replaced while the depth goes 2 + 1 = 3.
  element->GetTransform().SetLocalPosition(Vector3{11.0f, 13.0f, 2.0f});
  pinned.scaler = element->AddComponent<PadUIScaler>();
  pinned.scaler->canvas = pinned.canvas->GetComponent<platform::RectTransform>();
  pinned.scaler->MyAnchorType = anchor;
  pinned.scaler->AnchorCorrection = {-30.0f, 25.0f, 1.0f};
  return pinned;
}

TEST(PadUIScalerTest, AnchorsAndPadScale) {
  struct Case {
    const char* name;
    int widthPx;
    int heightPx;
    Anchor anchor;
    bool popupChild;
    Vector3 expectedPosition;
    float expectedScale;
  };
  // Correction (-30, 25, 1); depth 2. Pad canvas 720 x 960, tall canvas 720 x 1559.04.
  const Case cases[] = {
      {"popup child on a pad: 0.6 / 0.85", 1536, 2048, Anchor::Center, true, {-30, 25, 3}, 0.6f / 0.85f},
      {"right top on a pad", 1536, 2048, Anchor::RightTop, false, {360 - 30, 480 + 25, 3}, 0.6f},
      {"left bottom on a pad", 1536, 2048, Anchor::LeftBottom, false, {-360 - 30, -480 + 25, 3}, 0.6f},
      {"centre bottom on a tall phone keeps its size",
       1125,
       2436,
       Anchor::CenterBottom,
       true,
       {-30, -779.52f + 25, 3},
       1.0f},
      {"left centre on a tall phone", 1125, 2436, Anchor::LeftCenter, false, {-360 - 30, 25, 3}, 1.0f},
      {"anchor None on a tall phone: nothing changes", 1125, 2436, Anchor::None, true, {11, 13, 2}, 1.0f},
      {"anchor None on a pad only scales", 1536, 2048, Anchor::None, false, {11, 13, 2}, 0.6f},
  };
  // Placement on a fresh start. For the right top on a pad that is x = 360 - 30 = 330 and y = 480
  // + 25 = 505, at scale 0.6.
  for (const Case& c : cases) {
    ScreenEngine engine(c.widthPx, c.heightPx);
    const Pinned pinned = MakePinned(engine, c.anchor);
    pinned.scaler->IsPopupChild = c.popupChild;
    engine.RunFrames(1);
    const platform::Transform& t = pinned.scaler->GetTransform();
    ExpectNear(t.LocalPosition(), c.expectedPosition, c.name);
    ExpectNear(t.LocalScale(), Vector3{c.expectedScale, c.expectedScale, 1.0f}, c.name);
  }
  // Started on the reference phone, then resized to the case's screen, to the phone again
  // and back: each time as if it had started on that screen.
  for (const Case& c : cases) {
    const std::string name = std::string(c.name) + ", by resizing";
    Vector3 phonePosition;
    Vector3 phoneScale;
    {
      // Screen size is set through static calls, so this engine lives in a block of its own and is
      // gone before the next one is built. The two vectors are copied out because the transform
      // goes with it.
      ScreenEngine phone(720, 1280);
      const Pinned pinned = MakePinned(phone, c.anchor);
      pinned.scaler->IsPopupChild = c.popupChild;
      phone.RunFrames(1);
      phonePosition = pinned.scaler->GetTransform().LocalPosition();
      phoneScale = pinned.scaler->GetTransform().LocalScale();
    }
    ScreenEngine engine(720, 1280);
    const Pinned pinned = MakePinned(engine, c.anchor);
    pinned.scaler->IsPopupChild = c.popupChild;
    engine.RunFrames(1);
    const platform::Transform& t = pinned.scaler->GetTransform();
    // Going round twice catches values that pile up. Adding the correction to an already placed
    // element would take the depth from 3 to 4, and dividing a popup child's scale by 0.85 again
    // would turn 0.706 into 0.830.
    for (int round = 0; round < 2; ++round) {
      platform::Screen::SetSize(c.widthPx, c.heightPx);
      engine.RunFrames(1);
      ExpectNear(t.LocalPosition(), c.expectedPosition, name + " " + std::to_string(round));
      ExpectNear(t.LocalScale(), Vector3{c.expectedScale, c.expectedScale, 1.0f}, name + " " + std::to_string(round));
      platform::Screen::SetSize(720, 1280);
      engine.RunFrames(1);
      ExpectNear(t.LocalPosition(), phonePosition, name + ", the phone again");
      ExpectNear(t.LocalScale(), phoneScale, name + ", the phone again");
    }
  }
}

TEST(PadUIScalerTest, PopupCorrectionChangesTheFieldItself) {
  ScreenEngine engine(1536, 2048);
  const Pinned pinned = MakePinned(engine, Anchor::Center);
  pinned.scaler->IsPopupChild = true;
  engine.RunFrames(1);
  // The start writes 0.6 / 0.85 = 0.70588 back into the field, so code that reads the scale
  // afterwards gets the corrected value, not the authored one.
  EXPECT_NEAR(pinned.scaler->scale, 0.706f, 1e-3f);
}

TEST(PadUIScalerTest, ListedChildrenKeepTheirScreenPlaceAndComeBackUnlistedOnesStayDetached) {
  ScreenEngine engine(1080, 1920);
  const Pinned pinned = MakePinned(engine, Anchor::RightTop);
  platform::Transform& element = pinned.scaler->GetTransform();
  platform::GameObject* first = engine.Make("First", &element.GetGameObject());
  platform::GameObject* unlisted = engine.Make("Unlisted", &element.GetGameObject());
  platform::GameObject* second = engine.Make("Second", &element.GetGameObject());
  first->GetTransform().SetLocalPosition(Vector3{40.0f, -10.0f, 0.0f});
  unlisted->GetTransform().SetLocalPosition(Vector3{-5.0f, 5.0f, 0.0f});
  second->GetTransform().SetLocalPosition(Vector3{-20.0f, 30.0f, 0.0f});
  // Listed in the opposite order to their creation, so the child order checked below can only
  // match if the list decides it.
  pinned.scaler->Tf_Childs = {second, first};
  // World positions, taken before the first frame while the element still stands where it was
  // authored.
  const Vector3 firstOnScreen = first->GetTransform().Position();
  const Vector3 secondOnScreen = second->GetTransform().Position();
  const Vector3 unlistedOnScreen = unlisted->GetTransform().Position();

  engine.RunFrames(1);

  // Without this the three checks below would prove nothing, as children of an element that stayed
  // put keep their place anyway. The canvas is 720 x 1280 here, so it moves to (330, 665, 3).
  ASSERT_NE(element.LocalPosition(), (Vector3{11.0f, 13.0f, 2.0f})) << "the element moved";
  ExpectNear(first->GetTransform().Position(), firstOnScreen, "first keeps its screen place");
  ExpectNear(second->GetTransform().Position(), secondOnScreen, "second keeps its screen place");
  ExpectNear(unlisted->GetTransform().Position(), unlistedOnScreen, "unlisted keeps its screen place");
  // Stops the test on a wrong count, since the next lines index both children.
  ASSERT_EQ(element.ChildCount(), 2);
  EXPECT_EQ(element.GetChild(0), &second->GetTransform()) << "attached again in list order";
  EXPECT_EQ(element.GetChild(1), &first->GetTransform());
  EXPECT_EQ(unlisted->GetTransform().Parent(), nullptr);
}

}  // namespace
}  // namespace deepdrill

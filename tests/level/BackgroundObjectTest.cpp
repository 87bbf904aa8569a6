// Background decorations: drifting and wrapping on the start screen, standing still in a
// run, and bobbing for ever.

#include <gtest/gtest.h>

#include "game/DigGameManager.h"
#include "game/RecordFixture.h"
#include "level/BackgroundObject.h"
#include "platform/GameObject.h"

namespace deepdrill {
namespace {

using platform::GameObject;
using platform::Vector3;

// A rig with end markers at x -3 and 3 that the drifting decorations share. A controller is
// present because its IsGame flag decides whether they move.
class BackgroundObjectTest : public RecordFixture {
 protected:
  void SetUp() override {
    RecordFixture::SetUp();
    manager_ = CreateManager();
    left_ = Make("LeftEnd");
    left_->GetTransform().SetPosition(Vector3{-3.0f, 0.0f, 0.0f});
    right_ = Make("RightEnd");
    right_->GetTransform().SetPosition(Vector3{3.0f, 0.0f, 0.0f});
  }

  // Equal minimum and maximum speed remove the random spread, giving exactly 1 unit per second. A
  // length of 2 adds half a width of 1 beyond each marker, so wrapping happens at x 4 and -4.
  BackgroundObject* MakeDecoration(Direction direction, Vector3 at, bool increaseY = false) {
    GameObject* object = Make("Decoration");
    object->GetTransform().SetPosition(at);
    auto* decoration = object->AddComponent<BackgroundObject>();
    decoration->direction = direction;
    decoration->IsIncreaseY = increaseY;
    decoration->minSpeed = 1.0f;
    decoration->maxSpeed = 1.0f;
    decoration->object_length = 2.0f;
    decoration->Tf_LeftEnd = left_;
    decoration->Tf_RightEnd = right_;
    return decoration;
  }

  // Hides the fixture's date helper of the same name inside this class.
  static Vector3 At(const BackgroundObject* decoration) { return decoration->GetTransform().Position(); }

  DigGameManager* manager_ = nullptr;
  GameObject* left_ = nullptr;
  GameObject* right_ = nullptr;
};

TEST_F(BackgroundObjectTest, DriftWrapsToTheOtherEndAtItsStartingHeight) {
  struct Case {
    const char* name;
    Direction direction;
    float startX;
    float reenterX;  // where it comes back in: the far end, half its width beyond it
  };
  // Moving right from 3.9, the decoration passes 3 + 1 = 4 and comes back at -3 - 1 = -4. Moving
  // left mirrors this.
  const Case cases[] = {{"right", Direction::Right, 3.9f, -4.0f}, {"left", Direction::Left, -3.9f, 4.0f}};
  for (const Case& c : cases) {
    BackgroundObject* decoration = MakeDecoration(c.direction, Vector3{c.startX, 1.5f, 7.0f}, true);
    // One frame lets the component start and record startY, the height it returns to after a wrap.
    RunFrames(1);
    ASSERT_FLOAT_EQ(decoration->startY, 1.5f) << c.name;
    const int dir = static_cast<int>(c.direction);

    // 1 unit per second at 0.02 s a step: five steps reach the wrap point 0.1 away.
    bool wrapped = false;
    // Read after that frame rather than taken from startX, as the frame may already have moved the
    // decoration.
    float previousX = At(decoration).x;
    // Ten steps leave room for rounding around the expected five, and the loop still ends if no
    // wrap comes.
    for (int step = 0; step < 10 && !wrapped; ++step) {
      decoration->FixedUpdate();
      const Vector3 p = At(decoration);
      // A step against the drift direction can only be the jump to the other end, so its sign
      // marks the wrap.
      if ((p.x - previousX) * static_cast<float>(dir) < 0.0f) {
        wrapped = true;
        EXPECT_NEAR(p.x, c.reenterX, 1e-4f) << c.name;
        EXPECT_FLOAT_EQ(p.y, 1.5f) << c.name << ": the rise is dropped";
        EXPECT_FLOAT_EQ(p.z, 7.0f) << c.name;
      } else {
        EXPECT_NEAR(p.x - previousX, 0.02f * static_cast<float>(dir), 1e-5f) << c.name;
        // Until the wrap the decoration may rise but must not sink below its starting height.
        EXPECT_GE(p.y, 1.5f) << c.name;
      }
      previousX = p.x;
    }
    EXPECT_TRUE(wrapped) << c.name;
    decoration->GetGameObject().SetActive(false);
  }
}

TEST_F(BackgroundObjectTest, DecorationsHoldStillDuringARunOrWhenStopped) {
  BackgroundObject* drifting = MakeDecoration(Direction::Right, Vector3{0.0f, 0.0f, 0.0f});
  // Rising is switched on here too, to show that Stop suppresses the vertical movement as well as
  // the drift.
  BackgroundObject* stopped = MakeDecoration(Direction::Stop, Vector3{1.0f, 0.0f, 0.0f}, true);
  RunFrames(1);
  const Vector3 driftStart = At(drifting);
  manager_->IsGame = true;
  RunFrames(30);
  EXPECT_FLOAT_EQ(At(drifting).x, driftStart.x);
  // Leaving the run must set the same decoration drifting again, which shows it was held and not
  // stopped for good.
  manager_->IsGame = false;
  RunFrames(30);
  EXPECT_GT(At(drifting).x, driftStart.x);
  EXPECT_FLOAT_EQ(At(stopped).x, 1.0f);
  EXPECT_FLOAT_EQ(At(stopped).y, 0.0f);
}

TEST_F(BackgroundObjectTest, PingPongBobsDownAndBackForEver) {
  GameObject* object = Make("Bobber");
  object->GetTransform().SetLocalPosition(Vector3{0.0f, 2.0f, 0.0f});
  auto* decoration = object->AddComponent<BackgroundObject>();
  decoration->PingPong = true;
  decoration->pingpong_range = 0.5f;
  // Equal bounds fix the otherwise variable duration, so the height at a given second is
  // predictable.
  decoration->pingpong_min_duration = 2.0f;
  decoration->pingpong_max_duration = 2.0f;
  RunFrames(1);
  // A two-second cycle: down for one second, up for the next, and again.
  struct Mark {
    double atSec;
    float y;
  };
  // Starting at 2.0 with a range of 0.5, odd seconds are at the bottom, 1.5, and even seconds back
  // at the top. The mark at 6 s covers further cycles.
  const Mark marks[] = {{1.0, 1.5f}, {2.0, 2.0f}, {3.0, 1.5f}, {6.0, 2.0f}};
  double elapsed = 0.0;
  for (const Mark& m : marks) {
    // The marks are absolute times, so only the difference is run: 1, 1, 1 and then 3 seconds.
    RunSeconds(m.atSec - elapsed);
    elapsed = m.atSec;
    EXPECT_NEAR(object->GetTransform().LocalPosition().y, m.y, 0.02f) << "at " << m.atSec << " s";
  }
  EXPECT_FLOAT_EQ(object->GetTransform().LocalPosition().x, 0.0f);
}

}  // namespace
}  // namespace deepdrill

/*
 * Moves one background decoration in one of two ways, settled once at start. A bobbing one is
 * handed to an endless tween and needs no further steps; a drifting one gets a random speed and
 * remembers its height, then each fixed step advances it and wraps it between two end markers.
 */
#include "level/BackgroundObject.h"

#include "game/DigGameManager.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Tween.h"

namespace deepdrill {

using platform::Random;
using platform::Vector3;

void BackgroundObject::Start() {
  Tf_My = &GetGameObject();
  gameManager = DigGameManager::Instance();
  platform::Transform& transform = GetTransform();

  if (PingPong) {
    const float cycleSec = Random::Range(pingpong_min_duration, pingpong_max_duration);
    // Each leg takes half the cycle: with 8 seconds drawn, 4 down and 4 back up, so the authored
    // position is the top of the bob.
    platform::Tweens::LocalMoveYTo(transform, transform.LocalPosition().y - pingpong_range, cycleSec * 0.5f)
        .SetEase(pingpong_EaseType)
        .SetLoops(-1, platform::LoopType::Yoyo);
    return;
  }
  dir = static_cast<int>(direction);
  half_length = object_length * 0.5f;
  curSpeed = Random::Range(minSpeed, maxSpeed);
  startY = transform.Position().y;
}

void BackgroundObject::FixedUpdate() {
  if (PingPong || dir == 0) return;
  // Decorations move on the start screen and stand still while the drill digs.
  if (const DigGameManager* manager = gameManager.Get(); manager != nullptr && manager->IsGame) return;

  platform::Transform& transform = GetTransform();
  const float stepSec = static_cast<float>(platform::Time::FixedDeltaTime());
  // Redrawn every step, so the climb is uneven, at most 0.01 units per second.
  const float rise = IsIncreaseY ? Random::Range(0.0f, 0.01f) : 0.0f;
  Vector3 position = transform.Position();
  position.x += curSpeed * static_cast<float>(dir) * stepSec;
  position.y += rise * stepSec;

  const platform::GameObject* leftEnd = Tf_LeftEnd.Get();
  const platform::GameObject* rightEnd = Tf_RightEnd.Get();
  // Without both markers the decoration drifts on and never wraps.
  if (leftEnd != nullptr && rightEnd != nullptr) {
    const float leftX = leftEnd->GetTransform().Position().x;
    const float rightX = rightEnd->GetTransform().Position().x;
    // Re-entering at the starting height drops any upward drift gathered on the way.
    if (dir > 0 && position.x >= rightX + half_length) {
      // The half width hides the jump: with ends at -5 and 5 and width 2, it leaves at 6 and
      // re-enters at -6.
      position = Vector3{leftX - half_length, startY, position.z};
    } else if (dir < 0 && position.x <= leftX - half_length) {
      position = Vector3{rightX + half_length, startY, position.z};
    }
  }
  transform.SetPosition(position);
}

}  // namespace deepdrill

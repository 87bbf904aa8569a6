/*
 * Moves an object's local x by the ratio of the new sizeRateY to the one last applied; Awake picks
 * the starting rate, then runs the resize step.
 */
#include "screen/ResolutionPosition.h"

#include "platform/Transform.h"
#include "screen/ResolutionManager.h"

namespace deepdrill {

void ResolutionPosition::Awake() {
  if (laidOutForRate > 0.0f) {
    appliedRate_ = laidOutForRate;
  } else if (const ResolutionManager* manager = ResolutionManager::Instance()) {
    appliedRate_ = manager->sizeRateY();
  }
  // Woken after a resize, it takes up the screen of now at once.
  OnScreenResize();
}

void ResolutionPosition::OnScreenResize() {
  const ResolutionManager* manager = ResolutionManager::Instance();
  if (manager == nullptr) return;
  const float rate = manager->sizeRateY();
  // A zero rate on either side would collapse x to 0 or divide by zero, so the place stays.
  if (!(rate > 0.0f) || !(appliedRate_ > 0.0f) || rate == appliedRate_) return;
  platform::Transform& transform = GetTransform();
  platform::Vector3 local = transform.LocalPosition();
  local.x *= rate / appliedRate_;
  transform.SetLocalPosition(local);
  appliedRate_ = rate;
}

}  // namespace deepdrill

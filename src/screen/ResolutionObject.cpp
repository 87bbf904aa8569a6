/*
 * Multiplies an object's x scale by sizeRateY on waking and swaps that factor for the new one on
 * each resize.
 */
#include "screen/ResolutionObject.h"

#include "platform/Transform.h"
#include "screen/ResolutionManager.h"

namespace deepdrill {

void ResolutionObject::Awake() {
  const ResolutionManager* manager = ResolutionManager::Instance();
  if (manager == nullptr) return;
  platform::Transform& transform = GetTransform();
  appliedRate_ = manager->sizeRateY();
  const float s = transform.LocalScale().x * appliedRate_;
  transform.SetLocalScale({s, s, 1.0f});
}

void ResolutionObject::OnScreenResize() {
  const ResolutionManager* manager = ResolutionManager::Instance();
  if (manager == nullptr) return;
  const float rate = manager->sizeRateY();
  // A zero rate would lose the authored scale for good.
  if (!(rate > 0.0f) || !(appliedRate_ > 0.0f) || rate == appliedRate_) return;
  platform::Transform& transform = GetTransform();
  // Works from the current scale, so changes made since by other code survive: 2 at rate 1 becomes
  // 1.6 at rate 0.8, and 2 again at rate 1.
  const float s = transform.LocalScale().x * rate / appliedRate_;
  transform.SetLocalScale({s, s, 1.0f});
  appliedRate_ = rate;
}

}  // namespace deepdrill

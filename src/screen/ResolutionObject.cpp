/*
 * Multiplies an object's x scale by sizeRateY and uses the result for y too, replacing an authored
 * y scale; 1 becomes 1.333 at 1536 x 2048.
 */
#include "screen/ResolutionObject.h"

#include "platform/Transform.h"
#include "screen/ResolutionManager.h"

namespace deepdrill {

void ResolutionObject::Awake() {
  const ResolutionManager* manager = ResolutionManager::Instance();
  if (manager == nullptr) return;
  platform::Transform& transform = GetTransform();
  const float s = transform.LocalScale().x * manager->sizeRateY();
  transform.SetLocalScale({s, s, 1.0f});
}

}  // namespace deepdrill

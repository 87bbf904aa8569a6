#include "screen/PadScaler.h"

#include "platform/Transform.h"
#include "screen/ResolutionManager.h"

namespace deepdrill {

void PadScaler::Start() { StartCoroutine(Rescale()); }

platform::Coroutine PadScaler::Rescale() {
  const ResolutionManager* manager = ResolutionManager::Instance();
  // A zero factor would hide the container and throw its items to infinity.
  if (manager == nullptr || !manager->IsPadSize() || scale == 0.0f) co_return;
  platform::Transform& transform = GetTransform();
  const float x = transform.LocalScale().x;
  transform.SetLocalScale({x * scale, x * scale, 1.0f});
  // The items place themselves when they start, in this same frame; this pass comes after.
  co_await platform::EndOfFrame();
  for (const platform::Ref<ObjectResolutionUI>& item : RePositioningItems) {
    if (ObjectResolutionUI* element = item.Get()) element->Resolute(1.0f / scale);
  }
}

}  // namespace deepdrill

#include "screen/PadScaler.h"

#include "platform/Transform.h"
#include "screen/ResolutionManager.h"

namespace deepdrill {

void PadScaler::Start() {
  started_ = true;
  authoredScale_ = GetTransform().LocalScale();
  // After a resize the items must be placed in the order a start places them: their own
  // placement first, this one's after; so this one does both.
  for (const platform::Ref<ObjectResolutionUI>& item : RePositioningItems) {
    if (ObjectResolutionUI* element = item.Get()) element->LeaveResizeToContainer();
  }
  StartCoroutine(Rescale());
}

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

void PadScaler::OnScreenResize() {
  if (!started_ || scale == 0.0f) return;
  const ResolutionManager* manager = ResolutionManager::Instance();
  const float factor = manager != nullptr && manager->IsPadSize() ? scale : 1.0f;
  platform::Transform& transform = GetTransform();
  // Shrunk, both axes take the x scale; at full size, the scale it was made with.
  const float x = authoredScale_.x * factor;
  transform.SetLocalScale(factor == 1.0f ? authoredScale_ : platform::Vector3{x, x, 1.0f});
  for (const platform::Ref<ObjectResolutionUI>& item : RePositioningItems) {
    ObjectResolutionUI* element = item.Get();
    if (element == nullptr) continue;
    element->PlaceAgain(1.0f);
    if (factor != 1.0f) element->Resolute(1.0f / factor);
  }
}

}  // namespace deepdrill

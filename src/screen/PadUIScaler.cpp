/*
 * Moves a UI element to an anchor of its canvas, then sets its scale from the screen's
 * height-to-width ratio. Start records the authored scale and depth before Adapt overwrites them,
 * and a resize runs Adapt again from those records.
 */
#include "screen/PadUIScaler.h"

#include <cstddef>
#include <iterator>

#include "platform/RectTransform.h"
#include "platform/Screen.h"
#include "platform/Transform.h"
#include "screen/ResolutionManager.h"

namespace deepdrill {

using platform::Transform;
using platform::Vector2;
using platform::Vector3;

namespace {

// Anchor points as signs of the canvas's half size, by PadScaleAnchorType value.
constexpr Vector2 kAnchorSigns[] = {
    {-1, 1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {0, 1}, {0, -1}, {0, 0},
};

}  // namespace

void PadUIScaler::Start() {
  started_ = true;
  authoredScale_ = GetTransform().LocalScale();
  authoredDepth_ = GetTransform().LocalPosition().z;
  Adapt();
}

void PadUIScaler::OnScreenResize() {
  if (started_) Adapt();
}

void PadUIScaler::Adapt() {
  const auto anchor = static_cast<std::size_t>(MyAnchorType);
  // None (9) lies past the nine table entries, so the element is only scaled.
  if (anchor < std::size(kAnchorSigns)) {
    if (const platform::RectTransform* canvasRect = canvas.Get()) PinToAnchor(*canvasRect, kAnchorSigns[anchor]);
  }
  const float aspect = static_cast<float>(platform::Screen::Height()) / static_cast<float>(platform::Screen::Width());
  if (aspect > ResolutionManager::kPadAspectLimit) {
    // Back on a phone-shaped screen: the size it was made with.
    GetTransform().SetLocalScale(authoredScale_);
    return;
  }
  if (IsPopupChild && !popupScaleTaken_) {
    // Divides once only: 0.6 becomes about 0.706, and without the flag each further pad resize
    // would enlarge it again.
    popupScaleTaken_ = true;
    scale = scale / kPopupScale;
  }
  // Set after the listed children are attached again, so they scale with the element.
  GetTransform().SetLocalScale({scale, scale, 1.0f});
}

void PadUIScaler::PinToAnchor(const platform::RectTransform& canvasRect, Vector2 signs) {
  Transform& self = GetTransform();
  if (!Tf_Childs.empty()) {
    // A copy: detaching changes the list being walked.
    const std::vector<Transform*> children = self.Children();
    for (Transform* child : children) child->SetParent(nullptr, true);
  }

  // LeftTop on a 720 x 1280 canvas gives (-360, 640) before the correction.
  const Vector2 half = canvasRect.Size() * 0.5f;
  self.SetLocalPosition(Vector3{signs.x * half.x, signs.y * half.y, authoredDepth_} + AnchorCorrection);

  for (const platform::Ref<platform::GameObject>& listed : Tf_Childs) {
    if (platform::GameObject* child = listed.Get()) child->GetTransform().SetParent(&self, true);
  }
}

}  // namespace deepdrill

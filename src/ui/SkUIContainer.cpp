#include "ui/SkUIContainer.h"

#include <cmath>

#include "platform/Canvas.h"
#include "platform/RectTransform.h"
#include "platform/Transform.h"
#include "ui/UIManager.h"

namespace deepdrill {

namespace {

constexpr float kFarCutLineRate = 0.5f;
constexpr float kNearCutLineRate = 0.2f;

}  // namespace

void SkUIContainer::Start() {
  const platform::GameObject* canvas = UIManager::RootCanvasOf(GetGameObject());
  if (canvas == nullptr) return;
  const auto* rect = canvas->GetComponent<platform::RectTransform>();
  const float widthUnits = rect != nullptr ? rect->Size().x : platform::Canvas::ReferenceSize().x;
  const float scaleX = canvas->GetTransform().LossyScale().x;
  canvasScale_ = std::fabs(scaleX) > 1e-6f ? std::fabs(scaleX) : 1.0f;
  far_cutLine = widthUnits * kFarCutLineRate;
  near_cutLine = widthUnits * kNearCutLineRate;
  canvasCorrectionVal = widthUnits * scaleX * 0.5f;
  measured_ = true;
}

float SkUIContainer::DistanceFromMiddle() const {
  // Positions on the canvas are screen pixels, the cut lines canvas units: compared as they
  // are, the pages would grow over a wider or narrower stretch on every screen width.
  return std::fabs(Tf_Item->GetTransform().Position().x - canvasCorrectionVal) / canvasScale_;
}

void SkUIContainer::FixedUpdate() {
  // A page switched on between frames may meet a physics step before its Start.
  if (!measured_ || !Tf_Item) return;
  const float d = DistanceFromMiddle();
  if (d >= far_cutLine) return;

  float scale = 0.0f;
  float y = defaultItemY;
  if (d >= near_cutLine) {
    // Here far > near, so the span is never empty.
    scale = defaultItemScale +
            (nearCutLineItemScale - defaultItemScale) * std::fabs(d - far_cutLine) / std::fabs(near_cutLine - far_cutLine);
  } else {
    // Here near > d >= 0.
    const float t = std::fabs(d - near_cutLine) / near_cutLine;
    scale = nearCutLineItemScale + t * (destinationItemScale - nearCutLineItemScale);
    y = defaultItemY + t * (destinationItemY - defaultItemY);
  }

  platform::Transform& item = Tf_Item->GetTransform();
  item.SetLocalScale({scale, scale, scale});
  platform::Vector3 local = item.LocalPosition();
  local.y = y;
  item.SetLocalPosition(local);
}

void SkUIContainer::OnEnable() {
  // Before the first Start the lines are unmeasured and say nothing about where the page is.
  if (!measured_ || !Tf_Item) return;
  // A page that left grown and comes back out at the edge must not show its old size
  // until the next physics step.
  if (DistanceFromMiddle() >= far_cutLine) Tf_Item->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
}

}  // namespace deepdrill

#include "playfield/KeepOnScreen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextMesh.h"
#include "platform/Transform.h"

namespace deepdrill {

void KeepOnScreen::OnEnable() { PushIntoView(); }

void KeepOnScreen::LateUpdate() { PushIntoView(); }

void KeepOnScreen::PushIntoView() {
  platform::Transform& t = GetTransform();
  if (pushed_ && t.LocalPosition() == pushedTo_) t.SetLocalPosition(restAt_);
  pushed_ = false;

  const platform::Camera* camera = platform::Camera::Main();
  if (camera == nullptr) return;
  float leftPx = std::numeric_limits<float>::max();
  float rightPx = std::numeric_limits<float>::lowest();
  const auto widen = [&](const platform::Transform& where, platform::Vector3 local) {
    const float x = camera->WorldToScreenPoint(where.TransformPoint(local)).x;
    leftPx = std::min(leftPx, x);
    rightPx = std::max(rightPx, x);
  };
  for (const platform::TextMesh* text : GetGameObject().GetComponentsInChildren<platform::TextMesh>()) {
    if (!text->Enabled() || text->text.empty()) continue;
    const float outline = text->fontSize > 0.0f ? text->outlineWidth * text->DrawnFontSize() / text->fontSize : 0.0f;
    const float width = text->PreferredWidth() + 2.0f * outline;
    if (!(width > 0.0f)) continue;
    float left = -0.5f * width;
    if (text->alignment == platform::TextAnchor::MiddleLeft) left = 0.0f;
    if (text->alignment == platform::TextAnchor::MiddleRight) left = -width;
    widen(text->GetTransform(), {left, 0.0f, 0.0f});
    widen(text->GetTransform(), {left + width, 0.0f, 0.0f});
  }
  for (const platform::SpriteRenderer* sprite : GetGameObject().GetComponentsInChildren<platform::SpriteRenderer>()) {
    if (!sprite->Enabled()) continue;
    const platform::Rect r = sprite->LocalRect();
    for (const platform::Vector3 corner : std::array{platform::Vector3{r.x, r.y, 0.0f}, platform::Vector3{r.XMax(), r.y, 0.0f},
                                                     platform::Vector3{r.x, r.YMax(), 0.0f},
                                                     platform::Vector3{r.XMax(), r.YMax(), 0.0f}}) {
      widen(sprite->GetTransform(), corner);
    }
  }
  if (!(rightPx > leftPx)) return;

  const float viewPx = static_cast<float>(camera->PixelWidth());
  const float marginPx = marginRate * viewPx;
  float shiftPx = 0.0f;
  if (leftPx < marginPx) shiftPx = marginPx - leftPx;
  if (rightPx > viewPx - marginPx) shiftPx = viewPx - marginPx - rightPx;
  if (shiftPx == 0.0f) return;
  // Screen pixels per unit of the parent's x, whatever its scale or mirroring.
  const platform::Vector3 at = t.LocalPosition();
  const platform::Transform* parent = t.Parent();
  const platform::Vector3 here = parent != nullptr ? parent->TransformPoint(at) : at;
  const platform::Vector3 step = parent != nullptr ? parent->TransformPoint(at + platform::Vector3{1.0f, 0.0f, 0.0f})
                                                   : at + platform::Vector3{1.0f, 0.0f, 0.0f};
  const float pxPerUnit = camera->WorldToScreenPoint(step).x - camera->WorldToScreenPoint(here).x;
  if (!(std::fabs(pxPerUnit) > 0.0f)) return;
  restAt_ = at;
  pushedTo_ = at;
  pushedTo_.x += shiftPx / pxPerUnit;
  t.SetLocalPosition(pushedTo_);
  pushed_ = true;
}

}  // namespace deepdrill

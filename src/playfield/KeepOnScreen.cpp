#include "playfield/KeepOnScreen.h"

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/TextMesh.h"
#include "platform/Transform.h"

namespace deepdrill {

void KeepOnScreen::OnEnable() { PushIntoView(); }

void KeepOnScreen::LateUpdate() { PushIntoView(); }

void KeepOnScreen::PushIntoView() {
  const platform::TextMesh* text = GetGameObject().GetComponent<platform::TextMesh>();
  const platform::Camera* camera = platform::Camera::Main();
  if (text == nullptr || !text->Enabled() || text->text.empty() || camera == nullptr) return;
  const float outline = text->fontSize > 0.0f ? text->outlineWidth * text->DrawnFontSize() / text->fontSize : 0.0f;
  const float width = text->PreferredWidth() + 2.0f * outline;
  if (!(width > 0.0f)) return;
  float left = -0.5f * width;
  if (text->alignment == platform::TextAnchor::MiddleLeft) left = 0.0f;
  if (text->alignment == platform::TextAnchor::MiddleRight) left = -width;

  platform::Transform& t = GetTransform();
  const float leftPx = camera->WorldToScreenPoint(t.TransformPoint({left, 0.0f, 0.0f})).x;
  const float rightPx = camera->WorldToScreenPoint(t.TransformPoint({left + width, 0.0f, 0.0f})).x;
  if (!(rightPx > leftPx)) return;
  const float viewPx = static_cast<float>(camera->PixelWidth());
  const float marginPx = marginRate * viewPx;
  float shiftPx = 0.0f;
  if (leftPx < marginPx) shiftPx = marginPx - leftPx;
  if (rightPx > viewPx - marginPx) shiftPx = viewPx - marginPx - rightPx;
  if (shiftPx == 0.0f) return;
  // Pixels per unit of the parent: a unit of the text's own is its scale of one of those.
  const float scale = t.LocalScale().x;
  if (!(scale > 0.0f)) return;
  const float pxPerUnit = (rightPx - leftPx) / width / scale;
  if (!(pxPerUnit > 0.0f)) return;
  platform::Vector3 at = t.LocalPosition();
  at.x += shiftPx / pxPerUnit;
  t.SetLocalPosition(at);
}

}  // namespace deepdrill

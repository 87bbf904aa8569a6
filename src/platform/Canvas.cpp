/*
 * Fits a root canvas to the screen in units that make its width 720. Refresh rewrites the root's
 * position and scale on each call, but passes a resize down the tree only when the reference size
 * changed. A nested canvas gets its RectTransform and is otherwise left alone.
 */
#include "platform/Canvas.h"

#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/Screen.h"
#include "platform/Transform.h"

namespace deepdrill::platform {

Vector2 Canvas::ReferenceSize() {
  const float width = static_cast<float>(Screen::Width() > 0 ? Screen::Width() : 1);
  const float height = static_cast<float>(Screen::Height() > 0 ? Screen::Height() : 1);
  // A 1080 x 1920 screen gives 720 x 1280 units at a scale factor of 1.5.
  return {kReferenceWidth, kReferenceWidth * height / width};
}

float Canvas::ScaleFactor() {
  return static_cast<float>(Screen::Width() > 0 ? Screen::Width() : 1) / kReferenceWidth;
}

bool Canvas::IsRoot() const {
  const Transform* parent = GetTransform().Parent();
  return parent == nullptr || parent->GetGameObject().GetComponentInParent<Canvas>() == nullptr;
}

void Canvas::Refresh() {
  GameObject& gameObject = GetGameObject();
  RectTransform* rect = gameObject.GetComponent<RectTransform>();
  if (rect == nullptr) rect = gameObject.AddComponent<RectTransform>();
  Transform& transform = gameObject.GetTransform();
  // Placing a canvas inside another's tree at the screen centre again would count the
  // root's move and scale twice.
  if (!IsRoot()) return;
  const float scale = ScaleFactor();
  transform.SetLocalPosition({Screen::Width() * 0.5f, Screen::Height() * 0.5f, 0.0f});
  transform.SetLocalScale({scale, scale, 1.0f});
  const Vector2 size = ReferenceSize();
  // lastSize_ is zero before the first refresh, so nothing is propagated then. Going from 1080 x
  // 1920 to 540 x 960 keeps 720 x 1280, so only the scale changes.
  if (lastSize_.x > 0 && (size.x != lastSize_.x || size.y != lastSize_.y)) rect->PropagateResize(lastSize_);
  lastSize_ = size;
}

void Canvas::Awake() { Refresh(); }

void Canvas::LateUpdate() { Refresh(); }

void Canvas::OnScreenResize() { Refresh(); }

}  // namespace deepdrill::platform

/*
 * Looks up the object's RectTransform afresh on each call, adding one if no live one exists,
 * despite being const.
 */
#include "platform/Graphic.h"

#include "platform/GameObject.h"
#include "platform/RectTransform.h"

namespace deepdrill::platform {

RectTransform& Graphic::Rect() const {
  GameObject& gameObject = GetGameObject();
  if (RectTransform* rect = gameObject.GetComponent<RectTransform>()) return *rect;
  return *gameObject.AddComponent<RectTransform>();
}

}  // namespace deepdrill::platform

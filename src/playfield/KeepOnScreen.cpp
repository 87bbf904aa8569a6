/*
 * Measures how far the object's enabled texts and sprites reach across the screen and shifts its
 * local x so that they clear the side margins. Each pass first takes back its own last push, then
 * gathers world points, projects them in one batch and converts the pixel overshoot into the
 * parent's units. OnEnable and LateUpdate run the same pass and share the remembered rest and
 * pushed positions.
 */
#include "playfield/KeepOnScreen.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <span>
#include <vector>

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
  // Has to come before measuring: at the pushed place the extent would already fit, so the object
  // would stay there after the need for the push had passed.
  if (pushed_ && t.LocalPosition() == pushedTo_) t.SetLocalPosition(restAt_);
  pushed_ = false;

  const platform::Camera* camera = platform::Camera::Main();
  if (camera == nullptr) return;
  // The texts' ends, then the sprites' corners, in the world, then on the screen: each
  // object's parent chain and the camera's place are worked out once for all its points.
  std::vector<platform::Vector3>& points = points_;
  points.clear();
  const auto add = [&points](const platform::Transform& where, std::initializer_list<platform::Vector3> local) {
    const std::size_t first = points.size();
    points.insert(points.end(), local);
    where.TransformPoints(std::span(points).subspan(first));
  };
  GetGameObject().ForEachComponentInChildren<platform::TextMesh>([&](const platform::TextMesh& text) {
    if (!text.Enabled() || text.text.empty()) return;
    // The outline scales with the drawn size: width 2 at font size 40, drawn at 20, adds 1 on each
    // side.
    const float outline = text.fontSize > 0.0f ? text.outlineWidth * text.DrawnFontSize() / text.fontSize : 0.0f;
    const float width = text.PreferredWidth() + 2.0f * outline;
    if (!(width > 0.0f)) return;
    float left = -0.5f * width;
    if (text.alignment == platform::TextAnchor::MiddleLeft) left = 0.0f;
    if (text.alignment == platform::TextAnchor::MiddleRight) left = -width;
    add(text.GetTransform(), {{left, 0.0f, 0.0f}, {left + width, 0.0f, 0.0f}});
  });
  GetGameObject().ForEachComponentInChildren<platform::SpriteRenderer>([&](const platform::SpriteRenderer& sprite) {
    if (!sprite.Enabled()) return;
    const platform::Rect r = sprite.LocalRect();
    add(sprite.GetTransform(), {{r.x, r.y, 0.0f}, {r.XMax(), r.y, 0.0f}, {r.x, r.YMax(), 0.0f}, {r.XMax(), r.YMax(), 0.0f}});
  });
  camera->WorldToScreenPoints(points);
  float leftPx = std::numeric_limits<float>::max();
  float rightPx = std::numeric_limits<float>::lowest();
  for (const platform::Vector3& point : points) {
    leftPx = std::min(leftPx, point.x);
    rightPx = std::max(rightPx, point.x);
  }
  // With no points gathered the bounds are still inverted, so this also covers an object with
  // nothing to show.
  if (!(rightPx > leftPx)) return;

  const float viewPx = static_cast<float>(camera->PixelWidth());
  const float marginPx = marginRate * viewPx;
  float shiftPx = 0.0f;
  if (leftPx < marginPx) shiftPx = marginPx - leftPx;
  // The right edge wins when both overflow: in a 1000 pixel view with margin 10, an extent from
  // -20 to 1005 first gives 30, then -15.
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
  // A shift of 30 pixels at 60 pixels per unit moves x by 0.5; under a mirrored parent the divisor
  // is -60 and x moves by -0.5.
  pushedTo_.x += shiftPx / pxPerUnit;
  t.SetLocalPosition(pushedTo_);
  pushed_ = true;
}

}  // namespace deepdrill

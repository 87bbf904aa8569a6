/*
 * Converts between world points and screen pixels for an orthographic view, and finds the main
 * camera. Both directions share the scale from PixelsPerUnit and put the camera's position at the
 * screen centre, so they undo each other only while screen size, orthographicSize and transform
 * stay the same. Main keeps its last tagged find in state held by the engine and checks it again
 * on each call.
 */
#include "platform/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Screen.h"
#include "platform/Transform.h"

namespace deepdrill::platform {

int Camera::PixelWidth() const { return std::max(Screen::Width(), 1); }

int Camera::PixelHeight() const { return std::max(Screen::Height(), 1); }

float Camera::Aspect() const {
  return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

float Camera::PixelsPerUnit() const {
  // A size of 0 would put every world point on one pixel; keep the scale finite.
  const float halfHeight = std::max(std::fabs(orthographicSize), 1e-6f);
  // A screen 1280 pixels high with orthographicSize 5 gives 640 / 5 = 128 pixels per unit.
  return static_cast<float>(PixelHeight()) * 0.5f / halfHeight;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPx) const {
  const float width = static_cast<float>(PixelWidth());
  const float height = static_cast<float>(PixelHeight());
  const float pixelsPerUnit = PixelsPerUnit();
  // On a 720 pixel wide screen at 128 pixels per unit, x = 488 gives (488 - 360) / 128 = 1 unit
  // right of centre. Depth is already in world units, so z is not divided.
  const Vector3 inView{(screenPx.x - width * 0.5f) / pixelsPerUnit,
                       (screenPx.y - height * 0.5f) / pixelsPerUnit, screenPx.z};
  const Transform& transform = GetTransform();
  return transform.Position() + transform.Rotation() * inView;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const float width = static_cast<float>(PixelWidth());
  const float height = static_cast<float>(PixelHeight());
  const float pixelsPerUnit = PixelsPerUnit();
  const Transform& transform = GetTransform();
  // Undoes ScreenToWorldPoint in reverse order: the position comes off first, then the rotation.
  const Vector3 inView = transform.Rotation().Inverse() * (world - transform.Position());
  return {inView.x * pixelsPerUnit + width * 0.5f, inView.y * pixelsPerUnit + height * 0.5f,
          inView.z};
}

void Camera::WorldToScreenPoints(std::span<Vector3> points) const {
  const float width = static_cast<float>(PixelWidth());
  const float height = static_cast<float>(PixelHeight());
  const float pixelsPerUnit = PixelsPerUnit();
  const Transform& transform = GetTransform();
  const Quaternion toView = transform.Rotation().Inverse();
  const Vector3 at = transform.Position();
  for (Vector3& point : points) {
    const Vector3 inView = toView * (point - at);
    // This must stay the same formula as in WorldToScreenPoint, or single and batch results drift
    // apart.
    point = {inView.x * pixelsPerUnit + width * 0.5f, inView.y * pixelsPerUnit + height * 0.5f, inView.z};
  }
}

bool Camera::IsWithinClipPlanes(Vector3 world) const {
  const float depth = WorldToScreenPoint(world).z;
  // Both limits count as inside; a point behind the camera has a negative depth and fails the
  // default near plane of 0.3.
  return depth >= nearClipPlane && depth <= farClipPlane;
}

namespace {

// The running engine's main camera as last found.
struct MainCameraCache {
  Ref<Camera> camera;
};

}  // namespace

Camera* Camera::Main() {
  Engine* engine = Engine::CurrentOrNull();
  if (engine == nullptr) return nullptr;
  Ref<Camera>& mainCache = engine->FacadeState<MainCameraCache>().camera;
  if (Camera* cached = mainCache.Get();
      cached != nullptr && cached->IsActiveAndEnabled() && cached->GetGameObject().CompareTag(kMainCameraTag)) {
    return cached;
  }
  Camera* firstEnabled = nullptr;
  for (Camera* camera : FindObjectsOfType<Camera>()) {
    if (!camera->IsActiveAndEnabled()) continue;
    if (camera->GetGameObject().CompareTag(kMainCameraTag)) {
      mainCache = camera;
      return camera;
    }
    // The search goes on after this, since a tagged camera may still follow and takes precedence.
    if (firstEnabled == nullptr) firstEnabled = camera;
  }
  // An untagged fallback is not cached, so a tagged camera made later takes over at once.
  mainCache.Reset();
  return firstEnabled;
}

}  // namespace deepdrill::platform

#include "screen/UICamSetting.h"

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Screen.h"

namespace deepdrill {

void UICamSetting::Awake() {
  cam = GetGameObject().GetComponent<platform::Camera>();
  platform::Camera* camera = cam.Get();
  if (camera == nullptr) return;
  // Cameras here are orthographic only: the size alone sets the scale.
  camera->orthographicSize = static_cast<float>(platform::Screen::Height()) * 0.5f;
  camera->farClipPlane = kFarClipPlane;
}

void UICamSetting::OnScreenResize() {
  if (platform::Camera* camera = cam.Get()) camera->orthographicSize = static_cast<float>(platform::Screen::Height()) * 0.5f;
}

}  // namespace deepdrill

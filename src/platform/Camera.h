#pragma once
// Camera: the orthographic view of the world. Screen points are pixels with the origin at
// the bottom left and y up; the camera looks along +z from its position, so a world point's
// screen z is how far in front of the camera it lies.

#include <span>

#include "platform/Component.h"
#include "platform/Math.h"

namespace deepdrill::platform {

/// An orthographic camera over the whole screen. The view is centred on the object's world
/// position and turned by its world rotation; its scale plays no part.
class Camera final : public Component {
 public:
  /// Tag that marks the camera Main() prefers.
  static constexpr const char* kMainCameraTag = "MainCamera";

  /// Half the visible height in world units.
  float orthographicSize = 5.0f;
  /// Colour the frame is cleared to before the world is drawn.
  Color backgroundColor = Color::Black();
  /// Nearest distance in front of the camera that is drawn, world units.
  float nearClipPlane = 0.3f;
  /// Farthest distance in front of the camera that is drawn, world units.
  float farClipPlane = 1000.0f;

  /// Screen width in pixels (from Screen); at least 1.
  int PixelWidth() const;
  /// Screen height in pixels (from Screen); at least 1.
  int PixelHeight() const;
  /// Width over height of the view.
  float Aspect() const;
  /// Screen pixels per world unit (the same on both axes).
  float PixelsPerUnit() const;

  /// The world point under a screen pixel; the input's z is the distance in front of the
  /// camera (so z = 0 gives a point at the camera's depth).
  Vector3 ScreenToWorldPoint(Vector3 screenPx) const;
  /// The screen pixel of a world point; z of the result is its distance in front of the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// WorldToScreenPoint of each point in place; the camera's place is worked out once.
  void WorldToScreenPoints(std::span<Vector3> points) const;
  /// True when a world point's distance in front of the camera lies within the clip planes.
  bool IsWithinClipPlanes(Vector3 world) const;

  /// The first enabled camera on an active object tagged "MainCamera", else the first
  /// enabled camera on an active object, else nullptr. Cached; searched again once the cached
  /// camera is destroyed, disabled or no longer tagged.
  static Camera* Main();
};

}  // namespace deepdrill::platform

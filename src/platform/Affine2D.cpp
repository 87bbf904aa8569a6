/*
 * Builds the maps from object space to world space and from world space to screen pixels.
 */
#include "platform/Affine2D.h"

#include "platform/Camera.h"
#include "platform/Transform.h"

namespace deepdrill::platform {
namespace {

// The turn about z of a rotation; the game only ever turns things in the screen plane.
float ZAngleRadians(Quaternion q) {
  // With x = y = 0 and w = z = 0.7071 this is atan2(1, 0), a quarter turn.
  return std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
}

}  // namespace

Affine2D Affine2D::FromTransform(const Transform& transform) {
  const Vector3 position = transform.Position();
  const Vector3 scale = transform.LossyScale();
  // Applied right to left: scaling comes before the turn so that it follows the object's own axes.
  return Translate({position.x, position.y}) * Rotate(ZAngleRadians(transform.Rotation())) *
         Scale({scale.x, scale.y});
}

Affine2D Affine2D::WorldToScreen(const Camera& camera) {
  const Transform& transform = camera.GetTransform();
  const Vector3 position = transform.Position();
  const float pixelsPerUnit = camera.PixelsPerUnit();
  // Undoes the camera's position and turn, then scales; the camera's own position lands on the
  // screen centre.
  return Translate({camera.PixelWidth() * 0.5f, camera.PixelHeight() * 0.5f}) *
         Scale({pixelsPerUnit, pixelsPerUnit}) * Rotate(-ZAngleRadians(transform.Rotation())) *
         Translate({-position.x, -position.y});
}

}  // namespace deepdrill::platform

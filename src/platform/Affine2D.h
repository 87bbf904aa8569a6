#pragma once
// Affine2D: a 2-D affine map, the form in which drawing takes an object's place on screen.

#include <cmath>

#include "platform/Math.h"

namespace deepdrill::platform {

class Transform;
class Camera;

/// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Affine2D {
  float a = 1.0f;
  float b = 0.0f;
  float c = 0.0f;
  float d = 1.0f;
  float tx = 0.0f;
  float ty = 0.0f;

  /// The point mapped.
  constexpr Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  /// A direction mapped (no translation).
  constexpr Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  /// This map after rhs: (this * rhs).Apply(p) == this->Apply(rhs.Apply(p)).
  constexpr Affine2D operator*(const Affine2D& r) const {
    return {a * r.a + c * r.b, b * r.a + d * r.b, a * r.c + c * r.d, b * r.c + d * r.d,
            a * r.tx + c * r.ty + tx, b * r.tx + d * r.ty + ty};
  }
  /// How much the map stretches lengths along x and along y (column lengths).
  float ScaleX() const { return std::sqrt(a * a + b * b); }
  float ScaleY() const { return std::sqrt(c * c + d * d); }

  static constexpr Affine2D Identity() { return {}; }
  static constexpr Affine2D Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static constexpr Affine2D Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  /// Counter-clockwise by radians.
  static Affine2D Rotate(float radians) {
    const float cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
  }
  /// Object space of a transform to world space in the x–y plane (rotation about z only).
  static Affine2D FromTransform(const Transform& transform);
  /// World space to screen pixels (origin bottom left) through an orthographic camera.
  static Affine2D WorldToScreen(const Camera& camera);
};

}  // namespace deepdrill::platform

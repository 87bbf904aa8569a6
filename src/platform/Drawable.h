#pragma once
// Drawable: the base of every component that shows something. The render pass calls Draw
// on the visible ones, the world far to near and then the UI canvases over it.

#include "platform/Affine2D.h"
#include "platform/Component.h"

namespace deepdrill::platform {

class Renderer;
class Painter;
class Transform;

/// What a Draw call draws with.
struct DrawContext {
  Renderer& renderer;
  Painter& painter;
  /// World to screen pixels for the world pass; identity for the UI pass (a UI object's
  /// world position is already in screen pixels).
  Affine2D worldToScreen;
  /// Opacity multiplier of the enclosing fading groups (1 in the world).
  float alpha = 1.0f;

  /// Object space of transform to screen pixels.
  Affine2D ToScreen(const Transform& transform) const { return worldToScreen * Affine2D::FromTransform(transform); }
};

/// A component that draws. In the world, larger world z draws first (far to near);
/// equal z goes by sortingOrder (higher later), then creation order. Under a canvas,
/// drawing follows the hierarchy: parents before children, siblings in order.
class Drawable : public Component {
 public:
  /// Tie-breaker among world drawables at the same depth; higher draws on top.
  int sortingOrder = 0;

  /// Draws the component; only called while it is active and enabled.
  virtual void Draw(DrawContext& context) = 0;
};

}  // namespace deepdrill::platform

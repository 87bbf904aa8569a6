#pragma once
// Graphic: the base of UI components that draw inside their RectTransform and can take
// pointer presses.

#include "platform/Drawable.h"
#include "platform/Math.h"

namespace deepdrill::platform {

class RectTransform;

/// A drawing UI component. Its colour tints what it draws; the context's alpha (fading
/// groups) multiplies the colour's alpha.
class Graphic : public Drawable {
 public:
  Color color = Color::White();
  /// Takes part in hit tests: an active raycast target under the pointer swallows a press.
  bool raycastTarget = true;

  /// The RectTransform of the object (added by the first call when missing).
  RectTransform& Rect() const;

  void SetColor(Color c) { color = c; }
  Color GetColor() const { return color; }
};

}  // namespace deepdrill::platform

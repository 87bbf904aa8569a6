#pragma once
// Image: a UI rectangle filled with a procedural shape (or a texture), with fill amount.

#include "platform/Graphic.h"
#include "platform/Renderer.h"
#include "platform/Shape.h"

namespace deepdrill::platform {

/// Which part of an image a fill amount below 1 keeps.
enum class FillMethod {
  None,        ///< always whole
  Horizontal,  ///< from the left (fillOrigin 0) or the right (1)
  Vertical,    ///< from the bottom (fillOrigin 0) or the top (1)
};

/// Fills its rectangle with `shape`, every colour of the shape multiplied by `color`.
class Image : public Graphic {
 public:
  ShapeStyle shape;
  FillMethod fillMethod = FillMethod::None;
  int fillOrigin = 0;
  /// Share of the image shown, 0..1 (clamped when drawn).
  float fillAmount = 1.0f;
  /// A texture drawn instead of the shape when not 0 (part uv of it).
  TextureId texture = 0;
  platform::Rect uv{0, 0, 1, 1};

  void Draw(DrawContext& context) override;
};

}  // namespace deepdrill::platform

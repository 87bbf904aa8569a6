#pragma once
// RenderSystem: one frame's picture. Clears to the main camera's colour, draws the world's
// drawables far to near through that camera, then every canvas over it.

namespace deepdrill::platform {

class Renderer;

/// Draws the live scene; stateless apart from the painter's scratch buffers.
class RenderSystem {
 public:
  /// Draws every visible drawable of the live engine into renderer, from BeginFrame to
  /// EndFrame. Without a main camera the world pass is skipped and the frame is black.
  static void DrawFrame(Renderer& renderer);
};

}  // namespace deepdrill::platform

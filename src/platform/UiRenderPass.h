#pragma once
// UiRenderPass: the UI half of a frame's picture. Canvases draw over the world in their
// sorting order; inside a canvas the hierarchy decides: a parent before its children,
// siblings in order. Fading groups and masks act on whole subtrees. Hit tests walk the
// same order backwards, so what is drawn on top takes the press.

#include <optional>
#include <vector>

#include "platform/Math.h"

namespace deepdrill::platform {

class GameObject;
struct DrawContext;

/// Walks the live canvases in draw order. Stateless apart from scratch buffers; main thread only.
class UiRenderPass {
 public:
  /// One UI object as the pass meets it, with what its ancestors impose on it.
  struct Node {
    /// The object; alive and active in the hierarchy when collected.
    GameObject* object = nullptr;
    /// Product of the alphas of the enabled CanvasGroups on it and above it.
    float alpha = 1.0f;
    /// False when an enabled CanvasGroup on it or above it lets presses through.
    bool blocksRaycasts = true;
    /// Screen pixels its drawing and its presses are limited to (the intersection of the
    /// enabled RectMasks above it); nullopt when no mask is above it.
    std::optional<Rect> clipPx;
  };

  /// Draws every root canvas that is active and enabled, by sortingOrder and then creation
  /// order, each object's enabled drawables in hierarchy order, with context.alpha times
  /// the node's alpha and the renderer clipped to the node's mask. Leaves the clip off.
  static void Draw(DrawContext& context);
  /// The UI objects (active in the hierarchy, under a root canvas, the canvas included)
  /// in draw order: the last is drawn on top.
  static std::vector<GameObject*> ObjectsInDrawOrder();
  /// Fills out with the nodes in draw order (cleared first). Brings every root canvas up to
  /// the screen's size first.
  static void CollectNodes(std::vector<Node>& out);
};

}  // namespace deepdrill::platform

#include "platform/UiRenderPass.h"

#include <algorithm>
#include <cmath>

#include "platform/Canvas.h"
#include "platform/CanvasGroup.h"
#include "platform/Drawable.h"
#include "platform/Engine.h"
#include "platform/FocusNavigator.h"
#include "platform/GameObject.h"
#include "platform/RectMask.h"
#include "platform/RectTransform.h"
#include "platform/Renderer.h"
#include "platform/Transform.h"

namespace deepdrill::platform {
namespace {

Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

PixelRect ToPixels(const Rect& r) {
  // Edges round to the nearest pixel boundary, so two masks sharing an edge share a pixel row.
  const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  // The size comes from the rounded edges: 10.4 to 20.6 becomes 10 to 21, width 11, whereas
  // rounding the width 10.2 by itself would give 10.
  const int x1 = static_cast<int>(std::lround(r.XMax())), y1 = static_cast<int>(std::lround(r.YMax()));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void Visit(GameObject& object, UiRenderPass::Node inherited, std::vector<UiRenderPass::Node>& out) {
  if (!object.IsAlive() || !object.ActiveSelf()) return;
  UiRenderPass::Node node = inherited;
  node.object = &object;
  std::optional<Rect> childClip = node.clipPx;
  for (const auto& component : object.Components()) {
    if (!component->IsAlive() || !component->Enabled()) continue;
    if (const auto* group = ComponentCast<const CanvasGroup>(component.get())) {
      node.alpha *= Mathf::Clamp01(group->alpha);
      node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
    } else if (ComponentCast<const RectMask>(component.get()) != nullptr) {
      if (const auto* rect = object.GetComponent<RectTransform>()) {
        const Rect own = rect->ScreenRect();
        childClip = childClip ? Intersect(*childClip, own) : own;
      }
    }
  }
  out.push_back(node);
  UiRenderPass::Node below = node;
  below.clipPx = childClip;
  for (Transform* child : object.GetTransform().Children()) Visit(child->GetGameObject(), below, out);
}

// Root canvases live and switched on, by sortingOrder, then creation order.
std::vector<Canvas*>& RootCanvases() {
  static std::vector<Canvas*> canvases;
  canvases.clear();
  Engine* engine = Engine::CurrentOrNull();
  if (engine == nullptr) return canvases;
  for (const auto& object : engine->Objects()) {
    // The canvas first: few objects carry one, and its look-up is cheaper than the walk up
    // the parents that tells whether the object is active.
    Canvas* canvas = object->GetComponent<Canvas>();
    if (canvas == nullptr || !canvas->Enabled() || !object->IsAlive() || !object->ActiveInHierarchy()) continue;
    // A canvas inside another canvas's tree is drawn as part of that tree.
    if (!canvas->IsRoot()) continue;
    canvases.push_back(canvas);
  }
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return canvases;
}

}  // namespace

void UiRenderPass::CollectNodes(std::vector<Node>& out) {
  out.clear();
  for (Canvas* canvas : RootCanvases()) {
    // Must come before Visit, which reads the masks' screen rectangles.
    canvas->Refresh();
    Visit(canvas->GetGameObject(), Node{}, out);
  }
}

std::vector<GameObject*> UiRenderPass::ObjectsInDrawOrder() {
  std::vector<Node> nodes;
  CollectNodes(nodes);
  std::vector<GameObject*> objects;
  objects.reserve(nodes.size());
  for (const Node& node : nodes) objects.push_back(node.object);
  return objects;
}

void UiRenderPass::Draw(DrawContext& context) {
  // Kept between frames so a steady UI walks without allocating.
  static std::vector<Node> nodes;
  CollectNodes(nodes);
  std::optional<PixelRect> clip;
  for (const Node& node : nodes) {
    const float alpha = context.alpha * node.alpha;
    if (!(alpha > 0.0f)) continue;
    std::optional<PixelRect> wanted;
    if (node.clipPx) {
      wanted = ToPixels(*node.clipPx);
      if (wanted->width <= 0 || wanted->height <= 0) continue;  // masked out entirely
    }
    DrawContext local{context.renderer, context.painter, context.worldToScreen, alpha};
    bool clipSet = false;
    const auto& components = node.object->Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
      auto* drawable = ComponentCast<Drawable>(components[i].get());
      // An earlier Draw may have destroyed or switched off what follows.
      if (drawable == nullptr || !drawable->IsAlive() || !drawable->IsActiveAndEnabled()) continue;
      if (!clipSet) {
        if (wanted != clip) context.renderer.SetClip(wanted);
        clip = wanted;
        clipSet = true;
      }
      drawable->Draw(local);
    }
  }
  if (clip) context.renderer.SetClip(std::nullopt);
  FocusNavigator::DrawRing(context);
}

}  // namespace deepdrill::platform

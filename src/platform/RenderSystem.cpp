#include "platform/RenderSystem.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Affine2D.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Drawable.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Painter.h"
#include "platform/Renderer.h"
#include "platform/Transform.h"
#include "platform/UiRenderPass.h"

namespace deepdrill::platform {
namespace {

struct WorldItem {
  Drawable* drawable;
  float z;
  int sortingOrder;
};

// Kept between frames so a steady scene sorts without allocating.
std::vector<WorldItem>& WorldItems() {
  static std::vector<WorldItem> items;
  return items;
}

Painter& PainterFor(Renderer& renderer) {
  static std::unique_ptr<Painter> painter;
  if (painter == nullptr || &painter->Target() != &renderer) painter = std::make_unique<Painter>(renderer);
  return *painter;
}

// Every active, enabled world drawable inside the camera's depth range, in engine order
// (objects by creation, then components on each).
void CollectWorld(const Engine& engine, const Camera& camera, std::vector<WorldItem>& items) {
  items.clear();
  for (const auto& object : engine.Objects()) {
    if (!object->IsAlive() || !object->ActiveInHierarchy()) continue;
    std::optional<bool> underCanvas;
    for (const auto& component : object->Components()) {
      auto* drawable = ComponentCast<Drawable>(component.get());
      if (drawable == nullptr || !drawable->IsAlive() || !drawable->Enabled()) continue;
      // A drawable below a canvas is UI: it is drawn by the UI pass in hierarchy order.
      if (!underCanvas) underCanvas = object->GetComponentInParent<Canvas>() != nullptr;
      if (*underCanvas) break;
      const Vector3 position = object->GetTransform().Position();
      if (!camera.IsWithinClipPlanes(position)) continue;
      items.push_back({drawable, position.z, drawable->sortingOrder});
    }
  }
  // Far to near; the stable sort keeps engine order among equals.
  std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
    if (a.z != b.z) return a.z > b.z;
    return a.sortingOrder < b.sortingOrder;
  });
}

}  // namespace

void RenderSystem::DrawFrame(Renderer& renderer) {
  Engine* engine = Engine::CurrentOrNull();
  Camera* camera = engine != nullptr ? Camera::Main() : nullptr;
  renderer.BeginFrame(camera != nullptr ? camera->backgroundColor : Color::Black());
  Painter& painter = PainterFor(renderer);
  if (camera != nullptr) {
    std::vector<WorldItem>& items = WorldItems();
    CollectWorld(*engine, *camera, items);
    DrawContext context{renderer, painter, Affine2D::WorldToScreen(*camera), 1.0f};
    for (const WorldItem& item : items) {
      // An earlier Draw may have destroyed or switched off a later drawable.
      if (item.drawable->IsAlive() && item.drawable->IsActiveAndEnabled()) item.drawable->Draw(context);
    }
    items.clear();
    renderer.SetClip(std::nullopt);
  }
  if (engine != nullptr) {
    // UI objects' world positions are already screen pixels.
    DrawContext uiContext{renderer, painter, Affine2D::Identity(), 1.0f};
    UiRenderPass::Draw(uiContext);
    renderer.SetClip(std::nullopt);
  }
  renderer.EndFrame();
}

}  // namespace deepdrill::platform

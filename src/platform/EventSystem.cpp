#include "platform/EventSystem.h"

#include <cstdint>
#include <vector>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/Input.h"
#include "platform/Ref.h"
#include "platform/RectTransform.h"
#include "platform/ScrollRect.h"
#include "platform/ScrollSnap.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/UiRenderPass.h"

namespace deepdrill::platform {
namespace {

struct PressState {
  bool active = false;       // the pointer is down (whether or not it landed on the UI)
  bool overUi = false;       // the press landed on a UI target
  bool releasedThisFrame = false;
  bool dragging = false;
  Vector2 startPx;
  Ref<GameObject> target;
  Ref<Button> button;
  Ref<ScrollRect> scrollRect;
  Ref<ScrollSnap> scrollSnap;
  std::int64_t lastFrame = -1;
};

// The running engine's press; none without an engine.
PressState* State() {
  Engine* engine = Engine::CurrentOrNull();
  return engine != nullptr ? &engine->FacadeState<PressState>() : nullptr;
}

// The state describes the current frame.
bool Current(const PressState* s) { return s != nullptr && s->lastFrame == Time::FrameCount(); }

bool TakesRaycasts(const GameObject& object, Vector2 screenPx) {
  // By index: a graphic without a rectangle gets one added on first use.
  const auto& components = object.Components();
  for (std::size_t i = 0; i < components.size(); ++i) {
    const auto* graphic = ComponentCast<const Graphic>(components[i].get());
    if (graphic == nullptr || !graphic->IsAlive() || !graphic->Enabled() || !graphic->raycastTarget) continue;
    if (graphic->Rect().ContainsScreenPoint(screenPx)) return true;
  }
  return false;
}


// The nearest enabled scroll view or pager on the object or above it; at most one is set.
void NearestDragTarget(GameObject& object, Ref<ScrollRect>& scrollRect, Ref<ScrollSnap>& scrollSnap) {
  for (Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent()) {
    for (const auto& component : t->GetGameObject().Components()) {
      if (!component->IsAlive() || !component->IsActiveAndEnabled()) continue;
      if (auto* rect = ComponentCast<ScrollRect>(component.get())) {
        scrollRect = rect;
        return;
      }
      if (auto* snap = ComponentCast<ScrollSnap>(component.get())) {
        scrollSnap = snap;
        return;
      }
    }
  }
}

void BeginPress(PressState& s, Vector2 px) {
  const std::int64_t lastFrame = s.lastFrame;
  s = PressState{};
  s.lastFrame = lastFrame;
  s.active = true;
  s.startPx = px;
  GameObject* target = EventSystem::TopmostAt(px);
  if (target == nullptr) return;
  s.overUi = true;
  s.target = target;
  s.button = EventSystem::NearestButton(*target);
  NearestDragTarget(*target, s.scrollRect, s.scrollSnap);
  // A finger put on a coasting list holds it still.
  if (ScrollRect* rect = s.scrollRect.Get()) rect->StopMovement();
  if (Button* button = s.button.Get()) button->PointerDown();
}

void Release(PressState& s, Vector2 px) {
  // Settle the state before any callback runs: a click may open screens, start presses
  // of its own or destroy everything here.
  Ref<Button> button = s.button;
  Ref<ScrollRect> scrollRect = s.scrollRect;
  Ref<ScrollSnap> scrollSnap = s.scrollSnap;
  const bool dragging = s.dragging;
  s.active = false;
  s.dragging = false;
  s.releasedThisFrame = true;
  s.target.Reset();
  s.button.Reset();
  s.scrollRect.Reset();
  s.scrollSnap.Reset();
  if (dragging) {
    if (ScrollRect* rect = scrollRect.Get()) rect->OnEndDrag();
    if (ScrollSnap* snap = scrollSnap.Get()) snap->OnEndDrag();
    return;
  }
  Button* pressed = button.Get();
  if (pressed == nullptr) return;
  GameObject* over = EventSystem::TopmostAt(px);
  pressed->PointerUp(over != nullptr && EventSystem::NearestButton(*over) == pressed);
}

void Move(PressState& s, Vector2 px) {
  if (!s.scrollRect && !s.scrollSnap) return;
  if (!s.dragging) {
    const float thresholdPx = EventSystem::kDragThresholdUnits * Canvas::ScaleFactor();
    if ((px - s.startPx).SqrMagnitude() <= thresholdPx * thresholdPx) return;
    s.dragging = true;
    if (Button* button = s.button.Get()) button->CancelPress();
    s.button.Reset();
    // From the press point, so the content keeps under the finger from the first frame.
    if (ScrollRect* rect = s.scrollRect.Get()) rect->OnBeginDrag(s.startPx);
    if (ScrollSnap* snap = s.scrollSnap.Get()) snap->OnBeginDrag(s.startPx);
  }
  if (ScrollRect* rect = s.scrollRect.Get()) rect->OnDrag(px);
  if (ScrollSnap* snap = s.scrollSnap.Get()) snap->OnDrag(px);
}

}  // namespace

Button* EventSystem::NearestButton(GameObject& object) {
  for (Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent()) {
    for (const auto& component : t->GetGameObject().Components()) {
      auto* button = ComponentCast<Button>(component.get());
      if (button != nullptr && button->IsAlive() && button->IsActiveAndEnabled()) return button;
    }
  }
  return nullptr;
}

GameObject* EventSystem::TopmostAt(Vector2 screenPx) {
  std::vector<UiRenderPass::Node> nodes;
  UiRenderPass::CollectNodes(nodes);
  return TopmostAt(screenPx, nodes);
}

GameObject* EventSystem::TopmostAt(Vector2 screenPx, const std::vector<UiRenderPass::Node>& nodes) {
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    if (!it->blocksRaycasts) continue;
    if (it->clipPx && !it->clipPx->Contains(screenPx)) continue;
    if (TakesRaycasts(*it->object, screenPx)) return it->object;
  }
  return nullptr;
}

void EventSystem::Process() {
  PressState* state = State();
  if (state == nullptr) return;
  PressState& s = *state;
  // The engine calls this every frame; a press seen frames ago is no press of this one.
  const std::int64_t frame = Time::FrameCount();
  if (frame != s.lastFrame + 1) s = PressState{};
  s.lastFrame = frame;
  if (s.releasedThisFrame) {
    s.releasedThisFrame = false;
    s.overUi = false;
  }

  const bool down = Input::PointerDown();
  const bool up = Input::PointerUp();
  const bool held = Input::PointerHeld();
  const Vector2 px = Input::PointerPosition();
  // A frame's last motion often comes with the lift: the drag follows the finger to where it
  // left before the press ends. With both edges in one frame, a press already under way
  // ended before the new one began, and the position is the new press's.
  if (s.active && up) {
    if (!down) Move(s, px);
    Release(s, px);
  }
  if (down) {
    BeginPress(s, px);
    if (!held) Release(s, px);  // pressed and let go within the frame
  } else if (s.active && !held) {
    Move(s, px);
    Release(s, px);
  }
  if (s.active) Move(s, px);
}

bool EventSystem::IsPointerOverUI() {
  const PressState* s = State();
  return Current(s) && s->overUi;
}

GameObject* EventSystem::PressedObject() {
  const PressState* s = State();
  return Current(s) && s->active ? s->target.Get() : nullptr;
}

}  // namespace deepdrill::platform

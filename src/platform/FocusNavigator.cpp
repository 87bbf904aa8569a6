// Index
//   [SECTION] State           the focus, the ring, the held direction
//   [SECTION] Buttons on top  which buttons the focus can go to
//   [SECTION] Moves           arrows, Tab, presses, pagers, scroll views, the wheel
//   [SECTION] Frame           Process
//   [SECTION] Ring            drawing
#include "platform/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Drawable.h"
#include "platform/Engine.h"
#include "platform/EventSystem.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Painter.h"
#include "platform/Ref.h"
#include "platform/RectTransform.h"
#include "platform/Screen.h"
#include "platform/ScrollRect.h"
#include "platform/ScrollSnap.h"
#include "platform/Shape.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/UiRenderPass.h"

namespace deepdrill::platform {
namespace {

// [SECTION] State

enum class Direction { None, Up, Down, Left, Right };

struct NavigatorState {
  Ref<Button> focused;
  // The focus was put where it is for want of a main action: one that shows up (a screen
  // still sliding in) takes it.
  bool stopGap = false;
  bool ringShown = false;
  Direction held = Direction::None;  // the direction held down, for the repeat
  double nextRepeatSec = 0.0;
  bool stickPushed = false;
};

// The running engine's focus: a new engine has none and no ring. With no engine running
// there is no UI to focus, and a state that keeps nothing.
NavigatorState& CurrentState() {
  if (Engine* engine = Engine::CurrentOrNull()) return engine->FacadeState<NavigatorState>();
  static NavigatorState idle;
  idle = {};
  return idle;
}

// The ring's look is the program's, set once for every engine.
FocusNavigator::RingStyle& Style() {
  static FocusNavigator::RingStyle style;
  return style;
}

// [SECTION] Buttons on top

Rect OwnRect(const Button& button) {
  const auto* rect = button.GetGameObject().GetComponent<RectTransform>();
  return rect != nullptr ? rect->ScreenRect() : Rect{};
}

bool OnScreen(Vector2 px) {
  return Rect{0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}.Contains(px);
}

// The nearest enabled component of type T on the object or above it.
template <class T>
T* NearestAbove(GameObject& object) {
  for (Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent()) {
    for (const auto& component : t->GetGameObject().Components()) {
      auto* found = ComponentCast<T>(component.get());
      if (found != nullptr && found->IsAlive() && found->IsActiveAndEnabled()) return found;
    }
  }
  return nullptr;
}

// True when a press at the centre of the view would land inside it: nothing drawn above
// covers it.
bool ViewOnTop(const GameObject& view, const std::vector<UiRenderPass::Node>& nodes) {
  const auto* rect = view.GetComponent<RectTransform>();
  if (rect == nullptr) return false;
  const Vector2 centre = rect->ScreenRect().Center();
  if (!OnScreen(centre)) return false;
  const GameObject* hit = EventSystem::TopmostAt(centre, nodes);
  return hit != nullptr && hit->GetTransform().IsChildOf(view.GetTransform());
}

bool IsCandidate(Button& button, const UiRenderPass::Node& node, const std::vector<UiRenderPass::Node>& nodes) {
  if (!button.IsAlive() || !button.IsActiveAndEnabled() || !button.focusable || !button.IsInteractable()) return false;
  if (!(node.alpha > 0.0f)) return false;  // faded out: the player cannot see it
  // A frame that does not show (a hint hidden for now) leaves nothing to put the ring on.
  if (button.focusFrame && !button.focusFrame->GetGameObject().ActiveInHierarchy()) return false;
  const Vector2 probe = FocusNavigator::FrameOf(button).Center();
  if (OnScreen(probe)) {
    GameObject* hit = EventSystem::TopmostAt(probe, nodes);
    if (hit != nullptr && EventSystem::NearestButton(*hit) == &button) return true;
  }
  // Scrolled out of sight in a list that is itself on top: the focus may go there, and the
  // list scrolls to show it.
  ScrollRect* list = NearestAbove<ScrollRect>(button.GetGameObject());
  return list != nullptr && list->content && button.GetTransform().IsChildOf(list->content->GetTransform()) &&
         ViewOnTop(list->GetGameObject(), nodes);
}

std::vector<Button*> CollectCandidates(const std::vector<UiRenderPass::Node>& nodes) {
  std::vector<Button*> out;
  for (const UiRenderPass::Node& node : nodes) {
    for (const auto& component : node.object->Components()) {
      auto* button = ComponentCast<Button>(component.get());
      if (button != nullptr && IsCandidate(*button, node, nodes)) out.push_back(button);
    }
  }
  // Reading order: rows from the top, each from the left; a few pixels count as one row.
  std::stable_sort(out.begin(), out.end(), [](const Button* a, const Button* b) {
    const Vector2 ca = FocusNavigator::FrameOf(*a).Center();
    const Vector2 cb = FocusNavigator::FrameOf(*b).Center();
    if (std::fabs(ca.y - cb.y) > 4.0f) return ca.y > cb.y;
    return ca.x < cb.x;
  });
  return out;
}

// The pager or scroll view on top of type T, the last drawn if several.
template <class T>
T* OnTop(const std::vector<UiRenderPass::Node>& nodes) {
  T* found = nullptr;
  for (const UiRenderPass::Node& node : nodes) {
    auto* candidate = node.object->GetComponent<T>();
    if (candidate == nullptr || !candidate->IsActiveAndEnabled() || !(node.alpha > 0.0f)) continue;
    if (ViewOnTop(*node.object, nodes)) found = candidate;
  }
  return found;
}

// [SECTION] Moves

float WheelStepPx() { return FocusNavigator::kWheelStepUnits * Canvas::ScaleFactor(); }

Button* MainActionOf(const std::vector<Button*>& candidates) {
  for (Button* b : candidates) {
    if (b->mainAction) return b;
  }
  return candidates.empty() ? nullptr : candidates.front();
}

// The focus holds a button on top, or comes to the main action of what is on top now.
Button* EnsureFocus(NavigatorState& s, const std::vector<Button*>& candidates) {
  Button* focused = s.focused.Get();
  const bool gone = focused == nullptr || std::find(candidates.begin(), candidates.end(), focused) == candidates.end();
  if (gone || (s.stopGap && MainActionOf(candidates) != nullptr && MainActionOf(candidates)->mainAction)) {
    focused = MainActionOf(candidates);
    s.focused = focused;
    s.stopGap = focused != nullptr && !focused->mainAction;
  }
  return focused;
}

// The player put the focus there: it stays until it goes.
void FocusOn(NavigatorState& s, Button& button) {
  s.focused = &button;
  s.stopGap = false;
}

Vector2 Unit(Direction d) {
  switch (d) {
    case Direction::Up:
      return {0.0f, 1.0f};
    case Direction::Down:
      return {0.0f, -1.0f};
    case Direction::Left:
      return {-1.0f, 0.0f};
    case Direction::Right:
      return {1.0f, 0.0f};
    case Direction::None:
      break;
  }
  return {};
}

// The nearest button that way: along the way counts once, off to the side twice over, so
// a button straight ahead wins over a nearer one far to the side.
Button* NearestToward(const Button& from, Direction d, const std::vector<Button*>& candidates) {
  const Vector2 origin = FocusNavigator::FrameOf(from).Center();
  const Vector2 way = Unit(d);
  Button* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Button* b : candidates) {
    if (b == &from) continue;
    const Vector2 offset = FocusNavigator::FrameOf(*b).Center() - origin;
    const float along = offset.x * way.x + offset.y * way.y;
    if (along <= 1.0f) continue;  // not that way
    const float side = std::fabs(offset.x * way.y - offset.y * way.x);
    const float score = along + 2.0f * side;
    if (score < bestScore) {
      bestScore = score;
      best = b;
    }
  }
  return best;
}

void ShowInItsList(Button& button) {
  ScrollRect* list = NearestAbove<ScrollRect>(button.GetGameObject());
  if (list != nullptr && list->content && button.GetTransform().IsChildOf(list->content->GetTransform())) {
    list->ScrollToShow(FocusNavigator::FrameOf(button));
  }
}

void Move(NavigatorState& s, Direction d, const std::vector<Button*>& candidates,
          const std::vector<UiRenderPass::Node>& nodes) {
  // A pager on top turns its pages with Left and Right.
  if (d == Direction::Left || d == Direction::Right) {
    if (ScrollSnap* pager = OnTop<ScrollSnap>(nodes)) {
      pager->GoToScreen(pager->TargetPage() + (d == Direction::Left ? -1 : 1));
      return;
    }
  }
  Button* focused = EnsureFocus(s, candidates);
  if (focused == nullptr) return;
  if (Button* next = NearestToward(*focused, d, candidates)) {
    FocusOn(s, *next);
    ShowInItsList(*next);
    return;
  }
  // At the end of a list that goes on out of sight, the list moves on by a step.
  if (d == Direction::Up || d == Direction::Down) {
    ScrollRect* list = NearestAbove<ScrollRect>(focused->GetGameObject());
    if (list != nullptr) list->ScrollByPx((d == Direction::Down ? 1.0f : -1.0f) * WheelStepPx());
  }
}

void Tab(NavigatorState& s, const std::vector<Button*>& candidates) {
  Button* focused = EnsureFocus(s, candidates);
  if (focused == nullptr) return;
  const auto at = std::find(candidates.begin(), candidates.end(), focused);
  const auto next = at + 1 == candidates.end() ? candidates.begin() : at + 1;
  FocusOn(s, **next);
  ShowInItsList(**next);
}

void Wheel(Vector2 notches, const std::vector<UiRenderPass::Node>& nodes) {
  // The list scrolls its content down to show what lies above when the wheel turns away.
  if (notches.y != 0.0f) {
    if (ScrollRect* list = OnTop<ScrollRect>(nodes)) {
      list->ScrollByPx(-notches.y * WheelStepPx());
      return;
    }
  }
  if (ScrollSnap* pager = OnTop<ScrollSnap>(nodes)) {
    // Away from the player or to the left: the page before; toward or to the right: the next.
    const float turn = notches.x != 0.0f ? notches.x : -notches.y;
    if (turn != 0.0f) pager->GoToScreen(pager->TargetPage() + (turn > 0.0f ? 1 : -1));
  }
}

// The direction pressed this frame, or repeating while held.
Direction DirectionPressed(NavigatorState& s) {
  const auto down = [](Key key, PadButton button) { return Input::KeyDown(key) || Input::PadButtonDown(button); };
  const auto held = [](Key key, PadButton button) { return Input::KeyHeld(key) || Input::PadButtonHeld(button); };
  struct Way {
    Direction direction;
    Key key;
    PadButton button;
  };
  constexpr Way kWays[] = {{Direction::Up, Key::Up, PadButton::DpadUp},
                           {Direction::Down, Key::Down, PadButton::DpadDown},
                           {Direction::Left, Key::Left, PadButton::DpadLeft},
                           {Direction::Right, Key::Right, PadButton::DpadRight}};
  const double now = Time::RealtimeSinceStartup();
  for (const Way& w : kWays) {
    if (down(w.key, w.button)) {
      s.held = w.direction;
      s.nextRepeatSec = now + FocusNavigator::kRepeatDelaySec;
      return w.direction;
    }
  }
  // The stick: one step each time it is pushed over, repeating like a held key.
  const float x = Input::PadAxisValue(PadAxis::LeftX);
  const float y = Input::PadAxisValue(PadAxis::LeftY);
  const float deflection = std::max(std::fabs(x), std::fabs(y));
  Direction stick = Direction::None;
  if (deflection >= FocusNavigator::kStickPush) {
    stick = std::fabs(x) > std::fabs(y) ? (x < 0.0f ? Direction::Left : Direction::Right)
                                        : (y < 0.0f ? Direction::Down : Direction::Up);
  }
  if (!s.stickPushed && stick != Direction::None) {
    s.stickPushed = true;
    s.held = stick;
    s.nextRepeatSec = now + FocusNavigator::kRepeatDelaySec;
    return stick;
  }
  if (s.stickPushed && deflection < FocusNavigator::kStickRelease) s.stickPushed = false;

  bool stillHeld = s.stickPushed && stick == s.held;
  for (const Way& w : kWays) {
    if (w.direction == s.held && held(w.key, w.button)) stillHeld = true;
  }
  if (!stillHeld) {
    s.held = Direction::None;
    return Direction::None;
  }
  if (now + 1e-9 < s.nextRepeatSec) return Direction::None;
  s.nextRepeatSec = now + FocusNavigator::kRepeatEverySec;
  return s.held;
}

}  // namespace

// [SECTION] Frame

void FocusNavigator::Process() {
  NavigatorState& s = CurrentState();
  if (Input::PointerDown()) s.ringShown = false;

  const Vector2 wheel = Input::WheelDelta();
  const Direction direction = DirectionPressed(s);
  const bool tab = Input::KeyDown(Key::Tab);
  const bool press = Input::KeyDown(Key::Enter) || Input::KeyDown(Key::Space) || Input::PadButtonDown(PadButton::A);
  const int shoulder = (Input::PadButtonDown(PadButton::RightShoulder) ? 1 : 0) -
                       (Input::PadButtonDown(PadButton::LeftShoulder) ? 1 : 0);
  const bool keyUsed = Input::AnyKeyOrButtonDown() || direction != Direction::None;
  // Nothing asked of the UI: with the ring hidden nothing is looked at, so a game played by
  // the pointer alone pays nothing for this.
  if (!keyUsed && wheel == Vector2{} && !s.ringShown) return;

  std::vector<UiRenderPass::Node> nodes;
  UiRenderPass::CollectNodes(nodes);
  if (wheel != Vector2{}) Wheel(wheel, nodes);
  if (!keyUsed && !s.ringShown) return;

  const std::vector<Button*> candidates = CollectCandidates(nodes);
  const bool wasShown = s.ringShown;
  if (keyUsed) s.ringShown = true;
  Button* focused = EnsureFocus(s, candidates);

  if (shoulder != 0) {
    if (ScrollSnap* pager = OnTop<ScrollSnap>(nodes)) pager->GoToScreen(pager->TargetPage() + shoulder);
  }
  // The first key after the pointer shows where the focus is before moving it.
  if (direction != Direction::None && (wasShown || OnTop<ScrollSnap>(nodes) != nullptr)) Move(s, direction, candidates, nodes);
  if (tab && wasShown) Tab(s, candidates);
  if (press && focused != nullptr) {
    // Pressed as a click is: the button may close its screen, so nothing of it is used after.
    Ref<Button> target(focused);
    if (target->IsInteractable()) target->Click();
  }
}

Button* FocusNavigator::Focused() { return CurrentState().focused.Get(); }

bool FocusNavigator::RingShown() { return CurrentState().ringShown; }

std::vector<Button*> FocusNavigator::Candidates() {
  std::vector<UiRenderPass::Node> nodes;
  UiRenderPass::CollectNodes(nodes);
  return CollectCandidates(nodes);
}

Rect FocusNavigator::FrameOf(const Button& button) {
  if (const RectTransform* frame = button.focusFrame.Get()) return frame->ScreenRect();
  return OwnRect(button);
}

void FocusNavigator::SetRingStyle(const RingStyle& style) { Style() = style; }

const FocusNavigator::RingStyle& FocusNavigator::GetRingStyle() { return Style(); }

// [SECTION] Ring

namespace {

// The rounding of the corners the ring goes around, in screen pixels: the shape of the
// frame's own image (a circle's, a rounded rectangle's), or the style's for anything else.
float CornerPx(const Button& button, const Rect& frame, const FocusNavigator::RingStyle& style) {
  const Image* image = nullptr;
  if (button.focusFrame) {
    image = button.focusFrame->GetGameObject().GetComponent<Image>();
  } else {
    image = dynamic_cast<const Image*>(button.targetGraphic.Get());
    if (image == nullptr) image = button.GetGameObject().GetComponent<Image>();
  }
  const RectTransform* rect = image != nullptr ? image->GetGameObject().GetComponent<RectTransform>() : nullptr;
  if (rect == nullptr) return style.cornerUnits * Canvas::ScaleFactor();
  const float halfSide = std::min(frame.width, frame.height) * 0.5f;
  if (image->shape.kind == ShapeKind::Circle) return halfSide;
  if (image->shape.kind != ShapeKind::RoundedRectangle) return 0.0f;
  const float heightUnits = rect->Size().y;
  const float pxPerUnit = heightUnits > 0.0f ? rect->ScreenRect().height / heightUnits : Canvas::ScaleFactor();
  return std::min(image->shape.cornerRadius * pxPerUnit, halfSide);
}

}  // namespace

void FocusNavigator::DrawRing(DrawContext& context) {
  NavigatorState& s = CurrentState();
  if (!s.ringShown) return;
  Button* focused = s.focused.Get();
  if (focused == nullptr || !focused->IsAlive() || !focused->IsActiveAndEnabled()) return;
  const float unit = Canvas::ScaleFactor();
  const RingStyle& style = Style();
  const Rect frame = FrameOf(*focused);
  const float pad = style.paddingUnits * unit;
  const Rect ring{frame.x - pad, frame.y - pad, frame.width + 2.0f * pad, frame.height + 2.0f * pad};
  const float halo = style.haloUnits * unit;
  // The ring follows the corners of what it goes around, further out by its distance.
  const float corner = std::min(CornerPx(*focused, frame, style) + pad, std::min(ring.width, ring.height) * 0.5f);
  // The halo first, a little wider on both sides, then the ring on it.
  ShapeStyle outer;
  outer.kind = ShapeKind::RoundedRectangle;
  outer.fill = Color::Clear();
  outer.cornerRadius = corner + halo;
  outer.outlineWidth = (style.widthUnits + 2.0f * style.haloUnits) * unit;
  outer.outline = style.halo;
  context.painter.FillShape(Affine2D::Identity(),
                            {ring.x - halo, ring.y - halo, ring.width + 2.0f * halo, ring.height + 2.0f * halo}, outer);
  ShapeStyle inner;
  inner.kind = ShapeKind::RoundedRectangle;
  inner.fill = Color::Clear();
  inner.cornerRadius = corner;
  inner.outlineWidth = style.widthUnits * unit;
  inner.outline = style.color;
  context.painter.FillShape(Affine2D::Identity(), ring, inner);
}

}  // namespace deepdrill::platform

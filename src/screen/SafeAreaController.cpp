#include "screen/SafeAreaController.h"

#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/Screen.h"

namespace deepdrill {

using platform::Screen;
using platform::Vector2;

void SafeAreaController::Awake() {
  platform::GameObject& owner = GetGameObject();
  platform::RectTransform* rect = owner.GetComponent<platform::RectTransform>();
  if (rect == nullptr) rect = owner.AddComponent<platform::RectTransform>();
  CanvasRect = rect;
  Fit();
}

void SafeAreaController::OnScreenResize() { Fit(); }

void SafeAreaController::Fit() {
  platform::RectTransform* rect = CanvasRect.Get();
  if (rect == nullptr) return;
  // From the size the rectangle has without the safe area's share.
  rect->sizeDelta -= appliedDelta_;
  const Vector2 before = rect->Size();
  rect->sizeDelta += appliedDelta_;

  const platform::Rect safe = Screen::SafeArea();
  const Vector2 size = rect->Size();
  const Vector2 wanted{safe.width * before.x / static_cast<float>(Screen::Width()),
                       before.y * safe.height / static_cast<float>(Screen::Height())};
  // sizeDelta is what is added to the stretched share, so the difference moves it either way.
  rect->sizeDelta += wanted - size;
  appliedDelta_ += wanted - size;
  // What hangs from the edges (a top bar, a corner button) must come in with them, clear of
  // the notch; positions are kept, not laid out again, so they are moved here.
  rect->PropagateResize(size);
}

}  // namespace deepdrill

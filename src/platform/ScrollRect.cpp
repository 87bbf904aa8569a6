/*
 * Moves the content by changing its local y, while positions and limits are measured in screen
 * pixels with y up. During a drag, OnDrag places the content and LateUpdate only measures its
 * speed; after the release, LateUpdate uses that speed to coast, or springs the content back if it
 * lies past an end. OverflowPx decides what counts as past an end for both. Direct jumps and
 * scrolls bypass this motion and clear the speed.
 */
#include "platform/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace deepdrill::platform {
namespace {

// Below this the content counts as inside the view; float rounding leaves crumbs of a pixel.
constexpr float kSettledPx = 0.01f;
// Coasting slower than this stops.
constexpr float kStopSpeedPxPerSec = 1.0f;

// A critically damped spring from current toward target, velocity carried between calls;
// it never passes the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTimeSec, float dtSec) {
  smoothTimeSec = std::max(0.0001f, smoothTimeSec);
  const float omega = 2.0f / smoothTimeSec;
  const float x = omega * dtSec;
  // Approximates e^-x and stays between 0 and 1 for any step, so a long frame cannot make the
  // spring blow up.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dtSec;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // True once the output has passed the target from either side; landing there with no speed
  // prevents a swing back.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = 0.0f;
  }
  return output;
}

float FrameSec() { return static_cast<float>(std::min(Time::UnscaledDeltaTime(), Engine::kMaxFrameSec)); }

}  // namespace

float ScrollRect::RubberDelta(float overStretch, float viewSize) {
  if (!(viewSize > 0.0f)) return 0.0f;
  // In a 1000 px view a pull of 100 px shows about 52 and one of 1000 about 355; the result nears
  // the view's size but never reaches it.
  const float shown = (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize;
  return overStretch < 0.0f ? -shown : shown;
}

// The parent's scale counts because the content's local position is in its parent's units. A scale
// near zero reads as 1, since callers divide by the result.
float ScrollRect::PxPerUnit() const {
  const Transform* parent = content ? content->GetTransform().Parent() : nullptr;
  const float scale = parent != nullptr ? parent->LossyScale().y : 1.0f;
  return std::fabs(scale) > 1e-6f ? scale : 1.0f;
}

float ScrollRect::ContentBottomPx() const { return content ? content->ScreenRect().y : 0.0f; }

float ScrollRect::ViewHeightPx() const {
  const auto* view = GetGameObject().GetComponent<RectTransform>();
  return view != nullptr ? view->ScreenRect().height : 0.0f;
}

float ScrollRect::OverflowPx(float shiftPx) const {
  const auto* viewRect = GetGameObject().GetComponent<RectTransform>();
  if (!content || viewRect == nullptr) return 0.0f;
  const Rect view = viewRect->ScreenRect();
  Rect c = content->ScreenRect();
  c.y += shiftPx;
  float overflow = 0.0f;
  // Short content, or a top below the view's top, is aligned by the tops; only taller content is
  // held by its bottom. With a view from 0 to 800 and content 2000 tall whose bottom is at 50, the
  // result is -50: move down 50.
  if (c.height <= view.height || c.YMax() < view.YMax()) {
    overflow = view.YMax() - c.YMax();
  } else if (c.y > view.y) {
    overflow = view.y - c.y;
  }
  return std::fabs(overflow) < kSettledPx ? 0.0f : overflow;
}

void ScrollRect::MoveContentPx(float deltaPx) {
  if (!content || deltaPx == 0.0f) return;
  Transform& transform = content->GetTransform();
  Vector3 local = transform.LocalPosition();
  local.y += deltaPx / PxPerUnit();
  transform.SetLocalPosition(local);
}

float ScrollRect::VerticalNormalizedPosition() const {
  const auto* viewRect = GetGameObject().GetComponent<RectTransform>();
  if (!content || viewRect == nullptr) return 1.0f;
  const Rect view = viewRect->ScreenRect();
  const Rect c = content->ScreenRect();
  const float hidden = c.height - view.height;
  if (!(hidden > 0.0f)) return 1.0f;
  // With 1200 px hidden and the view's bottom at 0, a content bottom at -1200 gives 1, at -300
  // gives 0.25 and at 0 gives 0.
  return (view.y - c.y) / hidden;
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  const auto* viewRect = GetGameObject().GetComponent<RectTransform>();
  if (!content || viewRect == nullptr) return;
  if (!(value >= 0.0f)) value = 0.0f;  // NaN too
  value = std::min(value, 1.0f);
  const Rect view = viewRect->ScreenRect();
  const Rect c = content->ScreenRect();
  const float hidden = std::max(0.0f, c.height - view.height);
  // From the top of the view down by the hidden part not above it.
  const float wantedTop = view.YMax() + hidden * (1.0f - value);
  MoveContentPx(wantedTop - c.YMax());
  StopMovement();
  // Takes the jump as the new starting point, so LateUpdate does not measure it as drag speed.
  previousBottomPx_ = ContentBottomPx();
}

void ScrollRect::StopMovement() { velocityPxPerSec_ = 0.0f; }

void ScrollRect::ScrollByPx(float deltaPx) {
  const auto* viewRect = GetGameObject().GetComponent<RectTransform>();
  // A drag in progress wins: OnDrag would overwrite the scroll from its own start position anyway.
  if (!content || viewRect == nullptr || dragging_) return;
  const Rect view = viewRect->ScreenRect();
  const Rect c = content->ScreenRect();
  const float hidden = std::max(0.0f, c.height - view.height);
  // The content's top runs from the view's top (its start) to the hidden part above it.
  const float top = std::clamp(c.YMax() + deltaPx, view.YMax(), view.YMax() + hidden);
  MoveContentPx(top - c.YMax());
  StopMovement();
  previousBottomPx_ = ContentBottomPx();
}

void ScrollRect::ScrollToShow(const Rect& screenRect) {
  const auto* viewRect = GetGameObject().GetComponent<RectTransform>();
  if (viewRect == nullptr) return;
  const Rect view = viewRect->ScreenRect();
  // The top is tested first, so a part taller than the view lines up by its top even when its
  // bottom is also out of sight.
  if (screenRect.YMax() > view.YMax() || screenRect.height > view.height) {
    ScrollByPx(view.YMax() - screenRect.YMax());
  } else if (screenRect.y < view.y) {
    ScrollByPx(view.y - screenRect.y);
  }
}

void ScrollRect::OnBeginDrag(Vector2 pressPx) {
  if (!content || !IsActiveAndEnabled()) return;
  dragging_ = true;
  pointerStartPx_ = pressPx;
  // OnDrag works from this fixed start rather than from the last position, so the weakening past
  // an end does not add up from call to call.
  contentStartY_ = content->GetTransform().LocalPosition().y;
  velocityPxPerSec_ = 0.0f;
}

void ScrollRect::OnDrag(Vector2 pointerPx) {
  if (!dragging_ || !content) return;
  Transform& transform = content->GetTransform();
  Vector3 local = transform.LocalPosition();
  local.y = contentStartY_ + (pointerPx.y - pointerStartPx_.y) / PxPerUnit();
  transform.SetLocalPosition(local);
  // Past an end the content follows the finger ever more weakly.
  const float overflow = OverflowPx(0.0f);
  // Takes back the full overshoot and leaves the weakened one: 100 px too far up in a 1000 px view
  // is an overflow of -100, so the content moves down about 48 and shows 52.
  if (overflow != 0.0f) MoveContentPx(overflow - RubberDelta(overflow, ViewHeightPx()));
}

// The measured speed is kept on purpose; LateUpdate coasts with it from here.
void ScrollRect::OnEndDrag() { dragging_ = false; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocityPxPerSec_ = 0.0f;
  // Without this, the first frame after enabling again could measure speed against a position from
  // before the pause.
  havePrevious_ = false;
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  const float dtSec = FrameSec();
  // The speed measurement below divides by the frame time, so a frame of no length is skipped
  // whole.
  if (!(dtSec > 0.0f)) return;
  if (!dragging_) {
    const float overflow = OverflowPx(0.0f);
    if (overflow != 0.0f) {
      float velocity = velocityPxPerSec_;
      // Starting from 0 makes the result this frame's step toward the end, and the coasting speed
      // carries into the spring.
      float moved = SmoothDamp(0.0f, overflow, velocity, elasticitySec, dtSec);
      if (std::fabs(overflow - moved) < kSettledPx) {
        moved = overflow;
        velocity = 0.0f;
      }
      velocityPxPerSec_ = velocity;
      MoveContentPx(moved);
    } else if (inertia && velocityPxPerSec_ != 0.0f) {
      // The power of the frame time makes the slowdown independent of frame rate: at a rate of
      // 0.135, 1000 px/s falls to 135 after one second.
      velocityPxPerSec_ *= std::pow(Mathf::Clamp01(decelerationRate), dtSec);
      if (std::fabs(velocityPxPerSec_) < kStopSpeedPxPerSec) velocityPxPerSec_ = 0.0f;
      MoveContentPx(velocityPxPerSec_ * dtSec);
    } else {
      velocityPxPerSec_ = 0.0f;
    }
  }
  // Read after the moves above, so it is the position this frame ends with.
  const float bottomPx = ContentBottomPx();
  if (dragging_ && inertia && havePrevious_) {
    // Smoothed, so one uneven frame at the release does not decide the flick.
    const float measured = (bottomPx - previousBottomPx_) / dtSec;
    // A 0.05 s frame moves the speed halfway to the measured value; from 0.1 s on it takes the
    // value whole, never overshooting it.
    velocityPxPerSec_ += (measured - velocityPxPerSec_) * std::min(1.0f, dtSec * 10.0f);
  }
  previousBottomPx_ = bottomPx;
  havePrevious_ = true;
}

}  // namespace deepdrill::platform

/*
 * Pages sit at fixed steps inside the content, and paging shifts the content's local x until the
 * wanted page's centre meets the view's centre. A drag sets that x directly while LateUpdate
 * measures its speed; OnEndDrag turns position and speed into a target page, and LateUpdate then
 * glides there. Whenever the content moves, LateUpdate also switches pages on or off by their
 * distance from the view. Targets are measured from where the pages really are, so the layout has
 * to be right before a target is computed.
 */
#include "platform/ScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/ScrollRect.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace deepdrill::platform {
namespace {

// A glide closer than this to its page lands on it.
constexpr float kLandedUnits = 0.01f;

}  // namespace

int ScrollSnap::PageCount() const { return content ? content->GetTransform().ChildCount() : 0; }

float ScrollSnap::PxPerUnit() const {
  const Transform* parent = content ? content->GetTransform().Parent() : nullptr;
  const float scale = parent != nullptr ? parent->LossyScale().x : 1.0f;
  // Callers divide by this, so a scale near zero counts as 1.
  return std::fabs(scale) > 1e-6f ? scale : 1.0f;
}

float ScrollSnap::ViewCentrePx() const {
  if (const auto* view = GetGameObject().GetComponent<RectTransform>()) return view->ScreenRect().Center().x;
  return GetTransform().Position().x;
}

float ScrollSnap::PageCentrePx(const Transform& page) const {
  if (const auto* rect = page.GetGameObject().GetComponent<RectTransform>()) return rect->ScreenRect().Center().x;
  return page.Position().x;
}

void ScrollSnap::LayoutPages() {
  if (!content) return;
  const auto& pages = content->GetTransform().Children();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    Vector3 local = pages[i]->LocalPosition();
    // With a width of 720 and a spacing of 20, pages start at 0, 740 and 1480; y and z are kept.
    local.x = static_cast<float>(i) * Step();
    pages[i]->SetLocalPosition(local);
  }
}

// Content must be set; callers check it.
float ScrollSnap::ContentXFor(int page) const {
  const Transform* pageTransform = content->GetTransform().GetChild(page);
  const float x = content->GetTransform().LocalPosition().x;
  if (pageTransform == nullptr) return x;
  // Shifts the content by the page's present distance from the centre. At scale 1 with the content
  // at -740, a page 740 pixels right of the centre needs -1480.
  return x + (ViewCentrePx() - PageCentrePx(*pageTransform)) / PxPerUnit();
}

void ScrollSnap::SetContentX(float x) {
  Transform& transform = content->GetTransform();
  Vector3 local = transform.LocalPosition();
  local.x = x;
  transform.SetLocalPosition(local);
}

float ScrollSnap::ContentOffset() const { return content ? content->GetTransform().LocalPosition().x : 0.0f; }

float ScrollSnap::PagePosition() const {
  const int count = PageCount();
  if (count == 0 || !(std::fabs(Step()) > 1e-6f)) return 0.0f;
  // Content x falls by one step per page; page 0 sits at the centre at ContentXFor(0).
  return (ContentXFor(0) - ContentOffset()) / Step();
}

int ScrollSnap::CurrentPage() const {
  if (!content) return -1;
  const auto& pages = content->GetTransform().Children();
  if (pages.empty()) return -1;
  const float centre = ViewCentrePx();
  int best = 0;
  float bestDistance = std::fabs(PageCentrePx(*pages[0]) - centre);
  for (std::size_t i = 1; i < pages.size(); ++i) {
    const float distance = std::fabs(PageCentrePx(*pages[i]) - centre);
    // Strictly less, so a page exactly halfway loses to the lower index.
    if (distance < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = distance;
    }
  }
  return best;
}

void ScrollSnap::UpdateVisible() {
  if (!content) return;
  LayoutPages();
  const auto* view = GetGameObject().GetComponent<RectTransform>();
  const float halfViewPx = view != nullptr ? view->ScreenRect().width * 0.5f : 0.0f;
  // A view 720 wide with a step of 740 reaches 1100 pixels at scale 1: the neighbours at 740 stay
  // on, the pages at 1480 go off.
  const float reachPx = halfViewPx + std::fabs(Step() * PxPerUnit()) * std::max(0.0f, visiblePageSteps);
  const float centre = ViewCentrePx();
  // A copy: switching a page on runs its callbacks, which may touch the hierarchy.
  const std::vector<Transform*> pages = content->GetTransform().Children();
  for (Transform* page : pages) {
    GameObject& object = page->GetGameObject();
    // A callback of an earlier page in this loop may have destroyed this one.
    if (!object.IsAlive()) continue;
    const bool near = std::fabs(PageCentrePx(*page) - centre) <= reachPx;
    if (object.ActiveSelf() != near) object.SetActive(near);
  }
}

void ScrollSnap::GoToScreen(int page) {
  if (!content) return;
  const int count = PageCount();
  if (count == 0) return;
  page = std::clamp(page, 0, count - 1);
  // Comes before ContentXFor, which measures the page where it stands.
  LayoutPages();
  SetContentX(ContentXFor(page));
  dragging_ = false;
  snapping_ = false;
  targetPage_ = page;
  velocityUnitsPerSec_ = 0.0f;
  // Stops the next LateUpdate from taking the jump for movement.
  previousX_ = ContentOffset();
  UpdateVisible();
}

void ScrollSnap::OnBeginDrag(Vector2 pressPx) {
  if (!content || !IsActiveAndEnabled() || PageCount() == 0) return;
  LayoutPages();
  dragging_ = true;
  snapping_ = false;
  pointerStartPx_ = pressPx;
  contentStartX_ = ContentOffset();
  // Remembered so that OnEndDrag can tell a short swipe from a drag that already reached another
  // page.
  dragStartPage_ = CurrentPage();
  velocityUnitsPerSec_ = 0.0f;
}

void ScrollSnap::OnDrag(Vector2 pointerPx) {
  if (!dragging_ || !content) return;
  float x = contentStartX_ + (pointerPx.x - pointerStartPx_.x) / PxPerUnit();
  // Past the first or last page the pages follow the finger ever more weakly.
  const float firstX = ContentXFor(0);
  const float lastX = ContentXFor(PageCount() - 1);
  // Page 0 has the highest content x when the step is positive; sorting the two ends covers a
  // negative step too.
  const float maxX = std::max(firstX, lastX), minX = std::min(firstX, lastX);
  const float viewUnits = std::fabs(Step());
  if (x > maxX) x = maxX + ScrollRect::RubberDelta(x - maxX, viewUnits);
  if (x < minX) x = minX + ScrollRect::RubberDelta(x - minX, viewUnits);
  SetContentX(x);
}

void ScrollSnap::OnEndDrag() {
  if (!dragging_) return;
  dragging_ = false;
  const int count = PageCount();
  if (count == 0) return;
  int target = CurrentPage();
  // Speed counts only while the starting page is still nearest; a drag already past halfway would
  // otherwise skip a page. Starting on page 2, a release at -800 with the default threshold goes
  // to 3, a slow one returns to 2.
  if (target == dragStartPage_ && std::fabs(velocityUnitsPerSec_) > swipeSpeedUnitsPerSec) {
    // Pages moving left bring the next page in.
    target += velocityUnitsPerSec_ < 0.0f ? 1 : -1;
  }
  // A swipe beyond the first or last page glides back to it.
  targetPage_ = std::clamp(target, 0, count - 1);
  snapping_ = true;
}

void ScrollSnap::OnDisable() {
  dragging_ = false;
  velocityUnitsPerSec_ = 0.0f;
  havePrevious_ = false;
  // A glide cut short lands at once, so the pager never stays between pages.
  if (snapping_ && content) {
    // Pages may have gone during the glide; the inner max keeps the upper bound from falling below
    // 0, which std::clamp does not allow.
    SetContentX(ContentXFor(std::clamp(targetPage_, 0, std::max(0, PageCount() - 1))));
  }
  snapping_ = false;
}

void ScrollSnap::Start() { LayoutPages(); }

void ScrollSnap::LateUpdate() {
  if (!content) return;
  const float dtSec = static_cast<float>(std::min(Time::UnscaledDeltaTime(), Engine::kMaxFrameSec));
  if (!(dtSec > 0.0f)) return;
  if (snapping_) {
    const int count = PageCount();
    if (count == 0) {
      snapping_ = false;
    } else {
      targetPage_ = std::clamp(targetPage_, 0, count - 1);
      // Measured anew each frame, so the glide follows a view or page that moves meanwhile.
      const float goal = ContentXFor(targetPage_);
      const float x = ContentOffset();
      // The exponential gives the same glide at any frame rate: at 12 per second a 1/60 s frame
      // covers about 18% of what remains.
      float next = x + (goal - x) * (1.0f - std::exp(-snapRatePerSec * dtSec));
      // The exponential alone only approaches the goal, so the last bit is jumped to end the
      // glide.
      if (std::fabs(goal - next) < kLandedUnits) {
        next = goal;
        snapping_ = false;
      }
      SetContentX(next);
    }
  }
  const float x = ContentOffset();
  if (dragging_ && havePrevious_) {
    const float measured = (x - previousX_) / dtSec;
    velocityUnitsPerSec_ += (measured - velocityUnitsPerSec_) * std::min(1.0f, dtSec * 10.0f);
  }
  // Comparing x also catches the landing frame, where snapping_ is already false, and moves made
  // by other code.
  if (dragging_ || snapping_ || x != previousX_) UpdateVisible();
  previousX_ = x;
  havePrevious_ = true;
}

}  // namespace deepdrill::platform

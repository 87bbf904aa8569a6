#pragma once
// ScrollSnap: a horizontal pager. The children of content are the pages, laid in a row;
// a drag moves them with the pointer and a release glides to one page at the centre of
// the view (the nearest, or the next one over after a quick swipe).

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace deepdrill::platform {

class RectTransform;
class Transform;

/// A snapping horizontal pager; its own rectangle is the view (add a RectMask to clip).
/// Runs on real time. Assumes no rotation.
class ScrollSnap : public Component {
 public:
  /// The rectangle whose children are the pages, in order (inactive ones included).
  Ref<RectTransform> content;
  /// Width of a page in canvas units; pages are laid pageWidth + pageSpacing apart.
  float pageWidth = 720.0f;
  float pageSpacing = 0.0f;
  /// Share of the remaining distance the glide covers per second, as a rate (1/s).
  float snapRatePerSec = 12.0f;
  /// A release faster than this (canvas units per second) goes at least one page over.
  float swipeSpeedUnitsPerSec = 500.0f;
  /// Pages whose centre lies within the view's half width plus this many page steps of
  /// the view's centre stay active; UpdateVisible switches off the rest.
  float visiblePageSteps = 1.0f;

  /// Lays the pages in a row and activates the pages near the view, deactivating those
  /// far outside it. Also runs by itself while the pager moves.
  void UpdateVisible();
  /// Puts page (clamped to the pages there are) at the view's centre at once, ending any
  /// drag or glide; CurrentPage() reads it at once.
  void GoToScreen(int page);
  /// Index of the page whose centre is nearest the view's centre; -1 without pages.
  int CurrentPage() const;
  /// Number of pages (children of content).
  int PageCount() const;
  /// The content's local x (canvas units), which moves by a page step per page.
  float ContentOffset() const;
  /// The fractional page at the view's centre (2.5: halfway between pages 2 and 3).
  float PagePosition() const;
  /// True between OnBeginDrag and OnEndDrag.
  bool IsDragging() const { return dragging_; }
  /// True while gliding to a page after a release.
  bool IsSnapping() const { return snapping_; }
  /// The page the glide is heading for (the current page when not gliding).
  int TargetPage() const { return snapping_ ? targetPage_ : CurrentPage(); }

  /// A drag begins for a press made at pressPx (screen pixels); the EventSystem calls it.
  void OnBeginDrag(Vector2 pressPx);
  /// The pointer is at pointerPx: the pages follow it, stretching weakly past the ends.
  void OnDrag(Vector2 pointerPx);
  /// The pointer was released: glides to the nearest page, or one over after a swipe.
  void OnEndDrag();

  /// Lays the pages in a row.
  void Start() override;
  /// Glides toward the target page, measures the drag's speed and refreshes visible pages.
  void LateUpdate() override;
  /// Ends a drag; a glide under way lands on its page at once.
  void OnDisable() override;

 private:
  float Step() const { return pageWidth + pageSpacing; }
  void LayoutPages();
  float PxPerUnit() const;
  float ViewCentrePx() const;
  float PageCentrePx(const Transform& page) const;
  // The content's local x that puts page at the view's centre.
  float ContentXFor(int page) const;
  void SetContentX(float x);

  bool dragging_ = false;
  bool snapping_ = false;
  int targetPage_ = 0;
  int dragStartPage_ = 0;
  Vector2 pointerStartPx_;
  float contentStartX_ = 0.0f;
  float velocityUnitsPerSec_ = 0.0f;
  float previousX_ = 0.0f;
  bool havePrevious_ = false;
};

}  // namespace deepdrill::platform

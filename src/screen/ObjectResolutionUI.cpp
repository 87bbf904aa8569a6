/*
 * Turns an anchor, a size and an offset into a local position measured from the canvas centre,
 * then multiplies it by the caller's factor. Resolute does the arithmetic and writes the pad
 * factor back into CorrectionVector. PlaceAgain therefore restores the correction saved on the
 * first placement before it calls Resolute, so the factor does not pile up from one resize to the
 * next.
 */
#include "screen/ObjectResolutionUI.h"

#include <cstddef>
#include <iterator>

#include "platform/RectTransform.h"
#include "platform/Screen.h"
#include "platform/Transform.h"
#include "screen/ResolutionManager.h"
#include "services/ExternalFunctions.h"

namespace deepdrill {

namespace {

// Where an anchor lies on one axis: the low edge (left, bottom), the middle or the high edge.
enum class Side { Low, Middle, High };
struct AnchorSides {
  Side column;
  Side row;
};
// By StandardCoord value.
constexpr AnchorSides kAnchorSides[] = {
    {Side::Low, Side::High},   {Side::Middle, Side::High}, {Side::High, Side::High},
    {Side::Low, Side::Middle}, {Side::High, Side::Middle}, {Side::Middle, Side::Middle},
    {Side::Low, Side::Low},    {Side::High, Side::Low},    {Side::Middle, Side::Low},
};

}  // namespace

using platform::Screen;
using platform::Vector2;
using platform::Vector3;

void ObjectResolutionUI::Start() {
  if (IsAutoResolute) Resolute(1.0f);
}

void ObjectResolutionUI::Resolute(float scaleVal) {
  const ResolutionManager* manager = ResolutionManager::Instance();
  const platform::RectTransform* canvasRect = canvas.Get();
  const auto index = static_cast<std::size_t>(standard_coord);
  // Not an anchor: the element stays, and so does its correction.
  if (manager == nullptr || canvasRect == nullptr || index >= std::size(kAnchorSides)) return;

  // Saved before the pad factor below changes it; saving on a later pass would keep an already
  // scaled value.
  if (!placed_) firstCorrection_ = CorrectionVector;
  placed_ = true;
  lastScaleVal_ = scaleVal;
  const float screenH = static_cast<float>(Screen::Height());
  if (manager->IsPadSize()) CorrectionVector = CorrectionVector * manager->sizeRateX();
  // With a 720 x 1280 canvas, TopLeft, size (100, 60), correction (10, 20) and a full-height band,
  // v is (60, 50) and the position (-300, 590).
  Vector2 v = objectLengthVector * 0.5f + CorrectionVector;
  // The top and bottom anchors sit on a band of the safe area's height centred on the canvas.
  const float a = IsNotCheckSafeArea ? 1.0f : Screen::SafeArea().height / screenH;
  const float banner = IsIgonreBannerHeight ? 0.0f : Zembra::ExternalFunctions::AdBannerHeight();
  if (IsCalculatedToPercent) {
    v.x = manager->GetResolutionValueX(v.x);
    v.y = manager->GetResolutionValueY(v.y);
  }
  const float b = a * 0.5f;
  const Vector2 size = canvasRect->Size();
  const float halfW = size.x * 0.5f;
  const float top = b * size.y - v.y;
  // The banner lift shrinks with the band: at a = 0.9 a banner of 100 raises the element by 90.
  const float bottom = v.y - b * size.y + a * banner;

  const AnchorSides sides = kAnchorSides[index];
  // A centred axis takes the correction alone, so neither the half size nor the percent conversion
  // reaches it.
  const float x = sides.column == Side::Low    ? v.x - halfW
                  : sides.column == Side::High ? halfW - v.x
                                               : CorrectionVector.x;
  const float y = sides.row == Side::High ? top : sides.row == Side::Low ? bottom : CorrectionVector.y;
  platform::Transform& transform = GetTransform();
  transform.SetLocalPosition(Vector3{x * scaleVal, y * scaleVal, transform.LocalPosition().z});
}

void ObjectResolutionUI::OnScreenResize() {
  if (!containerPlaces_) PlaceAgain(lastScaleVal_);
}

void ObjectResolutionUI::PlaceAgain(float scaleVal) {
  if (!placed_) return;
  CorrectionVector = firstCorrection_;
  Resolute(scaleVal);
}

}  // namespace deepdrill

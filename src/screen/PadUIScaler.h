#pragma once
// Pins a UI element to an anchor of its canvas and shrinks it on pad-shaped screens,
// keeping chosen children where they were on screen while the element moves.

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace deepdrill::platform {
class RectTransform;
}

namespace deepdrill {

class PadUIScaler : public platform::Component {
 public:
  /// The canvas point the element is pinned to; None leaves its place alone.
  enum class PadScaleAnchorType : int {
    LeftTop = 0,
    RightTop = 1,
    LeftBottom = 2,
    RightBottom = 3,
    LeftCenter = 4,
    RightCenter = 5,
    CenterTop = 6,
    CenterBottom = 7,
    Center = 8,
    None = 9,
  };

  /// A popup is already shown at this share of its size; the pad factor makes up for it.
  static constexpr float kPopupScale = 0.85f;

  /// The canvas whose size the anchors refer to.
  platform::Ref<platform::RectTransform> canvas;
  PadScaleAnchorType MyAnchorType = PadScaleAnchorType::None;
  /// Added to the anchor point (canvas units; z to the depth).
  platform::Vector3 AnchorCorrection{};
  /// The element lives in a popup: on a pad, scale becomes scale / kPopupScale.
  bool IsPopupChild = false;
  /// Scale on pad-shaped screens.
  float scale = 0.6f;
  /// Children kept in their screen place while the element moves, attached again in this
  /// order; the element's other children are left detached. Held by their objects.
  std::vector<platform::Ref<platform::GameObject>> Tf_Childs;

  void Start() override;
  /// The screen's shape changed: pinned to the anchor of the new canvas and scaled for it.
  void OnScreenResize() override;

 private:
  // Pins to the anchor (when there is one) and takes the scale the screen's shape asks for.
  void Adapt();
  bool started_ = false;
  bool popupScaleTaken_ = false;  // scale already holds the popup's share
  platform::Vector3 authoredScale_{1.0f, 1.0f, 1.0f};
  float authoredDepth_ = 0.0f;  // the depth the anchor point takes, as made

  // Places the element at signs x half the canvas size, plus the correction.
  void PinToAnchor(const platform::RectTransform& canvasRect, platform::Vector2 signs);
};

}  // namespace deepdrill

#pragma once
// One page of the skin shop's pager: its content grows and rises as the page nears the
// middle of the screen and shrinks back as it leaves.

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace deepdrill {

class SkUIContainer : public platform::Component {
 public:
  platform::Ref<platform::GameObject> Tf_Item;  // the content that is scaled and raised
  float defaultItemY = -70.0f;
  float defaultItemScale = 1.0f;
  float destinationItemY = -15.0f;
  float destinationItemScale = 2.0f;
  float nearCutLineItemScale = 1.5f;
  // Set when the page starts, from the root canvas (canvas units, and screen x of the middle).
  float far_cutLine = 0.0f;
  float near_cutLine = 0.0f;
  float canvasCorrectionVal = 0.0f;

  // Measures the cut lines and the middle from the root canvas.
  void Start() override;
  // Scales and raises the content by its distance from the middle.
  void FixedUpdate() override;
  // A page shown again beyond the far cut line starts at scale 1.
  void OnEnable() override;

 private:
  // Distance of the content from the middle of the screen, in canvas units.
  float DistanceFromMiddle() const;

  float canvasScale_ = 1.0f;  // screen pixels per canvas unit of the root canvas
  bool measured_ = false;     // the cut lines hold the canvas's values
};

}  // namespace deepdrill

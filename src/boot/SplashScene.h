#pragma once
// The boot scene's splash: the logo fades in from black, stays lit, fades out; the game
// scene loads in the background under a black cover, which then fades away over it.

#include <vector>

#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace deepdrill::platform {
class Graphic;
class Image;
}  // namespace deepdrill::platform

namespace deepdrill {

class SplashScene : public platform::Component {
 public:
  /// Full-screen black cover for the final fade into the game; it must lie below this
  /// component's object so that it survives the load with it.
  platform::Ref<platform::Image> black;
  /// The logo's graphics, tinted together.
  std::vector<platform::Ref<platform::Graphic>> logo;
  float fadeInDuration = 0.4f;
  /// Time the logo stays lit, seconds.
  float showLogoDuration = 2.0f;
  /// Time of the logo's fade-out, and of the final fade from black.
  float fadeOutDuration = 0.4f;

  /// Keeps its object across the load, hides the cover and runs the sequence; push
  /// messages wait until the game scene has loaded.
  void Start() override;
  /// Lets push messages through, should the splash go before its sequence ends.
  void OnDestroy() override;

  /// Shows or hides every logo graphic.
  void SetActive(bool active);
  /// Tints every logo graphic.
  void SetColor(platform::Color color);

 private:
  platform::Coroutine Sequence();
  // Waits one fixed step and advances the sequence's clock by it.
  platform::Coroutine NextStep();

  // Game time as the fixed steps see it: it advances by whole steps.
  double nowSec_ = 0.0;

  // The tint last given to the logo; the cover fades from its shade.
  platform::Color tint_ = platform::Color::White();
};

}  // namespace deepdrill

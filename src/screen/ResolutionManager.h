#pragma once
// The game's reference resolution and the ratios every other piece of screen adaptation
// (and the drill) scales by; also the run-wide settings made when the game scene starts.

#include <functional>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace deepdrill {

/// Which ratio GetResolutionValue gives.
enum class ResolutionType : int {
  width = 0,
  height = 1,
  deltaX = 2,
  deltaY = 3,
};

class ResolutionManager : public platform::Component {
 public:
  /// Screens whose height is at most this many widths are laid out as pads.
  static constexpr float kPadAspectLimit = 1.5f;
  /// Frames per second the game asks for once the scene starts.
  static constexpr double kTargetFrameRate = 60.0;

  /// The manager of the loaded scenes, or nullptr when none exists.
  static ResolutionManager* Instance();

  /// Reference width (x) and height (y) in pixels the scenes are laid out for; portrait.
  platform::Vector2 BaseRevision{720.0f, 1280.0f};

  /// Whether the game holds a pause of its own, which the game's return from behind the
  /// social SDK's screens leaves in place; the game sets it where it builds the scene.
  /// Empty: no pause is held.
  std::function<bool()> pauseHeld;

  // Ratios of the live screen (W x H) to the reference (BX x BY).
  float sizeRateX() const;  // (H / W) / (BY / BX)
  float sizeRateY() const;  // (W / H) / (BX / BY)
  float GetResolutionValue(ResolutionType type, float v) const;
  float GetResolutionValueX(float v) const;  // v x H / BY
  float GetResolutionValueY(float v) const;  // v x W / BX

  /// True on pad-shaped screens: height at most kPadAspectLimit widths.
  bool IsPadSize() const;
  bool IsIPhoneX() const { return false; }
  bool IsIPad() const { return false; }

  void Awake() override;
  void Start() override;

 private:
  static void StartSocialSdk();

  static inline platform::Ref<ResolutionManager> _instance;
};

}  // namespace deepdrill

/*
 * Turns linear progress from 0 to 1 into eased progress along a curve chosen by type, and names
 * the curves. Evaluate settles both ends first, then applies one formula. Out curves are in curves
 * mirrored through the remaining progress, in-out curves join two half-size copies at 0.5, and the
 * bounce family is built on BounceOut. No state is kept between calls, and the back curves leave
 * the 0 to 1 range on the way.
 */
#include "platform/Ease.h"

#include <cmath>

#include "platform/Math.h"

namespace deepdrill::platform {

namespace {

constexpr float kBackOvershoot = 1.70158f;
// The in-out back curve overshoots on both halves; the usual factor keeps its
// overshoot about as large as that of the one-sided curves.
constexpr float kBackOvershootInOut = kBackOvershoot * 1.525f;

// Four parabolas of equal steepness, each shifted to its own centre and raised so neighbours meet
// at 1. The second has its low point 0.75 at 1.5/2.75 and climbs by 0.25 to either side.
float BounceOut(float t) {
  constexpr float kScale = 7.5625f;
  constexpr float kSpan = 2.75f;
  if (t < 1.0f / kSpan) return kScale * t * t;
  if (t < 2.0f / kSpan) {
    t -= 1.5f / kSpan;
    return kScale * t * t + 0.75f;
  }
  if (t < 2.5f / kSpan) {
    t -= 2.25f / kSpan;
    return kScale * t * t + 0.9375f;
  }
  t -= 2.625f / kSpan;
  return kScale * t * t + 0.984375f;
}

float Pow5(float x) { return x * x * x * x * x; }

}  // namespace

// NaN fails the first comparison and so returns 0, as negative progress does.
float Ease::Evaluate(Ease ease, float t) {
  // Exact ends whatever the curve: a finished tween must land on its end value.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  const float u = 1.0f - t;
  switch (ease.type) {
    case Linear: return t;
    case InSine: return 1.0f - std::cos(t * Mathf::kPi * 0.5f);
    case OutSine: return std::sin(t * Mathf::kPi * 0.5f);
    case InOutSine: return 0.5f * (1.0f - std::cos(Mathf::kPi * t));
    case InQuad: return t * t;
    case OutQuad: return 1.0f - u * u;
    case InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
    case InCubic: return t * t * t;
    case OutCubic: return 1.0f - u * u * u;
    case InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
    case InQuint: return Pow5(t);
    case OutQuint: return 1.0f - Pow5(u);
    case InOutQuint: return t < 0.5f ? 16.0f * Pow5(t) : 1.0f - 16.0f * Pow5(u);
    case InExpo: return std::exp2(10.0f * t - 10.0f);
    case OutExpo: return 1.0f - std::exp2(-10.0f * t);
    case InOutExpo:
      return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f) : 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);
    // Dips below 0 before rising: t = 0.5 gives about -0.088.
    case InBack: return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
    case OutBack: return 1.0f - u * u * ((kBackOvershoot + 1.0f) * u - kBackOvershoot);
    case InOutBack: {
      constexpr float c = kBackOvershootInOut;
      if (t < 0.5f) {
        const float s = 2.0f * t;
        return 0.5f * s * s * ((c + 1.0f) * s - c);
      }
      const float s = 2.0f * u;
      return 1.0f - 0.5f * s * s * ((c + 1.0f) * s - c);
    }
    case InBounce: return 1.0f - BounceOut(u);
    case OutBounce: return BounceOut(t);
    // Both halves give 0.5 at the middle, because BounceOut(0) is 0.
    case InOutBounce: return t < 0.5f ? 0.5f * (1.0f - BounceOut(1.0f - 2.0f * t)) : 0.5f * (1.0f + BounceOut(2.0f * t - 1.0f));
  }
  // A type without a case above falls back to linear.
  return t;
}

const char* Ease::Name(Ease ease) {
  // Indexed by the type's value, so the order must follow the enumerators.
  static constexpr const char* kNames[kCount] = {
      "Linear",
      "InSine", "OutSine", "InOutSine",
      "InQuad", "OutQuad", "InOutQuad",
      "InCubic", "OutCubic", "InOutCubic",
      "InQuint", "OutQuint", "InOutQuint",
      "InExpo", "OutExpo", "InOutExpo",
      "InBack", "OutBack", "InOutBack",
      "InBounce", "OutBounce", "InOutBounce",
  };
  return ease.type < kCount ? kNames[ease.type] : "Unknown";
}

}  // namespace deepdrill::platform

#pragma once
// Ease: the easing curves that shape a tween's progress from start to end.

#include <cstdint>

namespace deepdrill::platform {

/// An easing curve, written `Ease::OutQuad`. Default-constructed it is OutQuad, every
/// tween's default. Converts to its enumerator, so it works in `switch` and `==`.
struct Ease {
  /// The curves; In* start slow, Out* end slow, InOut* do both. Back curves overshoot by
  /// the usual 1.70158, Bounce and Expo are the familiar shapes.
  enum Type : std::uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
  };
  /// One past the last curve; handy for walking all of them.
  static constexpr int kCount = InOutBounce + 1;

  /// OutQuad.
  constexpr Ease() = default;
  /// The given curve; implicit so that `Ease e = Ease::Linear` reads naturally.
  constexpr Ease(Type curve) : type(curve) {}  // NOLINT
  /// The curve's enumerator; implicit so that an Ease sits in a switch.
  constexpr operator Type() const { return type; }  // NOLINT

  /// The curve's value at progress t: exactly 0 for t <= 0 and exactly 1 for t >= 1; in
  /// between usually in [0, 1] (Back curves leave it a little on their slow side).
  static float Evaluate(Ease ease, float t);
  /// The curve's name as written in code ("OutQuad"); "Unknown" for a value out of range.
  static const char* Name(Ease ease);

  /// The curve.
  Type type = OutQuad;
};

/// Shorter name for the curve type where a signature reads better with it.
using EaseType = Ease;

}  // namespace deepdrill::platform

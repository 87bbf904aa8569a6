#pragma once
// Gradient: a colour that changes over a normalised time, from colour keys and alpha keys
// blended linearly. Particles fade and change hue over their life with these.

#include <vector>

#include "platform/Math.h"

namespace deepdrill::platform {

/// Colour keys (their alpha ignored) and alpha keys over 0..1, each set blended linearly
/// and held at its ends. Without colour keys the colour is white; without alpha keys the
/// alpha is 1. A plain value type.
class Gradient {
 public:
  /// A colour at a time; only r, g, b count.
  struct ColorKey {
    float time = 0.0f;
    Color color = Color::White();
    constexpr bool operator==(const ColorKey&) const = default;
  };
  /// An opacity at a time.
  struct AlphaKey {
    float time = 0.0f;
    float alpha = 1.0f;
    constexpr bool operator==(const AlphaKey&) const = default;
  };

  /// Opaque white everywhere.
  Gradient() = default;
  /// A gradient through the keys, given in any order.
  Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);

  /// One colour (and its alpha) everywhere.
  static Gradient Constant(Color color);
  /// From start at time 0 to end at time 1, colour and alpha alike.
  static Gradient Between(Color start, Color end);

  /// Replaces both sets of keys.
  void SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);
  const std::vector<ColorKey>& ColorKeys() const { return colorKeys_; }
  const std::vector<AlphaKey>& AlphaKeys() const { return alphaKeys_; }

  /// The colour at time t (clamped to the keys' span).
  Color Evaluate(float t) const;

  bool operator==(const Gradient&) const = default;

 private:
  std::vector<ColorKey> colorKeys_;
  std::vector<AlphaKey> alphaKeys_;
};

}  // namespace deepdrill::platform

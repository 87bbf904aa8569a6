#pragma once
// Curve: a value that changes over a normalised time, as keyframes joined by straight
// lines. Particle sizes, speeds and turns over a particle's life are shaped by these.

#include <vector>

namespace deepdrill::platform {

/// Keyframes (time, value) joined linearly; before the first key and after the last the
/// end values hold. A plain value type.
class Curve {
 public:
  /// One keyframe.
  struct Key {
    float time = 0.0f;
    float value = 0.0f;
    constexpr bool operator==(const Key&) const = default;
  };

  /// A curve without keys; it evaluates to 0 everywhere.
  Curve() = default;
  /// A curve through keys, given in any order (sorted by time, equal times keep their order).
  explicit Curve(std::vector<Key> keys);

  /// The same value everywhere (one key at time 0).
  static Curve Constant(float value);
  /// A straight line from startValue at time 0 to endValue at time 1.
  static Curve Linear(float startValue, float endValue);

  /// Adds a key in time order (after keys of the same time).
  void AddKey(float time, float value);
  /// The keys, sorted by time.
  const std::vector<Key>& Keys() const { return keys_; }

  /// The value at time t: linear between the neighbouring keys, the end values outside
  /// them; two keys at the same time make a step (the later one holds from that time).
  float Evaluate(float t) const;
  /// Smallest and largest value the curve takes (0 for a curve without keys).
  float MinValue() const;
  float MaxValue() const;

  bool operator==(const Curve&) const = default;

 private:
  std::vector<Key> keys_;
};

}  // namespace deepdrill::platform

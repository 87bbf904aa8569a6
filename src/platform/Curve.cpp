#include "platform/Curve.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace deepdrill::platform {

Curve::Curve(std::vector<Key> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

Curve Curve::Constant(float value) { return Curve({{0.0f, value}}); }

Curve Curve::Linear(float startValue, float endValue) { return Curve({{0.0f, startValue}, {1.0f, endValue}}); }

void Curve::AddKey(float time, float value) {
  const auto at = std::upper_bound(keys_.begin(), keys_.end(), time,
                                   [](float t, const Key& key) { return t < key.time; });
  keys_.insert(at, Key{time, value});
}

float Curve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  // The first key strictly after t; the one before it is the last key at or before t, so
  // of two keys at one time the later holds from that time on.
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Key& k) { return v < k.time; });
  if (next == keys_.begin()) return keys_.front().value;
  if (next == keys_.end()) return keys_.back().value;
  const auto prev = std::prev(next);
  const float f = (t - prev->time) / (next->time - prev->time);
  return prev->value + (next->value - prev->value) * f;
}

float Curve::MinValue() const {
  if (keys_.empty()) return 0.0f;
  return std::min_element(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.value < b.value; })
      ->value;
}

float Curve::MaxValue() const {
  if (keys_.empty()) return 0.0f;
  return std::max_element(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.value < b.value; })
      ->value;
}

}  // namespace deepdrill::platform

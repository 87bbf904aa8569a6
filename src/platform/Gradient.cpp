/*
 * Evaluates a colour over time from two independent key lists, one for rgb and one for alpha.
 * SetKeys sorts both, and Evaluate depends on that order because Blend finds its keys by binary
 * search.
 */
#include "platform/Gradient.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace deepdrill::platform {
namespace {

// The neighbouring keys of t and how far t lies between them; of two keys at one time
// the later holds from that time on.
template <class Key, class Value, class Get>
Value Blend(const std::vector<Key>& keys, float t, Value fallback, Get get) {
  if (keys.empty()) return fallback;
  // Finds the first key strictly later than t, so a t equal to a key's time blends onward from
  // that key.
  const auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
  if (next == keys.begin()) return get(keys.front());
  if (next == keys.end()) return get(keys.back());
  const auto prev = std::prev(next);
  // Here prev->time <= t < next->time, so the divisor is above zero. Keys at 0.2 and 0.6 with t =
  // 0.3 give f = 0.25.
  const float f = (t - prev->time) / (next->time - prev->time);
  return get(*prev) + (get(*next) - get(*prev)) * f;
}

template <class Key>
void SortByTime(std::vector<Key>& keys) {
  // Stable, so keys sharing a time stay in the order given and the last one given wins from then
  // on.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

}  // namespace

Gradient::Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys) {
  SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

Gradient Gradient::Constant(Color color) { return Gradient({{0.0f, color}}, {{0.0f, color.a}}); }

Gradient Gradient::Between(Color start, Color end) {
  return Gradient({{0.0f, start}, {1.0f, end}}, {{0.0f, start.a}, {1.0f, end.a}});
}

void Gradient::SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys) {
  colorKeys_ = std::move(colorKeys);
  alphaKeys_ = std::move(alphaKeys);
  SortByTime(colorKeys_);
  SortByTime(alphaKeys_);
}

Color Gradient::Evaluate(float t) const {
  Color rgb = Blend(colorKeys_, t, Color::White(), [](const ColorKey& k) { return k.color; });
  rgb.a = Blend(alphaKeys_, t, 1.0f, [](const AlphaKey& k) { return k.alpha; });
  return rgb;
}

}  // namespace deepdrill::platform

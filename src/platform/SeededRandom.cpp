#include "platform/SeededRandom.h"

#include <cmath>

namespace deepdrill::platform {

namespace {

// splitmix64 spreads any seed, 0 included, over the whole state.
std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

constexpr std::uint32_t RotateLeft(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// Value() draws one of 2^24 evenly spaced points, 0 and 1 among them.
constexpr std::uint32_t kValueSteps = (1u << 24) - 1u;

}  // namespace

SeededRandom::SeededRandom(int seed) { SeedState(static_cast<std::uint32_t>(seed)); }

SeededRandom SeededRandom::FromSeed64(std::uint64_t seed) {
  SeededRandom r;
  r.SeedState(seed);
  return r;
}

void SeededRandom::SeedState(std::uint64_t seed) {
  std::uint64_t x = seed;
  const std::uint64_t a = SplitMix64(x);
  const std::uint64_t b = SplitMix64(x);
  state_[0] = static_cast<std::uint32_t>(a);
  state_[1] = static_cast<std::uint32_t>(a >> 32);
  state_[2] = static_cast<std::uint32_t>(b);
  state_[3] = static_cast<std::uint32_t>(b >> 32);
  // xoshiro must not start from all zeros; splitmix64 makes that practically impossible,
  // but one fixed word costs nothing.
  if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

bool SeededRandom::SetState(const State& state) {
  if ((state[0] | state[1] | state[2] | state[3]) == 0) return false;
  for (std::size_t i = 0; i < state.size(); ++i) state_[i] = state[i];
  return true;
}

std::uint32_t SeededRandom::NextUInt() {
  // xoshiro128**
  const std::uint32_t result = RotateLeft(state_[1] * 5u, 7) * 9u;
  const std::uint32_t t = state_[1] << 9;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 11);
  return result;
}

int SeededRandom::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const std::uint32_t span =
      static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - static_cast<std::int64_t>(min));
  // Lemire's multiply-and-reject: unbiased, and the same steps on every platform.
  std::uint64_t m = static_cast<std::uint64_t>(NextUInt()) * span;
  std::uint32_t low = static_cast<std::uint32_t>(m);
  if (low < span) {
    const std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = static_cast<std::uint64_t>(NextUInt()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

float SeededRandom::Value() {
  const std::uint32_t step = NextUInt() >> 8;  // 0 .. kValueSteps
  return static_cast<float>(static_cast<double>(step) / static_cast<double>(kValueSteps));
}

float SeededRandom::Range(float minInclusive, float maxInclusive) {
  // std::lerp is exact at both ends and monotonic, so both bounds stay reachable and the
  // draw never leaves them.
  return std::lerp(minInclusive, maxInclusive, Value());
}

}  // namespace deepdrill::platform

#pragma once
// A small seeded generator (xoshiro128**) with our own mapping to ranges, so one seed gives
// the same draws with every compiler and standard library.

#include <array>
#include <cstdint>

namespace deepdrill::platform {

/// Deterministic pseudo-random generator; the same seed always yields the same sequence.
class SeededRandom {
 public:
  /// A generator seeded with seed (list shuffles use one of these per shuffle).
  explicit SeededRandom(int seed);
  /// A generator seeded from all 64 bits of seed.
  static SeededRandom FromSeed64(std::uint64_t seed);

  /// Uniform integer in [min, maxExclusive); min when maxExclusive <= min.
  int Range(int min, int maxExclusive);
  /// Uniform float between minInclusive and maxInclusive, both ends possible.
  float Range(float minInclusive, float maxInclusive);
  /// Uniform float in [0, 1], both ends included.
  float Value();
  /// The next raw 32 bits.
  std::uint32_t NextUInt();

  /// The whole state: a generator given it draws on exactly as this one would.
  using State = std::array<std::uint32_t, 4>;
  State GetState() const { return {state_[0], state_[1], state_[2], state_[3]}; }
  /// A generator that goes on from state; false (and nothing changed) for the all-zero
  /// state, from which the generator would draw zeros for ever.
  bool SetState(const State& state);

 private:
  SeededRandom() = default;
  void SeedState(std::uint64_t seed);

  std::uint32_t state_[4] = {};
};

}  // namespace deepdrill::platform

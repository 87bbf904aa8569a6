#pragma once
// The one game-wide random generator, the running engine's: each engine seeds it from its
// configuration (the --seed option), so a headless run replays exactly. Main thread only.

#include <cstdint>

#include "platform/Math.h"
#include "platform/SeededRandom.h"

namespace deepdrill::platform {

/// Static front of the current engine's generator; the draws of SeededRandom on its state.
class Random {
 public:
  /// Restarts the shared sequence from seed.
  static void Seed(std::uint64_t seed);
  /// Uniform integer in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
  static int Range(int minInclusive, int maxExclusive);
  /// Uniform float between minInclusive and maxInclusive, both ends possible.
  static float Range(float minInclusive, float maxInclusive);
  /// Uniform float in [0, 1], both ends included.
  static float Value();
  /// Uniform point inside the ball of radius 1 (its surface included).
  static Vector3 InsideUnitSphere();

  /// The shared generator's whole state, so a run can be started again from this point.
  static SeededRandom::State GetState();
  /// Goes on from a state GetState gave; false (nothing changed) for one no generator has.
  static bool SetState(const SeededRandom::State& state);
};

}  // namespace deepdrill::platform

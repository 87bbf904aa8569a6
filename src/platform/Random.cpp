#include "platform/Random.h"

#include "platform/SeededRandom.h"

namespace deepdrill::platform {

namespace {

SeededRandom& Shared() {
  static SeededRandom generator = SeededRandom::FromSeed64(0);
  return generator;
}

}  // namespace

void Random::Seed(std::uint64_t seed) { Shared() = SeededRandom::FromSeed64(seed); }

int Random::Range(int minInclusive, int maxExclusive) { return Shared().Range(minInclusive, maxExclusive); }

float Random::Range(float minInclusive, float maxInclusive) { return Shared().Range(minInclusive, maxInclusive); }

float Random::Value() { return Shared().Value(); }

SeededRandom::State Random::GetState() { return Shared().GetState(); }

bool Random::SetState(const SeededRandom::State& state) { return Shared().SetState(state); }

Vector3 Random::InsideUnitSphere() {
  // Rejection from the cube keeps the points uniform over the ball.
  for (;;) {
    const Vector3 p{Shared().Value() * 2.0f - 1.0f, Shared().Value() * 2.0f - 1.0f, Shared().Value() * 2.0f - 1.0f};
    if (p.SqrMagnitude() <= 1.0f) return p;
  }
}

}  // namespace deepdrill::platform

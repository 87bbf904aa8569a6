#include "platform/Random.h"

#include "platform/Engine.h"
#include "platform/EngineInternal.h"
#include "platform/SeededRandom.h"

namespace deepdrill::platform {

namespace {

struct SharedGenerator {
  SeededRandom generator = SeededRandom::FromSeed64(0);
};

// The running engine's generator. Without one there is no run to replay: the draws come
// from a generator of their own, after one line about the mistake.
SeededRandom& Shared() {
  if (Engine* engine = Engine::CurrentOrNull()) return engine->FacadeState<SharedGenerator>().generator;
  DEEPDRILL_PROGRAMMING_ERROR("a random draw with no engine running");
  static SeededRandom stray = SeededRandom::FromSeed64(0);
  return stray;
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
  SeededRandom& generator = Shared();
  for (;;) {
    const Vector3 p{generator.Value() * 2.0f - 1.0f, generator.Value() * 2.0f - 1.0f, generator.Value() * 2.0f - 1.0f};
    if (p.SqrMagnitude() <= 1.0f) return p;
  }
}

}  // namespace deepdrill::platform

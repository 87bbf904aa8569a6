/*
 * Answers clock queries straight from the fields of the current Engine and stores no time itself,
 * so a value read twice can differ once that engine has moved on.
 */
#include "platform/Time.h"

#include <algorithm>

#include "platform/Engine.h"

namespace deepdrill::platform {

double Time::TimeSec() { return Engine::Current().timeSec_; }

double Time::DeltaTime() {
  const Engine& engine = Engine::Current();
  return engine.inFixedStep_ ? engine.config_.fixedStepSec : engine.deltaSec_;
}

double Time::UnscaledDeltaTime() { return Engine::Current().unscaledDeltaSec_; }

double Time::FixedDeltaTime() { return Engine::Current().config_.fixedStepSec; }

double Time::RealtimeSinceStartup() { return Engine::Current().realtimeSec_; }

double Time::TimeScale() { return Engine::Current().timeScale_; }

// With 0.0 as the first argument, std::max also turns a NaN into 0, not just a negative.
void Time::SetTimeScale(double scale) { Engine::Current().timeScale_ = std::max(0.0, scale); }

std::int64_t Time::FrameCount() { return Engine::Current().frameCount_; }

}  // namespace deepdrill::platform

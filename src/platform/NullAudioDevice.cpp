/*
 * Turns elapsed game time into whole output frames for the mixer.
 */
#include "platform/NullAudioDevice.h"

#include <cmath>

#include "platform/AudioMixer.h"

namespace deepdrill::platform {

void NullAudioDevice::AdvanceFrame(double unscaledSec) {
  if (!(unscaledSec > 0.0) || !std::isfinite(unscaledSec)) return;
  elapsedSec_ += unscaledSec;
  // Rounds the running total, not each step, so fractions carry over to later calls.
  const std::int64_t target = std::llround(elapsedSec_ * AudioMixer::kOutputRateHz);
  if (target <= framesAdvanced_) return;
  mixer_.Advance(target - framesAdvanced_);
  framesAdvanced_ = target;
}

}  // namespace deepdrill::platform

/*
 * Turns play time, which keeps growing through loops, into time within a pass and passes played.
 */
#include "platform/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace deepdrill::platform {

float AnimationClip::ClipTimeSec(double playedSec) const {
  if (lengthSec <= 0.0f || playedSec <= 0.0) return 0.0f;
  if (!loop) return static_cast<float>(std::min(playedSec, static_cast<double>(lengthSec)));
  // After 5 s a looping 2 s clip is at 1 s; a non-looping one stays at 2 s.
  return static_cast<float>(std::fmod(playedSec, static_cast<double>(lengthSec)));
}

double AnimationClip::NormalizedTime(double playedSec) const {
  if (playedSec <= 0.0) return 0.0;
  if (lengthSec <= 0.0f) return std::numeric_limits<double>::infinity();
  return playedSec / lengthSec;
}

}  // namespace deepdrill::platform

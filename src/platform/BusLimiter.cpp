#include "platform/BusLimiter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace deepdrill::platform {

BusLimiter::BusLimiter(int sampleRateHz)
    : releaseKeep_(static_cast<float>(std::exp(-1.0 / (kReleaseSec * std::max(sampleRateHz, 1))))) {
  targets_.fill(1.0f);
}

void BusLimiter::Process(float* frames, int count) {
  for (int f = 0; f < count; ++f) {
    float& left = frames[2 * f];
    float& right = frames[2 * f + 1];
    const float peak = std::max(std::fabs(left), std::fabs(right));
    // NaN has no level to limit; it is left to the clip behind.
    const float needed = peak > kCeiling ? kCeiling / peak : 1.0f;

    // The lowest need over the window: later, larger needs never matter while a lower
    // one is still in it, so they leave the queue's back.
    if (needSize_ > 0 && needFrame_[static_cast<std::size_t>(needFront_)] <= framesIn_ - kWindow) {
      needFront_ = (needFront_ + 1) % kWindow;
      --needSize_;
    }
    while (needSize_ > 0 && needValue_[static_cast<std::size_t>((needFront_ + needSize_ - 1) % kWindow)] >= needed) {
      --needSize_;
    }
    const auto back = static_cast<std::size_t>((needFront_ + needSize_) % kWindow);
    needValue_[back] = needed;
    needFrame_[back] = framesIn_;
    ++needSize_;
    const float lowest = needValue_[static_cast<std::size_t>(needFront_)];

    if (lowest <= target_) {
      target_ = lowest;
      holdLeft_ = kHoldFrames;
    } else if (holdLeft_ > 0) {
      --holdLeft_;
    } else {
      target_ = std::min(lowest, 1.0f - (1.0f - target_) * releaseKeep_);
    }

    // Every target in the average was made while the frame going out now was still in the
    // window, so none is above what that frame needs, and neither is their average.
    targetSum_ += static_cast<double>(target_) - targets_[static_cast<std::size_t>(targetAt_)];
    targets_[static_cast<std::size_t>(targetAt_)] = target_;
    if (++targetAt_ == kWindow) {
      targetAt_ = 0;
      // Summed afresh once a round, so rounding never builds up over a long session.
      targetSum_ = std::accumulate(targets_.begin(), targets_.end(), 0.0);
    }
    gain_ = std::min(1.0f, static_cast<float>(targetSum_ / kWindow));

    const auto slot = static_cast<std::size_t>(2 * (framesIn_ % kLatencyFrames));
    const float outLeft = delay_[slot] * gain_;
    const float outRight = delay_[slot + 1] * gain_;
    delay_[slot] = left;
    delay_[slot + 1] = right;
    left = outLeft;
    right = outRight;
    ++framesIn_;
  }
}

}  // namespace deepdrill::platform

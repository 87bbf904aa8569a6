#pragma once
// BusLimiter: the peak limiter at the end of the mixer's bus. It looks a little ahead, so
// the gain is already down by the time a peak arrives and it glides there over the
// look-ahead instead of bending the peak's own waveform; after the last peak that needed
// it, the gain holds briefly and comes back up slowly. Both channels share one gain, so
// the stereo balance stays. The bus comes out kLatencyFrames late.

#include <array>
#include <cstdint>

namespace deepdrill::platform {

/// Keeps interleaved stereo float frames at or under kCeiling. Never allocates.
class BusLimiter {
 public:
  /// Highest level let through; a bus that stays under it passes with its level unchanged.
  static constexpr float kCeiling = 0.8f;
  /// Frames the output lags its input, over which the gain falls before a peak (2 ms at
  /// 48 kHz).
  static constexpr int kLatencyFrames = 96;
  /// Frames the gain holds after the last peak that needed it (20 ms at 48 kHz), so it
  /// does not ride the cycles of a low note.
  static constexpr int kHoldFrames = 960;
  /// Time constant of the return to full gain, in seconds.
  static constexpr double kReleaseSec = 0.1;

  /// A limiter for frames at sampleRateHz (at least 1), silent and at full gain.
  explicit BusLimiter(int sampleRateHz);

  /// Replaces frames x 2 floats with the limited bus, kLatencyFrames behind: the first
  /// frames out are the last ones of the previous call.
  void Process(float* frames, int count);
  /// Gain applied to the frame last put out, in (0, 1].
  float Gain() const { return gain_; }

 private:
  static constexpr int kWindow = kLatencyFrames + 1;

  float releaseKeep_;  // share of the missing gain kept from one frame to the next
  std::int64_t framesIn_ = 0;
  // The frames waiting for their gain, stereo.
  std::array<float, 2 * kLatencyFrames> delay_{};
  // The lowest gain needed over the last kWindow input frames, as a queue of rising
  // needs (the front is the lowest).
  std::array<float, kWindow> needValue_{};
  std::array<std::int64_t, kWindow> needFrame_{};
  int needFront_ = 0;
  int needSize_ = 0;
  // The target after hold and release, and its average over the last kWindow frames:
  // the averaging turns each drop into a ramp that ends at the peak it was made for.
  float target_ = 1.0f;
  int holdLeft_ = 0;
  std::array<float, kWindow> targets_{};
  double targetSum_ = kWindow;
  int targetAt_ = 0;
  float gain_ = 1.0f;
};

}  // namespace deepdrill::platform

#pragma once
// NullAudioDevice: no sound card. The mixer's voices move on by the game's unscaled frame
// time, so clips end, loops wrap and delays run out on the simulated clock, the same in
// every headless run.

#include <cstdint>

#include "platform/AudioDevice.h"

namespace deepdrill::platform {

class AudioMixer;

/// The silent device; the mixer must outlive it.
class NullAudioDevice final : public AudioDevice {
 public:
  /// Drives mixer from the frames that follow.
  explicit NullAudioDevice(AudioMixer& mixer) : mixer_(mixer) {}
  /// "null".
  std::string_view Name() const override { return "null"; }
  /// Always true.
  bool IsNull() const override { return true; }
  /// Moves the mixer on by unscaledSec; over many frames the output frames add up exactly
  /// (60 frames of 1/60 s are 48000 frames), so no drift builds up. Negative or NaN: nothing.
  void AdvanceFrame(double unscaledSec) override;

 private:
  AudioMixer& mixer_;
  double elapsedSec_ = 0.0;
  std::int64_t framesAdvanced_ = 0;
};

}  // namespace deepdrill::platform

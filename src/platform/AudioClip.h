#pragma once
// AudioClip: a sound held in memory as 16-bit PCM, mono or stereo, at its own sample rate.
// Clips are made once (the game synthesises them at start-up) and never change afterwards,
// so the mixer may read one from the audio thread while the game holds it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace deepdrill::platform {

/// Immutable PCM sound: interleaved int16 frames, 1 or 2 channels. Share it through
/// AudioClipRef; its samples stay valid for as long as any holder keeps it.
class AudioClip {
 public:
  /// A clip of the given frames (interleaved when stereo). A sample rate below 1 counts as
  /// 1, channels other than 2 count as 1, and a trailing partial frame is dropped.
  AudioClip(std::string name, int sampleRateHz, int channels, std::vector<std::int16_t> samples);

  /// A clip from float samples in [-1, 1]; values outside are clamped, not wrapped.
  static std::shared_ptr<const AudioClip> FromFloat(std::string name, int sampleRateHz, int channels,
                                                    std::span<const float> samples);

  /// The name it was made with.
  const std::string& Name() const { return name_; }
  /// Frames per second of the stored PCM.
  int SampleRateHz() const { return sampleRateHz_; }
  /// 1 (mono) or 2 (stereo).
  int Channels() const { return channels_; }
  /// Number of frames (one sample per channel each).
  std::int64_t Frames() const { return static_cast<std::int64_t>(samples_.size()) / channels_; }
  /// Playing time at pitch 1, in seconds.
  double LengthSec() const { return static_cast<double>(Frames()) / sampleRateHz_; }
  /// The interleaved samples.
  std::span<const std::int16_t> Samples() const { return samples_; }
  /// Sample of frame (0-based) on channel (a mono clip answers every channel), in [-1, 1).
  float SampleAt(std::int64_t frame, int channel) const {
    return samples_[static_cast<std::size_t>(frame * channels_ + (channels_ == 2 ? channel : 0))] * (1.0f / 32768.0f);
  }
  /// Largest absolute sample, in [0, 1].
  float PeakLevel() const;
  /// Bytes of PCM held.
  std::size_t MemoryBytes() const { return samples_.size() * sizeof(std::int16_t); }

 private:
  std::string name_;
  int sampleRateHz_;
  int channels_;
  std::vector<std::int16_t> samples_;
};

/// How everyone holds a clip: shared and read-only.
using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace deepdrill::platform

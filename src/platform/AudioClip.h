#pragma once
// AudioClip: a sound held in memory as 16-bit PCM, mono or stereo, at its own sample rate.
// Clips are made once (the game synthesises them at start-up) and never change afterwards,
// so the mixer may read one from the audio thread while the game holds it. A deferred clip
// (long music) knows its length from the start but holds its PCM only while a voice has
// it: made on a thread of its own when the first voice takes it, let go with the last.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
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
  /// Float samples in [-1, 1] as PCM, as FromFloat stores them.
  static std::vector<std::int16_t> ToPcm(std::span<const float> samples);

  /// A clip of frames frames whose samples make returns (interleaved, frames × channels;
  /// cut or padded with silence to that) on a worker thread when a voice first holds it
  /// (Hold), and which are let go when the last hold goes. Until they are there the clip
  /// reads as no samples: Samples() is empty, and the mixer moves such a voice on in
  /// silence. make must be safe to call from any thread, again after a let-go.
  static std::shared_ptr<const AudioClip> Deferred(std::string name, int sampleRateHz, int channels,
                                                   std::int64_t frames,
                                                   std::function<std::vector<std::int16_t>()> make);
  /// clip, held: its samples are being made or there while the returned reference or a
  /// copy of it lives. Any other clip (or nullptr) comes back as it is.
  static std::shared_ptr<const AudioClip> Hold(std::shared_ptr<const AudioClip> clip);

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  /// The name it was made with.
  const std::string& Name() const { return name_; }
  /// Frames per second of the stored PCM.
  int SampleRateHz() const { return sampleRateHz_; }
  /// 1 (mono) or 2 (stereo).
  int Channels() const { return channels_; }
  /// Number of frames (one sample per channel each), samples there or not.
  std::int64_t Frames() const { return frames_; }
  /// Playing time at pitch 1, in seconds.
  double LengthSec() const { return static_cast<double>(Frames()) / sampleRateHz_; }
  /// The interleaved samples; empty for a deferred clip whose samples are not there.
  std::span<const std::int16_t> Samples() const {
    if (deferred_ == nullptr) return samples_;
    const std::int16_t* made = made_.load(std::memory_order_acquire);
    return made != nullptr ? std::span<const std::int16_t>(made, static_cast<std::size_t>(frames_ * channels_))
                           : std::span<const std::int16_t>();
  }
  /// Sample of frame (0-based) on channel (a mono clip answers every channel), in [-1, 1).
  /// The samples must be there.
  float SampleAt(std::int64_t frame, int channel) const {
    return Samples()[static_cast<std::size_t>(frame * channels_ + (channels_ == 2 ? channel : 0))] * (1.0f / 32768.0f);
  }
  /// Largest absolute sample, in [0, 1]; 0 while the samples are not there.
  float PeakLevel() const;
  /// Bytes of PCM held now.
  std::size_t MemoryBytes() const { return Samples().size() * sizeof(std::int16_t); }
  /// True for a clip made by Deferred.
  bool IsDeferred() const { return deferred_ != nullptr; }
  /// Waits until the samples of a held deferred clip are there; returns at once for any
  /// other clip, and for a deferred one that no one holds.
  void WaitUntilMade() const;

 private:
  struct DeferredState;
  AudioClip(std::string name, int sampleRateHz, int channels, std::int64_t frames,
            std::function<std::vector<std::int16_t>()> make);
  void AddHold() const;
  void DropHold() const;

  std::string name_;
  int sampleRateHz_;
  int channels_;
  std::int64_t frames_;
  std::vector<std::int16_t> samples_;
  // A deferred clip's samples (nullptr while not there), published for the audio thread.
  mutable std::atomic<const std::int16_t*> made_{nullptr};
  std::unique_ptr<DeferredState> deferred_;
};

/// How everyone holds a clip: shared and read-only.
using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace deepdrill::platform

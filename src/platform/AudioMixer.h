#pragma once
// AudioMixer: a fixed set of voices mixed to the device format, 48 kHz interleaved stereo
// float. A voice cut off mid-sound (stopped or paused) fades out over a few milliseconds
// and a resumed one (or a loop just started) fades in, so neither clicks; the voice's
// state changes at once. The bus runs through a look-ahead peak limiter (BusLimiter), so a
// crowd of voices turns down together instead of clipping; a soft clip behind it is the
// last guard. The game thread changes voices; the device (the audio thread, or the null
// device on the game thread) renders or advances them. One short mutex guards the voice
// table; the render path never allocates and never frees a clip (clips are released on
// the caller's thread after the lock is let go).

#include <array>
#include <cstdint>
#include <mutex>

#include "platform/AudioClip.h"
#include "platform/BusLimiter.h"

namespace deepdrill::platform {

/// Names one voice of a mixer; a stale id (its voice released since) is refused by every
/// call. The default id is none.
struct VoiceId {
  /// Slot in the voice table.
  std::uint32_t index = 0;
  /// Issue number of the slot's current holder; 0: none.
  std::uint32_t generation = 0;
  /// True unless this is the none id (it may still be stale).
  bool Valid() const { return generation != 0; }
  /// Same slot and same issue.
  bool operator==(const VoiceId&) const = default;
};

/// The voices and the mix. Thread safe: every call takes the voice lock briefly.
class AudioMixer {
 public:
  /// Voices a mixer has; none is ever added.
  static constexpr int kVoiceCount = 64;
  /// Output frames per second.
  static constexpr int kOutputRateHz = 48000;
  /// Output channels (interleaved left, right).
  static constexpr int kOutputChannels = 2;
  /// Highest pitch accepted; larger values are clamped.
  static constexpr float kMaxPitch = 3.0f;
  /// Output frames over which a cut-off voice fades out and a resumed one fades in (5 ms).
  static constexpr int kDeclickFrames = 240;
  /// Output frames the rendered sound lags the voices, the bus limiter's look-ahead (2 ms).
  static constexpr int kLatencyFrames = BusLimiter::kLatencyFrames;

  /// Every voice free and stopped.
  AudioMixer() = default;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  /// Takes the first free voice (stopped, no clip, volume 1, pitch 1); none when all are taken.
  VoiceId Acquire();
  /// Stops the voice and frees it for the next Acquire; a stale or none id: nothing.
  void Release(VoiceId id);

  /// Gives the voice a clip (nullptr: none); the voice stops.
  void SetClip(VoiceId id, AudioClipRef clip);
  /// Looping voices wrap to their start seamlessly instead of stopping at the end.
  void SetLoop(VoiceId id, bool loop);
  /// Gain in [0, 1]; values outside are clamped, NaN is ignored.
  void SetVolume(VoiceId id, float volume);
  /// Playback rate by resampling: 2 plays twice as fast, an octave up, ending in half the
  /// time. Clamped to [0, kMaxPitch]; NaN is ignored. 0 holds the voice where it is.
  void SetPitch(VoiceId id, float pitch);
  /// A muted voice runs on silently.
  void SetMute(VoiceId id, bool mute);

  /// Starts the clip from its beginning after delaySec of mixer time (0 or less: now);
  /// unpauses. A looping voice fades in over kDeclickFrames, since a loop need not begin
  /// at silence. Without a clip: nothing.
  void Play(VoiceId id, double delaySec = 0.0);
  /// Holds a playing or waiting voice where it is; a stopped one stays stopped.
  void Pause(VoiceId id);
  /// Continues a paused voice where it was held (a waiting one keeps its remaining delay).
  void Resume(VoiceId id);
  /// Stops and rewinds the voice.
  void Stop(VoiceId id);

  /// True while the voice plays or waits for its delayed start, and is not paused.
  bool IsPlaying(VoiceId id) const;
  /// True while the voice is held by Pause.
  bool IsPaused(VoiceId id) const;
  /// Position in the clip, in seconds of the clip at pitch 1; 0 when stopped.
  double PositionSec(VoiceId id) const;
  /// Voices that are playing or waiting (paused ones excluded).
  int PlayingVoices() const;
  /// Voices handed out and not released.
  int AcquiredVoices() const;
  /// Seconds of output the mixer has rendered or advanced since it was made.
  double TimeSec() const;

  /// Mixes the next frames into out (frames x 2 floats, overwritten), limited to
  /// BusLimiter::kCeiling (then soft clipped to [-1, 1]) and kLatencyFrames behind the
  /// voices, and moves every voice on. Called by the device; never allocates.
  void Render(float* out, int frames);
  /// Moves every voice on by frames without producing sound (the null device).
  void Advance(std::int64_t frames);

 private:
  enum class State : std::uint8_t { Stopped, Waiting, Playing };
  struct Voice {
    AudioClipRef clip;
    std::uint32_t generation = 0;
    bool acquired = false;
    bool loop = false;
    bool mute = false;
    bool paused = false;
    State state = State::Stopped;
    float volume = 1.0f;
    float pitch = 1.0f;
    double position = 0.0;         // in clip frames
    std::int64_t delayFrames = 0;  // output frames left before a waiting voice starts
    // The sound cut off by a stop or pause, still fading out from where it was.
    double tailPosition = 0.0;
    float tailGain = 0.0f;
    int tailFrames = 0;
    int fadeInFrames = 0;  // output frames of fade-in left after a resume or a loop's start
  };

  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  // Moves one voice on by frames; adds its sound into out when out is not null.
  static void Step(Voice& voice, float* out, std::int64_t frames);
  static void StopVoice(Voice& voice);
  // Starts the fade-out of what the voice is sounding now, if anything.
  static void BeginTail(Voice& voice);
  static void RenderTail(Voice& voice, float* out, std::int64_t frames);

  mutable std::mutex mutex_;
  std::array<Voice, kVoiceCount> voices_{};
  std::uint32_t nextGeneration_ = 1;
  std::int64_t framesDone_ = 0;
  BusLimiter limiter_{kOutputRateHz};
};

}  // namespace deepdrill::platform

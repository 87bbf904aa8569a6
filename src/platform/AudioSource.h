#pragma once
// AudioSource: a component that plays one clip on one voice of the mixer. Its settings
// live on the component and reach the voice at once; the voice is taken on first play
// and given back when the source is destroyed. Sources are non-positional: every one
// plays at its own volume on both channels.

#include "platform/AudioClip.h"
#include "platform/AudioMixer.h"
#include "platform/Component.h"

namespace deepdrill::platform {

/// One playing voice on a game object. Disabling it (or its object) stops it; a disabled
/// or inactive source does not start.
class AudioSource : public Component {
 public:
  /// A source with no clip, volume 1, pitch 1; it takes no voice until it first plays.
  AudioSource() = default;
  /// Gives back the voice.
  ~AudioSource() override;

  /// The clip played next; setting one stops the source.
  const AudioClipRef& Clip() const { return clip_; }
  /// Sets the clip (nullptr: none) and stops.
  void SetClip(AudioClipRef clip);
  /// Wrap to the start at the end instead of stopping; takes effect at once.
  bool Loop() const { return loop_; }
  /// Sets looping.
  void SetLoop(bool loop);
  /// Gain in [0, 1] (clamped; NaN ignored); takes effect at once.
  float Volume() const { return volume_; }
  /// Sets the gain.
  void SetVolume(float volume);
  /// Playback rate in [0, 3] (clamped; NaN ignored): 1.3 plays 1.3 times as fast and ends
  /// sooner; takes effect at once.
  float Pitch() const { return pitch_; }
  /// Sets the playback rate.
  void SetPitch(float pitch);
  /// A muted source runs on silently.
  bool Mute() const { return mute_; }
  /// Mutes or unmutes.
  void SetMute(bool mute);
  /// Play when the source is enabled (off unless set).
  bool PlayOnAwake() const { return playOnAwake_; }
  /// Sets whether enabling plays.
  void SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }

  /// Starts the clip from its beginning now. No clip, or the source disabled or inactive:
  /// nothing. When every voice of the mixer is taken, nothing and one warning line.
  void Play();
  /// As Play, starting after delaySec of audio time (0 or less: now).
  void PlayDelayed(double delaySec);
  /// Holds the clip where it is; UnPause continues from there.
  void Pause();
  /// Continues a paused clip where it was held (a delayed start keeps its remaining wait).
  void UnPause();
  /// Stops and rewinds.
  void Stop();

  /// True while the clip plays or waits for its delayed start; false while paused.
  bool isPlaying() const;
  /// Position in the clip in seconds (of the clip at pitch 1); 0 when stopped.
  double time() const;

  /// Plays when playOnAwake is set.
  void OnEnable() override;
  /// Stops.
  void OnDisable() override;
  /// Gives back the voice.
  void OnDestroy() override;

 private:
  // The voice, taken on first need with every setting pushed; false when none is free.
  bool EnsureVoice();
  void ReleaseVoice();

  AudioClipRef clip_;
  bool loop_ = false;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool mute_ = false;
  bool playOnAwake_ = false;
  AudioMixer* mixer_ = nullptr;  // the process mixer, never destroyed; set with voice_
  VoiceId voice_;
  bool warnedFull_ = false;
};

}  // namespace deepdrill::platform

/*
 * Holds a clip and playback settings and drives one mixer voice with them. Setters store the value
 * first and push it to the mixer when a voice is held; otherwise EnsureVoice pushes the stored
 * values on the way into a play. Without a voice, pausing and stopping do nothing and the queries
 * report false or 0.
 */
#include "platform/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/AudioSystem.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace deepdrill::platform {

AudioSource::~AudioSource() { ReleaseVoice(); }

void AudioSource::SetClip(AudioClipRef clip) {
  clip_ = std::move(clip);
  if (voice_.Valid()) mixer_->SetClip(voice_, clip_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (voice_.Valid()) mixer_->SetLoop(voice_, loop);
}

void AudioSource::SetVolume(float volume) {
  // NaN must go before the clamp: comparisons with NaN are false, so std::clamp would hand it
  // back.
  if (std::isnan(volume)) return;
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (voice_.Valid()) mixer_->SetVolume(voice_, volume_);
}

void AudioSource::SetPitch(float pitch) {
  if (std::isnan(pitch)) return;
  pitch_ = std::clamp(pitch, 0.0f, AudioMixer::kMaxPitch);
  if (voice_.Valid()) mixer_->SetPitch(voice_, pitch_);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (voice_.Valid()) mixer_->SetMute(voice_, mute);
}

void AudioSource::Play() { PlayDelayed(0.0); }

void AudioSource::PlayDelayed(double delaySec) {
  // Checked before EnsureVoice, so a play that cannot start takes no voice.
  if (!clip_ || !IsAlive() || !IsActiveAndEnabled()) return;
  if (!EnsureVoice()) return;
  mixer_->Play(voice_, delaySec);
}

void AudioSource::Pause() {
  if (voice_.Valid()) mixer_->Pause(voice_);
}

void AudioSource::UnPause() {
  if (voice_.Valid()) mixer_->Resume(voice_);
}

void AudioSource::Stop() {
  if (voice_.Valid()) mixer_->Stop(voice_);
}

bool AudioSource::isPlaying() const { return voice_.Valid() && mixer_->IsPlaying(voice_); }

double AudioSource::time() const { return voice_.Valid() ? mixer_->PositionSec(voice_) : 0.0; }

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { ReleaseVoice(); }

bool AudioSource::EnsureVoice() {
  if (voice_.Valid()) return true;
  AudioMixer& mixer = AudioSystem::Mixer();
  mixer_ = &mixer;
  voice_ = mixer.Acquire();
  if (!voice_.Valid()) {
    // The flag is not cleared again, so later failed plays retry Acquire without logging.
    if (!warnedFull_) {
      Log::Warning("Audio: every voice is taken; \"" + GetGameObject().Name() + "\" stays silent");
      warnedFull_ = true;
    }
    return false;
  }
  // Pushed before the mixer's Play, because SetClip stops the voice.
  mixer.SetClip(voice_, clip_);
  mixer.SetLoop(voice_, loop_);
  mixer.SetVolume(voice_, volume_);
  mixer.SetPitch(voice_, pitch_);
  mixer.SetMute(voice_, mute_);
  return true;
}

void AudioSource::ReleaseVoice() {
  if (!voice_.Valid()) return;
  mixer_->Release(voice_);
  // Clearing the id lets OnDestroy and the destructor both call this; the second returns early.
  voice_ = {};
}

}  // namespace deepdrill::platform

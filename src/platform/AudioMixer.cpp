// The mixer's voices and its two ways of moving them on.
//
// Index
//   [SECTION] Sample helpers
//   [SECTION] Voice control (game thread)
//   [SECTION] Render and advance (device)

#include "platform/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace deepdrill::platform {

// [SECTION] Sample helpers

namespace {

// Below this level the mix passes untouched; above it, peaks bend smoothly towards 1
// instead of clipping hard. The limiter keeps the bus at or under this level already; the
// bend is there for whatever might still slip past it.
constexpr float kSoftClipKneeLevel = BusLimiter::kCeiling;
// Longest wait a delayed start counts (some 3000 years): its frames fit an int64 easily.
constexpr double kMaxDelaySec = 1e11;

// The clip's sound at a fractional frame, interpolated; a loop reads across its seam into
// its first frame, so the wrap is seamless.
inline void ReadFrame(const AudioClip& clip, double position, bool loop, float& left, float& right) {
  const std::int16_t* samples = clip.Samples().data();
  const std::int64_t length = clip.Frames();
  const auto i = static_cast<std::int64_t>(position);
  const auto frac = static_cast<float>(position - static_cast<double>(i));
  const std::int64_t j = i + 1 < length ? i + 1 : (loop ? 0 : i);
  if (clip.Channels() == 2) {
    left = samples[2 * i] + (samples[2 * j] - samples[2 * i]) * frac;
    right = samples[2 * i + 1] + (samples[2 * j + 1] - samples[2 * i + 1]) * frac;
  } else {
    left = right = samples[i] + (samples[j] - samples[i]) * frac;
  }
}

float SoftClip(float x) {
  const float level = std::fabs(x);
  if (level <= kSoftClipKneeLevel) return x;
  constexpr float kHeadroom = 1.0f - kSoftClipKneeLevel;
  const float bent = kSoftClipKneeLevel + kHeadroom * std::tanh((level - kSoftClipKneeLevel) / kHeadroom);
  return x < 0.0f ? -bent : bent;
}

}  // namespace

// [SECTION] Voice control (game thread)

AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
  if (!id.Valid() || id.index >= voices_.size()) return nullptr;
  Voice& voice = voices_[id.index];
  return voice.acquired && voice.generation == id.generation ? &voice : nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
  return const_cast<AudioMixer*>(this)->Find(id);
}

VoiceId AudioMixer::Acquire() {
  std::lock_guard lock(mutex_);
  for (std::uint32_t i = 0; i < voices_.size(); ++i) {
    Voice& voice = voices_[i];
    if (voice.acquired) continue;
    voice = Voice{};
    voice.acquired = true;
    voice.generation = nextGeneration_++;
    if (nextGeneration_ == 0) nextGeneration_ = 1;  // 0 stays the none id
    return VoiceId{i, voice.generation};
  }
  return {};
}

void AudioMixer::Release(VoiceId id) {
  AudioClipRef dropped;
  {
    std::lock_guard lock(mutex_);
    Voice* voice = Find(id);
    if (voice == nullptr) return;
    dropped = std::move(voice->clip);
    *voice = Voice{};
  }
}

void AudioMixer::SetClip(VoiceId id, AudioClipRef clip) {
  AudioClipRef replaced;
  {
    std::lock_guard lock(mutex_);
    Voice* voice = Find(id);
    if (voice == nullptr) return;
    StopVoice(*voice);
    voice->tailFrames = 0;  // the tail reads the clip being replaced
    replaced = std::move(voice->clip);
  }
  // The clip replaced is let go here, outside the lock, and before a deferred clip's
  // samples are made (they are made while a voice has it): two loops of music are never
  // held at once. The same clip again keeps what it holds.
  if (replaced == clip) {
    clip = std::move(replaced);
  } else {
    replaced.reset();
    clip = AudioClip::Hold(std::move(clip));
  }
  std::lock_guard lock(mutex_);
  if (Voice* voice = Find(id)) voice->clip = std::move(clip);
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* voice = Find(id)) voice->loop = loop;
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
  if (std::isnan(volume)) return;
  std::lock_guard lock(mutex_);
  if (Voice* voice = Find(id)) voice->volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::SetPitch(VoiceId id, float pitch) {
  if (std::isnan(pitch)) return;
  std::lock_guard lock(mutex_);
  if (Voice* voice = Find(id)) voice->pitch = std::clamp(pitch, 0.0f, kMaxPitch);
}

void AudioMixer::SetMute(VoiceId id, bool mute) {
  std::lock_guard lock(mutex_);
  if (Voice* voice = Find(id)) voice->mute = mute;
}

void AudioMixer::Play(VoiceId id, double delaySec) {
  std::lock_guard lock(mutex_);
  Voice* voice = Find(id);
  if (voice == nullptr || !voice->clip) return;
  BeginTail(*voice);  // a restart fades out what was sounding
  voice->paused = false;
  // A one-shot begins at silence; a loop begins wherever its cycle does.
  voice->fadeInFrames = voice->loop ? kDeclickFrames : 0;
  voice->position = 0.0;
  // NaN and infinities start at once rather than never; a finite delay past the longest
  // counted wait is held at it, rather than overflowing the frame count into "now".
  voice->delayFrames =
      std::isfinite(delaySec) ? std::llround(std::clamp(delaySec, 0.0, kMaxDelaySec) * kOutputRateHz) : 0;
  voice->state = voice->delayFrames > 0 ? State::Waiting : State::Playing;
}

void AudioMixer::Pause(VoiceId id) {
  std::lock_guard lock(mutex_);
  Voice* voice = Find(id);
  if (voice == nullptr || voice->state == State::Stopped || voice->paused) return;
  BeginTail(*voice);
  voice->paused = true;
}

void AudioMixer::Resume(VoiceId id) {
  std::lock_guard lock(mutex_);
  Voice* voice = Find(id);
  if (voice == nullptr || !voice->paused) return;
  voice->paused = false;
  // The fade-in overlaps the pause's fade-out of the same sound: together they hold level.
  if (voice->state == State::Playing) voice->fadeInFrames = kDeclickFrames;
}

void AudioMixer::Stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  Voice* voice = Find(id);
  if (voice == nullptr) return;
  BeginTail(*voice);
  StopVoice(*voice);
}

bool AudioMixer::IsPlaying(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* voice = Find(id);
  return voice != nullptr && voice->state != State::Stopped && !voice->paused;
}

bool AudioMixer::IsPaused(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* voice = Find(id);
  return voice != nullptr && voice->paused;
}

double AudioMixer::PositionSec(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* voice = Find(id);
  if (voice == nullptr || !voice->clip) return 0.0;
  return voice->position / voice->clip->SampleRateHz();
}

int AudioMixer::PlayingVoices() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) {
    return v.acquired && v.state != State::Stopped && !v.paused;
  }));
}

int AudioMixer::AcquiredVoices() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.acquired; }));
}

double AudioMixer::TimeSec() const {
  std::lock_guard lock(mutex_);
  return static_cast<double>(framesDone_) / kOutputRateHz;
}

// [SECTION] Render and advance (device)

void AudioMixer::Render(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kOutputChannels, 0.0f);
  std::lock_guard lock(mutex_);
  for (Voice& voice : voices_) {
    if (!voice.acquired) continue;
    RenderTail(voice, out, frames);
    Step(voice, out, frames);
  }
  limiter_.Process(out, frames);
  for (int i = 0; i < frames * kOutputChannels; ++i) out[i] = SoftClip(out[i]);
  framesDone_ += frames;
}

void AudioMixer::Advance(std::int64_t frames) {
  if (frames <= 0) return;
  std::lock_guard lock(mutex_);
  for (Voice& voice : voices_) {
    if (!voice.acquired) continue;
    voice.tailFrames = 0;  // silent devices have no clicks to soften
    voice.fadeInFrames = 0;
    Step(voice, nullptr, frames);
  }
  framesDone_ += frames;
}

void AudioMixer::StopVoice(Voice& voice) {
  voice.state = State::Stopped;
  voice.paused = false;
  voice.position = 0.0;
  voice.delayFrames = 0;
}

void AudioMixer::BeginTail(Voice& voice) {
  // An empty clip has nothing to fade, and a looping tail could not wrap inside it.
  if (voice.state != State::Playing || voice.paused || !voice.clip || voice.clip->Frames() == 0) return;
  voice.tailPosition = voice.position;
  voice.tailGain = voice.mute ? 0.0f : voice.volume;
  voice.tailFrames = kDeclickFrames;
}

void AudioMixer::RenderTail(Voice& voice, float* out, std::int64_t frames) {
  if (voice.tailFrames <= 0 || !voice.clip) return;
  if (voice.clip->Samples().empty()) {
    voice.tailFrames = 0;  // a clip whose samples are not there yet fades out of silence
    return;
  }
  const AudioClip& clip = *voice.clip;
  const auto length = static_cast<double>(clip.Frames());
  const double step = voice.pitch * clip.SampleRateHz() / static_cast<double>(kOutputRateHz);
  const float perFrame = voice.tailGain / (kDeclickFrames * 32768.0f);
  for (std::int64_t f = 0; f < frames && voice.tailFrames > 0; ++f, --voice.tailFrames) {
    if (voice.tailPosition >= length) {
      if (!voice.loop) {
        voice.tailFrames = 0;
        break;
      }
      voice.tailPosition = std::fmod(voice.tailPosition, length);
    }
    float left = 0.0f;
    float right = 0.0f;
    ReadFrame(clip, voice.tailPosition, voice.loop, left, right);
    const float gain = perFrame * static_cast<float>(voice.tailFrames);
    out[f * kOutputChannels] += left * gain;
    out[f * kOutputChannels + 1] += right * gain;
    voice.tailPosition += step;
  }
}

void AudioMixer::Step(Voice& voice, float* out, std::int64_t frames) {
  if (voice.state == State::Stopped || voice.paused || !voice.clip) return;
  std::int64_t frame = 0;
  if (voice.state == State::Waiting) {
    const std::int64_t waited = std::min(voice.delayFrames, frames);
    voice.delayFrames -= waited;
    frame = waited;
    if (voice.delayFrames > 0) return;
    voice.state = State::Playing;
    voice.position = 0.0;
  }
  const AudioClip& clip = *voice.clip;
  const std::int64_t length = clip.Frames();
  if (length == 0) {
    StopVoice(voice);
    return;
  }
  const double lengthFrames = static_cast<double>(length);
  const double step = voice.pitch * clip.SampleRateHz() / static_cast<double>(kOutputRateHz);

  // A deferred clip whose samples are not there yet moves on in silence, as a silent
  // device does; its fade-in waits for the sound.
  if (out == nullptr || clip.Samples().empty()) {
    // Without output the same path is taken in closed form: a one-shot ends at the first
    // output frame whose position reaches the clip's end, exactly as the rendering loop does.
    const auto remaining = static_cast<double>(frames - frame);
    if (!(step > 0.0)) return;
    if (!voice.loop && std::ceil((lengthFrames - voice.position) / step) <= remaining) {
      StopVoice(voice);
      return;
    }
    voice.position += remaining * step;
    if (voice.loop) voice.position = std::fmod(voice.position, lengthFrames);
    return;
  }

  const float gain = voice.mute ? 0.0f : voice.volume * (1.0f / 32768.0f);
  for (; frame < frames; ++frame) {
    if (voice.position >= lengthFrames) {
      if (!voice.loop) {
        StopVoice(voice);
        return;
      }
      voice.position = std::fmod(voice.position, lengthFrames);
    }
    float left = 0.0f;
    float right = 0.0f;
    ReadFrame(clip, voice.position, voice.loop, left, right);
    float g = gain;
    if (voice.fadeInFrames > 0) {
      g *= 1.0f - static_cast<float>(voice.fadeInFrames) / kDeclickFrames;
      --voice.fadeInFrames;
    }
    out[frame * kOutputChannels] += left * g;
    out[frame * kOutputChannels + 1] += right * g;
    voice.position += step;
  }
  if (voice.position >= lengthFrames) {
    if (!voice.loop) {
      StopVoice(voice);
    } else {
      voice.position = std::fmod(voice.position, lengthFrames);
    }
  }
}

}  // namespace deepdrill::platform

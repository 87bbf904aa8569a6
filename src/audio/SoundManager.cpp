#include "audio/SoundManager.h"

#include <algorithm>
#include <cstddef>

#include "audio/SoundKeys.h"
#include "game/Setting.h"
#include "platform/Engine.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Instance.h"
#include "platform/Time.h"

namespace deepdrill {

namespace {

// Mixed into the run's seed, so the clicks' draws are not the game's own sequence.
constexpr std::uint64_t kClickSeedSalt = 0xC11C4A7E5EEDULL;
// A ramp ends at the first step whose elapsed time reaches its length. The margin keeps a
// step that lands on the end (0.3 s = 15 steps of 0.02 s) from counting as just short of
// it when the length, given as a float, reads a hair longer (0.3f is 0.30000001).
constexpr double kRampEndMarginSec = 1e-6;

}  // namespace

SoundManager* SoundManager::Instance() { return platform::FindInstance(_instance); }

void SoundManager::Awake() {
  clickRandom_ = platform::SeededRandom::FromSeed64(platform::Engine::Current().Config().seed ^ kClickSeedSalt);
  if (CurrentBGM) return;
  platform::GameObject* music = platform::Engine::Current().CreateGameObject("BGM", &GetTransform());
  auto* source = music->AddComponent<platform::AudioSource>();
  source->SetLoop(true);
  source->SetVolume(kMusicVolume);
  CurrentBGM = source;
}

void SoundManager::Start() {
  // The pool is built once and never resized.
  if (audioSources.empty()) {
    for (int i = 0; i < poolCount; ++i) {
      platform::GameObject* voice =
          platform::Engine::Current().CreateGameObject(platform::Format("sound{0}", i), &GetTransform());
      audioSources.emplace_back(voice->AddComponent<platform::AudioSource>());
    }
  }
  SetBGM();
}

void SoundManager::FixedUpdate() {
  if (ramps_.empty()) return;
  const double stepSec = platform::Time::FixedDeltaTime();
  platform::AudioSource* music = CurrentBGM.Get();
  for (VolumeRamp& ramp : ramps_) ++ramp.steps;
  std::erase_if(ramps_, [&](const VolumeRamp& ramp) {
    const double elapsedSec = ramp.steps * stepSec;
    if (elapsedSec + kRampEndMarginSec >= ramp.durationSec) return true;  // ends without a last write
    if (music != nullptr) {
      const auto t = static_cast<float>(elapsedSec / ramp.durationSec);
      music->SetVolume(ramp.startVolume + t * (ramp.targetVolume - ramp.startVolume));
    }
    return false;
  });
}

void SoundManager::Play(std::string_view key, float delay, bool loop) {
  if (!Setting::IsSound()) return;
  if (key == sfx::kClick) {
    const int variant = clickRandom_.Range(0, static_cast<int>(sfx::kClicks.size()));
    key = sfx::kClicks[static_cast<std::size_t>(variant)];
  }
  platform::AudioClipRef clip = GetClip(key);
  if (!clip) return;
  for (const auto& ref : audioSources) {
    platform::AudioSource* source = ref.Get();
    if (source == nullptr || source->isPlaying() || IsHeld(source)) continue;
    source->SetClip(std::move(clip));
    source->SetLoop(loop);
    if (delay > 0.0f) {
      source->PlayDelayed(delay);
    } else {
      source->Play();
    }
    return;
  }
  // Every voice is busy: the effect is dropped and nothing is interrupted.
}

void SoundManager::CancelLoopSounds() {
  for (const auto& ref : audioSources) {
    platform::AudioSource* source = ref.Get();
    if (source == nullptr || !source->Loop() || !(source->isPlaying() || IsHeld(source))) continue;
    source->SetLoop(false);
    source->Stop();
    // A stopped loop must not come back when a pause ends.
    std::erase_if(heldEffects_, [source](const platform::Ref<platform::AudioSource>& held) { return held.Get() == source; });
  }
}

void SoundManager::PauseEffects(bool pause) {
  if (pause) {
    for (const auto& ref : audioSources) {
      platform::AudioSource* source = ref.Get();
      if (source == nullptr || !source->isPlaying() || IsHeld(source)) continue;
      source->Pause();
      heldEffects_.push_back(ref);
    }
    return;
  }
  for (const auto& ref : heldEffects_) {
    if (platform::AudioSource* source = ref.Get()) source->UnPause();
  }
  heldEffects_.clear();
}

bool SoundManager::IsHeld(const platform::AudioSource* source) const {
  return std::any_of(heldEffects_.begin(), heldEffects_.end(),
                     [source](const platform::Ref<platform::AudioSource>& ref) { return ref.Get() == source; });
}

platform::AudioClipRef SoundManager::GetClip(std::string_view key) const {
  for (const SoundLibrary& entry : libraries) {
    if (entry.key == key) return entry.clip;
  }
  return nullptr;
}

void SoundManager::SetBGM() {
  platform::AudioSource* music = CurrentBGM.Get();
  if (music == nullptr) return;
  const bool on = Setting::IsSound();
  music->SetEnabled(on);  // disabling stops it
  if (!on) return;
  music->Stop();
  music->Play();
}

void SoundManager::SetClipToBGM(platform::AudioClipRef clip) {
  if (platform::AudioSource* music = CurrentBGM.Get()) music->SetClip(std::move(clip));
  SetBGM();
}

void SoundManager::SetBGMPitch(float val) {
  if (platform::AudioSource* music = CurrentBGM.Get()) music->SetPitch(val);
}

void SoundManager::SetBGMMute(bool mute) {
  platform::AudioSource* music = CurrentBGM.Get();
  if (music == nullptr || !music->Enabled()) return;
  if (mute) {
    music->Pause();
  } else {
    music->UnPause();
  }
}

void SoundManager::BGMVolumeControl(float val, float duration) {
  platform::AudioSource* music = CurrentBGM.Get();
  // A ramp of no length (or NaN) ends at its first step without a write.
  if (music == nullptr || !(duration > 0.0f)) return;
  ramps_.push_back({music->Volume(), val, duration, 0});
}

}  // namespace deepdrill

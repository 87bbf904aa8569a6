#include "platform/AudioClip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace deepdrill::platform {

// A deferred clip's making: how many hold it, whether a worker is making its samples, and
// the samples once made (published through made_).
struct AudioClip::DeferredState {
  std::function<std::vector<std::int16_t>()> make;
  std::mutex mutex;
  std::condition_variable changed;
  int holds = 0;
  bool making = false;
  std::vector<std::int16_t> samples;
  std::thread worker;
};

AudioClip::AudioClip(std::string name, int sampleRateHz, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      sampleRateHz_(std::max(1, sampleRateHz)),
      channels_(channels == 2 ? 2 : 1),
      samples_(std::move(samples)) {
  samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
  samples_.shrink_to_fit();
  frames_ = static_cast<std::int64_t>(samples_.size()) / channels_;
}

AudioClip::AudioClip(std::string name, int sampleRateHz, int channels, std::int64_t frames,
                     std::function<std::vector<std::int16_t>()> make)
    : name_(std::move(name)),
      sampleRateHz_(std::max(1, sampleRateHz)),
      channels_(channels == 2 ? 2 : 1),
      frames_(std::max<std::int64_t>(0, frames)),
      deferred_(std::make_unique<DeferredState>()) {
  deferred_->make = std::move(make);
}

AudioClip::~AudioClip() {
  // No hold is left (each keeps the clip alive), but a worker whose samples were no longer
  // wanted may still be making them.
  if (deferred_ != nullptr && deferred_->worker.joinable()) deferred_->worker.join();
}

std::vector<std::int16_t> AudioClip::ToPcm(std::span<const float> samples) {
  std::vector<std::int16_t> pcm(samples.size());
  // Clamped on the bit patterns: a float's magnitude orders like its bits read as an
  // integer, and integer selects vectorise where float ones do not. NaN becomes silence.
  constexpr std::uint32_t kMagnitudeMask = 0x7FFFFFFFu;
  constexpr std::uint32_t kOneBits = 0x3F800000u;       // 1.0f
  constexpr std::uint32_t kInfinityBits = 0x7F800000u;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto bits = std::bit_cast<std::uint32_t>(samples[i]);
    std::uint32_t magnitude = bits & kMagnitudeMask;
    magnitude = magnitude > kInfinityBits ? 0u : (magnitude > kOneBits ? kOneBits : magnitude);
    const float s = std::bit_cast<float>(magnitude | (bits & ~kMagnitudeMask));
    // Offset to positive so truncation rounds to nearest.
    pcm[i] = static_cast<std::int16_t>(static_cast<int>(s * 32767.0f + 32768.5f) - 32768);
  }
  return pcm;
}

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, int sampleRateHz, int channels,
                                                      std::span<const float> samples) {
  return std::make_shared<const AudioClip>(std::move(name), sampleRateHz, channels, ToPcm(samples));
}

std::shared_ptr<const AudioClip> AudioClip::Deferred(std::string name, int sampleRateHz, int channels,
                                                     std::int64_t frames,
                                                     std::function<std::vector<std::int16_t>()> make) {
  return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), sampleRateHz, channels, frames, std::move(make)));
}

std::shared_ptr<const AudioClip> AudioClip::Hold(std::shared_ptr<const AudioClip> clip) {
  if (clip == nullptr || clip->deferred_ == nullptr) return clip;
  clip->AddHold();
  const AudioClip* raw = clip.get();
  // The held reference shares nothing with the plain ones: when its last copy goes, the
  // hold goes with it (and the clip, if that was its last owner).
  return std::shared_ptr<const AudioClip>(raw, [owner = std::move(clip)](const AudioClip* held) { held->DropHold(); });
}

void AudioClip::AddHold() const {
  DeferredState& state = *deferred_;
  std::lock_guard lock(state.mutex);
  if (++state.holds > 1 || state.making || made_.load(std::memory_order_relaxed) != nullptr) return;
  // A worker that made samples no longer wanted has finished (making is false): its thread
  // only has to end.
  if (state.worker.joinable()) state.worker.join();
  state.making = true;
  state.worker = std::thread([this, &state] {
    std::vector<std::int16_t> samples = state.make();
    samples.resize(static_cast<std::size_t>(frames_ * channels_), 0);
    samples.shrink_to_fit();
    std::lock_guard done(state.mutex);
    state.making = false;
    // Let go of while being made: they are dropped here (a later hold makes them anew).
    if (state.holds > 0) {
      state.samples = std::move(samples);
      made_.store(state.samples.data(), std::memory_order_release);
    }
    state.changed.notify_all();
  });
}

void AudioClip::DropHold() const {
  DeferredState& state = *deferred_;
  std::vector<std::int16_t> dropped;
  {
    std::lock_guard lock(state.mutex);
    if (--state.holds > 0) return;
    // The last holder let go of its voice before its hold, so no mixer reads them now.
    made_.store(nullptr, std::memory_order_release);
    dropped.swap(state.samples);
    state.changed.notify_all();
  }
}

void AudioClip::WaitUntilMade() const {
  if (deferred_ == nullptr) return;
  DeferredState& state = *deferred_;
  std::unique_lock lock(state.mutex);
  state.changed.wait(lock, [&] { return state.holds == 0 || made_.load(std::memory_order_relaxed) != nullptr; });
}

float AudioClip::PeakLevel() const {
  int peak = 0;
  for (std::int16_t s : Samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return std::min(1.0f, peak / 32768.0f);
}

}  // namespace deepdrill::platform

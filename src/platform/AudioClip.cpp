#include "platform/AudioClip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace deepdrill::platform {

AudioClip::AudioClip(std::string name, int sampleRateHz, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      sampleRateHz_(std::max(1, sampleRateHz)),
      channels_(channels == 2 ? 2 : 1),
      samples_(std::move(samples)) {
  samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
  samples_.shrink_to_fit();
}

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, int sampleRateHz, int channels,
                                                      std::span<const float> samples) {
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
  return std::make_shared<const AudioClip>(std::move(name), sampleRateHz, channels, std::move(pcm));
}

float AudioClip::PeakLevel() const {
  int peak = 0;
  for (std::int16_t s : samples_) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return std::min(1.0f, peak / 32768.0f);
}

}  // namespace deepdrill::platform

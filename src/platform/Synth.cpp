#include "platform/Synth.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace deepdrill::platform {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// sin(2 pi phase) for phase in [0, 1), within 0.1 %: a parabola with one refinement step,
// several times cheaper than std::sin in the tone loops.
inline float FastSine(float phase) {
  const float x = 2.0f * phase - 1.0f;  // sin(2 pi p) = -sin(pi x)
  float y = 4.0f * x * (1.0f - std::fabs(x));
  y = 0.225f * (y * std::fabs(y) - y) + y;
  return -y;
}

// Smooths the jump of a saw or square edge over one sample (polyBLEP), which keeps high
// notes from folding back as harsh inharmonic tones.
inline float EdgeCorrection(float phase, float phaseStep) {
  if (phase < phaseStep) {
    const float t = phase / phaseStep;
    return t + t - t * t - 1.0f;
  }
  if (phase > 1.0f - phaseStep) {
    const float t = (phase - 1.0f) / phaseStep;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

inline float OnePoleCoefficient(float cutoffHz, int rateHz) {
  return 1.0f - std::exp(static_cast<float>(-kTwoPi * cutoffHz / rateHz));
}

}  // namespace

Synth::Synth(int sampleRateHz, std::uint32_t seed)
    : rateHz_(std::max(1, sampleRateHz)), noiseState_(seed != 0 ? seed : 1u) {}

std::int64_t Synth::Frames(double seconds) const {
  if (!(seconds > 0.0)) return 0;
  return std::llround(seconds * rateHz_);
}

double Synth::LengthSec(const Tone& tone) {
  return std::max(0.0f, tone.gateSec) + std::max(0.0f, tone.envelope.releaseSec);
}

float Synth::NoteHz(float midiNote) { return 440.0f * std::exp2((midiNote - 69.0f) / 12.0f); }

float Synth::Noise() {
  // xorshift32: fast, and the same sequence on every machine.
  noiseState_ ^= noiseState_ << 13;
  noiseState_ ^= noiseState_ >> 17;
  noiseState_ ^= noiseState_ << 5;
  return static_cast<float>(static_cast<std::int32_t>(noiseState_ >> 8)) * (2.0f / 16777216.0f) - 1.0f;
}

namespace {

// Multiplies a tone by its envelope (times amplitude) in place, segment by segment, each a
// straight line so the loops vectorise.
void ApplyEnvelope(float* out, std::int64_t frames, std::int64_t attack, std::int64_t decay, std::int64_t gate,
                   std::int64_t release, float sustain, float amplitude) {
  std::int64_t n = 0;
  auto line = [&](std::int64_t until, float from, float slope) {
    until = std::min(until, frames);
    const std::int64_t begin = n;
    for (; n < until; ++n) out[n] *= amplitude * std::max(0.0f, from + slope * static_cast<float>(static_cast<std::int32_t>(n - begin)));
    return from + slope * static_cast<float>(static_cast<std::int32_t>(n - begin));
  };
  // Attack and decay run while the gate is open; the release starts from wherever the
  // gate closes, even part way up the attack.
  float level = line(std::min(attack, gate), 0.0f, 1.0f / static_cast<float>(attack));
  if (n < gate) level = line(std::min(attack + decay, gate), 1.0f, (sustain - 1.0f) / static_cast<float>(decay));
  if (n < gate) level = line(gate, sustain, 0.0f);
  // One step down already on the release's first frame, so its last frame is silent.
  const float releaseStep = level / static_cast<float>(release);
  line(frames, level - releaseStep, -releaseStep);
}

// Adds one oscillator into out (gain times its shape; the first one writes), the pitch
// gliding and wobbling as asked. The shape is a template parameter so each loop is free of
// the choice; the phase is a 32-bit fixed-point turn, which wraps by itself. Glide and
// vibrato move the pitch every kControlFrames frames, far finer than the ear can follow.
template <Synth::Wave kWave>
void Oscillate(float* out, std::int64_t frames, float startStep, float glide, float vibratoStep,
               float vibratoDepth, float pulseWidth, float startPhase, float gain, bool add, Synth& synth) {
  constexpr std::int64_t kControlFrames = 16;
  constexpr float kInvTurn24 = 1.0f / 16777216.0f;
  // Turns in [0, 0.5] to fixed point through a 32-bit signed conversion (cheap on every CPU).
  auto toFixed = [](float turns) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::min(turns, 0.4999999f) * 2147483648.0f)) * 2u;
  };
  std::uint32_t phase = toFixed(startPhase);
  const std::uint32_t pulseOffset = toFixed(0.5f * (1.0f - pulseWidth)) * 2u;
  const float blockGlide = std::pow(glide, static_cast<float>(kControlFrames));
  const float pulseMean = 2.0f * pulseWidth - 1.0f;
  float step = startStep;
  float vibratoPhase = 0.0f;
  for (std::int64_t blockStart = 0; blockStart < frames; blockStart += kControlFrames) {
    const std::int64_t blockEnd = std::min(frames, blockStart + kControlFrames);
    float now = step;
    if (vibratoDepth != 0.0f) {
      now *= 1.0f + vibratoDepth * FastSine(vibratoPhase);
      vibratoPhase += vibratoStep * kControlFrames;
      vibratoPhase -= std::floor(vibratoPhase);
    }
    now = std::min(0.5f, now);
    step *= blockGlide;
    const std::uint32_t fixedStep = toFixed(now);
    for (std::int64_t n = blockStart; n < blockEnd; ++n) {
      const float p = static_cast<float>(static_cast<std::int32_t>(phase >> 8)) * kInvTurn24;
      float s;
      if constexpr (kWave == Synth::Wave::Sine) {
        s = FastSine(p);
      } else if constexpr (kWave == Synth::Wave::Square) {
        // Centred on its own mean: a narrow pulse would otherwise carry a DC offset into
        // every sound made with it, and offsets add up on the bus.
        s = (p < pulseWidth ? 1.0f : -1.0f) - pulseMean;
        s += EdgeCorrection(p, now);
        s -= EdgeCorrection(static_cast<float>(static_cast<std::int32_t>((phase + pulseOffset) >> 8)) * kInvTurn24, now);
      } else if constexpr (kWave == Synth::Wave::Saw) {
        s = 2.0f * p - 1.0f - EdgeCorrection(p, now);
      } else if constexpr (kWave == Synth::Wave::Triangle) {
        s = 4.0f * std::fabs(p - 0.5f) - 1.0f;
      } else {
        s = synth.Noise();
      }
      out[n] = add ? out[n] + gain * s : gain * s;
      phase += fixedStep;
    }
  }
}

}  // namespace

std::vector<float> Synth::Render(const Tone& tone) {
  std::vector<float> out;
  RenderInto(tone, out);
  return out;
}

void Synth::RenderInto(const Tone& tone, std::vector<float>& out) {
  const std::int64_t frames = Frames(LengthSec(tone));
  out.resize(static_cast<std::size_t>(frames));  // every frame is written below
  if (frames == 0) return;
  const float rate = static_cast<float>(rateHz_);
  const float hz = std::max(0.0f, tone.startHz);
  const float glide = tone.endHz > 0.0f && hz > 0.0f
                          ? std::pow(tone.endHz / hz, 1.0f / static_cast<float>(frames))
                          : 1.0f;
  const float vibratoStep = tone.vibratoHz / rate;
  const float vibratoDepth = tone.vibratoCents > 0.0f ? std::exp2(tone.vibratoCents / 1200.0f) - 1.0f : 0.0f;
  const float pulseWidth = std::clamp(tone.pulseWidth, 0.05f, 0.95f);
  const float step = std::min(0.5f, hz / rate);
  const bool twin = tone.detuneCents > 0.0f;
  const float gain = twin ? 0.5f : 1.0f;

  auto oscillate = [&](float startStep, float phase, bool add) {
    float* o = out.data();
    switch (tone.wave) {
      case Wave::Sine:
        return Oscillate<Wave::Sine>(o, frames, startStep, glide, vibratoStep, vibratoDepth, pulseWidth, phase, gain, add, *this);
      case Wave::Square:
        return Oscillate<Wave::Square>(o, frames, startStep, glide, vibratoStep, vibratoDepth, pulseWidth, phase, gain, add, *this);
      case Wave::Saw:
        return Oscillate<Wave::Saw>(o, frames, startStep, glide, vibratoStep, vibratoDepth, pulseWidth, phase, gain, add, *this);
      case Wave::Triangle:
        return Oscillate<Wave::Triangle>(o, frames, startStep, glide, vibratoStep, vibratoDepth, pulseWidth, phase, gain, add, *this);
      case Wave::Noise:
        return Oscillate<Wave::Noise>(o, frames, startStep, glide, vibratoStep, vibratoDepth, pulseWidth, phase, gain, add, *this);
    }
  };
  oscillate(step, 0.0f, false);
  // The twin starts a quarter period on, so the pair does not begin in step.
  if (twin) oscillate(std::min(0.5f, step * std::exp2(tone.detuneCents / 1200.0f)), 0.25f, true);
  if (tone.lowPassHz > 0.0f) LowPass(out, tone.lowPassHz, rateHz_);
  if (tone.highPassHz > 0.0f) HighPass(out, tone.highPassHz, rateHz_);

  const Envelope& env = tone.envelope;
  ApplyEnvelope(out.data(), frames, std::max<std::int64_t>(1, Frames(env.attackSec)),
                std::max<std::int64_t>(1, Frames(env.decaySec)), Frames(tone.gateSec),
                std::max<std::int64_t>(1, Frames(env.releaseSec)), std::clamp(env.sustainLevel, 0.0f, 1.0f),
                tone.amplitude);
}

void Synth::Add(std::vector<float>& buffer, double startSec, const Tone& tone) {
  RenderInto(tone, scratch_);
  const std::int64_t at = Frames(startSec);
  const auto needed = static_cast<std::size_t>(at) + scratch_.size();
  if (buffer.size() < needed) buffer.resize(needed, 0.0f);
  Mix(buffer, at, scratch_, 1.0f, false);
}

void Synth::AddChord(std::vector<float>& buffer, double startSec, Tone tone, std::span<const float> midiNotes) {
  if (midiNotes.empty()) return;
  tone.amplitude /= static_cast<float>(midiNotes.size());
  for (float note : midiNotes) {
    tone.startHz = NoteHz(note);
    Add(buffer, startSec, tone);
  }
}

void Synth::Mix(std::span<float> target, std::int64_t atFrame, std::span<const float> source, float gain,
                bool wrap) {
  const auto size = static_cast<std::int64_t>(target.size());
  if (size == 0 || atFrame < 0) return;
  std::int64_t at = wrap ? atFrame % size : atFrame;
  std::size_t from = 0;
  while (from < source.size() && at < size) {
    const std::size_t count = std::min<std::size_t>(source.size() - from, static_cast<std::size_t>(size - at));
    float* t = target.data() + at;
    const float* s = source.data() + from;
    for (std::size_t k = 0; k < count; ++k) t[k] += s[k] * gain;
    from += count;
    if (!wrap) break;
    at = 0;
  }
}

void Synth::LowPass(std::span<float> samples, float cutoffHz, int sampleRateHz) {
  const float a = OnePoleCoefficient(cutoffHz, std::max(1, sampleRateHz));
  float y = 0.0f;
  for (float& s : samples) {
    y += a * (s - y);
    s = y;
  }
}

void Synth::HighPass(std::span<float> samples, float cutoffHz, int sampleRateHz) {
  const float a = OnePoleCoefficient(cutoffHz, std::max(1, sampleRateHz));
  float low = 0.0f;
  for (float& s : samples) {
    low += a * (s - low);
    s -= low;
  }
}

float Synth::Peak(std::span<const float> samples) {
  // On the bit patterns of the magnitudes, which order like the values: integer maxima
  // vectorise where float ones do not.
  std::uint32_t peak = 0;
  for (float s : samples) peak = std::max(peak, std::bit_cast<std::uint32_t>(s) & 0x7FFFFFFFu);
  return std::bit_cast<float>(peak);
}

void Synth::RemoveMean(std::span<float> samples) {
  if (samples.empty()) return;
  double sum = 0.0;  // a long loop's sum would lose the small offset in float
  for (float s : samples) sum += s;
  const auto mean = static_cast<float>(sum / static_cast<double>(samples.size()));
  for (float& s : samples) s -= mean;
}

void Synth::RemoveMeanKeepingEdges(std::span<float> samples) {
  if (samples.size() < 3) return;
  const auto last = static_cast<double>(samples.size() - 1);
  double sum = 0.0;
  for (float s : samples) sum += s;
  // The bump 0.5 - 0.5 cos over the whole length sums to half the intervals.
  const double scale = sum / (0.5 * last);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double bump = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / last);
    samples[i] = static_cast<float>(samples[i] - scale * bump);
  }
}

void Synth::Normalize(std::span<float> samples, float peak) {
  const float current = Peak(samples);
  if (!(current > 0.0f)) return;
  const float gain = peak / current;
  for (float& s : samples) s *= gain;
}

void Synth::FadeEdges(std::span<float> samples, double inSec, double outSec) const {
  const auto size = static_cast<std::int64_t>(samples.size());
  const std::int64_t in = std::min(size, Frames(inSec));
  const std::int64_t out = std::min(size, Frames(outSec));
  for (std::int64_t i = 0; i < in; ++i) samples[static_cast<std::size_t>(i)] *= static_cast<float>(i) / in;
  for (std::int64_t i = 0; i < out; ++i) {
    samples[static_cast<std::size_t>(size - 1 - i)] *= static_cast<float>(i) / out;
  }
}

void Synth::MakeSeamless(std::vector<float>& samples, std::int64_t loopFrames) {
  if (loopFrames <= 0) {
    samples.clear();
    return;
  }
  const auto loop = static_cast<std::size_t>(loopFrames);
  if (samples.size() <= loop) {
    samples.resize(loop, 0.0f);
    return;
  }
  // The tail past the loop is what would have followed the end: blended into the start
  // with equal-power gains, the end flows into the start with no jump in level or shape.
  const std::size_t tail = std::min(samples.size() - loop, loop);
  for (std::size_t i = 0; i < tail; ++i) {
    const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(tail);
    const float fadeIn = std::sin(0.5f * std::numbers::pi_v<float> * t);
    const float fadeOut = std::cos(0.5f * std::numbers::pi_v<float> * t);
    samples[i] = samples[i] * fadeIn + samples[loop + i] * fadeOut;
  }
  samples.resize(loop);
}

AudioClipRef Synth::MakeClip(std::string name, std::span<const float> samples) const {
  return AudioClip::FromFloat(std::move(name), rateHz_, 1, samples);
}

}  // namespace deepdrill::platform

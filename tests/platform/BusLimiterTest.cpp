// The limiter at the end of the mixer's bus, fed by hand.

#include "platform/BusLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace deepdrill::platform {
namespace {

constexpr int kRate = 48000;
constexpr float kCeiling = BusLimiter::kCeiling;
constexpr int kLatency = BusLimiter::kLatencyFrames;

// Runs the stereo frames through a fresh limiter in blocks of blockFrames, then the
// latency's worth of silence so the last frames come out too; the latency is dropped, so
// frame i of the result is frame i of the input, limited.
std::vector<float> Limited(std::vector<float> frames, int blockFrames = 512) {
  BusLimiter limiter(kRate);
  frames.resize(frames.size() + 2 * kLatency, 0.0f);
  const auto total = static_cast<int>(frames.size() / 2);
  for (int at = 0; at < total; at += blockFrames) {
    limiter.Process(frames.data() + 2 * at, std::min(blockFrames, total - at));
  }
  frames.erase(frames.begin(), frames.begin() + 2 * kLatency);
  return frames;
}

float Loudest(const std::vector<float>& frames) {
  float loudest = 0.0f;
  for (float s : frames) loudest = std::max(loudest, std::fabs(s));
  return loudest;
}

// A sine on both channels, level peak, frames long.
std::vector<float> Sine(float hz, float peak, int frames) {
  std::vector<float> out(static_cast<std::size_t>(2 * frames));
  for (int f = 0; f < frames; ++f) {
    out[2 * f] = out[2 * f + 1] = peak * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * f / kRate));
  }
  return out;
}

TEST(BusLimiterTest, AQuietBusComesOutLateAndUnchanged) {
  BusLimiter limiter(kRate);
  std::vector<float> in(2 * 1000);
  for (int f = 0; f < 1000; ++f) {
    in[2 * f] = 0.79f * static_cast<float>(std::sin(0.05 * f));
    in[2 * f + 1] = -0.5f * static_cast<float>(std::cos(0.03 * f));
  }
  std::vector<float> out = in;
  limiter.Process(out.data(), 1000);
  for (int i = 0; i < 2 * kLatency; ++i) ASSERT_EQ(out[i], 0.0f) << "what came before: silence";
  for (int i = 2 * kLatency; i < 2 * 1000; ++i) ASSERT_EQ(out[i], in[i - 2 * kLatency]) << "sample " << i;
  EXPECT_EQ(limiter.Gain(), 1.0f);
}

TEST(BusLimiterTest, AStepIsMetAtItsFirstFrameAfterAGlideAndLetGoSlowly) {
  constexpr int kQuietFrames = 1000;
  constexpr int kLoudFrames = kRate / 10;
  constexpr int kFrames = 2 * kRate;
  // A steady 0.5 on the right; on the left 0.5 too, with a 0.1 s burst to 1.1.
  std::vector<float> in(2 * kFrames, 0.5f);
  for (int f = kQuietFrames; f < kQuietFrames + kLoudFrames; ++f) in[2 * f] = 1.1f;
  const std::vector<float> out = Limited(in);
  const float gain = kCeiling / 1.1f;

  EXPECT_LE(Loudest(out), kCeiling + 1e-6f);
  EXPECT_NEAR(out[2 * kQuietFrames], kCeiling, 1e-5f) << "the first loud frame is already down";
  EXPECT_NEAR(out[2 * kQuietFrames + 1], 0.5f * gain, 1e-5f) << "the quiet channel goes down with it";
  EXPECT_EQ(out[2 * (kQuietFrames - kLatency - 1) + 1], 0.5f) << "untouched before the look-ahead";
  // Over the look-ahead the gain glides down in even steps, never in one.
  for (int f = kQuietFrames - kLatency; f <= kQuietFrames; ++f) {
    const float step = out[2 * (f - 1) + 1] - out[2 * f + 1];
    EXPECT_NEAR(step, 0.5f * (1.0f - gain) / (kLatency + 1), 1e-5f) << "frame " << f;
  }

  struct Moment {
    const char* name;
    int frame;
    float level;  // of the steady right channel
  };
  const int end = kQuietFrames + kLoudFrames;  // the first quiet frame again
  const float missing = 1.0f - gain;
  const Moment moments[] = {
      {"held to the end of the burst", end - 1, 0.5f * gain},
      {"still held just after it", end + BusLimiter::kHoldFrames - 10, 0.5f * gain},
      {"one release time later", end + BusLimiter::kHoldFrames + kRate / 10, 0.5f * (1.0f - missing * std::exp(-1.0f))},
      {"back to full after a second", end + kRate, 0.5f},
  };
  for (const Moment& m : moments) EXPECT_NEAR(out[2 * m.frame + 1], m.level, 2e-3f) << m.name;
}

TEST(BusLimiterTest, NothingPassesTheCeilingAndBlocksMakeNoDifference) {
  // Seeded noise bursts of growing level over a loud low note, each channel its own.
  std::uint32_t state = 12345u;
  auto noise = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  };
  constexpr int kFrames = kRate;
  std::vector<float> in = Sine(60.0f, 0.7f, kFrames);
  for (int burst = 0; burst < 10; ++burst) {
    const float level = 0.2f * static_cast<float>(burst + 1);
    for (int f = burst * 4800; f < burst * 4800 + 600; ++f) {
      in[2 * f] += level * noise();
      in[2 * f + 1] += level * noise();
    }
  }
  ASSERT_GT(Loudest(in), 2.0f);
  const std::vector<float> whole = Limited(in, kFrames);
  EXPECT_LE(Loudest(whole), kCeiling + 1e-6f);
  for (int block : {1, 7, 96, 97, 1024}) {
    EXPECT_EQ(Limited(in, block), whole) << "in blocks of " << block;
  }
}

TEST(BusLimiterTest, ALimitedToneKeepsItsShape) {
  // A 1 kHz tone twice too loud: limited, it is the same tone at the ceiling, not a
  // squared-off one.
  constexpr int kFrames = kRate / 2;
  const std::vector<float> in = Sine(1000.0f, 1.6f, kFrames);
  const std::vector<float> out = Limited(in);
  double residue = 0.0;
  double power = 0.0;
  for (int i = 2 * kRate / 10; i < 2 * kFrames; ++i) {
    const double left = out[i] - 0.5 * in[i];
    residue += left * left;
    power += static_cast<double>(out[i]) * out[i];
  }
  EXPECT_LT(10.0 * std::log10(residue / power + 1e-30), -80.0);
  EXPECT_NEAR(Loudest(out), kCeiling, 1e-3f);
}

}  // namespace
}  // namespace deepdrill::platform

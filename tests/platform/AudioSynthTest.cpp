// The synthesiser and the note sequencer the game's sounds are made with.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/NoteSequencer.h"
#include "platform/Synth.h"

namespace deepdrill::platform {
namespace {

constexpr int kRate = 48000;

// Upward zero crossings in [from, to): one per period of a plain wave.
int Periods(const std::vector<float>& s, std::size_t from, std::size_t to) {
  int count = 0;
  // Starts at 1 at the earliest because each step looks back one sample, and stops at the end of s
  // if to lies beyond it. A wave that rises from zero at sample 0 has no crossing there, so counts
  // can be one short.
  for (std::size_t i = std::max<std::size_t>(from, 1); i < to && i < s.size(); ++i) {
    if (s[i - 1] < 0.0f && s[i] >= 0.0f) ++count;
  }
  return count;
}

// A tone as level as the envelope allows: 1 ms attack, 1 ms decay, sustain at full level and 1 ms
// release. The release follows the gate, so the rendered length is gateSec + 0.001 s.
Synth::Tone Steady(Synth::Wave wave, float hz, float gateSec) {
  Synth::Tone tone;
  tone.wave = wave;
  tone.startHz = hz;
  tone.gateSec = gateSec;
  tone.amplitude = 0.5f;
  tone.envelope = {0.001f, 0.001f, 1.0f, 0.001f};
  return tone;
}

TEST(SynthTest, EveryWaveSoundsAtItsPitchForItsLength) {
  struct Case {
    const char* name;
    Synth::Wave wave;
    float hz;
  };
  const Case cases[] = {{"sine", Synth::Wave::Sine, 440.0f},
                        {"square", Synth::Wave::Square, 220.0f},
                        {"saw", Synth::Wave::Saw, 1000.0f},
                        {"triangle", Synth::Wave::Triangle, 330.0f}};
  for (const Case& c : cases) {
    Synth synth(kRate);
    // 0.999 s of gate and 0.001 s of release make exactly one second, so the number of periods
    // counted is the frequency in Hz.
    const std::vector<float> s = synth.Render(Steady(c.wave, c.hz, 0.999f));
    EXPECT_EQ(s.size(), static_cast<std::size_t>(kRate)) << c.name << ": gate plus release";
    EXPECT_NEAR(Periods(s, 0, s.size()), c.hz, 2) << c.name;
    EXPECT_NEAR(Synth::Peak(s), 0.5f, 0.05f) << c.name;
    EXPECT_LT(std::fabs(s.front()), 0.01f) << c.name << " starts from silence";
    EXPECT_LT(std::fabs(s.back()), 0.01f) << c.name << " ends in silence";
  }
}

// Expects at least one sample: an empty vector would divide zero by zero.
double Mean(const std::vector<float>& s) {
  double sum = 0.0;
  for (float x : s) sum += x;
  return sum / static_cast<double>(s.size());
}

TEST(SynthTest, PulsesOfEveryWidthSitOnZero) {
  // A narrow pulse spends most of its period low; uncentred, its mean is a DC offset of
  // (2 width - 1) times its level.
  for (float width : {0.1f, 0.25f, 0.3f, 0.5f, 0.75f, 0.9f}) {
    Synth synth(kRate);
    Synth::Tone tone = Steady(Synth::Wave::Square, 200.0f, 0.999f);
    tone.pulseWidth = width;
    const std::vector<float> s = synth.Render(tone);
    // 200 Hz at 48000 Hz is 240 samples a period, so the second holds whole periods and only the
    // short fades can tilt the mean. At width 0.1 an uncentred pulse of level 0.5 would average
    // about -0.4.
    EXPECT_NEAR(Mean(s), 0.0, 0.002) << "width " << width;
    EXPECT_NEAR(Periods(s, 0, s.size()), 200, 2) << "width " << width << " keeps its pitch";
  }
}

TEST(SynthTest, TheMeanComesOutOfLoopsAndOneShotsAlike) {
  // A thud: half a cycle of a slow sine under a fast one, all above zero at its middle.
  std::vector<float> thud(4800);
  for (std::size_t i = 0; i < thud.size(); ++i) {
    // Dividing by size - 1 takes t to exactly 1 at the last sample, where both sines are back at
    // zero. The fast one makes 20 full cycles and averages out; the slow half cycle leaves a mean
    // of 0.6 * 2 / pi, about 0.38.
    const double t = static_cast<double>(i) / static_cast<double>(thud.size() - 1);
    thud[i] = static_cast<float>(0.6 * std::sin(std::numbers::pi * t) + 0.2 * std::sin(40.0 * std::numbers::pi * t));
  }
  ASSERT_GT(Mean(thud), 0.3);

  std::vector<float> oneShot = thud;
  Synth::RemoveMeanKeepingEdges(oneShot);
  EXPECT_NEAR(Mean(oneShot), 0.0, 1e-6);
  EXPECT_EQ(oneShot.front(), thud.front()) << "a silent start stays silent";
  EXPECT_NEAR(oneShot.back(), thud.back(), 1e-7f) << "and so does the end";

  std::vector<float> loop = thud;
  Synth::RemoveMean(loop);
  EXPECT_NEAR(Mean(loop), 0.0, 1e-6);
  // Taking the same amount from each sample leaves the differences between neighbours as they
  // were. The ends do move off zero, which a loop can bear but a one-shot would sound as a click.
  for (std::size_t i = 1; i < loop.size(); ++i) {
    ASSERT_NEAR(loop[i] - loop[i - 1], thud[i] - thud[i - 1], 1e-6f) << "a loop keeps its shape, seam included";
  }
}

TEST(SynthTest, EnvelopeRisesDecaysHoldsAndReleases) {
  Synth synth(kRate);
  Synth::Tone tone = Steady(Synth::Wave::Square, 1000.0f, 0.3f);
  tone.envelope = {0.05f, 0.05f, 0.4f, 0.2f};
  const std::vector<float> s = synth.Render(tone);
  ASSERT_EQ(s.size(), static_cast<std::size_t>(0.5 * kRate));
  // Level of a 10 ms window (a square's peak is its level).
  auto level = [&](double atSec) {
    const auto from = static_cast<std::size_t>(atSec * kRate);
    return Synth::Peak(std::span<const float>(s).subspan(from, kRate / 100));
  };
  EXPECT_LT(level(0.0), 0.15f);
  EXPECT_NEAR(level(0.045), 0.5f, 0.05f);
  EXPECT_NEAR(level(0.2), 0.2f, 0.02f) << "sustain 0.4 of amplitude 0.5";
  // The release starts at 0.3 s from level 0.2 and lasts 0.2 s, so at 0.4 s, where this window
  // ends, half of it is left.
  EXPECT_NEAR(level(0.39), 0.1f, 0.02f) << "half way down the release";
  EXPECT_LT(level(0.49), 0.01f);

  // A gate shorter than the attack releases from wherever the level got to.
  tone.gateSec = 0.025f;
  const std::vector<float> cut = synth.Render(tone);
  // 25 ms is half of the 50 ms attack, so the level has reached only about 0.25 of the full 0.5
  // when the release begins.
  EXPECT_LT(Synth::Peak(cut), 0.3f);
}

TEST(SynthTest, GlideMovesThePitchToItsEnd) {
  Synth synth(kRate);
  Synth::Tone tone = Steady(Synth::Wave::Sine, 200.0f, 1.0f);
  tone.endHz = 800.0f;
  const std::vector<float> s = synth.Render(tone);
  // The expected counts fit a glide by equal ratios: 200 * 4^0.05 is about 214 Hz in the middle of
  // the first tenth, and 800 / 4^0.05 about 746 Hz in the middle of the last, or 75 periods.
  EXPECT_NEAR(Periods(s, 0, kRate / 10), 21, 3);  // about 214 Hz on average in the first tenth
  EXPECT_NEAR(Periods(s, s.size() - kRate / 10, s.size()), 75, 3);
}

TEST(SynthTest, NoiseFollowsItsSeed) {
  Synth a(kRate, 7);
  Synth b(kRate, 7);
  Synth c(kRate, 8);
  const Synth::Tone tone = Steady(Synth::Wave::Noise, 0.0f, 0.01f);
  // Each synth renders just once, so the results differ by seed alone and not by how much noise
  // was drawn before.
  const std::vector<float> first = a.Render(tone);
  EXPECT_EQ(first, b.Render(tone));
  EXPECT_NE(first, c.Render(tone));
  EXPECT_GT(Synth::Peak(first), 0.3f);
}

TEST(SynthTest, FiltersTakeTheirSideOfTheCorner) {
  struct Case {
    const char* name;
    float hz;
    bool lowPass;
    bool passes;
  };
  const Case cases[] = {{"low through low-pass", 100.0f, true, true},
                        {"high through low-pass", 8000.0f, true, false},
                        {"high through high-pass", 8000.0f, false, true},
                        {"low through high-pass", 100.0f, false, false}};
  for (const Case& c : cases) {
    Synth synth(kRate);
    std::vector<float> s = synth.Render(Steady(Synth::Wave::Sine, c.hz, 0.5f));
    if (c.lowPass) {
      Synth::LowPass(s, 1000.0f, kRate);
    } else {
      Synth::HighPass(s, 1000.0f, kRate);
    }
    // Measures from 0.1 s to 0.2 s, well after the filter has settled from the tone's start and
    // well before the gate closes at 0.5 s.
    const float level = Synth::Peak(std::span<const float>(s).subspan(kRate / 10, kRate / 10));
    if (c.passes) {
      EXPECT_GT(level, 0.4f) << c.name;
    } else {
      EXPECT_LT(level, 0.1f) << c.name;
    }
  }
}

TEST(SynthTest, MixWrapsOrCutsAndSeamlessFoldsTheTailIntoTheStart) {
  std::vector<float> target(10, 0.0f);
  const std::vector<float> source = {1, 2, 3, 4};
  // Only two of the four samples fit from index 8; 3 and 4 wrap to indices 0 and 1 and, halved,
  // arrive as 1.5 and 2.
  Synth::Mix(target, 8, source, 0.5f, true);
  EXPECT_EQ(target, (std::vector<float>{1.5f, 2, 0, 0, 0, 0, 0, 0, 0.5f, 1}));
  // Without wrapping, 1 and 2 add to the 0.5 and 1 already at the end, 3 and 4 are dropped, and
  // the start stays as it was.
  Synth::Mix(target, 8, source, 1.0f, false);
  EXPECT_EQ(target, (std::vector<float>{1.5f, 2, 0, 0, 0, 0, 0, 0, 1.5f, 3}));

  // A sine that does not fit the loop a whole number of times: folded, its last sample
  // leads into its first as smoothly as any two neighbours.
  const int loop = 1000;
  std::vector<float> s(loop + 200);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(std::sin(2 * std::numbers::pi * i / 77.3));
  // Taken before the fold, which changes s in place. 1000 samples hold about 12.94 periods, so the
  // jump is about 0.46 against steps of at most 0.08 between neighbours.
  const float naiveSeam = std::fabs(s[loop - 1] - s[0]);
  Synth::MakeSeamless(s, loop);
  ASSERT_EQ(s.size(), static_cast<std::size_t>(loop));
  float largestStep = 0.0f;
  for (int i = 1; i < loop; ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
  EXPECT_GT(naiveSeam, 2 * largestStep) << "the case must have a seam to mend";
  EXPECT_LE(std::fabs(s[loop - 1] - s[0]), largestStep * 1.01f);
}

TEST(SynthTest, NormalizeAndClip) {
  std::vector<float> s = {0.1f, -0.4f, 0.2f};
  // The loudest sample counts by size, not sign: -0.4 calls for a gain of 2, which takes 0.1 to
  // 0.2.
  Synth::Normalize(s, 0.8f);
  EXPECT_FLOAT_EQ(Synth::Peak(s), 0.8f);
  EXPECT_FLOAT_EQ(s[0], 0.2f);
  std::vector<float> silence(5, 0.0f);
  // Silence has a peak of zero to scale from, and must come back as zeros rather than NaN.
  Synth::Normalize(silence, 0.8f);
  EXPECT_EQ(Synth::Peak(silence), 0.0f);

  Synth synth(22050);
  const std::vector<float> raw = {0.5f, 2.0f, -3.0f, std::nanf("")};
  const AudioClipRef clip = synth.MakeClip("c", raw);
  EXPECT_EQ(clip->SampleRateHz(), 22050);
  EXPECT_EQ(clip->Frames(), 4);
  EXPECT_NEAR(clip->SampleAt(0, 0), 0.5f, 1e-4f);
  EXPECT_NEAR(clip->SampleAt(1, 0), 1.0f, 1e-4f) << "clamped, not wrapped";
  EXPECT_NEAR(clip->SampleAt(2, 0), -1.0f, 1e-4f);
  EXPECT_EQ(clip->SampleAt(3, 0), 0.0f) << "NaN is silence";
}

TEST(NoteSequencerTest, NotesLandOnTheirBeatsAndTailsWrapToTheStart) {
  Synth synth(kRate);
  NoteSequencer seq(synth, 120.0, 4.0);  // 2 s
  EXPECT_DOUBLE_EQ(seq.LengthSec(), 2.0);
  // The zero pitch and gate are placeholders: each note brings its own, while wave, amplitude and
  // envelope come from the instrument.
  const int organ = seq.AddInstrument(Steady(Synth::Wave::Square, 0.0f, 0.0f));
  seq.AddNote(organ, 1.0, 0.5, 69.0f, 1.0f);   // 0.5 s to 0.75 s at full level
  seq.AddNote(organ, 3.5, 1.0, 81.0f, 0.5f);   // 1.75 s for 0.5 s: its last 0.25 s wraps
  seq.AddNote(organ + 1, 0.0, 1.0, 60.0f);     // unknown instrument: ignored
  const std::vector<float> loop = seq.RenderLoop();
  ASSERT_EQ(loop.size(), static_cast<std::size_t>(2 * kRate));
  auto window = [&](double fromSec, double toSec) {
    return std::span<const float>(loop).subspan(static_cast<std::size_t>(fromSec * kRate),
                                                static_cast<std::size_t>((toSec - fromSec) * kRate));
  };
  EXPECT_NEAR(Synth::Peak(window(0.55, 0.7)), 0.5f, 0.05f);
  // At 120 beats a minute a beat is 0.5 s. Note 69 is 440 Hz, so its quarter second holds 110
  // periods.
  EXPECT_NEAR(Periods(loop, static_cast<std::size_t>(0.5 * kRate), static_cast<std::size_t>(0.75 * kRate)), 110, 2);
  EXPECT_NEAR(Synth::Peak(window(1.8, 2.0)), 0.25f, 0.03f) << "velocity 0.5";
  EXPECT_NEAR(Synth::Peak(window(0.0, 0.2)), 0.25f, 0.03f) << "the tail continues at the start";
  EXPECT_NEAR(Periods(loop, 0, static_cast<std::size_t>(0.2 * kRate)), 176, 2) << "880 Hz";
  // The wrapped tail ends at 0.25 s and the first note starts at 0.5 s, so this gap, like the one
  // after 0.75 s, must be silent.
  EXPECT_LT(Synth::Peak(window(0.3, 0.45)), 1e-6f);
  EXPECT_LT(Synth::Peak(window(0.8, 1.7)), 1e-6f);
}

}  // namespace
}  // namespace deepdrill::platform

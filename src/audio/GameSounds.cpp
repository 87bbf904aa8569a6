// The game's sound bank.
//
// Index
//   [SECTION] Shared helpers
//   [SECTION] Effects
//   [SECTION] Music
//   [SECTION] The table of effects
//   [SECTION] The bank

#include "audio/GameSounds.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <future>
#include <iterator>
#include <mutex>
#include <numbers>
#include <string>

#include "audio/SoundKeys.h"
#include "platform/NoteSequencer.h"
#include "platform/Synth.h"

namespace deepdrill {

namespace {

using platform::Synth;
using Wave = Synth::Wave;
using Tone = Synth::Tone;
using Envelope = Synth::Envelope;

// [SECTION] Shared helpers

// Rates that carry everything these sounds hold (the brightest effect sits well below
// 16 kHz, the music below 11 kHz) while keeping start-up work and memory small.
constexpr int kEffectRateHz = 32000;
constexpr int kMusicRateHz = 22050;

Tone MakeTone(Wave wave, float startHz, float endHz, float gateSec, float amplitude, Envelope envelope) {
  Tone tone;
  tone.wave = wave;
  tone.startHz = startHz;
  tone.endHz = endHz;
  tone.gateSec = gateSec;
  tone.amplitude = amplitude;
  tone.envelope = envelope;
  return tone;
}

Tone Filtered(Tone tone, float lowPassHz, float highPassHz = 0.0f) {
  tone.lowPassHz = lowPassHz;
  tone.highPassHz = highPassHz;
  return tone;
}

Tone Vibrato(Tone tone, float hz, float cents) {
  tone.vibratoHz = hz;
  tone.vibratoCents = cents;
  return tone;
}

// One effect under construction: a buffer at the effect rate and its own noise.
class Effect {
 public:
  explicit Effect(std::uint32_t seed) : synth_(kEffectRateHz, seed) {}
  void Add(double atSec, const Tone& tone) { synth_.Add(samples_, atSec, tone); }
  void Note(double atSec, Tone tone, float midi) {
    tone.startHz = Synth::NoteHz(midi);
    Add(atSec, tone);
  }
  // A uniform number in [0, 1) from the effect's own generator.
  float Chance() { return 0.5f * (synth_.Noise() + 1.0f); }
  Synth& GetSynth() { return synth_; }
  std::vector<float>& Samples() { return samples_; }
  SoundLibrary Finish(std::string_view key, float peak) {
    synth_.FadeEdges(samples_, 0.0005, 0.008);
    // A thud's first half cycle, a pulse cut short: what they leave off zero would add up
    // on the bus with every other voice.
    Synth::RemoveMeanKeepingEdges(samples_);
    Synth::Normalize(samples_, peak);
    return {std::string(key), synth_.MakeClip(std::string(key), samples_)};
  }

 private:
  Synth synth_;
  std::vector<float> samples_;
};

// [SECTION] Effects

// A soft pop for buttons; each variant a little higher or lower so repeats do not drone.
SoundLibrary Click(std::string_view key, int variant) {
  static constexpr float kPitchHz[] = {1400.0f, 1650.0f, 1250.0f, 1850.0f};
  const float hz = kPitchHz[variant];
  Effect fx(101u + static_cast<std::uint32_t>(variant));
  fx.Add(0.0, MakeTone(Wave::Sine, hz, hz * 0.6f, 0.012f, 0.6f, {0.001f, 0.01f, 0.5f, 0.03f}));
  fx.Add(0.0, Filtered(MakeTone(Wave::Noise, 0, 0, 0.004f, 0.25f, {0.0005f, 0.003f, 0.3f, 0.008f}), 0, 3000));
  return fx.Finish(key, 0.5f);
}

// The crack on top of a thud: a click of noise and a short falling ping, both between
// 1 and 3 kHz, where a phone or laptop speaker still plays what a low thud loses.
void AddCrack(Effect& fx, float pingHz, float level, float ringSec) {
  fx.Add(0.0, Filtered(MakeTone(Wave::Noise, 0, 0, 0.004f, level, {0.0005f, 0.004f, 0.5f, ringSec}), 3200, 1000));
  fx.Add(0.0, MakeTone(Wave::Triangle, pingHz, pingHz * 0.85f, 0.004f, 0.6f * level,
                       {0.0005f, 0.004f, 0.6f, ringSec}));
}

// A short dull thud as the drill strikes a block, with a crack that carries on small
// speakers; each variant has its own body and its own crack.
SoundLibrary Hit(std::string_view key, int variant) {
  static constexpr float kPitchHz[] = {120.0f, 105.0f, 140.0f};
  static constexpr float kCrackHz[] = {1900.0f, 1550.0f, 2400.0f};
  const float hz = kPitchHz[variant];
  Effect fx(201u + static_cast<std::uint32_t>(variant));
  fx.Add(0.0, MakeTone(Wave::Sine, hz, hz * 0.45f, 0.05f, 0.9f, {0.001f, 0.05f, 0.4f, 0.1f}));
  fx.Add(0.0, Filtered(MakeTone(Wave::Noise, 0, 0, 0.02f, 0.35f, {0.001f, 0.02f, 0.4f, 0.05f}), 900));
  fx.Add(0.0, MakeTone(Wave::Triangle, hz * 2.5f, hz, 0.02f, 0.25f, {0.001f, 0.02f, 0.3f, 0.04f}));
  AddCrack(fx, kCrackHz[variant], 1.2f, 0.035f);
  return fx.Finish(key, 0.7f);
}

// A crunchy burst as a block breaks, with debris rattling after it.
SoundLibrary Break(std::string_view key, int variant) {
  Effect fx(301u + static_cast<std::uint32_t>(variant));
  const float shift = 1.0f + 0.12f * static_cast<float>(variant);
  fx.Add(0.0, Filtered(MakeTone(Wave::Noise, 0, 0, 0.04f, 0.7f, {0.001f, 0.06f, 0.45f, 0.22f}), 4500 * shift, 300));
  fx.Add(0.0, MakeTone(Wave::Sine, 180 * shift, 60 * shift, 0.04f, 0.6f, {0.001f, 0.04f, 0.5f, 0.12f}));
  Tone grit = Filtered(MakeTone(Wave::Square, 95 * shift, 70 * shift, 0.03f, 0.2f, {0.001f, 0.03f, 0.5f, 0.06f}), 1200);
  grit.pulseWidth = 0.3f;
  fx.Add(0.0, grit);
  const int pieces = 7 + 2 * variant;
  for (int i = 0; i < pieces; ++i) {
    const double at = 0.04 + 0.3 * fx.Chance() * (0.3 + 0.7 * i / pieces);
    const float level = 0.35f * (1.0f - 0.6f * static_cast<float>(i) / pieces);
    fx.Add(at, Filtered(MakeTone(Wave::Noise, 0, 0, 0.004f, level, {0.0005f, 0.004f, 0.5f, 0.02f + 0.02f * fx.Chance()}),
                        7000, 2000));
    const float ping = 1500.0f + 1500.0f * fx.Chance();
    fx.Add(at, MakeTone(Wave::Triangle, ping, ping * 0.9f, 0.003f, 0.1f, {0.0005f, 0.003f, 0.5f, 0.03f}));
  }
  return fx.Finish(key, 0.8f);
}

// A purchase: a quick rising major arpeggio with a sparkle an octave up.
SoundLibrary Buy(std::string_view key) {
  Effect fx(401u);
  Tone chime = Filtered(MakeTone(Wave::Square, 0, 0, 0.05f, 0.35f, {0.002f, 0.05f, 0.5f, 0.2f}), 5000);
  chime.pulseWidth = 0.25f;
  const Tone shine = MakeTone(Wave::Sine, 0, 0, 0.04f, 0.15f, {0.002f, 0.04f, 0.4f, 0.25f});
  constexpr float kNotes[] = {84, 88, 91, 96};
  for (int i = 0; i < 4; ++i) {
    fx.Note(0.06 * i, chime, kNotes[i]);
    fx.Note(0.06 * i, shine, kNotes[i] + 12);
  }
  return fx.Finish(key, 0.65f);
}

// The pager settling on a page: a soft wooden tick, lower and rounder than a click.
SoundLibrary ScrollSnap(std::string_view key) {
  Effect fx(501u);
  fx.Add(0.0, MakeTone(Wave::Triangle, 700, 500, 0.015f, 0.5f, {0.001f, 0.015f, 0.4f, 0.04f}));
  fx.Add(0.0, Filtered(MakeTone(Wave::Noise, 0, 0, 0.003f, 0.2f, {0.0005f, 0.003f, 0.3f, 0.01f}), 0, 4000));
  return fx.Finish(key, 0.45f);
}

// The drill spinning up: a grinding saw and a rising rush.
SoundLibrary DigStart(std::string_view key) {
  Effect fx(601u);
  fx.Add(0.0, Vibrato(Filtered(MakeTone(Wave::Saw, 70, 200, 0.35f, 0.5f, {0.03f, 0.1f, 0.9f, 0.1f}), 1500), 18, 40));
  fx.Add(0.0, Filtered(MakeTone(Wave::Noise, 0, 0, 0.35f, 0.3f, {0.2f, 0.1f, 1.0f, 0.1f}), 2000, 200));
  return fx.Finish(key, 0.6f);
}

// The drill at work, played looping: every periodic part fits the loop a whole number of
// times and the rumble is folded over its seam, so it runs on without a bump.
SoundLibrary DigLoop(std::string_view key) {
  constexpr double kLoopSec = 0.6;
  constexpr double kSawHz = 100.0;    // 60 periods in the loop
  constexpr double kBuzzHz = 150.0;   // 90 periods
  constexpr double kGrindHz = 10.0;   // 6 periods
  constexpr double kBuzzHigh = 0.35;  // share of the buzz's period spent high
  Synth synth(kEffectRateHz, 701u);
  const auto loop = static_cast<std::size_t>(synth.Frames(kLoopSec));
  const double rate = kEffectRateHz;

  // Two rounds of the periodic part, then the second kept: by then the filter has settled
  // into the same cycle it ends with.
  std::vector<float> tone(2 * loop);
  for (std::size_t n = 0; n < tone.size(); ++n) {
    const double saw = std::fmod(n * kSawHz / rate, 1.0);
    const double buzz = std::fmod(n * kBuzzHz / rate, 1.0);
    // The narrow buzz pulse centred on its mean, which would otherwise be a DC offset.
    const double pulse = (buzz < kBuzzHigh ? 1.0 : -1.0) - (2.0 * kBuzzHigh - 1.0);
    tone[n] = static_cast<float>(0.5 * (2.0 * saw - 1.0) + 0.25 * pulse);
  }
  Synth::LowPass(tone, 900.0f, kEffectRateHz);
  std::vector<float> rumble(loop + loop / 6);
  for (float& s : rumble) s = synth.Noise();
  Synth::LowPass(rumble, 1800.0f, kEffectRateHz);
  Synth::HighPass(rumble, 150.0f, kEffectRateHz);
  Synth::MakeSeamless(rumble, static_cast<std::int64_t>(loop));

  std::vector<float> samples(loop);
  for (std::size_t n = 0; n < loop; ++n) {
    const double grind = 0.75 + 0.25 * std::sin(2.0 * std::numbers::pi * kGrindHz * n / rate);
    samples[n] = static_cast<float>(grind * (tone[loop + n] + 0.8 * rumble[n]));
  }
  Synth::RemoveMean(samples);  // what the grind's swell leaves of an offset
  Synth::Normalize(samples, 0.45f);
  return {std::string(key), synth.MakeClip(std::string(key), samples)};
}

// The drill dropping onto the first row: a heavy thump with a metal clank and a crack.
SoundLibrary DigStartLanding(std::string_view key) {
  Effect fx(801u);
  fx.Add(0.0, MakeTone(Wave::Sine, 110, 38, 0.1f, 0.9f, {0.001f, 0.1f, 0.6f, 0.3f}));
  fx.Add(0.0, Filtered(MakeTone(Wave::Noise, 0, 0, 0.03f, 0.5f, {0.001f, 0.03f, 0.5f, 0.2f}), 1500));
  Tone clank = Filtered(MakeTone(Wave::Square, 320, 0, 0.01f, 0.2f, {0.001f, 0.01f, 0.5f, 0.15f}), 3000);
  clank.pulseWidth = 0.4f;
  fx.Add(0.0, clank);
  fx.Add(0.0, MakeTone(Wave::Triangle, 960, 0, 0.0f, 0.1f, {0.001f, 0.01f, 1.0f, 0.25f}));
  AddCrack(fx, 1300.0f, 0.9f, 0.06f);
  return fx.Finish(key, 0.8f);
}

// Back to life: a rising sweep under a climbing arpeggio and a high shimmer.
SoundLibrary Revive(std::string_view key) {
  Effect fx(901u);
  fx.Add(0.0, Vibrato(MakeTone(Wave::Sine, 220, 880, 0.7f, 0.35f, {0.2f, 0.1f, 0.8f, 0.3f}), 6, 15));
  const Tone step = MakeTone(Wave::Triangle, 0, 0, 0.06f, 0.25f, {0.003f, 0.06f, 0.6f, 0.3f});
  constexpr float kNotes[] = {72, 76, 79, 84, 88, 91, 96};
  for (int i = 0; i < 7; ++i) fx.Note(0.09 * i, step, kNotes[i]);
  fx.Add(0.0, Filtered(MakeTone(Wave::Noise, 0, 0, 0.6f, 0.05f, {0.3f, 0.1f, 1.0f, 0.3f}), 0, 5000));
  return fx.Finish(key, 0.7f);
}

// Fever running out: a wobbling power-down.
SoundLibrary FeverEnd(std::string_view key) {
  Effect fx(1001u);
  fx.Add(0.0, Vibrato(Filtered(MakeTone(Wave::Square, 880, 220, 0.45f, 0.35f, {0.005f, 0.1f, 0.8f, 0.1f}), 2500), 12, 60));
  fx.Add(0.0, MakeTone(Wave::Sine, 440, 110, 0.45f, 0.3f, {0.005f, 0.1f, 0.8f, 0.1f}));
  return fx.Finish(key, 0.6f);
}

// The drill's end: a long falling tone, then a low thump.
SoundLibrary Die(std::string_view key) {
  Effect fx(1101u);
  fx.Add(0.0, Vibrato(MakeTone(Wave::Triangle, 660, 90, 0.8f, 0.5f, {0.005f, 0.2f, 0.8f, 0.25f}), 7, 50));
  Tone growl = Filtered(MakeTone(Wave::Square, 330, 45, 0.8f, 0.2f, {0.005f, 0.2f, 0.8f, 0.25f}), 900);
  growl.pulseWidth = 0.3f;
  fx.Add(0.0, growl);
  fx.Add(0.85, MakeTone(Wave::Sine, 90, 40, 0.05f, 0.6f, {0.001f, 0.05f, 0.6f, 0.25f}));
  return fx.Finish(key, 0.7f);
}

// Reaching the goal: a short brass call, G C E and a held G over a C chord.
SoundLibrary EnterGoal(std::string_view key) {
  Effect fx(1201u);
  Tone brass = Filtered(MakeTone(Wave::Saw, 0, 0, 0.1f, 0.35f, {0.01f, 0.08f, 0.7f, 0.08f}), 2800);
  brass.detuneCents = 8.0f;
  constexpr float kNotes[] = {67, 72, 76};
  for (int i = 0; i < 3; ++i) fx.Note(0.12 * i, brass, kNotes[i]);
  Tone held = brass;
  held.gateSec = 0.45f;
  held.envelope.releaseSec = 0.3f;
  fx.Note(0.36, held, 79);
  Tone pad = Filtered(MakeTone(Wave::Saw, 0, 0, 0.45f, 0.3f, {0.03f, 0.1f, 0.7f, 0.3f}), 1500);
  std::vector<float> chord = {60, 64, 67};
  fx.GetSynth().AddChord(fx.Samples(), 0.36, pad, chord);
  fx.Note(0.8, MakeTone(Wave::Triangle, 0, 0, 0.02f, 0.15f, {0.002f, 0.02f, 0.5f, 0.3f}), 91);
  return fx.Finish(key, 0.7f);
}

// A heal pickup: a quick sparkle climbing a G major arpeggio.
SoundLibrary GetEnergy(std::string_view key) {
  Effect fx(1301u);
  const Tone sparkle = Vibrato(MakeTone(Wave::Sine, 0, 0, 0.04f, 0.3f, {0.002f, 0.04f, 0.6f, 0.25f}), 9, 10);
  constexpr float kNotes[] = {79, 83, 86, 91, 95};
  for (int i = 0; i < 5; ++i) fx.Note(0.05 * i, sparkle, kNotes[i]);
  fx.Add(0.0, MakeTone(Wave::Sine, 600, 1800, 0.25f, 0.15f, {0.02f, 0.1f, 0.8f, 0.15f}));
  fx.Add(0.05, Filtered(MakeTone(Wave::Noise, 0, 0, 0.25f, 0.05f, {0.05f, 0.1f, 0.8f, 0.2f}), 0, 6000));
  return fx.Finish(key, 0.6f);
}

// The stage's arrival: a full fanfare, a pickup into a held C major chord with a cymbal.
SoundLibrary Arrive(std::string_view key) {
  Effect fx(1401u);
  Tone brass = Filtered(MakeTone(Wave::Saw, 0, 0, 0.12f, 0.4f, {0.01f, 0.08f, 0.75f, 0.08f}), 3200);
  brass.detuneCents = 10.0f;
  fx.Note(0.0, brass, 79);
  fx.Note(0.14, brass, 79);
  Tone held = brass;
  held.gateSec = 0.8f;
  held.envelope.releaseSec = 0.45f;
  fx.Note(0.28, held, 84);
  std::vector<float> chord = {60, 64, 67, 72};
  Tone chordTone = Filtered(held, 2000);
  chordTone.detuneCents = 0.0f;
  fx.GetSynth().AddChord(fx.Samples(), 0.28, chordTone, chord);
  for (int i = 0; i < 6; ++i) fx.Add(0.28 + 0.05 * i, MakeTone(Wave::Sine, 65, 55, 0.03f, 0.25f, {0.002f, 0.03f, 0.5f, 0.12f}));
  fx.Add(0.28, Filtered(MakeTone(Wave::Noise, 0, 0, 0.05f, 0.12f, {0.002f, 0.05f, 0.6f, 1.0f}), 0, 4000));
  return fx.Finish(key, 0.75f);
}

// A coin: the bright two-note ding, the second note ringing out like a bell.
SoundLibrary Gold(std::string_view key) {
  Effect fx(1501u);
  const Tone first = Filtered(MakeTone(Wave::Square, 0, 0, 0.07f, 0.3f, {0.001f, 0.05f, 0.7f, 0.02f}), 6000);
  const Tone second = Filtered(MakeTone(Wave::Square, 0, 0, 0.05f, 0.3f, {0.001f, 0.05f, 0.7f, 0.35f}), 6000);
  const Tone shine = MakeTone(Wave::Sine, 0, 0, 0.05f, 0.15f, {0.001f, 0.05f, 0.5f, 0.35f});
  fx.Note(0.0, first, 83);
  fx.Note(0.08, second, 88);
  fx.Note(0.08, shine, 100);
  return fx.Finish(key, 0.6f);
}

// Firecrackers: a string of sharp pops over a crackle that thins out.
SoundLibrary Firecracker(std::string_view key) {
  Effect fx(1601u);
  for (int i = 0; i < 6; ++i) {
    const double at = 0.5 * fx.Chance() * (i + 1) / 6.0;
    const float level = 0.8f - 0.05f * static_cast<float>(i);
    fx.Add(at, Filtered(MakeTone(Wave::Noise, 0, 0, 0.006f, level, {0.0005f, 0.006f, 0.6f, 0.06f}), 5000));
    fx.Add(at, MakeTone(Wave::Sine, 200, 60, 0.01f, 0.4f, {0.0005f, 0.01f, 0.5f, 0.05f}));
  }
  for (int i = 0; i < 60; ++i) {
    const float u = fx.Chance();
    const double at = 0.1 + 0.8 * u * u;  // denser early, thinning out
    fx.Add(at, Filtered(MakeTone(Wave::Noise, 0, 0, 0.001f, 0.15f + 0.2f * fx.Chance(), {0.0002f, 0.001f, 0.5f, 0.005f}),
                        0, 3000));
  }
  return fx.Finish(key, 0.75f);
}

// The drill's head touching down: a light bump with a small metallic ting and a crack.
SoundLibrary HeadLanding(std::string_view key) {
  Effect fx(1701u);
  fx.Add(0.0, MakeTone(Wave::Sine, 260, 130, 0.03f, 0.7f, {0.001f, 0.03f, 0.5f, 0.12f}));
  fx.Add(0.0, MakeTone(Wave::Triangle, 900, 0, 0.0f, 0.12f, {0.001f, 0.01f, 1.0f, 0.2f}));
  fx.Add(0.0, Filtered(MakeTone(Wave::Noise, 0, 0, 0.01f, 0.3f, {0.001f, 0.01f, 0.5f, 0.04f}), 1200));
  AddCrack(fx, 2800.0f, 1.2f, 0.04f);
  return fx.Finish(key, 0.6f);
}

// [SECTION] Music

// One loop of eight bars: a key, a tempo, a chord per bar (scale degrees, triads built
// within the scale) and a melody on an eighth-note grid. Melody tokens: a scale degree
// 1..7, "'" an octave up, "," an octave down, "." holds the previous note, "-" rests.
struct Song {
  const char* name;
  int tonicMidi;  // the key's tonic in the bass octave region
  bool minor;
  double beatsPerMinute;
  std::array<int, 8> chordDegrees;
  const char* melody;
  int melodyOctave;  // octaves the melody sits above tonicMidi
  bool upbeat;       // variant 0's drive, or variant 1's calm
};

constexpr int kMajorScale[] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinorScale[] = {0, 2, 3, 5, 7, 8, 10};
constexpr int kBeatsPerBar = 4;
constexpr int kBars = 8;

// Semitones above the tonic of a scale degree counted from 0, any octave.
int DegreeSemitones(const Song& song, int degree) {
  const int* scale = song.minor ? kMinorScale : kMajorScale;
  const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
  return scale[degree - octave * 7] + 12 * octave;
}

// Moves note by octaves into [low, low + 12).
float IntoRange(int note, int low) {
  while (note < low) note += 12;
  while (note >= low + 12) note -= 12;
  return static_cast<float>(note);
}

struct MelodyNote {
  double beat;
  double lengthBeats;
  float midi;
};

std::vector<MelodyNote> ParseMelody(const Song& song) {
  std::vector<MelodyNote> notes;
  double beat = 0.0;
  bool holding = false;
  const std::string text = song.melody;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ' || text[at] == '|') {
      ++at;
      continue;
    }
    const std::size_t end = std::min(text.find_first_of(" |", at), text.size());
    const std::string token = text.substr(at, end - at);
    at = end;
    if (token == ".") {
      if (holding) notes.back().lengthBeats += 0.5;
    } else if (token == "-") {
      holding = false;
    } else {
      int degree = token[0] - '1';
      for (char mark : token.substr(1)) degree += mark == '\'' ? 7 : (mark == ',' ? -7 : 0);
      const int midi = song.tonicMidi + 12 * song.melodyOctave + DegreeSemitones(song, degree);
      notes.push_back({beat, 0.5, static_cast<float>(midi)});
      holding = true;
    }
    beat += 0.5;
  }
  return notes;
}

constexpr Song kSongs[2][2] = {
    {
        // Variant 0, bright: C major, I V vi IV I V IV I.
        {"music_bright_a", 48, false, 120.0, {0, 4, 5, 3, 0, 4, 3, 0},
         "1' . 5 . 3 5 1' . | 7 . 5 . 2' . 7 . | 1' . 6 . 3 6 1' 2' | 3' . 2' 1' 6 . . - |"
         "5 . 6 5 3 . 1 3 | 2 . 5 . 7 6 5 4 | 3 4 6 . 1' . 6 4 | 3 . 2 . 1 . . -",
         2, true},
        // Variant 0, bright: G major, I vi IV V twice, ending open on V to roll round.
        {"music_bright_b", 43, false, 116.0, {0, 5, 3, 4, 0, 5, 3, 4},
         "3 . 5 . 5 6 5 3 | 2 . 3 . 5 . 3 2 | 1 . 3 . 4 3 4 6 | 5 . . 6 7 . 5 . |"
         "1' . 7 6 5 . 3 5 | 6 . 5 3 2 . 3 . | 4 . 3 4 6 . 7 . | 5 . . 4 3 . 2 .",
         2, true},
    },
    {
        // Variant 1, calm: A minor, i VI III VII i VI iv VII.
        {"music_calm_a", 45, true, 84.0, {0, 5, 2, 6, 0, 5, 3, 6},
         "1 . 3 . 5 . . . | 6 . 5 . 3 . . . | 5 . 3 . 2 . 1 . | 2 . . . 7, . . . |"
         "1 . 3 . 5 . 1' . | 7 . 6 . 5 . 3 . | 4 . 6 . 4 . 2 . | 2 . . . 7, . 2 .",
         2, false},
        // Variant 1, darker: D minor, i VI III VII i iv VI VII.
        {"music_calm_b", 38, true, 80.0, {0, 5, 2, 6, 0, 3, 5, 6},
         "5 . . 4 3 . 1 . | 3 . 1 . 6, . . . | 1 . 3 . 5 . 3 . | 2 . . . 7, . . . |"
         "5 . 6 5 3 . 1 . | 4 . 6 . 1' . 6 . | 3 . 4 . 6 . 4 . | 2 . 7, . 2 . . .",
         2, false},
    },
};

// Renders one loop into samples (its memory reused from song to song).
void RenderSong(const Song& song, std::uint32_t seed, std::vector<float>& samples) {
  Synth synth(kMusicRateHz, seed);
  platform::NoteSequencer seq(synth, song.beatsPerMinute, kBeatsPerBar * kBars);
  const bool up = song.upbeat;

  // Instruments. Levels are set so the melody leads, with bass and drums underneath.
  Tone lead = up ? Filtered(MakeTone(Wave::Square, 0, 0, 0, 0.26f, {0.005f, 0.15f, 0.6f, 0.08f}), 3800)
                 : MakeTone(Wave::Sine, 0, 0, 0, 0.32f, {0.03f, 0.3f, 0.7f, 0.3f});
  lead = Vibrato(lead, 5.0f, up ? 8.0f : 12.0f);
  lead.pulseWidth = 0.3f;
  Tone pad = Filtered(MakeTone(up ? Wave::Saw : Wave::Triangle, 0, 0, 0, up ? 0.16f : 0.22f,
                               {up ? 0.05f : 0.4f, 0.3f, 0.8f, up ? 0.25f : 0.35f}),
                      up ? 1400.0f : 0.0f);  // a triangle is mellow enough unfiltered
  if (up) pad.detuneCents = 7.0f;  // the saw pad's shimmer; the calm pad stays pure
  const Tone bass = Filtered(MakeTone(up ? Wave::Square : Wave::Triangle, 0, 0, 0, up ? 0.26f : 0.34f,
                                      {0.004f, 0.1f, 0.7f, 0.06f}),
                             up ? 600.0f : 0.0f);
  const Tone kick = MakeTone(Wave::Sine, 0, 0, 0.06f, up ? 0.5f : 0.4f, {0.001f, 0.06f, 0.6f, 0.16f});
  Tone kickGlide = kick;
  kickGlide.endHz = 1.0f;  // marks a glide; the sequencer keeps the ratio
  kickGlide.startHz = 3.3f;
  const Tone snare = Filtered(MakeTone(Wave::Noise, 0, 0, 0.02f, up ? 0.2f : 0.1f, {0.001f, 0.03f, 0.4f, 0.12f}), 5000, 800);
  const Tone snareBody = MakeTone(Wave::Triangle, 0, 0, 0.02f, up ? 0.1f : 0.05f, {0.001f, 0.03f, 0.3f, 0.06f});
  const Tone hat = Filtered(MakeTone(Wave::Noise, 0, 0, 0.005f, up ? 0.06f : 0.045f, {0.001f, 0.01f, 0.3f, 0.035f}), 0, 7000);

  const int leadId = seq.AddInstrument(lead);
  const int padId = seq.AddInstrument(pad);
  const int bassId = seq.AddInstrument(bass);
  const int kickId = seq.AddInstrument(kickGlide);
  const int snareId = seq.AddInstrument(snare);
  const int snareBodyId = seq.AddInstrument(snareBody);
  const int hatId = seq.AddInstrument(hat);

  for (int bar = 0; bar < kBars; ++bar) {
    const double barBeat = bar * kBeatsPerBar;
    const int degree = song.chordDegrees[static_cast<std::size_t>(bar)];
    const int root = song.tonicMidi + DegreeSemitones(song, degree);
    std::vector<float> triad;
    // The chords sit in the octave between the bass and the melody.
    for (int step : {0, 2, 4}) {
      triad.push_back(IntoRange(song.tonicMidi + DegreeSemitones(song, degree + step), song.tonicMidi + 12));
    }
    seq.AddChord(padId, barBeat, kBeatsPerBar - 0.25, triad, 1.0f);

    const float bassRoot = IntoRange(root, 33);
    const float bassFifth = IntoRange(song.tonicMidi + DegreeSemitones(song, degree + 4), 38);
    if (up) {
      // Driving eighths: root, root, octave, fifth.
      const float line[8] = {bassRoot, 0, bassRoot, bassRoot + 12, 0, bassRoot, bassFifth, bassRoot + 12};
      for (int i = 0; i < 8; ++i) {
        if (line[i] > 0) seq.AddNote(bassId, barBeat + 0.5 * i, 0.35, line[i], i % 2 == 0 ? 1.0f : 0.8f);
      }
      for (double beat : {0.0, 2.0}) seq.AddNote(kickId, barBeat + beat, 0.1, 50.0f);
      if (bar % 2 == 1) seq.AddNote(kickId, barBeat + 2.5, 0.1, 50.0f, 0.7f);
      for (double beat : {1.0, 3.0}) {
        seq.AddNote(snareId, barBeat + beat, 0.05, 60.0f);
        seq.AddNote(snareBodyId, barBeat + beat, 0.05, 55.0f);
      }
      if (bar == kBars - 1) {
        for (double beat : {3.5, 3.75}) seq.AddNote(snareId, barBeat + beat, 0.05, 60.0f, 0.6f);
      }
      for (int i = 0; i < 8; ++i) seq.AddNote(hatId, barBeat + 0.5 * i, 0.02, 60.0f, i % 2 == 1 ? 1.0f : 0.55f);
    } else {
      // Calm: long roots and fifths, a soft kick and a light shaker.
      seq.AddNote(bassId, barBeat, 1.8, bassRoot);
      seq.AddNote(bassId, barBeat + 2.0, 1.8, bar % 2 == 0 ? bassFifth : bassRoot, 0.85f);
      seq.AddNote(kickId, barBeat, 0.1, 47.0f);
      seq.AddNote(kickId, barBeat + 2.5, 0.1, 47.0f, 0.6f);
      seq.AddNote(snareId, barBeat + 2.0, 0.05, 60.0f, 0.7f);
      for (int i = 0; i < 4; ++i) seq.AddNote(hatId, barBeat + i + 0.5, 0.02, 60.0f, 0.8f);
    }
  }
  for (const MelodyNote& note : ParseMelody(song)) {
    const double gate = note.lengthBeats - (up ? 0.1 : 0.05);
    seq.AddNote(leadId, note.beat, gate, note.midi);
    // The calm loops answer their melody with a soft echo a dotted eighth later.
    if (!up) seq.AddNote(leadId, note.beat + 0.75, gate, note.midi, 0.3f);
  }
  seq.RenderLoopInto(samples);
  // Envelopes cut short and kicks that start on a half cycle leave a small offset; on a
  // loop the shift that removes it is seamless.
  Synth::RemoveMean(samples);
  Synth::Normalize(samples, 0.8f);
}

// The seed of the loop i of variant's music.
std::uint32_t SongSeed(int variant, int i) { return 7001u + static_cast<std::uint32_t>(10 * variant + i); }

// Frames of the song's loop, as RenderSong makes it, without making it.
std::int64_t SongFrames(const Song& song) {
  Synth synth(kMusicRateHz, 1);
  const platform::NoteSequencer seq(synth, song.beatsPerMinute, kBeatsPerBar * kBars);
  return synth.Frames(seq.LengthSec());
}

// [SECTION] The table of effects

struct EffectRow {
  std::string_view key;
  SoundLibrary (*make)(std::string_view key);
};

template <SoundLibrary (*Make)(std::string_view, int), int kVariant>
SoundLibrary Variant(std::string_view key) {
  return Make(key, kVariant);
}

// Each effect key with the sound made for it, in the bank's order. Adding an effect is its
// key in audio/SoundKeys.h, its maker above and its row here.
constexpr EffectRow kEffects[] = {
    {sfx::kClicks[0], Variant<Click, 0>},
    {sfx::kClicks[1], Variant<Click, 1>},
    {sfx::kClicks[2], Variant<Click, 2>},
    {sfx::kClicks[3], Variant<Click, 3>},
    {sfx::kHits[0], Variant<Hit, 0>},
    {sfx::kHits[1], Variant<Hit, 1>},
    {sfx::kHits[2], Variant<Hit, 2>},
    {sfx::kBreaks[0], Variant<Break, 0>},
    {sfx::kBreaks[1], Variant<Break, 1>},
    {sfx::kBreaks[2], Variant<Break, 2>},
    {sfx::kBuy, Buy},
    {sfx::kScrollSnap, ScrollSnap},
    {sfx::kDigStart, DigStart},
    {sfx::kDigLoop, DigLoop},
    {sfx::kDigStartLanding, DigStartLanding},
    {sfx::kRevive, Revive},
    {sfx::kFeverEnd, FeverEnd},
    {sfx::kDie, Die},
    {sfx::kEnterGoal, EnterGoal},
    {sfx::kGetEnergy, GetEnergy},
    {sfx::kArrive, Arrive},
    {sfx::kGold, Gold},
    {sfx::kFirecracker, Firecracker},
    {sfx::kHeadLanding, HeadLanding},
};

constexpr auto kEffectKeys = [] {
  std::array<std::string_view, std::size(kEffects)> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = kEffects[i].key;
  return keys;
}();

// The manager plays the first clip of a key, so a second row of one would never sound.
constexpr bool KeysUnique() {
  for (std::size_t i = 0; i < kEffectKeys.size(); ++i) {
    for (std::size_t j = i + 1; j < kEffectKeys.size(); ++j) {
      if (kEffectKeys[i] == kEffectKeys[j]) return false;
    }
  }
  return true;
}
static_assert(KeysUnique(), "one row per effect key");

// [SECTION] The bank

// The effects are made in this many parts side by side, row i in part i % kEffectParts so
// the dearer rows spread over them: the bank is ready once its longest part is.
constexpr int kEffectParts = 4;

struct Bank {
  std::once_flag prepared;
  std::array<std::shared_future<std::vector<SoundLibrary>>, kEffectParts> effectParts;
  // The parts joined in the bank's order, on first ask.
  std::once_flag effectsJoined;
  std::vector<SoundLibrary> effects;
  std::vector<std::vector<platform::AudioClipRef>> music;
};

Bank& TheBank() {
  static Bank bank;
  return bank;
}

std::vector<SoundLibrary> MakeEffectPart(int part) {
  std::vector<SoundLibrary> effects;
  for (std::size_t i = static_cast<std::size_t>(part); i < std::size(kEffects); i += kEffectParts) {
    effects.push_back(kEffects[i].make(kEffects[i].key));
  }
  return effects;
}

}  // namespace

std::span<const std::string_view> GameSounds::EffectKeys() { return kEffectKeys; }

std::vector<SoundLibrary> GameSounds::MakeEffects() {
  std::vector<SoundLibrary> effects;
  effects.reserve(kEffectKeys.size());
  for (const EffectRow& row : kEffects) effects.push_back(row.make(row.key));
  return effects;
}

std::vector<std::vector<platform::AudioClipRef>> GameSounds::MakeMusic() {
  std::vector<std::vector<platform::AudioClipRef>> music(kVariantCount);
  std::vector<float> samples;
  for (int variant = 0; variant < kVariantCount; ++variant) {
    for (int i = 0; i < 2; ++i) {
      const Song& song = kSongs[variant][i];
      RenderSong(song, SongSeed(variant, i), samples);
      music[static_cast<std::size_t>(variant)].push_back(
          platform::AudioClip::FromFloat(song.name, kMusicRateHz, 1, samples));
    }
  }
  return music;
}

std::vector<std::vector<platform::AudioClipRef>> GameSounds::MakeDeferredMusic() {
  std::vector<std::vector<platform::AudioClipRef>> music(kVariantCount);
  for (int variant = 0; variant < kVariantCount; ++variant) {
    for (int i = 0; i < 2; ++i) {
      const Song& song = kSongs[variant][i];
      const std::uint32_t seed = SongSeed(variant, i);
      music[static_cast<std::size_t>(variant)].push_back(platform::AudioClip::Deferred(
          song.name, kMusicRateHz, 1, SongFrames(song), [&song, seed] {
            std::vector<float> samples;
            RenderSong(song, seed, samples);
            return platform::AudioClip::ToPcm(samples);
          }));
    }
  }
  return music;
}

void GameSounds::Prepare() {
  Bank& bank = TheBank();
  // The effects are made on workers, so start-up goes on while they run; whoever asks
  // first waits. A loop of music is made only when it plays, off the frame.
  std::call_once(bank.prepared, [&bank] {
    for (int part = 0; part < kEffectParts; ++part) {
      bank.effectParts[static_cast<std::size_t>(part)] = std::async(std::launch::async, MakeEffectPart, part).share();
    }
    bank.music = MakeDeferredMusic();
  });
}

const std::vector<SoundLibrary>& GameSounds::Library() {
  Prepare();
  Bank& bank = TheBank();
  std::call_once(bank.effectsJoined, [&bank] {
    bank.effects.reserve(std::size(kEffects));
    for (std::size_t i = 0; i < std::size(kEffects); ++i) {
      const std::vector<SoundLibrary>& part = bank.effectParts[i % kEffectParts].get();
      bank.effects.push_back(part[i / kEffectParts]);
    }
  });
  return bank.effects;
}

const std::vector<platform::AudioClipRef>& GameSounds::MusicFor(int variant) {
  static const std::vector<platform::AudioClipRef> kNone;
  if (variant < 0 || variant >= kVariantCount) return kNone;
  Prepare();
  return TheBank().music[static_cast<std::size_t>(variant)];
}

std::size_t GameSounds::MemoryBytes() {
  std::size_t bytes = 0;
  for (const SoundLibrary& entry : Library()) bytes += entry.clip->MemoryBytes();
  for (int variant = 0; variant < kVariantCount; ++variant) {
    for (const auto& clip : MusicFor(variant)) bytes += clip->MemoryBytes();
  }
  return bytes;
}

}  // namespace deepdrill

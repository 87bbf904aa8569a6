#pragma once
// Synth: the small synthesiser the game's sounds are made with. Tones are oscillators
// (sine, square, saw, triangle, noise) shaped by an ADSR envelope, with an optional pitch
// glide, vibrato, detuned twin and one-pole filters; helpers add chords, filter, mix,
// fold a buffer into a seamless loop and turn float samples into a clip.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/AudioClip.h"

namespace deepdrill::platform {

/// Renders tones at one sample rate into float buffers (mono, nominally within [-1, 1]).
/// Deterministic: the noise comes from the seed given at construction.
class Synth {
 public:
  /// The oscillator shapes; square and saw are band-limited at their edges.
  enum class Wave { Sine, Square, Saw, Triangle, Noise };

  /// Attack to full level, decay to the sustain level, held until the gate closes, then
  /// released to silence; times in seconds, level in [0, 1].
  struct Envelope {
    /// Rise from silence to full level.
    float attackSec = 0.005f;
    /// Fall from full level to the sustain level.
    float decaySec = 0.1f;
    /// Level held while the gate stays open.
    float sustainLevel = 0.6f;
    /// Fall to silence once the gate closes.
    float releaseSec = 0.1f;
  };

  /// One note: what sounds, for how long and how.
  struct Tone {
    /// The oscillator's shape.
    Wave wave = Wave::Sine;
    /// Pitch at the start (ignored by noise).
    float startHz = 440.0f;
    /// Above 0: the pitch glides exponentially to this over the whole tone.
    float endHz = 0.0f;
    /// Time the note is held; the envelope's release follows.
    float gateSec = 0.2f;
    /// Peak level.
    float amplitude = 0.5f;
    /// Loudness over time.
    Envelope envelope;
    /// Share of the period a square spends high, in (0, 1); the wave is centred so its
    /// mean over a period is 0 whatever the share.
    float pulseWidth = 0.5f;
    /// Rate and depth of a pitch wobble; depth 0: none.
    float vibratoHz = 0.0f;
    /// Depth of the wobble, each way.
    float vibratoCents = 0.0f;
    /// Above 0: a second oscillator this many cents sharp, for a wider sound.
    float detuneCents = 0.0f;
    /// Above 0: one-pole low-pass corner of this tone, in Hz.
    float lowPassHz = 0.0f;
    /// Above 0: one-pole high-pass corner, in Hz.
    float highPassHz = 0.0f;
  };

  /// A synthesiser at sampleRateHz (at least 1) whose noise starts from seed.
  explicit Synth(int sampleRateHz, std::uint32_t seed = 0x2545F491u);

  /// Frames per second of everything it renders.
  int SampleRateHz() const { return rateHz_; }
  /// Whole frames in seconds (rounded to the nearest; negative counts as 0).
  std::int64_t Frames(double seconds) const;
  /// Length of a tone: its gate plus its release, in seconds.
  static double LengthSec(const Tone& tone);
  /// Frequency of a MIDI note number (69 = A4 = 440 Hz); fractions are allowed.
  static float NoteHz(float midiNote);

  /// The tone alone, LengthSec(tone) long.
  std::vector<float> Render(const Tone& tone);
  /// As Render, into out (resized; its memory reused).
  void RenderInto(const Tone& tone, std::vector<float>& out);
  /// Adds the tone into buffer from startSec on; the buffer grows to fit.
  void Add(std::vector<float>& buffer, double startSec, const Tone& tone);
  /// Adds one tone per MIDI note, each at tone.amplitude / the number of notes.
  void AddChord(std::vector<float>& buffer, double startSec, Tone tone, std::span<const float> midiNotes);

  /// Adds source times gain into target from atFrame on; with wrap, what passes the end of
  /// target continues at its start (a loop's tails), otherwise it is cut.
  static void Mix(std::span<float> target, std::int64_t atFrame, std::span<const float> source, float gain,
                  bool wrap);
  /// One-pole low-pass in place.
  static void LowPass(std::span<float> samples, float cutoffHz, int sampleRateHz);
  /// One-pole high-pass in place.
  static void HighPass(std::span<float> samples, float cutoffHz, int sampleRateHz);
  /// Largest absolute sample.
  static float Peak(std::span<const float> samples);
  /// Shifts every sample by the same amount so their mean is 0. Meant for loops, which
  /// have no silent edge the shift could step away from.
  static void RemoveMean(std::span<float> samples);
  /// Takes the mean out under a raised-cosine bump as long as the samples, so their mean
  /// is 0 while the first and last samples stay where they are. Meant for one-shots: the
  /// bump lies far below hearing, and a silent edge stays silent.
  static void RemoveMeanKeepingEdges(std::span<float> samples);
  /// Scales so the largest absolute sample is peak; silence stays silence.
  static void Normalize(std::span<float> samples, float peak);
  /// Linear fades over the first inSec and the last outSec, so a one-shot starts and ends
  /// at silence.
  void FadeEdges(std::span<float> samples, double inSec, double outSec) const;
  /// Folds a buffer longer than loopFrames into a loop of loopFrames: the part past the end
  /// crossfades into the start, so the loop has no seam. Shorter buffers are padded.
  static void MakeSeamless(std::vector<float>& samples, std::int64_t loopFrames);
  /// A mono clip of the samples at this synthesiser's rate.
  AudioClipRef MakeClip(std::string name, std::span<const float> samples) const;

  /// A white noise sample in [-1, 1) from the synthesiser's generator.
  float Noise();

 private:
  int rateHz_;
  std::uint32_t noiseState_;
  std::vector<float> scratch_;  // reused by Add, so making a sound touches little fresh memory
};

}  // namespace deepdrill::platform

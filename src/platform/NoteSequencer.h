#pragma once
// NoteSequencer: a tiny sequencer for music loops. Instruments are tone presets; notes
// place them on a beat grid; the loop renders each distinct note once and sums copies,
// with every tail that runs past the loop's end continuing at its start, so the loop
// repeats without a seam.

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "platform/Synth.h"

namespace deepdrill::platform {

/// A loop of a given tempo and length in beats, built note by note, then rendered.
class NoteSequencer {
 public:
  /// A loop of lengthBeats beats at beatsPerMinute, rendered by synth (which must outlive it).
  NoteSequencer(Synth& synth, double beatsPerMinute, double lengthBeats);

  /// Seconds per beat.
  double BeatSec() const { return beatSec_; }
  /// Seconds of the whole loop.
  double LengthSec() const { return beatSec_ * lengthBeats_; }

  /// Adds an instrument: tone gives the sound (its pitch and gate are set by each note);
  /// returns the number notes name it by.
  int AddInstrument(const Synth::Tone& tone);
  /// Places a note: instrument, start beat (wrapped into the loop), held for lengthBeats,
  /// at a MIDI pitch and a velocity (gain) in [0, 1]. An unknown instrument is ignored.
  void AddNote(int instrument, double beat, double lengthBeats, float midiNote, float velocity = 1.0f);
  /// Places one note per pitch of a chord, each at velocity / the number of pitches.
  void AddChord(int instrument, double beat, double lengthBeats, const std::vector<float>& midiNotes,
                float velocity = 1.0f);

  /// The loop's samples, exactly LengthSec() long.
  std::vector<float> RenderLoop();
  /// As RenderLoop, into loop (resized and overwritten; its memory reused).
  void RenderLoopInto(std::vector<float>& loop);

 private:
  struct Note {
    int instrument;
    double beat;
    double lengthBeats;
    float midi;
    float velocity;
  };

  Synth& synth_;
  double beatSec_;
  double lengthBeats_;
  std::vector<Synth::Tone> instruments_;
  std::vector<Note> notes_;
  std::vector<float> rendered_;  // one distinct note at a time
};

}  // namespace deepdrill::platform

/*
 * Collects notes on a beat grid and renders them into one loop of samples. Instruments must be
 * added before the notes that name them, since AddNote drops an unknown number at once. Rendering
 * groups equal notes, then mixes a copy at each start; the notes stay, so the loop can be rendered
 * again.
 */
#include "platform/NoteSequencer.h"

#include <algorithm>
#include <cmath>

namespace deepdrill::platform {

// Tempo is held to at least 1, so the division never meets zero; 120 beats per minute give 0.5 s.
NoteSequencer::NoteSequencer(Synth& synth, double beatsPerMinute, double lengthBeats)
    : synth_(synth),
      beatSec_(60.0 / std::max(1.0, beatsPerMinute)),
      lengthBeats_(std::max(0.0, lengthBeats)) {}

int NoteSequencer::AddInstrument(const Synth::Tone& tone) {
  instruments_.push_back(tone);
  return static_cast<int>(instruments_.size()) - 1;
}

void NoteSequencer::AddNote(int instrument, double beat, double lengthBeats, float midiNote, float velocity) {
  // The negated test also drops a NaN length.
  if (instrument < 0 || instrument >= static_cast<int>(instruments_.size()) || !(lengthBeats > 0.0)) return;
  notes_.push_back({instrument, beat, lengthBeats, midiNote, std::clamp(velocity, 0.0f, 1.0f)});
}

void NoteSequencer::AddChord(int instrument, double beat, double lengthBeats, const std::vector<float>& midiNotes,
                             float velocity) {
  if (midiNotes.empty()) return;
  // Split before AddNote clamps: velocity 2 over four pitches gives 0.5 each, not 0.25.
  const float each = velocity / static_cast<float>(midiNotes.size());
  for (float note : midiNotes) AddNote(instrument, beat, lengthBeats, note, each);
}

std::vector<float> NoteSequencer::RenderLoop() {
  std::vector<float> loop;
  RenderLoopInto(loop);
  return loop;
}

void NoteSequencer::RenderLoopInto(std::vector<float>& loop) {
  loop.assign(static_cast<std::size_t>(synth_.Frames(LengthSec())), 0.0f);
  if (loop.empty()) return;
  // A loop repeats its chords and drum hits many times: each distinct sound is rendered
  // once, into one reused buffer, and added wherever it occurs.
  std::map<std::tuple<int, float, double>, std::vector<const Note*>> byKey;
  // Beat and velocity stay out of the key, as they matter only when a copy is mixed in.
  for (const Note& note : notes_) byKey[std::make_tuple(note.instrument, note.midi, note.lengthBeats)].push_back(&note);
  std::vector<float>& rendered = rendered_;
  for (const auto& [key, notes] : byKey) {
    const Note& first = *notes.front();
    Synth::Tone tone = instruments_[static_cast<std::size_t>(first.instrument)];
    // A preset gliding from 200 to 100 Hz gives 0.5, so a 440 Hz note ends at 220.
    const float ratio = tone.endHz > 0.0f && tone.startHz > 0.0f ? tone.endHz / tone.startHz : 0.0f;
    tone.startHz = Synth::NoteHz(first.midi);
    if (ratio > 0.0f) tone.endHz = tone.startHz * ratio;  // a glide keeps its interval
    tone.gateSec = static_cast<float>(first.lengthBeats * beatSec_);
    synth_.RenderInto(tone, rendered);
    for (const Note* note : notes) {
      // The second fmod handles negative beats: in a loop of 16, -1 becomes 15, and 17 becomes 1.
      const double beat = std::fmod(std::fmod(note->beat, lengthBeats_) + lengthBeats_, lengthBeats_);
      Synth::Mix(loop, synth_.Frames(beat * beatSec_), rendered, note->velocity, true);
    }
  }
}

}  // namespace deepdrill::platform

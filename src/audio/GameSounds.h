#pragma once
// GameSounds: the game's sound bank, synthesised. Every effect key the game plays, made
// at start-up: Prepare starts a few worker threads (a few milliseconds) and returns at once;
// the clips are handed over when first asked for, waiting only if a worker is not done yet.
// And the music loops of each background variant, deferred clips: a loop's samples are
// made on a thread of its own when a voice takes it (a few milliseconds, off the frame)
// and let go when no voice has it, so only the music playing is held.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "audio/SoundLibrary.h"
#include "platform/AudioClip.h"

namespace deepdrill {

class GameSounds {
 public:
  // Background variants that have music.
  static constexpr int kVariantCount = 2;

  GameSounds() = delete;

  // Every effect key the game plays, in the bank's order.
  static std::span<const std::string_view> EffectKeys();
  // Starts making the effects on worker threads (the first call); later calls do nothing.
  // Safe from any thread.
  static void Prepare();
  // The effects as the sound manager's library, one entry per key of EffectKeys; waits for
  // its workers when they are not done.
  static const std::vector<SoundLibrary>& Library();
  // The music loops of background variant, deferred (their samples are there while a
  // voice has them). A variant outside [0, kVariantCount) has none.
  static const std::vector<platform::AudioClipRef>& MusicFor(int variant);
  // Bytes of PCM the bank holds now: every effect (waits for them) and the music playing.
  static std::size_t MemoryBytes();

  // The builders behind the bank; each call makes fresh clips. MakeMusic makes every loop
  // at once, with the samples the deferred loops of MakeDeferredMusic are made with.
  static std::vector<SoundLibrary> MakeEffects();
  static std::vector<std::vector<platform::AudioClipRef>> MakeMusic();
  static std::vector<std::vector<platform::AudioClipRef>> MakeDeferredMusic();
};

}  // namespace deepdrill

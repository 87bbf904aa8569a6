#pragma once
// GameSounds: the game's sound bank, synthesised at start-up. Every effect key the game
// plays, and the music loops of each background variant. Prepare starts two worker
// threads (effects: a few milliseconds; music: a few tens) and returns at once; the clips
// are handed over when first asked for, waiting only if a worker is not done yet.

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
  // Starts making the bank on worker threads (the first call); later calls do nothing.
  // Safe from any thread.
  static void Prepare();
  // The effects as the sound manager's library, one entry per key of EffectKeys; waits for
  // its worker when it is not done.
  static const std::vector<SoundLibrary>& Library();
  // The music loops of background variant; waits for the worker when it is not done.
  // A variant outside [0, kVariantCount) has none.
  static const std::vector<platform::AudioClipRef>& MusicFor(int variant);
  // Bytes of PCM of every clip in the bank (waits for the music).
  static std::size_t MemoryBytes();

  // The builders behind the bank; each call makes fresh clips.
  static std::vector<SoundLibrary> MakeEffects();
  static std::vector<std::vector<platform::AudioClipRef>> MakeMusic();
};

}  // namespace deepdrill

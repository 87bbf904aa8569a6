// The game's sound bank: every key the game plays, each sound its own, clean loops.

#include "audio/GameSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/AudioClip.h"

namespace deepdrill {
namespace {

using platform::AudioClip;

// The keys the game's callers use.
const std::vector<std::string> kGameKeys = {
    "click0", "click1", "click2", "click3", "hit0", "hit1", "hit2", "break0", "break1", "break2",
    "buy", "scroll_snap", "dig_start", "dig_loop", "dig_start_landing", "revive", "fever_end", "die",
    "enter_goal", "get_energy", "arrive", "gold", "firecracker", "head_landing"};

// Copies the samples into a vector, which compares by content and can be ordered in a std::set, so
// two clips with identical samples collapse into one entry.
std::vector<std::int16_t> Pcm(const AudioClip& clip) {
  return {clip.Samples().begin(), clip.Samples().end()};
}

// Largest jump between neighbouring samples inside the clip.
int LargestStep(const AudioClip& clip) {
  const auto s = clip.Samples();
  int largest = 0;
  // Starting at 1 gives 0 for a clip of no or one sample. The 16-bit samples are widened to int
  // before the subtraction, so even a jump across the whole range cannot overflow.
  for (std::size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::abs(s[i] - s[i - 1]));
  return largest;
}

TEST(GameSoundsTest, TheLibraryHoldsEveryKeyOnceWithItsOwnSound) {
  const std::vector<SoundLibrary>& library = GameSounds::Library();
  std::vector<std::string> keys;
  for (const SoundLibrary& entry : library) keys.push_back(entry.key);
  std::vector<std::string> expected = kGameKeys;
  // Sorting both lists makes the order of the bank irrelevant, while a missing, extra or doubled
  // key still breaks the equality.
  std::sort(keys.begin(), keys.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(GameSounds::EffectKeys().size(), kGameKeys.size());

  std::set<std::vector<std::int16_t>> distinct;
  for (const SoundLibrary& entry : library) {
    ASSERT_NE(entry.clip, nullptr) << entry.key;
    EXPECT_EQ(entry.clip->Name(), entry.key);
    EXPECT_GT(entry.clip->LengthSec(), 0.02) << entry.key;
    EXPECT_LT(entry.clip->LengthSec(), 2.0) << entry.key;
    EXPECT_GT(entry.clip->PeakLevel(), 0.2f) << entry.key << " is audible";
    EXPECT_LT(entry.clip->PeakLevel(), 0.95f) << entry.key << " leaves headroom";
    distinct.insert(Pcm(*entry.clip));
  }
  EXPECT_EQ(distinct.size(), library.size()) << "no two keys share a sound";
}

TEST(GameSoundsTest, OneShotsStartAndEndInSilenceAndTheDigLoopHasNoSeam) {
  for (const SoundLibrary& entry : GameSounds::Library()) {
    const auto s = entry.clip->Samples();
    if (entry.key == "dig_loop") {
      // Played round and round: the jump from its last sample to its first is no larger
      // than the sound's own steps.
      EXPECT_LE(std::abs(s.front() - s.back()), LargestStep(*entry.clip)) << entry.key;
      continue;
    }
    // The bound of 64 is about 0.2 percent of the 16-bit full scale of 32768, so a one-shot may
    // start or end slightly off zero but without a step large enough to click.
    EXPECT_LT(std::abs(s.front()), 64) << entry.key;
    EXPECT_LT(std::abs(s.back()), 64) << entry.key;
  }
}

TEST(GameSoundsTest, EachBackgroundHasSeveralSeamlessMusicLoops) {
  std::set<std::vector<std::int16_t>> distinct;
  for (int variant = 0; variant < GameSounds::kVariantCount; ++variant) {
    const auto& music = GameSounds::MusicFor(variant);
    ASSERT_GE(music.size(), 2u) << "variant " << variant;
    for (const auto& clip : music) {
      ASSERT_NE(clip, nullptr);
      EXPECT_GE(clip->LengthSec(), 15.0) << clip->Name();
      EXPECT_LE(clip->LengthSec(), 30.0) << clip->Name();
      EXPECT_GT(clip->PeakLevel(), 0.3f) << clip->Name();
      EXPECT_LT(clip->PeakLevel(), 0.95f) << clip->Name();
      const auto s = clip->Samples();
      // The seam may be at most half the clip's own largest step, a tighter bound than the dig
      // loop gets: with a largest step of 900, first and last sample may differ by 450.
      EXPECT_LE(std::abs(s.front() - s.back()), LargestStep(*clip) / 2) << clip->Name() << " loops without a click";
      distinct.insert(Pcm(*clip));
    }
  }
  // The set spans all variants, so a clip shared by two backgrounds or repeated within one counts
  // once.
  EXPECT_EQ(distinct.size(), 4u);
  EXPECT_TRUE(GameSounds::MusicFor(-1).empty());
  EXPECT_TRUE(GameSounds::MusicFor(GameSounds::kVariantCount).empty());
}

TEST(GameSoundsTest, TheBankIsTheSameOnEveryMake) {
  // MakeEffects builds a second bank to hold against the library. Entries are compared by index,
  // so their order has to repeat as well as their samples.
  const std::vector<SoundLibrary> again = GameSounds::MakeEffects();
  const std::vector<SoundLibrary>& bank = GameSounds::Library();
  ASSERT_EQ(again.size(), bank.size());
  for (std::size_t i = 0; i < bank.size(); ++i) {
    EXPECT_EQ(again[i].key, bank[i].key);
    EXPECT_EQ(Pcm(*again[i].clip), Pcm(*bank[i].clip)) << bank[i].key;
  }
}

}  // namespace
}  // namespace deepdrill

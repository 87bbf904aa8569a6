// The game's sound bank: every key the game plays, each sound its own, clean loops.

#include "audio/GameSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <numbers>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/SoundKeys.h"
#include "audio/SoundManager.h"
#include "platform/AudioClip.h"
#include "platform/AudioMixer.h"
#include "platform/BusLimiter.h"

namespace deepdrill {
namespace {

using platform::AudioClip;
using platform::AudioClipRef;
using platform::AudioMixer;
using platform::VoiceId;

constexpr int kOutRate = AudioMixer::kOutputRateHz;

// The keys the game's callers use.
const std::vector<std::string> kGameKeys = {
    "click0", "click1", "click2", "click3", "hit0", "hit1", "hit2", "break0", "break1", "break2",
    "buy", "scroll_snap", "dig_start", "dig_loop", "dig_start_landing", "revive", "fever_end", "die",
    "enter_goal", "get_energy", "arrive", "gold", "firecracker", "head_landing"};

// The music loops of variant as the game plays them: held as a voice holds them, with their
// samples made.
std::vector<AudioClipRef> HeldMusic(int variant) {
  std::vector<AudioClipRef> held;
  for (const AudioClipRef& clip : GameSounds::MusicFor(variant)) {
    held.push_back(AudioClip::Hold(clip));
    held.back()->WaitUntilMade();
  }
  return held;
}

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

// Left channel of a stereo render.
std::vector<float> LeftOf(const std::vector<float>& stereo) {
  std::vector<float> left(stereo.size() / 2);
  for (std::size_t i = 0; i < left.size(); ++i) left[i] = stereo[2 * i];
  return left;
}

// A clip as the player hears it: played from the start on a mixer of its own, frames long.
std::vector<float> Heard(const AudioClipRef& clip, bool loop, std::int64_t frames, float volume = 1.0f) {
  AudioMixer mixer;
  const VoiceId voice = mixer.Acquire();
  mixer.SetClip(voice, clip);
  mixer.SetLoop(voice, loop);
  mixer.SetVolume(voice, volume);
  mixer.Play(voice);
  // Rendered past the bus's latency, which is then dropped: frame 0 is the clip's first.
  constexpr int kLatency = AudioMixer::kLatencyFrames;
  std::vector<float> out(static_cast<std::size_t>(2 * (frames + kLatency)));
  mixer.Render(out.data(), static_cast<int>(frames + kLatency));
  return LeftOf(std::vector<float>(out.begin() + 2 * kLatency, out.end()));
}

float LargestStep(std::span<const float> s) {
  float largest = 0.0f;
  for (std::size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
  return largest;
}

double Mean(const AudioClip& clip) {
  double sum = 0.0;
  for (std::int16_t s : clip.Samples()) sum += s / 32768.0;
  return sum / static_cast<double>(clip.Samples().size());
}

// Mean square of what lies between loHz and hiHz in lengthSec of the clip from fromSec on
// (a Hann-windowed transform), in dB of full scale.
double BandLevelDb(const AudioClip& clip, double fromSec, double lengthSec, double loHz, double hiHz) {
  const int rate = clip.SampleRateHz();
  const auto from = static_cast<std::int64_t>(fromSec * rate);
  const auto n = std::min(static_cast<std::int64_t>(lengthSec * rate), clip.Frames() - from);
  std::vector<double> x(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1));
    x[static_cast<std::size_t>(i)] = clip.SampleAt(from + i, 0) * hann;
  }
  double power = 0.0;
  for (auto k = static_cast<std::int64_t>(loHz * n / rate); k <= static_cast<std::int64_t>(hiHz * n / rate); ++k) {
    // One bin by the Goertzel recurrence.
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n));
    double s1 = 0.0;
    double s2 = 0.0;
    for (double v : x) {
      const double s0 = v + coefficient * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    power += s1 * s1 + s2 * s2 - coefficient * s1 * s2;
  }
  constexpr double kHannPower = 0.375;
  return 10.0 * std::log10(2.0 * power / (static_cast<double>(n) * n * kHannPower) + 1e-20);
}

// The clip's first channel between loHz and hiHz, roughly what a phone or laptop speaker
// plays of it: a second-order Butterworth high-pass at loHz, then a low-pass at hiHz.
std::vector<double> BandOf(const AudioClip& clip, double loHz, double hiHz) {
  std::vector<double> x(static_cast<std::size_t>(clip.Frames()));
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = clip.SampleAt(static_cast<std::int64_t>(i), 0);
  auto biquad = [&x, &clip](double hz, bool high) {
    const double w = 2.0 * std::numbers::pi * hz / clip.SampleRateHz();
    const double alpha = std::sin(w) / std::sqrt(2.0);
    const double c = std::cos(w);
    const double b0 = high ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0;
    const double b1 = high ? -(1.0 + c) : 1.0 - c;
    const double a0 = 1.0 + alpha;
    const double a1 = -2.0 * c;
    const double a2 = 1.0 - alpha;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    for (double& v : x) {
      const double y = (b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2) / a0;
      x2 = x1;
      x1 = v;
      y2 = y1;
      y1 = y;
      v = y;
    }
  };
  biquad(loHz, true);
  biquad(hiHz, false);
  return x;
}

// Loudness over time: the level of every 10 ms of s, in dB of full scale (a full-scale
// sine reads -3).
std::vector<double> ShortLevelsDb(const std::vector<double>& s, int rateHz) {
  const auto window = static_cast<std::size_t>(rateHz / 100);
  std::vector<double> levels;
  for (std::size_t from = 0; from + window <= s.size(); from += window) {
    double power = 0.0;
    for (std::size_t i = from; i < from + window; ++i) power += s[i] * s[i];
    levels.push_back(10.0 * std::log10(power / static_cast<double>(window) + 1e-20));
  }
  return levels;
}

// The frequency between loHz and hiHz where the clip's first lengthSec is strongest.
double StrongestHz(const AudioClip& clip, double lengthSec, double loHz, double hiHz) {
  double best = 0.0;
  double bestHz = 0.0;
  for (double hz = loHz; hz <= hiHz; hz += 25.0) {
    const double level = BandLevelDb(clip, 0.0, lengthSec, hz, hz);
    if (level > best || bestHz == 0.0) {
      best = level;
      bestHz = hz;
    }
  }
  return bestHz;
}

const SoundLibrary& Entry(std::string_view key) {
  for (const SoundLibrary& entry : GameSounds::Library()) {
    if (entry.key == key) return entry;
  }
  ADD_FAILURE() << "no " << key;
  return GameSounds::Library().front();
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

TEST(GameSoundsTest, EveryKeyTheCallersNameHasItsSoundInTheBank) {
  std::vector<std::string_view> named = {
      sfx::kBuy,    sfx::kScrollSnap, sfx::kDigStart,    sfx::kDigLoop,    sfx::kDigStartLanding,
      sfx::kRevive, sfx::kFeverEnd,   sfx::kDie,         sfx::kEnterGoal,  sfx::kGetEnergy,
      sfx::kArrive, sfx::kGold,       sfx::kFirecracker, sfx::kHeadLanding};
  named.insert(named.end(), sfx::kClicks.begin(), sfx::kClicks.end());
  named.insert(named.end(), sfx::kHits.begin(), sfx::kHits.end());
  named.insert(named.end(), sfx::kBreaks.begin(), sfx::kBreaks.end());
  for (std::string_view key : named) {
    SCOPED_TRACE(std::string(key));
    EXPECT_EQ(std::count(named.begin(), named.end(), key), 1) << "two names for one sound";
    EXPECT_EQ(std::count(kGameKeys.begin(), kGameKeys.end(), std::string(key)), 1) << "not a key of the bank";
  }
  EXPECT_EQ(named.size(), kGameKeys.size()) << "a sound no caller can name";
  // "click" itself is no clip: the manager plays one of the clicks for it.
  EXPECT_EQ(std::count(kGameKeys.begin(), kGameKeys.end(), std::string(sfx::kClick)), 0);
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
    const auto music = HeldMusic(variant);
    ASSERT_GE(music.size(), 2u) << "variant " << variant;
    for (const auto& clip : music) {
      ASSERT_NE(clip, nullptr);
      EXPECT_GE(clip->LengthSec(), 15.0) << clip->Name();
      EXPECT_LE(clip->LengthSec(), 30.0) << clip->Name();
      EXPECT_GT(clip->PeakLevel(), 0.3f) << clip->Name();
      EXPECT_LT(clip->PeakLevel(), 0.95f) << clip->Name();
      const auto s = clip->Samples();
      EXPECT_LE(std::abs(s.front() - s.back()), LargestStep(*clip) / 2) << clip->Name() << " loops without a click";
      distinct.insert(Pcm(*clip));
    }
  }
  EXPECT_EQ(distinct.size(), 4u);
  EXPECT_TRUE(GameSounds::MusicFor(-1).empty());
  EXPECT_TRUE(GameSounds::MusicFor(GameSounds::kVariantCount).empty());
}

TEST(GameSoundsTest, AMusicLoopHoldsTheSamplesOfItsSongOnlyWhileAVoiceHasIt) {
  const auto made = GameSounds::MakeMusic();
  const auto deferred = GameSounds::MakeDeferredMusic();
  ASSERT_EQ(deferred.size(), made.size());
  for (std::size_t variant = 0; variant < made.size(); ++variant) {
    ASSERT_EQ(deferred[variant].size(), made[variant].size());
    EXPECT_TRUE(GameSounds::MusicFor(static_cast<int>(variant)).front()->IsDeferred()) << "the bank's own";
    for (std::size_t i = 0; i < made[variant].size(); ++i) {
      const AudioClipRef& loop = deferred[variant][i];
      const AudioClip& whole = *made[variant][i];
      EXPECT_EQ(loop->Name(), whole.Name());
      EXPECT_EQ(loop->SampleRateHz(), whole.SampleRateHz());
      EXPECT_EQ(loop->Frames(), whole.Frames()) << loop->Name() << ": its length is known before it is made";
      EXPECT_EQ(loop->MemoryBytes(), 0u) << loop->Name() << " holds nothing while no voice has it";

      AudioMixer mixer;
      const VoiceId voice = mixer.Acquire();
      mixer.SetClip(voice, loop);
      loop->WaitUntilMade();
      EXPECT_EQ(Pcm(*loop), Pcm(whole)) << loop->Name() << " is its song, sample for sample";
      mixer.Release(voice);
      EXPECT_EQ(loop->MemoryBytes(), 0u) << loop->Name() << " lets its samples go with the voice";
    }
  }
}

TEST(GameSoundsTest, EverySoundPlayedAloneIsCentredStartsAndEndsCleanlyAndLoopsWithoutASeam) {
  struct Sound {
    AudioClipRef clip;
    bool loop;
  };
  std::vector<Sound> sounds;
  for (const SoundLibrary& entry : GameSounds::Library()) sounds.push_back({entry.clip, entry.key == "dig_loop"});
  for (int variant = 0; variant < GameSounds::kVariantCount; ++variant) {
    for (const auto& clip : HeldMusic(variant)) sounds.push_back({clip, true});
  }
  for (const Sound& sound : sounds) {
    const AudioClip& clip = *sound.clip;
    const std::string& name = clip.Name();
    EXPECT_NEAR(Mean(clip), 0.0, 0.002) << name << " carries no offset onto the bus";

    // One round and a little more: a loop goes over its seam, a one-shot ends.
    const auto roundFrames = static_cast<std::int64_t>(std::ceil(clip.LengthSec() * kOutRate));
    const std::vector<float> heard = Heard(sound.clip, sound.loop, roundFrames + 2 * AudioMixer::kDeclickFrames);
    float loudest = 0.0f;
    for (float x : heard) loudest = std::max(loudest, std::fabs(x));
    EXPECT_GT(loudest, 0.2f) << name;
    EXPECT_LT(loudest, platform::BusLimiter::kCeiling) << name << " alone never needs the limiter";

    EXPECT_LT(std::fabs(heard.front()), 0.005f) << name << " starts from silence";
    const auto seam = static_cast<std::size_t>(roundFrames);
    if (sound.loop) {
      const std::span<const float> all(heard);
      const float steps = LargestStep(all.subspan(0, seam - 4));
      EXPECT_LE(LargestStep(all.subspan(seam - 4, 8)), steps) << name << " rolls over its seam like any other frame";
    } else {
      EXPECT_LT(std::fabs(heard[seam - 1]), 0.005f) << name << " ends in silence";
      EXPECT_EQ(heard.back(), 0.0f) << name << " has stopped";
    }
  }
}

TEST(GameSoundsTest, HitsAndLandingsCrackBetween1And3kHzOverTheMusicEachInItsOwnPitch) {
  // What a small speaker leaves of the music at its own volume: the level its loud
  // moments reach between 1 and 3 kHz (nine stretches in ten are quieter), in the loudest
  // loop. A hit must stand out from that.
  double musicDb = -200.0;
  for (int variant = 0; variant < GameSounds::kVariantCount; ++variant) {
    for (const auto& clip : HeldMusic(variant)) {
      std::vector<double> levels = ShortLevelsDb(BandOf(*clip, 1000.0, 3000.0), clip->SampleRateHz());
      std::sort(levels.begin(), levels.end());
      const double loud = levels[levels.size() * 9 / 10] + 20.0 * std::log10(SoundManager::kMusicVolume);
      musicDb = std::max(musicDb, loud);
    }
  }
  const char* keys[] = {"hit0", "hit1", "hit2", "dig_start_landing", "head_landing"};
  for (const char* key : keys) {
    const AudioClip& clip = *Entry(key).clip;
    const std::vector<double> levels = ShortLevelsDb(BandOf(clip, 1000.0, 3000.0), clip.SampleRateHz());
    const double crackDb = *std::max_element(levels.begin(), levels.begin() + 5);  // the first 50 ms
    EXPECT_GT(crackDb, musicDb + 6.0) << key << ": its loudest 10 ms between 1 and 3 kHz against the music's "
                                      << musicDb << " dB";
  }
  // The variants stay apart: each cracks at a pitch of its own in its first 30 ms.
  std::vector<double> pitches;
  for (const char* key : {"hit0", "hit1", "hit2"}) pitches.push_back(StrongestHz(*Entry(key).clip, 0.03, 1000.0, 3000.0));
  for (std::size_t i = 0; i < pitches.size(); ++i) {
    for (std::size_t j = i + 1; j < pitches.size(); ++j) {
      EXPECT_GT(std::fabs(pitches[i] - pitches[j]), 200.0) << "hit" << i << " and hit" << j << " crack at "
                                                          << pitches[i] << " and " << pitches[j] << " Hz";
    }
  }
}

TEST(GameSoundsTest, AFullPoolOverTheMusicStaysUnderFullScaleAndKeepsItsShape) {
  // A fever burst: every effect voice busy with breaks, hits and heals, started close
  // together over the bright music.
  const char* burst[] = {"break0", "hit0", "get_energy", "break1", "hit1", "break2", "hit2", "get_energy", "break0",
                         "gold",   "hit0", "break1",     "hit1",   "break2", "get_energy", "hit2", "break0", "hit1",
                         "firecracker", "break1"};
  constexpr int kPool = 20;
  static_assert(std::size(burst) == kPool);
  constexpr int kFrames = 3 * kOutRate / 2;
  AudioMixer mixer;
  std::vector<float> clean(2 * kFrames, 0.0f);
  auto start = [&](const AudioClipRef& clip, float volume, bool loop, double atSec) {
    const VoiceId voice = mixer.Acquire();
    mixer.SetClip(voice, clip);
    mixer.SetVolume(voice, volume);
    mixer.SetLoop(voice, loop);
    mixer.Play(voice, atSec);
    // The same voice alone, well under the ceiling: what the mix would be if nothing bent it.
    AudioMixer alone;
    const VoiceId single = alone.Acquire();
    alone.SetClip(single, clip);
    alone.SetVolume(single, volume);
    alone.SetLoop(single, loop);
    alone.Play(single, atSec);
    std::vector<float> out(2 * kFrames);
    alone.Render(out.data(), kFrames);
    for (std::size_t i = 0; i < out.size(); ++i) clean[i] += out[i];
  };
  start(HeldMusic(0).front(), SoundManager::kMusicVolume, true, 0.0);
  for (int i = 0; i < kPool; ++i) start(Entry(burst[i]).clip, 1.0f, false, 0.2 + 0.012 * i);
  std::vector<float> mix(2 * kFrames);
  mixer.Render(mix.data(), kFrames);

  float cleanPeak = 0.0f;
  float mixPeak = 0.0f;
  for (int i = 0; i < 2 * kFrames; ++i) {
    cleanPeak = std::max(cleanPeak, std::fabs(clean[i]));
    mixPeak = std::max(mixPeak, std::fabs(mix[i]));
  }
  ASSERT_GT(cleanPeak, 2.0f) << "the burst would clip without help";
  EXPECT_LT(mixPeak, 1.0f);

  // The limiter may turn the level down; it must not change the shape. In every 5 ms the
  // mix is the clean sum times one gain, and what is left over stays 30 dB down.
  constexpr int kWindow = kOutRate / 200;
  double residue = 0.0;
  double total = 0.0;
  for (int from = 0; from + kWindow <= kFrames; from += kWindow) {
    double cross = 0.0;
    double cleanPower = 0.0;
    for (int i = 2 * from; i < 2 * (from + kWindow); ++i) {
      cross += static_cast<double>(mix[i]) * clean[i];
      cleanPower += static_cast<double>(clean[i]) * clean[i];
    }
    const double gain = cleanPower > 0.0 ? cross / cleanPower : 0.0;
    for (int i = 2 * from; i < 2 * (from + kWindow); ++i) {
      const double left = mix[i] - gain * clean[i];
      residue += left * left;
      total += static_cast<double>(mix[i]) * mix[i];
    }
  }
  EXPECT_LT(10.0 * std::log10(residue / total), -30.0);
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
